#include "accessibleControl.h"

#include "accessiblePasswordField.h"
#include "accessibleWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace {

// The roles of what a user acts on; every other item keeps Qt Quick's interface.
bool isControlRole(int role)
{
    switch (QAccessible::Role(role)) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::ListItem:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
        return true;
    default:
        return false;
    }
}

bool isToggle(int role)
{
    return role == QAccessible::CheckBox || role == QAccessible::RadioButton;
}

bool flag(const QObject *attached, const char *name)
{
    return attached->property(name).toBool();
}

// Items whose interface offers more than a name and states (typed text, a value to step) keep Qt
// Quick's.
bool keepsQtQuickInterface(const QQuickItem *item)
{
    for (const char *type : { "QQuickText", "QQuickTextInput", "QQuickTextEdit", "QQuickPopupItem",
                              "QQuickScrollBar", "QQuickSlider", "QQuickSpinBox", "QQuickComboBox" }) {
        if (item->inherits(type))
            return true;
    }
    return false;
}

// An item is asked for when its Accessible properties are made, before QML has set its role: the
// choice goes by the kind of item, and the interface reads the role whenever it is asked.
QAccessibleInterface *controlFactory(const QString &className, QObject *object)
{
    Q_UNUSED(className);
    if (auto *window = qobject_cast<QQuickWindow *>(object))
        return new AccessibleWindow(window);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item)
        return nullptr;
    // Qt Quick 6.4 gives a password field no name: ours names it.
    if (AccessiblePasswordField::isPasswordField(item))
        return new AccessiblePasswordField(item);
    if (keepsQtQuickInterface(item))
        return nullptr;
    QObject *attached = AccessibleControl::accessibleProperties(item);
    return attached ? new AccessibleControl(item) : nullptr;
}

} // namespace

AccessibleControl::AccessibleControl(QQuickItem *item)
    : AccessibleParent(item)
{
    // Qt Quick tells screen readers of the states it knows; this one is told here.
    QObject::connect(item, &QQuickItem::enabledChanged, item, [item] {
        QAccessible::State changed;
        changed.disabled = true;
        QAccessibleStateChangeEvent event(item, changed);
        QAccessible::updateAccessibility(&event);
    });
}

void AccessibleControl::installFactory(QQmlEngine *engine)
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Factories are asked last installed first, and Qt Quick installs its own when its module is
    // first imported: importing it here puts this one before it.
    QQmlComponent quick(engine);
    quick.setData("import QtQuick\nQtObject {}", QUrl());
    QAccessible::installFactory(&controlFactory);
}

QObject *AccessibleControl::accessibleProperties(const QQuickItem *item)
{
    // A control of Qt Quick Controls can carry two sets (one its style's type made, blank): the
    // set that names a role is the one the page wrote.
    QObject *found = nullptr;
    for (QObject *child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") != 0)
            continue;
        const bool named = child->property("role").toInt() != QAccessible::NoRole;
        if (!found || named)
            found = child;
        if (named)
            break;
    }
    return found && !flag(found, "ignored") ? found : nullptr;
}

// Looked up on every question: the item may be given new Accessible properties in its life
// (a control of Qt Quick Controls makes its own once a screen reader starts listening).
QObject *AccessibleControl::attached() const
{
    QQuickItem *self = item();
    return self ? accessibleProperties(self) : nullptr;
}

QQuickItem *AccessibleControl::item() const
{
    return static_cast<QQuickItem *>(object());
}

bool AccessibleControl::isValid() const
{
    return QAccessibleObject::isValid() && attached();
}

QWindow *AccessibleControl::window() const
{
    return item() ? item()->window() : nullptr;
}

// The nearest ancestor in the accessibility tree, else the window: as Qt Quick places its items.
QAccessibleInterface *AccessibleControl::parent() const
{
    QQuickItem *self = item();
    if (!self)
        return nullptr;
    QQuickWindow *window = self->window();
    QQuickItem *content = window ? window->contentItem() : nullptr;
    QQuickItem *ancestor = self->parentItem();
    while (ancestor && ancestor != content && !accessibleProperties(ancestor))
        ancestor = ancestor->parentItem();
    if (ancestor && ancestor != content && ancestor->parentItem())
        return QAccessible::queryAccessibleInterface(ancestor);
    return window ? QAccessible::queryAccessibleInterface(window) : nullptr;
}

