import QtQuick
import QtTest
import appclient

// The stand-in connection view's route choice while connected: it goes to the service, which
// remembers the choice for the subscription itself.
TestCase {
    id: root
    name: "ConnectionPanel"
    when: windowShown
    width: 400
    height: 700

    property var panel: null

    function init() {
        testSupport.reset();
        subscribeHandler.subscriptions = [{ url: "https://api.brindlow.example/api/subscribe?token=t1", tier: "vip",
                                            name: "VIP", traffic: 0, download: 0, upload: 0, expire_time: 0 }];
        subscribeHandler.setResult("randomTagForSubscription", "JP-VIP-1");
        service.isConnected = true;
        service.selectedSubscription = "https://api.brindlow.example/api/subscribe?token=t1";
        service.proxyTags = ["JP-VIP-1", "US-1"];
        root.panel = Qt.createQmlObject("import appclient\nConnectionPanel { anchors.fill: parent }", root);
        service.clearCalls();
    }

    function cleanup() {
        root.panel.destroy();
        root.panel = null;
        wait(0);
    }

    function test_selectRoute_data() {
        return [
            { tag: "Auto", route: "", calls: ["selectProxyAuto(\"JP-VIP-1\")"] },
            { tag: "one route", route: "US-1", calls: ["selectProxy(\"US-1\")"] }
        ];
    }

    function test_selectRoute(data) {
        root.panel.selectRoute(data.route);
        compare(service.calls, data.calls);
        compare(subscribeHandler.calls, []);
    }
}
