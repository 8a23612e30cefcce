import QtQuick

import appclient

import "../js/navigation.js" as Navigation

// One section of the shell's stack: the page of Navigation.pages at `stackIndex`, made the first
// time the shell shows it, active as the shell says, and the requests the page makes of the shell.
LazySection {
    id: lazySection

    required property int stackIndex
    // The MainView that makes it (var: a file cannot name the type of the file that makes it).
    required property var shell
    readonly property var entry: Navigation.pages[lazySection.stackIndex]

    shown: lazySection.shell.stackShows(lazySection.stackIndex)
    // A sign-in view is active while it is the shell's sign-in view, whether the menu is open
    // or not; a section page as sectionActive() says.
    pageActive: lazySection.entry.authPage !== undefined
                ? lazySection.shell.authPage === lazySection.entry.authPage
                : lazySection.shell.sectionActive(lazySection.stackIndex)
    hasActiveFlag: lazySection.entry.activeFlag !== false
    pageSource: Qt.resolvedUrl("../" + lazySection.entry.page)
    pageName: lazySection.entry.pageName

    // The requests the pages make of the shell; a page declares those it makes.
    Connections {
        target: lazySection.item
        ignoreUnknownSignals: true

        function onShowMessage(title, text) {
            lazySection.shell.showMessage(title, text);
        }
        function onLoginRequested() {
            lazySection.shell.handKeyboardOver(lazySection, () => lazySection.shell.showLoginPage());
        }
        function onOpenStoreRequested() {
            lazySection.shell.handKeyboardOver(lazySection, () => {
                lazySection.shell.currentSection = 1;
                lazySection.shell.clearAuthPage();
            });
        }
        function onAnnouncementSelected(item) {
            lazySection.shell.announcementSelected(item);
        }
        function onNavigateToRegister() {
            lazySection.shell.handKeyboardOver(lazySection, () => lazySection.shell.showRegisterPage());
        }
        function onNavigateToResetPassword(mode) {
            lazySection.shell.handKeyboardOver(lazySection, () => lazySection.shell.showResetPasswordPage(mode));
        }
        function onNavigateToLogin() {
            lazySection.shell.handKeyboardOver(lazySection, () => lazySection.shell.showLoginPage());
        }
        function onResetModeChangeRequested(mode) {
            lazySection.shell.resetPasswordMode = Navigation.resetMode(mode);
        }
    }
}
