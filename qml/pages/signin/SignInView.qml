import QtQuick

import appclient

// The root the three sign-in views share: a transparent page with the palette and the font sizes
// that the sign-in controls read through their `view`. Every colour is bound to one Theme token, so
// the whole card follows dark mode live.
Rectangle {
    id: signInView

    // The shell hands the keyboard over as the view shows (a link or a button of another view led
    // here). It lands at the view's start, the view itself, where nothing shows focus: no field takes
    // it by itself, and the next Tab reaches the first control of what the view shows.
    function takeKeyboardFocus(reason) {
        signInView.forceActiveFocus(reason);
    }

    color: "transparent"

    readonly property color shellColor: Theme.authShellColor
    readonly property color accentColor: Theme.authAccentColor
    readonly property color accentDarkColor: Theme.authAccentStrongColor
    readonly property color accentHoverColor: Theme.authAccentHoverColor
    readonly property color accentPressedColor: Theme.authAccentPressedColor
    readonly property color textColor: Theme.authTextColor
    readonly property color mutedTextColor: Theme.authMutedTextColor
    readonly property color fieldBorderColor: Theme.authFieldBorderColor
    readonly property color fieldFillColor: Theme.authFieldFillColor
    readonly property color fieldDisabledFillColor: Theme.authFieldDisabledFillColor
    readonly property color placeholderColor: Theme.authPlaceholderColor
    readonly property color dividerColor: Theme.authDividerColor
    readonly property color errorBackgroundColor: Theme.authErrorBackgroundColor
    readonly property color errorBorderColor: Theme.authErrorBorderColor
    readonly property color errorTextColor: Theme.authErrorTextColor
    readonly property color successBackgroundColor: Theme.authSuccessBackgroundColor
    readonly property color successBorderColor: Theme.authSuccessBorderColor
    readonly property color successTextColor: Theme.authSuccessTextColor
    readonly property color disabledButtonColor: Theme.authButtonDisabledColor
    readonly property color buttonTextColor: Theme.authButtonTextColor

    // Field labels, links, flat buttons; typed text, placeholders and the phone prefix; the rule
    // texts of the password checklist.
    readonly property int labelFontSize: 13
    readonly property int bodyFontSize: 15
    readonly property int metaFontSize: 12
}
