#pragma once

#include "accessibleParent.h"

class QQuickItem;
class QQuickWindow;

// What a screen reader finds at the top of a window of the interface: its items, as Qt Quick lists
// them, except while a modal dialog or sheet of the toolkit is open. Then the window holds the
// open pop-ups alone, so a screen reader reads the dialog and not the page it dims; the page comes
// back when the dialog closes. (Qt Quick 6.4 leaves what a modal pop-up covers in the tree.)
class AccessibleWindow : public AccessibleParent
{
public:
    explicit AccessibleWindow(QQuickWindow *window);

    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *focusChild() const override;
    QString text(QAccessible::Text type) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

protected:
    QList<QQuickItem *> shownChildren() const override;

private:
    QQuickWindow *quickWindow() const;
};
