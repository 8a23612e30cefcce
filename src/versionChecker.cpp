/*
 * Checks the running build against a remote version document: one asynchronous GET, then
 * min_version and update_url are checked and the current version is compared with the minimum.
 * Each outcome ends with checked set and checking cleared; any failure (network, bad JSON, a
 * missing or malformed field) also clears the minimum and the address and sets updateRequired. The
 * flag setters share setFlag, which also reports a change of canUseApp.
 */
#include "versionChecker.h"

#include "appIdentity.h"
#include "errorPhrase.h"
#include "networkHandler.h"
#include "networkRequest.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

VersionChecker::VersionChecker(QObject *parent)
    : QObject(parent)
{
}

VersionChecker *VersionChecker::getInstance()
{
    // One instance for the program, built on first use.
    static VersionChecker instance;
    return &instance;
}

QString VersionChecker::currentVersion() const
{
    return QString::fromLatin1(AppIdentity::Version);
}

void VersionChecker::setFlag(bool &field, bool value, void (VersionChecker::*notify)())
{
    if (field == value)
        return;
    // canUseApp is sampled before and after the change, so canUseAppChanged fires only when the
    // flag actually flips it.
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
    // A second call while a check runs does nothing; the running check ends on its own.
    if (m_isChecking)
        return;
    // Every result is cleared before the request, and checking is set last.
    setChecked(false);
    setUpdateRequired(false);
    setMinimumVersion(QString());
    setUpdateUrl(QString());
    setErrorMessage(QString());
    setChecking(true);

    NetworkHandler::getDirectInstance()
        ->request()
        .url(QUrl(AppIdentity::versionDocumentUrl(), QUrl::TolerantMode))
        .header("Accept", "application/json")
        .timeout(15000)
        .getRawAsync(
            this,
            [this](const QByteArray &bytes) {
                QJsonParseError parseError;
                const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
                // Both bytes that are not JSON and JSON that is not an object count as an invalid
                // response.
                if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
                    finishWithError(ERROR_PHRASE("Invalid version response"));
                    return;
                }
                applyVersionResponse(document.object());
            },
            [this](const NetworkError &error) { finishWithError(error.userMessage()); });
}

void VersionChecker::applyVersionResponse(const QJsonObject &object)
{
    const QString minimum = object.value(QLatin1String("min_version")).toString().trimmed();
    if (minimum.isEmpty()) {
        finishWithError(ERROR_PHRASE("Version response is missing min_version"));
        return;
    }
    QList<int> parts;
    if (!parseVersion(minimum, parts)) {
        finishWithError(ERROR_PHRASE("Version response has an invalid min_version"));
        return;
    }
    // The address is opened in the browser and is the base of the checkout return address and
    // of the legal links, so only a web address with a host will do.
    const QString address = object.value(QLatin1String("update_url")).toString().trimmed();
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (address.isEmpty() || !url.isValid()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()) {
        finishWithError(ERROR_PHRASE("Version response has an invalid update_url"));
        return;
    }

    // checking is cleared last, after checked is set.
    setMinimumVersion(minimum);
    setUpdateUrl(address);
    setUpdateRequired(compareVersions(currentVersion(), minimum) < 0);
    setChecked(true);
    setChecking(false);
    qDebug() << "[VersionChecker] Minimum version" << minimum
             << (m_updateRequired ? "requires an update" : "allows use");
}

// A failed check requires an update even though no minimum is known, and keeps the message for
// display.
void VersionChecker::finishWithError(const QString &message)
{
    qWarning() << "[VersionChecker] Version check failed:" << message;
    setErrorMessage(message);
    setMinimumVersion(QString());
    setUpdateUrl(QString());
    setUpdateRequired(true);
    setChecked(true);
    setChecking(false);
}

bool VersionChecker::parseVersion(const QString &text, QList<int> &parts)
{
    QString version = text.trimmed();
    // Everything from the first '+' or '-' on is dropped: "1.4.2-beta" is read as 1.4.2.
    const int suffix = version.indexOf(QRegularExpression(QStringLiteral("[+-]")));
    if (suffix >= 0)
        version.truncate(suffix);
    const QStringList pieces = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    parts.clear();
    for (const QString &piece : pieces) {
        // An empty piece fails the whole text, so "1..2", "1." and "" are all rejected.
        if (piece.isEmpty())
            return false;
        bool ok = false;
        const int number = piece.toInt(&ok, 10);
        if (!ok || number < 0)
            return false;
        parts.append(number);
    }
    // For example, "2.10.1" gives the parts 2, 10, 1.
    return !parts.isEmpty();
}

int VersionChecker::compareVersions(const QString &a, const QString &b)
{
    QList<int> left;
    QList<int> right;
    // An unreadable minimum compares as equal, and an unreadable current version as older.
    if (!parseVersion(b, right))
        return 0;
    if (!parseVersion(a, left))
        return -1;
    const qsizetype length = std::max(left.size(), right.size());
    // The shorter list is padded with zeros: "1.2" equals "1.2.0", and 1.10 is newer than 1.9
    // because parts compare as numbers.
    left.resize(length, 0);
    right.resize(length, 0);
    for (qsizetype i = 0; i < length; ++i) {
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    }
    return 0;
}

void VersionChecker::exitApplication() const
{
    // Asks the application's event loop to end.
    QCoreApplication::quit();
}
