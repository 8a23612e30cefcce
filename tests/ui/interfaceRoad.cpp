/*
 * Starts the program's own assembly against a FakeBackend, loads its QML into a window and then
 * drives that window as a user would: it finds items by objectName, waits for them to settle, and
 * clicks, types, tabs and reads their state. start() must run before load(), because load() needs
 * the engine and window loader that start() builds. Every later helper goes through m_window,
 * which is either the loaded window or a 400×900 window made to hold a root item. Waits poll
 * against a real-time deadline and process events between checks, so bindings, animations and
 * network replies can move on while a test waits.
 */
#include "interfaceRoad.h"

#include "apiEndpoints.h"
#include "appStartup.h"
#include "authHandler.h"
#include "coreLibrary.h"
#include "memoryCredentialStore.h"
#include "networkHandler.h"
#include "networkTestSupport.h"
#include "privilege.h"
#include "service.h"
#include "subscribeHandler.h"
#include "trayHandler.h"
#include "versionChecker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <optional>

namespace {

// Searches depth-first, the item before its children, so matches come back in tree order; a null
// item ends that branch.
void collectItems(QQuickItem *item, const QString &objectName, QList<QQuickItem *> *found)
{
    if (!item)
        return;
    if (item->objectName() == objectName)
        found->append(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectItems(child, objectName, found);
}

// The children in the order they are painted: by z, and in stacking order within one z.
QList<QQuickItem *> paintOrder(const QQuickItem *item)
{
    // stable_sort keeps childItems() order among equal z, which is the stacking order: children
    // A(z 1), B(z 0), C(z 0) come out as B, C, A.
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    return children;
}

// Returns the item drawn on top at the point. Children are tried from the last painted back to the
// first, each recursively, before the item itself. Hidden or fully transparent items are skipped
// together with their whole subtree.
QQuickItem *topDrawingItemAt(QQuickItem *item, const QPointF &scenePoint)
{
    if (!item || !item->isVisible() || item->opacity() <= 0.0)
        return nullptr;
    const bool inside = item->contains(item->mapFromScene(scenePoint));
    // A clipping item shows nothing of itself or its children outside its bounds.
    if (item->clip() && !inside)
        return nullptr;
    const QList<QQuickItem *> children = paintOrder(item);
    // Walking backwards makes the child painted last, the topmost one, win.
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        if (QQuickItem *found = topDrawingItemAt(*child, scenePoint))
            return found;
    }
    // Items without ItemHasContents, such as plain containers, never count as the top, so a point
    // over an empty Item falls through to whatever draws beneath it.
    const bool draws = item->flags().testFlag(QQuickItem::ItemHasContents);
    return draws && inside ? item : nullptr;
}

// A zero-sized item is rejected as well, because clickItem aims at the centre and there would be
// nothing there to hit.
bool usable(const QQuickItem *item)
{
    return item && item->isVisible() && item->isEnabled() && item->width() > 0 && item->height() > 0;
}

} // namespace

InterfaceRoad::InterfaceRoad() = default;

// The root is deleted first, while the window it may sit in and the startup that supplied the
// engine still exist. The service is stopped only if it is connected, and the tunnel flag is
// cleared whatever state it was in.
InterfaceRoad::~InterfaceRoad()
{
    delete m_root.data();
    m_ownWindow.reset();
    m_startup.reset();
    if (m_service && m_service->getIsConnected())
        ::stop();
    NetworkHandler::setTunnelActive(false);
}

