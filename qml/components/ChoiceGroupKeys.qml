import QtQuick

// The keys of a group of choices (radio buttons, tabs) where one is always the chosen one: the
// group is a single Tab stop. Tab enters it on the chosen choice and the next Tab leaves it; the
// arrows, Home and End move among the choices (RowKeys) without choosing, Space or Return chooses.
// Each choice takes its focus policy from tabStop(), so a click still gives it the focus.
RowKeys {
    function tabStop(chosen) {
        return chosen ? Qt.StrongFocus : Qt.ClickFocus;
    }
}
