/*
 * Serves the client's site configuration, a heartbeat and e-mail and SMS verification codes from
 * the fake backend's data. One lambda is bound to both configuration paths, so they return the
 * same "site_config" document. The two send routes check the address against the stored accounts
 * and print the code to standard output in place of sending it. The check route compares a
 * submitted code with the same FakeData::verificationCode() value that was printed.
 */
#include "fakeBackend.h"
#include "fakeRoutes.h"

#include <QTextStream>

// Site configuration (also the registration-methods source) and verification codes.
void FakeRoutes::registerCommonRoutes(FakeBackend &backend)
{
    const auto siteConfig = [&backend](const FakeRequest &) {
        return FakeResponse::envelope(backend.data().value(QStringLiteral("site_config")));
    };
    backend.route("GET", QStringLiteral("/v1/common/site/config"), siteConfig);
    backend.route("GET", QStringLiteral("/v1/auth/config"), siteConfig);

    backend.route("GET", QStringLiteral("/v1/common/heartbeat"),
                  [](const FakeRequest &) { return FakeResponse::envelope(QJsonObject()); });

    backend.route("POST", QStringLiteral("/v1/common/send_code"), [&backend](const FakeRequest &request) {
        const QString email = request.bodyText(QStringLiteral("email")).trimmed();
        // "type" selects the existence rule: 1 means the address must be unused and 2 means it
        // must belong to an account. Any other value, including a missing one read as 0, skips the
        // check.
        const int type = request.json().value(QLatin1String("type")).toInt();
        if (email.isEmpty() || !email.contains(QLatin1Char('@')))
            return FakeResponse::failure(400, QStringLiteral("Invalid email address"));
        const bool exists = backend.data().accountByEmail(email).has_value();
        if (type == 1 && exists)
            return FakeResponse::failure(409, QStringLiteral("This email is already registered"));
        if (type == 2 && !exists)
            return FakeResponse::failure(404, QStringLiteral("User does not exist"));
        QTextStream(stdout) << "[fake-backend] e-mail code for " << email << ": "
                            << FakeData::verificationCode() << Qt::endl;
        return FakeResponse::envelope(QJsonObject { { QStringLiteral("status"), true } });
    });

    backend.route("POST", QStringLiteral("/v1/common/send_sms_code"), [&backend](const FakeRequest &request) {
        const QString telephone = request.bodyText(QStringLiteral("telephone")).trimmed();
        const int type = request.json().value(QLatin1String("type")).toInt();
        // Only the length is checked, so any string of five or more characters after trimming
        // passes.
        if (telephone.size() < 5)
            return FakeResponse::failure(400, QStringLiteral("Invalid telephone number"));
        const bool exists = backend.data().accountByTelephone(telephone).has_value();
        if (type == 1 && exists)
            return FakeResponse::failure(409, QStringLiteral("This telephone number is already registered"));
        if (type == 2 && !exists)
            return FakeResponse::failure(404, QStringLiteral("User does not exist"));
        QTextStream(stdout) << "[fake-backend] SMS code for +86 " << telephone << ": "
                            << FakeData::verificationCode() << Qt::endl;
        return FakeResponse::envelope(QJsonObject { { QStringLiteral("status"), true } });
    });

    backend.route(
        "POST", QStringLiteral("/v1/common/check_verification_code"), [](const FakeRequest &request) {
            // Neither the address nor the type is consulted. A wrong code gives a success envelope
            // with status false, not an error response.
            const bool accepted = request.bodyText(QStringLiteral("code")) == FakeData::verificationCode();
            return FakeResponse::envelope(QJsonObject { { QStringLiteral("status"), accepted } });
        });
}