QList<QQuickItem *> AccessibleControl::accessibleItemsBelow(const QQuickItem *item)
{
    QList<QQuickItem *> found;
    QList<QQuickItem *> pending = item ? item->childItems() : QList<QQuickItem *>();
    while (!pending.isEmpty()) {
        QQuickItem *next = pending.takeFirst();
        if (accessibleProperties(next)) {
            found.append(next);
            continue;
        }
        const QList<QQuickItem *> below = next->childItems();
        for (int i = below.size() - 1; i >= 0; --i)
            pending.prepend(below.at(i));
    }
    return found;
}

QList<QQuickItem *> AccessibleControl::shownChildren() const
{
    QList<QQuickItem *> children = accessibleItemsBelow(item());
    // A view makes its rows in the order it needs them (from its end, when it opens there): a
    // list reads as it stands, top to bottom.
    if (role() == QAccessible::List) {
        std::stable_sort(children.begin(), children.end(), [](const QQuickItem *a, const QQuickItem *b) {
            const QPointF first = a->mapToScene(QPointF());
            const QPointF second = b->mapToScene(QPointF());
            return first.y() < second.y() || (first.y() == second.y() && first.x() < second.x());
        });
    }
    return children;
}

QString AccessibleControl::text(QAccessible::Text type) const
{
    if (!isValid())
        return {};
    switch (type) {
    case QAccessible::Name: {
        const QString name = attached()->property("name").toString();
        // A control without a name of its own is named by its label.
        return name.isEmpty() ? item()->property("text").toString() : name;
    }
    case QAccessible::Description:
        return attached()->property("description").toString();
    default:
        return {};
    }
}

QRect AccessibleControl::rect() const
{
    QQuickItem *self = item();
    if (!self || !self->window())
        return {};
    const QRectF scene = self->mapRectToScene(QRectF(0, 0, self->width(), self->height()));
    return QRect(self->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
}

QAccessible::Role AccessibleControl::role() const
{
    return isValid() ? QAccessible::Role(attached()->property("role").toInt()) : QAccessible::NoRole;
}

QAccessible::State AccessibleControl::state() const
{
    QAccessible::State state;
    QQuickItem *self = item();
    if (!isValid())
        return state;
    const QObject *attached = this->attached();
    state.checkable = flag(attached, "checkable");
    state.checked = flag(attached, "checked");
    state.editable = flag(attached, "editable");
    // Qt Quick marks an item focusable when it first takes a button's or a text's role and keeps the
    // mark whatever comes. What Tab reaches is focusable, and so is what holds the keyboard: the row
    // of a one-stop group that the arrows reached.
    state.focusable = self->activeFocusOnTab() || self->hasActiveFocus();
    state.focused = flag(attached, "focused") || self->hasActiveFocus();
    state.readOnly = flag(attached, "readOnly");
    state.selected = flag(attached, "selected");
    state.selectable = flag(attached, "selectable");
    state.pressed = flag(attached, "pressed");
    state.checkStateMixed = flag(attached, "checkStateMixed");
    state.defaultButton = flag(attached, "defaultButton");
    state.invisible = !self->window() || !self->window()->isVisible() || !self->isVisible()
        || qFuzzyIsNull(self->opacity());
    state.disabled = !self->isEnabled();
    return state;
}

void *AccessibleControl::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return QAccessibleObject::interface_cast(type);
}

QStringList AccessibleControl::actionNames() const
{
    QStringList names;
    if (!isValid())
        return names;
    // A drawn control acts in one handler, its press; a check box or radio button of Qt Quick
    // Controls toggles too. What is no control (a text, a card) has nothing to press.
    if (isControlRole(role())) {
        if (isButton() && isToggle(role()))
            names << toggleAction();
        names << pressAction();
    }
    if (item()->activeFocusOnTab())
        names << setFocusAction();
    return names;
}

bool AccessibleControl::isButton() const
{
    return item() && item()->inherits("QQuickAbstractButton");
}

// A button of Qt Quick Controls acts on a Space pressed and released, its enabled state and its
// own checking included.
void AccessibleControl::click() const
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(item(), &press);
    QCoreApplication::sendEvent(item(), &release);
}

void AccessibleControl::doAction(const QString &actionName)
{
    if (!isValid())
        return;
    if (actionName == setFocusAction()) {
        item()->forceActiveFocus(Qt::OtherFocusReason);
        return;
    }
    if ((actionName != pressAction() && actionName != toggleAction()) || !isControlRole(role()))
        return;
    // A greyed control does nothing, whoever asks.
    if (!item()->isEnabled())
        return;
    if (isButton()) {
        click();
        return;
    }
    // An item drawn from plain parts acts in its Accessible.onPressAction handler.
    QMetaObject::invokeMethod(attached(), "pressAction");
}

QStringList AccessibleControl::keyBindingsForAction(const QString &actionName) const
{
    Q_UNUSED(actionName);
    return {};
}
