#pragma once

#include "networkRequest.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

class NetworkError;

// The request frame that the ticket and announcement handlers share.
namespace SupportRequests {

// A request to `url` carrying the session token raw as Authorization, with no scheme word.
NetworkRequest authorized(const QUrl &url, const QString &token);

// A list address: `page` and `size` in decimal, then the `extra` items in their order.
QUrl pagedUrl(const QString &endpoint, int page, int size, const QList<QPair<QString, QString>> &extra = {});

// What the user is told of a failed request: a refused session (HTTP 401 or 403) as such, else
// the request layer's message.
QString failureText(const NetworkError &error);

} // namespace SupportRequests
