import QtQuick
import QtQuick.Layouts

import appclient

// The account at the top of the side menu: an avatar disc and the account name, or, logged out, a
// log-in prompt that the whole header answers to with clicked().
Rectangle {
    id: profileHeader

    property bool isLoggedIn: false
    property string userEmail: ""
    property int avatarSize: 56

    readonly property bool hovered: profileLoginArea.containsMouse
    readonly property bool pressed: profileLoginArea.pressed

    signal clicked

    radius: Theme.menuItemRadius
    // Logged in the header takes no input and shows no feedback.
    color: RowFill.color(!profileHeader.isLoggedIn && profileHeader.pressed,
                         !profileHeader.isLoggedIn && profileHeader.hovered, false)

    // Logged out it is the way to the log-in view, and the keyboard reaches it.
    activeFocusOnTab: !profileHeader.isLoggedIn

    Accessible.role: profileHeader.isLoggedIn ? Accessible.StaticText : Accessible.Button
    Accessible.name: profileHeader.isLoggedIn ? profileHeader.userEmail : Translations.t("please_login")
    Accessible.description: profileHeader.isLoggedIn ? "" : Translations.t("click_to_login")
    Accessible.onPressAction: {
        if (!profileHeader.isLoggedIn)
            profileHeader.clicked();
    }

    Behavior on color {
        ColorAnimation {
            duration: 120
            easing.type: Easing.OutCubic
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 10

        Rectangle {
            objectName: "defaultAvatar"
            Layout.preferredWidth: profileHeader.avatarSize
            Layout.preferredHeight: profileHeader.avatarSize
            Layout.alignment: Qt.AlignTop
            radius: width / 2
            color: Theme.activeBackgroundColor

            AppIcon {
                anchors.centerIn: parent
                implicitWidth: 30
                implicitHeight: 30
                source: "qrc:/icons/user.svg"
                tint: Theme.accentColor
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(profileHeader.avatarSize, profileSummaryRow.implicitHeight)

            ColumnLayout {
                id: profileSummaryRow
                objectName: "profileSummaryRow"
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                spacing: 7

                Text {
                    objectName: "profileFirstLine"
                    Layout.fillWidth: true
                    // The account name is the backend's: plain text, never markup.
                    text: profileHeader.isLoggedIn ? profileHeader.userEmail : Translations.t("please_login")
                    textFormat: Text.PlainText
                    font.pixelSize: profileHeader.isLoggedIn ? Theme.emphasisFontSize
                                                             : Theme.bodyFontSize
                    font.weight: Theme.emphasisFontWeight
                    color: !profileHeader.isLoggedIn && profileHeader.hovered ? Theme.accentColor : Theme.textColor
                    maximumLineCount: 1
                    elide: Text.ElideRight

                    Behavior on color {
                        ColorAnimation {
                            duration: 120
                            easing.type: Easing.OutCubic
                        }
                    }
                }

                Text {
                    objectName: "profileSecondLine"
                    Layout.fillWidth: true
                    visible: !profileHeader.isLoggedIn
                    text: Translations.t("click_to_login")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.bodyFontSize - 1
                    color: Theme.mutedTextColor
                    wrapMode: Text.WordWrap
                }
            }
        }
    }

    FocusRing {}

    MouseArea {
        id: profileLoginArea
        objectName: "profileLoginArea"
        anchors.fill: parent
        enabled: !profileHeader.isLoggedIn
        hoverEnabled: enabled
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: profileHeader.clicked()
    }
}
