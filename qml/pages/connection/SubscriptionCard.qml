import QtQuick
import QtQuick.Layouts

import appclient

import "../../js/connectionRules.js" as ConnectionRules
import "../../js/planFigures.js" as PlanFigures

// The card of the plan on display: the plan summary, the hero with the power control and the route
// selector. It turns the plan's map and the state of the connection into the figures those parts
// show, holds the flags of the connect and reconnect sweeps, and decides what a power click does.
Rectangle {
    id: card

    // A card the list lets go loses its page before it is deleted, and its bindings may run once
    // more in between: they read the page only while it is there.
    required property var page
    property real listHeight: 0

    // The plan's index in the list; -1 while the card shows the connected plan's snapshot.
    readonly property int subscriptionIndex: {
        if (!card.page)
            return -1;
        void card.page.subscriptionDataRevision;
        void card.page.connectedSubscriptionSnapshot;
        void service.isConnected;
        void service.selectedSubscription;
        return card.page.displaySubscriptionIndex();
    }
    // Re-read on every change that can change it: the map getter itself signals nothing.
    readonly property var subData: {
        if (!card.page)
            return {};
        void card.page.subscriptionDataRevision;
        return card.page.displaySubscriptionData();
    }
    readonly property string subscriptionUrl: card.subData.url || ""
    readonly property bool isActiveSubscription: service.isConnected && service.selectedSubscription !== ""
                                                 && service.selectedSubscription === card.subscriptionUrl
    readonly property string tierKey: card.subData.tier || ""
    readonly property var figures: PlanFigures.summarize(card.subData, Date.now())
    readonly property real trafficTotalBytes: card.figures.total
    readonly property real trafficUsedBytes: card.figures.used
    readonly property real trafficUsageRatio: card.figures.ratio
    readonly property real trafficRemainingBytes: card.figures.remaining
    readonly property bool hasTrafficUsageData: card.figures.hasUsageData
    // A figure the plan has but the client could not read counts as none in the numbers, and shows
    // as "—" in the texts the card writes.
    readonly property int trafficRemainingPercent: isNaN(card.figures.remainingPercent) ? 0 : card.figures.remainingPercent
    readonly property string trafficRemainingPercentText: card.figures.remainingPercentText
    readonly property int resetDays: isNaN(card.figures.resetDays) ? -1 : card.figures.resetDays
    readonly property string resetDaysText: card.figures.resetDaysText
    readonly property string expiryDateTime: card.figures.expiry

    // A connect sweep is running; the look it holds meanwhile; a reconnect sweep is running.
    property bool connectInProgress: false
    property bool frozenConnectionState: false
    property bool reconnectInProgress: false
    // While a sweep runs the look does not follow the connection; it catches up when it ends.
    readonly property bool displayedConnected: connectInProgress ? frozenConnectionState
                                                                 : (reconnectInProgress ? false : isActiveSubscription)

    readonly property int selectionMemoryRevision: subscribeHandler.rememberedSelectionRevision
    readonly property bool isAutoSelected: {
        void card.selectionMemoryRevision;
        return card.isActiveSubscription ? service.autoRoute
                                         : subscribeHandler.rememberedAutoForSubscription(card.subscriptionUrl);
    }
    readonly property string selectedCluster: {
        void card.selectionMemoryRevision;
        if (card.isAutoSelected)
            return "";
        if (card.isActiveSubscription)
            return subscribeHandler.clusterForTag(card.subscriptionIndex, service.selectedProxy);
        return subscribeHandler.rememberedClusterForSubscription(card.subscriptionUrl);
    }
    readonly property string nodeSummary: card.isAutoSelected || card.selectedCluster === ""
                                          ? Translations.t(ConnectionRules.autoRouteKey(card.tierKey))
                                          : subscribeHandler.clusterDisplayName(card.selectedCluster,
                                                                                Translations.currentLanguage)
    readonly property string statusText: {
        if (card.connectInProgress || card.reconnectInProgress)
            return Translations.t("connecting_status");
        if (card.displayedConnected)
            return Translations.t("connected_status_with_route").arg(Translations.t(
                ConnectionRules.connectedRouteLabelKey(card.tierKey, service.selectedProxy)));
        return Translations.t("tap_connect");
    }

    function startConnectProgressAnimation() {
        if (card.connectInProgress || card.reconnectInProgress)
            return;
        card.frozenConnectionState = false;
        card.reconnectInProgress = false;
        card.connectInProgress = true;
        hero.startConnectSweep();
    }

    // A click on the power button: disconnect the plan shown connected, else connect it, with the
    // checks a user would otherwise meet as a failed connection.
    function handlePowerClick() {
        const page = card.page;
        if (!auth.isLoggedIn) {
            page.loginRequested();
            return;
        }
        // A sweep in progress, or a call to the service still waiting, is not doubled.
        if (card.connectInProgress || card.reconnectInProgress || page.connectionCallRunning)
            return;
        if (card.isActiveSubscription) {
            hero.playPulse();
            page.runConnectionCall(function () {
                service.ToggleConnection();
            });
            return;
        }
        if (card.subData.has_remaining_traffic === false) {
            page.showNoRemainingTraffic();
            return;
        }
        if (!subscribeHandler.hasAvailableRouteForSubscription(card.subscriptionIndex)) {
            page.showNoAvailableRoute();
            return;
        }
        const subscriptionUrl = subscribeHandler.getSubscription(card.subscriptionIndex).url || "";
        if (subscriptionUrl === "") {
            page.showNoAvailableRoute();
            return;
        }
        hero.playPulse();
        card.startConnectProgressAnimation();
        // The closure holds no reference to the card: the card may go while the calls wait.
        page.connectWithPrivilegeCheck(subscriptionUrl, function () {
            if (service.isConnected) {
                service.ToggleConnection(); // another plan is connected
                if (service.isConnected)
                    return; // it would not stop: a second toggle would not connect, it would stop
            }
            if (!service.selectSubscription(subscriptionUrl)) {
                page.showNoAvailableRoute();
                return;
            }
            service.ToggleConnection();
        });
    }

    objectName: "subscriptionCard"
    height: Math.max(card.listHeight, cardLayout.implicitHeight + 28)
    color: "transparent"

    Connections {
        target: card.page

        function onConnectProgressRequested(subscriptionIndex) {
            if (subscriptionIndex === card.subscriptionIndex)
                card.startConnectProgressAnimation();
        }

        function onReconnectFlashRequested(subscriptionIndex) {
            if (subscriptionIndex === card.subscriptionIndex)
                hero.startReconnectSweep();
        }
    }

    ColumnLayout {
        id: cardLayout
        objectName: "cardLayout"
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        PlanCard {
            objectName: "subscriptionSummaryCard"
            Layout.fillWidth: true
            // Out to the card's side edges, through the column's side margins.
            Layout.leftMargin: -12
            Layout.rightMargin: -12
            Layout.topMargin: 4
            namePrefix: "subscription"
            resetTrafficNamePrefix: "summaryResetTraffic"
            resetTrafficContentCentred: false
            minimumHeight: card.page ? card.page.subscriptionSummaryCardMinimumHeight : 0
            tierKey: card.tierKey
            figures: card.figures
            // The button sits among the traffic figures, and goes with them.
            resetOffered: auth.isLoggedIn && card.subData.can_reset_traffic === true && card.hasTrafficUsageData
            resetDaysStandAlone: true
            onResetTrafficClicked: card.page.openStoreRequested()
        }

        PowerHero {
            id: hero
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            Layout.maximumHeight: implicitHeight
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: card.page ? Math.max(0, card.page.summaryToHeroSpacing - cardLayout.spacing) : 0
            card: card
            onPowerClicked: card.handlePowerClick()
        }

        RouteSelectorButton {
            Layout.preferredWidth: 208
            Layout.preferredHeight: 56
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            card: card
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: 3
        }
    }
}
