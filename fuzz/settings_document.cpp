// Arbitrary bytes as a settings document: decoded by the codec, parsed
// straight into a document and, as the back end sends it, as the helper
// object "settings" of an answer. Every group is then read the way its
// readers do, written back and kept through the cache file's save and load.
// Nothing may crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/utils/json/JSON.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/cache/ServerCache.h"
#include "server/objects/FrameworkServerObjects.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsExtensions.h"

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using TBGameSettings::GameSettings::GameSettings;
using TBGameSettings::GameSettings::GameSettingsExtensions;
using TBGameSettings::GameSettings::MarketExtension;
using TBGameSettings::GameSettings::RatingExtension;

namespace {

// Keeps reads from being optimised away.
volatile int64_t g_sink = 0;

// The sink gains the size of the argument's type, so strings, numbers, flags and pointers can be
// passed alike without a conversion.
template <typename T>
void Touch(const T& value) {
    // Written out in full because C++20 deprecates compound assignment such as += on a volatile.
    g_sink = g_sink + static_cast<int64_t>(sizeof(value));
}

// An absent array and an empty one both end without a call to read. Elements are handed over as
// they are, so a reader of pointer elements has to test them for null itself.
template <typename E, typename F>
void ForEach(const TBServer::Requests::ServerArray<E>& array, F&& read) {
    if (!array) return;
    for (const E& element : *array) read(element);
}

// The group and the cost, value and level cap inside it are tested separately, because a document
// may hold a group with some of these parts missing.
void ReadUpgrade(const std::shared_ptr<GameSettings::UpgradeSettings>& upgrade) {
    if (upgrade == nullptr) return;
    Touch(upgrade->upgradeName);
    if (upgrade->cost) Touch(upgrade->cost->initialValue + upgrade->cost->numberOfUpgradesUnaffordableBeforeFreeOffer);
    if (upgrade->value) Touch(upgrade->value->initialValue * upgrade->value->increaseValue);
    if (upgrade->levelCapSettings) Touch(upgrade->levelCapSettings->maxLevel);
    // Both times are divided before they are added, which keeps the sum of two very large values
    // well inside the range of their type.
    Touch(upgrade->minTimeAway / 1000 + upgrade->maxTimeAway / 1000);
}

void ReadGameplay(const GameSettings& d) {
    const auto& gameplay = d.gameplaySettings;
    if (gameplay == nullptr) return;
    Touch(gameplay->outOfFuelSpeedThreshold);
    if (const auto& box = gameplay->prizeBoxSettings) {
        ForEach(box->prizeOrder, [](int32_t prize) { Touch(prize); });
        ForEach(box->cosmeticUnlockOrder, [](int32_t slot) { Touch(slot); });
    }
    if (const auto& cosmetics = gameplay->cosmeticSettings) {
        using Orderable = GameSettings::CosmeticSettings::OrderableClientID;
        // Points at an entry inside the array rather than copying the shared pointer. That is
        // valid because the array belongs to the document and is not changed during the loop.
        const std::shared_ptr<Orderable>* previous = nullptr;
        ForEach(cosmetics->cosmeticOrder, [&previous](const std::shared_ptr<Orderable>& entry) {
            if (entry == nullptr) return;
            // Compares neighbours as a sort would. Null entries return before previous is updated,
            // so for the entries A, null, B the comparison made is B with A.
            if (previous != nullptr) Touch(entry->CompareTo(**previous));
            Touch(entry->clientID);
            previous = &entry;
        });
    }
    if (const auto& progress = gameplay->progressRewardSettings) {
        ForEach(progress->progressTowardsRewardOverride, [](int32_t share) { Touch(share); });
    }
}

void ReadFramework(const GameSettings& d) {
    ForEach(d.pushNotificationInfos, [](const auto& info) {
        if (info) Touch(info->title);
    });
    if (auto ads = d.GetAdSettings()) {
        ForEach(ads->interstitialLocationSettings, [](const auto& location) {
            if (location) Touch(location->cooldown);
        });
        if (ads->rewardAdBlockerSettings) Touch(ads->rewardAdBlockerSettings->duration);
    }
    if (auto gate = GameSettingsExtensions::GetForceConnectionSettings(&d)) Touch(gate->enabled);
    if (auto waterfall = GameSettingsExtensions::GetAdPlacementProviderWaterfallSettings(&d)) {
        ForEach(waterfall->reward, [](const auto& name) { Touch(name); });
    }
    Touch(MarketExtension::GetSubscriptionEnabled(d.subscriptionSettings));
    Touch(RatingExtension::GetRatingEnabled(d.ratingsSettings));
    if (d.gdpr) ForEach(d.gdpr->euCountries, [](const auto& code) { Touch(code); });
    if (const auto& sampling = d.analitycsSamplingSettings) {
        ForEach(sampling->samplingLists, [](const auto& list) {
            if (list) ForEach(list->events, [](const auto& name) { Touch(name); });
        });
    }
}

// Null is accepted because the caller passes on what GetHelperObject returns without testing it.
// After the reads, the document goes through two separate round trips, one by the response format
// and one by the field list.
void ReadAll(const std::shared_ptr<GameSettings>& document) {
    if (document == nullptr) return;
    ReadGameplay(*document);
    ReadFramework(*document);
    if (const auto& upgrades = document->upgrades) {
        ReadUpgrade(upgrades->fuelSettings);
        ReadUpgrade(upgrades->powerSettings);
        ReadUpgrade(upgrades->offlineUpgradeSettings);
    }
    if (document->trainSettings) Touch(document->trainSettings->friction);
    if (document->seasonSettings) ForEach(document->seasonSettings->seasonOrder, [](int32_t s) { Touch(s); });
    if (const auto& push = document->projectPushNotificationSettings) {
        if (push->maxOfflineEarnings) Touch(push->maxOfflineEarnings->timeInMilliSeconds);
    }

    // Writes the document in the form ParseResponse reads and parses that into a fresh object. The
    // two are not compared: the step passes if both directions finish.
    const JsonTable written = document->GenerateHashTable(false);
    GameSettings reparsed;
    reparsed.ParseResponse(written, true);
    // The second round trip starts again from the document, not from the reparsed copy, so
    // whatever the first trip changed has no influence here.
    const JsonTable saved = GameSettings::Fields().Save(*document);
    GameSettings loaded;
    GameSettings::Fields().Load(loaded, saved);
    // Compares the loaded copy with its source, which runs the age comparison on values that have
    // been through a save. Either answer is accepted.
    Touch(loaded.IsNewer(document.get()));
}

}  // namespace

