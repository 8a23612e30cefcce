#include "networkError.h"

#include "errorPhrase.h"

#include <QJsonDocument>
#include <QJsonObject>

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
    QByteArray body;
    if (reply->isOpen() && reply->isReadable())
        body = reply->readAll();
    m_message = messageFromBody(body, reply->errorString()).toUtf8();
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
            return msg.toString();
    }
    return QString::fromUtf8(body);
}
