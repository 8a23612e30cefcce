import QtQuick
import QtTest
import appclient // makes the engine know Translations.qml as the module's type, so it can be instantiated

// Start-up language resolution of a newly created Translations object over seeded stores: the INI
// settings file, the default store of older builds and the system locale.
TestCase {
    id: root
    name: "LanguageStartup"

    property string originalLocale
    property var instance: null

    function initTestCase() {
        root.originalLocale = testSupport.defaultLocaleName();
    }

    function init() {
        testSupport.reset();
    }

    function cleanup() {
        if (root.instance)
            root.instance.destroy();
        root.instance = null;
        wait(0); // let the deferred delete run before the next test
        testSupport.clearLanguageStores();
        testSupport.setDefaultLocale(root.originalLocale);
    }

    function seed(store, entry) {
        if (!entry)
            return;
        if (entry.language !== undefined)
            testSupport.setStoredValue(store, "Language/language", entry.language);
        if (entry.flag !== undefined)
            testSupport.setStoredValue(store, "Language/languagePreferenceSaved", entry.flag);
    }

    function stored(store) {
        const entry = {};
        if (testSupport.hasStoredValue(store, "Language/language"))
            entry.language = String(testSupport.storedValue(store, "Language/language"));
        if (testSupport.hasStoredValue(store, "Language/languagePreferenceSaved"))
            entry.flag = String(testSupport.storedValue(store, "Language/languagePreferenceSaved"));
        return entry;
    }

    // A fresh object per case, so each one resolves its start language anew.
    function createTranslations() {
        const component = Qt.createComponent("qrc:/appclient/Translations.qml");
        compare(component.status, Component.Ready, component.errorString());
        const created = component.createObject(root);
        verify(created !== null);
        return created;
    }

    function test_startLanguage_data() {
        return [
            { tag: "first start, zh_TW", locale: "zh_TW", language: "zh-Hant", preference: false, iniAfter: {} },
            { tag: "first start, zh_HK", locale: "zh_HK", language: "zh-Hant", preference: false, iniAfter: {} },
            { tag: "first start, zh_MO", locale: "zh_MO", language: "zh-Hant", preference: false, iniAfter: {} },
            { tag: "first start, zh_CN", locale: "zh_CN", language: "zh", preference: false, iniAfter: {} },
            { tag: "first start, zh_SG", locale: "zh_SG", language: "zh", preference: false, iniAfter: {} },
            { tag: "first start, en_US", locale: "en_US", language: "en", preference: false, iniAfter: {} },
            { tag: "first start, ja_JP", locale: "ja_JP", language: "en", preference: false, iniAfter: {} },
            { tag: "first start, fr_FR", locale: "fr_FR", language: "en", preference: false, iniAfter: {} },
            { tag: "stored en without flag", ini: { language: "en" }, locale: "zh_CN",
              language: "zh", preference: false, iniAfter: { language: "en" } },
            { tag: "stored zh without flag gains the flag", ini: { language: "zh" }, locale: "en_US",
              language: "zh", preference: true, iniAfter: { language: "zh", flag: "true" } },
            { tag: "stored en with flag", ini: { language: "en", flag: "true" }, locale: "zh_TW",
              language: "en", preference: true, iniAfter: { language: "en", flag: "true" } },
            { tag: "legacy choice migrates", legacy: { language: "zh-Hant" }, locale: "en_US",
              language: "zh-Hant", preference: true, iniAfter: { language: "zh-Hant", flag: "true" } },
            { tag: "INI wins over legacy", ini: { language: "zh" }, legacy: { language: "zh-Hant" }, locale: "en_US",
              language: "zh", preference: true, iniAfter: { language: "zh", flag: "true" } },
            { tag: "unsupported INI code, legacy en", ini: { language: "fr", flag: "true" }, legacy: { language: "en" },
              locale: "zh_CN", language: "zh", preference: false, iniAfter: { language: "fr", flag: "true" } },
            { tag: "flag 1", ini: { language: "en", flag: "1" }, locale: "zh_CN",
              language: "en", preference: true, iniAfter: { language: "en", flag: "true" } },
            { tag: "flag True", ini: { language: "en", flag: "True" }, locale: "zh_CN",
              language: "zh", preference: false, iniAfter: { language: "en", flag: "True" } },
            { tag: "flag yes", ini: { language: "en", flag: "yes" }, locale: "zh_TW",
              language: "zh-Hant", preference: false, iniAfter: { language: "en", flag: "yes" } },
            { tag: "code in the wrong case", ini: { language: "zh-hant" }, locale: "en_US",
              language: "en", preference: false, iniAfter: { language: "zh-hant" } }
        ];
    }

    function test_startLanguage(data) {
        seed("ini", data.ini);
        seed("legacy", data.legacy);
        const legacyBefore = stored("legacy");
        testSupport.setDefaultLocale(data.locale);

        root.instance = createTranslations();
        compare(root.instance.currentLanguage, data.language);
        compare(root.instance.hasLanguagePreference, data.preference);
        compare(stored("ini"), data.iniAfter);
        compare(stored("legacy"), legacyBefore, "the default store is only read");
    }

    // Once stored, a choice outlives a locale change; without one the locale keeps deciding.
    function test_choiceSurvivesRestart() {
        testSupport.setDefaultLocale("en_US");
        root.instance = createTranslations();
        compare(root.instance.currentLanguage, "en");
        verify(!root.instance.hasLanguagePreference);

        // Choosing the language that is already active still records it.
        root.instance.setLanguagePreference("en");
        verify(root.instance.hasLanguagePreference);
        compare(stored("ini"), { language: "en", flag: "true" });
        root.instance.destroy();

        testSupport.setDefaultLocale("zh_TW");
        root.instance = createTranslations();
        compare(root.instance.currentLanguage, "en");
        verify(root.instance.hasLanguagePreference);
    }

    function test_localeDecidesWithoutChoice() {
        testSupport.setDefaultLocale("zh_CN");
        root.instance = createTranslations();
        compare(root.instance.currentLanguage, "zh");
        root.instance.destroy();

        testSupport.setDefaultLocale("zh_HK");
        root.instance = createTranslations();
        compare(root.instance.currentLanguage, "zh-Hant");
        compare(stored("ini"), {});
    }
}
