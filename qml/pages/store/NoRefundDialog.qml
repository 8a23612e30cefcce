import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// The no-refund terms the buyer acknowledges before the checkout sheet opens. Only Escape or the
// acknowledge button close it; a press outside does not.
Dialog {
    id: root

    signal acknowledged

    readonly property real maxDialogHeight: Math.max(180, (parent ? parent.height : 640) - 32)
    readonly property real policyHeightLimit: Math.max(80, root.maxDialogHeight - 2 * 20
                                                       - understandButton.implicitHeight - 14)

    anchors.centerIn: parent
    width: Math.min((parent ? parent.width : 460) - 40, 420)
    height: Math.min(implicitHeight, root.maxDialogHeight)
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    z: 115


    background: Rectangle {
        radius: 16
        color: Theme.surfaceColor
    }

    DialogTitle {
        popup: root
        title: Translations.t("no_refund_title")
    }

    FocusReturn {
        popup: root
        initialFocus: understandButton
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 14

        Flickable {
            id: policyFlickable
            objectName: "noRefundPolicyFlickable"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(80, Math.min(policyColumn.implicitHeight, root.policyHeightLimit))
            clip: true
            contentWidth: width
            contentHeight: policyColumn.implicitHeight
            interactive: contentHeight > height
            boundsBehavior: Flickable.DragOverBounds
            maximumFlickVelocity: 2600
            synchronousDrag: true

            ColumnLayout {
                id: policyColumn
                width: policyFlickable.width
                spacing: 14

                PlainText {
                    objectName: "noRefundTitle"
                    Layout.fillWidth: true
                    heading: true
                    text: Translations.t("no_refund_title")
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    color: Theme.textColor
                    font.pixelSize: Theme.emphasisFontSize
                    font.weight: Theme.emphasisFontWeight
                }

                PlainText {
                    objectName: "noRefundBody"
                    Layout.fillWidth: true
                    text: Translations.t("no_refund_body")
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    lineHeight: 1.25
                    color: Theme.mutedTextColor
                    font.pixelSize: Theme.bodyFontSize
                }
            }
        }

        AccentButton {
            id: understandButton
            objectName: "noRefundUnderstandButton"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(44, understandButton.implicitContentHeight + 18)
            text: Translations.t("no_refund_understand")
            colorDuration: 0
            wrapLabel: true
            onClicked: root.acknowledged()
        }
    }
}
