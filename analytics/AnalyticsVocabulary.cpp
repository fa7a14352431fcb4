/*
 * Holds the consent event names as strings that are built together on first use and handed out by
 * reference. Each public accessor goes through Consent(), so whichever is called first builds the
 * whole set.
 */
#include "analytics/AnalyticsVocabulary.h"

namespace TBAnalytics::Analytics {

// Defined here rather than in the header, so changing a text does not rebuild the header's users.
struct Events::ConsentNames {
    const std::string complete{"gdpr_complete"};
    const std::string learnMore{"gdpr_learn_more"};
    const std::string awesome{"gdpr_awesome"};
    const std::string consentGeneric{"gdpr_consent_generic"};
    const std::string consentGenericChanged{"gdpr_consent_generic_changed"};
    const std::string consentSettings{"gdpr_consent_settings"};
    const std::string consentSettingsChanged{"gdpr_consent_settings_changed"};
    const std::string interruptingPopup{"gdpr_interrupting_popup"};
};

const Events::ConsentNames& Events::Consent() {
    // A local static is built on the first call, even one made while another file's statics are
    // being set up, and the language guards that first call between threads.
    static const ConsentNames names;
    return names;
}

const std::string& Events::GDPR_COMPLETE() { return Consent().complete; }
const std::string& Events::GDPR_LEARN_MORE() { return Consent().learnMore; }
const std::string& Events::GDPR_AWESOME() { return Consent().awesome; }
const std::string& Events::GDPR_CONSENT_GENERIC() { return Consent().consentGeneric; }
const std::string& Events::GDPR_CONSENT_GENERIC_CHANGED() { return Consent().consentGenericChanged; }
const std::string& Events::GDPR_CONSENT_SETTINGS() { return Consent().consentSettings; }
const std::string& Events::GDPR_CONSENT_SETTINGS_CHANGED() { return Consent().consentSettingsChanged; }
const std::string& Events::GDPR_INTERRUPTING_POPUP() { return Consent().interruptingPopup; }

}  // namespace TBAnalytics::Analytics
