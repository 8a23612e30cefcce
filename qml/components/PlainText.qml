import QtQuick

// A text of the interface as a screen reader reads it: plain text, never markup (much of what the
// pages show comes from the backend), in the accessibility tree as static text, or as a heading,
// named by its own words. An empty text leaves the tree.
Text {
    id: root

    property bool heading: false

    textFormat: Text.PlainText

    Accessible.role: root.heading ? Accessible.Heading : Accessible.StaticText
    Accessible.name: root.text
    Accessible.ignored: root.text.length === 0
}
