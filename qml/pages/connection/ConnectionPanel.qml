pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

import "../../js/format.js" as Format

// The signed-in view until the full connection page arrives: the user's plans with traffic and
// expiry, the connect control with its privilege check, and the route while connected.
Item {
    id: root

    // Shows a message box: (title, text).
    signal showMessage(string title, string text)

    QtObject {
        id: internal
        property int selectedIndex: 0
        // Bumped on every list change so that bindings reading getSubscription() re-run.
        property int revision: 0
        property string fetchError: ""

        function subscription(index) {
            void internal.revision;
            return index >= 0 && index < subscribeHandler.subscriptionCount ? subscribeHandler.getSubscription(index) : ({});
        }
        readonly property var selected: subscription(selectedIndex)
        readonly property bool selectedIsConnected: service.isConnected && selected.url !== undefined
                                                    && selected.url === service.selectedSubscription
    }

    // Connecting needs TUN mode, which needs administrator rights; without them the program
    // starts itself again elevated and the new instance connects the pending subscription.
    function connectWithPrivilegeCheck(subscriptionUrl, connectAction) {
        if (service.hasPrivileges) {
            service.clearPendingConnection();
            service.tunEnabled = true;
            connectAction();
            return;
        }
        service.preparePendingConnection(subscriptionUrl);
        if (!service.requestPrivileges())
            service.clearPendingConnection();
    }

    function toggleSelected() {
        if (internal.selectedIsConnected) {
            service.ToggleConnection();
            return;
        }
        const item = internal.selected;
        if (item.has_remaining_traffic === false) {
            root.showMessage(Translations.t("no_remaining_traffic_title"), Translations.t("no_remaining_traffic_message"));
            return;
        }
        const url = item.url || "";
        if (url.length === 0 || !subscribeHandler.hasAvailableRouteForSubscription(internal.selectedIndex)) {
            root.showMessage(Translations.t("no_available_route_title"), Translations.t("no_available_route_message"));
            return;
        }
        root.connectWithPrivilegeCheck(url, function () {
            if (service.isConnected)
                service.ToggleConnection();
            if (!service.selectSubscription(url)) {
                root.showMessage(Translations.t("no_available_route_title"), Translations.t("no_available_route_message"));
                return;
            }
            service.ToggleConnection();
        });
    }

    // The service remembers the choice for the subscription itself.
    function selectRoute(tag) {
        if (tag === "")
            service.selectProxyAuto(subscribeHandler.randomTagForSubscription(internal.selectedIndex));
        else
            service.selectProxy(tag);
    }

    Connections {
        target: subscribeHandler
        function onSubscriptionsChanged() {
            internal.revision++;
            if (internal.selectedIndex >= subscribeHandler.subscriptionCount)
                internal.selectedIndex = 0;
            internal.fetchError = "";
        }
        function onFetchFailed(error) {
            internal.fetchError = Translations.translateError(error);
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: auth.userEmail
                textFormat: Text.PlainText
                elide: Text.ElideRight
                opacity: 0.8
            }
            ToolButton {
                text: "⟳"
                enabled: !subscribeHandler.isLoading
                onClicked: subscribeHandler.fetchNodes()
            }
            Button {
                text: Translations.t("logout")
                flat: true
                onClicked: {
                    if (service.isConnected)
                        service.forceDisconnect();
                    auth.logout();
                }
            }
        }

        Label {
            text: Translations.t("my_subscriptions")
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: 18
        }

        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            visible: subscribeHandler.isLoading && subscribeHandler.subscriptionCount === 0
            running: visible
        }
        Label {
            Layout.fillWidth: true
            visible: internal.fetchError.length > 0
            text: internal.fetchError
            textFormat: Text.PlainText
            color: "#d64545"
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            visible: !subscribeHandler.isLoading && subscribeHandler.hasFetchedNodes
                     && subscribeHandler.subscriptionCount === 0
            text: Translations.t("no_subscriptions")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            opacity: 0.7
        }

        ButtonGroup {
            id: planGroup
        }

        Repeater {
            model: subscribeHandler.subscriptionCount
            delegate: Frame {
                id: card
                required property int index
                readonly property var plan: internal.subscription(card.index)
                Layout.fillWidth: true

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 4
                    RowLayout {
                        RadioButton {
                            ButtonGroup.group: planGroup
                            checked: internal.selectedIndex === card.index
                            enabled: !service.isConnected
                            onClicked: internal.selectedIndex = card.index
                        }
                        Label {
                            Layout.fillWidth: true
                            text: card.plan.name || ""
                            textFormat: Text.PlainText
                            font.bold: true
                            elide: Text.ElideRight
                        }
                        Label {
                            text: card.plan.tier ? Translations.t("subscription_tier_" + card.plan.tier) : ""
                            textFormat: Text.PlainText
                            opacity: 0.7
                        }
                    }
                    ProgressBar {
                        Layout.fillWidth: true
                        visible: card.plan.traffic > 0
                        value: Format.usedShare(card.plan.download + card.plan.upload, card.plan.traffic)
                    }
                    Label {
                        text: card.plan.traffic > 0
                              ? Translations.t("traffic_used_breakdown").arg(Format.bytes(card.plan.download + card.plan.upload))
                                                                         .arg(Format.bytes(card.plan.traffic))
                              : Translations.t("traffic_unlimited")
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        opacity: 0.75
                    }
                    Label {
                        visible: card.plan.expire_time > 0
                        text: Translations.t("expires") + ": " + Format.date(card.plan.expire_time)
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        opacity: 0.75
                    }
                }
            }
        }

        Item {
            Layout.fillHeight: true
        }

        ComboBox {
            id: routeBox
            Layout.fillWidth: true
            visible: service.isConnected && service.proxyTags.length > 0
            model: [Translations.t("auto_route")].concat(service.proxyTags)
            currentIndex: service.autoRoute ? 0 : Math.max(0, service.proxyTags.indexOf(service.selectedProxy) + 1)
            onActivated: function (index) {
                root.selectRoute(index === 0 ? "" : service.proxyTags[index - 1]);
            }
        }

        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: service.isConnected
                  ? Translations.t("connected_status_with_route").arg(service.selectedProxy)
                  : Translations.t("not_connected")
            textFormat: Text.PlainText
            elide: Text.ElideRight
        }

        Button {
            objectName: "connectButton"
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            highlighted: true
            enabled: subscribeHandler.subscriptionCount > 0
            text: internal.selectedIsConnected ? Translations.t("disconnect") : Translations.t("connect")
            onClicked: root.toggleSelected()
        }
    }
}
