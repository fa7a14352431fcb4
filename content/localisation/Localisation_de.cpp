/*
 * Holds the German text as one JSON document and hands it out as a view, which Register copies
 * into a string for the text resource. A text is asked for by its section and name joined by a
 * dot: the tutorial overlay's "Tutorial.TapToContinue" is TapToContinue inside Tutorial. Sections
 * and keys must therefore match the English file letter for letter, and just the values are
 * translated. The two files hold the same set of keys, so no German text has to fall back to
 * English.
 */
#include "content/localisation/LocalisationFiles.h"

namespace Content {

// The view points at a string literal, which lasts as long as the program, so handing it out costs
// no copy and the caller may keep it. The accented letters stand in the literal as they are, so
// this file has to be stored and compiled as UTF-8, the encoding JSON expects. The view's size
// counts bytes, not letters: Schließen has 9 letters but takes 10 bytes, and cutting the text by
// position could split a letter.
std::string_view LocalisationFiles::German() {
    // Placeholders are filled by number, so a translation may move them within the sentence but
    // must keep what each number means: in SmallButtonText {0} is the count of free days and {1}
    // the weekly price. The patterns after a colon are instructions to the formatter, not German
    // punctuation: the comma in {0:#,##0} asks for grouped thousands and the point in {0:0.#}
    // marks the decimals, so both stay as in English. The out-of-fuel text stands under both
    // GameScreen and Results, and a new wording has to go into each.
    return R"json({
    "locale": "de",
    "version": 1,
    "text": {
        "Generic": {
            "GameName": "Quillhaven",
            "Level": "Level {0}",
            "MoneyFormat": "{0:#,##0}",
            "CollectButton": "Einsammeln",
            "DoubleButton": "x2",
            "TripleButton": "x3",
            "Continue": "Weiter",
            "Close": "Schließen",
            "Ok": "OK"
        },
        "Tutorial": {
            "TouchToGo": "Halten zum Fahren",
            "Explanation": "Halte den Bildschirm gedrückt, um zu fahren. Lass vor einer scharfen Kurve los, sonst entgleist der Zug!",
            "TapToContinue": "Tippen zum Weitermachen"
        },
        "PopupInfo": {
            "Title": "Hoppla!",
            "Body": "Etwas ist schiefgelaufen. Bitte prüfe deine Verbindung und versuche es noch einmal."
        },
        "PopupNoConnection": {
            "Title": "Keine Verbindung",
            "Body": "Keine Internetverbindung. Bitte schalte den Flugmodus aus, um weiterzuspielen.",
            "NoAdToShow": "Gerade ist kein Video verfügbar. Bitte versuche es später noch einmal."
        },
        "RewardAdBlocker": {
            "Waiting": "Video wird geladen..."
        },
        "GDPR": {
            "Title": "Deine Privatsphäre",
            "BodyData": "Wir und unsere Partner nutzen Daten deines Geräts, um dir passende Werbung zu zeigen und zu verstehen, wie das Spiel gespielt wird.",
            "PrivacyPolicyLink": "Unsere Datenschutzerklärung lesen",
            "BodyTerms": "Mit dem Spielen stimmst du unseren Nutzungsbedingungen zu.",
            "TermsLink": "Unsere Nutzungsbedingungen lesen",
            "Footer": "Du kannst auch ohne Zustimmung spielen; die Werbung ist dann nicht personalisiert.",
            "Accept": "OK",
            "TickLabel": "Ich habe die Hinweise oben gelesen und stimme zu.",
            "NoThanks": "Nein, danke",
            "RevokeAndroid": "Danke! Du kannst deine Zustimmung jederzeit widerrufen: Schreib uns über die Einstellungen des Spiels.",
            "RevokeIos": "Danke! Du kannst deine Zustimmung jederzeit widerrufen: Schreib uns über die Einstellungen des Spiels oder schränke das Ad-Tracking in den Datenschutzeinstellungen deines Geräts ein."
        },
        "SettingsScreen": {
            "Title": "Einstellungen",
            "Sound": "Ton",
            "Music": "Musik",
            "Haptics": "Vibration",
            "Contact": "Kontakt",
            "PrivacyPolicy": "Datenschutz",
            "RestorePurchases": "Käufe wiederherstellen",
            "MoreGames": "Weitere Spiele",
            "EmailRecipient": "support@quillhaven.example",
            "EmailSubject": "{0} Support",
            "EmailBody": "Bitte schreibe deine Nachricht über diese Zeile.\n\nSpieler-ID: {0}"
        },
        "Feedback": {
            "EmailRecipient": "feedback@quillhaven.example",
            "EmailSubject": "{0} Feedback",
            "EmailBody": "Sag uns, was wir besser machen können.\n\nSpieler-ID: {0}"
        },
        "RatingWidget": {
            "Title": "Gefällt dir {0}?",
            "PleaseRate": "Tippe auf einen Stern, um das Spiel zu bewerten.",
            "Low": "Das tut uns leid. Sag uns, was wir besser machen können!",
            "HighPrize": "Danke! Bewertest du uns auch im Store?",
            "Feedback": "Feedback senden",
            "Rate": "Bewerten",
            "Thanks": "Danke für deine Bewertung!",
            "Dismiss": "Jetzt nicht"
        },
        "SubscriptionPopup": {
            "SmallButtonText": "{0} Tage gratis, danach {1} pro Woche",
            "CostMonth": "{0} pro Monat",
            "SmallPrintAndroid": "Das Abo verlängert sich automatisch, wenn es nicht spätestens 24 Stunden vor Ende des laufenden Zeitraums gekündigt wird. Verwalte oder kündige es im Google Play Store.",
            "PrivacyPolicy": "Datenschutz",
            "TermsOfUse": "Nutzungsbedingungen"
        },
        "Upgrades": {
            "Power": "Leistung",
            "Fuel": "Treibstoff",
            "OfflineEarnings": "Offline-Einnahmen"
        },
        "Upgrade": {
            "Earnings": "Einnahmen",
            "OfflineEarnings": "Offline-Einnahmen"
        },
        "UpgradeButtons": {
            "Max": "MAX",
            "Cost": "{0}",
            "FuelBenefit": "{0:n0}",
            "PowerBenefit": "{0:0.#}",
            "OfflineBenefit": "{0:n0}/Min."
        },
        "Trains": {
            "Classic": "Klassiker",
            "Crimson": "Purpur-Express",
            "Azure": "Azur-Flitzer",
            "Sunrise": "Morgenrot-Sonderzug",
            "Midnight": "Mitternachtsläufer",
            "Golden": "Goldpfeil"
        },
        "Notifications": {
            "ComeBackTitle": "Deine Züge vermissen dich!",
            "ComeBackMessage": "Komm zurück und schaffe dein nächstes Level.",
            "OfflineEarningsTitle": "Deine Münzen warten",
            "OfflineEarningsMessage": "Deine Züge haben {0:#,##0} Münzen verdient. Komm zurück und sammle sie ein!"
        },
        "OfflineEarnings": {
            "Title": "Offline-Einnahmen"
        },
        "GameScreen": {
            "Danger": "GEFAHR!",
            "FallenOff": "Entgleist!",
            "OutOfFuel": "Kein Treibstoff mehr!"
        },
        "Results": {
            "LevelComplete": "Level geschafft!",
            "LevelFailed": "Level nicht geschafft",
            "OutOfFuel": "Kein Treibstoff mehr!"
        }
    }
})json";
}

}  // namespace Content
