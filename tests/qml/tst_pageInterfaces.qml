import QtQuick
import QtTest
import appclient

// The contract between the navigation shell and the pages it hosts: each page type of the module
// has the properties the shell writes (with their starting values), the signals it handles (with
// their arguments) and the functions it calls. A page rewritten without one of them fails here,
// not only when the shell is first put together with it.
TestCase {
    id: root
    name: "PageInterfaces"
    when: windowShown
    width: 400
    height: 600

    property var page: null

    function init() {
        testSupport.reset();
    }

    function cleanup() {
        if (root.page)
            root.page.destroy();
        root.page = null;
        wait(0); // let the deferred delete run before the next row
    }

    // properties: [name, starting value, a value the shell writes] (no third entry: the shell
    // only reads it)
    // signals: [name, arguments to raise it with]
    function test_page_data() {
        return [
            { tag: "LoginView", properties: [],
              signals: [["navigateToRegister", []], ["navigateToResetPassword", ["phone"]]], functions: [] },
            { tag: "RegisterView", properties: [["active", false, true]],
              signals: [["navigateToLogin", []]], functions: [] },
            { tag: "ResetPasswordView", properties: [["active", false, true], ["resetMode", "email", "phone"]],
              signals: [["resetModeChangeRequested", ["phone"]], ["navigateToLogin", []]], functions: [] },
            { tag: "SubscriptionsPage", properties: [["active", false, true], ["suppressNextFetchFailure", false, true]],
              signals: [["showMessage", ["Title", "Text"]], ["loginRequested", []], ["openStoreRequested", []]],
              functions: ["ensureSubscriptionsLoaded"] },
            { tag: "StorePage",
              properties: [["active", false, true], ["menuOpen", false, true], ["paymentOverlayOpen", false]],
              signals: [], functions: ["ensureStoreDataLoaded"] },
            { tag: "TicketPage", properties: [["active", false, true]], signals: [], functions: ["ensureTicketsLoaded"] },
            { tag: "AnnouncementPage", properties: [["active", false, true]],
              signals: [["announcementSelected", [{ id: 4, title: "Maintenance" }]]],
              functions: ["ensureAnnouncementsLoaded"] },
            { tag: "MenuPage",
              properties: [["isLoggedIn", false, true], ["userEmail", "", "demo@brindlow.example"], ["currentSection", 0, 3]],
              signals: [["sectionSelected", [6]], ["themeToggleRequested", []], ["loginRequested", []],
                        ["logoutRequested", []], ["closeRequested", []], ["aboutRequested", []]],
              functions: [] },
            { tag: "RewardPage", properties: [["active", false, true]],
              signals: [["loginRequested", []], ["openStoreRequested", []]], functions: [] },
            { tag: "LanguagePage", properties: [["active", false, true]], signals: [], functions: [] },
            { tag: "WebsitePage", properties: [["active", false, true]], signals: [], functions: [] },
            { tag: "AboutDialog", properties: [["modal", true], ["width", 360]], signals: [],
              functions: ["open", "close"] }
        ];
    }

    function test_page(data) {
        // By type name, as the shell declares them: the module must register each one.
        root.page = Qt.createQmlObject("import appclient\n" + data.tag + " {}", root, data.tag);
        verify(root.page !== null);

        for (const [property, initial, written] of data.properties) {
            verify(property in root.page, "no property " + property);
            compare(root.page[property], initial, property + " at start");
            if (written === undefined)
                continue;
            root.page[property] = written;
            compare(root.page[property], written, property + " written by the shell");
        }

        for (const [signalName, args] of data.signals) {
            verify(typeof root.page[signalName] === "function", "no signal " + signalName);
            let received = null;
            const handler = function () {
                received = Array.prototype.slice.call(arguments);
            };
            root.page[signalName].connect(handler);
            root.page[signalName].apply(root.page, args);
            root.page[signalName].disconnect(handler);
            compare(received, args, signalName + " carries its arguments");
        }

        for (const functionName of data.functions) {
            verify(typeof root.page[functionName] === "function", "no function " + functionName);
            root.page[functionName]();
        }
    }
}
