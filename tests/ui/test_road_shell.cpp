/*
 * Runs the real QML shell in one window against the fake backend and checks how its header, side
 * menu, sections and sign-in state respond. QtTest runs the slots in the order they are declared,
 * and they share that window and its session: the menu opened by the header button is still open
 * when the sections are switched, the log-in is what lets Support open, and the log-out comes just
 * before the final check for QML warnings. The helpers read live properties of named items through
 * the road's find.
 */
#include "authHandler.h"
#include "interfaceRoad.h"
#include "testEnvironment.h"
#include "versionChecker.h"

#include <QColor>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QtTest>

// Pulls in the app's QML plugin so its types resolve when the window loads.
Q_IMPORT_QML_PLUGIN(appclientPlugin)

// The shell's road through the real program: the window opens its gate against the fake backend,
// the header's button slides the side menu in, the menu's choices switch sections (and refuse the
// ones that need a log-in), the log-in view shows, and a log-in and a log-out move between them.
class TestRoadShell : public QObject
{
    Q_OBJECT

private:
    InterfaceRoad m_road;

    // The header's text, which the slots compare with section names such as "Connect", "Language"
    // and "Login".
    QString title() const { return m_road.find(QStringLiteral("headerTitle"))->property("text").toString(); }
    QObject *shell() const { return m_road.find(QStringLiteral("mainContent")); }
    bool menuShown() const { return shell()->property("showingMenu").toBool(); }

    // Polls until the menu overlay is at x 0 when open, or fully off the left edge when closed;
    // for an overlay 300 wide, closed means x is -300.
    bool overlayAt(bool open) const
    {
        return InterfaceRoad::waitFor([this, open] {
            QQuickItem *overlay = m_road.find(QStringLiteral("menuOverlay"));
            return overlay->x() == (open ? 0.0 : -overlay->width());
        });
    }

private slots:
    // start() runs before load(), and only once for the whole case, so every slot works in the
    // same window.
    void initTestCase()
    {
        QVERIFY(m_road.start());
        QVERIFY(m_road.load());
    }

    void gateOpensOnTheConnectionSection()
    {
        QCOMPARE(m_road.window()->title(), QStringLiteral("Brindlow VPN"));
        QVERIFY(VersionChecker::getInstance()->canUseApp());
        QVERIFY(shell()->property("visible").toBool());
        // The start-up overlay hides once loading ends; waiting here keeps the checks that follow
        // from seeing it.
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return !m_road.find(QStringLiteral("overlayLayer"))->isVisible(); }));
        QCOMPARE(m_road.find(QStringLiteral("versionBlocker")), nullptr);
        QCOMPARE(title(), QStringLiteral("Connect"));
        QVERIFY(m_road.find(QStringLiteral("subscriptionsPage"))->isVisible());
        QVERIFY(!AuthHandler::getInstance()->isLoggedIn());
    }

    void menuButtonSlidesTheMenuIn()
    {
        QVERIFY(m_road.click(QStringLiteral("menuButton")));
        QVERIFY(menuShown());
        QVERIFY(overlayAt(true));
        QVERIFY(m_road.find(QStringLiteral("menuPage"))->isVisible());
    }

    void sectionsSwitchFromTheMenu()
    {
        // Section 1 is the store, which needs a log-in: the request is refused, so the menu stays
        // shown and the title does not change.
        QVERIFY(m_road.raiseMenuRequest("sectionSelected", 1));
        QVERIFY2(menuShown(), "the store needs a log-in: nothing happens");
        QCOMPARE(title(), QStringLiteral("Connect"));

        // Section 4 needs no log-in: the menu closes, and the title reads Language only after the
        // switch, hence the wait.
        QVERIFY(m_road.raiseMenuRequest("sectionSelected", 4));
        QVERIFY(!menuShown());
        QVERIFY(InterfaceRoad::waitFor([this] { return title() == QLatin1String("Language"); }));
        QVERIFY(m_road.find(QStringLiteral("languagePage"))->isVisible());
        QVERIFY(overlayAt(false));
    }

    void logInViewShows()
    {
        QVERIFY(m_road.menuAsks("loginRequested"));
        QCOMPARE(title(), QStringLiteral("Login"));
        QVERIFY(m_road.find(QStringLiteral("loginView"))->isVisible());
        QVERIFY(!menuShown());
    }

    void logInReturnsToTheConnectionSection()
    {
        QVERIFY(m_road.logInDemo());
        QVERIFY(InterfaceRoad::waitFor([this] { return title() == QLatin1String("Connect"); }));
        // The demo account's pop-up announcement comes up after the log-in; closed, it makes way.
        QVERIFY(m_road.closeAnnouncementPopup());
        // An empty authPage means no sign-in view covers the shell.
        QCOMPARE(shell()->property("authPage").toString(), QString());
        QVERIFY(m_road.find(QStringLiteral("subscriptionsPage"))->property("active").toBool());

        // Sections that need a log-in open now.
        QVERIFY(m_road.openSection(2, QStringLiteral("Support")));
        // The section's first load covers the window until its list is in.
        QVERIFY(InterfaceRoad::waitFor([this] {
            // An overlay that no longer exists counts as uncovered too.
            QQuickItem *overlay = m_road.find(QStringLiteral("overlayLayer"));
            return !overlay || !overlay->isVisible();
        }));
    }

    void themeSwitchRecoloursAtOnce()
    {
        QVERIFY(m_road.openMenu());
        QQuickItem *panel = m_road.find(QStringLiteral("contentPanel"));
        // The colour is taken with the menu open; two toggles must bring back exactly this colour.
        const QColor before = panel->property("color").value<QColor>();
        QVERIFY(m_road.raiseMenuRequest("themeToggleRequested"));
        // The colour is compared right after the request with no wait, so the recolouring must
        // happen synchronously.
        QVERIFY(panel->property("color").value<QColor>() != before);
        QVERIFY2(menuShown(), "the menu stays open");
        QVERIFY(m_road.raiseMenuRequest("themeToggleRequested"));
        QCOMPARE(panel->property("color").value<QColor>(), before);
    }

    void logOutReturnsToTheLogInView()
    {
        QVERIFY(m_road.raiseMenuRequest("logoutRequested"));
        QVERIFY(!AuthHandler::getInstance()->isLoggedIn());
        QCOMPARE(title(), QStringLiteral("Login"));
        // The log-out puts the shell back on section 0.
        QCOMPARE(shell()->property("currentSection").toInt(), 0);
        QVERIFY(!menuShown());
    }

    // Runs last, so it sees the warnings from every slot before it.
    void noQmlWarnings()
    {
        QVERIFY2(m_road.qmlWarnings().isEmpty(), qPrintable(m_road.qmlWarnings().join('\n')));
    }
};

BRINDLOW_TEST_MAIN(TestRoadShell)
#include "test_road_shell.moc"
