#include "accessibleWindow.h"

#include "accessibleControl.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// The toolkit's pop-ups live on the window's overlay, an item of the content item made for them.
QQuickItem *overlayOf(const QQuickWindow *window)
{
    const QList<QQuickItem *> layers = window->contentItem()->childItems();
    for (QQuickItem *layer : layers) {
        if (layer->inherits("QQuickOverlay"))
            return layer;
    }
    return nullptr;
}

bool isShownPopup(const QQuickItem *item)
{
    return item->inherits("QQuickPopupItem") && item->isVisible();
}

// The pop-up an item of the overlay shows (its QObject parent), modal or not.
bool isModal(const QQuickItem *popupItem)
{
    const QObject *popup = popupItem->parent();
    return popup && popup->property("modal").toBool();
}

// The pop-ups shown over the window's content from the lowest modal one up; empty when no modal
// one is open.
QList<QQuickItem *> modalLayers(const QQuickWindow *window)
{
    QQuickItem *overlay = window ? overlayOf(window) : nullptr;
    if (!overlay)
        return {};
    QList<QQuickItem *> shown;
    bool modalSeen = false;
    const QList<QQuickItem *> layers = overlay->childItems();
    for (QQuickItem *layer : layers) {
        if (!isShownPopup(layer))
            continue;
        modalSeen = modalSeen || isModal(layer);
        if (modalSeen)
            shown.append(layer);
    }
    return shown;
}

} // namespace

AccessibleWindow::AccessibleWindow(QQuickWindow *window)
    : AccessibleParent(window)
{
}

QQuickWindow *AccessibleWindow::quickWindow() const
{
    return static_cast<QQuickWindow *>(object());
}

QList<QQuickItem *> AccessibleWindow::shownChildren() const
{
    QQuickWindow *window = quickWindow();
    if (!window)
        return {};
    const QList<QQuickItem *> modal = modalLayers(window);
    return modal.isEmpty() ? AccessibleControl::accessibleItemsBelow(window->contentItem()) : modal;
}

QWindow *AccessibleWindow::window() const
{
    return quickWindow();
}

QAccessibleInterface *AccessibleWindow::parent() const
{
    return QAccessible::queryAccessibleInterface(qApp);
}

// The item with the keyboard, or its nearest ancestor that a screen reader knows.
QAccessibleInterface *AccessibleWindow::focusChild() const
{
    QQuickWindow *window = quickWindow();
    for (QQuickItem *item = window ? window->activeFocusItem() : nullptr; item; item = item->parentItem()) {
        if (AccessibleControl::accessibleProperties(item))
            return QAccessible::queryAccessibleInterface(item);
    }
    return nullptr;
}

QString AccessibleWindow::text(QAccessible::Text type) const
{
    QQuickWindow *window = quickWindow();
    if (!window || type != QAccessible::Name)
        return {};
    return window->title();
}

QRect AccessibleWindow::rect() const
{
    QQuickWindow *window = quickWindow();
    return window ? QRect(window->position(), window->size()) : QRect();
}

QAccessible::Role AccessibleWindow::role() const
{
    return QAccessible::Window;
}

QAccessible::State AccessibleWindow::state() const
{
    QAccessible::State state;
    QQuickWindow *window = quickWindow();
    if (!window)
        return state;
    state.active = window->isActive();
    state.focused = window->isActive();
    state.invisible = !window->isVisible();
    state.movable = true;
    state.sizeable = true;
    return state;
}
