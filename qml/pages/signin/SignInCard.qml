import QtQuick
import QtQuick.Layouts

import appclient

// The card a sign-in view holds its form in: centred in the view, as wide as the view, 64 px lower
// than the view up to a limit, with the form's blocks in one column from the top. Hidden blocks take
// no room. Nothing scrolls.
Rectangle {
    id: shell

    required property SignInView view
    property int heightLimit: 560
    // The view's blocks, top to bottom, below the top spacer.
    default property alias content: column.data

    anchors.centerIn: parent
    width: parent ? parent.width : 0
    height: Math.max(0, Math.min((parent ? parent.height : 0) - 64, heightLimit))
    radius: 34
    color: view.shellColor

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        spacing: 18

        Item {
            Layout.preferredHeight: 8
            Layout.fillWidth: true
        }
    }
}
