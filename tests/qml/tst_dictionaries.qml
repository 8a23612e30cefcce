import QtQuick
import QtTest
import appclient

// The three dictionaries must line up row by row: same keys in the same order, a text for every
// key, and the same placeholders, so no language drops a value its caller fills in.
TestCase {
    id: root
    name: "Dictionaries"

    readonly property var dictionaries: ({
            "en": Translations.en,
            "zh": Translations.zh,
            "zh-Hant": Translations.zhHant
        })
    // Characters the Simplified texts use that Traditional writes differently (台 and 托 stay the
    // same in both). Finding one in the Traditional dictionary means a row was left untranslated.
    readonly property string simplifiedOnly: "专两个为买于仅从们优会传体余储兑关内册准击创务动励区单发变号后吗启员围国图处备复奖"
        + "实对将尝层属并应开异当录态总户扫护择换据数断无时显暂机权条来极标检欢没洁浅浏点状环现畅码确离积稳简级线"
        + "终绕络统继绪续维网联节获观视览计订认记许论设访证试询该详语误请读谨败账购费赚转载较输过还连选邮鉴钟链锁"
        + "错长闭问间阅际陆随隐页领频题额验"

    function init() {
        testSupport.reset();
    }

    function placeholdersOf(text) {
        return (text.match(/%\d/g) || []).sort();
    }

    function test_sameKeysInSameOrder_data() {
        return [{ tag: "zh", language: "zh" }, { tag: "zh-Hant", language: "zh-Hant" }];
    }

    function test_sameKeysInSameOrder(data) {
        const english = Object.keys(Translations.en);
        const other = Object.keys(root.dictionaries[data.language]);
        compare(english.length, 342);
        for (let i = 0; i < Math.max(english.length, other.length); ++i)
            compare(other[i], english[i], "row " + i);
    }

    function test_row_data() {
        return Object.keys(Translations.en).map(function (key) {
            return { tag: key, key: key };
        });
    }

    function test_row(data) {
        const english = Translations.en[data.key];
        for (const language of ["en", "zh", "zh-Hant"]) {
            const text = root.dictionaries[language][data.key];
            compare(typeof text, "string", language);
            verify(text.length > 0, language + " text is empty");
            verify(!/[\r\n]/.test(text), language + " text spans lines");
            verify(!/^\s/.test(text), language + " text starts with a blank");
            verify(text.indexOf("\u2026") === -1, language + " text uses an ellipsis character");
            compare(placeholdersOf(text), placeholdersOf(english), language + " placeholders");
            const placeholders = placeholdersOf(text);
            compare(placeholders.length, new Set(placeholders).size, language + " repeats a placeholder");
        }
        const traditional = Translations.zhHant[data.key];
        for (const character of traditional)
            verify(root.simplifiedOnly.indexOf(character) === -1, "Simplified character " + character);
    }

    // Each language finds its own text for every key: nothing falls back.
    function test_lookupFindsOwnText_data() {
        return [{ tag: "en", language: "en" }, { tag: "zh", language: "zh" }, { tag: "zh-Hant", language: "zh-Hant" }];
    }

    function test_lookupFindsOwnText(data) {
        Translations.setLanguagePreference(data.language);
        const dictionary = root.dictionaries[data.language];
        for (const key of Object.keys(dictionary))
            compare(Translations.t(key), dictionary[key], key);
    }

    function test_text_data() {
        return [
            { tag: "total keeps its closing blank", language: "en", key: "total", text: "Total: " },
            { tag: "discounted keeps its closing blank", language: "en", key: "discounted", text: "Discounted: " },
            { tag: "copyright sign", language: "en", key: "copyright_template", text: "\u00a9 %1 %2" },
            { tag: "copyright zh", language: "zh", key: "copyright_template", text: "\u00a9 %1 %2" },
            { tag: "copyright zh-Hant", language: "zh-Hant", key: "copyright_template", text: "\u00a9 %1 %2" },
            { tag: "middle dot", language: "zh-Hant", key: "plan_capacity_summary", text: "%1 \u00b7 %2" },
            { tag: "three full stops", language: "en", key: "loading", text: "Loading..." },
            { tag: "symbols", language: "en", key: "password_requirement_allowed_chars",
              text: "Letters, numbers, and symbols: ! @ # $ % ^ & * ( ) _ + - = [ ] { } ; ' : \" \\ | , . < > / ? ~" },
            { tag: "same text, own key", language: "en", key: "step_email", text: "Email" },
            { tag: "tier vip", language: "zh", key: "subscription_tier_vip", text: "VIP" },
            { tag: "no plan", language: "zh", key: "no_plan", text: "无套餐" },
            { tag: "progress zh", language: "zh", key: "loading", text: "加载中..." },
            { tag: "logout hant", language: "zh-Hant", key: "logout", text: "登出" },
            { tag: "exit hant", language: "zh-Hant", key: "exit_application", text: "退出應用" },
            { tag: "fetching hant", language: "zh-Hant", key: "fetching", text: "獲取中..." },
            { tag: "checkout hant", language: "zh-Hant", key: "error_checkout_url_missing", text: "暫時無法取得支付連結，請重試" },
            { tag: "connected hant", language: "zh-Hant", key: "connected_status_with_route", text: "已連接 - %1" },
            { tag: "connection error hant", language: "zh-Hant", key: "error_connection", text: "無法連線伺服器" },
            { tag: "plans heading zh", language: "zh", key: "available_plans", text: "可用套餐" },
            { tag: "plans heading hant", language: "zh-Hant", key: "available_plans", text: "可用套餐" },
            { tag: "year pass zh", language: "zh", key: "plan_year_card", text: "一年卡" },
            { tag: "year pass hant", language: "zh-Hant", key: "plan_year_card", text: "一年卡" },
            { tag: "reset subtitle zh", language: "zh", key: "reset_traffic_subtitle", text: "恢复本套餐的本期流量额度" },
            { tag: "reset subtitle hant", language: "zh-Hant", key: "reset_traffic_subtitle", text: "恢復本套餐的本期流量額度" },
            { tag: "unlimited devices zh", language: "zh", key: "device_limit_unlimited_summary", text: "允许无限设备" },
            { tag: "unlimited devices hant", language: "zh-Hant", key: "device_limit_unlimited_summary", text: "允許無限設備" },
            { tag: "privilege hant", language: "zh-Hant", key: "privilege_explanation",
              text: "此應用需要管理員權限來建立 VPN 隧道。請輸入密碼以繼續。" }
        ];
    }

    function test_text(data) {
        compare(root.dictionaries[data.language][data.key], data.text);
    }

    // Callers fill placeholders with arg(), "%1" first.
    function test_filledText_data() {
        return [
            { tag: "length en", language: "en", key: "password_requirement_length", values: [8, 64], text: "8 to 64 characters" },
            { tag: "length zh", language: "zh", key: "password_requirement_length", values: [8, 64], text: "8 到 64 个字符" },
            { tag: "wait en", language: "en", key: "free_plan_claim_wait_hours", values: [3, 5], text: "You can claim again in 3h 5m." },
            { tag: "wait hant", language: "zh-Hant", key: "free_plan_claim_wait_hours", values: [3, 20], text: "距離下次領取還有 3 小時 20 分鐘。" },
            { tag: "reset days hant", language: "zh-Hant", key: "next_reset_days_value", values: [12], text: "距離下次重置天數 12天" },
            { tag: "remaining hant", language: "zh-Hant", key: "traffic_remaining_percent", values: ["40%"], text: "剩餘40%" },
            { tag: "remaining dash zh", language: "zh", key: "traffic_remaining_percent", values: ["\u2014"], text: "剩余\u2014" },
            { tag: "resend zh", language: "zh", key: "resend_in", values: [42], text: "42 秒后重发" },
            { tag: "copyright", language: "zh-Hant", key: "copyright_template", values: [2026, "Brindlow VPN"], text: "\u00a9 2026 Brindlow VPN" }
        ];
    }

    function test_filledText(data) {
        let text = root.dictionaries[data.language][data.key];
        for (const value of data.values)
            text = text.arg(value);
        compare(text, data.text);
    }
}
