/*
 * Registers two routes for the logged-in user, both refused unless `authenticatedUser` yields an
 * id. One returns the "profile" value of the user's account record and the other returns the
 * user's subscription records.
 */
#include "fakeBackend.h"
#include "fakeRoutes.h"

// The logged-in user's profile and subscriptions.
void FakeRoutes::registerUserRoutes(FakeBackend &backend)
{
    backend.route("GET", QStringLiteral("/v1/public/user/info"), [&backend](const FakeRequest &request) {
        const auto userId = backend.authenticatedUser(request);
        if (!userId)
            return FakeBackend::unauthorized();
        // The reply is only the "profile" member of the account record, not the whole record.
        const auto account = backend.data().accountById(*userId);
        return FakeResponse::envelope(account->value(QLatin1String("profile")));
    });

    backend.route("GET", QStringLiteral("/v1/public/user/subscribe"), [&backend](const FakeRequest &request) {
        const auto userId = backend.authenticatedUser(request);
        if (!userId)
            return FakeBackend::unauthorized();
        // The whole list is returned without paging, so `total` always equals the list length.
        const QJsonArray list = backend.data().subscriptionsOf(*userId);
        return FakeResponse::envelope(
            QJsonObject { { QStringLiteral("list"), list }, { QStringLiteral("total"), list.size() } });
    });
}