// Sets up the environment and seams that assemble() reads. On any false return the variables
// already set stay in place.
bool InterfaceRoad::start()
{
    m_backend = std::make_unique<FakeBackend>();
    const QString base = m_backend->start();
    // An empty base address means the backend did not start.
    if (base.isEmpty())
        return false;
    // What ./run.sh does for the demo: both addresses from the environment, as the program reads them.
    qputenv("BRINDLOW_API_BASE", base.toUtf8());
    qputenv("BRINDLOW_VERSION_URL", m_backend->versionDocumentUrl().toUtf8());
    ApiEndpoints::setBaseUrl(base);

    // A port of 0 means no free port was found.
    m_controlApiPort = freePort();
    if (m_controlApiPort == 0)
        return false;
    // The service's control API is put on this port, and currentRoute() later asks that same port.
    qputenv(service::ControlApiPortVariable, QByteArray::number(m_controlApiPort));

    // The test's own seams, set before the program's assembly runs.
    NetworkHandler::setDnsFlushForTesting([] {});
    // These seams must be in place before assemble(), which is the code that consults them.
    Privilege::forceElevatedForTesting(true);
    TrayHandler::setTrayAvailabilityOverride(false);
    AuthHandler::getInstance()->setCredentialStore(std::make_unique<MemoryCredentialStore>());

    StartupOptions options;
    // The bundled fonts are resources of the program alone: the tests keep Qt's default font. The
    // Traditional face is taken from where the build put it.
    options.traditionalFontFolder = QStringLiteral(BRINDLOW_TRADITIONAL_FONT_DIR);
    // QML warnings gathered during the run are kept in m_qmlWarnings.
    options.qmlWarningSeen = [this](const QString &warning) { m_qmlWarnings.append(warning); };
    m_startup = std::make_unique<AppStartup>(std::move(options));
    m_startup->assemble();
    m_service = m_startup->connection();
    return m_startup->databaseReady();
}

// Fails if start() has not run. Any earlier root and its window are torn down first, so each load
// starts clean.
bool InterfaceRoad::load(const QUrl &url)
{
    if (!m_startup)
        return false;
    if (m_root) {
        delete m_root.data();
        m_ownWindow.reset();
        // Lets the events left over from the teardown run before the new root is created.
        QCoreApplication::processEvents();
    }
    QObject *root = nullptr;
    // MainUrl goes through the program's own loader. Any other URL is created as a component in
    // the engine's root context.
    if (url == MainUrl) {
        // As the program loads its window.
        root = m_startup->loadMainWindow();
        if (!root)
            return false;
    } else {
        QQmlComponent component(m_startup->engine(), url);
        root = component.create(m_startup->engine()->rootContext());
        if (!root) {
            qWarning() << "[InterfaceRoad] cannot create" << url << component.errorString();
            return false;
        }
    }
    // Ours, not the engine's: an unparented root that JavaScript owned would be collected by the
    // garbage collector (nothing in JavaScript refers to it) in the middle of a road.
    QQmlEngine::setObjectOwnership(root, QQmlEngine::CppOwnership);
    m_root = root;

    // A window root is used as it is and an item root is placed in a new 400×900 window. Any other
    // object fails the load, although m_root stays set.
    if (auto *window = qobject_cast<QQuickWindow *>(root)) {
        m_window = window;
    } else if (auto *item = qobject_cast<QQuickItem *>(root)) {
        m_ownWindow = std::make_unique<QQuickWindow>();
        m_ownWindow->resize(400, 900);
        item->setParentItem(m_ownWindow->contentItem());
        item->setSize(QSizeF(400, 900));
        m_window = m_ownWindow.get();
    } else {
        return false;
    }
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.data()))
        return false;

    // Only the main window waits for the start-up gate, and it allows 20000 ms for it.
    if (url != MainUrl)
        return true;
    // The start-up gate: the version check answered, the shell made, the session restore ended,
    // the minimum cover time passed.
    return waitFor(
        [this] {
            // If the root has no startupOverlayActive property, the value is invalid and the wait
            // runs until it times out.
            const QVariant covered = m_root->property("startupOverlayActive");
            return VersionChecker::getInstance()->canUseApp() && !AuthHandler::getInstance()->isInitializing()
                && covered.isValid() && !covered.toBool();
        },
        20000);
}

