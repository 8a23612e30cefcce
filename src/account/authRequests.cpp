/*
 * Builds the pieces the account requests share: the client headers, the account members of a body,
 * and a blocking JSON POST that returns the reply object.
 */
#include "authRequests.h"

#include "networkHandler.h"
#include "requestValues.h"

#include <QJsonDocument>

NetworkRequest::HeaderList AuthRequests::clientHeaders(const QString &loginType)
{
    return {
        { QByteArrayLiteral("X-Original-Forwarded-For"), Platform::publicIpAddress().toUtf8() },
        { QByteArrayLiteral("User-Agent"), Platform::userAgent().toUtf8() },
        { QByteArrayLiteral("Login-Type"), loginType.toUtf8() },
    };
}

QJsonObject AuthRequests::telephoneAccount(const QString &telephone)
{
    // The telephone doubles as the identifier, and the area code is always the fixed one from the
    // header.
    return QJsonObject {
        { QStringLiteral("telephone"), telephone },
        { QStringLiteral("telephone_area_code"), QString::fromLatin1(TelephoneAreaCode) },
        { QStringLiteral("identifier"), telephone },
    };
}

QJsonObject AuthRequests::account(bool byTelephone, const QString &account)
{
    if (byTelephone)
        return telephoneAccount(account);
    // E-mail accounts send the address both as email and as identifier.
    return QJsonObject {
        { QStringLiteral("email"), account },
        { QStringLiteral("identifier"), account },
    };
}

QJsonObject AuthRequests::post(const QString &url, const QJsonObject &body,
                               const NetworkRequest::HeaderList &headers)
{
    // The reply's status is not checked here: callers read its message and catch NetworkError
    // themselves.
    return NetworkHandler::getDirectInstance()
        ->request()
        .url(QUrl(url))
        .body(QJsonDocument(body).toJson(QJsonDocument::Compact))
        .headers(headers)
        .post()
        .object();
}
