import QtQuick

import appclient

// The box behind a sign-in field (and around the whole +86 phone row): the field fill while the
// field can be used, the disabled fill otherwise, and a 2 px accent border while it has the focus.
Rectangle {
    required property SignInView view
    property bool fieldEnabled: true
    property bool focused: false

    radius: 16
    color: fieldEnabled ? view.fieldFillColor : view.fieldDisabledFillColor
    border.width: focused ? 2 : 1
    border.color: focused ? view.accentColor : view.fieldBorderColor
}
