#pragma once

// What the whole-program tests share: the program's environment and the state they wait on,
// read where the program keeps it (the database, the core's control API).

#include "fakeBackend.h"
#include "programState.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace E2E {

// Runs the event loop until `condition` holds, for at most `timeoutMs` of real time (QTRY_* counts
// its steps instead, which stretches without bound when the condition itself takes time, as a
// request to the program does).
template<typename Condition> bool waitFor(Condition condition, int timeoutMs = 60000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(100);
    }
    return true;
}

// The test's own environment (its isolated home), with the program pointed at the fake backend
// and, given a port, its core's control API on that port.
inline QProcessEnvironment programEnvironment(const FakeBackend &backend, quint16 controlApiPort = 0)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BRINDLOW_API_BASE"), backend.baseUrl());
    environment.insert(QStringLiteral("BRINDLOW_VERSION_URL"), backend.versionDocumentUrl());
    if (controlApiPort != 0)
        environment.insert(QStringLiteral("BRINDLOW_CONTROL_API_PORT"), QString::number(controlApiPort));
    return environment;
}

// Sends one request from this process and runs the event loop until it is answered (the fake
// backend answers from it too). An empty object when there is no JSON answer.
inline QJsonObject exchange(const QNetworkRequest &request, const QByteArray &verb,
                            const QByteArray &body = {})
{
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest bounded(request);
    bounded.setTransferTimeout(10000);
    std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(bounded, verb, body));
    QElapsedTimer timer;
    timer.start();
    while (!reply->isFinished() && timer.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!reply->isFinished() || reply->error() != QNetworkReply::NoError)
        return {};
    return QJsonDocument::fromJson(reply->readAll()).object();
}

// The core's selector as its control API reports it ({"now": …, "all": […]}), asked with the
// secret the program keeps; empty while no core answers.
inline QJsonObject coreSelector(quint16 port)
{
    const QString secret = ProgramState::setting(QStringLiteral("Service/clashSecret"));
    if (secret.isEmpty())
        return {};
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/proxies/proxy").arg(port)));
    request.setRawHeader("Authorization", "Bearer " + secret.toUtf8());
    return exchange(request, "GET");
}

// The subscription URLs the program has stored in its database, in name order.
inline QStringList storedSubscriptionUrls()
{
    const QString connection = QStringLiteral("e2e-check");
    QStringList urls;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(ProgramState::appDataFile(QStringLiteral("db/app.db")));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("SELECT name FROM subscriptions ORDER BY name"));
            while (query.next())
                urls << query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return urls;
}

} // namespace E2E
