/*
 * Tests TicketHandler's ticket lists against the same fake backend: the list query and its
 * Authorization header, the fields of each shown ticket, and paging taken from the reply. It also
 * covers the per-account page cache behind `ensureTickets`, and failures that keep both the shown
 * list and the cache. Further cases cover the single session renewal, clearing everything on a
 * login change, replies that arrive after a logout or after the handler is deleted, and the
 * `ContentBounds` limits on an overlong page.
 */
#include "contentBounds.h"
#include "supportFixture.h"

#include <QApplication>
#include <QSignalSpy>

using namespace SupportTest;

// Lets `listFailures_data` carry `FakeResponse` values in its rows.
Q_DECLARE_METATYPE(FakeResponse)

// The ticket lists: what goes out, what is shown and cached, how the cache lives and how a
// list request fails or renews a refused session.
class TestTicketHandler : public SupportFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startBackend(); }
    void init() { resetState(); }

    // Status -1 leaves the status parameter out; any other value, 0 included, is appended after
    // page and size.
    void listQuery_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("query");
        QTest::newRow("open tab") << 1 << 50 << -1 << "page=1&size=50";
        QTest::newRow("closed tab") << 1 << 50 << 4 << "page=1&size=50&status=4";
        QTest::newRow("status 0 is sent") << 2 << 10 << 0 << "page=2&size=10&status=0";
    }
    void listQuery()
    {
        QFETCH(int, page);
        QFETCH(int, size);
        QFETCH(int, status);
        QFETCH(QString, query);
        // `restoreSession` returns the token that the request must carry.
        const QString token = restoreSession();
        TicketHandler handler;
        QVERIFY(handler.fetchTickets(page, size, status));
        QCOMPARE(queriesTo(ticketListPath), QStringList { query });
        const FakeRequest sent = m_backend.requestsTo(ticketListPath).first();
        QCOMPARE(sent.method, QByteArray("GET"));
        // The bare token, no scheme word.
        QCOMPARE(sent.header("Authorization"), token.toUtf8());
    }

    void openAndClosedLists()
    {
        restoreSession();
        TicketHandler handler;
        SignalLog log(handler);
        QVERIFY(handler.fetchTickets(1, 50, -1));
        // A successful list fetch emits the loading pair, then `ticketsChanged`.
        QCOMPARE(log.entries,
                 QStringList({ "isLoadingChanged loading", "isLoadingChanged", "ticketsChanged" }));
        QCOMPARE(handler.ticketCount(), 1);
        const QVariantMap open = handler.getTicket(0);
        QCOMPARE(open.value("id").toInt(), openTicket);
        QCOMPARE(open.value("subject").toString(), QStringLiteral("Japan routes slow in the evening"));
        QVERIFY(open.value("content").toString().startsWith("Since Monday"));
        QCOMPARE(open.value("status").toInt(), 2);
        // Times reach QML as plain numbers.
        QCOMPARE(open.value("created_at").typeId(), QMetaType::Double);
        QCOMPARE(open.value("updated_at").typeId(), QMetaType::Double);
        QVERIFY(open.value("updated_at").toDouble() > open.value("created_at").toDouble());
        // Sorted keys give the exact set: `title` and `description` reach QML as `subject` and
        // `content`, and no other backend field passes through.
        QCOMPARE(open.keys(),
                 QStringList({ "content", "created_at", "id", "status", "subject", "updated_at" }));
        QCOMPARE(handler.currentPage(), 1);
        QCOMPARE(handler.pageSize(), 50);
        QCOMPARE(handler.totalTickets(), 1);
        // A successful fetch stamps a positive fetch time.
        QVERIFY(handler.listFetchedAt() > 0);

        QVERIFY(handler.fetchTickets(1, 50, 4));
        QCOMPARE(handler.ticketCount(), 1);
        QCOMPARE(handler.getTicket(0).value("id").toInt(), closedTicket);
        QCOMPARE(handler.getTicket(0).value("status").toInt(), 4);

        // Out-of-range indexes on either side return an empty map instead of failing.
        QVERIFY(handler.getTicket(-1).isEmpty());
        QVERIFY(handler.getTicket(handler.ticketCount()).isEmpty());
        // Status first: this asks for status 4, page 1, size 10, which was never fetched.
        QVERIFY(!handler.hasFetchedTickets(4));
        QVERIFY(handler.hasFetchedTickets(4, 1, 50));
        QVERIFY(handler.hasFetchedTickets(-1, 1, 50));
    }

    void pagingFollowsTheBackend()
    {
        restoreSession();
        // Twelve extra tickets join the fixture data, which brings the reported total to 13.
        QJsonArray many = m_fixtureTickets.toArray();
        for (int i = 0; i < 12; ++i) {
            many.append(QJsonObject { { "id", 5000 + i },
                                      { "user_id", demoUser },
                                      { "title", QStringLiteral("Ticket %1").arg(i) },
                                      { "description", "…" },
                                      { "status", 1 },
                                      { "created_at", 1000 + i },
                                      { "updated_at", 1000 + i } });
        }
        m_backend.replaceData("tickets", many);
        TicketHandler handler;
        QVERIFY(handler.fetchTickets(2, 5, -1));
        QCOMPARE(handler.ticketCount(), 5);
        QCOMPARE(handler.currentPage(), 2);
        QCOMPARE(handler.pageSize(), 5);
        QCOMPARE(handler.totalTickets(), 13);
        // Newest first: page 2 starts after the open demo ticket and four of the new ones.
        QCOMPARE(handler.getTicket(0).value("id").toInt(), 5007);

        // Page and size come from the reply, the cache key from the request; a total beyond the
        // int range is kept whole.
        const qint64 huge = qint64(5) * 1000 * 1000 * 1000;
        m_backend.respond(ticketListPath,
                          FakeResponse::envelope(QJsonObject { { "page", 3 },
                                                               { "size", 20 },
                                                               { "total", QString::number(huge) },
                                                               { "list", QJsonArray() } }),
                          1);
        QVERIFY(handler.fetchTickets(1, 50, -1));
        QCOMPARE(handler.currentPage(), 3);
        QCOMPARE(handler.pageSize(), 20);
        QCOMPARE(handler.totalTicketsWhole(), huge);
        QCOMPARE(handler.totalTickets(), int(huge));
        QCOMPARE(handler.ticketCount(), 0);
        // The page is cached under the requested page 1, size 50, not under the reply's page 3,
        // size 20.
        QVERIFY(handler.hasFetchedTickets(-1, 1, 50));
        QVERIFY(!handler.hasFetchedTickets(-1, 3, 20));

        // A reply without page and size sets both to 0.
        m_backend.respond(ticketListPath, FakeResponse::envelope(QJsonObject { { "list", QJsonArray() } }),
                          1);
        QVERIFY(handler.fetchTickets(1, 50, 4));
        QCOMPARE(handler.currentPage(), 0);
        QCOMPARE(handler.pageSize(), 0);
    }

    void ensureUsesTheCachedPage()
    {
        restoreSession();
        TicketHandler handler;
        // The first two `ensureTickets` calls find nothing cached, so each one sends a request.
        QVERIFY(handler.ensureTickets(1, 50, -1));
        QVERIFY(handler.ensureTickets(1, 50, 4));
        QCOMPARE(m_backend.requestsTo(ticketListPath).size(), 2);

        SignalLog log(handler);
        // Back on the open tab: the cached page, with its signal, no request, no loading.
        QVERIFY(handler.ensureTickets(1, 50, -1));
        QCOMPARE(log.entries, QStringList { "ticketsChanged" });
        QCOMPARE(handler.getTicket(0).value("id").toInt(), openTicket);
        QCOMPARE(m_backend.requestsTo(ticketListPath).size(), 2);
        // fetchTickets bypasses the cache.
        QVERIFY(handler.fetchTickets(1, 50, -1));
        QCOMPARE(m_backend.requestsTo(ticketListPath).size(), 3);
    }

    void fetchWhileBusyStartsNothing()
    {
        restoreSession();
        TicketHandler handler;
        // While the outer fetch waits, an inner fetch for the closed tab returns true but emits
        // nothing and sends no request, so only the open-tab query reaches the backend.
        m_backend.delay(ticketListPath, 300, 1);
        bool innerResult = false;
        QStringList innerSignals;
        duringNextWait(this, [&] {
            SignalLog inner(handler);
            innerResult = handler.fetchTickets(1, 50, 4);
            innerSignals = inner.entries;
        });
        QVERIFY(handler.fetchTickets(1, 50, -1));
        QVERIFY(innerResult);
        QVERIFY(innerSignals.isEmpty());
        QCOMPARE(queriesTo(ticketListPath), QStringList { "page=1&size=50" });
    }

    void listFailures_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("error");
        // Error texts follow the same mapping as the ticket actions, with "Failed to fetch
        // tickets" as the list fallback.
        QTest::newRow("empty msg") << FakeResponse::envelope(QJsonObject(), QString())
                                   << "Failed to fetch tickets";
        QTest::newRow("not JSON") << FakeResponse::text("<html>502</html>") << "Failed to fetch tickets";
        QTest::newRow("backend text")
            << FakeResponse::envelope(QJsonValue::Null, "Ticket system is under maintenance")
            << "Ticket system is under maintenance";
        QTest::newRow("HTTP 401, no renewal")
            << FakeResponse::failure(401, "Unauthorized") << "Authentication expired, please log in again";
        QTest::newRow("HTTP 403, no renewal")
            << FakeResponse::failure(403, "Forbidden") << "Authentication expired, please log in again";
        QTest::newRow("HTTP 500") << FakeResponse::failure(500, "boom")
                                  << "Server error, please try again later";
    }
    // A failure reports one text and keeps the shown list and the cache.
    void listFailures()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QString, error);
        // `logIn` saves a password, so a renewal would be possible here; the last check shows none
        // of these replies triggered one.
        QVERIFY(logIn());
        TicketHandler handler;
        QVERIFY(handler.fetchTickets(1, 50, -1));
        // The request log is cleared so the counts below cover only the failing fetch.
        m_backend.clearRequests();

        m_backend.respond(ticketListPath, response);
        SignalLog log(handler);
        QVERIFY(!handler.fetchTickets(1, 50, -1));
        QCOMPARE(log.entries,
                 QStringList({ "isLoadingChanged loading", "isLoadingChanged", "failed: " + error }));
        QCOMPARE(handler.ticketCount(), 1);
        QVERIFY(handler.hasFetchedTickets(-1, 1, 50));
        QCOMPARE(m_backend.requestsTo(ticketListPath).size(), 1);
        QVERIFY(m_backend.requestsTo(loginPath).isEmpty());
    }

    // `refusals` is how many list replies come back refused. With 1 the retry gets through; with 2
    // the retry is refused too and no third attempt follows.
    void refusedSessionIsRenewedOnce_data()
    {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("retry succeeds") << 1 << true;
        QTest::newRow("retry refused too") << 2 << false;
    }
    // A msg that reads as a refused session: one renewal with the saved password, one retry with
    // the new token, never a second.
    void refusedSessionIsRenewedOnce()
    {
        QFETCH(int, refusals);
        QFETCH(bool, succeeds);
        QVERIFY(logIn());
        const QString firstToken = auth()->authToken();
        m_backend.clearRequests();
        m_backend.respond(ticketListPath, FakeResponse::envelope(QJsonValue::Null, "Please LOGIN first"),
                          refusals);

        TicketHandler handler;
        SignalLog log(handler);
        QCOMPARE(handler.fetchTickets(1, 50, -1), succeeds);
        const QList<FakeRequest> lists = m_backend.requestsTo(ticketListPath);
        // Exactly two list requests and one login: the first request carries the old token, the
        // retry carries the renewed one.
        QCOMPARE(lists.size(), 2);
        QCOMPARE(m_backend.requestsTo(loginPath).size(), 1);
        QCOMPARE(lists[0].header("Authorization"), firstToken.toUtf8());
        QVERIFY(lists[1].header("Authorization") != firstToken.toUtf8());
        QCOMPARE(lists[1].header("Authorization"), auth()->authToken().toUtf8());
        QCOMPARE(log.entries.last(),
                 succeeds ? QStringLiteral("ticketsChanged")
                          : QStringLiteral("failed: Authentication expired, please log in again"));
        // On failure the list stays empty, since this handler had never loaded one.
        QCOMPARE(handler.ticketCount(), succeeds ? 1 : 0);
    }

    void renewalWithoutSavedPasswordFails()
    {
        // Without a saved password no renewal is tried, so one list request is all that goes out.
        restoreSession(); // nothing saved to log in again with
        m_backend.respond(ticketListPath, FakeResponse::envelope(QJsonValue::Null, "invalid access token"),
                          1);
        TicketHandler handler;
        QSignalSpy failed(&handler, &TicketHandler::operationFailed);
        QVERIFY(!handler.fetchTickets(1, 50, -1));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(),
                 QStringLiteral("Authentication expired, please log in again"));
        QCOMPARE(m_backend.requestsTo(ticketListPath).size(), 1);
    }

    void logInChangeDropsEverything()
    {
        restoreSession();
        TicketHandler handler;
        QVERIFY(handler.fetchTickets(1, 50, -1));
        QVERIFY(handler.fetchTicketDetail(openTicket));
        QVERIFY(!handler.getDetailTicket().isEmpty());

        // A logout clears the list, the page number, the fetch time and the open thread with a
        // single `ticketsChanged`; the page size survives.
        SignalLog log(handler);
        auth()->logout();
        QCOMPARE(log.entries, QStringList { "ticketsChanged" });
        QCOMPARE(handler.ticketCount(), 0);
        QCOMPARE(handler.currentPage(), 1);
        QCOMPARE(handler.pageSize(), 50); // kept
        QCOMPARE(handler.listFetchedAt(), 0);
        QVERIFY(handler.getDetailTicket().isEmpty());
        QVERIFY(handler.getFollows().isEmpty());

        // Another account sees none of it, and fetches its own.
        restoreSession(telephoneUser, QStringLiteral("+86 13800138000"));
        // The cache is per account, so the new account finds no cached page and has to fetch its
        // own, whose first ticket is 4110.
        QVERIFY(!handler.hasFetchedTickets(-1, 1, 50));
        QVERIFY(handler.ensureTickets(1, 50, -1));
        QCOMPARE(handler.getTicket(0).value("id").toInt(), 4110);

        // Nothing held: nothing to announce.
        TicketHandler idle;
        QSignalSpy changed(&idle, &TicketHandler::ticketsChanged);
        auth()->logout();
        QCOMPARE(changed.size(), 0);
    }

    // The open ticket belongs to its account even when no list was ever fetched.
    void logInChangeDropsAnOpenTicketWithoutList()
    {
        restoreSession();
        TicketHandler handler;
        QVERIFY(handler.fetchTicketDetail(openTicket));
        QCOMPARE(handler.ticketCount(), 0);
        auth()->logout();
        QVERIFY(handler.getDetailTicket().isEmpty());
        QVERIFY(handler.getFollows().isEmpty());
    }

    void replyOfThePreviousSessionIsDropped_data()
    {
        QTest::addColumn<bool>("otherAccount");
        QTest::newRow("logged out") << false;
        QTest::newRow("another account logged in") << true;
    }
    void replyOfThePreviousSessionIsDropped()
    {
        QFETCH(bool, otherAccount);
        restoreSession();
        TicketHandler handler;
        // The list reply is held 400 ms while the session ends, or changes, inside the wait. That
        // reply is discarded: only the loading pair is logged, with neither `ticketsChanged` nor a
        // failure, and nothing is cached.
        m_backend.delay(ticketListPath, 400, 1);
        duringNextWait(this, [&] {
            auth()->logout();
            if (otherAccount)
                restoreSession(telephoneUser, QStringLiteral("+86 13800138000"));
        });
        SignalLog log(handler);
        QVERIFY(!handler.fetchTickets(1, 50, -1));
        QCOMPARE(log.entries, QStringList({ "isLoadingChanged loading", "isLoadingChanged" }));
        QCOMPARE(handler.ticketCount(), 0);
        QVERIFY(!handler.hasFetchedTickets(-1, 1, 50));
        QCOMPARE(handler.listFetchedAt(), 0);
    }

    void noReplyReachesADestroyedHandler()
    {
        restoreSession();
        auto *handler = new TicketHandler;
        m_backend.delay(ticketListPath, 300, 1);
        // The handler is deleted while its own request waits, and the call must still return
        // false.
        duringNextWait(this, [handler] { delete handler; });
        // Under the sanitizers a touch of the freed object would end the test here.
        QVERIFY(!handler->fetchTickets(1, 50, -1));
    }

    // A list page far longer than asked for: the page receives the first tickets, titles cut.
    void oversizedListIsBounded()
    {
        restoreSession();
        QJsonArray list;
        // Five thousand tickets for a page of fifty. The first has a 100,000-character title, and
        // the second has bidirectional control marks and a tab.
        for (int i = 0; i < 5000; ++i)
            list.append(QJsonObject { { "id", i + 1 },
                                      { "title",
                                        i == 0       ? QString(100000, QLatin1Char('T'))
                                            : i == 1 ? QStringLiteral("\u202eKU\u202c\tline")
                                                     : QStringLiteral("t") },
                                      { "status", 1 } });
        m_backend.respond(ticketListPath,
                          FakeResponse::envelope(QJsonObject {
                              { "list", list }, { "page", 1 }, { "size", 50 }, { "total", 5000 } }));
        TicketHandler handler;
        QVERIFY(handler.fetchTickets(1, 50, -1));
        // The list is cut to `MaxTickets`, the first title to `MaxTitleChars`, and in the second
        // title the control marks are dropped and the tab becomes a space.
        QCOMPARE(handler.ticketCount(), ContentBounds::MaxTickets);
        QCOMPARE(handler.getTicket(0).value("subject").toString().size(), ContentBounds::MaxTitleChars);
        QCOMPARE(handler.getTicket(1).value("subject").toString(), QStringLiteral("KU line"));
    }
};

BRINDLOW_TEST_MAIN(TestTicketHandler)
#include "test_ticketHandler.moc"
