import QtQuick

import "../../js/heroMotion.js" as HeroMotion

// The slow ambient motion behind a power button: a breathing halo and three translucent blobs that
// drift on three loops of their own. Flat shapes, no blur.
//
// A window at rest must cost next to nothing, and this is all that moves in it. The loops run only
// while `running` (someone can see the hero) and pause where they are otherwise, so a hidden hero
// asks for no frames and wakes nothing. Nothing is laid out again as they move: the shapes keep
// their geometry and only move, and the halo breathes by scale. Under the software renderer each
// shape is drawn once into a layer and a frame only copies it to its place. The loops' clock ticks
// about 15 times a second: no shape moves faster than 12.5 px a second, so no step is above a
// pixel, and every frame a software rasteriser draws costs the whole window.
Item {
    id: root

    property color strongColor
    property color softColor
    property color shadowColor
    property real haloOpacity: 0.10
    property real blobBOpacity: 0.16
    property real blobCOpacity: 0.09
    property bool running: false

    // Milliseconds the loops have run since the backdrop was made; they go on from here.
    property real elapsed: 0
    readonly property real driftA: HeroMotion.loopValue(elapsed, HeroMotion.driftAHalfPeriod)
    readonly property real driftB: HeroMotion.loopValue(elapsed, HeroMotion.driftBHalfPeriod)
    readonly property real breathe: HeroMotion.loopValue(elapsed, HeroMotion.breatheHalfPeriod)

    // The software renderer paints every frame's changed area with a painter: a shape it has in a
    // layer costs a copy there, a rounded shape it does not costs a fresh fill. The OpenGL renderer
    // draws plain shapes more cheaply than layers.
    readonly property bool cachedShapes: GraphicsInfo.api === GraphicsInfo.Software

    width: 252
    height: 252

    Timer {
        id: clock
        objectName: "ambientClock"

        property real lastTick: 0

        interval: 66
        repeat: true
        running: root.running
        onRunningChanged: clock.lastTick = Date.now()
        onTriggered: {
            const now = Date.now();
            root.elapsed += HeroMotion.step(clock.lastTick, now, clock.interval);
            clock.lastTick = now;
        }
    }

    // One flat shape: `shapeWidth` x `shapeHeight`, rounded to half its shorter side, with its
    // top-left corner at `shapeX`, `shapeY`, turned by `angle` degrees about its own centre. The item
    // is the box the turned shape takes, centred on the shape's centre, so that a layer holds the
    // shape already turned and a frame only copies it to its new place.
    component AmbientShape: Item {
        id: shape

        property real shapeX
        property real shapeY
        property real shapeWidth
        property real shapeHeight
        property real angle
        property alias color: fill.color
        property bool cached: false

        readonly property real radians: angle * Math.PI / 180

        width: Math.ceil(Math.abs(shapeWidth * Math.cos(radians)) + Math.abs(shapeHeight * Math.sin(radians))) + 2
        height: Math.ceil(Math.abs(shapeWidth * Math.sin(radians)) + Math.abs(shapeHeight * Math.cos(radians))) + 2
        x: shapeX + (shapeWidth - width) / 2
        y: shapeY + (shapeHeight - height) / 2
        layer.enabled: cached
        layer.smooth: true

        Rectangle {
            id: fill
            width: shape.shapeWidth
            height: shape.shapeHeight
            radius: Math.min(width, height) / 2
            anchors.centerIn: parent
            rotation: shape.angle
        }
    }

    AmbientShape {
        objectName: "heroHalo"
        shapeX: (root.width - 230) / 2
        shapeY: (root.height - 230) / 2
        shapeWidth: 230
        shapeHeight: 230
        cached: root.cachedShapes
        scale: (230 + 10 * root.breathe) / 230
        color: root.strongColor
        opacity: root.haloOpacity
    }

    AmbientShape {
        shapeX: 22 + 14 * root.driftA
        shapeY: 34 - 8 * root.breathe
        shapeWidth: 214
        shapeHeight: 186
        cached: root.cachedShapes
        angle: 18
        color: root.softColor
        opacity: 0.24
    }

    AmbientShape {
        shapeX: 16 - 18 * root.driftB
        shapeY: 20 + 10 * root.driftA
        shapeWidth: 196
        shapeHeight: 220
        cached: root.cachedShapes
        angle: -20
        color: root.shadowColor
        opacity: root.blobBOpacity
    }

    AmbientShape {
        shapeX: 32 - 10 * root.breathe
        shapeY: 30 + 8 * root.driftB
        shapeWidth: 188
        shapeHeight: 188
        cached: root.cachedShapes
        color: root.strongColor
        opacity: root.blobCOpacity
    }
}
