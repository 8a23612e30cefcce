#pragma once

#include <QObject>
#include <QVariantMap>

// Stands in for the tray object the window talks to: the tests choose whether a tray exists and
// read back what the window pushed.
class FakeTrayHandler : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool available MEMBER m_available NOTIFY availableChanged)
    Q_PROPERTY(QString closeBehavior MEMBER m_closeBehavior NOTIFY closeBehaviorChanged)
    Q_PROPERTY(bool exitRequested MEMBER m_exitRequested NOTIFY exitRequestedChanged)
    Q_PROPERTY(QVariantMap lastTranslations READ lastTranslations NOTIFY translationsPushed)
    Q_PROPERTY(int translationPushes READ translationPushes NOTIFY translationsPushed)

public:
    using QObject::QObject;

    // Both readers use translationsPushed as their notify signal, so a binding on either one
    // re-reads after every push or reset.
    QVariantMap lastTranslations() const { return m_lastTranslations; }
    int translationPushes() const { return m_translationPushes; }

    Q_INVOKABLE void setMenuTranslations(const QVariantMap &translations)
    {
        m_lastTranslations = translations;
        ++m_translationPushes;
        emit translationsPushed();
    }
    // Emits as well, so bindings see the count drop back to 0 and the map empty out.
    Q_INVOKABLE void resetRecording()
    {
        m_lastTranslations.clear();
        m_translationPushes = 0;
        emit translationsPushed();
    }
    // Does nothing and leaves exitRequested exactly as the test set it.
    Q_INVOKABLE void minimizeToTray() { }
    Q_INVOKABLE void exitApplication() { }
    // Turns the call into showWindowRequested, so a test can wait on that signal.
    Q_INVOKABLE void requestShowWindow() { emit showWindowRequested(); }

signals:
    void availableChanged();
    void closeBehaviorChanged();
    void exitRequestedChanged();
    void showWindowRequested();
    void translationsPushed();

private:
    // The defaults are a tray that exists and a close behavior of "ask".
    bool m_available = true;
    bool m_exitRequested = false;
    QString m_closeBehavior = QStringLiteral("ask");
    QVariantMap m_lastTranslations;
    int m_translationPushes = 0;
};
