import QtQuick
import QtTest

import "qrc:/appclient/js/language.js" as Language

// The rules behind the language choice, driven with plain values.
TestCase {
    name: "LanguageRules"

    function test_normalizeLanguageCode_data() {
        return [
            { tag: "en", code: "en", expected: "en" },
            { tag: "zh", code: "zh", expected: "zh" },
            { tag: "zh-Hant", code: "zh-Hant", expected: "zh-Hant" },
            { tag: "upper case", code: "ZH", expected: "" },
            { tag: "lower-case script", code: "zh-hant", expected: "" },
            { tag: "blanks", code: " zh ", expected: "" },
            { tag: "unsupported", code: "fr", expected: "" },
            { tag: "empty", code: "", expected: "" },
            { tag: "absent", code: undefined, expected: "" },
            { tag: "null", code: null, expected: "" }
        ];
    }

    function test_normalizeLanguageCode(data) {
        compare(Language.normalizeLanguageCode(data.code), data.expected);
    }

    function test_isChineseLanguage_data() {
        return [
            { tag: "no code, current zh", code: undefined, current: "zh", expected: true },
            { tag: "no code, current zh-Hant", code: undefined, current: "zh-Hant", expected: true },
            { tag: "empty code, current zh", code: "", current: "zh", expected: true },
            { tag: "no code, current en", code: undefined, current: "en", expected: false },
            { tag: "en while in Chinese", code: "en", current: "zh", expected: false },
            { tag: "zh-TW", code: "zh-TW", current: "en", expected: true },
            { tag: "upper case", code: "ZH", current: "zh", expected: false },
            { tag: "zh prefix only", code: "zhx", current: "en", expected: false },
            { tag: "nothing at all", code: undefined, current: undefined, expected: false }
        ];
    }

    function test_isChineseLanguage(data) {
        compare(Language.isChineseLanguage(data.code, data.current), data.expected);
    }

    function test_joinSentences_data() {
        return [
            { tag: "English", language: "en", first: "VIP High-Speed Route", second: "Unlock VIP Premium Routes",
              expected: "VIP High-Speed Route. Unlock VIP Premium Routes" },
            { tag: "Simplified Chinese: its own full stop, no blank", language: "zh", first: "VIP高速线路",
              second: "解锁VIP高速线路", expected: "VIP高速线路。解锁VIP高速线路" },
            { tag: "Traditional Chinese", language: "zh-Hant", first: "VIP標準線路",
              second: "解鎖VIP高速線路", expected: "VIP標準線路。解鎖VIP高速線路" },
            { tag: "no language: English", language: undefined, first: "A", second: "B", expected: "A. B" }
        ];
    }

    function test_joinSentences(data) {
        compare(Language.joinSentences(data.first, data.second, data.language), data.expected);
    }

    function test_boolSettingValue_data() {
        return [
            { tag: "true", value: true, expected: true },
            { tag: "text true", value: "true", expected: true },
            { tag: "one", value: 1, expected: true },
            { tag: "text one", value: "1", expected: true },
            { tag: "capital True", value: "True", expected: false },
            { tag: "yes", value: "yes", expected: false },
            { tag: "blanks around", value: " true ", expected: false },
            { tag: "false", value: false, expected: false },
            { tag: "text false", value: "false", expected: false },
            { tag: "two", value: 2, expected: false },
            { tag: "absent", value: undefined, expected: false }
        ];
    }

    function test_boolSettingValue(data) {
        compare(Language.boolSettingValue(data.value), data.expected);
    }

    function test_languageForLocale_data() {
        return [
            { tag: "zh_TW", locale: "zh_TW", expected: "zh-Hant" },
            { tag: "zh_HK", locale: "zh_HK", expected: "zh-Hant" },
            { tag: "zh_MO", locale: "zh_MO", expected: "zh-Hant" },
            { tag: "zh_Hant", locale: "zh_Hant", expected: "zh-Hant" },
            { tag: "zh-Hant-TW", locale: "zh-Hant-TW", expected: "zh-Hant" },
            { tag: "zh_CN", locale: "zh_CN", expected: "zh" },
            { tag: "zh_SG", locale: "zh_SG", expected: "zh" },
            { tag: "zh", locale: "zh", expected: "zh" },
            { tag: "en_US", locale: "en_US", expected: "en" },
            { tag: "ja_JP", locale: "ja_JP", expected: "en" },
            { tag: "fr_FR", locale: "fr_FR", expected: "en" },
            { tag: "C", locale: "C", expected: "en" },
            { tag: "empty", locale: "", expected: "en" }
        ];
    }

    function test_languageForLocale(data) {
        compare(Language.languageForLocale(data.locale), data.expected);
    }

    // Stored values as the two stores hand them back; locale decides only without a preference.
    function test_resolveStartLanguage_data() {
        return [
            { tag: "nothing stored, Taiwan", stored: { localeName: "zh_TW" }, language: "zh-Hant", preference: false },
            { tag: "nothing stored, France", stored: { localeName: "fr_FR" }, language: "en", preference: false },
            { tag: "implicit English, locale decides", stored: { language: "en", localeName: "zh_CN" },
              language: "zh", preference: false },
            { tag: "Chinese without flag counts", stored: { language: "zh", localeName: "en_US" },
              language: "zh", preference: true },
            { tag: "English with flag", stored: { language: "en", preferenceSaved: "true", localeName: "zh_TW" },
              language: "en", preference: true },
            { tag: "flag as 1", stored: { language: "en", preferenceSaved: "1", localeName: "zh_TW" },
              language: "en", preference: true },
            { tag: "flag True is no flag", stored: { language: "en", preferenceSaved: "True", localeName: "zh_CN" },
              language: "zh", preference: false },
            { tag: "legacy code migrates", stored: { legacyLanguage: "zh-Hant", localeName: "en_US" },
              language: "zh-Hant", preference: true },
            { tag: "INI wins over legacy", stored: { language: "zh", legacyLanguage: "zh-Hant", localeName: "en_US" },
              language: "zh", preference: true },
            { tag: "legacy pair replaces the flag too",
              stored: { language: "fr", preferenceSaved: true, legacyLanguage: "en", localeName: "zh_CN" },
              language: "zh", preference: false },
            { tag: "legacy English with flag",
              stored: { legacyLanguage: "en", legacyPreferenceSaved: "true", localeName: "zh_CN" },
              language: "en", preference: true },
            { tag: "flag without a code", stored: { preferenceSaved: "true", localeName: "zh_HK" },
              language: "zh-Hant", preference: false }
        ];
    }

    function test_resolveStartLanguage(data) {
        const start = Language.resolveStartLanguage(data.stored);
        compare(start.language, data.language);
        compare(start.hasPreference, data.preference);
    }

    // Fallback chain: an empty text counts as missing; only own entries count.
    function test_lookup_data() {
        const dictionaries = {
            en: { both: "B-en", onlyEn: "E", hantEmpty: "H-en", allEmpty: "" },
            zh: { both: "B-zh", hantEmpty: "H-zh", allEmpty: "" },
            zhHant: { both: "B-hant", hantEmpty: "", allEmpty: "" }
        };
        return [
            { tag: "en", language: "en", key: "both", dictionaries: dictionaries, expected: "B-en" },
            { tag: "zh", language: "zh", key: "both", dictionaries: dictionaries, expected: "B-zh" },
            { tag: "zh-Hant", language: "zh-Hant", key: "both", dictionaries: dictionaries, expected: "B-hant" },
            { tag: "zh falls back to en", language: "zh", key: "onlyEn", dictionaries: dictionaries, expected: "E" },
            { tag: "empty hant falls back to zh", language: "zh-Hant", key: "hantEmpty", dictionaries: dictionaries, expected: "H-zh" },
            { tag: "all empty gives the key", language: "zh-Hant", key: "allEmpty", dictionaries: dictionaries, expected: "allEmpty" },
            { tag: "unknown key", language: "zh", key: "nowhere", dictionaries: dictionaries, expected: "nowhere" },
            { tag: "other language reads en", language: "fr", key: "both", dictionaries: dictionaries, expected: "B-en" },
            { tag: "prototype member", language: "en", key: "toString", dictionaries: dictionaries, expected: "toString" },
            { tag: "proto", language: "zh-Hant", key: "__proto__", dictionaries: dictionaries, expected: "__proto__" }
        ];
    }

    function test_lookup(data) {
        compare(Language.lookup(data.dictionaries, data.language, data.key), data.expected);
    }
}
