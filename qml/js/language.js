.pragma library

// The rules behind the language choice, kept free of QML objects so tests can drive them with
// plain values.

// Languages offered on the language page, in display order. Codes compare case-sensitively.
var supportedLanguages = Object.freeze([
    Object.freeze({ code: "en", badge: "EN", label: "English", nativeLabel: "English" }),
    Object.freeze({ code: "zh", badge: "简中", label: "简体中文", nativeLabel: "简体中文" }),
    Object.freeze({ code: "zh-Hant", badge: "繁中", label: "繁體中文", nativeLabel: "繁體中文" })
]);

function textOf(value) {
    return value === undefined || value === null ? "" : String(value);
}

// The code itself when it is one of the supported codes, else "".
function normalizeLanguageCode(code) {
    const text = textOf(code);
    for (let i = 0; i < supportedLanguages.length; ++i) {
        if (supportedLanguages[i].code === text)
            return text;
    }
    return "";
}

// Whether `code` (or, when it is absent or empty, `currentLanguage`) names a Chinese variant.
function isChineseLanguage(code, currentLanguage) {
    const text = textOf(code) !== "" ? textOf(code) : textOf(currentLanguage);
    return text === "zh" || text.startsWith("zh-");
}

// Two sentences read as one text in `language`, joined by its own full stop: "。" with no blank in
// Simplified and Traditional Chinese, ". " in English ("VIP High-Speed Route. Unlock VIP Premium
// Routes").
function joinSentences(first, second, language) {
    return textOf(first) + (isChineseLanguage(language) ? "。" : ". ") + textOf(second);
}

// How a stored flag reads. Stores differ in what they give back for a written true (the INI file
// gives the text "true", the Windows registry may give 1), so exactly these four forms count.
function boolSettingValue(value) {
    return value === true || value === "true" || value === 1 || value === "1";
}

// The supported language a locale name such as "zh_TW" maps to: Traditional Chinese for Taiwan,
// Hong Kong, Macau and explicit Hant scripts, Simplified for the other Chinese locales, English for
// everything else.
function languageForLocale(localeName) {
    const name = textOf(localeName).replace("_", "-").toLowerCase();
    if (!name.startsWith("zh"))
        return "en";
    const traditional = ["tw", "hk", "mo", "hant"].some(function (marker) {
        return name.indexOf(marker) !== -1;
    });
    return traditional ? "zh-Hant" : "zh";
}

// Decides the start language from what the stores hold:
//   stored.language / stored.preferenceSaved: the INI file's Language group,
//   stored.legacyLanguage / stored.legacyPreferenceSaved: the default store of older builds,
//   stored.localeName: the system locale's name.
// A legacy pair is taken whole when the INI file holds no usable code. A stored Chinese code counts
// as a choice even without the flag; a stored "en" only with it, because older builds wrote "en" as
// a default, not as a choice, and then the locale should decide.
// Returns { language, hasPreference }; the caller stores the language when hasPreference is true.
function resolveStartLanguage(stored) {
    let savedLanguage = normalizeLanguageCode(stored.language);
    let savedPreference = boolSettingValue(stored.preferenceSaved);
    const legacyLanguage = normalizeLanguageCode(stored.legacyLanguage);
    const legacyPreference = boolSettingValue(stored.legacyPreferenceSaved);
    if (savedLanguage === "" && legacyLanguage !== "") {
        savedLanguage = legacyLanguage;
        savedPreference = legacyPreference;
    }
    const hasPreference = savedLanguage !== "" && (savedPreference || savedLanguage !== "en");
    return {
        language: hasPreference ? savedLanguage : languageForLocale(stored.localeName),
        hasPreference: hasPreference
    };
}

function textIn(dictionary, key) {
    if (!dictionary || !Object.prototype.hasOwnProperty.call(dictionary, key))
        return "";
    const text = dictionary[key];
    return typeof text === "string" ? text : "";
}

// The text of `key` in `language`: Simplified falls back to English, Traditional to Simplified and
// then English; an empty text counts as missing, and a key no dictionary holds comes back as itself.
// Only own entries count, so a key such as "toString" never finds something of Object.prototype.
function lookup(dictionaries, language, key) {
    let chain;
    if (language === "zh")
        chain = [dictionaries.zh, dictionaries.en];
    else if (language === "zh-Hant")
        chain = [dictionaries.zhHant, dictionaries.zh, dictionaries.en];
    else
        chain = [dictionaries.en];
    const name = textOf(key);
    for (let i = 0; i < chain.length; ++i) {
        const text = textIn(chain[i], name);
        if (text !== "")
            return text;
    }
    return name;
}
