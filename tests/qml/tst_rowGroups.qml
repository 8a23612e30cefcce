import QtQuick
import QtTest
import appclient

// The groups of rows that are one Tab stop (the language rows, the support tabs, the store's
// terms, the payment methods, the route picker's rows) as a screen reader meets them from the
// keyboard: the row the arrows reach reads focusable as well as focused, as the Tab stop does; a
// greyed row, which the arrows pass over, claims neither.
Item {
    id: window
    width: 480
    height: 860

    // The group's page lives here: a TestCase itself is never shown.
    Item {
        id: host
        anchors.fill: parent
    }

    Component {
        id: languageComponent
        LanguagePage {
            anchors.fill: parent
        }
    }

    Component {
        id: tabsComponent
        TicketToolbar {
            width: parent.width
            look: TicketLook {}
        }
    }

    Component {
        id: storeComponent
        StorePage {
            anchors.fill: parent
        }
    }

    Component {
        id: checkoutComponent
        PlanCheckoutDrawer {}
    }

    Component {
        id: connectionComponent
        SubscriptionsPage {
            anchors.fill: parent
            active: true
        }
    }

    AccessibleTestCase {
        id: root
        name: "RowGroups"
        when: windowShown

        readonly property string vipUrl: "https://api.brindlow.example/api/subscribe?token=vip"
        readonly property var nodes: [
            { name: "JP::vip", section: "vip", enabled: true },
            { name: "US::standard", section: "standard", enabled: true }
        ]

        function init() {
            testSupport.reset();
            auth.isLoggedIn = true;
        }

        // Makes the page of the group `kind` and shows its rows; returns what holds them.
        function showGroup(kind, data) {
            if (kind === "language")
                return createTemporaryObject(languageComponent, host);
            if (kind === "tabs")
                return createTemporaryObject(tabsComponent, host);
            if (kind === "terms") {
                store.plans = [
                    { id: 3, name: "VIP Monthly", unit_price: 12.99, unit_time: "Month", discount: [],
                      traffic: 1024, reset_cycle: 1, device_limit: 3 },
                    { id: 6, name: "VIP Annual", unit_price: 119, unit_time: "Year", discount: [],
                      traffic: 2048, reset_cycle: 3, device_limit: 3 }
                ];
                store.hasStoreData = true;
                const page = createTemporaryObject(storeComponent, host);
                page.active = true;
                return page;
            }
            if (kind === "payment") {
                store.paymentMethods = [
                    { id: 1, name: "Alipay", platform: "alipay", icon_url: "" },
                    { id: 2, name: "WeChat", platform: "WxPay", icon_url: "" },
                    { id: 3, name: "Card", platform: "stripe", icon_url: "" }
                ];
                const sheet = createTemporaryObject(checkoutComponent, host);
                sheet.selectedPaymentIndex = 1;
                sheet.open();
                tryCompare(sheet, "opened", true);
                return sheet.contentItem;
            }
            // The route picker, over a plan whose routes are open or, for a free plan, locked.
            subscribeHandler.hasFetchedNodes = true;
            subscribeHandler.subscriptions = [{ url: root.vipUrl, tier: data.locked ? "free" : "vip", traffic: 0,
                                                download: 0, upload: 0, expire_time: 0, reset_time: 0,
                                                has_remaining_traffic: true }];
            const nodes = root.nodes.map(node => Object.assign({}, node, { enabled: !data.locked }));
            subscribeHandler.setResult("getNodes(0)", nodes);
            const page = createTemporaryObject(connectionComponent, host);
            clickOn(findChild(page, "nodeSelectorArea"));
            tryCompare(findChild(page, "nodePickerPage"), "covering", true);
            const list = findChild(page, "nodePickerList");
            tryVerify(() => list.contentItem.children.length > 0);
            return page;
        }

        function row(group, name) {
            const found = findChild(group, name);
            verify(found !== null, "no row " + name);
            return laidOut(found);
        }

        // From the row `from`, the group's Tab stop, the key reaches the row `reached`.
        function test_arrowReachedRow_data() {
            return [
                { tag: "language rows", kind: "language", from: "languageOption_en", key: Qt.Key_Down,
                  reached: "languageOption_zh" },
                { tag: "support tabs", kind: "tabs", from: "activeTabButton", key: Qt.Key_Right,
                  reached: "closedTabButton" },
                { tag: "store terms", kind: "terms", from: "planRow0", key: Qt.Key_Down,
                  reached: "planRow1" },
                { tag: "payment methods", kind: "payment", from: "paymentRow1", key: Qt.Key_Up,
                  reached: "paymentRow0" },
                { tag: "picker rows", kind: "picker", from: "autoRouteRow", key: Qt.Key_Down,
                  reached: "nodePickerRow_JP::vip" },
                { tag: "a locked picker row, which the arrows reach", kind: "picker", locked: true,
                  from: "autoRouteRow", key: Qt.Key_End, reached: "nodePickerRow_US::standard" },
                { tag: "a greyed row, passed over", kind: "language", greyed: "languageOption_zh",
                  from: "languageOption_en", key: Qt.Key_Down, reached: "languageOption_zh-Hant" }
            ];
        }

        function test_arrowReachedRow(data) {
            const group = showGroup(data.kind, data);
            verify(group !== null);
            if (data.greyed)
                row(group, data.greyed).enabled = false;
            const from = row(group, data.from);
            from.forceActiveFocus(Qt.TabFocusReason);
            compareAccessible(from, { tag: "the row holding the keyboard", focusable: true, focused: true });

            keyClick(data.key);
            const reached = row(group, data.reached);
            compare(reached.Window.activeFocusItem, reached, "the arrows reach " + data.reached);
            compareAccessible(reached, { tag: "the row the arrows reached", focusable: true, focused: true });
            compareAccessible(from, { tag: "the row left, still the Tab stop", focusable: true, focused: false });
            if (data.greyed)
                compareAccessible(row(group, data.greyed), { tag: "the greyed row", disabled: true, focusable: false,
                                                             focused: false });
        }
    }
}
