import QtQuick
import QtTest
import appclient

// The keyboard's ring as it is drawn, on every kind of control, in both themes. Each control
// stands where it stands in the window (on its card, its sheet, its hero), takes the keyboard's
// focus, and the screen is read along the middle of its left edge: the colours there with the ring
// and without it. What the ring drew must stand 3:1 (WCAG contrast) or more from the control's own
// fill beneath it, and from what surrounds the control just outside it.
Item {
    id: root
    width: 420
    height: 720

    // What surrounds the control: the page, card or sheet it stands on.
    Rectangle {
        id: host
        anchors.fill: parent
    }

    SignInView {
        id: signInPalette
        visible: false
    }

    TicketLook {
        id: ticketLook
    }

    QtObject {
        id: navigationMenu
        property int currentSection: 1
        function menuItemBackground(isActive, isHovered, isDown) {
            return RowFill.color(isActive, isHovered, isDown);
        }
        function disabledMenuItemBackground() {
            return "transparent";
        }
    }

    Component {
        id: accentButton
        AccentButton {
            text: "Purchase"
            width: 280
        }
    }
    Component {
        id: signInButton
        SignInPrimaryButton {
            view: signInPalette
            idleText: "Login"
            width: 280
            height: 56
        }
    }
    Component {
        id: websiteButton
        WebsiteActionButton {
            text: "Share Now"
            width: 280
            height: 44
        }
    }
    Component {
        id: closeButton
        DialogCloseButton {}
    }
    Component {
        id: flatButton
        SignInFlatButton {
            view: signInPalette
            text: "Don't have an account? Register"
            width: 280
            height: 40
        }
    }
    Component {
        id: planRow
        StorePlanRow {
            label: "Monthly Pass"
            priceText: "12.99"
            width: 320
            height: 64
        }
    }
    Component {
        id: paymentRow
        PaymentMethodRow {
            title: "Alipay"
            glyph: "A"
            width: 320
            height: 64
        }
    }
    Component {
        id: navItem
        MenuNavItem {
            menu: navigationMenu
            text: "Store"
            width: 280
            height: 52
        }
    }
    Component {
        id: ticketRow
        TicketRow {
            look: ticketLook
            ticketData: ({ id: 7, subject: "Slow routes", status: 1 })
            width: 320
        }
    }
    Component {
        id: replyBar
        TicketReplyBar {
            look: ticketLook
            width: 340
        }
    }
    Component {
        id: connectionPage
        SubscriptionsPage {
            anchors.fill: parent
        }
    }

    TestCase {
        id: testCase
        name: "FocusRing"
        when: windowShown

        // The relative luminance of a colour and the contrast ratio of two, as WCAG 2 defines them.
        function luminance(c) {
            const channel = v => v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
            return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
        }

        function contrast(a, b) {
            const la = luminance(a);
            const lb = luminance(b);
            return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
        }

        function sameColour(a, b) {
            return Math.abs(a.r - b.r) < 0.01 && Math.abs(a.g - b.g) < 0.01 && Math.abs(a.b - b.b) < 0.01;
        }

        function cleanup() {
            Theme.darkMode = false;
            auth.isLoggedIn = false;
        }

        // Control kinds: how each is made and what surrounds it in the window.
        function test_ringStandsOut_data() {
            const kinds = [
                { kind: "accent button (Purchase, Redeem, Reply, OK, Submit)", make: accentButton,
                  around: () => Theme.surfaceColor },
                { kind: "accent button in a dialog card", make: accentButton, around: () => Theme.elevatedSurfaceColor },
                { kind: "sign-in button", make: signInButton, around: () => Theme.authShellColor },
                { kind: "website button (Share Now)", make: websiteButton, around: () => Theme.contentBackgroundColor },
                { kind: "close button", make: closeButton, around: () => Theme.elevatedSurfaceColor },
                { kind: "flat button", make: flatButton, around: () => Theme.authShellColor },
                { kind: "term row", make: planRow, around: () => Theme.surfaceColor },
                { kind: "chosen term row", make: planRow, around: () => Theme.surfaceColor, set: { selected: true } },
                { kind: "chosen payment row", make: paymentRow, around: () => Theme.surfaceColor,
                  set: { selected: true } },
                { kind: "current menu row", make: navItem, around: () => Theme.contentBackgroundColor,
                  set: { section: 1 } },
                { kind: "ticket row", make: ticketRow, around: () => Theme.contentBackgroundColor },
                { kind: "text field (the reply)", make: replyBar, control: "replyInput", around: () => Theme.surfaceColor },
                { kind: "power button", page: true, plan: true, control: "powerButton" },
                { kind: "power button of the empty state", page: true, control: "emptyPowerButton" },
                { kind: "route selector", page: true, plan: true, control: "nodeSelectorButton" }
            ];
            const rows = [];
            for (const dark of [false, true]) {
                for (const kind of kinds)
                    rows.push(Object.assign({ tag: kind.kind + (dark ? ", dark" : ", light"), dark: dark }, kind));
            }
            return rows;
        }

        function makeControl(data) {
            if (!data.page) {
                host.color = data.around();
                const made = createTemporaryObject(data.make, host, Object.assign({ x: 40, y: 60 }, data.set || {}));
                verify(made !== null);
                return data.control ? findChild(made, data.control) : made;
            }
            host.color = Theme.contentBackgroundColor;
            auth.isLoggedIn = !!data.plan;
            subscribeHandler.hasFetchedNodes = true;
            subscribeHandler.subscriptions = data.plan
                ? [{ url: "https://api.brindlow.example/api/subscribe?token=vip", tier: "vip", traffic: 0, download: 0,
                     upload: 0, expire_time: 0, reset_time: 0, has_remaining_traffic: true }]
                : [];
            const page = createTemporaryObject(connectionPage, host);
            verify(page !== null);
            let control = null;
            tryVerify(() => (control = findChild(page, data.control)) !== null && control.visible, 2000,
                      data.control + " shown");
            return control;
        }

        // The colours along the middle of the control's left edge, `dx` pixels in from it.
        function colours(image, control, offsets) {
            const at = control.mapToItem(host, 0, control.height / 2);
            const x = Math.round(at.x);
            const y = Math.round(at.y);
            return offsets.map(dx => image.pixel(x + dx, y));
        }

        function test_ringStandsOut(data) {
            testSupport.reset();
            Theme.darkMode = data.dark;
            const control = makeControl(data);
            waitForRendering(host);
            // Outside the control, in the ring's outer band, in its inner band.
            const offsets = [-3, 1, 3];
            const without = colours(grabImage(host), control, offsets);
            verify(keyboardTo(control), "Tab reaches the control");
            waitForRendering(host);
            const withRing = colours(grabImage(host), control, offsets);

            const around = without[0];
            const fill = without[2];
            verify(sameColour(withRing[0], around), "the ring stays within the control");
            // What the ring drew: the samples it changed.
            const drawn = [withRing[1], withRing[2]].filter((colour, i) => !sameColour(colour, without[i + 1]));
            verify(drawn.length > 0, "the ring draws over the edge");
            const best = against => Math.max(...drawn.map(colour => contrast(colour, against)));
            const describe = against => drawn.map(colour => colour + " " + contrast(colour, against).toFixed(2))
                .join(", ");
            verify(best(fill) >= 3, "against the control's fill " + fill + ": " + describe(fill));
            verify(best(around) >= 3, "against what surrounds it " + around + ": " + describe(around));
        }

        // The keyboard on `control` as a user puts it there: Tab after Tab.
        function keyboardTo(control) {
            for (let step = 0; step < 30 && !control.activeFocus; ++step)
                keyClick(Qt.Key_Tab);
            return control.activeFocus;
        }

        // Kinds of control the pointer and the keyboard both reach: buttons of Qt Quick Controls,
        // a text field, and the drawn ones.
        function kinds() {
            return [
                { tag: "accent button", make: accentButton, around: () => Theme.surfaceColor },
                { tag: "term row", make: planRow, around: () => Theme.surfaceColor },
                { tag: "text field", make: replyBar, control: "replyInput", around: () => Theme.surfaceColor },
                { tag: "power button", page: true, plan: true, control: "powerButton" }
            ];
        }

        // A click leaves no ring, and neither does what the program hands the keyboard to right
        // after it (as a screen that opens, or a dialog that closes, does), whatever reason it
        // gives; the keyboard's own Tab and Shift+Tab bring the ring.
        function test_aClickLeavesNoRing_data() {
            return kinds();
        }

        function test_aClickLeavesNoRing(data) {
            testSupport.reset();
            const control = makeControl(data);
            const clicked = createTemporaryObject(accentButton, root, { x: 40, y: 660 });
            waitForRendering(host);
            mouseClick(clicked);
            verify(clicked.activeFocus, "a click gives a button the keyboard");
            verify(!findChild(clicked, "focusRing").visible, "without its ring");
            control.forceActiveFocus(Qt.TabFocusReason);
            verify(control.activeFocus);
            const ring = findChild(control, "focusRing");
            verify(!ring.visible, "no ring after a hand-off that followed a click");
            keyClick(Qt.Key_Tab);
            verify(!control.activeFocus);
            verify(keyboardTo(control), "Tab comes round to the control");
            verify(ring.visible, "the keyboard's own focus shows its ring");
        }

        // The window goes to the background (a file dialog, Alt+Tab, the browser) and comes back:
        // the focus the keyboard gave shows its ring again.
        function test_ringComesBackWithTheWindow_data() {
            return kinds();
        }

        function test_ringComesBackWithTheWindow(data) {
            testSupport.reset();
            const control = makeControl(data);
            const window = control.Window.window;
            window.requestActivate();
            tryCompare(window, "active", true);
            verify(keyboardTo(control), "Tab reaches the control");
            const ring = findChild(control, "focusRing");
            verify(ring.visible, "the ring shows");

            // Another window takes the activation and closes (as a file dialog does).
            const other = createTemporaryQmlObject("import QtQuick\nWindow { width: 100; height: 100; visible: true }",
                                                   root);
            other.requestActivate();
            tryCompare(other, "active", true);
            other.close();
            tryCompare(control, "activeFocus", false, 5000, "the keyboard leaves with the activation");
            window.requestActivate();
            tryCompare(control, "activeFocus", true);
            verify(ring.visible, "the ring is back with the keyboard");
        }
    }
}