// Prefers the first visible match in tree order, falls back to the first hidden one, and returns
// null if nothing matches, so duplicate names resolve to the visible copy.
QQuickItem *InterfaceRoad::find(const QString &objectName) const
{
    if (!m_window)
        return nullptr;
    QList<QQuickItem *> found;
    collectItems(m_window->contentItem(), objectName, &found);
    for (QQuickItem *item : std::as_const(found)) {
        if (item->isVisible())
            return item;
    }
    return found.isEmpty() ? nullptr : found.first();
}

QString InterfaceRoad::textOf(const QString &objectName) const
{
    QQuickItem *item = find(objectName);
    // The result is empty both when no item matches and when the item has no text property.
    return item ? item->property("text").toString() : QString();
}

QQuickItem *InterfaceRoad::topItemAt(const QPointF &scenePoint) const
{
    return m_window ? topDrawingItemAt(m_window->contentItem(), scenePoint) : nullptr;
}

// Checks only the centre point, so an item whose centre is covered counts as unseen even when its
// edges show. A hit on one of its descendants still counts as seen.
bool InterfaceRoad::isSeen(const QQuickItem *item) const
{
    if (!item || !item->isVisible())
        return false;
    const QQuickItem *top = topItemAt(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
    return top && (top == item || item->isAncestorOf(top));
}

// The condition is tested before the deadline, so it is always evaluated at least once, even with
// a timeout of 0. Each round processes events for up to 20 ms and then sleeps 5 ms.
bool InterfaceRoad::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    // Real time, not steps: a nested event loop in the code under test can hold a step for long.
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(5);
    }
    return true;
}

bool InterfaceRoad::waitForItem(const QString &objectName, int timeoutMs)
{
    // Waits until the item is visible, enabled and has a nonzero size. On failure it logs whatever
    // find() returns, which may be a hidden or disabled match.
    const bool ready = waitFor([&] { return usable(find(objectName)); }, timeoutMs);
    if (!ready)
        qWarning() << "[InterfaceRoad] no usable item" << objectName << "; found:" << find(objectName);
    return ready;
}

// An item counts as placed when its scene rectangle is the same after a polish and one swapped
// frame. That takes at least two rounds. The wait returns false if the item is deleted, the window
// goes away, polishing fails or time runs out.
bool InterfaceRoad::waitUntilPlaced(QQuickItem *item, int timeoutMs)
{
    const QPointer<QQuickItem> watched(item);
    const QDeadlineTimer deadline(timeoutMs);
    const auto sceneRect
        = [&watched] { return watched->mapRectToScene(QRectF(0, 0, watched->width(), watched->height())); };
    std::optional<QRectF> before;
    while (watched && m_window) {
        // max(1, …) turns an expired remaining time of 0 into 1 ms, so the wait still fails
        // promptly rather than being handed 0.
        if (!QQuickTest::qWaitForPolish(m_window.data(), int(std::max<qint64>(1, deadline.remainingTime()))))
            return false;
        if (!watched)
            return false;
        const QRectF now = sceneRect();
        if (before && *before == now)
            return true;
        before = now;
        // One frame on: what moves (a slide, a fade that carries it) has moved by then.
        QSignalSpy frame(m_window.data(), &QQuickWindow::frameSwapped);
        m_window->update();
        if (!waitFor([&frame] { return frame.count() > 0; },
                     int(std::max<qint64>(1, deadline.remainingTime()))))
            return false;
    }
    return false;
}

