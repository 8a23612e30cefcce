#include "keyboardActivation.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>

namespace {

bool isButton(const QObject *item)
{
    return item->inherits("QQuickAbstractButton");
}

// The press action a screen reader would use, when the item offers one.
QAccessibleActionInterface *pressActions(QQuickItem *item)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    if (!accessible || !accessible->isValid())
        return nullptr;
    QAccessibleActionInterface *actions = accessible->actionInterface();
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return nullptr;
    return actions;
}

// The nearest shown ancestor (or the item itself) that keeps Tab within itself: a sheet made of
// plain items says so by a true `keyboardFence` property. Popups fence themselves.
QQuickItem *fenceAround(QQuickItem *item)
{
    for (QQuickItem *at = item; at; at = at->parentItem()) {
        if (at->isVisible() && at->property("keyboardFence").toBool())
            return at;
    }
    return nullptr;
}

// The next control of the window's Tab chain inside `fence`, going round; null when none.
QQuickItem *nextInside(QQuickItem *fence, QQuickItem *from, bool forward)
{
    QQuickItem *next = from;
    // The chain is a ring through the whole window: once round is enough.
    QSet<QQuickItem *> seen;
    while ((next = next->nextItemInFocusChain(forward)) && !seen.contains(next)) {
        seen.insert(next);
        if (next != fence && fence->isAncestorOf(next))
            return next;
    }
    return nullptr;
}

} // namespace

KeyboardActivation::KeyboardActivation(QObject *parent)
    : QObject(parent)
{
}

void KeyboardActivation::install()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || application->findChild<KeyboardActivation *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new KeyboardActivation(application));
}

bool KeyboardActivation::isActivationKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

QQuickItem *KeyboardActivation::activatableTarget(QObject *watched)
{
    auto *item = qobject_cast<QQuickItem *>(watched);
    // A key event that the focused item left unanswered travels on to its ancestors: only the
    // focused item itself is meant.
    if (!item || !item->window() || item->window()->activeFocusItem() != item || !item->isEnabled()
        || !item->isVisible())
        return nullptr;
    return item;
}

bool KeyboardActivation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    if (keepTabInside(watched, keyEvent))
        return true;
    if (!isActivationKey(keyEvent->key()) || (keyEvent->modifiers() & ~Qt::KeypadModifier))
        return false;
    if (repeatElsewhere(watched, keyEvent))
        return true;
    QQuickItem *item = activatableTarget(watched);
    if (!item)
        return false;
    // A control these keys press takes the press once: a held key's repeats end here, and its
    // release completes the press.
    if (keyEvent->isAutoRepeat() && (isButton(item) || pressActions(item)))
        return true;

    const bool space = keyEvent->key() == Qt::Key_Space;
    if (isButton(item)) {
        if (space)
            return false; // the button's own key
        // Pressed on the key's press and clicked on its release, as Space does, so the button
        // shows its press and a key held down does what a held Space does.
        QKeyEvent asSpace(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                          keyEvent->isAutoRepeat());
        QCoreApplication::sendEvent(item, &asSpace);
        return true;
    }

    QAccessibleActionInterface *actions = pressActions(item);
    if (!actions)
        return false;
    // Acts once per press, when the key goes down; its release is only taken.
    if (event->type() == QEvent::KeyPress)
        actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

bool KeyboardActivation::repeatElsewhere(QObject *watched, QKeyEvent *keyEvent)
{
    // Seen as the window takes the key, before it goes to the item with the keyboard.
    auto *window = qobject_cast<QQuickWindow *>(watched);
    if (!window)
        return false;
    const int key = keyEvent->key();
    if (!keyEvent->isAutoRepeat()) {
        if (keyEvent->type() == QEvent::KeyPress)
            m_pressedOn.insert(key, window->activeFocusItem());
        else
            m_pressedOn.remove(key);
        return false;
    }
    // A repeat with no first press seen (the key went down in another window) is let through.
    const auto pressed = m_pressedOn.constFind(key);
    return pressed != m_pressedOn.cend() && pressed.value() != window->activeFocusItem();
}

bool KeyboardActivation::keepTabInside(QObject *watched, QKeyEvent *keyEvent)
{
    const int key = keyEvent->key();
    if (keyEvent->type() != QEvent::KeyPress || (key != Qt::Key_Tab && key != Qt::Key_Backtab)
        || (keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    QQuickItem *item = activatableTarget(watched);
    QQuickItem *fence = item ? fenceAround(item) : nullptr;
    if (!fence)
        return false;
    const bool forward = key == Qt::Key_Tab && !(keyEvent->modifiers() & Qt::ShiftModifier);
    QQuickItem *next = nextInside(fence, item, forward);
    if (next && next != item)
        next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
