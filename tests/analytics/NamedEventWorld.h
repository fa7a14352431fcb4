// A small world for the named-event hub: the test engine, a settings
// document the test fills in place, recording vendor SDKs, and helpers to
// give the document sampling lists.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/AnalyticsHandler.h"
#include "platform/vendor/RecordingVendorSdks.h"
#include "settings/gamesettings/FrameworkSettingsGroups.h"
#include "tests/core/SettingsDocumentSource.h"
#include "tests/support/TestEngine.h"

namespace analyticstest {

using TBGameSettings::GameSettings::AnalyticsSamplingSettings;

// One entry of the settings' sampling lists.
struct SamplingList {
    bool isWhiteList = false;
    std::vector<std::string> providers;
    std::vector<std::string> events;
};

// The vendor SDKs in use for the length of a test are recording ones.
class VendorFakes {
public:
    // The members below have default initialisers, so both recording SDKs exist before this body
    // hands them to the static slots. The attribution slot takes a factory instead of an object,
    // and the list given to it starts empty.
    VendorFakes() {
        platform::vendor::ProgressionAnalyticsSdk::Set(progressionAnalytics);
        platform::vendor::SocialNetworkSdk::Set(socialNetwork);
        platform::vendor::AttributionSdk::SetFactory(platform::vendor::RecordingAttributionSdk::Recording(attribution));
    }
    // Empties the three slots rather than restoring what they held before, so two of these must
    // not overlap: the first to go would unhook the one still in use.
    ~VendorFakes() {
        platform::vendor::ProgressionAnalyticsSdk::Set(nullptr);
        platform::vendor::SocialNetworkSdk::Set(nullptr);
        platform::vendor::AttributionSdk::SetFactory(nullptr);
    }
    // A copy would clear the slots in its own destructor while the original was still in use.
    VendorFakes(const VendorFakes&) = delete;
    VendorFakes& operator=(const VendorFakes&) = delete;

    std::shared_ptr<platform::vendor::RecordingProgressionAnalyticsSdk> progressionAnalytics =
        std::make_shared<platform::vendor::RecordingProgressionAnalyticsSdk>();
    std::shared_ptr<platform::vendor::RecordingSocialNetworkSdk> socialNetwork =
        std::make_shared<platform::vendor::RecordingSocialNetworkSdk>();
    std::vector<std::shared_ptr<platform::vendor::RecordingAttributionSdk>> attribution;
};

class NamedEventWorld {
public:
    // The document's sampling group; none removes it.
    void SetSampling(std::optional<std::vector<SamplingList>> lists,
                     std::optional<std::vector<std::string>> mandatory = std::nullopt) {
        // With both arguments absent the group goes away altogether. A present but empty list is
        // different: it still builds a group, whose samplingLists is present and holds nothing.
        if (!lists && !mandatory) {
            m_settings.Document().analitycsSamplingSettings = nullptr;
            return;
        }
        auto group = std::make_shared<AnalyticsSamplingSettings>();
        if (mandatory) group->drelkMandatoryEvents = ToServer(*mandatory);
        if (lists) {
            group->samplingLists.emplace();
            for (const SamplingList& list : *lists) {
                auto entry = std::make_shared<AnalyticsSamplingSettings::List>();
                entry->isWhiteList = list.isWhiteList;
                entry->providers = ToServer(list.providers);
                entry->events = ToServer(list.events);
                group->samplingLists->push_back(entry);
            }
        }
        // The new group replaces the old one whole, so mandatory events from an earlier call are
        // gone unless passed again.
        m_settings.Document().analitycsSamplingSettings = group;
    }

    TBAnalytics::Analytics::Provider& ProviderNamed(const std::string& name) const {
        for (const auto& provider : m_hub.GetProviders()) {
            if (provider->GetName() == name) return *provider;
        }
        // Throwing ends the test with the wanted name in the message, so callers need no null
        // check.
        throw std::runtime_error("no provider " + name);
    }

    // Declaration order matters here: the engine, the settings and the recording SDKs are up
    // before the hub is made, and the hub is destroyed first, while the vendor slots are still
    // filled.
    testsupport::TestEngine m_engine;
    settingsdoc::SettingsDocumentSource m_settings;
    VendorFakes m_vendors;
    TBAnalytics::Analytics::AnalyticsHandler m_hub;

private:
    static TBServer::Requests::ServerArray<TBServer::Requests::ServerString> ToServer(
        const std::vector<std::string>& names) {
        std::vector<TBServer::Requests::ServerString> out(names.begin(), names.end());
        return out;
    }
};

}  // namespace analyticstest
