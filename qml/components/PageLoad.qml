import QtQuick

// How a data page loads when it is shown: a first load deferred by 280 ms, so that a page passed
// through on the way elsewhere sends nothing; a manual reload (the pull) one turn of the event loop
// after it was asked for, so that the gesture has settled and a reset in between can call it off;
// and whether the page's loading overlay covers the window meanwhile.
//
// The page says when its data are held (`hasData`) and its handler is busy (`loading`), and answers
// `loadDue()` and `reloadDue()` with its handler's calls.
Item {
    id: pageLoad

    // The page is the one shown; a deferred load that comes due while it is not runs nothing.
    property bool active: false
    // The handler holds the page's data for the current account.
    property bool hasData: false
    // The handler is loading.
    property bool loading: false
    // A further condition for the deferred load to run (a menu or a screen over the page).
    property bool canLoad: true
    // A deferred load is armed and has not ended.
    property bool pending: false
    // True: the page clears `pending` itself when the load it started ends (an asynchronous load);
    // false: it clears as soon as the page's answer to loadDue() has returned.
    property bool pendingUntilLoadEnds: false
    // A manual reload was asked for and has not ended; the page clears it when its reload ends.
    property bool manualRefreshInProgress: false
    // The object name of the deferral timer, which tests look for.
    property alias deferralTimerName: deferralTimer.objectName

    // The loading overlay covers the window during a manual reload and while the page waits for
    // data it does not hold yet.
    readonly property bool covering: manualRefreshInProgress || (pending && !hasData) || (loading && !hasData)

    // The deferred load is due; a page whose handler is busy may put it off with loadLater().
    signal loadDue
    // The manual reload is due.
    signal reloadDue

    // Arms (or re-arms) the deferred load: calls within 280 ms of each other load once.
    function schedule() {
        pageLoad.pending = true;
        deferralTimer.restart();
    }

    // Puts the due load off by another 280 ms, from inside loadDue().
    function loadLater() {
        internal.putOff = true;
    }

    // Calls off an armed load.
    function cancel() {
        deferralTimer.stop();
        pageLoad.pending = false;
    }

    // Asks for a manual reload; false while one is already under way.
    function requestReload() {
        if (pageLoad.manualRefreshInProgress)
            return false;
        pageLoad.manualRefreshInProgress = true;
        pageLoad.pending = false;
        reloadTurn.restart();
        return true;
    }

    QtObject {
        id: internal
        property bool putOff: false
    }

    Timer {
        id: deferralTimer
        interval: 280
        onTriggered: {
            if (!pageLoad.active || !pageLoad.canLoad) {
                pageLoad.pending = false;
                return;
            }
            internal.putOff = false;
            pageLoad.loadDue();
            if (internal.putOff) {
                internal.putOff = false;
                deferralTimer.restart();
                return;
            }
            if (!pageLoad.pendingUntilLoadEnds)
                pageLoad.pending = false;
        }
    }

    Timer {
        id: reloadTurn
        interval: 0
        onTriggered: {
            if (pageLoad.manualRefreshInProgress)
                pageLoad.reloadDue();
        }
    }
}
