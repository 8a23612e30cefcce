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
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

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

// The support pages through their own controls, over the real ticket and announcement objects
// against the fake backend: a new ticket, its thread with a text and an image reply, the staff's
// answer arriving by the sheet's own refresh, the ticket closing under it; then the announcements.
class TestRoadSupport : public QObject
{
    Q_OBJECT

private:
    InterfaceRoad m_road;
    QTemporaryDir m_files;

    QList<QQuickItem *> visibleItems(const QString &objectName) const
    {
        QList<QQuickItem *> found;
        collect(m_road.window()->contentItem(), objectName, &found);
        return found;
    }

    void clickItem(QQuickItem *item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_road.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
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
    QObject *chooserOf(const QString &path)
    {
        QQmlEngine *engine = qmlEngine(m_road.rootObject());
        QQmlComponent component(engine);
        component.setData("import QtQuick\n"
                          "QtObject { property var page; property url file; property int opened: 0\n"
                          "  function open() { opened += 1; page.imageFileChosen(file) } }",
                          QUrl());
        QObject *chooser = component.create();
        if (!chooser)
            return nullptr;
        chooser->setParent(m_road.rootObject());
        chooser->setProperty("page", QVariant::fromValue(m_road.rootObject()));
        chooser->setProperty("file", QUrl::fromLocalFile(path));
        return chooser;
    }

    QList<QJsonObject> followsSent()
    {
        QList<QJsonObject> bodies;
        for (const FakeRequest &request : m_road.backend().requestsTo(QStringLiteral("/v1/public/ticket/follow")))
            bodies.append(QJsonDocument::fromJson(request.body).object());
        return bodies;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        // The staff answer a new ticket half a second later.
        qputenv("BRINDLOW_FAKE_STAFF_REPLY_MS", "500");
        QVERIFY(m_road.start());
        QVERIFY(m_road.logInDemo());
    }

    void ticketThread()
    {
        QVERIFY(m_road.load(QUrl(QStringLiteral("qrc:/appclient/pages/support/TicketPage.qml"))));
        QObject *page = m_road.rootObject();
        page->setProperty("active", true);
        QVERIFY(m_road.waitForItem(QStringLiteral("ticketRow")));

        // A new ticket through the form.
        const QString title = QStringLiteral("Routes drop every evening");
        QVERIFY(m_road.click(QStringLiteral("createTicketButton")));
        QVERIFY(m_road.typeInto(QStringLiteral("subjectInput"), title));
        QVERIFY(m_road.typeInto(QStringLiteral("contentInput"), QStringLiteral("Since Monday, around 21:00.")));
        QVERIFY(m_road.click(QStringLiteral("okButton")));
        QQuickItem *row = nullptr;
        QVERIFY(InterfaceRoad::waitFor([&] {
            const QList<QQuickItem *> rows = visibleItems(QStringLiteral("ticketRow"));
            for (QQuickItem *candidate : rows) {
                if (candidate->property("ticketData").toMap().value(QStringLiteral("subject")) == title)
                    row = candidate;
            }
            return row != nullptr;
        }));
        const int ticketId = row->property("ticketData").toMap().value(QStringLiteral("id")).toInt();
        QVERIFY(ticketId > 0);

        // Its thread, opening text first.
        clickItem(row);
        QObject *drawer = page->findChild<QObject *>(QStringLiteral("detailDrawer"));
        QVERIFY(drawer);
        QVERIFY(InterfaceRoad::waitFor([drawer] { return drawer->property("opened").toBool(); }));
        QVERIFY(threadShows([](QQuickItem *m) {
            return m->property("content").toString() == QLatin1String("Since Monday, around 21:00.");
        }));

        // A text reply.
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
        QObject *chooser = chooserOf(picture);
        QVERIFY(chooser);
        page->setProperty("imageChooser", QVariant::fromValue(chooser));
        QVERIFY(m_road.click(QStringLiteral("uploadImageButton")));
        QCOMPARE(chooser->property("opened").toInt(), 1);
        QVERIFY(threadShows([](QQuickItem *m) {
            QQuickItem *image = m->findChild<QQuickItem *>(QStringLiteral("messageImage"));
            return m->property("imageMessage").toBool() && image
                && image->property("status").toInt() == 1 /* Image.Ready */
                && image->property("source").toUrl().toString().startsWith(QLatin1String("data:image/"));
        }));

        const QList<QJsonObject> sent = followsSent();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].value(QStringLiteral("ticket_id")).toInt(), ticketId);
        QCOMPARE(sent[0].value(QStringLiteral("type")).toInt(), 1);
        QCOMPARE(sent[1].value(QStringLiteral("type")).toInt(), 2);
        QVERIFY(sent[1].value(QStringLiteral("content")).toString().startsWith(QLatin1String("data:image/")));

        // The staff's answer comes in with the sheet's own refresh.
        QVERIFY(threadShows([](QQuickItem *m) {
            return m->property("fromAdmin").toBool() && !m->property("content").toString().isEmpty();
        }, 15000));

        // The ticket closed under the open sheet: the reply row gives way to the closed note.
        QVERIFY(TicketHandler::getInstance()->closeTicket(ticketId));
        QVERIFY(InterfaceRoad::waitFor(
            [&] {
                QQuickItem *note = m_road.find(QStringLiteral("closedNote"));
                return note && note->isVisible() && !m_road.find(QStringLiteral("replyBar"))->isVisible();
            },
            15000));
        QVERIFY(m_road.click(QStringLiteral("drawerBackButton")));
    }

    void announcementList()
    {
        QVERIFY(m_road.load(QUrl(QStringLiteral("qrc:/appclient/pages/support/AnnouncementPage.qml"))));
        QObject *page = m_road.rootObject();
        QSignalSpy selected(page, SIGNAL(announcementSelected(QVariant)));
        page->setProperty("active", true);
        QVERIFY(m_road.waitForItem(QStringLiteral("announcementRow")));

        // Every shown announcement of the demo data, pinned first; a hidden one never.
        int shown = 0;
        QString pinned;
        for (const QJsonValue &item : m_road.backend().data().value(QStringLiteral("announcements")).toArray()) {
            if (item[QLatin1String("show")].toBool())
                ++shown;
            if (item[QLatin1String("show")].toBool() && item[QLatin1String("pinned")].toBool())
                pinned = item[QLatin1String("title")].toString();
        }
        QList<QQuickItem *> rows;
        QVERIFY(InterfaceRoad::waitFor([&] {
            rows = visibleItems(QStringLiteral("announcementRow"));
            return rows.size() == shown;
        }));
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        QCOMPARE(rows.first()->property("title").toString(), pinned);
        for (QQuickItem *row : std::as_const(rows))
            QVERIFY(row->property("title").toString() != QLatin1String("Internal: staging notice"));

        clickItem(rows.last());
        QCOMPARE(selected.size(), 1);
        const QVariantMap item = selected.first().first().toMap();
        QCOMPARE(item.value(QStringLiteral("title")).toString(), rows.last()->property("title").toString());
        QVERIFY(!item.value(QStringLiteral("content")).toString().isEmpty());
    }

    void noQmlWarnings()
    {
        QVERIFY2(m_road.qmlWarnings().isEmpty(), qPrintable(m_road.qmlWarnings().join('\n')));
    }
};

BRINDLOW_TEST_MAIN(TestRoadSupport)
#include "test_road_support.moc"
