#pragma once

#include "networkRequest.h"

#include <QJsonObject>
#include <QString>

// The request conventions of the account calls: compact JSON bodies, the client headers, and
// telephone numbers that always travel with the area code 86.
namespace AuthRequests {

inline constexpr char TelephoneAreaCode[] = "86";

// X-Original-Forwarded-For, User-Agent and Login-Type ("email" or "mobile").
NetworkRequest::HeaderList clientHeaders(const QString &loginType);

// The body members that name a telephone account: telephone, telephone_area_code, identifier.
QJsonObject telephoneAccount(const QString &telephone);

// The body members that name an account: an e-mail account (email, identifier) or a telephone one.
QJsonObject account(bool byTelephone, const QString &account);

// Synchronous POST of `body`; the reply document's object. Throws NetworkError.
QJsonObject post(const QString &url, const QJsonObject &body,
                 const NetworkRequest::HeaderList &headers = NetworkRequest::HeaderList());

} // namespace AuthRequests
