/*
 * Log-in, registration and reset routes over FakeData: each success answers an envelope holding a
 * newly issued token for the account, each failure a status and a message, and the only accepted
 * verification code is the one FakeData gives.
 */
#include "fakeBackend.h"
#include "fakeRoutes.h"

namespace {

FakeResponse tokenFor(FakeBackend &backend, const QJsonObject &account)
{
    // The token is issued for the account's id, so any account object FakeData returns or creates
    // can be turned into a log-in.
    return FakeResponse::envelope(
        QJsonObject { { QStringLiteral("token"), backend.data().issueToken(FakeData::accountId(account)) } });
}

bool codeAccepted(const FakeRequest &request)
{
    return request.bodyText(QStringLiteral("code")) == FakeData::verificationCode();
}

} // namespace

// Log-in, registration and password reset, by e-mail and by telephone.
void FakeRoutes::registerAuthRoutes(FakeBackend &backend)
{
    backend.route("POST", QStringLiteral("/v1/auth/login"), [&backend](const FakeRequest &request) {
        const auto account = backend.data().accountByEmail(request.bodyText(QStringLiteral("email")));
        // An unknown address and a wrong password get the same 401 and message.
        if (!account
            || account->value(QLatin1String("password")).toString()
                != request.bodyText(QStringLiteral("password")))
            return FakeResponse::failure(401, QStringLiteral("Incorrect email or password"));
        return tokenFor(backend, *account);
    });

    backend.route("POST", QStringLiteral("/v1/auth/login/telephone"), [&backend](const FakeRequest &request) {
        const auto account = backend.data().accountByTelephone(request.bodyText(QStringLiteral("telephone")));
        // Here an unknown number is reported as such, before any code or password is looked at.
        if (!account)
            return FakeResponse::failure(401, QStringLiteral("User does not exist"));
        const QString code = request.bodyText(QStringLiteral("telephone_code"));
        // A non-empty code decides the log-in on its own: the password is then not checked, and a
        // wrong code fails even with the right password.
        if (!code.isEmpty()) {
            if (code != FakeData::verificationCode())
                return FakeResponse::failure(401, QStringLiteral("Invalid verification code"));
            return tokenFor(backend, *account);
        }
        if (account->value(QLatin1String("password")).toString()
            != request.bodyText(QStringLiteral("password")))
            return FakeResponse::failure(401, QStringLiteral("Incorrect telephone number or password"));
        return tokenFor(backend, *account);
    });

    backend.route("POST", QStringLiteral("/v1/auth/register"), [&backend](const FakeRequest &request) {
        const QString email = request.bodyText(QStringLiteral("email")).trimmed();
        const QString password = request.bodyText(QStringLiteral("password"));
        // The checks run in order, shape first, then the code, then whether the account exists, so
        // a bad code is reported as 400 before a taken address would be as 409.
        if (email.isEmpty() || password.size() < 6)
            return FakeResponse::failure(400, QStringLiteral("Invalid email or password"));
        if (!codeAccepted(request))
            return FakeResponse::failure(400, QStringLiteral("Invalid verification code"));
        if (backend.data().accountByEmail(email))
            return FakeResponse::failure(409, QStringLiteral("User already exists"));
        // The new account has no telephone and records the invite text as sent, empty when absent.
        return tokenFor(backend,
                        backend.data().createAccount(email, QString(), password,
                                                     request.bodyText(QStringLiteral("invite"))));
    });

    backend.route(
        "POST", QStringLiteral("/v1/auth/register/telephone"), [&backend](const FakeRequest &request) {
            const QString telephone = request.bodyText(QStringLiteral("telephone")).trimmed();
            const QString password = request.bodyText(QStringLiteral("password"));
            // The number is trimmed before its length is checked, and must have at least 5
            // characters.
            if (telephone.size() < 5 || password.size() < 6)
                return FakeResponse::failure(400, QStringLiteral("Invalid telephone number or password"));
            if (!codeAccepted(request))
                return FakeResponse::failure(400, QStringLiteral("Invalid verification code"));
            if (backend.data().accountByTelephone(telephone))
                return FakeResponse::failure(409, QStringLiteral("User already exists"));
            return tokenFor(backend,
                            backend.data().createAccount(QString(), telephone, password,
                                                         request.bodyText(QStringLiteral("invite"))));
        });

    // Shared by both reset routes; the code is checked before the account is looked at, so a wrong
    // code gets 400 whether or not the account exists.
    const auto reset = [&backend](const std::optional<QJsonObject> &account, const FakeRequest &request) {
        if (!codeAccepted(request))
            return FakeResponse::failure(400, QStringLiteral("Invalid verification code"));
        if (!account)
            return FakeResponse::failure(404, QStringLiteral("User does not exist"));
        const QString password = request.bodyText(QStringLiteral("password"));
        if (password.size() < 6)
            return FakeResponse::failure(400, QStringLiteral("Password is too short"));
        // The new password is stored under the account's id and the answer carries no data, so the
        // client has to log in again.
        backend.data().setPassword(FakeData::accountId(*account), password);
        return FakeResponse::envelope(QJsonValue::Null);
    };
    backend.route("POST", QStringLiteral("/v1/auth/reset"), [&backend, reset](const FakeRequest &request) {
        return reset(backend.data().accountByEmail(request.bodyText(QStringLiteral("email"))), request);
    });
    backend.route(
        "POST", QStringLiteral("/v1/auth/reset/telephone"), [&backend, reset](const FakeRequest &request) {
            return reset(backend.data().accountByTelephone(request.bodyText(QStringLiteral("telephone"))),
                         request);
        });
}
