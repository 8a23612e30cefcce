import QtQuick
import QtQuick.Layouts

import appclient

// The reward page's invite section: the user's invitation code in a panel and the button that
// copies it, or, logged out, a log-in hint and a button that asks for the log-in view.
ColumnLayout {
    id: inviteSection

    property bool loggedIn: false
    property string inviteCode: ""
    property bool copied: false
    property int controlHeight: 48

    signal copyRequested
    signal loginRequested

    spacing: 12

    PlainText {
        objectName: "inviteTitle"
        Layout.fillWidth: true
        Layout.leftMargin: 4
        heading: true
        text: inviteSection.loggedIn ? Translations.t("my_invite_code") : Translations.t("please_login")
        color: Theme.textColor
        font.pixelSize: Theme.emphasisFontSize
        font.weight: Theme.emphasisFontWeight
        elide: Text.ElideRight
    }

    Rectangle {
        objectName: "inviteCodePanel"
        Layout.fillWidth: true
        Layout.preferredHeight: 88
        radius: Theme.menuItemRadius
        color: Theme.hoverBackgroundColor

        PlainText {
            objectName: "inviteCodeText"
            readonly property bool hasCode: inviteSection.inviteCode.length > 0
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 16)
            visible: inviteSection.loggedIn
            // The code comes from the backend: plain text, never markup.
            text: hasCode ? inviteSection.inviteCode : Translations.t("invite_code_missing")
            color: hasCode ? Theme.textColor : Theme.mutedTextColor
            font.pixelSize: hasCode ? 26 : Theme.bodyFontSize
            font.weight: hasCode ? Theme.strongFontWeight : Theme.bodyFontWeight
            maximumLineCount: 1
            elide: Text.ElideRight
        }

        PlainText {
            objectName: "inviteLoginHint"
            anchors.centerIn: parent
            width: parent.width - 32
            visible: !inviteSection.loggedIn
            text: Translations.t("reward_login_hint")
            color: Theme.mutedTextColor
            font.pixelSize: Theme.metaFontSize
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
    }

    AccentButton {
        id: inviteActionButton
        objectName: "inviteActionButton"
        Layout.fillWidth: true
        Layout.preferredHeight: inviteSection.controlHeight
        enabled: !inviteSection.loggedIn || inviteSection.inviteCode.length > 0
        transientActive: inviteSection.copied
        transientColor: Theme.successColor
        padding: 0
        text: inviteSection.copied ? Translations.t("copied")
            : inviteSection.loggedIn ? Translations.t("share_invite_now") : Translations.t("login_now")
        onClicked: {
            if (inviteSection.loggedIn)
                inviteSection.copyRequested();
            else
                inviteSection.loginRequested();
        }
    }
}