// libFuzzer calls this many times in one process, so whatever is static outlives an input. The
// bytes carry no terminating zero, hence the view with an explicit size.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The initialiser of a static runs once, on the first input, so the types are registered a
    // single time per process and before a handler is built. The comma expression turns the call
    // into the value true.
    static const bool registered = (TBServer::Server::RegisterFrameworkServerObjects(), true);
    (void)registered;

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const JsonValue decoded = JSON::JsonDecode(input);
    // The table belongs to decoded, which therefore has to live until the last use below. Input
    // that decodes to something other than a table, such as a number or a list, ends here.
    const JsonTable* table = decoded.AsTable();
    if (table == nullptr) return 0;

    auto direct = std::make_shared<GameSettings>();
    // The flag follows the parity of the input's length, so both settings get exercised without
    // spending an input byte: 10 bytes pass true, 11 pass false.
    direct->ParseResponse(*table, size % 2 == 0);
    direct->Populate();
    ReadAll(direct);

    // A new cache for each input keeps one document from influencing the next, so a failing input
    // can be replayed alone.
    const auto cache = TBServer::Server::ServerCache::Create();
    const JsonTable resources{{"hits", JsonTable{}},
                              {"order", TBCore::Utils::JsonList{}},
                              {"helper_objects", JsonTable{{"settings", *table}}}};
    // Both calls use the same key. The second one therefore meets what the first left in the
    // cache, which a different key would avoid.
    const auto answer = cache->CreateObjectHandler(resources, "settings-key", false);
    ReadAll(answer->GetHelperObject<GameSettings>());
    // A second copy goes through the cache's newer-copy rule.
    const auto again = cache->CreateObjectHandler(resources, "settings-key", false);
    ReadAll(again->GetHelperObject<GameSettings>());
    return 0;
}
