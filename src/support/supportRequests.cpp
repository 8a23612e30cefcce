#include "supportRequests.h"

#include "errorPhrase.h"
#include "networkError.h"
#include "networkHandler.h"

#include <QUrlQuery>

namespace SupportRequests {

NetworkRequest authorized(const QUrl &url, const QString &token)
{
    NetworkRequest builder = NetworkHandler::getDirectInstance()->request();
    // Ticket threads carry their images (up to 1 MB each) as data URLs: a page of them may pass
    // the request layer's usual ceiling for JSON.
    builder.url(url).sessionToken(token).maxReplyBytes(64 * 1024 * 1024);
    return builder;
}

QUrl pagedUrl(const QString &endpoint, int page, int size, const QList<QPair<QString, QString>> &extra)
{
    QUrl url(endpoint);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("size"), QString::number(size));
    for (const auto &[name, value] : extra)
        query.addQueryItem(name, value);
    url.setQuery(query);
    return url;
}

QString failureText(const NetworkError &error)
{
    if (error.isAuthError())
        return ERROR_PHRASE("Authentication expired, please log in again");
    return error.userMessage();
}

} // namespace SupportRequests
