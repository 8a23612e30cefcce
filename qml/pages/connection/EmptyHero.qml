import QtQuick
import QtQuick.Layouts

import appclient

// The hero of the empty state: the plan card's hero panel, always in the blue family, with a route
// placeholder in the card's route selector frame beneath. Nothing here connects: both lead to the
// one step the user lacks, the log-in page while signed out and the store while signed in.
Rectangle {
    id: root

    required property var page
    readonly property int topGap: Math.max(0, page.summaryToHeroSpacing - 12)

    color: "transparent"
    implicitHeight: emptyHeroLayout.implicitHeight + topGap

    ColumnLayout {
        id: emptyHeroLayout
        objectName: "emptyHeroLayout"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: root.topGap
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 12

        HeroPanel {
            id: emptyHeroPanel
            Layout.fillWidth: true
            page: root.page
            namePrefix: "emptyPower"
            statusObjectName: "emptyStatusText"
            statusText: Translations.t(auth.isLoggedIn ? "no_purchased_subscription" : "not_logged_in")
            statusGap: 22
            statusWraps: true
            // What a press does, then the status line, as the plan card's power control reads.
            accessibleName: Translations.t(auth.isLoggedIn ? "purchase_plan" : "sign_in_account") + ", "
                            + emptyHeroPanel.statusText
            onClicked: {
                emptyHeroPanel.pulse();
                root.page.handleEmptyStateAction();
            }
        }

        RouteSelectorFrame {
            id: emptyNodeSelectorButton

            readonly property bool shouldPromptLogin: !auth.isLoggedIn

            Layout.preferredWidth: 208
            Layout.preferredHeight: 56
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            namePrefix: "emptyNodeSelector"
            text: Translations.t(shouldPromptLogin ? "sign_in_account" : "purchase_plan")
            onActivated: root.page.handleEmptyStateAction()

            // Where the plan card has its route choice, read as that choice is ("Country: Japan").
            Accessible.name: Translations.t("choose_country") + ": " + emptyNodeSelectorButton.text

            AppIcon {
                anchors.fill: parent
                source: emptyNodeSelectorButton.shouldPromptLogin ? "qrc:/icons/lock.svg" : "qrc:/icons/store.svg"
                tint: Theme.accentColor
            }
        }
    }
}
