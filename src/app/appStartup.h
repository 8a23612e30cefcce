#pragma once

#include <QString>

#include <functional>
#include <memory>

class LanguageFonts;
class QLocalServer;
class QObject;
class QQmlApplicationEngine;
class TrayHandler;
class service;

// What may differ between runs of the same assembly, set before assemble(). The program takes
// the defaults but for the two its command line and its single instance decide; the interface
// roads of the tests change the fonts and watch the QML warnings. Whatever else a test replaces
// (the credential store, the tray's availability, the DNS flush, the privilege check) it replaces
// through that object's own test seam before assemble() runs.
struct StartupOptions
{
    // The copy started elevated with --tun-enabled: it resumes the pending connection the first
    // time the version gate lets the application be used.
    bool tunEnabled = false;
    // The single-instance server when this copy listens: every later launch shows the window.
    QLocalServer *instanceServer = nullptr;
    // Where the bundled fonts lie (a folder that does not exist leaves Qt's default font), and
    // where the Traditional Chinese face lies, registered when that language is first chosen.
    QString fontFolder = QStringLiteral(":/fonts");
    QString traditionalFontFolder = QStringLiteral(":/fonts-hant");
    // Told each QML warning's text after it went to the log.
    std::function<void(const QString &)> qmlWarningSeen;
};

// The start-up between the application object and the event loop, written once for the program
// and for the tests that drive its real window, so that a fault in the program's own wiring shows
// in them: fonts, window icon, tray, QML engine, the connection controller, the objects published
// to QML, the registration methods, the elevated-instance hook, the exit on a failed window, the
// database and the stored subscriptions, then the main window. The order of these steps is the
// order the objects need each other in; the "[Main]" lines mark them in the log.
//
// It owns what it makes but the connection controller, whose parent is the application object.
// Call assemble() once, after the application object is made and named, then loadMainWindow().
class AppStartup
{
public:
    explicit AppStartup(StartupOptions options = {});
    ~AppStartup();

    AppStartup(const AppStartup &) = delete;
    AppStartup &operator=(const AppStartup &) = delete;

    void assemble();
    // Loads the module's main window; its root object, or null (logged) when none was made.
    QObject *loadMainWindow();

    QQmlApplicationEngine *engine() const { return m_engine.get(); }
    service *connection() const { return m_connection; }
    TrayHandler *tray() const { return m_tray.get(); }
    // What the database's initialisation reported; start-up goes on either way.
    bool databaseReady() const { return m_databaseReady; }

private:
    StartupOptions m_options;
    // In the order they are made, so that they go in the reverse one.
    std::unique_ptr<LanguageFonts> m_languageFonts;
    std::unique_ptr<TrayHandler> m_tray;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    service *m_connection = nullptr;
    bool m_databaseReady = false;
};
