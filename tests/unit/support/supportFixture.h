#pragma once

#include "announcementHandler.h"
#include "apiEndpoints.h"
#include "authHandler.h"
#include "backendBench.h"
#include "demoAccount.h"
#include "testEnvironment.h"
#include "ticketHandler.h"

#include <QTimer>

#include <functional>

namespace SupportTest {

inline const QString ticketListPath = ApiEndpoints::pathOf(ApiEndpoints::Internal::TicketList);
inline const QString ticketDetailPath = ApiEndpoints::pathOf(ApiEndpoints::Internal::TicketDetail);
inline const QString ticketPath = ApiEndpoints::pathOf(ApiEndpoints::Internal::TicketCreate);
inline const QString followPath = ApiEndpoints::pathOf(ApiEndpoints::Internal::TicketFollow);
inline const QString announcementPath = ApiEndpoints::pathOf(ApiEndpoints::Internal::AnnouncementList);
inline const QString loginPath = ApiEndpoints::pathOf(ApiEndpoints::Internal::AuthLogin);
inline constexpr int demoUser = Demo::UserId;
inline constexpr int telephoneUser = 1002;
// The demo user's tickets: one open with a thread, one closed.
inline constexpr int openTicket = 4102;
inline constexpr int closedTicket = 4087;

// The signals of a handler in the order they came, each as its name (and text or number), with
// " loading" when isLoading was set as receivers saw it.
class SignalLog : public SignalRecorder
{
public:
    explicit SignalLog(TicketHandler &handler)
        : SignalRecorder([&handler] { return handler.isLoading(); })
    {
        record(&handler, &TicketHandler::isLoadingChanged, QStringLiteral("isLoadingChanged"));
        record(&handler, &TicketHandler::ticketsChanged, QStringLiteral("ticketsChanged"));
        record(&handler, &TicketHandler::ticketDetailFetched, QStringLiteral("ticketDetailFetched"));
        recordWith(&handler, &TicketHandler::ticketCreated,
                   [](int id) { return QStringLiteral("ticketCreated %1").arg(id); });
        record(&handler, &TicketHandler::followCreated, QStringLiteral("followCreated"));
        record(&handler, &TicketHandler::ticketClosed, QStringLiteral("ticketClosed"));
        recordWith(&handler, &TicketHandler::isUploadingImageChanged, [&handler] {
            return handler.isUploadingImage() ? QStringLiteral("uploading") : QStringLiteral("uploaded");
        });
        recordWith(&handler, &TicketHandler::operationFailed,
                   [](const QString &error) { return QStringLiteral("failed: ") + error; });
    }

    explicit SignalLog(AnnouncementHandler &handler)
        : SignalRecorder([&handler] { return handler.isLoading(); })
    {
        record(&handler, &AnnouncementHandler::isLoadingChanged, QStringLiteral("isLoadingChanged"));
        record(&handler, &AnnouncementHandler::popupAnnouncementsChanged, QStringLiteral("popupsChanged"));
        record(&handler, &AnnouncementHandler::pageAnnouncementsChanged, QStringLiteral("pageChanged"));
        recordWith(&handler, &AnnouncementHandler::operationFailed,
                   [](const QString &error) { return QStringLiteral("failed: ") + error; });
    }
};

// Runs `action` once, from inside the nested event loop of the request that is waiting now.
inline void duringNextWait(QObject *context, std::function<void()> action, int afterMs = 50)
{
    QTimer::singleShot(afterMs, context, std::move(action));
}

} // namespace SupportTest

// What the support tests stand on: the fake backend in-process with its demo tickets and
// announcements, staff replies off, an empty settings file and nobody logged in before each test.
class SupportFixture : public QObject
{
protected:
    BackendBench m_bench;
    FakeBackend &m_backend = m_bench.backend;
    QJsonValue m_fixtureTickets;
    QJsonValue m_fixtureAnnouncements;
    QJsonObject m_ticketSettings;
    AuthHandler *auth() const { return AuthHandler::getInstance(); }

    void startBackend()
    {
        BackendBench::useMemoryCredentials();
        QVERIFY(m_bench.start({ QStringLiteral("tickets"), QStringLiteral("announcements") }));
        m_fixtureTickets = m_bench.kept(QStringLiteral("tickets"));
        m_fixtureAnnouncements = m_bench.kept(QStringLiteral("announcements"));
        m_ticketSettings = m_backend.data().value(QStringLiteral("ticket_settings")).toObject();
    }

    void resetState()
    {
        auth()->logout();
        m_bench.reset();
        setStaffReplyDelay(-1);
    }

    void setStaffReplyDelay(int ms)
    {
        QJsonObject settings = m_ticketSettings;
        settings[QStringLiteral("staff_reply_delay_ms")] = ms;
        m_backend.replaceData(QStringLiteral("ticket_settings"), settings);
    }

    // A stored session of `userId` restored as start-up restores one: no request goes out.
    QString restoreSession(int userId = SupportTest::demoUser, const QString &email = Demo::Email)
    {
        return m_bench.restoreSession(userId, email);
    }

    // The demo account's log-in by e-mail, which keeps the password for a silent re-login.
    bool logIn() { return auth()->login(Demo::Email, Demo::Password); }

    QStringList queriesTo(const QString &path) const
    {
        QStringList queries;
        for (const FakeRequest &request : m_backend.requestsTo(path))
            queries.append(request.query.toString(QUrl::FullyDecoded));
        return queries;
    }
};