// Clicks the scene centre once the item is still. It does not check isSeen(), so another item
// drawn over that point may be the one that receives the click.
bool InterfaceRoad::clickItem(QQuickItem *item, int timeoutMs)
{
    if (!waitUntilPlaced(item, timeoutMs)) {
        qWarning() << "[InterfaceRoad] not placed in time:" << item;
        return false;
    }
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window.data(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

// The timeout applies separately to the item wait and to the placement wait, so a click can take
// up to twice timeoutMs.
bool InterfaceRoad::click(const QString &objectName, int timeoutMs)
{
    if (!waitForItem(objectName, timeoutMs))
        return false;
    return clickItem(find(objectName), timeoutMs);
}

// After focusing the field, Ctrl+A selects its existing text so the typed text replaces it. With
// empty text, Delete clears the selection instead.
bool InterfaceRoad::typeInto(const QString &objectName, const QString &text, int timeoutMs)
{
    if (!click(objectName, timeoutMs))
        return false;
    QQuickItem *item = find(objectName);
    item->forceActiveFocus();
    QTest::keyClick(m_window.data(), Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(m_window.data(), Qt::Key_Delete);
    type(text);
    return true;
}

// The window counts as uncovered when the user is logged out, or the plans are fetched and not
// loading, and overlayLayer is absent or hidden.
bool InterfaceRoad::waitUntilUncovered(int timeoutMs) const
{
    const bool uncovered = waitFor(
        [this] {
            const SubscribeHandler *plans = SubscribeHandler::getInstance();
            QQuickItem *cover = find(QStringLiteral("overlayLayer"));
            return (!AuthHandler::getInstance()->isLoggedIn()
                    || (plans->hasFetchedNodes() && !plans->isLoading()))
                && (!cover || !cover->isVisible());
        },
        timeoutMs);
    if (!uncovered)
        qWarning() << "[InterfaceRoad] the window stays covered";
    return uncovered;
}

bool InterfaceRoad::activate()
{
    if (!m_window)
        return false;
    m_window->requestActivate();
    return QTest::qWaitForWindowActive(m_window.data());
}

QQuickItem *InterfaceRoad::focused() const
{
    return m_window ? m_window->activeFocusItem() : nullptr;
}

QString InterfaceRoad::focusedName() const
{
    QQuickItem *item = focused();
    return item ? item->objectName() : QString();
}

void InterfaceRoad::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window.data(), key, modifiers);
}

// Characters below 0x80 go as ordinary key clicks. Every other character goes as a text-only key
// event with Qt::Key_unknown.
void InterfaceRoad::type(const QString &text)
{
    for (const QChar c : text) {
        // Qt 6.4 types into a QWindow one key at a time; keys beyond Latin-1 go as text only.
        if (c.unicode() < 0x80)
            QTest::keyClick(m_window.data(), c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, m_window.data(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Presses Tab at most `steps` times and stops as soon as the focus lands on the item. With steps 0
// it only checks where the focus already is.
bool InterfaceRoad::tabTo(const QString &objectName, int steps)
{
    for (int step = 0; step < steps && focusedName() != objectName; ++step)
        press(Qt::Key_Tab);
    if (focusedName() == objectName)
        return true;
    qWarning() << "[InterfaceRoad] Tab did not reach" << objectName << "- the keyboard is on" << focused();
    return false;
}

// Polls because focus may move only after events are processed, for example after a popup opens.
bool InterfaceRoad::keyboardReaches(const QString &objectName, int timeoutMs)
{
    const bool reached = waitFor([&] { return focusedName() == objectName; }, timeoutMs);
    if (!reached)
        qWarning() << "[InterfaceRoad] the keyboard is on" << focused() << "not on" << objectName;
    return reached;
}

// Returns the `control` property of each visible, non-transparent focusRing. A ring without that
// property adds a null entry.
QList<QQuickItem *> InterfaceRoad::ringsShown() const
{
    QList<QQuickItem *> rings;
    if (m_window)
        collectItems(m_window->contentItem(), QStringLiteral("focusRing"), &rings);
    QList<QQuickItem *> controls;
    for (QQuickItem *ring : std::as_const(rings)) {
        if (ring->isVisible() && ring->opacity() > 0.0)
            controls.append(ring->property("control").value<QQuickItem *>());
    }
    return controls;
}

// The menu counts as away only when showingMenu is false and menuOverlay sits exactly at x =
// -width, fully off the left edge. If either item is missing, the result is false.
bool InterfaceRoad::menuSlidAway(int timeoutMs) const
{
    return waitFor(
        [this] {
            QObject *shell = find(QStringLiteral("mainContent"));
            QQuickItem *menu = find(QStringLiteral("menuOverlay"));
            return shell && menu && !shell->property("showingMenu").toBool() && menu->x() == -menu->width();
        },
        timeoutMs);
}

// The order matters: the cover must be gone and the menu fully closed before menuButton is
// clicked, so the click opens the menu rather than landing mid-slide. The menu then has to reach x
// = 0.
bool InterfaceRoad::openMenu(int timeoutMs)
{
    if (!waitUntilUncovered(timeoutMs) || !menuSlidAway(timeoutMs)
        || !click(QStringLiteral("menuButton"), timeoutMs))
        return false;
    const bool slidIn = waitFor(
        [this] {
            QObject *shell = find(QStringLiteral("mainContent"));
            QQuickItem *menu = find(QStringLiteral("menuOverlay"));
            return shell->property("showingMenu").toBool() && menu->x() == 0.0;
        },
        timeoutMs);
    if (!slidIn)
        qWarning() << "[InterfaceRoad] the menu did not slide in";
    return slidIn;
}

// Invokes the menu's method by name, passing one int when a section is given. It returns false if
// menuPage is missing or the invocation fails.
bool InterfaceRoad::raiseMenuRequest(const char *signal, std::optional<int> section)
{
    QObject *menu = find(QStringLiteral("menuPage"));
    if (!menu)
        return false;
    return section ? QMetaObject::invokeMethod(menu, signal, Q_ARG(int, *section))
                   : QMetaObject::invokeMethod(menu, signal);
}

// Opens the menu, raises the request and then expects the menu to slide away, which is how the
// shell reacts to a handled request.
bool InterfaceRoad::menuAsks(const char *signal, std::optional<int> section)
{
    if (!openMenu() || !raiseMenuRequest(signal, section))
        return false;
    const bool slidAway = menuSlidAway();
    if (!slidAway)
        qWarning() << "[InterfaceRoad] the menu stays after" << signal;
    return slidAway;
}

// After the section request, the switch is confirmed by headerTitle reading the expected text.
bool InterfaceRoad::openSection(int section, const QString &expectedTitle)
{
    if (!menuAsks("sectionSelected", section))
        return false;
    const bool shown = waitFor([&] {
        QQuickItem *title = find(QStringLiteral("headerTitle"));
        return title && title->property("text").toString() == expectedTitle;
    });
    if (!shown)
        qWarning() << "[InterfaceRoad] the header does not read" << expectedTitle;
    return shown;
}

// Makes a synchronous GET to the control API on m_controlApiPort, bypassing any proxy and sending
// the service's secret as a Bearer token. It returns the JSON "now" field, or an empty string when
// there is no service, the request fails or the field is missing.
QString InterfaceRoad::currentRoute() const
{
    if (!m_service)
        return QString();
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/proxies/proxy").arg(m_controlApiPort)));
    // The transfer timeout guarantees the reply finishes, so the nested loop below always ends.
    request.setTransferTimeout(10000);
    request.setRawHeader("Authorization", "Bearer " + m_service->clashSecret().toUtf8());
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Other events keep running while this loop waits, so UI state can change during the call.
    loop.exec();
    if (reply->error() != QNetworkReply::NoError)
        return QString();
    return QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("now")).toString();
}

bool InterfaceRoad::logInDemo(const QString &email)
{
    // Always uses FakeBackend's demo password, so only the email varies.
    return AuthHandler::getInstance()->login(email, QString::fromLatin1(FakeBackend::DemoPassword));
}

// Fails unless the popup first appears. It then clicks the close button and waits until the popup
// title is no longer visible.
bool InterfaceRoad::closeAnnouncementPopup()
{
    const auto popupShown = [this] {
        QQuickItem *popupTitle = find(QStringLiteral("announcementDialogTitle"));
        return popupTitle && popupTitle->isVisible();
    };
    return waitFor(popupShown) && click(QStringLiteral("announcementDialogCloseButton"))
        && waitFor([&] { return !popupShown(); });
}
