#pragma once

#include "fakeBackend.h"
#include "service.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AppStartup;
class QQuickItem;

// The real interface over the real application objects, made and loaded by the program's own
// start-up (AppStartup), in the test's own process: the fake backend on loopback, the client
// pointed at it, the proxy core stand-in on a free control-API port, elevation granted, no tray,
// and the credential store kept in memory. Tests find controls by objectName and use them with
// real mouse clicks and key presses, as a user would.
//
// One InterfaceRoad per test process: the application objects are process-wide.
class InterfaceRoad : public QObject
{
    Q_OBJECT

public:
    static inline const QUrl MainUrl = QUrl(QStringLiteral("qrc:/appclient/Main.qml"));

    InterfaceRoad();
    ~InterfaceRoad() override;

    // Starts the backend, sets the test's seams and runs the program's start-up assembly
    // (AppStartup) up to the loading of the window. Call once, first.
    bool start();

    // Loads a component of the module with the real objects; Main as the program loads it. A
    // Window root is shown; any other root is placed in a window of its own, sized 400 × 900 like
    // the program's. For Main it waits until the start-up gate has opened and the start-up cover
    // is gone. A second load replaces the first root.
    bool load(const QUrl &url = MainUrl);

    QQuickWindow *window() const { return m_window; }
    QObject *rootObject() const { return m_root; }

    // The first visible item with this objectName (else the first one at all), searched through
    // the whole window, popups included.
    QQuickItem *find(const QString &objectName) const;
    // The text the item named `objectName` shows (its `text`); empty when there is no such item.
    QString textOf(const QString &objectName) const;
    // What the user sees at this point of the window: the last-painted visible item there that
    // draws something of its own, popups and overlays included; null when nothing does.
    QQuickItem *topItemAt(const QPointF &scenePoint) const;
    // Whether `item` (or something inside it) is what the user sees at its own centre.
    bool isSeen(const QQuickItem *item) const;
    // Waits until the item exists, is visible and enabled, and has a size.
    bool waitForItem(const QString &objectName, int timeoutMs = 10000);
    // Waits until `item` is laid out and stands still: nothing in the window waits to be polished,
    // and a frame later it is where it was. A step or a row that just showed is placed by its layout
    // only when the window polishes, and a sheet slides in over several frames: until then the
    // item's place and size are not where the user will see it. False on time-out, or when the
    // item goes.
    bool waitUntilPlaced(QQuickItem *item, int timeoutMs = 10000);
    // A left click at the item's centre, once it is placed.
    bool clickItem(QQuickItem *item, int timeoutMs = 10000);
    // A left click at the item's centre, after waitForItem, once it is placed.
    bool click(const QString &objectName, int timeoutMs = 10000);
    // Clicks the field, selects what it holds and types the text with real key presses.
    bool typeInto(const QString &objectName, const QString &text, int timeoutMs = 10000);

    // Waits until nothing covers the window: no page's first load (after a log-in the connection
    // page's covers it until the plans are in).
    bool waitUntilUncovered(int timeoutMs = 10000) const;
    // Raises the window so that it takes the key presses; false when it does not become active.
    bool activate();
    // The keyboard: the item that holds it (null when none does) and its objectName.
    QQuickItem *focused() const;
    QString focusedName() const;
    // A real key press into the window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Types the text into whatever holds the keyboard, one real key press a character.
    void type(const QString &text);
    // Presses Tab until the control named `objectName` holds the keyboard, at most `steps` times,
    // as a user walks the window.
    bool tabTo(const QString &objectName, int steps = 30);
    // Waits until the control named `objectName` holds the keyboard; false on time-out, with where
    // the keyboard is instead.
    bool keyboardReaches(const QString &objectName, int timeoutMs = 20000);
    // The controls whose focus ring is on screen (shown, with everything around it), popups
    // included.
    QList<QQuickItem *> ringsShown() const;

    // The side menu. Its page's rows and buttons raise requests that the shell takes; a road raises
    // them on the menu page as they do (the menu page's controls are tried on their own).
    //
    // Whether the menu is closed and has slid all the way out, so that it covers nothing.
    bool menuSlidAway(int timeoutMs = 10000) const;
    // Opens the menu as a user does: once nothing covers the window and the menu is at rest, a
    // click on the header's menu button; then waits until the menu has slid all the way in.
    bool openMenu(int timeoutMs = 10000);
    // The menu page's request `signal` ("loginRequested", "themeToggleRequested"…; "sectionSelected"
    // with the section's number), raised as its control raises it, on the menu as it is.
    bool raiseMenuRequest(const char *signal, std::optional<int> section = std::nullopt);
    // A request that closes the menu (the log-in, the log-out, a section): openMenu, the request,
    // and the menu slid away, out of the way of the clicks that follow.
    bool menuAsks(const char *signal, std::optional<int> section = std::nullopt);
    // A section chosen from the menu: menuAsks("sectionSelected"), and the header shows
    // `expectedTitle`.
    bool openSection(int section, const QString &expectedTitle);
    // Waits until a condition holds, processing events; false on time-out.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000);
    // Waits for the pop-up announcement that greets a log-in and closes it with its own button.
    bool closeAnnouncementPopup();

    FakeBackend &backend() { return *m_backend; }
    service *connection() const { return m_service; }
    quint16 controlApiPort() const { return m_controlApiPort; }

    // The route the core's selector "proxy" is on, read through the control API as any client
    // would; empty when the core isn't running.
    QString currentRoute() const;

    // Every warning the QML engine gave so far (binding errors, TypeErrors…): a road should end
    // with none.
    QStringList qmlWarnings() const { return m_qmlWarnings; }

    // Logs in with the demo account through the real account object (for roads that don't
    // start at the sign-in screens).
    bool logInDemo(const QString &email = QString::fromLatin1(FakeBackend::DemoEmail));

private:
    std::unique_ptr<FakeBackend> m_backend;
    // The program's own start-up: its objects, its engine, its loading of the main window.
    std::unique_ptr<AppStartup> m_startup;
    QPointer<service> m_service;
    QPointer<QQuickWindow> m_window;
    std::unique_ptr<QQuickWindow> m_ownWindow;
    QPointer<QObject> m_root;
    quint16 m_controlApiPort = 0;
    QStringList m_qmlWarnings;
};
