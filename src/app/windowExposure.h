#pragma once

class QObject;

// Tells the window's QML root whether any of the window can be seen. The root declares a bool
// property `exposed`; it follows the expose events of the window system, the same the scene graph
// renders by: false while the window is hidden, minimised or unmapped, true while any of it shows.
// QML has no such property of its own, and a window unmapped by the window system keeps its
// visibility.
namespace WindowExposure {

// `root` is the engine's root object, the window. Returns false (and follows nothing) when it is
// not a window or declares no `exposed`.
bool follow(QObject *root);

} // namespace WindowExposure
