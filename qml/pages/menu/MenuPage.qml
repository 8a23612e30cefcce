import QtQuick
import QtQuick.Controls

import appclient

// The side menu as the shell hosts it in its sliding overlay. Every choice is a request to the
// shell; a section, log-in or log-out choice is followed by closeRequested().
Item {
    id: root

    property bool isLoggedIn: false
    property string userEmail: ""
    property int currentSection: 0

    // 0 to 6
    signal sectionSelected(int index)
    signal themeToggleRequested
    signal loginRequested
    signal logoutRequested
    signal closeRequested
    signal aboutRequested

    Label {
        anchors.centerIn: parent
        text: appInfo.name
        textFormat: Text.PlainText
    }
}
