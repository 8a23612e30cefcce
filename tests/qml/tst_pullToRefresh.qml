import QtQuick
import QtTest
import appclient

// Pull-to-refresh: when a drag of the watched list fires refreshRequested, when the indicator
// shows, how the trigger distance follows the page, and a real drag on a real list.
Item {
    id: root
    width: 300
    height: 300

    // A stand-in list whose drag and position the tests set step by step.
    QtObject {
        id: fakeList
        property real contentY: 0
        property real originY: 0
        property bool dragging: false
        property int boundsBehavior: Flickable.StopAtBounds
    }

    Component {
        id: pullComponent
        PullToRefresh {}
    }

    Component {
        id: pageComponent
        Item {}
    }

    Component {
        id: spyComponent
        SignalSpy {
            signalName: "refreshRequested"
        }
    }

    Flickable {
        id: realList
        anchors.fill: parent
        contentHeight: 900
        Rectangle {
            width: realList.width
            height: 900
            color: "#eeeeee"
        }
    }

    TestCase {
        name: "PullToRefresh"
        when: windowShown

        function createPull(properties) {
            const pull = createTemporaryObject(pullComponent, root, properties);
            verify(pull !== null);
            return pull;
        }

        function spyOn(pull) {
            return createTemporaryObject(spyComponent, root, { target: pull });
        }

        function init() {
            fakeList.dragging = false;
            fakeList.originY = 0;
            fakeList.contentY = 0;
        }

        function test_triggerDistanceFollowsThePage_data() {
            return [
                { tag: "300 px: the 72 px floor", height: 300, expected: 72 },
                { tag: "600 px", height: 600, expected: 100 },
                { tag: "900 px", height: 900, expected: 150 }
            ];
        }

        function test_triggerDistanceFollowsThePage(data) {
            const page = createTemporaryObject(pageComponent, root, { width: 300, height: data.height });
            const pull = createTemporaryObject(pullComponent, page);
            compare(pull.height, data.height);
            compare(pull.triggerDistance, data.expected);
        }

        // Each step sets the fake list: "press" starts a drag, a number moves the content to that
        // pull (pixels past the top), "release" ends the drag. The trigger is 72 px here.
        function test_releaseFiresOnlyAfterAFullPull_data() {
            return [
                { tag: "full pull, released", steps: ["press", 40, 80, "release"], fired: 1 },
                { tag: "half pull, released", steps: ["press", 20, 36, "release"], fired: 0 },
                { tag: "full pull eased back to 10 px", steps: ["press", 80, 10, "release"], fired: 1 },
                { tag: "full pull pushed back to the top", steps: ["press", 80, 0, "release"], fired: 0 },
                { tag: "full pull pushed above the top", steps: ["press", 80, -30, "release"], fired: 0 },
                { tag: "drag begins beyond the trigger (spring-back)", steps: [90, "press", "release"], fired: 1 },
                { tag: "while refreshing", steps: ["press", 80, "release"], refreshing: true, fired: 0 },
                { tag: "disabled", steps: ["press", 80, "release"], enabled: false, fired: 0 },
                { tag: "disabled during the drag", steps: ["press", 80, "disable", "release"], fired: 0 },
                { tag: "each drag arms anew", steps: ["press", 80, 0, "release", "press", 30, "release"], fired: 0 }
            ];
        }

        function test_releaseFiresOnlyAfterAFullPull(data) {
            const pull = createPull({ targetFlickable: fakeList, refreshing: !!data.refreshing,
                                      enabled: data.enabled !== false });
            const spy = spyOn(pull);
            for (const step of data.steps) {
                if (step === "press")
                    fakeList.dragging = true;
                else if (step === "release")
                    fakeList.dragging = false;
                else if (step === "disable")
                    pull.enabled = false;
                else
                    fakeList.contentY = -step;
            }
            compare(spy.count, data.fired);
            verify(!pull.pulledDuringDrag);
            // A release while disabled leaves the armed flag to the next drag's start.
            if (pull.enabled)
                verify(!pull.triggerArmed);
        }

        function test_indicatorShowsOnlyForARealPull_data() {
            return [
                { tag: "2 px", pull: 2, visible: false },
                { tag: "3 px", pull: 3, visible: true },
                { tag: "while refreshing", pull: 50, refreshing: true, visible: false },
                { tag: "disabled", pull: 50, enabled: false, visible: false },
                { tag: "list moved down from a lower origin", pull: 40, originY: -100, visible: false }
            ];
        }

        function test_indicatorShowsOnlyForARealPull(data) {
            fakeList.originY = data.originY || 0;
            const pull = createPull({ targetFlickable: fakeList, refreshing: !!data.refreshing,
                                      enabled: data.enabled !== false });
            fakeList.dragging = true;
            fakeList.contentY = -data.pull;
            compare(pull.visible, data.visible);
            compare(pull.opacity, data.enabled === false ? 0 : 1);
        }

        function test_shortPullShowsASmallFaintIndicator() {
            const pull = createPull({ targetFlickable: fakeList });
            fakeList.dragging = true;
            fakeList.contentY = -3;
            const indicator = findChild(pull, "pullIndicator");
            fuzzyCompare(pull.progress, 3 / 72, 0.0001);
            tryVerify(() => Math.abs(indicator.opacity - (0.45 + pull.progress * 0.55)) < 0.001);
            tryVerify(() => Math.abs(indicator.scale - (0.90 + pull.progress * 0.10)) < 0.001);
            compare(indicator.y, 10 + pull.progress * 28);
            fakeList.contentY = -200;
            compare(pull.progress, 1);
            compare(indicator.y, 38);
        }

        function test_targetsThatAreNotListsAreHarmless() {
            failOnWarning(/.*/);
            const plain = createTemporaryObject(pageComponent, root);
            const pull = createPull({ targetFlickable: plain });
            wait(0);
            compare(pull.pullDistance, 0);
            compare(pull.restingContentY, 0);
            verify(!pull.visible);
            pull.targetFlickable = null;
            compare(pull.progress, 0);
        }

        function test_targetIsMadeToDragOverItsBounds() {
            fakeList.boundsBehavior = Flickable.StopAtBounds;
            createPull({ targetFlickable: fakeList });
            tryCompare(fakeList, "boundsBehavior", Flickable.DragOverBounds);
        }

        // A real drag on a real list, pulled well past the trigger and let go.
        function test_realDragOnARealList() {
            const pull = createPull({ targetFlickable: realList });
            const spy = spyOn(pull);
            tryCompare(realList, "boundsBehavior", Flickable.DragOverBounds);
            mousePress(realList, 150, 20);
            for (let y = 30; y <= 220; y += 10)
                mouseMove(realList, 150, y);
            verify(realList.dragging);
            verify(pull.pullDistance > pull.triggerDistance, "pulled " + pull.pullDistance);
            verify(pull.visible);
            mouseRelease(realList, 150, 220);
            compare(spy.count, 1);
            tryCompare(realList, "contentY", 0, 5000);

            // A short pull does nothing.
            mousePress(realList, 150, 20);
            for (let y = 30; y <= 60; y += 10)
                mouseMove(realList, 150, y);
            mouseRelease(realList, 150, 60);
            compare(spy.count, 1);
        }
    }
}
