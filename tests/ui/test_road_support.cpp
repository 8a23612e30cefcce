#include "authHandler.h"
#include "browserStandIn.h"
#include "interfaceRoad.h"
#include "testEnvironment.h"
#include "ticketHandler.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

namespace {

void collect(QQuickItem *item, const QString &objectName, QList<QQuickItem *> *found)
{
    if (!item)
        return;
    if (item->objectName() == objectName && item->isVisible())
        found->append(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collect(child, objectName, found);
}

} // namespace

// The support sections in the real window over the real ticket and announcement objects against
// the fake backend: a log-in through the log-in view and the pop-up announcement after it, the
// tickets opened from the side menu, a text and an image reply in an open ticket's thread, a new
// ticket that the staff answer while its sheet is open and that closes under it; then the
// announcements, a chosen one in the shell's dialog.
class TestRoadSupport : public QObject
{
    Q_OBJECT

private:
    InterfaceRoad m_road;
    QTemporaryDir m_files;
    BrowserStandIn m_browser;

    QList<QQuickItem *> visibleItems(const QString &objectName) const
    {
        QList<QQuickItem *> found;
        collect(m_road.window()->contentItem(), objectName, &found);
        return found;
    }

    // A real click at the item's centre once it is laid out and still: a list that just grew is
    // placed by its layout only when the window polishes.
    void clickItem(QQuickItem *item) { QVERIFY(m_road.clickItem(item)); }

    QString title() const { return m_road.find(QStringLiteral("headerTitle"))->property("text").toString(); }
    QQuickItem *ticketPage() const { return m_road.find(QStringLiteral("ticketPage")); }

    QQuickItem *ticketRowOf(const QString &subject) const
    {
        const QList<QQuickItem *> rows = visibleItems(QStringLiteral("ticketRow"));
        for (QQuickItem *row : rows) {
            if (row->property("ticketData").toMap().value(QStringLiteral("subject")) == subject)
                return row;
        }
        return nullptr;
    }

    // Clicks a ticket's row and waits until its sheet is open on it.
    bool openTicket(QQuickItem *row)
    {
        clickItem(row);
        QObject *drawer = ticketPage()->findChild<QObject *>(QStringLiteral("detailDrawer"));
        const int id = row->property("ticketData").toMap().value(QStringLiteral("id")).toInt();
        return drawer && InterfaceRoad::waitFor([drawer, id] {
                   return drawer->property("opened").toBool()
                       && drawer->property("detail").toMap().value(QStringLiteral("id")).toInt() == id;
               });
    }

    bool closeSheet()
    {
        QObject *drawer = ticketPage()->findChild<QObject *>(QStringLiteral("detailDrawer"));
        return m_road.click(QStringLiteral("drawerBackButton"))
            && InterfaceRoad::waitFor([drawer] { return !drawer->property("visible").toBool(); });
    }

    // The messages the open sheet shows now, oldest first.
    QList<QQuickItem *> shownMessages() const
    {
        QList<QQuickItem *> messages = visibleItems(QStringLiteral("ticketMessage"));
        std::sort(messages.begin(), messages.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        return messages;
    }

    bool threadShows(const std::function<bool(QQuickItem *)> &matches, int timeoutMs = 10000) const
    {
        return InterfaceRoad::waitFor(
            [&] {
                const QList<QQuickItem *> messages = shownMessages();
                return std::any_of(messages.cbegin(), messages.cend(), matches);
            },
            timeoutMs);
    }

    QString writePicture() const
    {
        QImage picture(640, 400, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 640, 400);
        gradient.setColorAt(0, QColor(0x15, 0x65, 0xc0));
        gradient.setColorAt(1, QColor(0x95, 0xec, 0x69));
        painter.fillRect(picture.rect(), gradient);
        painter.end();
        const QString path = m_files.filePath(QStringLiteral("speed test.png"));
        return picture.save(path, "PNG") ? path : QString();
    }

    // Stands in for the file dialog: "choosing" a file as soon as it is opened.
    QObject *chooserOf(QObject *page, const QString &path)
    {
        QQmlEngine *engine = qmlEngine(page);
        QQmlComponent component(engine);
        component.setData("import QtQuick\n"
                          "QtObject { property var page; property url file; property int opened: 0\n"
                          "  function open() { opened += 1; page.imageFileChosen(file) } }",
                          QUrl());
        QObject *chooser = component.create();
        if (!chooser)
            return nullptr;
        chooser->setParent(page);
        chooser->setProperty("page", QVariant::fromValue(page));
        chooser->setProperty("file", QUrl::fromLocalFile(path));
        return chooser;
    }

    QList<QJsonObject> followsSent(int ticketId)
    {
        QList<QJsonObject> bodies;
        for (const FakeRequest &request :
             m_road.backend().requestsTo(QStringLiteral("/v1/public/ticket/follow"))) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            if (body.value(QStringLiteral("ticket_id")).toInt() == ticketId)
                bodies.append(body);
        }
        return bodies;
    }

