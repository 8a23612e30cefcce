.pragma library
.import "planFigures.js" as PlanFigures

// The store's pure rules: numbers and prices as the store writes them, the terms a plan is sold
// for with their titles, badges and per-day prices, the traffic and device summary of a plan,
// the traffic-reset price, how a payment method is named and drawn, which checkout address is
// opened, and how an order status and a payment state read. Texts come in through `t` (a key
// lookup such as Translations.t), so the rules stay testable with plain values.

function textOf(value) {
    return value === undefined || value === null ? "" : String(value);
}

// A missing, empty or unreadable value counts as 0.
function numberOf(value) {
    const number = Number(value);
    return isFinite(number) ? number : 0;
}

// What stands for an amount that is unknown.
var unknownAmount = "—";
// Amounts in currency units (and points) stay below 2^53 hundredths: the backend's range. A price
// past it is no price, and a number that large would be written with an exponent.
var amountLimit = 9007199254740992 / 100;

// The amount `value` stands for: a missing, empty or unreadable value counts as 0; an unknown one
// (the number NaN, as the application objects hand on a figure out of range) or one past the
// range is NaN.
function amountOf(value) {
    if (typeof value === "number" && !isFinite(value))
        return NaN;
    const number = numberOf(value);
    return Math.abs(number) < amountLimit ? number : NaN;
}

function isKnownAmount(value) {
    return !isNaN(amountOf(value));
}

// Two decimals, exact halves rounded away from zero; "—" for an unknown amount.
function fixed2(value) {
    const amount = amountOf(value);
    return isNaN(amount) ? unknownAmount : amount.toFixed(2);
}

// A whole number when the value lies within 0.001 of one, else two decimals; no separators; "—"
// for an unknown amount.
function formatStoreNumber(value) {
    const number = amountOf(value);
    if (isNaN(number))
        return unknownAmount;
    const whole = Math.sign(number) * Math.round(Math.abs(number));
    if (Math.abs(number - whole) < 0.001)
        return whole === 0 ? "0" : String(whole);
    return fixed2(number);
}

// The symbol directly followed by the amount with two decimals: "¥12.90".
function priceLabel(symbol, value) {
    return textOf(symbol) + fixed2(value);
}

// The store keeps "$" until its site configuration arrives, and the service prices in yuan: "$" or
// nothing reads as "¥".
function displayCurrencySymbol(symbol) {
    const text = textOf(symbol);
    return text === "" || text === "$" ? "¥" : text;
}

// `language`, or `currentLanguage` when it is empty, names a Chinese variant.
function isChineseLanguageCode(language, currentLanguage) {
    const code = textOf(language) !== "" ? textOf(language) : textOf(currentLanguage);
    return code.toLowerCase().startsWith("zh");
}

// ---- Terms of a plan ----

const quantitiesOnSale = [1, 3, 6, 12, 24];

function unitKind(rawUnitTime) {
    const unit = textOf(rawUnitTime).trim().toLowerCase();
    if (unit === "")
        return "";
    if (unit.includes("month") || unit.includes("月"))
        return "month";
    if (unit.includes("year") || unit.includes("年"))
        return "year";
    if (unit.includes("week") || unit.includes("周"))
        return "week";
    if (unit.includes("day") || unit.includes("日") || unit.includes("天"))
        return "day";
    return "other";
}

// "mo" / "月" and the like; an unknown unit word as the backend wrote it, trimmed.
function planDurationLabel(rawUnitTime, chinese) {
    function buildLabels(zhUnit, enUnit) {
        return chinese ? zhUnit : enUnit;
    }
    const kind = unitKind(rawUnitTime);
    if (kind === "")
        return "";
    if (kind === "month")
        return buildLabels("月", "mo");
    if (kind === "year")
        return buildLabels("年", "yr");
    if (kind === "week")
        return buildLabels("周", "wk");
    if (kind === "day")
        return buildLabels("天", "day");
    return textOf(rawUnitTime).trim();
}

// "3 mo", in Chinese "3月".
function planQuantityLabel(quantity, rawUnitTime, chinese) {
    const duration = planDurationLabel(rawUnitTime, chinese);
    return chinese ? quantity + duration : quantity + " " + duration;
}

