#include "authHandler.h"
#include "hostileCases.h"
#include "interfaceRoad.h"
#include "qrCodeHandler.h"
#include "storeHandler.h"
#include "subscribeHandler.h"
#include "testEnvironment.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QImage>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

// The side menu's road through the real window: open it from the header, walk every section with
// real clicks, copy the invitation code, redeem reward points for a plan period with the demo
// account's balance and see the balance and the plans follow, switch the interface to Traditional
// Chinese and back, open the About box and its legal links, and save and open the website page's
// code, all against the fake backend. Addresses handed to the browser are recorded, never opened.
class TestRoadMenu : public QObject
{
    Q_OBJECT

public slots:
    void recordUrl(const QUrl &url) { m_openedUrls.append(url.toString()); }

private:
    InterfaceRoad m_road;
    QStringList m_openedUrls;
    QTemporaryDir m_saveDir;

    QObject *shell() const { return m_road.find(QStringLiteral("mainContent")); }
    QString title() const { return m_road.find(QStringLiteral("headerTitle"))->property("text").toString(); }
    bool menuShown() const { return shell()->property("showingMenu").toBool(); }
    // Hidden and slid fully out, so it covers nothing any more.
    bool menuGone() const
    {
        QQuickItem *overlay = m_road.find(QStringLiteral("menuOverlay"));
        return !menuShown() && overlay->x() == -overlay->width();
    }
    bool pageActive(const char *name) const
    {
        QQuickItem *page = m_road.find(QString::fromLatin1(name));
        return page && page->property("active").toBool();
    }
    // The reward page's checkout sheet: a popup, found through the page that declares it.
    QObject *drawer() const
    {
        return m_road.find(QStringLiteral("rewardPage"))
            ->findChild<QObject *>(QStringLiteral("redeemCheckoutDrawer"));
    }
    QString itemTitle(const char *item) const
    {
        QObject *title
            = m_road.find(QString::fromLatin1(item))->findChild<QObject *>(QStringLiteral("menuItemTitle"));
        return title ? title->property("text").toString() : QString();
    }

    // No busy layer over the window (a page's load), as a user waits for before clicking on.
    bool windowIdle() const
    {
        return InterfaceRoad::waitFor(
            [this] {
                QQuickItem *layer = m_road.find(QStringLiteral("overlayLayer"));
                return !layer || !layer->isVisible();
            },
            20000);
    }

    // Scrolls the side menu to its end, where the account item and the version label sit when
    // the window is too short for the whole menu.
    void scrollMenuToEnd()
    {
        QQuickItem *menu = m_road.find(QStringLiteral("menuFlickable"));
        const qreal end = menu->property("contentHeight").toReal() - menu->height();
        menu->setProperty("contentY", std::max<qreal>(0, end));
    }

    // A real click, once nothing covers the window. The shell greets a log-in with the
    // announcements' pop-up, which the user closes first.
    bool press(const QString &objectName, int timeoutMs = 10000)
    {
        if (!windowIdle())
            return false;
        QQuickItem *announcement = m_road.find(QStringLiteral("announcementDialogCloseButton"));
        if (announcement && announcement->isVisible()) {
            if (!m_road.click(QStringLiteral("announcementDialogCloseButton")))
                return false;
            if (!InterfaceRoad::waitFor([this] {
                    QQuickItem *button = m_road.find(QStringLiteral("announcementDialogCloseButton"));
                    return !button || !button->isVisible();
                }))
                return false;
        }
        return m_road.click(objectName, timeoutMs);
    }

    // The header's button, then the menu fully in.
    bool openMenu()
    {
        if (!press(QStringLiteral("menuButton")))
            return false;
        return InterfaceRoad::waitFor([this] {
            QQuickItem *overlay = m_road.find(QStringLiteral("menuOverlay"));
            return menuShown() && overlay->x() == 0.0;
        });
    }

