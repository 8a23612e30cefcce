#pragma once

#include "networkHandler.h"
#include "networkRequest.h"

#include <QString>
#include <QUrl>

// What every store request that acts for the user starts from: the URL and the session token,
// sent bare in Authorization (the backend takes it without a scheme word).
inline NetworkRequest storeRequest(const QUrl &url, const QString &token)
{
    return NetworkHandler::getDirectInstance()->request().url(url).header("Authorization", token.toUtf8());
}
