import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient
import "../../js/storeFormat.js" as StoreFormat

// The sheet in which a purchase is finished. This is its interface with a plain body: what is
// bought, in points mode the balance, the cost and what remains, the error line and one submit
// button; the store page's full sheet (payment methods, coupon, price breakdown) takes its place
// with the same properties and signals.
//
// The sheet decides nothing about orders: its host binds every value shown and answers the
// signals.
Drawer {
    id: root

    property bool pointsMode: false
    property bool couponEnabled: true
    property string planTitle: Translations.t("purchase")
    property string planSubtitle: ""
    property int selectedPaymentIndex: -1
    property bool previewLoading: false
    property bool actionInProgress: false
    property string errorMessage: ""
    property string currencySymbol: "¥"
    property real displayedOriginalPrice: 0
    property real displayedDiscount: 0
    property real displayedAmount: 0
    property bool hasBreakdownRows: false
    property real pointsBalance: 0
    property real pointsCost: 0
    property bool canSubmit: false
    property bool interactiveEnabled: true
    property string actionText: Translations.t("purchase")
    property string processingText: Translations.t("processing")

    readonly property bool submitEnabled: root.canSubmit && !root.actionInProgress && !root.previewLoading

    signal paymentSelected(int index)
    signal couponApplyRequested(string coupon)
    signal errorClearRequested
    signal submitRequested

    // Reached through a function: qmllint 6.4 loses a library that a file in a subfolder imports.
    function rules() {
        return StoreFormat;
    }

    function resetCoupon() {
    }

    function pointsLabel(value) {
        return root.rules().formatStoreNumber(value) + " " + Translations.t("points_unit");
    }

    edge: Qt.BottomEdge
    modal: true
    focus: true
    interactive: root.interactiveEnabled && root.opened
    dragMargin: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? parent.width : 0
    height: sheetContent.implicitHeight + 48
    padding: 0

    background: Rectangle {
        color: Theme.surfaceColor
    }

    ColumnLayout {
        id: sheetContent
        anchors.fill: parent
        anchors.margins: 24
        spacing: 10

        Text {
            objectName: "checkoutTitle"
            Layout.fillWidth: true
            text: root.planTitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.textColor
            font.pixelSize: Theme.emphasisFontSize
            font.weight: Theme.emphasisFontWeight
        }

        Text {
            objectName: "checkoutSubtitle"
            Layout.fillWidth: true
            text: root.planSubtitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.mutedTextColor
            font.pixelSize: Theme.bodyFontSize
        }

        Text {
            objectName: "pointsRemainingLine"
            Layout.fillWidth: true
            visible: root.pointsMode
            text: Translations.t("points_remaining") + " "
                  + root.pointsLabel(root.rules().pointsRemaining(root.pointsBalance, root.pointsCost))
            textFormat: Text.PlainText
            color: Theme.textColor
            font.pixelSize: Theme.bodyFontSize
        }

        Text {
            objectName: "checkoutErrorText"
            Layout.fillWidth: true
            visible: root.errorMessage.length > 0
            text: root.errorMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.dangerColor
            font.pixelSize: Theme.metaFontSize
        }

        Button {
            objectName: "checkoutSubmitButton"
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            enabled: root.submitEnabled
            text: root.actionInProgress ? root.processingText : root.actionText
            Accessible.name: text
            onClicked: root.submitRequested()
        }
    }
}