// The pass names of monthly plans ("Quarterly Pass"); every other term by its length.
function planOptionTitle(quantity, rawUnitTime, chinese, t) {
    const passKeys = {
        1: "plan_month_card",
        3: "plan_quarter_card",
        6: "plan_half_year_card",
        12: "plan_year_card",
        24: "plan_two_year_card"
    };
    const unit = textOf(rawUnitTime).toLowerCase();
    if ((unit.includes("month") || unit.includes("月")) && passKeys[quantity] !== undefined)
        return t(passKeys[quantity]);
    return planQuantityLabel(quantity, rawUnitTime, chinese);
}

// The terms a plan is sold for: one unit always, and 3, 6, 12 or 24 units when the plan's discount
// list names that quantity. Priced at the unit price until the backend's preview arrives. A term
// whose price is unknown or past the store's range is not offered.
function planOptions(plan, chinese, t) {
    const subscription = plan || {};
    const unitPrice = amountOf(subscription.unit_price);
    const unitTime = textOf(subscription.unit_time);
    const offered = {};
    const discounts = Array.isArray(subscription.discount) ? subscription.discount : [];
    for (const entry of discounts) {
        const quantity = entry && entry.quantity !== undefined ? numberOf(entry.quantity) : 1;
        offered[Math.max(1, quantity)] = true;
    }
    const options = [];
    for (const quantity of quantitiesOnSale) {
        if (quantity !== 1 && !offered[quantity])
            continue;
        const price = unitPrice * quantity;
        if (!isKnownAmount(price))
            continue;
        options.push({
            quantity: quantity,
            original_price: price,
            total_price: price,
            label: planOptionTitle(quantity, unitTime, chinese, t)
        });
    }
    return options;
}

// One row per term of every plan, plans in catalogue order, terms by quantity.
function catalogueItems(plans, chinese, t) {
    const items = [];
    for (let index = 0; index < plans.length; ++index) {
        const options = planOptions(plans[index], chinese, t);
        for (let position = 0; position < options.length; ++position) {
            const option = options[position];
            items.push({
                subscribe_index: index,
                option_index: position,
                quantity: option.quantity,
                original_price: option.original_price,
                total_price: option.total_price,
                label: option.label
            });
        }
    }
    return items;
}

// The terms bought most: three months and a year.
function badgeLabel(quantity, chinese) {
    const count = numberOf(quantity);
    return count === 3 || count === 12 ? (chinese ? "热门" : "Hot") : "";
}

// Days a term lasts; 0 for a unit the store does not know.
function planDays(rawUnitTime, quantity) {
    const perUnit = { month: 30, year: 365, week: 7, day: 1 };
    const days = perUnit[unitKind(rawUnitTime)];
    return days === undefined ? 0 : numberOf(quantity) * days;
}

// "3 mo · ¥0.33 / day"; "—" as the price per day when the unit or the price is unknown.
function planSubLabel(quantity, rawUnitTime, price, symbol, chinese) {
    const days = planDays(rawUnitTime, quantity);
    const perDay = days > 0 ? fixed2(amountOf(price) / days) : unknownAmount;
    return planQuantityLabel(quantity, rawUnitTime, chinese) + " · " + textOf(symbol) + perDay
        + (chinese ? " / 天" : " / day");
}

// ---- What a plan holds ----

function deviceLimitLabel(limit, t) {
    const count = numberOf(limit);
    return count <= 0 ? t("device_limit_unlimited_summary") : t("device_limit_summary").arg(count);
}

// An amount of traffic as the plan cards write it, nothing at all reading "Unlimited traffic".
function formatTrafficBytes(bytes, t) {
    return PlanFigures.formatTrafficBytes(bytes, () => t("traffic_unlimited"));
}

// "Monthly 200 GB traffic"; the period follows the plan's reset cycle.
function trafficAllowanceLabel(plan, t) {
    const subscription = plan || {};
    // A plan without a traffic figure has no limit, one whose figure is unknown shows "—" in its
    // period's line.
    const label = formatTrafficBytes(subscription.traffic, t);
    if (!PlanFigures.isUnknown(subscription.traffic) && numberOf(subscription.traffic) <= 0)
        return label;
    const cycle = numberOf(subscription.reset_cycle);
    const key = cycle === 1 || cycle === 2 ? "traffic_monthly_summary"
              : cycle === 3 ? "traffic_yearly_summary" : "traffic_total_summary";
    return t(key).arg(label);
}

// The traffic and device line under the catalogue; "" for a plan without an id.
function planCapacityLabel(plan, t) {
    if (!plan || numberOf(plan.id) === 0)
        return "";
    return t("plan_capacity_summary").arg(trafficAllowanceLabel(plan, t)).arg(deviceLimitLabel(plan.device_limit, t));
}

