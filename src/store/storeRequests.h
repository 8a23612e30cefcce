#pragma once

#include "networkHandler.h"
#include "networkRequest.h"

#include <QString>
#include <QUrl>

// What every store request that acts for the user starts from: the URL and the session token.
inline NetworkRequest storeRequest(const QUrl &url, const QString &token)
{
    return NetworkHandler::getDirectInstance()->request().url(url).sessionToken(token);
}
