import QtQuick

// Names a dialog or a sheet for screen readers by its title. A popup's own item carries the dialog
// role, but a Popup or a Drawer has no title of its own and a Dialog's title would draw the style's
// header: the title goes to that item's accessible name. Not an item: a popup sizes itself to its
// one content item.
QtObject {
    id: root

    // A Popup, a Dialog or a Drawer (var: qmllint 6.4 takes no Dialog for a Popup).
    required property var popup
    property string title

    readonly property Item popupItem: popup && popup.contentItem ? popup.contentItem.parent : null

    function apply() {
        if (root.popupItem)
            root.popupItem.Accessible.name = root.title;
    }

    onTitleChanged: root.apply()
    onPopupItemChanged: root.apply()
    Component.onCompleted: root.apply()
}
