#pragma once

#include <QObject>

class QFocusEvent;

// Whether the keyboard gave the focus that the window's controls hold now: the focus ring shows
// only then. A click leaves no ring, and neither does a hand-off of the focus that follows a click
// (a dialog closed, a screen left, a page shown); Tab, Shift+Tab, a shortcut, and a hand-off that
// follows a key press leave one. What the program passes as the focus reason does not decide it:
// the user's last press does, whichever the control and however the focus reached it.
//
// A window that loses its activation and regains it (Alt+Tab, a file dialog, the browser) keeps
// the focus as it was given. Until the user has pressed anything, the reason decides.
//
// One filter serves the whole application; QML reads it as `focusOrigin`.
class FocusOrigin : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool keyboard READ keyboard NOTIFY keyboardChanged)

public:
    explicit FocusOrigin(QObject *parent = nullptr);

    // Installs the filter on the application once, however often it is asked for, and returns it.
    static FocusOrigin *install();

    bool keyboard() const { return m_keyboard; }

signals:
    void keyboardChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Input
    {
        None,
        Key,
        Pointer
    };

    void focusGiven(const QFocusEvent *event);

    Input m_lastInput = Input::None;
    bool m_keyboard = false;
};
