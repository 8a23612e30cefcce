#include "focusOrigin.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QQuickItem>

namespace {

bool isKeyboardReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::ShortcutFocusReason;
}

} // namespace

FocusOrigin::FocusOrigin(QObject *parent)
    : QObject(parent)
{
}

FocusOrigin *FocusOrigin::install()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return nullptr;
    if (auto *installed = application->findChild<FocusOrigin *>(QString(), Qt::FindDirectChildrenOnly))
        return installed;
    auto *origin = new FocusOrigin(application);
    application->installEventFilter(origin);
    return origin;
}

bool FocusOrigin::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    // A key a shortcut takes reaches the window as these alone.
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
        m_lastInput = Input::Key;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        m_lastInput = Input::Pointer;
        break;
    case QEvent::FocusIn:
        // The controls' focus, not that of windows or of widgets in other windows.
        if (qobject_cast<QQuickItem *>(watched))
            focusGiven(static_cast<const QFocusEvent *>(event));
        break;
    default:
        break;
    }
    return false;
}

void FocusOrigin::focusGiven(const QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // The window coming back gives back the focus it had, as it had it.
    if (reason == Qt::ActiveWindowFocusReason)
        return;
    bool keyboard = false;
    if (reason == Qt::MouseFocusReason)
        keyboard = false;
    else if (m_lastInput == Input::None)
        keyboard = isKeyboardReason(reason);
    else
        keyboard = m_lastInput == Input::Key;
    if (keyboard == m_keyboard)
        return;
    m_keyboard = keyboard;
    emit keyboardChanged();
}
