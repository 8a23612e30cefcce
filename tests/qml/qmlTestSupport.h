#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

// What the QML tests need from outside the QML engine: the two settings stores the language
// choice lives in, the default locale, and the failure texts the sources mark as user-facing.
class QmlTestSupport : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList markedErrorPhrases READ markedErrorPhrases CONSTANT)
    Q_PROPERTY(QString markedErrorPhrasesProblem READ markedErrorPhrasesProblem CONSTANT)

public:
    explicit QmlTestSupport(const QString &markedPhrasesFile, QObject *parent = nullptr);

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

private:
    void loadMarkedPhrases(const QString &path);

    QVariantList m_markedPhrases;
    QString m_markedPhrasesProblem;
};
