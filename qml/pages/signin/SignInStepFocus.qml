import QtQuick

// A step that replaces the one whose button had the keyboard (the code sent, the code checked):
// the keyboard goes on in the new step's first field instead of being left nowhere. A step shown
// while the keyboard is somewhere else leaves it there.
QtObject {
    id: keeper

    required property Item step
    required property Item first

    // Once the change of steps has settled: the old step hides in the same turn.
    readonly property Timer settle: Timer {
        interval: 0
        onTriggered: keeper.takeIfLost()
    }

    readonly property Connections stepShown: Connections {
        target: keeper.step

        function onVisibleChanged() {
            if (keeper.step.visible)
                keeper.settle.restart();
        }
    }

    function takeIfLost() {
        const window = keeper.step.Window.window;
        const focused = window ? window.activeFocusItem : null;
        if (keeper.step.visible && (!focused || !focused.visible || focused === window.contentItem))
            keeper.first.forceActiveFocus(Qt.TabFocusReason);
    }
}
