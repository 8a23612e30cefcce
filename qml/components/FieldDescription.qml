import QtQuick

// What a screen reader hears of a text field after its name. Qt Quick gives a text field its
// placeholder as the description, and gives it again whenever a screen reader starts listening;
// after a name of the same words a screen reader says them twice ("Email, Email"). The field keeps
// the description given here instead: none, unless the field has more to tell.
QtObject {
    id: root

    required property Item field
    property string text: ""

    function apply() {
        if (root.field && root.field.Accessible.description !== root.text)
            root.field.Accessible.description = root.text;
    }

    onTextChanged: root.apply()
    Component.onCompleted: root.apply()

    readonly property Connections keeper: Connections {
        target: root.field ? root.field.Accessible : null

        function onDescriptionChanged() {
            root.apply();
        }
    }
}
