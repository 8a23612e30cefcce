#pragma once

#include "accessibleParent.h"

class QQmlEngine;
class QQuickItem;

// What a screen reader learns of an item of the interface that carries Accessible properties (a
// button, a radio button, a link, a tab, a card, a status line): Qt Quick 6.4 reports a greyed
// control as enabled, so a user hears "Login" where the eye sees it cannot act yet. This interface
// reads the item's role, name, description and states from its Accessible properties as Qt Quick
// does, and adds the state Qt Quick leaves out: disabled while the item is not enabled. Text items,
// text fields, pop-ups and controls that step a value keep Qt Quick's own interface; password
// fields get AccessiblePasswordField.
//
// The factory is installed once, before the first window (prepareQmlEngine), with the engine that
// will load the interface.
class AccessibleControl : public AccessibleParent, public QAccessibleActionInterface
{
public:
    explicit AccessibleControl(QQuickItem *item);

    static void installFactory(QQmlEngine *engine);
    // The Accessible properties of an item, when it has any and does not ignore them.
    static QObject *accessibleProperties(const QQuickItem *item);
    // The accessible items below `item`, each reached through the items that are not.
    static QList<QQuickItem *> accessibleItemsBelow(const QQuickItem *item);

    bool isValid() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QString text(QAccessible::Text type) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

protected:
    QList<QQuickItem *> shownChildren() const override;

private:
    QQuickItem *item() const;
    QObject *attached() const;
    bool isButton() const;
    void click() const;
};
