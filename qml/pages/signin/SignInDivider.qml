import QtQuick
import QtQuick.Layouts

import appclient

// The hairline between a sign-in view's form and its flat buttons.
Rectangle {
    required property SignInView view

    Layout.fillWidth: true
    implicitHeight: 1
    color: view.dividerColor
}
