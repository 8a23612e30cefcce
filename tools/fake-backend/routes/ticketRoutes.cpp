/*
 * `seedTickets` runs once at registration. It turns the fixture's relative minutes into epoch
 * milliseconds and splits the fixture into "tickets" and "ticket_settings". Each handler reads the
 * whole "tickets" array as a copy, changes it and writes it all back with `replaceData`, through
 * `storeTicket` and `addFollow`. `findTicket` is the only lookup, and it only matches tickets of
 * the calling user. A staff reply is a single-shot timer that finds its ticket again by id when it
 * fires, because the array may have changed in the meantime.
 */
#include "fakeRoutes.h"
#include "supportFixtures.h"

#include <QTimer>

#include <algorithm>

// Support tickets: list (open or by status, paged), detail with its thread, create, update
// (close) and replies. What users post is kept for the run. A new ticket gets a reply of the
// support staff after `staff_reply_delay_ms` of the document "ticket_settings" (tests set it;
// negative: never), so the demo shows a living thread.
//
// Documents: "tickets" (every ticket with its `follow` thread, times in epoch milliseconds) and
// "ticket_settings". BRINDLOW_FAKE_STAFF_REPLY_MS replaces the delay of the demo data.

namespace {

using namespace FakeRoutes::Support;

// Ticket status numbers: 4 is closed, 1 means the last word was the user's and 2 means the staff
// answered.
constexpr int ClosedStatus = 4;
constexpr int WaitingForStaff = 1;
constexpr int AnsweredByStaff = 2;
// Upper bound of 1048576 characters on the whole image reply string, data-URL prefix included.
constexpr qsizetype MaxImageReply = 1 << 20;

QJsonArray tickets(const FakeBackend &backend)
{
    // This returns a copy, so changes only stick once they are written back with `replaceData`; if
    // "tickets" is missing, the result is an empty array.
    return backend.data().value(QStringLiteral("tickets")).toArray();
}

// The index of the user's ticket with this id in "tickets", or -1: another user's ticket is
// as unknown as a missing one.
int findTicket(const FakeBackend &backend, int userId, int ticketId)
{
    // Linear scan in which the first match wins.
    const QJsonArray all = tickets(backend);
    for (int i = 0; i < all.size(); ++i) {
        if (all[i][QLatin1String("id")].toInt() == ticketId
            && all[i][QLatin1String("user_id")].toInt() == userId)
            return i;
    }
    return -1;
}

void storeTicket(FakeBackend &backend, int index, const QJsonObject &ticket)
{
    // `index` must come from `findTicket` on the current data, since the whole array is replaced
    // with the one element changed.
    QJsonArray all = tickets(backend);
    all[index] = ticket;
    backend.replaceData(QStringLiteral("tickets"), all);
}

int nextFollowId(const FakeBackend &backend)
{
    int last = 0;
    // Thread message ids are unique across all tickets: with existing ids 3 and 7 the next is 8,
    // and with no messages it is 1.
    for (const QJsonValue &ticket : tickets(backend)) {
        for (const QJsonValue &follow : ticket[QLatin1String("follow")].toArray())
            last = std::max(last, follow[QLatin1String("id")].toInt());
    }
    return last + 1;
}

// Appends a message to the ticket's thread and gives the ticket its new status.
QJsonObject addFollow(FakeBackend &backend, int index, const QString &from, int type, const QString &content,
                      int status)
{
    QJsonObject ticket = tickets(backend)[index].toObject();
    const QJsonObject follow {
        { QStringLiteral("id"), nextFollowId(backend) },
        { QStringLiteral("ticket_id"), ticket[QLatin1String("id")] },
        { QStringLiteral("from"), from },
        { QStringLiteral("type"), type },
        { QStringLiteral("content"), content },
        { QStringLiteral("created_at"), nowMs() },
    };
    QJsonArray thread = ticket[QLatin1String("follow")].toArray();
    thread.append(follow);
    ticket[QStringLiteral("follow")] = thread;
    // A ticket's status follows its last message: user posts set it to waiting and staff replies
    // set it to answered.
    ticket[QStringLiteral("status")] = status;
    ticket[QStringLiteral("updated_at")] = nowMs();
    storeTicket(backend, index, ticket);
    return follow;
}

void scheduleStaffReply(FakeBackend &backend, int userId, int ticketId)
{
    const QJsonObject settings = backend.data().value(QStringLiteral("ticket_settings")).toObject();
    // A missing delay reads as -1, which turns staff replies off, as an empty reply list does too.
    const int delay = settings[QLatin1String("staff_reply_delay_ms")].toInt(-1);
    const QJsonArray replies = settings[QLatin1String("staff_replies")].toArray();
    if (delay < 0 || replies.isEmpty())
        return;
    // The reply text is picked by ticket id modulo the number of replies. For example, ticket 4001
    // with three replies gets reply 4001 % 3 = 2, the third one.
    const QString text = replies[ticketId % replies.size()].toString();
    // Making the backend the timer's context means Qt drops the callback if the backend is
    // destroyed first. The lambda captures ids rather than the index because the index may be
    // stale by the time it runs.
    QTimer::singleShot(delay, &backend, [&backend, userId, ticketId, text] {
        const int index = findTicket(backend, userId, ticketId);
        // Closed meanwhile, or the data was replaced: nobody to answer.
        if (index < 0 || tickets(backend)[index][QLatin1String("status")].toInt() == ClosedStatus)
            return;
        addFollow(backend, index, QStringLiteral("Support"), 1, text, AnsweredByStaff);
    });
}

void seedTickets(FakeBackend &backend)
{
    // Only seeds when "tickets" is not already an array, so tickets already in the backend's data
    // are not overwritten.
    if (backend.data().value(QStringLiteral("tickets")).isArray())
        return;
    QJsonObject fixture = loadFixture(QStringLiteral("tickets"));
    QJsonArray seeded;
    for (const QJsonValue &value : fixture[QLatin1String("tickets")].toArray()) {
        QJsonObject ticket = value.toObject();
        // `take` removes the relative field while converting it; for example, 90 minutes ago
        // becomes now minus 5,400,000 ms.
        ticket[QStringLiteral("created_at")] = minutesAgo(ticket.take(QLatin1String("created_minutes_ago")));
        ticket[QStringLiteral("updated_at")] = minutesAgo(ticket.take(QLatin1String("updated_minutes_ago")));
        QJsonArray thread;
        for (const QJsonValue &entry : ticket[QLatin1String("follow")].toArray()) {
            QJsonObject follow = entry.toObject();
            // Each fixture message gets its parent's id, matching messages created by `addFollow`.
            follow[QStringLiteral("ticket_id")] = ticket[QLatin1String("id")];
            follow[QStringLiteral("created_at")] = minutesAgo(follow.take(QLatin1String("minutes_ago")));
            thread.append(follow);
        }
        ticket[QStringLiteral("follow")] = thread;
        seeded.append(ticket);
    }
    backend.replaceData(QStringLiteral("tickets"), seeded);

    bool ok = false;
    // The environment variable wins only when it parses as an integer; otherwise the fixture's own
    // delay stays.
    const int delay = qEnvironmentVariableIntValue("BRINDLOW_FAKE_STAFF_REPLY_MS", &ok);
    if (ok)
        fixture[QStringLiteral("staff_reply_delay_ms")] = delay;
    // Whatever else the fixture holds, such as the delay and the staff replies, becomes
    // "ticket_settings".
    fixture.remove(QLatin1String("tickets"));
    backend.replaceData(QStringLiteral("ticket_settings"), fixture);
}

FakeResponse listTickets(const FakeBackend &backend, int userId, const FakeRequest &request)
{
    const auto [page, size] = paging(request, 10);
    // Without a status: the tickets that are still open.
    const bool byStatus = request.query.hasQueryItem(QStringLiteral("status"));
    // A `status` that is present but not a number reads as 0 and is still used as a filter.
    const int status = request.query.queryItemValue(QStringLiteral("status")).toInt();
    QList<QJsonObject> mine;
    for (const QJsonValue &value : tickets(backend)) {
        QJsonObject ticket = value.toObject();
        const int ticketStatus = ticket[QLatin1String("status")].toInt();
        if (ticket[QLatin1String("user_id")].toInt() != userId
            || (byStatus ? ticketStatus != status : ticketStatus == ClosedStatus))
            continue;
        // The list carries no threads.
        ticket.remove(QLatin1String("follow"));
        mine.append(ticket);
    }
    // Sorted by `updated_at`, newest first; the stable sort keeps array order among equal times.
    std::stable_sort(mine.begin(), mine.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a[QLatin1String("updated_at")].toInteger() > b[QLatin1String("updated_at")].toInteger();
    });
    QJsonArray all;
    for (const QJsonObject &ticket : mine)
        all.append(ticket);
    // `total` counts every match before paging. For example, with 23 matches, page 3 and size 10,
    // the list holds matches 20 to 22.
    return FakeResponse::envelope(QJsonObject { { QStringLiteral("list"), pageOf(all, page, size) },
                                                { QStringLiteral("page"), page },
                                                { QStringLiteral("size"), size },
                                                { QStringLiteral("total"), all.size() } });
}

