// SubscribeHandler: the free-plan claim. The backend grants the free plan, or refuses it with a
// cool-down (a number of seconds, in the reply's data or in its message) or with a message.

#include "subscribeHandler.h"

#include "apiCommon.h"
#include "apiEndpoints.h"
#include "authHandler.h"
#include "claimCooldown.h"
#include "errorPhrase.h"
#include "networkError.h"
#include "networkHandler.h"
#include "networkRequest.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

bool SubscribeHandler::claimFreeSubscription()
{
    AuthHandler *auth = AuthHandler::getInstance();
    const QString token = auth->authToken();
    if (!auth->isLoggedIn() || token.isEmpty()) {
        emit freeSubscriptionClaimFailed(ERROR_PHRASE("Not logged in"));
        return false;
    }

    QJsonObject reply;
    try {
        // A reply that is not JSON reads as an empty object: no msg, no data.
        reply = NetworkHandler::getDirectInstance()
                    ->request()
                    .url(QUrl(ApiEndpoints::Subscribe::ClaimFree))
                    .sessionToken(token)
                    .post()
                    .object();
    } catch (const NetworkError &error) {
        // No renewal here: the user stays logged in and may try again.
        emit freeSubscriptionClaimFailed(error.isAuthError()
                                             ? ERROR_PHRASE("Authentication expired, please log in again")
                                             : error.userMessage());
        return false;
    }

    const QString msg = API::replyMessage(reply);
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    const bool success = data.value(QLatin1String("success")).toBool(false);
    const qint64 remainingSeconds = API::Read::int64(data.value(QLatin1String("remaining_time")));

    if (msg == API::SuccessMsg) {
        if (success) {
            qDebug() << "[SubscribeHandler] Free plan claimed";
            emit freeSubscriptionClaimed();
            fetchNodes();
            return true;
        }
        emit freeSubscriptionClaimUnavailable(remainingSeconds);
        return false;
    }
    // The backend's own wait wins over any number its message names.
    if (remainingSeconds > 0) {
        emit freeSubscriptionClaimUnavailable(remainingSeconds);
        return false;
    }
    const qint64 cooldown = cooldownSecondsFromMessage(msg);
    if (cooldown > 0) {
        emit freeSubscriptionClaimUnavailable(cooldown);
        return false;
    }
    emit freeSubscriptionClaimFailed(msg.isEmpty() ? ERROR_PHRASE("Failed to claim free plan") : msg);
    return false;
}
