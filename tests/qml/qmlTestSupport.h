#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

class FakeApplicationObjects;
class QQmlEngine;
class QQuickItem;

// What the QML tests need from outside the QML engine: a reset of the fakes and the language
// between tests, the calls of all fakes in one order, the two settings stores the language choice
// lives in, the default locale, and the failure texts the sources mark as user-facing.
class QmlTestSupport : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList markedErrorPhrases READ markedErrorPhrases CONSTANT)
    Q_PROPERTY(QString markedErrorPhrasesProblem READ markedErrorPhrasesProblem CONSTANT)
    // Every call made on any fake since the last reset, in order: "service.forceDisconnect()".
    Q_PROPERTY(QStringList allCalls READ allCalls)

public:
    explicit QmlTestSupport(const QString &markedPhrasesFile, QObject *parent = nullptr);

    // The engine whose Translations singleton reset() puts back to English, and the fakes it
    // resets.
    void attach(QQmlEngine *engine, FakeApplicationObjects *fakes);

    // For a test's init(): every fake as it was made, the shared journal emptied, the language
    // English without a stored choice, the default locale as at start.
    Q_INVOKABLE void reset();
    QStringList allCalls() const;

    QVariantList markedErrorPhrases() const { return m_markedPhrases; }
    QString markedErrorPhrasesProblem() const { return m_markedPhrasesProblem; }

    // The INI settings file ("ini") or the platform's default store ("legacy"); keys are
    // "Group/key". A missing key reads as undefined.
    Q_INVOKABLE QVariant storedValue(const QString &store, const QString &key) const;
    Q_INVOKABLE bool hasStoredValue(const QString &store, const QString &key) const;
    Q_INVOKABLE void setStoredValue(const QString &store, const QString &key, const QVariant &value);
    Q_INVOKABLE void clearLanguageStores();
    // The file as it is on disk now, not as a settings object of this process sees it.
    Q_INVOKABLE QString fileText(const QString &path) const;

    Q_INVOKABLE void setDefaultLocale(const QString &name);
    Q_INVOKABLE QString defaultLocaleName() const;

    // The process's time zone as a TZ value ("Asia/Shanghai", "America/New_York"); the QML
    // side then calls Date.timeZoneUpdated(). reset() puts back the zone the tests started in.
    Q_INVOKABLE void setTimeZone(const QString &zone);

    // What a screen reader learns of an item, through the same interface it asks: "role" (a value
    // of QML's Accessible enum), "name", "description", "value", the states "disabled",
    // "invisible", "focusable", "focused", "checkable", "checked", "selected", "passwordEdit", and
    // the "actions" it can ask for. An item outside the accessibility tree gives an empty map.
    Q_INVOKABLE QVariantMap accessible(QObject *item) const;
    // The names of an item's children in the accessibility tree, in the order a screen reader
    // reads them.
    Q_INVOKABLE QStringList accessibleChildNames(QObject *item) const;
    // Every node a screen reader finds below `item` (a window or an item), depth first, each as
    // accessible() gives it, with the object name of its item under "objectName".
    Q_INVOKABLE QVariantList accessibleTree(QObject *item) const;
    // A screen reader starts (or stops) listening, as one does when it connects: Qt Quick then
    // gives its controls the accessibility they carry only for a listener. reset() stops it.
    Q_INVOKABLE void setScreenReaderListening(bool listening);

    // Waits until nothing in the window of `item` waits to be laid out (polished), so its place and
    // size are final: what a click at its centre needs right after the window changed. False when
    // the window is still not laid out after `timeoutMs`.
    Q_INVOKABLE bool waitForPolish(QQuickItem *item, int timeoutMs = 5000) const;

private:
    void loadMarkedPhrases(const QString &path);
    void resetLanguage();
    QObject *translationsSingleton();

    QQmlEngine *m_engine = nullptr;
    FakeApplicationObjects *m_fakes = nullptr;
    QString m_startLocale;
    QByteArray m_startTimeZone;
    bool m_timeZoneChanged = false;
    bool m_screenReaderListening = false;
    QPointer<QObject> m_translations;

    QVariantList m_markedPhrases;
    QString m_markedPhrasesProblem;
};
