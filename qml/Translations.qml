pragma Singleton

import QtQml
import Qt.labs.settings

import "js/dictionaryEn.js" as English
import "js/dictionaryZh.js" as SimplifiedChinese
import "js/dictionaryZhHant.js" as TraditionalChinese
import "js/errorPhrases.js" as ErrorPhrases
import "js/language.js" as Language

// Every interface text by key in English, Simplified or Traditional Chinese, the translation of
// failure texts, and the user's language choice. Bindings that call t() read currentLanguage, so a
// language change re-evaluates all of them and the interface switches in place.
QtObject {
    id: root

    // "en" until initialisation; afterwards always one of the supported codes.
    property string currentLanguage: "en"
    // True once the user chose a language, or a stored choice counts as one.
    property bool hasLanguagePreference: false

    // The INI settings file, as a URL and as the path the settings element takes. Without it (no
    // appInfo) the choice falls back to the default store.
    readonly property url settingsFileLocation: typeof appInfo !== "undefined" && appInfo && appInfo.settingsFileUrl
                                                ? appInfo.settingsFileUrl : ""
    readonly property string settingsFilePath: typeof appInfo !== "undefined" && appInfo && appInfo.settingsFilePath
                                               ? String(appInfo.settingsFilePath) : ""
    readonly property Settings languageSettings: Settings {
        category: "Language"
        fileName: root.settingsFilePath
    }
    // Where older builds kept the choice (the platform's default store); read, never written.
    readonly property Settings legacyLanguageSettings: Settings {
        category: "Language"
    }

    readonly property var supportedLanguages: Language.supportedLanguages
    readonly property var en: English.texts
    readonly property var zh: SimplifiedChinese.texts
    readonly property var zhHant: TraditionalChinese.texts
    readonly property var errorPhrases: ErrorPhrases.phrases

    readonly property QtObject _private: QtObject {
        id: internal
        // Until initialisation is done a language change is never stored.
        property bool languageInitialized: false
    }
    readonly property bool _languageInitialized: internal.languageInitialized

    function t(key) {
        return Language.lookup(root, root.currentLanguage, key);
    }

    function isChineseLanguage(code) {
        return Language.isChineseLanguage(code, root.currentLanguage);
    }

    function normalizeLanguageCode(code) {
        return Language.normalizeLanguageCode(code);
    }

    function boolSettingValue(value) {
        return Language.boolSettingValue(value);
    }

    function systemLanguageCode() {
        return Language.languageForLocale(Qt.locale().name);
    }

    function initializeLanguage() {
        const start = Language.resolveStartLanguage({
            language: root.languageSettings.value("language", ""),
            preferenceSaved: root.languageSettings.value("languagePreferenceSaved", false),
            legacyLanguage: root.legacyLanguageSettings.value("language", ""),
            legacyPreferenceSaved: root.legacyLanguageSettings.value("languagePreferenceSaved", false),
            localeName: Qt.locale().name
        });
        root.hasLanguagePreference = start.hasPreference;
        root.currentLanguage = start.language;
        // Copies a legacy choice into the INI file and adds the flag to a flagless Chinese code.
        if (root.hasLanguagePreference)
            root.persistLanguagePreference(root.currentLanguage);
        internal.languageInitialized = true;
        root.applyLanguageFonts();
    }

    function persistLanguagePreference(code) {
        const stored = Language.normalizeLanguageCode(code) || "en";
        root.languageSettings.setValue("language", stored);
        root.languageSettings.setValue("languagePreferenceSaved", true);
        root.languageSettings.sync();
    }

    // The language page's entry point. An unsupported or empty code is an explicit choice of English.
    function setLanguagePreference(code) {
        const chosen = Language.normalizeLanguageCode(code) || "en";
        root.hasLanguagePreference = true;
        root.currentLanguage = chosen;
        root.persistLanguagePreference(chosen);
    }

    function normalizedErrorPhrase(raw) {
        return ErrorPhrases.normalizedErrorPhrase(raw);
    }

    function errorKey(raw) {
        return ErrorPhrases.errorKey(raw);
    }

    // The message to show for a failure text: its translation when the table knows it, else the
    // text exactly as the emitter sent it.
    function translateError(raw) {
        const key = ErrorPhrases.errorKey(raw);
        return key !== "" ? root.t(key) : raw;
    }

    // Traditional Chinese is drawn in its own face; the program registers it when first needed.
    function applyLanguageFonts() {
        if (typeof languageFonts !== "undefined" && languageFonts)
            languageFonts.useLanguage(root.currentLanguage);
    }

    onCurrentLanguageChanged: {
        if (internal.languageInitialized && root.hasLanguagePreference)
            root.persistLanguagePreference(root.currentLanguage);
        if (internal.languageInitialized)
            root.applyLanguageFonts();
    }

    Component.onCompleted: root.initializeLanguage()
}
