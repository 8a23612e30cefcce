import QtQuick
import QtTest
import appclient

// An explicit choice on the shared singleton: every bound text follows at once, and the choice is
// in the INI settings file straight away.
TestCase {
    id: root
    name: "LanguagePreference"

    QtObject {
        id: bound
        property string loading: Translations.t("loading")
        property string tier: Translations.t("subscription_tier_" + "vip_trial")
        property bool chinese: Translations.isChineseLanguage()
    }

    Text {
        id: label
        text: Translations.t("connect")
    }

    function init() {
        testSupport.reset();
    }

    function iniValue(key) {
        return String(testSupport.storedValue("ini", "Language/" + key));
    }

    function test_choiceSwitchesBoundTextsAndPersists_data() {
        return [
            { tag: "zh", code: "zh", language: "zh", loading: "加载中...", tier: "VIP试用", connect: "连接", chinese: true },
            { tag: "zh-Hant", code: "zh-Hant", language: "zh-Hant", loading: "加載中...", tier: "VIP試用", connect: "連接", chinese: true },
            { tag: "en", code: "en", language: "en", loading: "Loading...", tier: "VIP Trial", connect: "Connect", chinese: false },
            { tag: "unsupported fr is English", code: "fr", language: "en", loading: "Loading...", tier: "VIP Trial", connect: "Connect", chinese: false },
            { tag: "empty is English", code: "", language: "en", loading: "Loading...", tier: "VIP Trial", connect: "Connect", chinese: false },
            { tag: "upper case is English", code: "ZH", language: "en", loading: "Loading...", tier: "VIP Trial", connect: "Connect", chinese: false }
        ];
    }

    function test_choiceSwitchesBoundTextsAndPersists(data) {
        // Start from the other side, so every row changes the language.
        Translations.setLanguagePreference(data.language === "en" ? "zh" : "en");
        testSupport.clearLanguageStores();

        Translations.setLanguagePreference(data.code);
        // On disk at once, not at some later flush. Read before anything opens the file again:
        // a settings object of this process would flush pending writes when it goes away.
        const file = testSupport.fileText(appInfo.settingsFilePath);
        verify(file.indexOf("[Language]\n") !== -1, file);
        verify(file.indexOf("\nlanguage=" + data.language + "\n") !== -1, file);
        verify(file.indexOf("\nlanguagePreferenceSaved=true\n") !== -1, file);
        compare(Translations.currentLanguage, data.language);
        verify(Translations.hasLanguagePreference);
        compare(bound.loading, data.loading);
        compare(bound.tier, data.tier);
        compare(bound.chinese, data.chinese);
        compare(label.text, data.connect);
        compare(iniValue("language"), data.language);
        compare(iniValue("languagePreferenceSaved"), "true");
    }

    // The singleton's own state: where it stores the choice, and that it has read it.
    function test_singletonState_data() {
        return [
            { tag: "the settings file's location", value: () => String(Translations.settingsFileLocation),
              expected: String(appInfo.settingsFileUrl) },
            { tag: "initialised", value: () => Translations._languageInitialized, expected: true }
        ];
    }

    function test_singletonState(data) {
        compare(data.value(), data.expected);
    }

    function test_supportedLanguages() {
        const rows = Translations.supportedLanguages.map(function (row) {
            return [row.code, row.badge, row.label, row.nativeLabel].join("|");
        });
        compare(rows, ["en|EN|English|English", "zh|简中|简体中文|简体中文", "zh-Hant|繁中|繁體中文|繁體中文"]);
    }

    function test_unknownKeyComesBackInEveryLanguage_data() {
        return [{ tag: "en", language: "en" }, { tag: "zh", language: "zh" }, { tag: "zh-Hant", language: "zh-Hant" }];
    }

    function test_unknownKeyComesBackInEveryLanguage(data) {
        Translations.setLanguagePreference(data.language);
        compare(Translations.t("no_such_key"), "no_such_key");
        compare(Translations.t("subscription_tier_"), "subscription_tier_");
        compare(Translations.t("subscription_tier_gold"), "subscription_tier_gold");
        compare(Translations.t("toString"), "toString");
    }

    function test_isChineseLanguage() {
        Translations.setLanguagePreference("zh-Hant");
        verify(Translations.isChineseLanguage());
        verify(!Translations.isChineseLanguage("en"));
        verify(!Translations.isChineseLanguage("ZH"));
        Translations.setLanguagePreference("en");
        verify(!Translations.isChineseLanguage());
        verify(Translations.isChineseLanguage("zh"));
    }
}
