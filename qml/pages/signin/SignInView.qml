import QtQuick

import appclient

// The root the three sign-in views share: a transparent page with the palette and the font sizes
// that the sign-in controls read through their `view`. Every colour is bound to one Theme token, so
// the whole card follows dark mode live.
Rectangle {
    id: signInView

    // The first field of what the view shows now; each view names it.
    property Item firstControl: null

    // The shell hands the keyboard over as the view shows (a link or a button of another view
    // led here). From the keyboard it lands in the first field, ready for typing; otherwise at
    // the view's start, where nothing shows focus and the next Tab reaches that field.
    function takeKeyboardFocus(reason) {
        const control = signInView.firstControl;
        if ((reason === Qt.TabFocusReason || reason === Qt.BacktabFocusReason) && control && control.visible
                && control.enabled)
            control.forceActiveFocus(reason);
        else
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
