import QtQuick

import appclient

// The checkout sheet's price of what is chosen, through the store's preview: one preview at a
// time, and the figures of the last one that answered together with what it priced. The store
// answers inside the call, in a nested wait that still takes input: a second preview asked for
// meanwhile would wait inside the first and answer first, and the older answer, arriving last,
// would stand for the newer choice. So a preview asked for while one waits is refused (the host
// asks again later), and an answer counts only for the term, method and coupon it priced.
QtObject {
    id: pricing

    // {subIndex, optionIndex, paymentIndex, coupon, price, amount, couponDiscount} of the last
    // preview that answered; null when none.
    property var applied: null
    // What the preview waiting for the backend prices (null while none does), and whether the
    // store answered it with figures before the call returned. Private.
    property var request: null
    property bool answered: false
    readonly property bool running: pricing.request !== null

    // Whether `applied` priced this term with this coupon, whatever the method.
    function pricedTerm(subIndex, optionIndex, coupon) {
        const priced = pricing.applied;
        return priced !== null && priced.subIndex === subIndex && priced.optionIndex === optionIndex
                && priced.coupon === coupon;
    }

    // Whether `applied` priced exactly this choice.
    function pricedFor(subIndex, optionIndex, paymentIndex, coupon) {
        return pricing.pricedTerm(subIndex, optionIndex, coupon) && pricing.applied.paymentIndex === paymentIndex;
    }

    // Prices `choice` ({subIndex, optionIndex, paymentIndex, coupon}) as plan `planId`, `quantity`,
    // method `methodId`. True when the backend priced it; false also when a preview was waiting.
    function preview(choice, planId, quantity, methodId) {
        if (pricing.running)
            return false;
        pricing.request = choice;
        pricing.answered = false;
        const priced = store.preCreateOrder(planId, quantity, methodId, choice.coupon) && pricing.answered;
        pricing.request = null;
        if (!priced)
            return false;
        choice.price = store.calculatedPrice;
        choice.amount = store.calculatedAmount;
        choice.couponDiscount = store.couponDiscount;
        // Kept even when the choice moved on meanwhile: it then prices nothing chosen until the
        // user comes back to it.
        pricing.applied = choice;
        return true;
    }

    // The store's preOrderChanged for the preview waiting now.
    function noteAnswered() {
        pricing.answered = true;
    }
}
