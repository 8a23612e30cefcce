/*
 * Registers three routes that read and change the shared backend data through `backend.data()`.
 * The node-list route needs no login: it looks up the `token` query value and returns its links as
 * base64 text. The free-claim and plan-list routes first need `authenticatedUser` to yield an id.
 * A free claim appends a new subscription record to the user's data unless an earlier free one is
 * still running. Every lambda captures `backend` by reference, so the backend must outlive its
 * routes.
 */
#include "fakeBackend.h"
#include "fakeRoutes.h"

#include <QRandomGenerator>

// Node lists (base64 share links), the free-plan claim and the plan catalogue.
void FakeRoutes::registerSubscribeRoutes(FakeBackend &backend)
{
    backend.route("GET", QStringLiteral("/api/subscribe"), [&backend](const FakeRequest &request) {
        const QString token = request.query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
        const QStringList links = backend.data().nodeLinks(token);
        if (links.isEmpty())
            return FakeResponse::text("subscription not found", 404);
        // Links are joined with newlines, encoded as UTF-8 and then base64, so links "a" and "b"
        // become the base64 of "a\nb", sent as plain text.
        return FakeResponse::text(links.join(QLatin1Char('\n')).toUtf8().toBase64());
    });

    backend.route("POST", QStringLiteral("/v1/public/subscribe/claim_free"),
                  [&backend](const FakeRequest &request) {
                      const auto userId = backend.authenticatedUser(request);
                      if (!userId)
                          return FakeBackend::unauthorized();
                      // One free plan at a time: while one runs, the next claim waits for its end.
                      const qint64 now = FakeData::nowSeconds();
                      // Only records with `subscribe_id` 1 are the free plan; records of any other
                      // plan never block a claim.
                      for (const QJsonValue &item : backend.data().subscriptionsOf(*userId)) {
                          if (item[QLatin1String("subscribe_id")].toInt() != 1)
                              continue;
                          // With `expire_time` 1000 and now 400, `remaining` is 600 seconds and
                          // the claim is refused with that number; an expired record (remaining 0
                          // or less) is skipped.
                          const qint64 remaining = item[QLatin1String("expire_time")].toInteger() - now;
                          if (remaining > 0) {
                              return FakeResponse::envelope(
                                  QJsonObject { { QStringLiteral("success"), false },
                                                { QStringLiteral("remaining_time"), remaining } });
                          }
                      }
                      // Each 64-bit random number is written in hex and left-padded with zeros to
                      // 16 digits, so the token is always 32 hex characters.
                      const QString token = QString::number(QRandomGenerator::global()->generate64(), 16)
                                                .rightJustified(16, QLatin1Char('0'))
                          + QString::number(QRandomGenerator::global()->generate64(), 16)
                                .rightJustified(16, QLatin1Char('0'));
                      // The record id is 6000 plus the user id, so every free claim of one user
                      // carries the same id. Durations are given in days relative to now, and the
                      // quota is written in qint64 because 10 * 1024^3 = 10737418240 would
                      // overflow an int.
                      backend.data().addSubscription(QJsonObject {
                          { QStringLiteral("id"), 6000 + *userId },
                          { QStringLiteral("user_id"), *userId },
                          { QStringLiteral("order_id"), 0 },
                          { QStringLiteral("subscribe_id"), 1 },
                          { QStringLiteral("subscribe"),
                            QJsonObject { { QStringLiteral("id"), 1 },
                                          { QStringLiteral("name"), QStringLiteral("Free Claim") },
                                          { QStringLiteral("description"),
                                            QStringLiteral("Free routes, renewed on request") },
                                          { QStringLiteral("traffic"), qint64(10) * 1024 * 1024 * 1024 },
                                          { QStringLiteral("device_limit"), 1 } } },
                          { QStringLiteral("start_days_ago"), 0 },
                          { QStringLiteral("expire_in_days"), 7 },
                          { QStringLiteral("reset_in_days"), 0 },
                          { QStringLiteral("traffic"), qint64(10) * 1024 * 1024 * 1024 },
                          { QStringLiteral("download"), 0 },
                          { QStringLiteral("upload"), 0 },
                          { QStringLiteral("token"), token },
                          { QStringLiteral("status"), 1 },
                          { QStringLiteral("is_try_out"), false },
                          { QStringLiteral("node_set"), QStringLiteral("free") },
                          { QStringLiteral("nodes"), QJsonArray() },
                      });
                      // Success carries no data; the new subscription shows up through the user's
                      // subscription list.
                      return FakeResponse::envelope(QJsonObject { { QStringLiteral("success"), true } });
                  });

    backend.route("GET", QStringLiteral("/v1/public/subscribe/list"), [&backend](const FakeRequest &request) {
        if (!backend.authenticatedUser(request))
            return FakeBackend::unauthorized();
        // A missing "plans" value turns into an empty array, which gives an empty list with total
        // 0.
        const QJsonArray plans = backend.data().value(QStringLiteral("plans")).toArray();
        return FakeResponse::envelope(
            QJsonObject { { QStringLiteral("list"), plans }, { QStringLiteral("total"), plans.size() } });
    });
}
