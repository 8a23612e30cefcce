/*
 * Seeds the announcement list from a fixture once and serves it through one authenticated, paged
 * route.
 */
#include "fakeRoutes.h"
#include "supportFixtures.h"

// The service's announcements, paged, with `popup=true` asking only for those marked to pop up.
// Like the real backend it leaves hidden ones (`show` false) in the list: the client filters.
//
// Document: "announcements" (times in epoch milliseconds).

namespace {

using namespace FakeRoutes::Support;

void seedAnnouncements(FakeBackend &backend)
{
    // An existing list is kept, so announcements set before the routes are registered are not
    // overwritten by the fixture.
    if (backend.data().value(QStringLiteral("announcements")).isArray())
        return;
    QJsonArray seeded;
    for (const QJsonValue &value :
         loadFixture(QStringLiteral("announcements"))[QLatin1String("announcements")].toArray()) {
        QJsonObject announcement = value.toObject();
        // days_ago is removed from the entry and turned into minutes, 3 days being 4320, for
        // minutesAgo; created and updated times are equal.
        const qint64 created
            = minutesAgo(qint64(announcement.take(QLatin1String("days_ago")).toInt()) * 24 * 60);
        announcement[QStringLiteral("created_at")] = created;
        announcement[QStringLiteral("updated_at")] = created;
        seeded.append(announcement);
    }
    backend.replaceData(QStringLiteral("announcements"), seeded);
}

} // namespace

void FakeRoutes::registerAnnouncementRoutes(FakeBackend &backend)
{
    seedAnnouncements(backend);

    backend.route("GET", QStringLiteral("/v1/public/announcement/list"),
                  [&backend](const FakeRequest &request) {
                      // Without a valid token the route answers unauthorized and reads no data.
                      if (!backend.authenticatedUser(request))
                          return FakeBackend::unauthorized();
                      const auto [page, size] = paging(request, 10);
                      // Only the exact text "true" filters; any other value, or none, lists all.
                      const bool popupOnly
                          = request.query.queryItemValue(QStringLiteral("popup")) == QLatin1String("true");
                      QJsonArray all;
                      for (const QJsonValue &announcement :
                           backend.data().value(QStringLiteral("announcements")).toArray()) {
                          if (!popupOnly || announcement[QLatin1String("popup")].toBool())
                              all.append(announcement);
                      }
                      // total counts the list after filtering but before paging, so the client can
                      // tell how many pages there are.
                      return FakeResponse::envelope(
                          QJsonObject { { QStringLiteral("announcements"), pageOf(all, page, size) },
                                        { QStringLiteral("total"), all.size() } });
                  });
}