    // A menu item by its objectName: the section shows, the menu slides out.
    bool chooseSection(const char *item, const char *page, const QString &expectedTitle)
    {
        if (!openMenu()) {
            qWarning() << "menu did not open" << menuShown()
                       << m_road.find(QStringLiteral("menuOverlay"))->x();
            return false;
        }
        if (!press(QString::fromLatin1(item)))
            return false;
        const bool ok = InterfaceRoad::waitFor(
            [&] { return menuGone() && title() == expectedTitle && (!page || pageActive(page)); });
        if (!ok)
            qWarning() << "section" << item << menuShown() << title() << (page ? pageActive(page) : true);
        return ok;
    }

    // The menu opened from the header by the keyboard (Tab to its button, Return), Tab to the
    // "Connect" row, then each key of `steps` in turn and the row it takes the keyboard to; Escape
    // closes the menu at the end, scrolled back to its top (the rows the keys reached scrolled it
    // down, and the menu keeps its place), where the clicks of the roads that follow find it.
    bool arrowsWalkTheMenu(const QList<std::pair<Qt::Key, const char *>> &steps)
    {
        if (!m_road.activate() || !windowIdle() || !m_road.menuSlidAway())
            return false;
        if (!m_road.tabTo(QStringLiteral("menuButton")))
            return false;
        m_road.press(Qt::Key_Return);
        if (!InterfaceRoad::waitFor([this] { return menuShown(); })
            || !m_road.tabTo(QStringLiteral("connectButton")))
            return false;
        for (const auto &[key, expected] : steps) {
            const QString from = m_road.focusedName();
            m_road.press(key);
            if (m_road.focusedName() != QLatin1String(expected)) {
                qWarning() << "from" << from << "key" << key << "reached" << m_road.focusedName() << "not"
                           << expected;
                return false;
            }
        }
        m_road.press(Qt::Key_Escape);
        m_road.find(QStringLiteral("menuFlickable"))->setProperty("contentY", 0);
        return InterfaceRoad::waitFor([this] { return menuGone(); });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_saveDir.isValid());
        for (const char *scheme : { "http", "https" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "recordUrl");
        QVERIFY(m_road.start());
        QVERIFY(m_road.load());
    }

