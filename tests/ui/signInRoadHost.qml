import QtQuick

import appclient

// The three sign-in views routed the way the navigation shell routes them, for the sign-in road
// while the views are driven outside the main window: the log-in view's requests open the other
// two, their requests lead back, a log-in leaves the sign-in pages and a log-out returns to the
// log-in view.
Item {
    id: host

    // "login", "register", "reset", or "" once nobody needs to sign in.
    property string authPage: "login"
    property string resetPasswordMode: "email"

    LoginView {
        anchors.fill: parent
        visible: host.authPage === "login"
        onNavigateToRegister: host.authPage = "register"
        onNavigateToResetPassword: mode => {
            host.resetPasswordMode = mode === "phone" ? "phone" : "email";
            host.authPage = "reset";
        }
    }

    RegisterView {
        anchors.fill: parent
        visible: host.authPage === "register"
        active: host.authPage === "register"
        onNavigateToLogin: host.authPage = "login"
    }

    ResetPasswordView {
        anchors.fill: parent
        visible: host.authPage === "reset"
        active: host.authPage === "reset"
        resetMode: host.resetPasswordMode
        onResetModeChangeRequested: mode => host.resetPasswordMode = mode === "phone" ? "phone" : "email"
        onNavigateToLogin: host.authPage = "login"
    }

    Connections {
        target: auth

        function onIsLoggedInChanged() {
            host.authPage = auth.isLoggedIn ? "" : "login";
        }

        function onLoginSucceeded() {
            host.authPage = "";
        }
    }
}
