import QtQuick

import appclient

// One points redemption through the store: a balance order for the plan, then its checkout. Both
// are synchronous store calls whose signals arrive before they return, so the flow keeps the phase
// it is in and judges each call by its own result when it returns: a failure of another store
// request reported meanwhile neither ends the redemption nor leaves its order unpaid, and a
// checkout that answers with a payment page instead of paying from the balance ends it as a
// failure rather than leaving it waiting. It emits exactly one outcome per run().
QtObject {
    id: flow

    // "" (idle), "ordering" (inside createBalanceOrder) or "checkout" (inside checkoutOrder).
    property string phase: ""
    property string orderNo: ""
    property bool completed: false
    property bool paymentPageOffered: false
    // The latest failure reported during the running call: a false result follows its own.
    property string failure: ""

    readonly property bool running: phase !== ""

    signal succeeded
    // `error` is a store failure text, as operationFailed gives it.
    signal failed(string error)

    function run(planId) {
        if (flow.running)
            return;
        flow.begin("ordering");
        flow.orderNo = "";
        const ordered = store.createBalanceOrder(planId, 1);
        if (!ordered || flow.orderNo === "") {
            flow.finish("Failed to create order");
            return;
        }
        flow.begin("checkout");
        const checkedOut = store.checkoutOrder(flow.orderNo);
        if (flow.completed)
            flow.finish("");
        else if (flow.paymentPageOffered)
            // The order wants paying elsewhere: points cannot settle it here.
            flow.finish("Balance payment method is unavailable");
        else
            flow.finish(checkedOut ? "No checkout URL in response" : "Failed to checkout");
    }

    // A store failure while a call runs; judged when the call returns.
    function noteFailure(error) {
        flow.failure = String(error);
    }

    function begin(nextPhase) {
        flow.phase = nextPhase;
        flow.completed = false;
        flow.paymentPageOffered = false;
        flow.failure = "";
    }

    // `fallback` "" ends in success, else in the failure reported during the call or `fallback`.
    function finish(fallback) {
        const error = flow.failure !== "" ? flow.failure : fallback;
        flow.phase = "";
        flow.orderNo = "";
        if (fallback === "")
            flow.succeeded();
        else
            flow.failed(error);
    }

    readonly property Connections storeSignals: Connections {
        target: store

        function onOrderCreated(orderNo) {
            if (flow.phase === "ordering")
                flow.orderNo = orderNo;
        }

        function onBalanceCheckoutCompleted(orderNo) {
            if (flow.phase === "checkout" && orderNo === flow.orderNo)
                flow.completed = true;
        }

        function onCheckoutReady(checkoutUrl, checkoutType, payUrl, qrCode, urlScheme) {
            if (flow.phase === "checkout")
                flow.paymentPageOffered = true;
        }
    }
}