    void cleanupTestCase()
    {
        for (const char *scheme : { "http", "https" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        QrCodeHandler::getInstance()->setSaveFileChooser({});
    }

    void loggedOutMenuLocksWhatNeedsALogIn()
    {
        QVERIFY(openMenu());
        for (const char *locked : { "storeButton", "ticketButton", "announcementButton" })
            QVERIFY2(!m_road.find(QString::fromLatin1(locked))->isEnabled(), locked);
        QCOMPARE(m_road.textOf("profileFirstLine"), QStringLiteral("Please log in"));
        QVERIFY(!m_road.find(QStringLiteral("trafficSummaryCard"))->isVisible());
        // A locked item takes no click: the menu stays open on the same section.
        QVERIFY(!press(QStringLiteral("storeButton"), 300));
        QVERIFY(menuShown());
        QVERIFY(press(QStringLiteral("closeButton")));
        QVERIFY(InterfaceRoad::waitFor([this] { return menuGone(); }));

        // The reward page asks a logged-out user to log in.
        QVERIFY(chooseSection("rewardButton", "rewardPage", QStringLiteral("Rewards")));
        QCOMPARE(m_road.textOf("inviteActionButton"), QStringLiteral("Log In"));
    }

    // Signed out the three rows that need a log-in are passed over, as Tab passes them.
    void arrowsWalkTheMenuSignedOut()
    {
        QVERIFY(arrowsWalkTheMenu({ { Qt::Key_Down, "rewardButton" },
                                    { Qt::Key_Down, "languageButton" },
                                    { Qt::Key_Down, "officialSiteButton" },
                                    { Qt::Key_Down, "themeButton" },
                                    { Qt::Key_Down, "logoutButton" },
                                    { Qt::Key_Down, "logoutButton" },
                                    { Qt::Key_Up, "themeButton" },
                                    { Qt::Key_Up, "officialSiteButton" },
                                    { Qt::Key_Up, "languageButton" },
                                    { Qt::Key_Up, "rewardButton" },
                                    { Qt::Key_Up, "connectButton" },
                                    { Qt::Key_Up, "connectButton" },
                                    { Qt::Key_End, "logoutButton" },
                                    { Qt::Key_Home, "connectButton" } }));
    }

    void logInShowsTheAccountAndThePlan()
    {
        QVERIFY(m_road.logInDemo());
        QVERIFY(InterfaceRoad::waitFor([this] { return title() == QLatin1String("Connect"); }));
        // The pop-up that greets the log-in comes some 300 ms later; a click meant for the menu
        // button would otherwise meet it (and only close it).
        QVERIFY(m_road.closeAnnouncementPopup());
        // Opening the menu has the shell fetch the plans the card sums up.
        QVERIFY(openMenu());
        SubscribeHandler *plans = SubscribeHandler::getInstance();
        QVERIFY(InterfaceRoad::waitFor(
            [plans] { return plans->subscriptionCount() > 0 && !plans->isLoading(); }, 20000));
        QCOMPARE(m_road.textOf("profileFirstLine"), QString::fromLatin1(FakeBackend::DemoEmail));
        QVERIFY(m_road.find(QStringLiteral("trafficSummaryCard"))->isVisible());
        QCOMPARE(m_road.textOf("tierText"), QStringLiteral("VIP"));
        QVERIFY(m_road.textOf("expiryText").endsWith(QLatin1String("UTC+8")));
        QVERIFY(press(QStringLiteral("closeButton")));
        QVERIFY(InterfaceRoad::waitFor([this] { return menuGone(); }));
    }

    // Signed in every row, in the list's order.
    void arrowsWalkTheMenuSignedIn()
    {
        QVERIFY(arrowsWalkTheMenu({ { Qt::Key_Down, "storeButton" },
                                    { Qt::Key_Down, "ticketButton" },
                                    { Qt::Key_Down, "rewardButton" },
                                    { Qt::Key_Down, "languageButton" },
                                    { Qt::Key_Down, "announcementButton" },
                                    { Qt::Key_Down, "officialSiteButton" },
                                    { Qt::Key_Down, "themeButton" },
                                    { Qt::Key_Down, "logoutButton" },
                                    { Qt::Key_Home, "connectButton" },
                                    { Qt::Key_End, "logoutButton" },
                                    { Qt::Key_Up, "themeButton" },
                                    { Qt::Key_Up, "officialSiteButton" },
                                    { Qt::Key_Up, "announcementButton" } }));
    }

    void everySectionFromTheMenu()
    {
        QVERIFY(chooseSection("storeButton", "storePage", QStringLiteral("Store")));
        QVERIFY(chooseSection("ticketButton", "ticketPage", QStringLiteral("Support")));
        QVERIFY(chooseSection("rewardButton", "rewardPage", QStringLiteral("Rewards")));
        QVERIFY(chooseSection("languageButton", "languagePage", QStringLiteral("Language")));
        QVERIFY(chooseSection("announcementButton", "announcementPage", QStringLiteral("Announcement")));
        QVERIFY(chooseSection("officialSiteButton", "websitePage", QStringLiteral("Official Site")));
        QVERIFY(chooseSection("connectButton", nullptr, QStringLiteral("Connect")));
    }

    void websitePageShowsTheCode()
    {
        QVERIFY(chooseSection("officialSiteButton", "websitePage", QStringLiteral("Official Site")));
        QVERIFY(InterfaceRoad::waitFor([this] {
            return m_road.find(QStringLiteral("qrImage"))->property("status").toInt() == 1; // Image.Ready
        }));
        // The address without its scheme as text; the whole address goes to the browser.
        QCOMPARE(m_road.textOf("websiteAddress"), QStringLiteral("brindlow.example/download"));
        m_openedUrls.clear();
        QVERIFY(press(QStringLiteral("openWebsiteButton")));
        QCOMPARE(m_openedUrls, QStringList { QStringLiteral("https://brindlow.example/download") });

        // Saved through the real file writer, to the place the chooser answers.
        const QString target = m_saveDir.filePath(QStringLiteral("site.png"));
        QrCodeHandler::getInstance()->setSaveFileChooser(
            [target](const QString &, const QString &, const QString &) { return target; });
        QVERIFY(press(QStringLiteral("saveQrButton")));
        QVERIFY(InterfaceRoad::waitFor([target] { return QFileInfo::exists(target); }));
        const QImage saved(target);
        QVERIFY(!saved.isNull());
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
                 QrCodeHandler::getInstance()->image().convertToFormat(QImage::Format_RGB32));
        QVERIFY(InterfaceRoad::waitFor([this] {
            QQuickItem *flash = m_road.find(QStringLiteral("websiteFlash"));
            return flash->property("active").toBool() && flash->property("success").toBool();
        }));
    }

    void pointsRedeemAPlanPeriod()
    {
        AuthHandler *account = AuthHandler::getInstance();
        StoreHandler *storeHandler = StoreHandler::getInstance();
        SubscribeHandler *plans = SubscribeHandler::getInstance();
        QVERIFY(chooseSection("rewardButton", "rewardPage", QStringLiteral("Rewards")));
        // Shown, the page loaded the profile and the store.
        QVERIFY(InterfaceRoad::waitFor(
            [&] {
                return account->userBalance() > 0 && !storeHandler->subscriptionNames().isEmpty()
                    && storeHandler->hasBalancePaymentMethod() && !storeHandler->isLoading();
            },
            20000));
        // The invitation code goes to the clipboard alone.
        QVERIFY(InterfaceRoad::waitFor(
            [&] { return m_road.textOf("inviteCodeText") == account->userReferCode(); }));
        QVERIFY(!account->userReferCode().isEmpty());
        QVERIFY(press(QStringLiteral("inviteActionButton")));
        QCOMPARE(QGuiApplication::clipboard()->text(), account->userReferCode());
        const double balanceBefore = account->userBalance();
        const double cost = storeHandler->getSubscription(0).value(QStringLiteral("unit_price")).toDouble();
        QVERIFY(cost > 0 && cost <= balanceBefore);
        QCOMPARE(m_road.textOf("pointsBalance"), QString::number(balanceBefore, 'f', 2));
        const double expiryBefore = plans->getSubscription(0).value(QStringLiteral("expire_time")).toDouble();
        m_road.backend().clearRequests();

        // From the keyboard the sheet opens at its start: the sheet holds the keyboard, so a second
        // Return spends nothing; the next Tab reaches its Redeem; Escape closes it, back on Redeem.
        QVERIFY(windowIdle());
        QVERIFY(m_road.activate());
        QVERIFY(m_road.tabTo(QStringLiteral("redeemButton")));
        m_road.press(Qt::Key_Return);
        QVERIFY(InterfaceRoad::waitFor([this] { return drawer()->property("opened").toBool(); }));
        QVERIFY2(m_road.focusedName() != QLatin1String("checkoutSubmitButton"),
                 "the sheet's Redeem holds the keyboard");
        m_road.press(Qt::Key_Return);
        QCOMPARE(m_road.backend().requestsTo(QStringLiteral("/v1/public/order/renewal")).size(), 0);
        QVERIFY(drawer()->property("opened").toBool());
        m_road.press(Qt::Key_Tab);
        QCOMPARE(m_road.focusedName(), QStringLiteral("checkoutSubmitButton"));
        m_road.press(Qt::Key_Escape);
        QVERIFY(InterfaceRoad::waitFor([this] { return !drawer()->property("visible").toBool(); }));
        QVERIFY(
            InterfaceRoad::waitFor([this] { return m_road.focusedName() == QLatin1String("redeemButton"); }));

        QVERIFY(press(QStringLiteral("redeemButton")));
        QVERIFY(InterfaceRoad::waitFor([this] { return drawer()->property("opened").toBool(); }));
        QVERIFY(press(QStringLiteral("checkoutSubmitButton")));

        QVERIFY(InterfaceRoad::waitFor([this] {
            return m_road.find(QStringLiteral("redeemFlash"))->property("title").toString()
                == QLatin1String("Redeemed");
        }));
        QVERIFY(!m_road.find(QStringLiteral("rewardPage"))->property("redeemCheckoutInProgress").toBool());
        // The demo account holds the plan: one renewal, paid from the balance at checkout.
        QCOMPARE(m_road.backend().requestsTo(QStringLiteral("/v1/public/order/renewal")).size(), 1);
        QCOMPARE(m_road.backend().requestsTo(QStringLiteral("/v1/public/portal/order/checkout")).size(), 1);

        // The balance line and the plans follow the backend.
        const QString expectedBalance = QString::number(balanceBefore - cost, 'f', 2);
        QVERIFY2(
            InterfaceRoad::waitFor([&] { return m_road.textOf("pointsBalance") == expectedBalance; }, 20000),
            qPrintable(m_road.textOf("pointsBalance")));
        QVERIFY(InterfaceRoad::waitFor(
            [&] {
                return !plans->isLoading()
                    && plans->getSubscription(0).value(QStringLiteral("expire_time")).toDouble()
                    > expiryBefore;
            },
            20000));
        QVERIFY(!m_road.backend().requestsTo(QStringLiteral("/v1/public/user/subscribe")).isEmpty());
        QVERIFY(InterfaceRoad::waitFor([this] { return !drawer()->property("visible").toBool(); }));
        // The menu's card shows the renewed plan.
        QVERIFY(openMenu());
        QVERIFY(m_road.textOf("expiryText").contains(QLatin1String("UTC+8")));
        QVERIFY(press(QStringLiteral("closeButton")));
        QVERIFY(InterfaceRoad::waitFor([this] { return menuGone(); }));
    }

    void languageToTraditionalChineseAndBack()
    {
        QVERIFY(chooseSection("languageButton", "languagePage", QStringLiteral("Language")));
        QVERIFY(press(QStringLiteral("languageOption_zh-Hant")));
        QVERIFY(InterfaceRoad::waitFor([this] { return title() == QStringLiteral("語言"); }));
        QVERIFY(openMenu());
        QCOMPARE(itemTitle("connectButton"), QStringLiteral("連接"));
        QVERIFY(press(QStringLiteral("closeButton")));
        QVERIFY(InterfaceRoad::waitFor([this] { return menuGone(); }));

        QVERIFY(press(QStringLiteral("languageOption_en")));
        QVERIFY(InterfaceRoad::waitFor([this] { return title() == QLatin1String("Language"); }));
        QVERIFY(openMenu());
        QCOMPARE(itemTitle("connectButton"), QStringLiteral("Connect"));
    }

    void appearanceAndAboutKeepTheMenuOpen()
    {
        QVERIFY(menuShown());
        QObject *knob = m_road.find(QStringLiteral("themeButton"))
                            ->findChild<QObject *>(QStringLiteral("themeSwitchKnob"));
        QVERIFY(knob);
        QVERIFY(press(QStringLiteral("themeButton")));
        QVERIFY(InterfaceRoad::waitFor([knob] { return knob->property("x").toDouble() == 21.0; }));
        QVERIFY(menuShown());
        QVERIFY(press(QStringLiteral("themeButton")));
        QVERIFY(InterfaceRoad::waitFor([knob] { return knob->property("x").toDouble() == 3.0; }));

        scrollMenuToEnd();
        QVERIFY(press(QStringLiteral("versionTap")));
        QVERIFY(InterfaceRoad::waitFor([this] {
            QQuickItem *about = m_road.find(QStringLiteral("aboutName"));
            return about && about->isVisible();
        }));
        QCOMPARE(m_road.textOf("aboutVersion"), QStringLiteral("Version 1.3.4"));
        // The site's address carries a path; the legal pages sit under it.
        m_openedUrls.clear();
        QVERIFY(press(QStringLiteral("termsRow")));
        QVERIFY(press(QStringLiteral("privacyRow")));
        QCOMPARE(
            m_openedUrls,
            (QStringList { QStringLiteral("https://brindlow.example/download/en/docs/terms-of-service"),
                           QStringLiteral("https://brindlow.example/download/en/docs/privacy-policy") }));
        QVERIFY(press(QStringLiteral("closeXButton")));
        QVERIFY(InterfaceRoad::waitFor([this] {
            QQuickItem *about = m_road.find(QStringLiteral("aboutName"));
            return !about || !about->isVisible();
        }));
        QVERIFY2(menuShown(), "the menu stays open beneath the About box");
    }

    // A VIP plan sent with -1 for its traffic and expiry and 0 for its reset has no limit, never
    // expires and has no reset: both plan cards say so and show no usage.
    void unlimitedPlanReadsAsUnlimited()
    {
        if (menuShown()) {
            // The close button sits at the menu's top, which the About box's road scrolled away.
            m_road.find(QStringLiteral("menuFlickable"))->setProperty("contentY", 0);
            QVERIFY(press(QStringLiteral("closeButton")));
            QVERIFY(InterfaceRoad::waitFor([this] { return menuGone(); }));
        }
        QString error;
        QVERIFY2(HostileCases::apply(m_road.backend(), QStringLiteral("unlimited-plan"), &error),
                 qPrintable(error));
        SubscribeHandler *plans = SubscribeHandler::getInstance();
        const QString listPath = QStringLiteral("/v1/public/user/subscribe");
        const qsizetype asked = m_road.backend().requestsTo(listPath).size();
        plans->fetchNodes();
        QVERIFY(InterfaceRoad::waitFor(
            [&] {
                return m_road.backend().requestsTo(listPath).size() > asked && !plans->isLoading()
                    && plans->subscriptionCount() > 0;
            },
            20000));
        const QVariantMap shown = plans->getSubscription(0);
        QCOMPARE(shown.value(QStringLiteral("tier")).toString(), QStringLiteral("vip"));

        QVERIFY(chooseSection("connectButton", nullptr, QStringLiteral("Connect")));
        QVERIFY(m_road.waitForItem(QStringLiteral("subscriptionSummaryCard")));
        InterfaceRoad::waitFor([this] {
            return m_road.textOf(QStringLiteral("subscriptionExpiryText"))
                == QLatin1String("Expires No expiration limit");
        });
        QCOMPARE(m_road.textOf(QStringLiteral("subscriptionExpiryText")),
                 QStringLiteral("Expires No expiration limit"));
        for (const char *hidden :
             { "subscriptionUsageRow", "subscriptionTrafficTrack", "subscriptionFooterRow" })
            QVERIFY2(!m_road.find(QString::fromLatin1(hidden))->isVisible(), hidden);

        // The menu's card keeps the traffic reset on offer, alone in its row.
        QVERIFY(openMenu());
        QCOMPARE(m_road.textOf("tierText"), QStringLiteral("VIP"));
        QCOMPARE(m_road.textOf("expiryText"), QStringLiteral("Expires No expiration limit"));
        QVERIFY(m_road.find(QStringLiteral("resetTrafficButton"))->isVisible());
        for (const char *hidden : { "usageLabel", "usageText", "trafficTrack", "footerRow" })
            QVERIFY2(!m_road.find(QString::fromLatin1(hidden))->isVisible(), hidden);
        // The figures reach the pages as received.
        QCOMPARE(shown.value(QStringLiteral("traffic")).toDouble(), -1.0);
        QCOMPARE(shown.value(QStringLiteral("expire_time")).toDouble(), -1.0);
        QCOMPARE(shown.value(QStringLiteral("download")).toDouble(), -1.0);
    }

    void logOutFromTheMenu()
    {
        scrollMenuToEnd();
        QVERIFY(press(QStringLiteral("logoutButton")));
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return !AuthHandler::getInstance()->isLoggedIn() && menuGone(); }));
        QCOMPARE(title(), QStringLiteral("Login"));
        QVERIFY(openMenu());
        QVERIFY(!m_road.find(QStringLiteral("storeButton"))->isEnabled());
        QCOMPARE(m_road.textOf("profileFirstLine"), QStringLiteral("Please log in"));
    }

    void noQmlWarnings()
    {
        QVERIFY2(m_road.qmlWarnings().isEmpty(), qPrintable(m_road.qmlWarnings().join('\n')));
    }
};

BRINDLOW_TEST_MAIN(TestRoadMenu)
#include "test_road_menu.moc"