    // The demo data's shown announcements, and the titles of the pinned and the pop-up one.
    struct DemoAnnouncements
    {
        int shown = 0;
        QString pinned;
        QString popup;
    };
    DemoAnnouncements demoAnnouncements()
    {
        DemoAnnouncements demo;
        for (const QJsonValue &item :
             m_road.backend().data().value(QStringLiteral("announcements")).toArray()) {
            if (!item[QLatin1String("show")].toBool())
                continue;
            ++demo.shown;
            if (item[QLatin1String("pinned")].toBool())
                demo.pinned = item[QLatin1String("title")].toString();
            if (item[QLatin1String("popup")].toBool())
                demo.popup = item[QLatin1String("title")].toString();
        }
        return demo;
    }

    // The dialog is a popup: its title shows while it is open.
    bool announcementDialogOpen() const
    {
        QQuickItem *shownTitle = m_road.find(QStringLiteral("announcementDialogTitle"));
        return shownTitle && shownTitle->isVisible();
    }

    bool announcementDialogShows(const QString &expectedTitle)
    {
        return InterfaceRoad::waitFor([&] {
            return announcementDialogOpen()
                && m_road.find(QStringLiteral("announcementDialogTitle"))->property("text").toString()
                == expectedTitle;
        });
    }

    // Every link the shown text holds, with a point of the text where it lies.
    QMap<QString, QPointF> linksIn(QQuickItem *text) const
    {
        QMap<QString, QPointF> links;
        for (qreal y = 1; y < text->height(); y += 3) {
            for (qreal x = 1; x < text->width(); x += 3) {
                QString link;
                QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, x),
                                          Q_ARG(qreal, y));
                if (!link.isEmpty() && !links.contains(link))
                    links.insert(link, text->mapToScene(QPointF(x + 1, y + 1)));
            }
        }
        return links;
    }

    bool closeAnnouncementDialog()
    {
        return m_road.click(QStringLiteral("announcementDialogCloseButton"))
            && InterfaceRoad::waitFor([&] { return !announcementDialogOpen(); });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        // The staff answer a new ticket half a second later.
        qputenv("BRINDLOW_FAKE_STAFF_REPLY_MS", "500");
        QVERIFY(m_road.start());
        // The pop-up announcement also carries links that must never open, and one whose user
        // information must never reach the browser.
        QJsonArray announcements = m_road.backend().data().value(QStringLiteral("announcements")).toArray();
        for (qsizetype i = 0; i < announcements.size(); ++i) {
            QJsonObject item = announcements[i].toObject();
            if (!item.value(QStringLiteral("popup")).toBool() || !item.value(QStringLiteral("show")).toBool())
                continue;
            item.insert(QStringLiteral("content"),
                        item.value(QStringLiteral("content")).toString()
                            + QStringLiteral("<p><a href=\"javascript:alert(1)\">Run it</a> or "
                                             "<a href=\"file:///etc/passwd\">read it</a>.</p>"
                                             "<p><a href=\"https://brindlow.example:pw@evil.example/login\">"
                                             "Sign in</a></p>"));
            announcements[i] = item;
        }
        m_road.backend().replaceData(QStringLiteral("announcements"), announcements);
        QVERIFY(m_road.load());
    }

    void logInPopsUpTheAnnouncement()
    {
        const DemoAnnouncements demo = demoAnnouncements();
        QVERIFY(!demo.popup.isEmpty());

        // The log-in view from the side menu; the demo account through its fields.
        QVERIFY(m_road.menuAsks("loginRequested"));
        QVERIFY(m_road.waitForItem(QStringLiteral("loginView")));
        QVERIFY(m_road.typeInto(QStringLiteral("emailField"), QString::fromLatin1(FakeBackend::DemoEmail)));
        QVERIFY(
            m_road.typeInto(QStringLiteral("passwordField"), QString::fromLatin1(FakeBackend::DemoPassword)));
        QVERIFY(m_road.click(QStringLiteral("loginButton")));
        QVERIFY(InterfaceRoad::waitFor([this] { return title() == QLatin1String("Connect"); }));
        QVERIFY(AuthHandler::getInstance()->isLoggedIn());

        QVERIFY(announcementDialogShows(demo.popup));

        // Its links: a web one opens in the browser (without user information), one that would
        // run or read something here does not, whether the text still holds it or not.
        QQuickItem *content = m_road.find(QStringLiteral("announcementDialogContent"));
        QVERIFY(m_road.waitUntilPlaced(content));
        const QMap<QString, QPointF> links = linksIn(content);
        QVERIFY2(links.contains(QStringLiteral("https://brindlow.example/offers")),
                 qPrintable(links.keys().join(' ')));
        for (auto link = links.cbegin(); link != links.cend(); ++link)
            QTest::mouseClick(m_road.window(), Qt::LeftButton, Qt::NoModifier, link.value().toPoint());
        const QList<QUrl> opened { QUrl(QStringLiteral("https://brindlow.example/offers")),
                                   QUrl(QStringLiteral("https://evil.example/login")) };
        QCOMPARE(m_browser.opened, opened);
        QVERIFY(announcementDialogOpen());
        QVERIFY(closeAnnouncementDialog());
    }

    void ticketsOpenFromTheSideMenu()
    {
        QVERIFY(m_road.openSection(2, QStringLiteral("Support")));
        QVERIFY(ticketPage()->isVisible());
        QVERIFY(ticketPage()->property("active").toBool());
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return ticketRowOf(QStringLiteral("Japan routes slow in the evening")); }));
        // The pop-up came once: switching sections brings it back no more.
        QVERIFY(!announcementDialogOpen());
    }

    // The image button, pressed from the keyboard, opens the file dialog; Escape there closes it
    // and the keyboard is back on the image button, so that Tab goes on in the sheet.
    void escapeInTheImageChooserGivesTheKeyboardBack()
    {
        QVERIFY(m_road.activate());
        QVERIFY(m_road.tabTo(QStringLiteral("ticketRow")));
        QQuickItem *row = ticketRowOf(QStringLiteral("Japan routes slow in the evening"));
        QVERIFY(row);
        for (int step = 0; step < 10 && m_road.focused() != row; ++step)
            m_road.press(Qt::Key_Down);
        QCOMPARE(m_road.focused(), row);
        m_road.press(Qt::Key_Return);
        QObject *drawer = ticketPage()->findChild<QObject *>(QStringLiteral("detailDrawer"));
        QVERIFY(InterfaceRoad::waitFor([drawer] { return drawer->property("opened").toBool(); }));
        QVERIFY(m_road.tabTo(QStringLiteral("uploadImageButton")));

        QObject *chooser = ticketPage()->findChild<QObject *>(QStringLiteral("ticketImageDialog"));
        QVERIFY(chooser);
        m_road.press(Qt::Key_Return);
        QVERIFY(InterfaceRoad::waitFor([chooser] { return chooser->property("visible").toBool(); }));
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return m_road.focusedName() != QLatin1String("uploadImageButton"); }));
        m_road.press(Qt::Key_Escape);
        QVERIFY(InterfaceRoad::waitFor([chooser] { return !chooser->property("visible").toBool(); }));
        QVERIFY2(InterfaceRoad::waitFor(
                     [this] { return m_road.focusedName() == QLatin1String("uploadImageButton"); }),
                 qPrintable(QStringLiteral("the keyboard is on ") + m_road.focusedName()));
        m_road.press(Qt::Key_Tab);
        QCOMPARE(m_road.focusedName(), QStringLiteral("replyInput"));
        m_road.press(Qt::Key_Escape);
        QVERIFY(InterfaceRoad::waitFor([drawer] { return !drawer->property("visible").toBool(); }));
    }

    // The tabs by keys: Tab reaches the tab shown, Right the other one, Space shows it. The
    // keyboard stays on the chosen tab while its list is asked for and once it is shown, never on
    // nothing and never on a ticket row; the next Tab goes on to the new-ticket button. Back on the
    // tab of the open tickets, whose list is held, the same.
    void chosenTabKeepsTheKeyboard()
    {
        QVERIFY(m_road.activate());
        QVERIFY(m_road.tabTo(QStringLiteral("activeTabButton")));
        TicketHandler *handler = TicketHandler::getInstance();
        struct Choice
        {
            Qt::Key key;
            const char *tab;
            int filter;
            const char *shownTicket;
        };
        const Choice choices[]
            = { { Qt::Key_Right, "closedTabButton", 4, "Invoice for the March renewal" },
                { Qt::Key_Left, "activeTabButton", -2, "Japan routes slow in the evening" } };
        for (const Choice &choice : choices) {
            const QString tab = QString::fromLatin1(choice.tab);
            m_road.press(choice.key);
            QCOMPARE(m_road.focusedName(), tab);
            // Every item the keyboard passes through from here on, however briefly.
            QStringList passed;
            QQuickWindow *window = m_road.window();
            const QMetaObject::Connection watch
                = connect(window, &QQuickWindow::activeFocusItemChanged, this, [&passed, window] {
                      QQuickItem *item = window->activeFocusItem();
                      passed.append(item ? item->objectName() : QStringLiteral("(nothing)"));
                  });
            m_road.press(Qt::Key_Space);
            QCOMPARE(ticketPage()->property("statusFilter").toInt(), choice.filter);
            const QString subject = QString::fromLatin1(choice.shownTicket);
            QVERIFY(InterfaceRoad::waitFor([&] { return !handler->isLoading() && ticketRowOf(subject); }));
            disconnect(watch);
            QVERIFY2(passed.isEmpty(),
                     qPrintable(QStringLiteral("the keyboard went to ") + passed.join(", ")));
            QCOMPARE(m_road.focusedName(), tab);
        }
        m_road.press(Qt::Key_Tab);
        QCOMPARE(m_road.focusedName(), QStringLiteral("createTicketButton"));
    }

    void replyWithTextAndImage()
    {
        // A collection while the page lives must leave its sheet's state alone.
        qmlEngine(ticketPage())->collectGarbage();
        QQuickItem *row = ticketRowOf(QStringLiteral("Japan routes slow in the evening"));
        QVERIFY(row);
        const int ticketId = row->property("ticketData").toMap().value(QStringLiteral("id")).toInt();
        QVERIFY(openTicket(row));
        // The staff's earlier answer and the user's opening text, each on its side.
        QVERIFY(threadShows([](QQuickItem *m) { return m->property("fromAdmin").toBool(); }));
        QVERIFY(threadShows([](QQuickItem *m) {
            return !m->property("fromAdmin").toBool()
                && m->property("content").toString().startsWith(
                    QLatin1String("Since Monday the Tokyo routes"));
        }));

        // A text reply, trimmed, the field emptied once the backend took it.
        QVERIFY(m_road.typeInto(QStringLiteral("replyInput"), QStringLiteral("  Still slow tonight.  ")));
        QVERIFY(m_road.click(QStringLiteral("replyButton")));
        QVERIFY(threadShows([](QQuickItem *m) {
            return !m->property("fromAdmin").toBool()
                && m->property("content").toString() == QLatin1String("Still slow tonight.");
        }));
        QCOMPARE(m_road.find(QStringLiteral("replyInput"))->property("text").toString(), QString());

        // An image reply, the file dialog replaced by a chooser that picks a generated picture.
        const QString picture = writePicture();
        QVERIFY(!picture.isEmpty());
        QObject *chooser = chooserOf(ticketPage(), picture);
        QVERIFY(chooser);
        ticketPage()->setProperty("imageChooser", QVariant::fromValue(chooser));
        QVERIFY(m_road.click(QStringLiteral("uploadImageButton")));
        QCOMPARE(chooser->property("opened").toInt(), 1);
        QVERIFY(threadShows([](QQuickItem *m) {
            QQuickItem *image = m->findChild<QQuickItem *>(QStringLiteral("messageImage"));
            return m->property("imageMessage").toBool() && image
                && image->property("status").toInt() == 1 /* Image.Ready */
                && image->property("source").toUrl().toString().startsWith(QLatin1String("data:image/"));
        }));

        const QList<QJsonObject> sent = followsSent(ticketId);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].value(QStringLiteral("type")).toInt(), 1);
        QCOMPARE(sent[0].value(QStringLiteral("content")).toString(), QStringLiteral("Still slow tonight."));
        QCOMPARE(sent[1].value(QStringLiteral("type")).toInt(), 2);
        QVERIFY(sent[1].value(QStringLiteral("content")).toString().startsWith(QLatin1String("data:image/")));
        QVERIFY(closeSheet());
    }

    // The open thread stays inside the page, under the shell's header and its menu button, and a
    // failed reply is told over it while the typed text waits for another try.
    void failuresShowOverTheOpenThread()
    {
        QQuickItem *row = ticketRowOf(QStringLiteral("Japan routes slow in the evening"));
        QVERIFY(row);
        QVERIFY(openTicket(row));
        QObject *sheet = ticketPage()->findChild<QObject *>(QStringLiteral("detailDrawer"));
        QVERIFY(sheet);
        auto *sheetContent = sheet->property("contentItem").value<QQuickItem *>();
        QVERIFY(sheetContent);
        const QRectF pageBox
            = ticketPage()->mapRectToScene(QRectF(0, 0, ticketPage()->width(), ticketPage()->height()));
        const QRectF sheetBox
            = sheetContent->mapRectToScene(QRectF(0, 0, sheetContent->width(), sheetContent->height()));
        QVERIFY2(pageBox.adjusted(-0.5, -0.5, 0.5, 0.5).contains(sheetBox),
                 "the sheet stays within the page");
        QVERIFY2(m_road.isSeen(m_road.find(QStringLiteral("menuButton"))), "the menu button stays in sight");
        QVERIFY(m_road.isSeen(m_road.find(QStringLiteral("headerTitle"))));

        m_road.backend().forceStatus(QStringLiteral("/v1/public/ticket/follow"), 500, 1);
        QVERIFY(m_road.typeInto(QStringLiteral("replyInput"), QStringLiteral("Are you there?")));
        QVERIFY(m_road.click(QStringLiteral("replyButton")));
        QQuickItem *flash = m_road.find(QStringLiteral("ticketFlash"));
        QVERIFY(InterfaceRoad::waitFor([flash] { return flash->property("active").toBool(); }));
        QCOMPARE(flash->property("title").toString(), QStringLiteral("Request failed"));
        QCOMPARE(flash->property("message").toString(),
                 QStringLiteral("Server error, please try again later"));
        QVERIFY(InterfaceRoad::waitFor([&] { return m_road.isSeen(flash); }));
        QVERIFY(sheet->property("visible").toBool());
        QCOMPARE(m_road.find(QStringLiteral("replyInput"))->property("text").toString(),
                 QStringLiteral("Are you there?"));

        // The menu button works over the open thread: the page is left and the sheet closes.
        QVERIFY(m_road.openSection(2, QStringLiteral("Support")));
        QVERIFY(InterfaceRoad::waitFor([sheet] { return !sheet->property("visible").toBool(); }));
    }

    void newTicketIsAnsweredAndCloses()
    {
        const QString subject = QStringLiteral("Routes drop every evening");
        QVERIFY(m_road.click(QStringLiteral("createTicketButton")));
        QVERIFY(m_road.typeInto(QStringLiteral("subjectInput"), subject));
        QVERIFY(
            m_road.typeInto(QStringLiteral("contentInput"), QStringLiteral("Since Monday, around 21:00.")));
        QVERIFY(m_road.click(QStringLiteral("okButton")));
        QQuickItem *row = nullptr;
        QVERIFY(InterfaceRoad::waitFor([&] { return (row = ticketRowOf(subject)) != nullptr; }));
        const int ticketId = row->property("ticketData").toMap().value(QStringLiteral("id")).toInt();
        QVERIFY(ticketId > 0);

        QVERIFY(openTicket(row));
        QVERIFY(threadShows([](QQuickItem *m) {
            return m->property("content").toString() == QLatin1String("Since Monday, around 21:00.");
        }));
        // The staff's answer comes in with the sheet's own refresh.
        QVERIFY(threadShows(
            [](QQuickItem *m) {
                return m->property("fromAdmin").toBool() && !m->property("content").toString().isEmpty();
            },
            15000));

        // The ticket closed under the open sheet: the reply row gives way to the closed note.
        QVERIFY(TicketHandler::getInstance()->closeTicket(ticketId));
        QVERIFY(InterfaceRoad::waitFor(
            [&] {
                QQuickItem *note = m_road.find(QStringLiteral("closedNote"));
                return note && note->isVisible() && !m_road.find(QStringLiteral("replyBar"))->isVisible();
            },
            15000));
        QVERIFY(closeSheet());
    }

    void announcementsOpenInTheDialog()
    {
        QVERIFY(m_road.openSection(5, QStringLiteral("Announcement")));
        QQuickItem *page = m_road.find(QStringLiteral("announcementPage"));
        QVERIFY(page->isVisible());

        // Every shown announcement of the demo data, pinned first; a hidden one never.
        const DemoAnnouncements demo = demoAnnouncements();
        QList<QQuickItem *> rows;
        QVERIFY(InterfaceRoad::waitFor([&] {
            rows = visibleItems(QStringLiteral("announcementRow"));
            return rows.size() == demo.shown;
        }));
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        QCOMPARE(rows.first()->property("title").toString(), demo.pinned);
        for (QQuickItem *row : std::as_const(rows))
            QVERIFY(row->property("title").toString() != QLatin1String("Internal: staging notice"));

        // A chosen one opens in the shell's announcement dialog.
        const QString chosen = rows.last()->property("title").toString();
        QVERIFY(chosen != demo.popup);
        clickItem(rows.last());
        QVERIFY(announcementDialogShows(chosen));
        QVERIFY(
            !m_road.find(QStringLiteral("announcementDialogContent"))->property("text").toString().isEmpty());
        QVERIFY(closeAnnouncementDialog());
    }

    // The pop-up announcement, chosen on the page with the pointer, is its text alone: the card's
    // content is as high as the text + 52 and no link stands after it. Chosen with the keyboard,
    // Tab brings its links after the text, each reached in turn and opened with Return.
    void announcementLinksStandAfterTheTextForTheKeyboardOnly()
    {
        const DemoAnnouncements demo = demoAnnouncements();
        const auto popupRow = [&] {
            const QList<QQuickItem *> rows = visibleItems(QStringLiteral("announcementRow"));
            for (QQuickItem *row : rows) {
                if (row->property("title").toString() == demo.popup)
                    return row;
            }
            return static_cast<QQuickItem *>(nullptr);
        };
        QQuickItem *row = popupRow();
        QVERIFY(row);
        clickItem(row);
        QVERIFY(announcementDialogShows(demo.popup));
        QQuickItem *area = m_road.find(QStringLiteral("announcementScrollArea"));
        QQuickItem *content = m_road.find(QStringLiteral("announcementDialogContent"));
        QVERIFY(m_road.waitUntilPlaced(area));
        QCOMPARE(area->property("contentHeight").toReal(), std::ceil(content->height()) + 52);
        QCOMPARE(area->height(), area->property("contentHeight").toReal());
        QVERIFY(visibleItems(QStringLiteral("announcementLink")).isEmpty());
        QVERIFY(closeAnnouncementDialog());

        // The same by keys: Tab to the list, Down to the row, Return.
        QVERIFY(m_road.activate());
        QVERIFY(m_road.tabTo(QStringLiteral("announcementRow")));
        for (int step = 0; step < demo.shown && m_road.focused() != popupRow(); ++step)
            m_road.press(Qt::Key_Down);
        QCOMPARE(m_road.focused(), popupRow());
        m_browser.opened.clear();
        m_road.press(Qt::Key_Return);
        QVERIFY(announcementDialogShows(demo.popup));
        m_road.press(Qt::Key_Tab);
        QCOMPARE(m_road.focusedName(), QStringLiteral("announcementDialogCloseButton"));
        QStringList reached;
        for (int step = 0; step < 2; ++step) {
            m_road.press(Qt::Key_Tab);
            QCOMPARE(m_road.focusedName(), QStringLiteral("announcementLink"));
            reached.append(m_road.focused()->property("text").toString());
            m_road.press(Qt::Key_Return);
        }
        QCOMPARE(reached, QStringList({ QStringLiteral("our website"), QStringLiteral("Sign in") }));
        const QList<QUrl> opened { QUrl(QStringLiteral("https://brindlow.example/offers")),
                                   QUrl(QStringLiteral("https://evil.example/login")) };
        QCOMPARE(m_browser.opened, opened);
        QVERIFY(announcementDialogOpen());
        m_road.press(Qt::Key_Escape);
        QVERIFY(InterfaceRoad::waitFor([&] { return !announcementDialogOpen(); }));
    }

    void noQmlWarnings()
    {
        QVERIFY2(m_road.qmlWarnings().isEmpty(), qPrintable(m_road.qmlWarnings().join('\n')));
    }
};

BRINDLOW_TEST_MAIN(TestRoadSupport)
#include "test_road_support.moc"
