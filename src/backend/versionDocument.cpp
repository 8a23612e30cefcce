/*
 * Turns the raw version document into a VersionDocument. The bytes must hold a top-level JSON
 * object, min_version must be a short dotted-number version without hidden controls, and
 * update_url must be an http or https address with a host. The first failed check gives the
 * failure text and leaves both values empty. parseVersion and compareVersions are the numeric
 * rules the gate uses against the running version.
 */
#include "versionDocument.h"

#include "contentBounds.h"
#include "errorPhrase.h"
#include "outsideAddress.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace VersionRules {

namespace {

VersionDocument failure(const QString &error)
{
    VersionDocument document;
    document.error = error;
    return document;
}

} // namespace

std::optional<QJsonObject> topLevelObject(const QByteArray &bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString notAnObjectError()
{
    return ERROR_PHRASE("Invalid version response");
}

VersionDocument read(const QByteArray &bytes)
{
    const std::optional<QJsonObject> object = topLevelObject(bytes);
    return object ? read(*object) : failure(notAnObjectError());
}

VersionDocument read(const QJsonObject &object)
{
    const QString minimum = object.value(QLatin1String("min_version")).toString().trimmed();
    // A missing key, a non-string value or a value of only blanks all read as empty here.
    if (minimum.isEmpty())
        return failure(ERROR_PHRASE("Version response is missing min_version"));
    // The update screen names the version: one short line, as a version is, or no version at all.
    QList<int> parts;
    if (minimum.size() > ContentBounds::MaxVersionChars
        || std::any_of(minimum.cbegin(), minimum.cend(), ContentBounds::isHiddenControl)
        || !parseVersion(minimum, parts))
        return failure(ERROR_PHRASE("Version response has an invalid min_version"));
    // The address is opened in the browser and is the base of the checkout return address and
    // of the legal links, so only a web address with a host will do, and never with user
    // information.
    const QString address
        = OutsideAddress::withoutUserInfo(object.value(QLatin1String("update_url")).toString());
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (address.isEmpty() || !url.isValid()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return failure(ERROR_PHRASE("Version response has an invalid update_url"));

    VersionDocument document;
    document.minimumVersion = minimum;
    document.updateUrl = address;
    return document;
}

bool parseVersion(const QString &text, QList<int> &parts)
{
    QString version = text.trimmed();
    static const QRegularExpression suffixStart(QStringLiteral("[+-]"));
    const qsizetype suffix = version.indexOf(suffixStart);
    // Everything from the first + or - on is dropped, so 2.0.1-beta and 2.0.1+7 both give [2, 0,
    // 1].
    if (suffix >= 0)
        version.truncate(suffix);
    const QStringList pieces = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    parts.clear();
    for (const QString &piece : pieces) {
        // Empty pieces reject 1..2, a trailing dot, and an empty or suffix-only string, which
        // splits into one empty piece. A failed toInt also rejects letters and numbers beyond int.
        if (piece.isEmpty())
            return false;
        bool ok = false;
        const int number = piece.toInt(&ok, 10);
        if (!ok || number < 0)
            return false;
        parts.append(number);
    }
    return !parts.isEmpty();
}

int compareVersions(const QString &a, const QString &b)
{
    QList<int> left;
    QList<int> right;
    // An unparseable b counts as equal and an unparseable a as older. The shorter list is padded
    // with zeros, so 1.2 equals 1.2.0.
    if (!parseVersion(b, right))
        return 0;
    if (!parseVersion(a, left))
        return -1;
    const qsizetype length = std::max(left.size(), right.size());
    left.resize(length, 0);
    right.resize(length, 0);
    for (qsizetype i = 0; i < length; ++i) {
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    }
    return 0;
}

} // namespace VersionRules
