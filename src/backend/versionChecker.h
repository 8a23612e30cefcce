#pragma once

#include "versionDocument.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

// The minimum-version gate. It fetches a small JSON document naming the oldest supported
// version and the download address, and lets the application be used only when the running
// version is not older. It fails closed: a check that cannot complete blocks like an outdated
// version does.
class VersionChecker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged)
    Q_PROPERTY(bool checked READ checked NOTIFY checkedChanged)
    Q_PROPERTY(bool updateRequired READ updateRequired NOTIFY updateRequiredChanged)
    Q_PROPERTY(bool canUseApp READ canUseApp NOTIFY canUseAppChanged)
    Q_PROPERTY(QString currentVersion READ currentVersion CONSTANT)
    Q_PROPERTY(QString minimumVersion READ minimumVersion NOTIFY minimumVersionChanged)
    Q_PROPERTY(QString updateUrl READ updateUrl NOTIFY updateUrlChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    static VersionChecker *getInstance();

    bool isChecking() const { return m_isChecking; }
    bool checked() const { return m_checked; }
    bool updateRequired() const { return m_updateRequired; }
    bool canUseApp() const { return m_checked && !m_isChecking && !m_updateRequired; }
    QString currentVersion() const;
    QString minimumVersion() const { return m_minimumVersion; }
    QString updateUrl() const { return m_updateUrl; }
    QString errorMessage() const { return m_errorMessage; }

    void setChecking(bool checking);
    void setChecked(bool checked);
    void setUpdateRequired(bool required);
    void setMinimumVersion(const QString &version);
    void setUpdateUrl(const QString &url);
    void setErrorMessage(const QString &message);

    void finishWithError(const QString &message);
    // Ends the check with what the document's top-level object says: the gate opens or closes on
    // its minimum version, or the check fails with the document's fault.
    void applyVersionResponse(const QJsonObject &response);

    // The document holds two short values; anything near this size is not it.
    static constexpr qint64 MaxDocumentBytes = 64 * 1024;

    static bool parseVersion(const QString &text, QList<int> &parts);
    static int compareVersions(const QString &a, const QString &b);

public slots:
    void checkMinimumSupportedVersion();
    void exitApplication() const;

signals:
    void isCheckingChanged();
    void checkedChanged();
    void updateRequiredChanged();
    void canUseAppChanged();
    void minimumVersionChanged();
    void updateUrlChanged();
    void errorMessageChanged();

private:
    explicit VersionChecker(QObject *parent = nullptr);
    void applyVersionDocument(const VersionDocument &document);
    // Runs a bool change through the canUseApp bookkeeping.
    void setFlag(bool &field, bool value, void (VersionChecker::*notify)());

    bool m_isChecking = false;
    bool m_checked = false;
    bool m_updateRequired = false;
    QString m_minimumVersion;
    QString m_updateUrl;
    QString m_errorMessage;
};
