#include "decoder.h"
#include "parser.h"

namespace {

const QLatin1String kSeparator("://");

// The older ss form: "ss://" BASE64("method:password@host:port") ["?" query] ["#" name], read
// from the raw text and rebuilt as the SIP002 URL with plain credentials. An empty URL when the
// base64 does not decode or holds no "@".
QUrl olderShadowsocksUrl(QString encoded, const QString &query, bool hasQuery, const QString &fragment,
                         bool hasFragment)
{
    auto decoded = decodeBase64Strict(encoded.toLatin1());
    // "ss://BASE64/?plugin=..." puts a path slash after the base64. Read as base64 that slash
    // either fails or adds a last byte that is no digit, so the text can't end in a port then.
    const auto endsInDigit
        = [](const QByteArray &text) { return !text.isEmpty() && text.back() >= '0' && text.back() <= '9'; };
    if ((!decoded || !endsInDigit(*decoded)) && encoded.endsWith(QLatin1Char('/'))) {
        encoded.chop(1);
        decoded = decodeBase64Strict(encoded.toLatin1());
    }
    if (!decoded)
        return {};
    const QString text = QString::fromUtf8(*decoded);
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return {};
    const QString credentials = text.left(at);
    const QString address = text.mid(at + 1);
    const qsizetype colon = credentials.indexOf(QLatin1Char(':'));

    QUrl url;
    url.setScheme(QStringLiteral("ss"));
    if (colon >= 0) {
        url.setUserName(credentials.left(colon), QUrl::DecodedMode);
        url.setPassword(credentials.mid(colon + 1), QUrl::DecodedMode);
    }
    const qsizetype portColon = address.lastIndexOf(QLatin1Char(':'));
    QString host = portColon >= 0 ? address.left(portColon) : address;
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    url.setHost(host, QUrl::DecodedMode);
    if (portColon >= 0) {
        bool ok = false;
        const int port = address.mid(portColon + 1).toInt(&ok);
        // A port that is no number stays missing, and the parser refuses the link.
        if (ok)
            url.setPort(port);
    }
    if (hasQuery)
        url.setQuery(query, QUrl::TolerantMode);
    if (hasFragment)
        url.setFragment(fragment, QUrl::TolerantMode);
    return url;
}

} // namespace

QUrl shareLinkUrl(const QString &line)
{
    const qsizetype separator = line.indexOf(kSeparator);
    if (separator < 0
        || QStringView(line).left(separator).compare(QLatin1String("ss"), Qt::CaseInsensitive) != 0)
        return QUrl(line, QUrl::TolerantMode);

    const qsizetype start = separator + kSeparator.size();
    qsizetype hash = line.indexOf(QLatin1Char('#'), start);
    const bool hasFragment = hash >= 0;
    if (!hasFragment)
        hash = line.size();
    qsizetype question = line.indexOf(QLatin1Char('?'), start);
    const bool hasQuery = question >= 0 && question < hash;
    if (!hasQuery)
        question = hash;

    const QStringView head = QStringView(line).mid(start, question - start);
    const qsizetype at = head.lastIndexOf(QLatin1Char('@'));
    if (at < 0) {
        const QString query = hasQuery ? line.mid(question + 1, hash - question - 1) : QString();
        const QString fragment = hasFragment ? line.mid(hash + 1) : QString();
        const QUrl url = olderShadowsocksUrl(head.toString(), query, hasQuery, fragment, hasFragment);
        return url.isEmpty() ? QUrl(line, QUrl::TolerantMode) : url;
    }

    // SIP002 in the standard alphabet: a "/" in the user info would end the authority early.
    const QStringView userInfo = head.left(at);
    if (!userInfo.contains(QLatin1Char('/')))
        return QUrl(line, QUrl::TolerantMode);
    QString escaped = line;
    escaped.replace(start, at, userInfo.toString().replace(QLatin1Char('/'), QLatin1String("%2F")));
    return QUrl(escaped, QUrl::TolerantMode);
}

bool parseShareLink(const QString &line, QJsonArray &outbounds, QList<QString> &tags)
{
    const QString trimmed = line.trimmed();
    const qsizetype separator = trimmed.indexOf(kSeparator);
    if (separator < 0)
        return false;
    return parseHandler(shareLinkUrl(trimmed), outbounds, tags, trimmed.left(separator));
}