// The price of resetting the traffic of the user's subscription: the reset price of its catalogue
// plan when that has one, else the subscription's own.
function resetTrafficPrice(plans, subscribeId, fallbackPrice) {
    const target = numberOf(subscribeId);
    if (target > 0) {
        for (const plan of plans) {
            if (numberOf(plan && plan.id) !== target)
                continue;
            const replacement = numberOf(plan.replacement);
            if (replacement > 0)
                return replacement;
            break;
        }
    }
    return numberOf(fallbackPrice);
}

// ---- Payment methods ----

// "wechat", "alipay" or "default", from the method's platform and its (possibly per-language) name.
function paymentKey(method) {
    const payment = method || {};
    const platform = textOf(payment.platform).toLowerCase();
    const rawName = payment.name;
    const name = (typeof rawName === "string" ? rawName
                  : rawName === undefined ? "" : JSON.stringify(rawName)).toLowerCase();
    const any = (text, words) => words.some(word => text.includes(word));
    if (any(platform, ["wechat", "wxpay", "weixin"]) || any(name, ["wechat", "wxpay", "weixin", "微信"]))
        return "wechat";
    if (platform.includes("alipay") || any(name, ["alipay", "支付宝"]))
        return "alipay";
    return "default";
}

// The two wallets by their own names; any other method by the store's display name.
function paymentTitle(method, displayName, chinese, t) {
    switch (paymentKey(method)) {
    case "wechat":
        return chinese ? "微信支付" : "WeChat Pay";
    case "alipay":
        return chinese ? "支付宝" : "Alipay";
    default:
        return textOf(displayName) !== "" ? textOf(displayName) : t("payment");
    }
}

// The letter drawn while a method has no icon.
function paymentGlyph(method, chinese) {
    switch (paymentKey(method)) {
    case "wechat":
        return chinese ? "微" : "W";
    case "alipay":
        return chinese ? "支" : "A";
    default:
        return "¥";
    }
}

// ---- Checkout and order status ----

// The address to hand to the system among what the checkout offered (each already passed the
// store's allow-list): the checkout page, the payment page, a QR text of a "qr" checkout, an app
// scheme. `payUrlFirst` puts the payment page first (wallet apps on a phone). "" when none.
function checkoutAddress(checkoutUrl, checkoutType, payUrl, qrCode, urlScheme, payUrlFirst) {
    if (payUrlFirst && textOf(payUrl) !== "")
        return textOf(payUrl);
    if (textOf(checkoutUrl) !== "")
        return textOf(checkoutUrl);
    if (textOf(payUrl) !== "")
        return textOf(payUrl);
    if (textOf(checkoutType) === "qr" && textOf(qrCode) !== "")
        return textOf(qrCode);
    return textOf(urlScheme);
}

// What an order status says of the payment: 2 and 5 paid, 3 and 4 failed, anything else pending.
function orderStatusOutcome(status) {
    const value = numberOf(status);
    if (value === 2 || value === 5)
        return "paid";
    if (value === 3 || value === 4)
        return "failed";
    return "waiting";
}

function isTerminalPaymentState(state) {
    return state === "success" || state === "failed" || state === "timeout";
}

function paymentOverlayTitle(state, t) {
    const keys = { success: "payment_success_title", failed: "payment_failed_title", timeout: "payment_timeout_title" };
    return t(keys[state] || "payment_processing_title");
}

// A failure's own text on the failed screen; the state's message otherwise, except while waiting,
// where a status-request problem stands in for the waiting text.
function paymentOverlayMessage(state, detail, t) {
    const keys = {
        preparing: "payment_preparing_message",
        opening: "payment_opening_message",
        success: "payment_success_message",
        failed: "payment_failed_message",
        timeout: "payment_timeout_message"
    };
    const extra = textOf(detail);
    if (extra !== "" && state === "failed")
        return extra;
    if (keys[state] !== undefined)
        return t(keys[state]);
    return extra !== "" ? extra : t("payment_waiting_message");
}

// A coupon refusal reads as such, whatever the backend's wording.
function isCouponError(raw) {
    return textOf(raw).trim().toLowerCase().includes("coupon");
}

// Points left after a redemption, never below 0; NaN while the balance or the cost is unknown.
function pointsRemaining(balance, cost) {
    return Math.max(0, amountOf(balance) - amountOf(cost));
}
