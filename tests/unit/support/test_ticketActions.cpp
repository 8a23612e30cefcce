/*
 * Tests TicketHandler's actions on a single ticket against a fake backend: the detail fetch with
 * its thread, creating a ticket, text replies and closing. The backend starts once for the run,
 * and `resetState` runs before every test function and every data row. Each test restores a
 * session, builds a fresh handler and records its signals with `SignalLog`. It then checks both
 * the emitted sequence and what the backend received, through `queriesTo` and `requestsTo`.
 * Data-driven slots pair a `_data` table with a test that reads each row through `QFETCH`. Later
 * tests cover calls nested inside a waiting request and the `ContentBounds` limits applied to
 * oversized replies.
 */
#include "contentBounds.h"
#include "supportFixture.h"

#include <QApplication>
#include <QSignalSpy>

using namespace SupportTest;

// Registers `FakeResponse` with the meta-type system so that `QTest::addColumn<FakeResponse>` and
// `QFETCH` can carry it in the rows of `failures_data`.
Q_DECLARE_METATYPE(FakeResponse)

// One ticket with its thread, new tickets, text replies and closing, against the fake backend.
class TestTicketActions : public SupportFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startBackend(); }
    void init() { resetState(); }

    // The handler starts empty, and a successful fetch emits three signals in a fixed order:
    // loading rises, loading falls, then `ticketDetailFetched` arrives after the flag is already
    // cleared.
    void detailWithThread()
    {
        restoreSession();
        TicketHandler handler;
        QVERIFY(handler.getDetailTicket().isEmpty());
        QVERIFY(handler.getFollows().isEmpty());

        SignalLog log(handler);
        QVERIFY(handler.fetchTicketDetail(openTicket));
        QCOMPARE(log.entries,
                 QStringList({ "isLoadingChanged loading", "isLoadingChanged", "ticketDetailFetched" }));
        // The ticket id goes out as the single query parameter `id=<n>`, with nothing else
        // attached.
        QCOMPARE(queriesTo(ticketDetailPath), QStringList { QStringLiteral("id=%1").arg(openTicket) });

        const QVariantMap detail = handler.getDetailTicket();
        QCOMPARE(detail.value("id").toInt(), openTicket);
        QCOMPARE(detail.value("follow_count").toInt(), 4);
        // A backend timestamp becomes a double in the map, so QML receives a plain number.
        QCOMPARE(detail.value("created_at").typeId(), QMetaType::Double);

        const QVariantList follows = handler.getFollows();
        QCOMPARE(follows.size(), 4);
        QStringList shape;
        for (const QVariant &entry : follows) {
            const QVariantMap follow = entry.toMap();
            // `QVariantMap` keys come back sorted, so this compares the exact field set of every
            // follow; a field added or dropped by the handler fails here.
            QCOMPARE(follow.keys(),
                     QStringList({ "content", "created_at", "from", "id", "is_admin", "ticket_id", "type" }));
            QCOMPARE(follow.value("ticket_id").toInt(), openTicket);
            QCOMPARE(follow.value("created_at").typeId(), QMetaType::Double);
            shape << QStringLiteral("%1 %2 %3")
                         .arg(follow.value("from").toString(), follow.value("type").toString(),
                              follow.value("is_admin").toBool() ? "staff" : "own");
        }
        // The backend's order is kept.
        QCOMPARE(shape, QStringList({ "Support 1 staff", "User 2 own", "User 1 own", "Support 1 staff" }));
        // The second follow in the fixture thread is an image reply, and its content stays a data
        // URL.
        QVERIFY(follows[1].toMap().value("content").toString().startsWith("data:image/png;base64,"));
        // The list is not touched by a detail.
        QCOMPARE(handler.ticketCount(), 0);
    }

    // Only the exact string "User" marks a reply as the user's own. A different case, padding, an
    // empty value, a missing field or any other name all give `is_admin` true.
    void senderDecidesTheSide_data()
    {
        QTest::addColumn<QJsonValue>("from");
        QTest::addColumn<bool>("isAdmin");
        QTest::newRow("User") << QJsonValue("User") << false;
        QTest::newRow("lower case") << QJsonValue("user") << true;
        QTest::newRow("padded") << QJsonValue(" User") << true;
        QTest::newRow("empty") << QJsonValue("") << true;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("staff name") << QJsonValue("Mina (Support)") << true;
    }
    void senderDecidesTheSide()
    {
        QFETCH(QJsonValue, from);
        QFETCH(bool, isAdmin);
        restoreSession();
        QJsonObject follow { { "id", 1 }, { "type", 1 }, { "content", "hi" }, { "created_at", 5 } };
        // The "missing" row leaves the key out entirely instead of sending a null value.
        if (!from.isUndefined())
            follow.insert("from", from);
        // Replaces the detail reply for this test with ticket 7, whose thread holds only the one
        // follow built above.
        m_backend.respond(ticketDetailPath,
                          FakeResponse::envelope(QJsonObject {
                              { "id", 7 }, { "title", "t" }, { "follow", QJsonArray { follow } } }));
        TicketHandler handler;
        QVERIFY(handler.fetchTicketDetail(7));
        QCOMPARE(handler.getFollows().first().toMap().value("is_admin").toBool(), isAdmin);
    }

    // Each row names the operation, the path whose reply is replaced, that reply, and the exact
    // text `operationFailed` must carry. A non-empty backend msg passes through unchanged. An
    // empty msg or a non-JSON body falls back to a per-operation text. HTTP 401 and 403 give the
    // re-login text and 500 gives the server-error text. In the 404 row the response body becomes
    // the message.
    void failures_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("error");
        // A well-formed reply whose msg is empty, shared by the rows that expect the handler's own
        // fallback text.
        const FakeResponse emptyMsg = FakeResponse::envelope(QJsonObject(), QString());
        QTest::newRow("detail, unknown ticket")
            << "detail" << ticketDetailPath
            << FakeResponse::envelope(QJsonValue::Null, "Ticket does not exist") << "Ticket does not exist";
        QTest::newRow("detail, empty msg")
            << "detail" << ticketDetailPath << emptyMsg << "Failed to fetch ticket detail";
        QTest::newRow("detail, HTTP 401") << "detail" << ticketDetailPath << FakeResponse::failure(401, "no")
                                          << "Authentication expired, please log in again";
        QTest::newRow("create, empty msg") << "create" << ticketPath << emptyMsg << "Failed to create ticket";
        QTest::newRow("create, refused")
            << "create" << ticketPath << FakeResponse::envelope(QJsonValue::Null, "Too many open tickets")
            << "Too many open tickets";
        QTest::newRow("reply, empty msg") << "reply" << followPath << emptyMsg << "Failed to create reply";
        QTest::newRow("reply, not JSON")
            << "reply" << followPath << FakeResponse::text("oops") << "Failed to create reply";
        QTest::newRow("reply, HTTP 500") << "reply" << followPath << FakeResponse::failure(500, "boom")
                                         << "Server error, please try again later";
        QTest::newRow("close, HTTP 403") << "close" << ticketPath << FakeResponse::failure(403, "no")
                                         << "Authentication expired, please log in again";
        QTest::newRow("close, HTTP 404")
            << "close" << ticketPath << FakeResponse::failure(404, "Ticket does not exist")
            << "Ticket does not exist";
    }
    // Each failure reports one text after isLoading fell, and changes nothing held.
    void failures()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(FakeResponse, response);
        QFETCH(QString, error);
        restoreSession();
        TicketHandler handler;
        // The list cache and the open thread are filled first, so the checks at the end can prove
        // that a failure leaves both of them intact.
        QVERIFY(handler.fetchTickets(1, 50, -1));
        QVERIFY(handler.fetchTicketDetail(openTicket));
        // The failing reply is installed only after those two fetches, so they received the normal
        // fixture data.
        m_backend.respond(path, response);

        SignalLog log(handler);
        // `result` starts true so that a branch which never assigns it would still fail the
        // `QVERIFY(!result)` below.
        bool result = true;
        if (operation == "detail")
            result = handler.fetchTicketDetail(openTicket);
        else if (operation == "create")
            result = handler.createTicket("Title", "Body");
        else if (operation == "reply")
            result = handler.createFollow(openTicket, "Hello");
        else
            result = handler.closeTicket(openTicket);
        QVERIFY(!result);
        QCOMPARE(log.entries,
                 QStringList({ "isLoadingChanged loading", "isLoadingChanged", "failed: " + error }));
        QCOMPARE(handler.getDetailTicket().value("id").toInt(), openTicket);
        QCOMPARE(handler.getFollows().size(), 4);
        // The argument order here is status, page, size, which differs from `fetchTickets(page,
        // size, status)`.
        QVERIFY(handler.hasFetchedTickets(-1, 1, 50));
    }

    void createTicketDropsTheCacheAndGetsAStaffReply()
    {
        restoreSession();
        // The fake staff answer arrives only after this delay, which is why the end of the test
        // polls for it instead of checking once.
        setStaffReplyDelay(50);
        TicketHandler handler;
        // Both tabs' first pages are cached and a thread is opened, so the test can show that
        // creating a ticket drops both cache entries but keeps what is on screen.
        QVERIFY(handler.fetchTickets(1, 50, -1));
        QVERIFY(handler.fetchTickets(1, 50, 4));
        QVERIFY(handler.fetchTicketDetail(openTicket));

        SignalLog log(handler);
        // Texts go as typed, untrimmed.
        QVERIFY(handler.createTicket(" No connection on hotel Wi-Fi", "It times out.\n"));
        const FakeRequest sent = m_backend.requestsTo(ticketPath).last();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.json(),
                 QJsonObject(
                     { { "title", " No connection on hotel Wi-Fi" }, { "description", "It times out.\n" } }));
        // Three entries: loading on, loading off, and `ticketCreated` followed by the new id.
        QCOMPARE(log.entries.size(), 3);
        QVERIFY(log.entries.last().startsWith("ticketCreated "));
        // Parses the new ticket's id out of the log entry, as the second space-separated word.
        const int id = log.entries.last().section(' ', 1).toInt();
        QVERIFY(id > 4110);

        // The shown list and the open ticket stay; every cached page is gone.
        QCOMPARE(handler.ticketCount(), 1);
        QCOMPARE(handler.getDetailTicket().value("id").toInt(), openTicket);
        QVERIFY(!handler.hasFetchedTickets(-1, 1, 50));
        QVERIFY(!handler.hasFetchedTickets(4, 1, 50));
        // `listFetchedAt` falls back to 0 along with the cache, marking the shown list as not
        // fresh.
        QCOMPARE(handler.listFetchedAt(), 0);
        // With the cache empty, `ensureTickets` has to request the page. The new ticket then comes
        // first, ahead of the fixture's open one.
        QVERIFY(handler.ensureTickets(1, 50, -1));
        QCOMPARE(handler.ticketCount(), 2);
        QCOMPARE(handler.getTicket(0).value("id").toInt(), id);

        // The support staff answer a moment later.
        QTRY_VERIFY_WITH_TIMEOUT(handler.fetchTicketDetail(id) && handler.getFollows().size() == 1, 5000);
        const QVariantMap answer = handler.getFollows().first().toMap();
        QVERIFY(answer.value("is_admin").toBool());
        QCOMPARE(answer.value("type").toInt(), 1);
        QVERIFY(!answer.value("content").toString().isEmpty());
    }

    void textReply()
    {
        restoreSession();
        TicketHandler handler;
        QVERIFY(handler.fetchTicketDetail(openTicket));
        SignalLog log(handler);
        // The padding is kept so the request body can prove the text goes out untrimmed.
        QVERIFY(handler.createFollow(openTicket, "  Still slow tonight.  "));
        QCOMPARE(log.entries,
                 QStringList({ "isLoadingChanged loading", "isLoadingChanged", "followCreated" }));
        QCOMPARE(m_backend.requestsTo(followPath).last().json(),
                 QJsonObject({ { "ticket_id", openTicket },
                               { "from", "User" },
                               { "type", 1 },
                               { "content", "  Still slow tonight.  " } }));
        // The thread changes only with the next detail fetch.
        QCOMPARE(handler.getFollows().size(), 4);
        QVERIFY(handler.fetchTicketDetail(openTicket));
        QCOMPARE(handler.getFollows().size(), 5);
        QCOMPARE(handler.getFollows().last().toMap().value("content").toString(),
                 QStringLiteral("  Still slow tonight.  "));
        // The reply was sent with from "User", so it is read back as the user's own.
        QVERIFY(!handler.getFollows().last().toMap().value("is_admin").toBool());
    }

    // Closing sends a PUT that sets status 4, the same status the closed tab lists, and
    // invalidates the cached open page.
    void closeTicket()
    {
        restoreSession();
        TicketHandler handler;
        QVERIFY(handler.fetchTickets(1, 50, -1));
        SignalLog log(handler);
        QVERIFY(handler.closeTicket(openTicket));
        QCOMPARE(log.entries,
                 QStringList({ "isLoadingChanged loading", "isLoadingChanged", "ticketClosed" }));
        const FakeRequest sent = m_backend.requestsTo(ticketPath).last();
        QCOMPARE(sent.method, QByteArray("PUT"));
        QCOMPARE(sent.json(), QJsonObject({ { "id", openTicket }, { "status", 4 } }));
        QVERIFY(!handler.hasFetchedTickets(-1, 1, 50));
        // The shown list still holds the closed ticket until `ensureTickets` or `fetchTickets`
        // runs again for that tab.
        QCOMPARE(handler.ticketCount(), 1); // until the page asks again

        // The closed tab now holds the ticket just closed and the fixture's already-closed one.
        QVERIFY(handler.ensureTickets(1, 50, 4));
        QCOMPARE(handler.ticketCount(), 2);
        // A closed ticket takes no more replies.
        QSignalSpy failed(&handler, &TicketHandler::operationFailed);
        // The backend refuses replies to a closed ticket, and the refusal text reaches
        // `operationFailed` unchanged.
        QVERIFY(!handler.createFollow(openTicket, "one more thing"));
        QCOMPARE(failed.first().first().toString(), QStringLiteral("Ticket is closed"));
    }

    void anotherAccountsTicketIsUnknown()
    {
        // A different account asks for the demo account's ticket. The detail fetch, the reply and
        // the close all fail with "Ticket does not exist", and no detail is held.
        restoreSession(telephoneUser, QStringLiteral("+86 13800138000"));
        TicketHandler handler;
        QSignalSpy failed(&handler, &TicketHandler::operationFailed);
        QVERIFY(!handler.fetchTicketDetail(openTicket));
        QVERIFY(!handler.createFollow(openTicket, "hello"));
        QVERIFY(!handler.closeTicket(openTicket));
        QCOMPARE(failed.size(), 3);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("Ticket does not exist"));
        QVERIFY(handler.getDetailTicket().isEmpty());
    }

    // Without `restoreSession` there is no token. Each operation, including the image reply
    // pointing at a missing file, fails before any request with one "Not logged in" signal and no
    // loading signals.
    void nothingWithoutALogIn()
    {
        TicketHandler handler;
        SignalLog log(handler);
        const QList<std::function<bool()>> operations {
            [&] { return handler.fetchTickets(); },
            [&] { return handler.ensureTickets(); },
            [&] { return handler.fetchTicketDetail(1); },
            [&] { return handler.createTicket("a", "b"); },
            [&] { return handler.createFollow(1, "a"); },
            [&] { return handler.closeTicket(1); },
            [&] { return handler.createImageFollow(1, QUrl::fromLocalFile("/nonexistent.png")); },
        };
        for (const auto &operation : operations)
            QVERIFY(!operation());
        QCOMPARE(log.entries, QStringList(operations.size(), QStringLiteral("failed: Not logged in")));
        QVERIFY(!handler.hasFetchedTickets());
        // No operation reached the backend, so the login check comes before any request is built.
        QVERIFY(m_backend.requests().isEmpty());
    }

    // Calls made while a request waits run nested: the inner one ends the loading state, the
    // outer one then ends without a second signal.
    void nestedOperationsShareTheLoadingFlag()
    {
        restoreSession();
        TicketHandler handler;
        // Holds the next detail reply for 300 ms, once. During that wait `duringNextWait` runs the
        // reply call, which therefore completes before the outer fetch returns.
        m_backend.delay(ticketDetailPath, 300, 1);
        bool inner = false;
        duringNextWait(this, [&] { inner = handler.createFollow(openTicket, "while waiting"); });
        SignalLog log(handler);
        QVERIFY(handler.fetchTicketDetail(openTicket));
        QVERIFY(inner);
        // Only one loading pair appears. `followCreated` comes before `ticketDetailFetched`
        // because the inner call finishes first.
        QCOMPARE(log.entries,
                 QStringList({ "isLoadingChanged loading", "isLoadingChanged", "followCreated",
                               "ticketDetailFetched" }));
    }

    // A thread far beyond a real one: the drawer receives the latest messages, each text cut
    // to what a bubble shows, and image replies that are no picture, or far larger ones than a
    // thread decodes, left empty.
    void oversizedThreadIsBounded()
    {
        restoreSession();
        // Fifty text replies beyond the thread bound, followed by the five-entry tail; ids run
        // from 1 through `replies` + 5.
        const int replies = ContentBounds::MaxThreadMessages + 50;
        QJsonArray follow;
        for (int i = 0; i < replies; ++i)
            follow.append(QJsonObject { { "id", i + 1 },
                                        { "from", "Support" },
                                        { "type", 1 },
                                        { "content", QStringLiteral("r%1").arg(i + 1) } });
        const QString pixel = QStringLiteral("data:image/"
                                             "png;base64,"
                                             "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8B"
                                             "QDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
        // A small PNG whose header claims 20,000 x 20,000 pixels.
        const QString huge
            = QStringLiteral("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAATiAAAE4gAQAAAADLC3uUAAAADElEQVR4"
                             "nGNgoD0AAABkAAGGZDw1AAAAAElFTkSuQmCC");
        // The tail, in order: one megabyte of text, a valid one-pixel PNG, the oversized PNG, a
        // data URL that is not an image, and a remote address. All are image replies except the
        // first.
        const QList<QPair<int, QString>> tail {
            { 1, QString(1024 * 1024, QLatin1Char('x')) },
            { 2, pixel },
            { 2, huge },
            { 2, QStringLiteral("data:image/png;base64,aGVsbG8gd29ybGQ=") },
            { 2, QStringLiteral("https://tracker.example/p.png") },
        };
        for (const auto &[type, content] : tail)
            follow.append(QJsonObject { { "id", follow.size() + 1 },
                                        { "from", "Support" },
                                        { "type", type },
                                        { "content", content } });
        m_backend.respond(
            ticketDetailPath,
            FakeResponse::envelope(QJsonObject { { "id", 7 },
                                                 { "title", QString(100000, QLatin1Char('T')) },
                                                 { "description", QString(100000, QLatin1Char('D')) },
                                                 { "follow", follow } }));
        TicketHandler handler;
        QVERIFY(handler.fetchTicketDetail(7));
        const QVariantList follows = handler.getFollows();
        // Only the latest `MaxThreadMessages` follows are kept; the last id equal to `replies` +
        // `tail.size()` shows the cut falls at the start of the thread.
        QCOMPARE(follows.size(), ContentBounds::MaxThreadMessages);
        QCOMPARE(follows.last().toMap().value("id").toInt(), replies + tail.size());
        // `content(n)` counts from the end, so `content(1)` is the last follow and `content(5)` is
        // the first tail entry.
        const auto content = [&follows](int fromEnd) {
            return follows.at(follows.size() - fromEnd).toMap().value("content").toString();
        };
        // The megabyte text is cut to exactly `MaxMessageChars`.
        QCOMPARE(content(5).size(), ContentBounds::MaxMessageChars);
        // The valid pixel image passes through unchanged.
        QCOMPARE(content(4), pixel);
        // The oversized PNG, the non-image data URL and the remote URL are each replaced by an
        // empty string.
        QCOMPARE(content(3), QString());
        QCOMPARE(content(2), QString());
        QCOMPARE(content(1), QString());
        const QVariantMap detail = handler.getDetailTicket();
        // The title is exposed as `subject` and the description as `content`, each cut to its own
        // bound.
        QCOMPARE(detail.value("subject").toString().size(), ContentBounds::MaxTitleChars);
        QCOMPARE(detail.value("content").toString().size(), ContentBounds::MaxMessageChars);
    }

    // The open thread is fetched every five seconds and read on the window's thread: a thread
    // past its byte bound is refused before it is read, and the drawer keeps what it showed. The
    // refusal is ours, not the server's: it is named as data that did not load, and told apart so
    // that the page stops asking.
    void oversizedThreadReplyIsRefused()
    {
        restoreSession();
        // This single follow's content alone is `MaxThreadReplyBytes` characters, so the whole
        // reply body exceeds the byte bound.
        const QJsonObject follow { { "id", 1 },
                                   { "from", "Support" },
                                   { "type", 1 },
                                   { "content",
                                     QString(int(ContentBounds::MaxThreadReplyBytes), QLatin1Char('x')) } };
        m_backend.respond(ticketDetailPath,
                          FakeResponse::envelope(QJsonObject {
                              { "id", 7 }, { "title", "t" }, { "follow", QJsonArray { follow } } }));
        TicketHandler handler;
        SignalLog log(handler);
        QSignalSpy refused(&handler, &TicketHandler::ticketDetailRefused);
        // The fetch fails with the generic detail text and also emits `ticketDetailRefused` with
        // the ticket id. Loading has ended, and nothing was stored.
        QVERIFY(!handler.fetchTicketDetail(7));
        QCOMPARE(log.entries.last(), QStringLiteral("failed: Failed to fetch ticket detail"));
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().first().toInt(), 7);
        QVERIFY(!handler.isLoading());
        QVERIFY(handler.getDetailTicket().isEmpty());
    }
};

BRINDLOW_TEST_MAIN(TestTicketActions)
#include "test_ticketActions.moc"
