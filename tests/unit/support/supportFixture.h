#pragma once

#include "announcementHandler.h"
#include "apiEndpoints.h"
#include "appSettings.h"
#include "authHandler.h"
#include "demoAccount.h"
#include "fakeBackend.h"
#include "memoryCredentialStore.h"
#include "networkTestSupport.h"
#include "programState.h"
#include "testEnvironment.h"
#include "ticketHandler.h"

#include <QTimer>

#include <functional>
#include <memory>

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
class SignalLog : public QObject
{
public:
    explicit SignalLog(TicketHandler &handler)
    {
        const auto note = [this, &handler](const QString &name) {
            entries.append(name + (handler.isLoading() ? QStringLiteral(" loading") : QString()));
        };
        connect(&handler, &TicketHandler::isLoadingChanged, this, [=] { note("isLoadingChanged"); });
        connect(&handler, &TicketHandler::ticketsChanged, this, [=] { note("ticketsChanged"); });
        connect(&handler, &TicketHandler::ticketDetailFetched, this, [=] { note("ticketDetailFetched"); });
        connect(&handler, &TicketHandler::ticketCreated, this,
                [=](int id) { note(QStringLiteral("ticketCreated %1").arg(id)); });
        connect(&handler, &TicketHandler::followCreated, this, [=] { note("followCreated"); });
        connect(&handler, &TicketHandler::ticketClosed, this, [=] { note("ticketClosed"); });
        connect(&handler, &TicketHandler::isUploadingImageChanged, this, [=, &handler] {
            note(handler.isUploadingImage() ? QStringLiteral("uploading") : QStringLiteral("uploaded"));
        });
        connect(&handler, &TicketHandler::operationFailed, this,
                [=](const QString &error) { note(QStringLiteral("failed: ") + error); });
    }

    explicit SignalLog(AnnouncementHandler &handler)
    {
        const auto note = [this, &handler](const QString &name) {
            entries.append(name + (handler.isLoading() ? QStringLiteral(" loading") : QString()));
        };
        connect(&handler, &AnnouncementHandler::isLoadingChanged, this, [=] { note("isLoadingChanged"); });
        connect(&handler, &AnnouncementHandler::popupAnnouncementsChanged, this,
                [=] { note("popupsChanged"); });
        connect(&handler, &AnnouncementHandler::pageAnnouncementsChanged, this, [=] { note("pageChanged"); });
        connect(&handler, &AnnouncementHandler::operationFailed, this,
                [=](const QString &error) { note(QStringLiteral("failed: ") + error); });
    }

    QStringList entries;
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
    FakeBackend m_backend;
    QJsonValue m_fixtureTickets;
    QJsonValue m_fixtureAnnouncements;
    QJsonObject m_ticketSettings;
    AuthHandler *auth() const { return AuthHandler::getInstance(); }

    void startBackend()
    {
        // The password that a log-in saves stays in this process, for the silent re-login.
        auth()->setCredentialStore(std::make_unique<MemoryCredentialStore>());
        resetRouteState();
        const QString base = m_backend.start();
        QVERIFY(!base.isEmpty());
        ApiEndpoints::setBaseUrl(base);
        m_fixtureTickets = m_backend.data().value(QStringLiteral("tickets"));
        m_fixtureAnnouncements = m_backend.data().value(QStringLiteral("announcements"));
        m_ticketSettings = m_backend.data().value(QStringLiteral("ticket_settings")).toObject();
    }

    void resetState()
    {
        auth()->logout();
        ProgramState::clearSettings();
        m_backend.replaceData(QStringLiteral("tickets"), m_fixtureTickets);
        m_backend.replaceData(QStringLiteral("announcements"), m_fixtureAnnouncements);
        setStaffReplyDelay(-1);
        m_backend.clearScripts();
        m_backend.clearRequests();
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
        const QString token = m_backend.data().issueToken(userId);
        ProgramState::writeSession(token, email);
        auth()->initializeSession();
        return token;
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
