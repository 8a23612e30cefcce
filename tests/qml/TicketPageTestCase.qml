import QtQuick
import QtTest
import appclient

// What the ticket page's tests share: a fresh page over the fake `ticket` before each test, a
// logged-in user, and ways to reach the parts that live in pop-ups (the thread sheet, the form).
// The fake answers at once; where the real handler would emit from inside a call, a test raises
// the signal after it.
AccessibleTestCase {
    id: base
    when: windowShown

    property var page: null
    readonly property var sampleTickets: [
        { id: 4102, subject: "Japan routes slow", content: "Slow in the evening", status: 2 },
        { id: 4110, subject: "No SMS codes", content: "No code arrives", status: 1 },
        { id: 4087, subject: "Invoice for March", content: "Please send an invoice", status: 4 },
        { id: 4120, subject: "Odd status", content: "?", status: 3 }
    ]
    readonly property string pixel: "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="

    Component {
        id: pageComponent
        TicketPage {
            anchors.fill: parent
        }
    }

    // Stands in for the file dialog: opening it "chooses" `file` at once, or nothing.
    Component {
        id: chooserComponent
        QtObject {
            property var page
            property url file
            property int opened: 0
            function open() {
                opened += 1;
                if (file.toString() !== "")
                    page.imageFileChosen(file);
            }
        }
    }

    function createChooser() {
        return createTemporaryObject(chooserComponent, base, { page: base.page });
    }

    function init() {
        testSupport.reset();
        auth.isLoggedIn = true;
        auth.userEmail = "demo@brindlow.example";
        base.page = createTemporaryObject(pageComponent, base.parent);
        verify(base.page !== null);
        // Laid out before a test clicks: the toolbar's row places its buttons when polished.
        waitForRendering(base.page);
    }

    function cleanup() {
        Theme.darkMode = false;
    }

    function drawer() {
        return findChild(base.page, "detailDrawer");
    }

    function inDrawer(name) {
        const found = findChild(drawer().contentItem, name);
        verify(found !== null, name + " in the sheet");
        return found;
    }

    function dialog() {
        return findChild(base.page, "createTicketDialog");
    }

    function inDialog(name) {
        const d = dialog();
        const found = findChild(d.contentItem, name) || findChild(d.footer, name);
        verify(found !== null, name + " in the form");
        return found;
    }

    function overlayShown() {
        return findChild(base.page, "ticketLoadingOverlay").active;
    }

    function rows() {
        const list = findChild(base.page, "ticketList");
        const found = [];
        for (let i = 0; i < list.contentItem.children.length; ++i) {
            const child = list.contentItem.children[i];
            if (child.objectName === "ticketRow")
                found.push(child);
        }
        return found.sort((a, b) => a.y - b.y);
    }

    function showList(tickets) {
        ticket.tickets = tickets;
        ticket.clearCalls();
    }

    function openThread(detail, follows) {
        ticket.setResult("hasFetchedTickets", true);
        base.page.statusFilter = detail.status === 4 ? 4 : -2;
        showList([{ id: detail.id, subject: detail.subject, status: detail.status }]);
        base.page.active = true;
        ticket.clearCalls();
        clickOn(rows()[0]);
        compare(ticket.calls, ["fetchTicketDetail(" + detail.id + ")"]);
        ticket.detailTicket = detail;
        ticket.follows = follows || [];
        ticket.ticketDetailFetched();
        tryCompare(drawer(), "opened", true);
        ticket.clearCalls();
    }
}
