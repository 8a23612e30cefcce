import QtQuick

// One page of the shell's stack, made the first time it is shown and kept for the rest of the run,
// so a start pays only for what the user sees. The page keeps its state across switches as if it
// had been there from the start.
//
// A page made this way completes inactive and then sees its `active` flag turn true, as a page made
// with the shell does when it is first switched to, so that its own activation (its first load)
// runs.
Loader {
    id: section

    // True while the stack shows this page (and the shell itself is shown).
    required property bool shown
    // What the page's `active` flag follows once it exists.
    property bool pageActive: false
    // The log-in view has no `active` flag: it learns from its own visibility that it is shown.
    property bool hasActiveFlag: true
    // The page's file and the object name it is made with; or a `sourceComponent` instead.
    property string pageSource
    property string pageName

    active: false

    onShownChanged: section.latch()
    Component.onCompleted: section.latch()

    function latch() {
        if (!section.shown || section.active)
            return;
        if (section.pageSource !== "")
            section.setSource(section.pageSource, { "objectName": section.pageName });
        section.active = true;
    }

    // Applied when the page has completed: its flag goes from its own false to this value.
    Binding {
        target: section.item
        property: "active"
        value: section.pageActive
        when: section.hasActiveFlag && section.item !== null
    }
}
