#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QQuickItem;

// The keyboard acts on the focused control as the pointer does. Qt Quick's buttons answer Space
// only; here Return and Enter press them too. An item drawn from plain parts (a row, a card, a
// round button) that offers screen readers a press action, through its Accessible.onPressAction
// handler, is pressed by Space, Return and Enter alike: that action is what it does on a click.
// Text fields keep Return and Enter to themselves.
//
// A key held down acts once: its repeats never press the control a first press opened or moved
// the keyboard to (the terms' button after the plan that opened them), and a control these keys
// press takes the press once, however long the key is held.
//
// A sheet made of plain items (not a popup) that is modal keeps Tab and Shift+Tab within itself
// by a true `keyboardFence` property, as Qt Quick's popups do for theirs.
//
// One filter serves the whole application: the window's items, its dialogs and its sheets.
class KeyboardActivation : public QObject
{
    Q_OBJECT

public:
    explicit KeyboardActivation(QObject *parent = nullptr);

    // Installs the filter on the application once, however often it is asked for.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The control a key press or release went to, when these keys act on it; else null.
    static QQuickItem *activatableTarget(QObject *watched);
    static bool isActivationKey(int key);
    // Tab and Shift+Tab within a sheet that fences the keyboard in: go round its own controls.
    static bool keepTabInside(QObject *watched, QKeyEvent *keyEvent);
    // Notes, as a window takes an activation key, what holds its keyboard; true for a repeat that
    // arrives while something else does, which is then dropped.
    bool repeatElsewhere(QObject *watched, QKeyEvent *keyEvent);

    // Per activation key held down: the item that had the keyboard when it went down.
    QHash<int, QPointer<QQuickItem>> m_pressedOn;
};
