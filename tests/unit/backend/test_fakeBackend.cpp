#include "api.h"
#include "apiEndpoints.h"
#include "decoder.h"
#include "demoAccount.h"
#include "fakeBackend.h"
#include "networkHandler.h"
#include "networkRequest.h"
#include "networkTestSupport.h"
#include "requestValues.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QJsonDocument>
#include <QUrlQuery>

// The fake backend speaks the protocol the client's records and endpoints expect; the later
// handlers' tests rely on that, so it is checked here through the real request layer.
class TestFakeBackend : public QObject
{
    Q_OBJECT

private:
    FakeBackend m_backend;

    static NetworkRequest request(const QString &url)
    {
        return NetworkHandler::getDirectInstance()->request().url(QUrl(url));
    }

    static QByteArray json(const QJsonObject &object)
    {
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

    QString login(const QString &email, const QString &password)
    {
        const QJsonDocument reply
            = request(ApiEndpoints::Auth::Login)
                  .headers({ { "User-Agent", Platform::userAgent().toUtf8() },
                             { "X-Original-Forwarded-For", Platform::publicIpAddress().toUtf8() },
                             { "Login-Type", "email" } })
                  .body(json({ { QStringLiteral("email"), email },
                               { QStringLiteral("identifier"), email },
                               { QStringLiteral("password"), password } }))
                  .post();
        return API::fromJson<API::LoginResponse>(reply.object()).token;
    }

    std::vector<API::UserSubscribeItem> subscriptions(const QString &token)
    {
        const QJsonObject reply
            = request(ApiEndpoints::User::Subscribe).header("Authorization", token.toUtf8()).get().object();
        [&] { QCOMPARE(reply[QLatin1String("msg")].toString(), API::SuccessMsg); }();
        return API::arrayFromJson<API::UserSubscribeItem>(
            reply[QLatin1String("data")][QLatin1String("list")].toArray());
    }

private slots:
    void initTestCase()
    {
        resetRouteState();
        const QString base = m_backend.start();
        QVERIFY(!base.isEmpty());
        ApiEndpoints::setBaseUrl(base);
    }

    void init()
    {
        m_backend.clearScripts();
        m_backend.clearRequests();
    }

    void emailLogInAndProfile()
    {
        const QString token = login(Demo::Email, Demo::Password);
        QCOMPARE(token.count(QLatin1Char('.')), 2);
        // The token is a JWT whose payload carries the expiry.
        const QJsonObject payload
            = QJsonDocument::fromJson(QByteArray::fromBase64(token.section(QLatin1Char('.'), 1, 1).toLatin1(),
                                                             QByteArray::Base64UrlEncoding))
                  .object();
        QVERIFY(payload[QLatin1String("exp")].toInteger() > QDateTime::currentSecsSinceEpoch());

        const QJsonObject reply
            = request(ApiEndpoints::User::Info).header("Authorization", token.toUtf8()).get().object();
        const API::User user = API::fromJson<API::User>(reply[QLatin1String("data")].toObject());
        QCOMPARE(user.id, Demo::UserId);
        QCOMPARE(user.refer_code, QStringLiteral("BRDEMO26"));
        QCOMPARE(user.balance, 12800.0);
        QCOMPARE(m_backend.requestsTo(QStringLiteral("/v1/auth/login")).value(0).header("Login-Type"),
                 QByteArray("email"));
    }

    void refusedCredentials()
    {
        try {
            login(Demo::Email, QStringLiteral("wrong"));
            QFAIL("log-in with a wrong password succeeded");
        } catch (const NetworkError &error) {
            QVERIFY(error.isAuthError());
            QCOMPARE(error.message(), QStringLiteral("Incorrect email or password"));
        }
        const QString expired = m_backend.data().issueToken(Demo::UserId, -10);
        QVERIFY_THROWS_EXCEPTION(
            NetworkError, request(ApiEndpoints::User::Info).header("Authorization", expired.toUtf8()).get());
    }

    void telephoneLogIn()
    {
        const QJsonObject body { { QStringLiteral("telephone"), Demo::Telephone },
                                 { QStringLiteral("telephone_area_code"), QStringLiteral("86") },
                                 { QStringLiteral("telephone_code"), QString() },
                                 { QStringLiteral("password"), Demo::Password } };
        const auto reply = API::fromJson<API::LoginResponse>(
            request(ApiEndpoints::Auth::LoginTelephone).body(json(body)).post().object());
        QCOMPARE(reply.msg, API::SuccessMsg);
        QVERIFY(!reply.token.isEmpty());
        QJsonObject byCode = body;
        byCode[QStringLiteral("password")] = QString();
        byCode[QStringLiteral("telephone_code")] = FakeData::verificationCode();
        QVERIFY(!API::fromJson<API::LoginResponse>(
                     request(ApiEndpoints::Auth::LoginTelephone).body(json(byCode)).post().object())
                     .token.isEmpty());
    }

    void subscriptionsAndNodeLists()
    {
        const QString token = login(Demo::Email, Demo::Password);
        const auto items = subscriptions(token);
        QCOMPARE(items.size(), size_t(2));
        QCOMPARE(items[0].subscribe.name, QStringLiteral("VIP Monthly"));
        QCOMPARE(items[0].traffic, qint64(214748364800));
        QVERIFY(items[0].expire_time > QDateTime::currentSecsSinceEpoch());

        QStringList tags;
        for (const auto &item : items) {
            QUrl url(ApiEndpoints::Subscribe::Config);
            url.setQuery(QUrlQuery { { QStringLiteral("token"), item.token } });
            const QByteArray body
                = request(url.toString()).header("User-Agent", Platform::userAgent().toUtf8()).getRaw();
            const QList<QByteArray> links = base64_decode(body).split('\n');
            for (const QByteArray &link : links) {
                const QUrl parsed(QString::fromUtf8(link), QUrl::TolerantMode);
                QVERIFY2(parsed.isValid() && parsed.port() > 0, link.constData());
                tags.append(parsed.fragment(QUrl::PrettyDecoded));
            }
        }
        for (const char *tag : { "JP-VIP-1", "日本-VIP-2", "SG-VIP-2", "US-1", "HK-FREE-1" })
            QVERIFY2(tags.contains(QString::fromUtf8(tag)), tag);
        QVERIFY_THROWS_EXCEPTION(
            NetworkError, request(ApiEndpoints::Subscribe::Config + QStringLiteral("?token=nope")).getRaw());
    }

    void registrationAndFreeClaim()
    {
        const QString email = QStringLiteral("new.user@brindlow.example");
        const auto sent = API::fromJson<API::SendCodeResponse>(
            request(ApiEndpoints::Common::SendCode)
                .body(json({ { QStringLiteral("email"), email }, { QStringLiteral("type"), 1 } }))
                .post()
                .object());
        QVERIFY(sent.status);
        const auto checked = API::fromJson<API::CheckCodeResponse>(
            request(ApiEndpoints::Common::CheckCode)
                .body(json({ { QStringLiteral("method"), QStringLiteral("email") },
                             { QStringLiteral("account"), email },
                             { QStringLiteral("code"), FakeData::verificationCode() },
                             { QStringLiteral("type"), 1 } }))
                .post()
                .object());
        QVERIFY(checked.status);
        const QJsonObject registration { { QStringLiteral("email"), email },
                                         { QStringLiteral("identifier"), email },
                                         { QStringLiteral("password"), QStringLiteral("s3cret-pass") },
                                         { QStringLiteral("domain"), QStringLiteral("Brindlow VPN") },
                                         { QStringLiteral("code"), FakeData::verificationCode() } };
        const QString token
            = API::fromJson<API::LoginResponse>(
                  request(ApiEndpoints::Auth::Register).body(json(registration)).post().object())
                  .token;
        QVERIFY(!token.isEmpty());
        try {
            request(ApiEndpoints::Auth::Register).body(json(registration)).post();
            QFAIL("a second registration succeeded");
        } catch (const NetworkError &error) {
            QCOMPARE(error.httpStatusCode(), 409);
            QCOMPARE(error.userMessage(), QStringLiteral("User already exists"));
        }

        QVERIFY(subscriptions(token).empty());
        const auto claim = [&] {
            return request(ApiEndpoints::Subscribe::ClaimFree)
                .header("Authorization", token.toUtf8())
                .post()
                .object();
        };
        QCOMPARE(claim()[QLatin1String("data")][QLatin1String("success")].toBool(), true);
        const auto items = subscriptions(token);
        QCOMPARE(items.size(), size_t(1));
        QCOMPARE(items[0].subscribe.name, QStringLiteral("Free Claim"));
        const QJsonObject again = claim();
        QCOMPARE(again[QLatin1String("data")][QLatin1String("success")].toBool(), false);
        QVERIFY(again[QLatin1String("data")][QLatin1String("remaining_time")].toInteger() > 0);
    }

    void siteConfiguration()
    {
        const QJsonObject reply = request(ApiEndpoints::Common::SiteConfig).get().object();
        QCOMPARE(API::fromJson<API::SiteConfigResponse>(reply).data.currency_symbol, QStringLiteral("$"));
        QVERIFY(API::fromJson<API::GlobalConfigResponse>(reply).data.mobile.enable);
    }

    void scriptsLapse()
    {
        m_backend.forceStatus(QStringLiteral("/v1/common/site/config"), 500, 2);
        QVERIFY_THROWS_EXCEPTION(NetworkError, request(ApiEndpoints::Common::SiteConfig).get());
        QVERIFY_THROWS_EXCEPTION(NetworkError, request(ApiEndpoints::Common::SiteConfig).get());
        QCOMPARE(request(ApiEndpoints::Common::SiteConfig).get()[QLatin1String("msg")].toString(),
                 API::SuccessMsg);
        QCOMPARE(m_backend.requests().size(), 3);
    }
};

BRINDLOW_TEST_MAIN(TestFakeBackend)
#include "test_fakeBackend.moc"
