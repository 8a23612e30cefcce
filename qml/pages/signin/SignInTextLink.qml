import QtQuick
import QtQuick.Layouts

import appclient

// Accent text at the right end of a full-width row that acts on a click while `active`. The click
// area is the whole row or the text alone.
Item {
    id: link

    required property SignInView view
    property alias text: label.text
    property bool active: true
    property bool wholeRowClickable: false
    property color activeColor: view.accentDarkColor
    property color inactiveColor: view.mutedTextColor

    signal clicked

    function activate() {
        if (link.active)
            link.clicked();
    }

    Layout.fillWidth: true
    implicitHeight: label.implicitHeight

    // The keyboard reaches it while it acts, and a screen reader hears it greyed while it does not;
    // Space, Return and Enter follow it.
    enabled: link.active
    activeFocusOnTab: true
    Accessible.role: Accessible.Link
    Accessible.name: label.text
    Accessible.onPressAction: link.activate()

    Text {
        id: label
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        color: link.active ? link.activeColor : link.inactiveColor
        font.pixelSize: link.view.labelFontSize
        font.weight: Theme.bodyFontWeight
    }

    // Around the words, wherever the click area is.
    FocusRing {
        control: link
        anchors.fill: label
        anchors.margins: -4
        radius: 6
    }

    MouseArea {
        objectName: link.objectName + "Area"
        x: link.wholeRowClickable ? 0 : label.x
        y: link.wholeRowClickable ? 0 : label.y
        width: link.wholeRowClickable ? link.width : label.width
        height: link.wholeRowClickable ? link.height : label.height
        enabled: link.active
        cursorShape: link.active ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: link.activate()
    }
}
