import QtQuick
import QtTest
import appclient

import "qrc:/appclient/js/storeFormat.js" as StoreFormat

// The store's pure rules as tables: numbers and prices, the terms of a plan with their titles,
// badges and prices per day, the allowance line, the reset price, payment methods, the checkout
// address and the payment screen's texts.
TestCase {
    id: root
    name: "StoreFormat"

    // Keys stand for their texts, so a table shows which text a rule picks.
    function keyText(key) {
        return "<" + key + ">";
    }

    function init() {
        testSupport.reset();
    }

    function test_formatStoreNumber_data() {
        return [
            { tag: "whole", value: 7, expected: "7" },
            { tag: "within a thousandth of a whole", value: 2.9995, expected: "3" },
            { tag: "just outside", value: 2.998, expected: "3.00" },
            { tag: "a half", value: 12.5, expected: "12.50" },
            { tag: "hundred, a hair above", value: 100.0009, expected: "100" },
            { tag: "hundred and a thousandth", value: 100.001, expected: "100.00" },
            { tag: "exact half of a cent away from zero", value: 0.125, expected: "0.13" },
            { tag: "missing", value: undefined, expected: "0" },
            { tag: "empty", value: "", expected: "0" },
            { tag: "not a number", value: "abc", expected: "0" },
            { tag: "text of a number", value: "19.9995", expected: "20" },
            { tag: "tiny negative", value: -0.0004, expected: "0" },
            // Figures out of range arrive as NaN; the store writes no number past 2^53 hundredths.
            { tag: "unknown", value: NaN, expected: "—" },
            { tag: "infinite", value: Infinity, expected: "—" },
            { tag: "1e306", value: 1e306, expected: "—" },
            { tag: "-1e306", value: -1e306, expected: "—" },
            { tag: "largest amount", value: 90071992547409.91, expected: "90071992547409.91" },
            { tag: "2^53 hundredths", value: 90071992547409.92, expected: "—" },
            { tag: "2^63 hundredths", value: 92233720368547760, expected: "—" }
        ];
    }

    function test_formatStoreNumber(data) {
        compare(StoreFormat.formatStoreNumber(data.value), data.expected);
    }

    function test_prices_data() {
        return [
            { tag: "rounded up to the next unit", symbol: "¥", value: 9.999, expected: "¥10.00" },
            { tag: "zero", symbol: "¥", value: 0, expected: "¥0.00" },
            { tag: "missing", symbol: "¥", value: undefined, expected: "¥0.00" },
            { tag: "exact half cent", symbol: "€", value: 0.125, expected: "€0.13" },
            { tag: "no grouping", symbol: "¥", value: 12345.6, expected: "¥12345.60" },
            { tag: "unknown", symbol: "¥", value: NaN, expected: "¥—" },
            { tag: "1e306, no exponent", symbol: "¥", value: 1e306, expected: "¥—" },
            { tag: "2^63 hundredths, no wrapped integer", symbol: "¥", value: 92233720368547760, expected: "¥—" }
        ];
    }

    function test_prices(data) {
        compare(StoreFormat.priceLabel(data.symbol, data.value), data.expected);
    }

    function test_displayCurrencySymbol_data() {
        return [
            { tag: "the store's default", symbol: "$", expected: "¥" },
            { tag: "empty", symbol: "", expected: "¥" },
            { tag: "missing", symbol: undefined, expected: "¥" },
            { tag: "another symbol", symbol: "€", expected: "€" },
            { tag: "a dollar with more", symbol: "US$", expected: "US$" }
        ];
    }

    function test_displayCurrencySymbol(data) {
        compare(StoreFormat.displayCurrencySymbol(data.symbol), data.expected);
    }

    function test_optionTitle_data() {
        return [
            { tag: "one month", quantity: 1, unit: "Month", chinese: false, expected: "<plan_month_card>" },
            { tag: "three months", quantity: 3, unit: "month", chinese: false, expected: "<plan_quarter_card>" },
            { tag: "six months in Chinese unit", quantity: 6, unit: "月", chinese: true, expected: "<plan_half_year_card>" },
            { tag: "twelve months", quantity: 12, unit: "monthly", chinese: false, expected: "<plan_year_card>" },
            { tag: "two years of months", quantity: 24, unit: "Month", chinese: false, expected: "<plan_two_year_card>" },
            { tag: "two months: no pass", quantity: 2, unit: "Month", chinese: false, expected: "2 mo" },
            { tag: "two months in Chinese", quantity: 2, unit: "Month", chinese: true, expected: "2月" },
            { tag: "one year", quantity: 1, unit: "Year", chinese: false, expected: "1 yr" },
            { tag: "one year in Chinese", quantity: 1, unit: "year", chinese: true, expected: "1年" },
            { tag: "weeks", quantity: 3, unit: "Week", chinese: false, expected: "3 wk" },
            { tag: "week before day", quantity: 1, unit: "Weekday", chinese: false, expected: "1 wk" },
            { tag: "days in Chinese", quantity: 6, unit: "天", chinese: true, expected: "6天" },
            { tag: "unknown word", quantity: 3, unit: "foo", chinese: false, expected: "3 foo" },
            { tag: "unknown word trimmed, case kept", quantity: 1, unit: "  Quarter ", chinese: false,
              expected: "1 Quarter" },
            { tag: "no unit", quantity: 1, unit: "", chinese: false, expected: "1 " },
            { tag: "no unit in Chinese", quantity: 1, unit: undefined, chinese: true, expected: "1" }
        ];
    }

    function test_optionTitle(data) {
        compare(StoreFormat.planOptionTitle(data.quantity, data.unit, data.chinese, root.keyText), data.expected);
    }

    function test_planOptions_data() {
        return [
            { tag: "3 and 12 offered", plan: { unit_price: 10, unit_time: "month",
                                              discount: [{ quantity: 12 }, { quantity: 3 }] },
              quantities: [1, 3, 12], prices: [10, 30, 120] },
            { tag: "no discounts", plan: { unit_price: 9.9, unit_time: "month", discount: [] },
              quantities: [1], prices: [9.9] },
            { tag: "quantities outside the list", plan: { unit_price: 5, unit_time: "month",
                                                         discount: [{ quantity: 2 }, { quantity: 36 }] },
              quantities: [1], prices: [5] },
            { tag: "one quantity twice", plan: { unit_price: 5, unit_time: "month",
                                                discount: [{ quantity: 6 }, { quantity: 6 }] },
              quantities: [1, 6], prices: [5, 30] },
            { tag: "entry without quantity", plan: { unit_price: 5, unit_time: "year", discount: [{}] },
              quantities: [1], prices: [5] },
            { tag: "all of them", plan: { unit_price: 1, unit_time: "month",
                                         discount: [{ quantity: 24 }, { quantity: 6 }, { quantity: 3 }, { quantity: 12 }] },
              quantities: [1, 3, 6, 12, 24], prices: [1, 3, 6, 12, 24] },
            { tag: "no plan", plan: undefined, quantities: [1], prices: [0] },
            // A term without a price to show is not offered.
            { tag: "unknown price", plan: { unit_price: NaN, unit_time: "month", discount: [{ quantity: 3 }] },
              quantities: [], prices: [] },
            { tag: "price past the range", plan: { unit_price: 1e306, unit_time: "month", discount: [] },
              quantities: [], prices: [] },
            { tag: "longer terms past the range", plan: { unit_price: 20000000000000, unit_time: "month",
                                                         discount: [{ quantity: 3 }, { quantity: 6 }] },
              quantities: [1, 3], prices: [20000000000000, 60000000000000] }
        ];
    }

    function test_planOptions(data) {
        const options = StoreFormat.planOptions(data.plan, false, root.keyText);
        compare(options.map(option => option.quantity), data.quantities);
        compare(options.map(option => option.total_price), data.prices);
        compare(options.map(option => option.original_price), data.prices);
    }

    function test_catalogueItems() {
        const plans = [{ unit_price: 10, unit_time: "month", discount: [{ quantity: 3 }] },
                       { unit_price: 100, unit_time: "year", discount: [] }];
        const items = StoreFormat.catalogueItems(plans, false, root.keyText);
        compare(items.map(item => [item.subscribe_index, item.option_index, item.quantity, item.label]),
                [[0, 0, 1, "<plan_month_card>"], [0, 1, 3, "<plan_quarter_card>"], [1, 0, 1, "1 yr"]]);
    }

    function test_badge_data() {
        return [
            { tag: "one", quantity: 1, chinese: false, expected: "" },
            { tag: "three", quantity: 3, chinese: false, expected: "Hot" },
            { tag: "six", quantity: 6, chinese: false, expected: "" },
            { tag: "twelve", quantity: 12, chinese: false, expected: "Hot" },
            { tag: "twelve in Chinese", quantity: 12, chinese: true, expected: "热门" }
        ];
    }

    function test_badge(data) {
        compare(StoreFormat.badgeLabel(data.quantity, data.chinese), data.expected);
    }

    function test_subLabel_data() {
        return [
            { tag: "quarter", quantity: 3, unit: "month", price: 30, chinese: false, expected: "3 mo · ¥0.33 / day" },
            { tag: "quarter in Chinese", quantity: 3, unit: "month", price: 30, chinese: true, expected: "3月 · ¥0.33 / 天" },
            { tag: "a year", quantity: 1, unit: "Year", price: 365, chinese: false, expected: "1 yr · ¥1.00 / day" },
            { tag: "three weeks", quantity: 3, unit: "week", price: 21, chinese: false, expected: "3 wk · ¥1.00 / day" },
            { tag: "six days", quantity: 6, unit: "day", price: 6, chinese: false, expected: "6 day · ¥1.00 / day" },
            { tag: "unknown unit", quantity: 3, unit: "foo", price: 9, chinese: false, expected: "3 foo · ¥— / day" },
            { tag: "unknown price", quantity: 1, unit: "month", price: NaN, chinese: false, expected: "1 mo · ¥— / day" },
            { tag: "1e307 a month, no exponent", quantity: 1, unit: "month", price: 1e307, chinese: false,
              expected: "1 mo · ¥— / day" }
        ];
    }

    function test_subLabel(data) {
        compare(StoreFormat.planSubLabel(data.quantity, data.unit, data.price, "¥", data.chinese), data.expected);
    }

    function test_capacity_data() {
        const GiB = 1024 * 1024 * 1024;
        return [
            { tag: "unlimited everything", plan: { id: 1, traffic: 0, device_limit: 0 },
              expected: "Unlimited traffic · Allows unlimited devices" },
            { tag: "yearly", plan: { id: 1, traffic: 1024 * GiB, reset_cycle: 3, device_limit: 0 },
              expected: "Yearly 1.0 TB traffic · Allows unlimited devices" },
            { tag: "monthly", plan: { id: 1, traffic: 100 * GiB, reset_cycle: 1, device_limit: 3 },
              expected: "Monthly 100 GB traffic · Allows up to 3 devices" },
            { tag: "cycle 2 is monthly too", plan: { id: 1, traffic: 100 * GiB, reset_cycle: 2, device_limit: 1 },
              expected: "Monthly 100 GB traffic · Allows up to 1 devices" },
            { tag: "no cycle", plan: { id: 1, traffic: 50 * GiB, device_limit: 6 },
              expected: "50.0 GB total traffic · Allows up to 6 devices" },
            { tag: "no id", plan: { traffic: 50 * GiB, device_limit: 6 }, expected: "" },
            { tag: "traffic unknown", plan: { id: 1, traffic: NaN, reset_cycle: 1, device_limit: 3 },
              expected: "Monthly — traffic · Allows up to 3 devices" },
            { tag: "no plan", plan: undefined, expected: "" }
        ];
    }

    function test_capacity(data) {
        compare(StoreFormat.planCapacityLabel(data.plan, Translations.t), data.expected);
    }

    function test_resetPrice_data() {
        const plans = [{ id: 3, replacement: 9.9 }, { id: 5, replacement: 0 }, { id: 5, replacement: 7 }];
        return [
            { tag: "the plan's price wins", plans: plans, subscribeId: 3, fallback: 5, expected: 9.9 },
            { tag: "the plan has none: the subscription's", plans: plans, subscribeId: 5, fallback: 5, expected: 5 },
            { tag: "no such plan", plans: plans, subscribeId: 8, fallback: 4, expected: 4 },
            { tag: "no plan id", plans: plans, subscribeId: undefined, fallback: 4, expected: 4 },
            { tag: "nothing at all", plans: [], subscribeId: 3, fallback: undefined, expected: 0 }
        ];
    }

    function test_resetPrice(data) {
        compare(StoreFormat.resetTrafficPrice(data.plans, data.subscribeId, data.fallback), data.expected);
    }

    function test_paymentMethods_data() {
        return [
            { tag: "WxPay platform", method: { platform: "WxPay", name: "Pay" }, key: "wechat",
              en: ["WeChat Pay", "W"], zh: ["微信支付", "微"] },
            { tag: "Alipay by its Chinese name", method: { platform: "", name: "支付宝" }, key: "alipay",
              en: ["Alipay", "A"], zh: ["支付宝", "支"] },
            { tag: "both named: WeChat first", method: { name: "WeChat or Alipay" }, key: "wechat",
              en: ["WeChat Pay", "W"], zh: ["微信支付", "微"] },
            { tag: "names by language", method: { name: "{\"zh-CN\":\"微信支付\",\"en-US\":\"WeChat Pay\"}" },
              key: "wechat", en: ["WeChat Pay", "W"], zh: ["微信支付", "微"] },
            { tag: "a name that is not text", method: { name: { "zh-CN": "支付宝" } }, key: "alipay",
              en: ["Alipay", "A"], zh: ["支付宝", "支"] },
            { tag: "a card", method: { platform: "stripe", name: "Credit Card" }, key: "default",
              en: ["Credit Card", "¥"], zh: ["Credit Card", "¥"] },
            { tag: "nothing known", method: {}, key: "default", en: ["<payment>", "¥"], zh: ["<payment>", "¥"] }
        ];
    }

    function test_paymentMethods(data) {
        const displayName = typeof data.method.name === "string" && data.key === "default" ? data.method.name : "";
        compare(StoreFormat.paymentKey(data.method), data.key);
        compare([StoreFormat.paymentTitle(data.method, displayName, false, root.keyText),
                 StoreFormat.paymentGlyph(data.method, false)], data.en);
        compare([StoreFormat.paymentTitle(data.method, displayName, true, root.keyText),
                 StoreFormat.paymentGlyph(data.method, true)], data.zh);
    }

    function test_checkoutAddress_data() {
        return [
            { tag: "checkout page first", args: ["https://a/c", "", "https://a/p", "", "alipays://x"], expected: "https://a/c" },
            { tag: "then the payment page", args: ["", "", "https://a/p", "", "alipays://x"], expected: "https://a/p" },
            { tag: "a QR text of a qr checkout", args: ["", "qr", "", "weixin://wxpay/1", ""], expected: "weixin://wxpay/1" },
            { tag: "a QR text of another checkout", args: ["", "url", "", "weixin://wxpay/1", ""], expected: "" },
            { tag: "then the app scheme", args: ["", "", "", "", "alipays://x"], expected: "alipays://x" },
            { tag: "nothing", args: ["", "balance", "", "", ""], expected: "" },
            { tag: "payment page first on a phone", args: ["https://a/c", "", "https://a/p", "", "", true],
              expected: "https://a/p" }
        ];
    }

    function test_checkoutAddress(data) {
        compare(StoreFormat.checkoutAddress.apply(null, data.args), data.expected);
    }

    function test_orderStatus_data() {
        return [
            { tag: "paid", status: 2, expected: "paid" },
            { tag: "finished", status: 5, expected: "paid" },
            { tag: "closed", status: 3, expected: "failed" },
            { tag: "failed", status: 4, expected: "failed" },
            { tag: "pending", status: 1, expected: "waiting" },
            { tag: "unknown", status: 9, expected: "waiting" },
            { tag: "missing", status: undefined, expected: "waiting" }
        ];
    }

    function test_orderStatus(data) {
        compare(StoreFormat.orderStatusOutcome(data.status), data.expected);
    }

    function test_paymentScreen_data() {
        return [
            { tag: "preparing", state: "preparing", detail: "", title: "<payment_processing_title>",
              message: "<payment_preparing_message>", terminal: false },
            { tag: "opening", state: "opening", detail: "", title: "<payment_processing_title>",
              message: "<payment_opening_message>", terminal: false },
            { tag: "waiting", state: "waiting", detail: "", title: "<payment_processing_title>",
              message: "<payment_waiting_message>", terminal: false },
            { tag: "waiting with a status problem", state: "waiting", detail: "Connection timed out",
              title: "<payment_processing_title>", message: "Connection timed out", terminal: false },
            { tag: "success", state: "success", detail: "", title: "<payment_success_title>",
              message: "<payment_success_message>", terminal: true },
            { tag: "failed", state: "failed", detail: "", title: "<payment_failed_title>",
              message: "<payment_failed_message>", terminal: true },
            { tag: "failed with a reason", state: "failed", detail: "Order failed", title: "<payment_failed_title>",
              message: "Order failed", terminal: true },
            { tag: "timeout", state: "timeout", detail: "x", title: "<payment_timeout_title>",
              message: "<payment_timeout_message>", terminal: true }
        ];
    }

    function test_paymentScreen(data) {
        compare(StoreFormat.paymentOverlayTitle(data.state, root.keyText), data.title);
        compare(StoreFormat.paymentOverlayMessage(data.state, data.detail, root.keyText), data.message);
        compare(StoreFormat.isTerminalPaymentState(data.state), data.terminal);
    }

    function test_couponError_data() {
        return [
            { tag: "backend wording", raw: "Coupon does not exist", expected: true },
            { tag: "any case, blanks", raw: "  INVALID COUPON ", expected: true },
            { tag: "something else", raw: "Server error, please try again later", expected: false },
            { tag: "missing", raw: undefined, expected: false }
        ];
    }

    function test_couponError(data) {
        compare(StoreFormat.isCouponError(data.raw), data.expected);
    }

    function test_pointsRemaining() {
        compare(StoreFormat.pointsRemaining(100, 150), 0);
        compare(StoreFormat.pointsRemaining(150, 100), 50);
        compare(StoreFormat.pointsRemaining(undefined, undefined), 0);
        verify(isNaN(StoreFormat.pointsRemaining(NaN, 100)), "an unknown balance leaves an unknown rest");
        compare(StoreFormat.formatStoreNumber(StoreFormat.pointsRemaining(-1e306, 100)), "—");
    }
}
