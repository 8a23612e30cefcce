/*
 * Runs the minimum-version gate. checkMinimumSupportedVersion clears the state, marks a check in
 * progress and fetches the version document. The reply goes through VersionRules into
 * applyVersionDocument, and any network or parse failure goes to finishWithError. Every bool
 * property changes through setFlag, which emits canUseAppChanged whenever the derived canUseApp
 * flips, so the interface can follow that one signal.
 */
#include "versionChecker.h"

#include "apiEndpoints.h"
#include "appIdentity.h"
#include "networkHandler.h"
#include "networkRequest.h"

#include <QCoreApplication>
#include <QDebug>
#include <QUrl>

VersionChecker::VersionChecker(QObject *parent)
    : QObject(parent)
{
}

VersionChecker *VersionChecker::getInstance()
{
    static VersionChecker instance;
    return &instance;
}

QString VersionChecker::currentVersion() const
{
    return QString::fromLatin1(AppIdentity::Version);
}

// Samples canUseApp before the write, so a change to any of the three flags it depends on emits
// canUseAppChanged only when the result actually flips. An unchanged value emits nothing at all.
void VersionChecker::setFlag(bool &field, bool value, void (VersionChecker::*notify)())
{
    if (field == value)
        return;
    const bool couldUse = canUseApp();
    field = value;
    emit(this->*notify)();
    if (canUseApp() != couldUse)
        emit canUseAppChanged();
}

void VersionChecker::setChecking(bool checking)
{
    setFlag(m_isChecking, checking, &VersionChecker::isCheckingChanged);
}

void VersionChecker::setChecked(bool checked)
{
    setFlag(m_checked, checked, &VersionChecker::checkedChanged);
}

void VersionChecker::setUpdateRequired(bool required)
{
    setFlag(m_updateRequired, required, &VersionChecker::updateRequiredChanged);
}

void VersionChecker::setMinimumVersion(const QString &version)
{
    if (m_minimumVersion == version)
        return;
    m_minimumVersion = version;
    emit minimumVersionChanged();
}

void VersionChecker::setUpdateUrl(const QString &url)
{
    if (m_updateUrl == url)
        return;
    m_updateUrl = url;
    emit updateUrlChanged();
}

void VersionChecker::setErrorMessage(const QString &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

void VersionChecker::checkMinimumSupportedVersion()
{
    // A second call while a request is in flight is dropped, so only one reply can settle the
    // state. The resets make canUseApp false at once and clear an earlier check's values before
    // the new request starts.
    if (m_isChecking)
        return;
    setChecked(false);
    setUpdateRequired(false);
    setMinimumVersion(QString());
    setUpdateUrl(QString());
    setErrorMessage(QString());
    setChecking(true);

    NetworkHandler::getDirectInstance()
        ->request()
        .url(QUrl(ApiEndpoints::versionDocumentUrl(), QUrl::TolerantMode))
        .header("Accept", "application/json")
        .timeout(15000)
        .maxReplyBytes(MaxDocumentBytes)
        .getRawAsync(
            this,
            [this](const QByteArray &bytes) {
                // A body that is not JSON, or whose top level is not an object, ends the check as
                // a failure, just as a network error does.
                if (const std::optional<QJsonObject> response = VersionRules::topLevelObject(bytes))
                    applyVersionResponse(*response);
                else
                    finishWithError(VersionRules::notAnObjectError());
            },
            [this](const NetworkError &error) { finishWithError(error.userMessage()); });
}

void VersionChecker::applyVersionResponse(const QJsonObject &response)
{
    applyVersionDocument(VersionRules::read(response));
}

void VersionChecker::applyVersionDocument(const VersionDocument &document)
{
    if (!document.error.isEmpty()) {
        finishWithError(document.error);
        return;
    }
    // The values are stored before checked and checking change, so when canUseApp turns true on
    // setChecking(false), minimumVersion and updateUrl already hold the new document. Example:
    // current 1.2 against minimum 1.10 compares [1,2] with [1,10], gives -1 and requires an
    // update.
    setMinimumVersion(document.minimumVersion);
    setUpdateUrl(document.updateUrl);
    setUpdateRequired(compareVersions(currentVersion(), document.minimumVersion) < 0);
    setChecked(true);
    setChecking(false);
    qDebug() << "[VersionChecker] Minimum version" << document.minimumVersion
             << (m_updateRequired ? "requires an update" : "allows use");
}

void VersionChecker::finishWithError(const QString &message)
{
    qWarning() << "[VersionChecker] Version check failed:" << message;
    setErrorMessage(message);
    setMinimumVersion(QString());
    setUpdateUrl(QString());
    // A failed check sets updateRequired, so canUseApp stays false until a later check succeeds.
    setUpdateRequired(true);
    setChecked(true);
    setChecking(false);
}

bool VersionChecker::parseVersion(const QString &text, QList<int> &parts)
{
    return VersionRules::parseVersion(text, parts);
}

int VersionChecker::compareVersions(const QString &a, const QString &b)
{
    return VersionRules::compareVersions(a, b);
}

void VersionChecker::exitApplication() const
{
    QCoreApplication::quit();
}
