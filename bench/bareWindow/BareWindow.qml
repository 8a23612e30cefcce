import QtQuick
import QtQuick.Controls

ApplicationWindow {
    width: windowSize.width
    height: windowSize.height
    visible: true
    title: "Bare window"
}