FakeResponse ticketNotFound()
{
    // Reported through the envelope's message, while the update route answers a missing ticket
    // with `failure(404)`.
    return FakeResponse::envelope(QJsonValue::Null, QStringLiteral("Ticket does not exist"));
}

} // namespace

void FakeRoutes::registerTicketRoutes(FakeBackend &backend)
{
    // Seeding before any route exists ensures that handlers always find "tickets" and
    // "ticket_settings" in place.
    seedTickets(backend);
    const QString base = QStringLiteral("/v1/public/ticket/");

    backend.route("GET", base + QStringLiteral("list"), [&backend](const FakeRequest &request) {
        const auto userId = backend.authenticatedUser(request);
        return userId ? listTickets(backend, *userId, request) : FakeBackend::unauthorized();
    });

    backend.route("GET", base + QStringLiteral("detail"), [&backend](const FakeRequest &request) {
        const auto userId = backend.authenticatedUser(request);
        if (!userId)
            return FakeBackend::unauthorized();
        // A missing or non-numeric id reads as 0.
        const int index
            = findTicket(backend, *userId, request.query.queryItemValue(QStringLiteral("id")).toInt());
        return index < 0 ? ticketNotFound() : FakeResponse::envelope(tickets(backend)[index]);
    });

    backend.route("POST", base, [&backend](const FakeRequest &request) {
        const auto userId = backend.authenticatedUser(request);
        if (!userId)
            return FakeBackend::unauthorized();
        const QString title = request.bodyText(QStringLiteral("title")).trimmed();
        const QString description = request.bodyText(QStringLiteral("description")).trimmed();
        if (title.isEmpty() || description.isEmpty())
            return FakeResponse::failure(400, QStringLiteral("Title and description are required"));
        // The new id is one above the larger of 4000 and the highest existing id, so the first
        // ticket gets 4001.
        int id = 4000;
        for (const QJsonValue &ticket : tickets(backend))
            id = std::max(id, ticket[QLatin1String("id")].toInt());
        const QJsonObject ticket {
            { QStringLiteral("id"), id + 1 },
            { QStringLiteral("user_id"), *userId },
            { QStringLiteral("title"), title },
            { QStringLiteral("description"), description },
            { QStringLiteral("status"), WaitingForStaff },
            { QStringLiteral("follow"), QJsonArray() },
            { QStringLiteral("created_at"), nowMs() },
            { QStringLiteral("updated_at"), nowMs() },
        };
        QJsonArray all = tickets(backend);
        all.append(ticket);
        backend.replaceData(QStringLiteral("tickets"), all);
        // Scheduled after the ticket is stored so that the timer's lookup can find it.
        scheduleStaffReply(backend, *userId, id + 1);
        return FakeResponse::envelope(ticket);
    });

    backend.route("PUT", base, [&backend](const FakeRequest &request) {
        const auto userId = backend.authenticatedUser(request);
        if (!userId)
            return FakeBackend::unauthorized();
        const QJsonObject body = request.json();
        const int index = findTicket(backend, *userId, body[QLatin1String("id")].toInt());
        if (index < 0)
            return FakeResponse::failure(404, QStringLiteral("Ticket does not exist"));
        QJsonObject ticket = tickets(backend)[index].toObject();
        // A missing status keeps the current one; any integer is accepted, and 4 closes the
        // ticket, which stops both staff replies and further posts.
        ticket[QStringLiteral("status")]
            = body[QLatin1String("status")].toInt(ticket[QLatin1String("status")].toInt());
        ticket[QStringLiteral("updated_at")] = nowMs();
        storeTicket(backend, index, ticket);
        return FakeResponse::envelope(QJsonValue::Null);
    });

    backend.route("POST", base + QStringLiteral("follow"), [&backend](const FakeRequest &request) {
        const auto userId = backend.authenticatedUser(request);
        if (!userId)
            return FakeBackend::unauthorized();
        const QJsonObject body = request.json();
        const int index = findTicket(backend, *userId, body[QLatin1String("ticket_id")].toInt());
        if (index < 0)
            return ticketNotFound();
        // Posting to a closed ticket is refused before the body is checked.
        if (tickets(backend)[index][QLatin1String("status")].toInt() == ClosedStatus)
            return FakeResponse::envelope(QJsonValue::Null, QStringLiteral("Ticket is closed"));
        const int type = body[QLatin1String("type")].toInt();
        const QString content = body[QLatin1String("content")].toString();
        // Type 1 is a text reply and type 2 an image given as a data URL.
        if ((type != 1 && type != 2) || content.trimmed().isEmpty())
            return FakeResponse::failure(400, QStringLiteral("Invalid reply"));
        if (type == 2
            && (!content.startsWith(QLatin1String("data:image/")) || content.size() > MaxImageReply))
            return FakeResponse::failure(413, QStringLiteral("Image is too large or not an image"));
        // Whatever the client claims, a user's post is the user's.
        return FakeResponse::envelope(
            addFollow(backend, index, QStringLiteral("User"), type, content, WaitingForStaff));
    });
}
