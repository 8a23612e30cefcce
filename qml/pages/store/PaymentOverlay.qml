import QtQuick
import QtQuick.Controls
import QtQuick.Window

import appclient
import "../../js/storeFormat.js" as StoreFormat

// The full-window screen that follows a payment: preparing the order, opening the payment page,
// waiting for the payment, and its outcome. It lies in the window's content item above the shell
// (its header included) and every loading layer, takes all mouse input, and is left only through
// its own buttons.
Item {
    id: root

    property bool open: false
    // "preparing", "opening", "waiting", "success", "failed" or "timeout".
    property string paymentState: "idle"
    property string detail: ""
    property string orderNo: ""

    readonly property bool terminal: root.rules().isTerminalPaymentState(root.paymentState)
    readonly property string title: root.rules().paymentOverlayTitle(root.paymentState, Translations.t)
    readonly property string message: root.rules().paymentOverlayMessage(root.paymentState, root.detail, Translations.t)

    // The window's content item once there is one. The layer moves there and stays: following the
    // window away while it is torn down would re-parent inside its destruction.
    readonly property Item windowContent: root.Window.window ? root.Window.window.contentItem : null

    signal returnRequested
    signal okRequested
    // The screen closed while it held the keyboard: the page beneath takes it.
    signal keyboardReleased

    // The store's pure rules. Reached through a function: qmllint 6.4 loses a library that a file
    // in a subfolder imports, and would flag every call made on it directly.
    function rules() {
        return StoreFormat;
    }

    z: 110

    onWindowContentChanged: {
        if (root.windowContent)
            layer.parent = root.windowContent;
    }

    // The keyboard goes onto the screen when it opens, and to the button each state offers; the
    // shell beneath is hidden meanwhile (Main), so Tab stays here. Closed, the page takes it.
    onOpenChanged: focusTurn.restart()
    onPaymentStateChanged: focusTurn.restart()

    function placeFocus() {
        if (!root.open) {
            if (layer.activeFocus || returnButton.activeFocus || okButton.activeFocus)
                root.keyboardReleased();
            return;
        }
        if (returnButton.visible)
            returnButton.forceActiveFocus(Qt.TabFocusReason);
        else if (okButton.visible)
            okButton.forceActiveFocus(Qt.TabFocusReason);
        else
            layer.forceActiveFocus();
    }

    // The focus moves once the state's buttons have shown or gone.
    Timer {
        id: focusTurn
        interval: 0
        onTriggered: root.placeFocus()
    }

    Rectangle {
        id: layer
        objectName: "paymentOverlay"
        // The visual parent moves to the window; the layer still belongs to this item.
        anchors.fill: parent
        z: root.z
        visible: root.open
        color: Theme.contentBackgroundColor

        Accessible.role: Accessible.Dialog
        Accessible.name: root.title

        // Escape leaves the wait as "Return to Store" does; the other states offer no way back
        // but their own button.
        Keys.onEscapePressed: function (event) {
            if (!returnButton.visible)
                return;
            event.accepted = true;
            root.returnRequested();
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            preventStealing: true
            onWheel: wheel => wheel.accepted = true
        }

        Column {
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, 320)
            spacing: 18

            Item {
                width: 76
                height: 76
                anchors.horizontalCenter: parent.horizontalCenter

                Rectangle {
                    objectName: "paymentStatusCircle"
                    anchors.fill: parent
                    radius: width / 2
                    color: root.paymentState === "success" ? Theme.successColor
                         : root.paymentState === "failed" || root.paymentState === "timeout" ? Theme.dangerColor
                         : Theme.activeBackgroundColor
                    opacity: root.terminal ? 1.0 : 0.45
                }

                BusyIndicator {
                    objectName: "paymentBusy"
                    anchors.centerIn: parent
                    width: 54
                    height: 54
                    running: layer.visible && !root.terminal
                    visible: running
                    Accessible.name: Translations.t("processing")
                }

                AppIcon {
                    objectName: "paymentStatusIcon"
                    anchors.centerIn: parent
                    width: 34
                    height: 34
                    visible: root.terminal
                    source: root.paymentState === "success" ? "qrc:/icons/check.svg" : "qrc:/icons/close.svg"
                    tint: Theme.darkMode ? "#0b1322" : "white"
                }
            }

            PlainText {
                objectName: "paymentTitle"
                heading: true
                width: parent.width
                text: root.title
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: Theme.textColor
                font.pixelSize: 22
                font.weight: Theme.emphasisFontWeight
            }

            PlainText {
                objectName: "paymentMessage"
                width: parent.width
                text: root.message
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                lineHeight: 1.3
                color: Theme.mutedTextColor
                font.pixelSize: Theme.bodyFontSize
            }

            PlainText {
                objectName: "paymentOrderNo"
                width: parent.width
                visible: root.orderNo !== "" && !root.terminal
                text: root.orderNo
                // The number alone on screen; read as what it is.
                Accessible.name: Translations.t("payment_order_number").arg(root.orderNo)
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideMiddle
                color: Theme.subtleTextColor
                font.pixelSize: Theme.metaFontSize
            }

            Button {
                id: returnButton
                objectName: "paymentReturnButton"
                width: parent.width
                height: 46
                visible: root.paymentState === "waiting"
                hoverEnabled: true
                text: Translations.t("payment_return_to_store")
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: root.returnRequested()

                FocusRing {}

                contentItem: Text {
                    text: returnButton.text
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.textColor
                    font.pixelSize: Theme.bodyFontSize
                    font.weight: Theme.emphasisFontWeight
                }

                background: Rectangle {
                    radius: Theme.menuItemRadius
                    color: RowFill.color(returnButton.down, returnButton.hovered, false)
                    border.width: 1
                    border.color: Theme.hairlineColor
                }
            }

            AccentButton {
                id: okButton
                objectName: "paymentOkButton"
                width: parent.width
                height: 46
                visible: root.terminal
                colorDuration: 0
                handCursor: false
                text: Translations.t("ok")
                onClicked: root.okRequested()
            }
        }
    }
}
