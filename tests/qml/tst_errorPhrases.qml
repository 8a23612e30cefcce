import QtQuick
import QtTest
import appclient

// The phrase table is the contract between the handlers' English failure texts and the
// dictionaries. Every text the sources mark with ERROR_PHRASE is collected at build time and must
// map to a key here, unless it is listed below as deliberately left out.
TestCase {
    id: root
    name: "ErrorPhrases"

    // Shown exactly as emitted, in every language: they have no row on purpose.
    readonly property var shownUnchanged: [
        "Failed to claim free plan",
        "Failed to fetch order status",
        "Failed to fetch tickets",
        "Failed to fetch announcements",
        "Network manager unavailable"
    ]
    // Never handed to errorKey: the shell shows fixed keys for connection failures, the version gate
    // uses only whether its message is empty, and the website page shows fixed keys for QR failures.
    readonly property var notThroughTable: [
        "Failed to start VPN",
        "VPN service started without available routes",
        "VPN service did not accept the selected route",
        "VPN service failed",
        "Invalid version response",
        "Version response is missing min_version",
        "Version response has an invalid min_version",
        "Version response has an invalid update_url",
        "QR code is unavailable",
        "Failed to encode QR code image",
        "Failed to save QR code"
    ]

    function hasTextEverywhere(key) {
        return [Translations.en, Translations.zh, Translations.zhHant].every(function (dictionary) {
            return typeof dictionary[key] === "string" && dictionary[key] !== "";
        });
    }

    function test_tableShape() {
        const phrases = Object.keys(Translations.errorPhrases);
        compare(phrases.length, 86);
        const keys = new Set(phrases.map(function (phrase) {
            return Translations.errorPhrases[phrase];
        }));
        compare(keys.size, 41);
        for (const phrase of phrases)
            compare(Translations.normalizedErrorPhrase(phrase), phrase, "stored in comparison form");
        for (const key of keys)
            verify(hasTextEverywhere(key), key + " lacks a text");
    }

    function test_markedPhrase_data() {
        compare(testSupport.markedErrorPhrasesProblem, "");
        verify(testSupport.markedErrorPhrases.length > 0, "no ERROR_PHRASE found in the sources");
        return testSupport.markedErrorPhrases.map(function (entry) {
            return { tag: entry.file + ": " + entry.text, text: entry.text };
        });
    }

    function test_markedPhrase(data) {
        if (root.notThroughTable.indexOf(data.text) !== -1)
            skip("shown through fixed keys, never through the phrase table");
        const key = Translations.errorKey(data.text);
        if (root.shownUnchanged.indexOf(data.text) !== -1) {
            compare(key, "", "deliberately without a row");
            return;
        }
        verify(key !== "", "no phrase-table row for \"" + data.text + "\": add one to qml/js/errorPhrases.js, or list the text here if it deliberately has none");
        verify(hasTextEverywhere(key), key + " lacks a text");
    }

    // The fixed texts of the handlers, including those of handlers that arrive later.
    function test_emitterText_data() {
        return [
            { text: "Authentication expired, please log in again", key: "error_auth_expired" },
            { text: "Connection timed out", key: "error_timeout" },
            { text: "Unable to connect to server", key: "error_connection" },
            { text: "Server error, please try again later", key: "error_server" },
            { text: "Login failed.", key: "error_login_failed" },
            { text: "Invalid email or password", key: "error_invalid_credentials" },
            { text: "Invalid verification code", key: "error_invalid_code" },
            { text: "Invalid phone number or password", key: "error_invalid_phone_credentials" },
            { text: "Failed to send code", key: "error_send_code_failed" },
            { text: "Invalid code", key: "error_invalid_code" },
            { text: "Registration failed", key: "error_register_failed" },
            { text: "Failed to reset password", key: "error_reset_password_failed" },
            { text: "Not logged in", key: "error_auth_required" },
            { text: "Failed to fetch subscriptions", key: "error_fetch_failed" },
            { text: "Failed to fetch subscription config", key: "error_fetch_failed" },
            { text: "Failed to fetch site config", key: "error_fetch_failed" },
            { text: "Failed to fetch payment methods", key: "error_fetch_failed" },
            { text: "Failed to fetch current subscriptions", key: "error_fetch_failed" },
            { text: "Failed to calculate order", key: "error_order_failed" },
            { text: "Failed to create order", key: "error_order_failed" },
            { text: "Failed to checkout", key: "error_order_failed" },
            { text: "Missing order number", key: "error_order_failed" },
            { text: "No checkout URL in response", key: "error_checkout_url_missing" },
            { text: "App update URL is unavailable", key: "error_update_url_unavailable" },
            { text: "Balance payment method is unavailable", key: "balance_payment_unavailable" },
            { text: "Failed to fetch ticket detail", key: "error_fetch_failed" },
            { text: "Failed to create ticket", key: "error_ticket_failed" },
            { text: "Failed to close ticket", key: "error_ticket_failed" },
            { text: "Failed to create reply", key: "error_ticket_failed" },
            { text: "Failed to upload ticket image", key: "ticket_image_upload_failed" },
            { text: "Failed to read ticket image", key: "ticket_image_read_failed" },
            { text: "Unsupported ticket image format", key: "ticket_image_format_unsupported" },
            { text: "Failed to convert ticket image", key: "ticket_image_conversion_failed" },
            { text: "Ticket image exceeds maximum size", key: "ticket_image_too_large" }
        ].map(function (row) {
            row.tag = row.text;
            return row;
        });
    }

    function test_emitterText(data) {
        compare(Translations.errorKey(data.text), data.key);
    }

    function test_normalizedErrorPhrase_data() {
        return [
            { tag: "closing full stop", raw: "Login failed.", expected: "login failed" },
            { tag: "case and blanks", raw: "  INVALID  EMAIL\tOR\n PASSWORD!! ", expected: "invalid email or password" },
            { tag: "full-width stop", raw: "请先登录。", expected: "请先登录" },
            { tag: "mixed closing marks", raw: "Login failed. ;: ", expected: "login failed" },
            { tag: "full-width marks after a blank", raw: "Done ？！", expected: "done" },
            { tag: "inner comma stays", raw: "Server error, please try again later", expected: "server error, please try again later" },
            { tag: "closing comma stays", raw: "login failed,", expected: "login failed," },
            { tag: "ellipsis stays", raw: "wait\u2026", expected: "wait\u2026" },
            { tag: "bracket stays", raw: "(closed)", expected: "(closed)" },
            { tag: "no-break and ideographic space", raw: "\u3000Not\u00a0\u3000logged in\u3000", expected: "not logged in" },
            { tag: "blanks only", raw: "   ", expected: "" },
            { tag: "dots only", raw: "...", expected: "" }
        ];
    }

    function test_normalizedErrorPhrase(data) {
        compare(Translations.normalizedErrorPhrase(data.raw), data.expected);
    }

    function test_errorKey_data() {
        return [
            { tag: "trailing full stop", raw: "Login failed.", key: "error_login_failed" },
            { tag: "case, blanks, exclamations", raw: "  INVALID  EMAIL OR PASSWORD!!", key: "error_invalid_credentials" },
            { tag: "backend Chinese with full stop", raw: "请先登录。", key: "error_auth_expired" },
            { tag: "backend Chinese variant", raw: "请先登陆", key: "error_auth_expired" },
            { tag: "closing comma", raw: "login failed,", key: "" },
            { tag: "telephone exist prefix", raw: "User telephone exist: 13800000000", key: "error_user_not_found" },
            { tag: "telephone not exist prefix", raw: "User telephone not exist, please register", key: "error_user_not_found" },
            { tag: "telephone exist", raw: "Telephone exist", key: "error_phone_taken" },
            { tag: "mobile not bind", raw: "Mobile not bind", key: "error_user_not_found" },
            { tag: "success", raw: "SUCCESS", key: "error_unknown" },
            { tag: "feature not enabled", raw: "Feature not enabled", key: "free_plan_claim_unavailable" },
            { tag: "too many requests", raw: "Too many requests!", key: "error_rate_limited" },
            { tag: "invalid access", raw: "Invalid Access", key: "error_auth_expired" },
            { tag: "coupon", raw: "coupon does not exist", key: "coupon_invalid" },
            { tag: "tickets fetch", raw: "Failed to fetch tickets", key: "" },
            { tag: "unauthorized", raw: "Unauthorized", key: "" },
            { tag: "empty", raw: "", key: "error_unknown" },
            { tag: "absent", raw: undefined, key: "error_unknown" },
            { tag: "null", raw: null, key: "error_unknown" },
            { tag: "blanks only", raw: "   ", key: "" },
            { tag: "prototype member", raw: "toString", key: "" },
            { tag: "constructor", raw: "constructor", key: "" },
            { tag: "proto", raw: "__proto__", key: "" }
        ];
    }

    function test_errorKey(data) {
        compare(Translations.errorKey(data.raw), data.key);
    }

    function test_translateError_data() {
        return [
            { tag: "timeout in zh-Hant", language: "zh-Hant", raw: "Connection timed out", expected: "連線逾時" },
            { tag: "backend Chinese in zh-Hant", language: "zh-Hant", raw: "请先登录", expected: "請刷新此頁面後重試。" },
            { tag: "not logged in, zh", language: "zh", raw: "Not logged in", expected: "请先登录" },
            { tag: "login failed, en", language: "en", raw: "Login failed.", expected: "Login failed" },
            { tag: "no row in zh", language: "zh", raw: "Failed to fetch tickets", expected: "Failed to fetch tickets" },
            { tag: "no row, claim", language: "zh-Hant", raw: "Failed to claim free plan", expected: "Failed to claim free plan" },
            { tag: "closing comma kept", language: "en", raw: "login failed,", expected: "login failed," },
            { tag: "success", language: "en", raw: "success", expected: "Something went wrong. Please try again." },
            { tag: "empty", language: "zh", raw: "", expected: "出现未知错误，请重试。" },
            { tag: "blanks unchanged", language: "zh", raw: "   ", expected: "   " }
        ];
    }

    function test_translateError(data) {
        Translations.setLanguagePreference(data.language);
        compare(Translations.translateError(data.raw), data.expected);
    }

    // The request layer's own refusals (its deadline, its size ceiling, a body cut short, a
    // redirect it will not follow) reach the account pages as they are: each is read in the
    // user's language, as that language's dictionary words it, never as the layer wrote it.
    function test_requestLayerText_data() {
        const messages = [
            { text: "No complete reply in time", key: "error_reply_deadline" },
            { text: "Reply too large", key: "error_reply_too_large" },
            { text: "Connection closed before the whole reply arrived", key: "error_reply_cut_short" },
            { text: "Insecure redirect", key: "error_redirect_refused" }
        ];
        const dictionaries = [["en", "en"], ["zh", "zh"], ["zh-Hant", "zhHant"]];
        const rows = [];
        for (const message of messages) {
            for (const [language, dictionary] of dictionaries)
                rows.push({ tag: language + ": " + message.text, language: language, text: message.text,
                            key: message.key, dictionary: dictionary });
        }
        return rows;
    }

    function test_requestLayerText(data) {
        Translations.setLanguagePreference(data.language);
        compare(Translations.errorKey(data.text), data.key);
        const worded = Translations[data.dictionary][data.key];
        verify(typeof worded === "string" && worded !== "" && worded !== data.text,
               data.dictionary + " words " + data.key + " as the request layer wrote it");
        compare(Translations.translateError(data.text), worded);
    }

    // Every marked text that is deliberately without a row stays unchanged in Chinese too.
    function test_shownUnchanged_data() {
        return root.shownUnchanged.map(function (text) {
            return { tag: text, text: text };
        });
    }

    function test_shownUnchanged(data) {
        Translations.setLanguagePreference("zh");
        compare(Translations.errorKey(data.text), "");
        compare(Translations.translateError(data.text), data.text);
    }
}
