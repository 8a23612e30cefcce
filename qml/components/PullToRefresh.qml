import QtQuick

import appclient

// Pull-down-to-reload over a page's list: it watches the list's drag and content position, shows a
// ring that fills as the content is pulled past its top, and emits refreshRequested() when a drag
// that reached the trigger distance ends still pulled. It takes no input and reloads nothing itself;
// the page reports its running reload through `refreshing`.
Item {
    id: pullToRefresh

    property var targetFlickable: null
    property bool refreshing: false
    property real minimumTriggerDistance: 72
    readonly property real triggerDistance: Math.max(minimumTriggerDistance, height / 6)
    readonly property real restingContentY: targetFlickable ? Number(targetFlickable.originY || 0) : 0
    readonly property real pullDistance: targetFlickable
                                         ? Math.max(0, restingContentY - Number(targetFlickable.contentY || 0))
                                         : 0
    readonly property real progress: Math.min(1, pullDistance / triggerDistance)
    readonly property real indicatorTopOffset: 10 + progress * 28
    property bool pulledDuringDrag: false
    property bool triggerArmed: false

    signal refreshRequested

    function configureTarget() {
        if (!pullToRefresh.targetFlickable)
            return;
        try {
            pullToRefresh.targetFlickable.boundsBehavior = Flickable.DragOverBounds;
        } catch (error) {
            // Not a list: it simply never shows a pull.
        }
    }

    function targetDragging() {
        return !!(pullToRefresh.targetFlickable && pullToRefresh.targetFlickable.dragging);
    }

    anchors.fill: parent
    z: 70
    visible: enabled && !refreshing && pullDistance > 2
    opacity: enabled ? 1 : 0

    onTargetFlickableChanged: configureLater.restart()
    onProgressChanged: iconCanvas.requestPaint()
    onRefreshingChanged: iconCanvas.requestPaint()
    Component.onCompleted: pullToRefresh.configureTarget()

    // The next turn of the event loop, once however often the target changed meanwhile.
    Timer {
        id: configureLater
        interval: 0
        onTriggered: pullToRefresh.configureTarget()
    }

    Connections {
        target: pullToRefresh.targetFlickable
        ignoreUnknownSignals: true

        function onDraggingChanged() {
            if (!pullToRefresh.enabled || !pullToRefresh.targetFlickable) {
                pullToRefresh.pulledDuringDrag = false;
                return;
            }
            if (pullToRefresh.targetDragging()) {
                pullToRefresh.pulledDuringDrag = pullToRefresh.pullDistance > 0;
                pullToRefresh.triggerArmed = pullToRefresh.progress >= 1;
                return;
            }
            if (pullToRefresh.pulledDuringDrag && !pullToRefresh.refreshing && pullToRefresh.triggerArmed)
                pullToRefresh.refreshRequested();
            pullToRefresh.pulledDuringDrag = false;
            pullToRefresh.triggerArmed = false;
        }

        function onContentYChanged() {
            if (pullToRefresh.enabled && pullToRefresh.targetFlickable && pullToRefresh.targetDragging()) {
                pullToRefresh.pulledDuringDrag = pullToRefresh.pullDistance > 0;
                if (pullToRefresh.progress >= 1)
                    pullToRefresh.triggerArmed = true;
            }
            iconCanvas.requestPaint();
        }
    }

    Item {
        id: indicator
        objectName: "pullIndicator"
        width: 44
        height: 44
        anchors.horizontalCenter: parent.horizontalCenter
        y: pullToRefresh.indicatorTopOffset
        opacity: 0.45 + pullToRefresh.progress * 0.55
        scale: 0.90 + pullToRefresh.progress * 0.10

        // Follows the finger directly; eases only once the list is let go.
        Behavior on y {
            enabled: !pullToRefresh.targetDragging()
            NumberAnimation {
                duration: 180
                easing.type: Easing.OutCubic
            }
        }

        Behavior on opacity {
            NumberAnimation {
                duration: 120
            }
        }

        Behavior on scale {
            NumberAnimation {
                duration: 120
            }
        }

        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 2
            radius: width / 2
            color: "#000000"
            opacity: Theme.darkMode ? 0.24 : 0.12
        }

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.elevatedSurfaceColor
            border.width: 1
            border.color: Theme.hairlineColor
        }

        Canvas {
            id: iconCanvas
            objectName: "pullRing"
            anchors.fill: parent
            antialiasing: true

            readonly property color trackColor: Theme.dividerColor
            readonly property color arcColor: Theme.accentColor

            onTrackColorChanged: requestPaint()
            onArcColorChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                const centerX = width / 2;
                const centerY = height / 2;
                const radius = Math.min(width, height) / 2 - 11;
                const progress = pullToRefresh.progress;
                ctx.lineWidth = 3;
                ctx.lineCap = "round";

                ctx.strokeStyle = Qt.rgba(trackColor.r, trackColor.g, trackColor.b, 0.58);
                ctx.beginPath();
                ctx.arc(centerX, centerY, radius, 0, Math.PI * 2, false);
                ctx.stroke();

                const start = -Math.PI / 2;
                ctx.strokeStyle = Qt.rgba(arcColor.r, arcColor.g, arcColor.b, 0.35 + progress * 0.65);
                ctx.beginPath();
                ctx.arc(centerX, centerY, radius, start, start + Math.PI * 2 * Math.max(0.08, progress) * 0.94, false);
                ctx.stroke();
            }
        }
    }
}
