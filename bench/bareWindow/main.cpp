// The floor of the start-up and idle benchmarks: an empty Qt Quick Controls window of the same
// Qt, style and size as the client, with the same benchmark marks (benchProbes) and nothing else.

#include "benchProbes.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QSize>

int main(int argc, char *argv[])
{
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    QGuiApplication app(argc, argv);

    // --size WxH: the size the client's window came up with.
    QSize size(400, 900);
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype at = arguments.indexOf(QStringLiteral("--size"));
    if (at >= 0 && at + 1 < arguments.size()) {
        const QStringList parts = arguments.at(at + 1).split(QLatin1Char('x'));
        if (parts.size() == 2)
            size = QSize(parts.at(0).toInt(), parts.at(1).toInt());
    }

    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("windowSize"), size);
    engine.load(QUrl(QStringLiteral("qrc:/BareWindow/BareWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return -1;
    BenchProbes::installIfRequested(engine.rootObjects().constFirst());
    return QGuiApplication::exec();
}
