/*
 * Answers the accessibility tree's questions about children from shownChildren, which is computed
 * again on every call. Indices are range-checked and a null child gives -1. Hit tests walk the
 * children from last to first, so the topmost drawn item wins.
 */
#include "accessibleParent.h"

#include <QQuickItem>

QAccessibleInterface *AccessibleParent::child(int index) const
{
    const QList<QQuickItem *> children = shownChildren();
    return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index))
                                                 : nullptr;
}

int AccessibleParent::childCount() const
{
    return int(shownChildren().size());
}

int AccessibleParent::indexOfChild(const QAccessibleInterface *child) const
{
    return child ? int(shownChildren().indexOf(qobject_cast<QQuickItem *>(child->object()))) : -1;
}

// The topmost child under the point: the last drawn.
QAccessibleInterface *AccessibleParent::childAt(int x, int y) const
{
    const QList<QQuickItem *> children = shownChildren();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QAccessibleInterface *child = QAccessible::queryAccessibleInterface(*it);
        if (child && child->rect().contains(x, y))
            return child;
    }
    return nullptr;
}
