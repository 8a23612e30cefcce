#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

// Every test process gets its own HOME, settings and data folders, so tests never see each
// other's files nor the developer's.
class TestEnvironment
{
public:
    TestEnvironment()
    {
        if (!m_dir.isValid()) {
            std::fprintf(stderr, "cannot create a temporary test home\n");
            std::abort();
        }
        const QByteArray root = m_dir.path().toUtf8();
        qputenv("HOME", root);
        qputenv("XDG_CONFIG_HOME", root + "/config");
        qputenv("XDG_DATA_HOME", root + "/data");
        qputenv("XDG_CACHE_HOME", root + "/cache");
        qputenv("XDG_RUNTIME_DIR", root + "/runtime");
        QDir().mkpath(QString::fromUtf8(root + "/runtime"));
        QFile::setPermissions(QString::fromUtf8(root + "/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Never the desktop's session bus: the credential store behind it may hold the
        // developer's own secrets. The Secret Service test brings a private one
        // (tests/unit/withSecretService.sh).
        if (qEnvironmentVariableIsEmpty("BRINDLOW_SECRET_SERVICE"))
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + root + "/runtime/no-session-bus");
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

inline void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("brindlow"));
    QCoreApplication::setApplicationName(QStringLiteral("brindlow"));
}

// QTEST_MAIN with an isolated home and the program's identity (settings file, data folder).
#define BRINDLOW_TEST_MAIN(TestObject)                                                                       \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        TestEnvironment environment;                                                                         \
        QApplication app(argc, argv);                                                                        \
        setApplicationIdentity();                                                                            \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
