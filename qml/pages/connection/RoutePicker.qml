import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// The full-page route picker over the connection page: a back button, the title and the plan's
// route clusters under an Auto row, the VIP routes first. It keeps the picker's plan by URL while
// the list of plans changes, and applies a choice: a switch of the running connection, or a
// staged route that it then connects.
//
// Every pointer event over the picker stops here: a press on its title, margins or an empty part of
// the list never reaches the power button or the route selector beneath it.
Item {
    id: picker

    required property var page

    property bool open: false
    // The plan whose routes are listed: its index in the list, its URL (the key that survives a
    // change of the list), its tier and its route clusters.
    property int subscriptionIndex: -1
    property string subscriptionUrl: ""
    property string subscriptionTier: ""
    property var nodes: []
    // Opaque over the whole page and fully in place: nothing beneath it can be seen.
    readonly property bool covering: open && opacity === 1 && slide.x === 0
    // The connection runs on the picker's plan, and on the route of this key (its running tag's
    // cluster, also while Auto drew that tag): what marks a row.
    readonly property bool subscriptionActive: service.isConnected
                                               && service.selectedSubscription === picker.subscriptionUrl
    readonly property string activeCluster: subscriptionActive ? subscribeHandler.clusterForTag(picker.subscriptionIndex,
                                                                                                service.selectedProxy)
                                                               : ""
    // The row the connection runs on, where Tab enters the rows: a cluster row's number, else -1,
    // the Auto row (also while no row is marked).
    readonly property int checkedRow: {
        if (!picker.subscriptionActive || service.autoRoute)
            return -1;
        for (let i = 0; i < picker.nodes.length; ++i) {
            if ((picker.nodes[i].name || "") === picker.activeCluster)
                return i;
        }
        return -1;
    }

    function openFor(index, url) {
        if (index < 0) {
            // The card shows a connected plan that the list no longer holds.
            picker.page.showMessage(Translations.t("subscription_verify_failed_title"),
                                    Translations.t("subscription_verify_failed_message"));
            return;
        }
        picker.subscriptionIndex = index;
        picker.subscriptionUrl = url;
        picker.subscriptionTier = subscribeHandler.subscriptionTier(index);
        picker.nodes = subscribeHandler.getNodes(index);
        picker.open = true;
    }

    // Follows the picker's plan by URL; only when that plan is gone does it fall to the plan at the
    // same index, else to the first one.
    function refreshModel() {
        if (!picker.open)
            return;
        if (!auth.isLoggedIn || subscribeHandler.subscriptionCount <= 0) {
            picker.subscriptionUrl = "";
            picker.subscriptionTier = "";
            picker.nodes = [];
            return;
        }
        let index = picker.subscriptionIndex;
        if (picker.subscriptionUrl !== "") {
            const found = picker.page.subscriptionIndexForUrl(picker.subscriptionUrl);
            if (found >= 0)
                index = found;
        }
        if (index < 0 || index >= subscribeHandler.subscriptionCount)
            index = 0;
        picker.subscriptionIndex = index;
        picker.subscriptionUrl = subscribeHandler.getSubscription(index).url || "";
        picker.subscriptionTier = subscribeHandler.subscriptionTier(index);
        picker.nodes = subscribeHandler.getNodes(index);
    }

    // Moves the running connection of the picker's plan to `tag`.
    function switchConnectedRoute(tag, autoRoute) {
        let switched = false;
        const ran = picker.page.runConnectionCall(function () {
            switched = autoRoute ? service.selectProxyAuto(tag) : service.selectProxy(tag);
        });
        if (!ran)
            return; // another switch or connect is still waiting for the core
        if (!switched) {
            picker.page.showMessage(Translations.t("vpn_connection_failed_title"),
                                    Translations.t("vpn_connection_failed_message"));
            return;
        }
        picker.page.flashReconnect(picker.subscriptionIndex);
        picker.page.closeNodePicker();
    }

    // Selects the picker's plan and the route while disconnected; the service remembers the route
    // for the plan, and connecting applies it.
    function stageNodePickerSelection(tag, autoRoute) {
        if (tag === "" || picker.subscriptionUrl === "")
            return false;
        if (!service.selectSubscription(picker.subscriptionUrl))
            return false;
        return autoRoute ? service.selectProxyAuto(tag) : service.selectProxy(tag);
    }

    function startNodePickerSelection(tag, autoRoute) {
        const page = picker.page;
        if (page.connectionCallRunning)
            return;
        const url = picker.subscriptionUrl;
        const index = picker.subscriptionIndex;
        if (!picker.stageNodePickerSelection(tag, autoRoute)) {
            page.showNoAvailableRoute();
            page.closeNodePicker();
            return;
        }
        page.closeNodePicker();
        page.showConnectProgress(index);
        page.connectWithPrivilegeCheck(url, function () {
            if (!service.selectSubscription(url)) {
                page.showNoAvailableRoute();
                return;
            }
            if (!service.isConnected)
                service.ToggleConnection();
        });
    }

    // The keyboard lands where the picker starts: on its back button, from which Tab goes on to
    // the checked row.
    function takeKeyboard(reason) {
        backButton.forceActiveFocus(reason);
    }

    // True when the click met a refusal of its own (another plan connected, no traffic left).
    function refuseSelection() {
        if (service.isConnected && service.selectedSubscription !== picker.subscriptionUrl) {
            picker.page.showMessage(Translations.t("different_subscription"),
                                    Translations.t("different_subscription_msg"));
            return true;
        }
        return false;
    }

    function applyDrawnTag(tag, autoRoute) {
        if (subscribeHandler.getSubscription(picker.subscriptionIndex).has_remaining_traffic === false) {
            picker.page.showNoRemainingTraffic();
            picker.page.closeNodePicker();
            return;
        }
        const drawn = tag();
        if (drawn === "") {
            picker.page.showNoAvailableRoute();
            picker.page.closeNodePicker();
            return;
        }
        if (service.isConnected)
            picker.switchConnectedRoute(drawn, autoRoute);
        else
            picker.startNodePickerSelection(drawn, autoRoute);
    }

    function autoRowClicked(isActive) {
        if (picker.refuseSelection())
            return;
        if (isActive) {
            picker.page.closeNodePicker();
            return;
        }
        picker.applyDrawnTag(function () {
            return subscribeHandler.randomTagForSubscription(picker.subscriptionIndex);
        }, true);
    }

    function clusterRowClicked(name, routeEnabled, isActiveNode) {
        if (!routeEnabled) {
            picker.page.showVipUpgradePrompt();
            return;
        }
        if (picker.refuseSelection())
            return;
        if (isActiveNode) {
            picker.page.closeNodePicker();
            return;
        }
        picker.applyDrawnTag(function () {
            return subscribeHandler.randomTagForCluster(picker.subscriptionIndex, name);
        }, false);
    }

    objectName: "nodePickerPage"
    visible: open || opacity > 0
    opacity: open ? 1 : 0
    // The keyboard goes into the picker when it opens and back where it was when it closes. Only
    // the picker's own controls close it (the back button, a choice): Escape, leaving the section
    // and a log-out leave it open, for the user to come back to.
    onOpenChanged: {
        if (picker.open) {
            focusReturn.remember(picker);
            picker.takeKeyboard(focusReturn.focusReason());
            return;
        }
        if (focusReturn.isInside(picker.Window.activeFocusItem, picker))
            focusReturn.giveBackLater();
    }

    // A picker over the page: a dialog to screen readers, named by its title.
    Accessible.role: Accessible.Dialog
    Accessible.name: Translations.t("choose_country")

    FocusReturn {
        id: focusReturn
    }

    // The rows are one group of radio buttons: one Tab stop, the checked row, and the arrows
    // between them.
    readonly property RowKeys rowKeys: RowKeys {
        view: nodePickerList
        first: -1
        oneTabStop: true
    }

    function isTabStop(index) {
        return picker.rowKeys.focusPolicy(index, picker.checkedRow) === Qt.StrongFocus;
    }

    Behavior on opacity {
        NumberAnimation {
            duration: 180
            easing.type: Easing.OutCubic
        }
    }

    transform: Translate {
        id: slide
        x: picker.open ? 0 : picker.width * 0.08

        Behavior on x {
            NumberAnimation {
                duration: 220
                easing.type: Easing.OutCubic
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.contentBackgroundColor
    }

    // Takes every press, hover and wheel turn over the picker, also while it fades out.
    MouseArea {
        objectName: "nodePickerInputCatcher"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: function (wheel) {
            wheel.accepted = true;
        }
    }

    ColumnLayout {
        objectName: "nodePickerContent"
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16
        enabled: picker.open

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 12

            Button {
                id: backButton
                objectName: "nodePickerBackButton"
                Layout.preferredWidth: 46
                Layout.preferredHeight: 46
                flat: true
                padding: 0
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: Translations.t("close")
                onClicked: picker.page.closeNodePicker()
                // On to the checked row, which the list makes first when it is out of sight.
                Keys.onTabPressed: event => {
                    event.accepted = event.modifiers === Qt.NoModifier && picker.rowKeys.enter(picker.checkedRow);
                }

                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }

                FocusRing {}

                background: Rectangle {
                    radius: Theme.menuItemRadius
                    color: RowFill.color(false, backButton.hovered, backButton.down)
                }
                contentItem: Item {
                    AppIcon {
                        anchors.centerIn: parent
                        implicitWidth: 22
                        implicitHeight: 22
                        source: "qrc:/icons/arrow-left.svg"
                        tint: Theme.iconColor
                    }
                }
            }

            PlainText {
                objectName: "nodePickerTitle"
                Layout.fillWidth: true
                heading: true
                text: Translations.t("choose_country")
                color: Theme.textColor
                font.pixelSize: 28
                font.weight: Theme.emphasisFontWeight
                elide: Text.ElideRight
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.dividerColor
        }

        ListView {
            id: nodePickerList
            objectName: "nodePickerList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 4
            model: picker.nodes
            // The rows reach the picker through their view.
            readonly property var picker: picker
            // Up, Down, Home and End go from row to row (rowKeys), not by the list's current item.
            keyNavigationEnabled: false

            // The Auto row, and each cluster row below, sits in a focus scope that passes the
            // keyboard on to the row: the delegate (or the header) that takes it never keeps it.
            header: FocusScope {
                id: autoRowHolder

                readonly property var view: ListView.view

                width: view.width
                height: autoRow.height + view.spacing
                Keys.onPressed: event => autoRowHolder.view.picker.rowKeys.handle(event, -1)

                RoutePickerAutoRow {
                    id: autoRow
                    width: parent.width
                    focus: true
                    picker: autoRowHolder.view.picker
                    activeFocusOnTab: autoRowHolder.view.picker.isTabStop(-1)
                    // A row the keyboard reaches scrolls into sight.
                    onActiveFocusChanged: {
                        if (autoRow.activeFocus)
                            autoRowHolder.view.positionViewAtBeginning();
                    }
                }
            }

            // A section header above the first row and above each row whose section differs from
            // the row before it.
            delegate: FocusScope {
                id: entry

                required property var modelData
                required property int index
                readonly property var view: ListView.view
                readonly property bool startsSection: index === 0
                                                      || view.model[index - 1].section !== modelData.section

                width: view.width
                height: entryColumn.height
                Keys.onPressed: event => entry.view.picker.rowKeys.handle(event, entry.index)

                Column {
                    id: entryColumn
                    width: parent.width

                    RoutePickerSectionHeader {
                        width: parent.width
                        visible: entry.startsSection
                        section: entry.modelData.section || ""
                    }

                    RoutePickerClusterRow {
                        id: clusterRow
                        width: parent.width
                        focus: true
                        picker: entry.view.picker
                        node: entry.modelData
                        activeFocusOnTab: entry.view.picker.isTabStop(entry.index)
                        onActiveFocusChanged: {
                            if (clusterRow.activeFocus)
                                entry.view.positionViewAtIndex(entry.index, ListView.Contain);
                        }
                    }
                }
            }
        }
    }
}
