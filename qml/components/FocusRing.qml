import QtQuick

import appclient

// The visible mark of the keyboard's focus: a 2 px ring in the accent colour over the edge of the
// control that holds it, the same in both themes. Only focus that came from the keyboard shows it
// (a click leaves none), and it takes no input. A control declares one as a child.
Rectangle {
    id: ring

    // The control whose focus it marks: the item it stands in unless said otherwise.
    // (var: qmllint 6.4 knows no visualFocus on an Item.)
    property var control: parent
    // Controls of Qt Quick Controls tell keyboard focus apart (visualFocus); a plain item can take
    // the focus only from the keyboard or the program.
    readonly property bool shown: !!control && control.enabled
                                  && (control.visualFocus !== undefined ? control.visualFocus : control.activeFocus)

    anchors.fill: parent
    radius: Theme.menuItemRadius
    color: "transparent"
    border.width: 2
    border.color: Theme.accentColor
    visible: shown
    z: 100

    Accessible.ignored: true
}
