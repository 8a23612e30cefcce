/*
 * Tests AnnouncementHandler against the in-process fake backend. The page list is fetched
 * synchronously: isLoading is raised while a nested wait runs, and pinned items come first. The
 * pop-up list is fetched by a queued call after a log-in or session restore and reports nothing on
 * failure. Both lists belong to one session: a log-out empties them, and replies that arrive for
 * an ended session are dropped. init resets the backend and logs out before each test, and rows
 * replace the backend's reply through item and listOf.
 */
#include "contentBounds.h"
#include "richTextSanitizer.h"
#include "supportFixture.h"

#include <QApplication>
#include <QSignalSpy>

using namespace SupportTest;

// Lets failures_data keep whole fake responses in a column.
Q_DECLARE_METATYPE(FakeResponse)

namespace {

// Builds one announcement whose title and timestamps come from the id, so item(3, ...) has title
// "A3" and created_at 1700000000003; the three flags go in exactly as given.
QJsonObject item(int id, bool show, bool pinned, bool popup)
{
    return QJsonObject { { "id", id },
                         { "title", QStringLiteral("A%1").arg(id) },
                         { "content", "<p>x</p>" },
                         { "show", show },
                         { "pinned", pinned },
                         { "popup", popup },
                         { "created_at", qint64(1700000000000) + id },
                         { "updated_at", qint64(1700000000500) + id } };
}

// Wraps the array in the backend's envelope with total set to the array's size.
FakeResponse listOf(const QJsonArray &announcements)
{
    return FakeResponse::envelope(
        QJsonObject { { "total", announcements.size() }, { "announcements", announcements } });
}

// Reads the ids of one of the handler's two lists in index order, using that list's own count and
// getter.
QList<int> ids(const AnnouncementHandler &handler, bool popup)
{
    QList<int> list;
    const int count = popup ? handler.popupAnnouncementCount() : handler.pageAnnouncementCount();
    for (int i = 0; i < count; ++i)
        list
            << (popup ? handler.getPopupAnnouncement(i) : handler.getPageAnnouncement(i)).value("id").toInt();
    return list;
}

} // namespace

