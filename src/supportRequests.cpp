/*
 * Builds the support requests: a request carrying the session token as is in the Authorization
 * header, a paged list address, and the text shown for a network failure.
 */
#include "supportRequests.h"

#include "errorPhrase.h"
#include "networkError.h"
#include "networkHandler.h"

#include <QUrlQuery>

namespace SupportRequests {

NetworkRequest authorized(const QUrl &url, const QString &token)
{
    NetworkRequest builder = NetworkHandler::getDirectInstance()->request();
    builder.url(url).header("Authorization", token.toUtf8());
    return builder;
}

QUrl pagedUrl(const QString &endpoint, int page, int size, const QList<QPair<QString, QString>> &extra)
{
    QUrl url(endpoint);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("size"), QString::number(size));
    // page and size come first, then the extra items in their given order; setQuery replaces any
    // query the endpoint already had.
    for (const auto &[name, value] : extra)
        query.addQueryItem(name, value);
    url.setQuery(query);
    return url;
}

QString failureText(const NetworkError &error)
{
    // Any authentication failure gets this one phrase; every other failure gets the error's own
    // message.
    if (error.isAuthError())
        return ERROR_PHRASE("Authentication expired, please log in again");
    return error.userMessage();
}

} // namespace SupportRequests
