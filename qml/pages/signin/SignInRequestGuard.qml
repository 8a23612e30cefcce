import QtQml

// Keeps a view from resetting an account flow under the request that drives it. The account
// object's requests wait in a nested event loop that keeps delivering input, so the view can be
// left (or its mode changed) while one of its own requests is still on the stack; resetting the
// flow then would make the account object drop the answer the user is waiting for. Such a reset is
// held back here and runs once the request has returned.
QtObject {
    id: guard

    // The view's own requests still on the stack.
    property int running: 0
    // The latest action held back while one ran; every held action resets the whole form, so the
    // latest one stands for all.
    property var deferred: null

    function run(request) {
        guard.running += 1;
        try {
            request();
        } finally {
            guard.running -= 1;
            if (guard.running === 0 && guard.deferred) {
                const action = guard.deferred;
                guard.deferred = null;
                action();
            }
        }
    }

    function whenIdle(action) {
        if (guard.running > 0)
            guard.deferred = action;
        else
            action();
    }
}