// The announcement lists against the fake backend: what each list holds and in which order, the
// pop-up fetch after a log-in, and how both belong to one account.
class TestAnnouncementHandler : public SupportFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startBackend(); }
    void init() { resetState(); }

    // The session is restored before the handler exists, so the handler never sees the
    // session-start signal and runs no background pop-up fetch to mix into the request log.
    void pageListFromTheDemoData()
    {
        restoreSession();
        AnnouncementHandler handler;
        QVERIFY(!handler.hasFetchedPageAnnouncements());
        SignalLog log(handler);
        QVERIFY(handler.fetchPageAnnouncements());
        // Loading is raised and lowered before the list signal goes out, so receivers of
        // pageChanged already see isLoading false.
        QCOMPARE(log.entries, QStringList({ "isLoadingChanged loading", "isLoadingChanged", "pageChanged" }));
        QCOMPARE(queriesTo(announcementPath), QStringList { "page=1&size=50" });
        // Pinned first; the hidden one is left out.
        QCOMPARE(ids(handler, false), QList<int>({ 61, 64, 63, 58, 55 }));
        QVERIFY(handler.hasFetchedPageAnnouncements());

        const QVariantMap first = handler.getPageAnnouncement(0);
        // QVariantMap keeps its keys sorted, so this also proves that no other fields are added
        // beyond contentText.
        QCOMPARE(first.keys(),
                 QStringList({ "content", "contentText", "created_at", "id", "pinned", "popup", "show",
                               "title", "updated_at" }));
        QCOMPARE(first.value("contentText").toString(),
                 RichTextSanitizer::plainText(first.value("content").toString()));
        // The millisecond timestamp arrives as a double, not as an integer.
        QCOMPARE(first.value("created_at").typeId(), QMetaType::Double);
        QVERIFY(first.value("pinned").toBool());
        // Indices below zero or at the count give an empty map rather than failing.
        QVERIFY(handler.getPageAnnouncement(-1).isEmpty());
        QVERIFY(handler.getPageAnnouncement(handler.pageAnnouncementCount()).isEmpty());
    }

    void whatEntersWhichList_data()
    {
        QTest::addColumn<QJsonArray>("announcements");
        QTest::addColumn<QList<int>>("page");
        QTest::addColumn<QList<int>>("popups");
        // A (plain), B (pinned), C (plain), D (pinned): pinned first, each group in the backend's order.
        QTest::newRow("pinned first, stable")
            << QJsonArray { item(1, true, false, false), item(2, true, true, false),
                            item(3, true, false, false), item(4, true, true, false) }
            << QList<int> { 2, 4, 1, 3 } << QList<int> {};
        // Only shown items enter either list. Item 2 is shown and flagged as a pop-up, so it is
        // the only pop-up, while item 1 has the flag but is hidden. On the page, the pinned item 3
        // goes ahead of item 2, and the pinned item 4 is dropped because it is hidden.
        QTest::newRow("show and popup")
            << QJsonArray { item(1, false, false, true), item(2, true, false, true),
                            item(3, true, true, false), item(4, false, true, false) }
            << QList<int> { 3, 2 } << QList<int> { 2 };
        // Only a real JSON true counts: show given as 1 or as the text "true" leaves the item out
        // of both lists.
        QTest::newRow("flags given as 1 or text")
            << QJsonArray { QJsonObject { { "id", 9 }, { "show", 1 } },
                            QJsonObject { { "id", 8 }, { "show", "true" } } }
            << QList<int> {} << QList<int> {};
        QTest::newRow("empty") << QJsonArray {} << QList<int> {} << QList<int> {};
    }
    void whatEntersWhichList()
    {
        QFETCH(QJsonArray, announcements);
        QFETCH(QList<int>, page);
        QFETCH(QList<int>, popups);
        restoreSession();
        m_backend.respond(announcementPath, listOf(announcements));
        AnnouncementHandler handler;
        QVERIFY(handler.fetchPageAnnouncements());
        QVERIFY(handler.fetchPopupAnnouncements());
        QCOMPARE(ids(handler, false), page);
        QCOMPARE(ids(handler, true), popups);
        // An empty reply still counts as fetched.
        QVERIFY(handler.hasFetchedPageAnnouncements());
        // The pop-up fetch asks for size 10 with popup=true, whereas the page fetch asks for size
        // 50.
        QCOMPARE(queriesTo(announcementPath).last(), QStringLiteral("page=1&size=10&popup=true"));
    }

    void ensureFetchesOncePerAccount()
    {
        restoreSession();
        AnnouncementHandler handler;
        QVERIFY(handler.ensurePageAnnouncements());
        SignalLog log(handler);
        // Once the list has been fetched for this account, ensure returns true with no request and
        // no signal, whatever page and size it is given.
        QVERIFY(handler.ensurePageAnnouncements(2, 5)); // any page and size count
        QVERIFY(log.entries.isEmpty());
        QCOMPARE(m_backend.requestsTo(announcementPath).size(), 1);
        // A manual refresh always asks.
        QVERIFY(handler.fetchPageAnnouncements());
        QCOMPARE(m_backend.requestsTo(announcementPath).size(), 2);

        auth()->logout();
        // A log-out clears the list and the fetched state, so the next account's ensure asks
        // again.
        QVERIFY(!handler.hasFetchedPageAnnouncements());
        QCOMPARE(handler.pageAnnouncementCount(), 0);
        restoreSession(telephoneUser, QStringLiteral("+86 13800138000"));
        QVERIFY(handler.ensurePageAnnouncements());
        // The new session's pop-ups go out on their own request, which may reach the backend
        // after the page list's on a loaded machine.
        QTRY_COMPARE(queriesTo(announcementPath).filter("popup").size(), 1);
        // Four requests: the first ensure, the manual refresh, the new account's ensure and that
        // session's queued pop-up fetch.
        QCOMPARE(queriesTo(announcementPath).size(), 4);
    }

    void failures_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("error");
        // An empty or non-JSON reply gives the generic text, a backend message is passed through
        // as it stands, and HTTP statuses map to fixed messages.
        QTest::newRow("empty msg") << FakeResponse::envelope(QJsonObject(), QString())
                                   << "Failed to fetch announcements";
        QTest::newRow("not JSON") << FakeResponse::text("<html>") << "Failed to fetch announcements";
        QTest::newRow("backend text")
            << FakeResponse::envelope(QJsonValue::Null, "Too many requests") << "Too many requests";
        QTest::newRow("HTTP 401") << FakeResponse::failure(401, "no")
                                  << "Authentication expired, please log in again";
        QTest::newRow("HTTP 503") << FakeResponse::failure(503, "down")
                                  << "Server error, please try again later";
    }
    // A failed fetch keeps the list and its fetched state, and never renews the session.
    void failures()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QString, error);
        // A real log-in, so the check below can show that even a 401 does not lead to a silent
        // re-login request.
        QVERIFY(logIn());
        AnnouncementHandler handler;
        QVERIFY(handler.fetchPageAnnouncements());
        // The first fetch loads the five demo items; clearing the log leaves only the failing
        // request to count.
        m_backend.clearRequests();
        m_backend.respond(announcementPath, response);
        SignalLog log(handler);
        QVERIFY(!handler.fetchPageAnnouncements());
        QCOMPARE(log.entries,
                 QStringList({ "isLoadingChanged loading", "isLoadingChanged", "failed: " + error }));
        QCOMPARE(handler.pageAnnouncementCount(), 5);
        QVERIFY(handler.hasFetchedPageAnnouncements());
        QCOMPARE(m_backend.requestsTo(announcementPath).size(), 1);
        QVERIFY(m_backend.requestsTo(loginPath).isEmpty());
    }

    void notLoggedInOrBusy()
    {
        AnnouncementHandler handler;
        QSignalSpy failed(&handler, &AnnouncementHandler::operationFailed);
        QVERIFY(!handler.fetchPageAnnouncements());
        QVERIFY(!handler.ensurePageAnnouncements());
        QVERIFY(!handler.fetchPopupAnnouncements());
        // Each of the three calls is refused with "Not logged in" and never raises isLoading.
        QCOMPARE(failed.size(), 3);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("Not logged in"));
        QVERIFY(!handler.isLoading());

        // A second synchronous fetch while one waits is turned away silently.
        restoreSession();
        // Holding the reply for 300 ms makes the 50 ms timer fire inside the page fetch's nested
        // wait.
        m_backend.delay(announcementPath, 300, 1);
        bool inner = true;
        duringNextWait(this, [&] { inner = handler.fetchPopupAnnouncements(); });
        QVERIFY(handler.fetchPageAnnouncements());
        // The synchronous pop-up fetch is refused while the page fetch waits, and the failure
        // count shows that it emits no failure signal.
        QVERIFY(!inner);
        QCOMPARE(failed.size(), 3);
        QCOMPARE(queriesTo(announcementPath).filter("size=50").size(), 1);
    }

    void popupsAfterTheSessionBegins_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("fetched");
        QTest::newRow("log-in") << "login" << true;
        QTest::newRow("session restore") << "restore" << true;
        // Creating an account does not start the pop-up fetch, unlike a log-in or a restore.
        QTest::newRow("registration") << "register" << false;
    }
    void popupsAfterTheSessionBegins()
    {
        QFETCH(QString, how);
        QFETCH(bool, fetched);
        AnnouncementHandler handler;
        QSignalSpy popups(&handler, &AnnouncementHandler::popupAnnouncementsChanged);
        if (how == "login") {
            QVERIFY(logIn());
        } else if (how == "restore") {
            restoreSession();
        } else {
            // A time-stamped address gives each run a new account.
            const QString email
                = QStringLiteral("new-%1@brindlow.example").arg(QDateTime::currentMSecsSinceEpoch());
            auth()->sendVerificationCode(email);
            auth()->verifyCode(email, FakeData::verificationCode());
            auth()->registerAccount(email, QStringLiteral("fresh-pass-1"));
            QVERIFY(auth()->isLoggedIn());
        }
        // Queued: nothing went out inside the signal.
        QVERIFY(m_backend.requestsTo(announcementPath).isEmpty());
        if (fetched) {
            QTRY_COMPARE(popups.size(), 1);
            QCOMPARE(queriesTo(announcementPath), QStringList { "page=1&size=10&popup=true" });
            // The background request carries the session token as its Authorization header.
            QCOMPARE(m_backend.requestsTo(announcementPath).first().header("Authorization"),
                     auth()->authToken().toUtf8());
            QCOMPARE(ids(handler, true), QList<int> { 64 });
            const QVariantMap first = handler.getPopupAnnouncement(0);
            QCOMPARE(first.value("title").toString(), QStringLiteral("Spring offer: 15% off yearly VIP"));
            QVERIFY(first.value("content").toString().contains("<a href="));
            // Silent: the synchronous flag is not used.
            QVERIFY(!handler.isLoading());
        } else {
            // Gives a queued fetch time to run, so the empty request log proves that none was
            // started.
            QTest::qWait(200);
            QVERIFY(m_backend.requestsTo(announcementPath).isEmpty());
            QCOMPARE(popups.size(), 0);
        }
    }

    void onePopupRequestPerSession()
    {
        AnnouncementHandler handler;
        QSignalSpy popups(&handler, &AnnouncementHandler::popupAnnouncementsChanged);
        // Holds the first pop-up reply for 200 ms, so the second session signal below arrives
        // while that reply is pending.
        m_backend.delay(announcementPath, 200, 1);
        restoreSession();
        QTRY_COMPARE(m_backend.requestsTo(announcementPath).size(), 1);
        emit auth()->sessionRestored(); // while the first one waits
        QTRY_COMPARE(popups.size(), 1);
        // The repeated signal during the wait starts no second request and no second list signal.
        QCOMPARE(m_backend.requestsTo(announcementPath).size(), 1);
        // Once answered, the next one goes out again, and a same list is announced again.
        emit auth()->loginSucceeded();
        QTRY_COMPARE(popups.size(), 2);
        QCOMPARE(m_backend.requestsTo(announcementPath).size(), 2);
    }

    void popupFailuresAreSilent()
    {
        AnnouncementHandler handler;
        restoreSession();
        QTRY_COMPARE(handler.popupAnnouncementCount(), 1);
        SignalLog log(handler);
        for (const FakeResponse &response :
             { FakeResponse::failure(500, "down"), FakeResponse::envelope(QJsonValue::Null, "busy") }) {
            // Counting from before makes each round wait for exactly one new request; the 100 ms
            // wait then lets its failing reply be handled before the next round.
            const int before = m_backend.requestsTo(announcementPath).size();
            m_backend.respond(announcementPath, response, 1);
            emit auth()->loginSucceeded();
            QTRY_COMPARE(m_backend.requestsTo(announcementPath).size(), before + 1);
            QTest::qWait(100);
        }
        // No failure, loading or list signal came from either failure, and the one pop-up held
        // before is kept.
        QVERIFY(log.entries.isEmpty());
        QCOMPARE(handler.popupAnnouncementCount(), 1);
    }

    void popupReplyOfAPastSessionIsDropped_data()
    {
        QTest::addColumn<bool>("otherAccount");
        QTest::newRow("logged out") << false;
        QTest::newRow("another account") << true;
    }
    void popupReplyOfAPastSessionIsDropped()
    {
        QFETCH(bool, otherAccount);
        AnnouncementHandler handler;
        // Holds the first session's pop-up reply for 300 ms so that it arrives after the log-out.
        m_backend.delay(announcementPath, 300, 1);
        restoreSession();
        QTRY_COMPARE(m_backend.requestsTo(announcementPath).size(), 1);
        // Holds the new account's own pop-up reply well past the 600 ms wait, so any pop-up signal
        // could only come from the old reply.
        m_backend.delay(announcementPath, 1500, 1); // the new session's own fetch stays out of the way
        // The spy starts before the log-out; the pop-up list is still empty then, so the log-out
        // itself announces nothing.
        QSignalSpy popups(&handler, &AnnouncementHandler::popupAnnouncementsChanged);
        auth()->logout();
        if (otherAccount)
            restoreSession(telephoneUser, QStringLiteral("+86 13800138000"));
        QTest::qWait(600);
        QCOMPARE(popups.size(), 0);
        QCOMPARE(handler.popupAnnouncementCount(), 0);
    }

    void logInChangeEmptiesBothLists()
    {
        AnnouncementHandler handler;
        restoreSession();
        QTRY_COMPARE(handler.popupAnnouncementCount(), 1);
        QVERIFY(handler.fetchPageAnnouncements());
        SignalLog log(handler);
        auth()->logout();
        // When both lists hold items, a log-out empties them and announces the pop-ups first, then
        // the page.
        QCOMPARE(log.entries, QStringList({ "popupsChanged", "pageChanged" }));
        QCOMPARE(handler.popupAnnouncementCount(), 0);
        QCOMPARE(handler.pageAnnouncementCount(), 0);

        // Nothing held: nothing announced; an empty list that was fetched is announced.
        log.entries.clear();
        restoreSession();
        // The log-out follows the restore at once, before the queued pop-up fetch runs, so neither
        // list holds anything to announce.
        auth()->logout();
        QVERIFY(log.entries.isEmpty());
        restoreSession();
        m_backend.respond(announcementPath, listOf({}));
        // The nested wait can also run the queued pop-up fetch, which receives the same empty
        // reply; clearing the log afterwards leaves only the log-out's signals.
        QVERIFY(handler.fetchPageAnnouncements());
        log.entries.clear();
        auth()->logout();
        // The page list was fetched, though empty, so its reset is announced; the empty pop-up
        // list is not.
        QCOMPARE(log.entries, QStringList { "pageChanged" });
    }

    void pageReplyOfAPastSessionIsDropped()
    {
        restoreSession();
        AnnouncementHandler handler;
        m_backend.delay(announcementPath, 400);
        // The log-out lands 100 ms into the 400 ms wait.
        duringNextWait(
            this, [this] { auth()->logout(); }, 100);
        SignalLog log(handler);
        QVERIFY(!handler.fetchPageAnnouncements());
        // A reply for an ended session gives neither a failure nor a list signal, and the handler
        // does not count as fetched.
        QCOMPARE(log.entries, QStringList({ "isLoadingChanged loading", "isLoadingChanged" }));
        QCOMPARE(handler.pageAnnouncementCount(), 0);
        QVERIFY(!handler.hasFetchedPageAnnouncements());
    }

    void noReplyReachesADestroyedHandler()
    {
        // The queued pop-up fetch and a synchronous one are both under way when it goes.
        auto *handler = new AnnouncementHandler;
        // Holds every announcement reply for 300 ms, so both fetches are still pending when the
        // handler goes.
        m_backend.delay(announcementPath, 300);
        restoreSession();
        QTRY_COMPARE(m_backend.requestsTo(announcementPath).size(), 1);
        // The timer deletes the handler inside the nested wait of the call below.
        duringNextWait(this, [handler] { delete handler; });
        QVERIFY(!handler->fetchPageAnnouncements());
        // Lets both held replies arrive after the deletion; the test passes only if they are
        // handled without touching the deleted handler.
        QTest::qWait(400);
    }

    // Ten thousand announcements in one reply: the page's card and the pop-up list hold the
    // first ones, each title cut to what a row shows; the content comes cleaned.
    void oversizedListIsBounded()
    {
        QJsonArray many;
        for (int i = 1; i <= 10000; ++i)
            many.append(item(i, true, false, true));
        QJsonObject first = many.at(0).toObject();
        // A 5 MiB title and content carrying a background picture address and a script.
        first["title"] = QString(5 * 1024 * 1024, QLatin1Char('T'));
        first["content"] = QStringLiteral(
            "<p style=\"color:red; background-image: url(https://t.example/b.png)\">a</p><script>x</script>");
        many.replace(0, first);
        QJsonObject second = many.at(1).toObject();
        // Direction-control characters and a CR LF line break in a title.
        second["title"] = QStringLiteral("\u202eevil\u202c\r\nnews");
        many.replace(1, second);
        m_backend.respond(announcementPath, listOf(many));
        restoreSession();
        AnnouncementHandler handler;
        QVERIFY(handler.fetchPageAnnouncements());
        // Of the ten thousand items, the page list keeps only ContentBounds::MaxAnnouncements.
        QCOMPARE(handler.pageAnnouncementCount(), ContentBounds::MaxAnnouncements);
        const QVariantMap shown = handler.getPageAnnouncement(0);
        QCOMPARE(shown.value("title").toString().size(), ContentBounds::MaxTitleChars);
        // Sanitising drops the script and the background image and rewrites the named colour as a
        // hex value.
        QCOMPARE(shown.value("content").toString(), QStringLiteral("<p style=\"color: #ff0000\">a</p>"));
        // A title reads as it is written, on one line.
        QCOMPARE(handler.getPageAnnouncement(1).value("title").toString(), QStringLiteral("evil news"));
        QVERIFY(handler.fetchPopupAnnouncements());
        QCOMPARE(handler.popupAnnouncementCount(), ContentBounds::MaxAnnouncements);
    }

    // A pop-up of one 5 MB word comes as a body the dialog lays out at once: plain text, cut.
    void oversizedContentIsCut()
    {
        QJsonObject word = item(9, true, false, true);
        word["content"] = QString(5 * 1024 * 1024, QLatin1Char('W'));
        m_backend.respond(announcementPath, listOf(QJsonArray { word }));
        restoreSession();
        AnnouncementHandler handler;
        QVERIFY(handler.fetchPopupAnnouncements());
        const QString content = handler.getPopupAnnouncement(0).value("content").toString();
        // The 16 characters of slack cover the wrapping paragraph tags and the ellipsis added
        // where the text was cut.
        QVERIFY(content.size() <= RichTextSanitizer::MaxTextChars + 16);
        QVERIFY(content.endsWith(QStringLiteral("\u2026</p>")));
    }
};

BRINDLOW_TEST_MAIN(TestAnnouncementHandler)
#include "test_announcementHandler.moc"
