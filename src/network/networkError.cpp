#include "networkError.h"

#include "errorPhrase.h"
#include "log.h"
#include "replyLimits.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// However large an error page is, its head says what matters.
constexpr qsizetype MaxScannedChars = 16 * 1024;

QString withoutMarkup(QString text)
{
    static const QRegularExpression hidden(QStringLiteral("<(script|style)\\b.*?(</\\1\\s*>|$)"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    // Every tag but the marker of a masked secret, whole when it holds one (a hidden field's
    // masked value).
    static const QRegularExpression tag(QStringLiteral("<(?!redacted>)(?:<redacted>|[^>])*+(>|$)"));
    text.replace(hidden, QStringLiteral(" "));
    text.replace(tag, QStringLiteral(" "));
    static const std::pair<const char *, const char *> entities[] = {
        { "&nbsp;", " " }, { "&lt;", "<" },   { "&gt;", ">" },  { "&quot;", "\"" },
        { "&#39;", "'" },  { "&apos;", "'" }, { "&amp;", "&" },
    };
    for (const auto &[entity, character] : entities)
        text.replace(QLatin1String(entity), QLatin1String(character), Qt::CaseInsensitive);
    return text;
}

} // namespace

NetworkError::NetworkError(QNetworkReply::NetworkError code, const QString &message, int httpStatusCode)
    : m_errorCode(code)
    , m_httpStatusCode(httpStatusCode)
    , m_message(message.toUtf8())
{
}

NetworkError::NetworkError(QNetworkReply *reply)
{
    if (!reply) {
        m_errorCode = QNetworkReply::UnknownNetworkError;
        return;
    }
    m_errorCode = reply->error();
    m_httpStatusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The request layer's own refusals: a fixed phrase that the pages translate, the bound's
    // figure in the log only.
    switch (ReplyLimits::refusal(reply)) {
    case ReplyLimits::Refusal::Deadline:
        m_errorCode = QNetworkReply::TimeoutError;
        qWarning().noquote() << "[Network] No complete reply within" << ReplyLimits::deadlineMs(reply)
                             << "ms:" << loggedAddress(reply->url());
        m_message = ERROR_PHRASE("No complete reply in time").toUtf8();
        return;
    case ReplyLimits::Refusal::TooLarge:
        m_errorCode = QNetworkReply::UnknownContentError;
        m_replyTooLarge = true;
        qWarning().noquote() << "[Network] Reply larger than" << ReplyLimits::maxBytes(reply)
                             << "bytes refused:" << loggedAddress(reply->url());
        m_message = ERROR_PHRASE("Reply too large").toUtf8();
        return;
    case ReplyLimits::Refusal::Truncated:
        m_errorCode = QNetworkReply::RemoteHostClosedError;
        m_message = ERROR_PHRASE("Connection closed before the whole reply arrived").toUtf8();
        return;
    case ReplyLimits::Refusal::Redirect:
        // Qt's own wording for the redirects it refuses by itself (a transport text of that
        // wording meets the same row). AddressRules has logged the hop.
        m_errorCode = QNetworkReply::InsecureRedirectError;
        m_message = ERROR_PHRASE("Insecure redirect").toUtf8();
        return;
    case ReplyLimits::Refusal::None:
        break;
    }
    // Only an error status puts an error text in the body. A transfer that broke after a success
    // status leaves part of the content there (a node list full of credentials, say): no message.
    QByteArray body;
    if (m_httpStatusCode >= 400 && reply->isOpen() && reply->isReadable())
        body = reply->readAll();
    m_message = messageFromBody(body, redactSecrets(reply->errorString())).toUtf8();
}

NetworkError::~NetworkError() = default;

const char *NetworkError::what() const noexcept
{
    return m_message.constData();
}

QString NetworkError::message() const
{
    return QString::fromUtf8(m_message);
}

bool NetworkError::isConnectionError() const
{
    switch (m_errorCode) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

bool NetworkError::isTimeoutError() const
{
    // An aborted transfer (the transfer time-out aborts the reply) counts as a time-out too.
    return m_errorCode == QNetworkReply::TimeoutError || m_errorCode == QNetworkReply::OperationCanceledError;
}

bool NetworkError::isAuthError() const
{
    return m_httpStatusCode == 401 || m_httpStatusCode == 403;
}

bool NetworkError::isServerError() const
{
    return m_httpStatusCode >= 500 && m_httpStatusCode <= 599;
}

QString NetworkError::userMessage() const
{
    if (m_replyTooLarge && !isAuthError())
        return ERROR_PHRASE("Server error, please try again later");
    if (isAuthError())
        return ERROR_PHRASE("Authentication expired, please log in again");
    if (isTimeoutError())
        return ERROR_PHRASE("Connection timed out");
    if (isConnectionError())
        return ERROR_PHRASE("Unable to connect to server");
    if (isServerError())
        return ERROR_PHRASE("Server error, please try again later");
    return message();
}

QString NetworkError::messageFromBody(const QByteArray &body, const QString &transportError)
{
    if (body.isEmpty())
        return transportError;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isObject()) {
        const QJsonValue msg = document.object().value(QLatin1String("msg"));
        if (msg.isString() && !msg.toString().isEmpty())
            return excerpt(msg.toString());
    }
    return excerpt(QString::fromUtf8(body.left(MaxScannedChars * 4)));
}

QString NetworkError::excerpt(const QString &text)
{
    // Masked as it came, before markup and line breaks go: they may stand inside a secret or
    // between its name and its value. Masked again once references are decoded.
    QString plain = redactSecrets(text.left(MaxScannedChars));
    if (plain.trimmed().startsWith(QLatin1Char('<')))
        plain = withoutMarkup(plain);
    for (QChar &c : plain) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            c = QLatin1Char(' ');
    }
    plain = redactSecrets(plain.simplified());
    if (plain.size() <= MaxExcerptChars)
        return plain;
    qsizetype cut = MaxExcerptChars;
    if (plain.at(cut - 1).isHighSurrogate())
        --cut;
    return plain.left(cut) + QChar(0x2026);
}
