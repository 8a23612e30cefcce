#pragma once

#include <QAccessibleObject>

class QQuickItem;

// What the window's and the controls' interfaces share: their children in the accessibility tree
// are items of the window, listed by the one that holds them.
class AccessibleParent : public QAccessibleObject
{
public:
    using QAccessibleObject::QAccessibleObject;

    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

protected:
    // The items below, first to last, that a screen reader finds here.
    virtual QList<QQuickItem *> shownChildren() const = 0;
};
