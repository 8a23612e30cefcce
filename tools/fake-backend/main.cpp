/*
 * Starts the fake backend on loopback from the command line, optionally switches one hostile case
 * on, prints the addresses and demo log-ins to use, and runs the event loop until it is quit,
 * including by SIGINT or SIGTERM. An exit status of 2 means a bad port or an unknown case, 1 that
 * the port could not be listened on.
 */
#include "fakeBackend.h"
#include "hostileCases.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <csignal>

// The demo backend: ./run.sh starts it on a fixed port and points the client at it.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brindlow-fake-backend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fake Brindlow backend on loopback, with demo data"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringList { QStringLiteral("p"), QStringLiteral("port") },
                                        QStringLiteral("Port to listen on (0: any free one)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(portOption);
    const QCommandLineOption hostileOption(
        QStringLiteral("hostile"),
        QStringLiteral("Send hostile or oversized content of one case, to see what the window does: %1.")
            .arg(HostileCases::names().join(QStringLiteral(", "))),
        QStringLiteral("case"));
    parser.addOption(hostileOption);
    // process handles the help option and exits on options it does not know, before any server
    // starts.
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    QTextStream err(stderr);
    // A value that is not a number or is out of the 16-bit range is refused before the cast to
    // quint16 could wrap it.
    if (!ok || port > 65535) {
        err << "invalid port: " << parser.value(portOption) << Qt::endl;
        return 2;
    }

    FakeBackend backend;
    const QString base = backend.start(quint16(port));
    // An empty base address is how start reports that listening failed.
    if (base.isEmpty()) {
        err << "cannot listen on 127.0.0.1:" << port << Qt::endl;
        return 1;
    }

    if (parser.isSet(hostileOption)) {
        QString error;
        const QString name = parser.value(hostileOption);
        // The case is applied after the backend is listening, so the printed addresses are those
        // the case serves.
        if (!HostileCases::apply(backend, name, &error)) {
            err << error << Qt::endl;
            return 2;
        }
        err << "Hostile case " << name << ": " << HostileCases::description(name) << Qt::endl;
        // Every request, so that what the window fetched or how often it logged in shows.
        QObject::connect(&backend, &FakeBackend::requestReceived, &backend, [](const FakeRequest &request) {
            QTextStream(stderr) << "request " << request.method << ' ' << request.path << Qt::endl;
        });
    }

    // Both signals end app.exec, so the program leaves main normally and the backend is destroyed.
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });

    QTextStream out(stdout);
    // The printed base and version address are the values to give the client in its environment.
    out << "Brindlow fake backend listening on " << base << "\n"
        << "  BRINDLOW_API_BASE=" << base << "\n"
        << "  BRINDLOW_VERSION_URL=" << backend.versionDocumentUrl() << "\n"
        << "Demo log-in (e-mail):    " << FakeBackend::DemoEmail << " / " << FakeBackend::DemoPassword << "\n"
        << "Demo log-in (telephone): " << FakeBackend::DemoTelephone << " / " << FakeBackend::DemoPassword
        << "  (the 11 digits after the phone field's fixed +86)\n"
        << "Verification codes are always " << FakeData::verificationCode() << "\n"
        << "An order the client's payment screen waits for (it shows the order's number) is settled\n"
        << "without a browser by:\n"
        << "  curl -d order_no=<number> -d result=pay " << base << "/pay/settle   (result=fail lets it fail)"
        << Qt::endl;
    return app.exec();
}
