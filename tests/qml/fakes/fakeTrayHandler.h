/*
 * Lets tray tests read back what the window sends. Close-behavior writes and menu-translation
 * pushes are logged through record. The two read-only properties are worked out from that log and
 * from the last translation map, and both are notified by callsChanged. reset clears the stored
 * map before the base reset runs.
 */
#pragma once

#include "fakeObject.h"

#include <algorithm>

// Stands in for the tray object `trayHandler`. The tests choose whether a tray exists and read
// back what the window pushed; writing closeBehavior is logged as setCloseBehavior(...).
class FakeTrayHandler : public FakeObject
{
    Q_OBJECT
    Q_PROPERTY(bool available MEMBER m_available NOTIFY availableChanged)
    Q_PROPERTY(QString closeBehavior READ closeBehavior WRITE setCloseBehavior NOTIFY closeBehaviorChanged)
    Q_PROPERTY(bool exitRequested MEMBER m_exitRequested NOTIFY exitRequestedChanged)
    // The texts of the last setMenuTranslations call, and how many calls were logged.
    Q_PROPERTY(QVariantMap lastTranslations READ lastTranslations NOTIFY callsChanged)
    Q_PROPERTY(int translationPushes READ translationPushes NOTIFY callsChanged)

public:
    explicit FakeTrayHandler(QObject *parent = nullptr)
        : FakeObject(QStringLiteral("trayHandler"), parent)
    {
    }

    QString closeBehavior() const { return m_closeBehavior; }
    QVariantMap lastTranslations() const { return m_lastTranslations; }
    int translationPushes() const
    {
        // Counts log entries that begin with "setMenuTranslations(". The count therefore drops to
        // zero whenever the log is cleared, while lastTranslations is cleared only by reset.
        const QStringList logged = calls();
        return static_cast<int>(std::count_if(logged.cbegin(), logged.cend(), [](const QString &call) {
            return call.startsWith(QLatin1String("setMenuTranslations("));
        }));
    }

    Q_INVOKABLE void setCloseBehavior(const QString &behavior)
    {
        // Logged before the equality check, so writing the same behavior again still leaves a log
        // entry but emits no change.
        record("setCloseBehavior", { behavior });
        if (m_closeBehavior == behavior)
            return;
        m_closeBehavior = behavior;
        emit closeBehaviorChanged();
    }
    Q_INVOKABLE void setMenuTranslations(const QVariantMap &translations)
    {
        // Stored before record, so anything notified by the log already sees the new map in
        // lastTranslations.
        m_lastTranslations = translations;
        record("setMenuTranslations", { translations });
    }
    Q_INVOKABLE void minimizeToTray() { record("minimizeToTray"); }
    Q_INVOKABLE void exitApplication() { record("exitApplication"); }
    Q_INVOKABLE void requestShowWindow()
    {
        record("requestShowWindow");
        // Also emits showWindowRequested, so the call plays the tray asking for the window.
        emit showWindowRequested();
    }

    void reset() override
    {
        // The base reset does not touch this field. closeBehavior, available and exitRequested
        // keep their values.
        m_lastTranslations.clear();
        FakeObject::reset();
    }

signals:
    void availableChanged();
    void closeBehaviorChanged();
    void exitRequestedChanged();
    void showWindowRequested();

private:
    bool m_available = true;
    bool m_exitRequested = false;
    QString m_closeBehavior = QStringLiteral("ask");
    QVariantMap m_lastTranslations;
};
