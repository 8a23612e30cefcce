#include "hostileCases.h"

#include "fakeBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <functional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

const QString AnnouncementPath = QStringLiteral("/v1/public/announcement/list");
const QString UserInfoPath = QStringLiteral("/v1/public/user/info");
const QString PlansPath = QStringLiteral("/v1/public/subscribe/list");
const QString TicketDetailPath = QStringLiteral("/v1/public/ticket/detail");
const QString TicketListPath = QStringLiteral("/v1/public/ticket/list");
const QString CheckoutPath = QStringLiteral("/v1/public/portal/order/checkout");

QJsonObject announcement(int id, const QString &title, const QString &content)
{
    return QJsonObject {
        { "id", id },        { "title", title }, { "content", content }, { "show", true },
        { "pinned", false }, { "popup", true },  { "created_at", 1 },    { "updated_at", 1 }
    };
}

// One pop-up announcement with this content, shown after every log-in.
void popup(FakeBackend &backend, const QString &content)
{
    backend.respond(
        AnnouncementPath,
        FakeResponse::envelope(QJsonObject {
            { "total", 1 },
            { "announcements", QJsonArray { announcement(9001, QStringLiteral("Hostile"), content) } } }));
}

QString beacon(const FakeBackend &backend, const QString &name)
{
    return backend.baseUrl() + QStringLiteral("/beacon/") + name;
}

// The FIFO of the "import-fifo" case; nobody ever writes to it.
QString fifoPath()
{
    const QString path = QDir::temp().filePath(QStringLiteral("brindlow-hostile.css"));
#ifdef Q_OS_UNIX
    if (!QFileInfo(path).exists())
        ::mkfifo(QFile::encodeName(path).constData(), 0600);
#endif
    return path;
}

struct Case
{
    const char *name;
    const char *description;
    std::function<void(FakeBackend &)> apply;
};

const QList<Case> &cases()
{
    static const QList<Case> all {
        { "import-zero", "a pop-up whose style sheet imports file:///dev/zero",
          [](FakeBackend &backend) {
              popup(backend, "<style>@import \"file:///dev/zero\";</style><p>Zero</p>");
          } },
        { "import-fifo", "a pop-up whose style sheet imports a FIFO nobody writes to",
          [](FakeBackend &backend) {
              popup(backend,
                    QStringLiteral("<style>@import \"%1\";</style><p>FIFO</p>")
                        .arg(QUrl::fromLocalFile(fifoPath()).toString()));
          } },
        { "nested-tables", "a pop-up of 3,000 nested tables (99 KB)",
          [](FakeBackend &backend) {
              popup(backend,
                    QStringLiteral("<table><tr><td>").repeated(3000) + QStringLiteral("deep")
                        + QStringLiteral("</td></tr></table>").repeated(3000));
          } },
        { "remote-style", "a pop-up whose style attributes name addresses spelled past a url( rewrite",
          [](FakeBackend &backend) {
              popup(backend,
                    QStringLiteral("<p style=\"background-image: \\75rl(%1)\">a</p>"
                                   "<p style=\"background-image: u&#114;l(%2)\">b</p>"
                                   "<p style=\"background-image: &#117;rl(%3)\">c</p>")
                        .arg(beacon(backend, "a"), beacon(backend, "b"), beacon(backend, "c")));
          } },
        { "relogin-loop", "the log-in succeeds, user information answers 401",
          [](FakeBackend &backend) {
              backend.respond(UserInfoPath, FakeResponse::failure(401, QStringLiteral("token is invalid")));
          } },
        { "big-catalogue", "a catalogue of 10,000 plans",
          [](FakeBackend &backend) {
              QJsonArray discounts;
              for (int quantity : { 3, 6, 12 })
                  discounts.append(QJsonObject { { "quantity", quantity }, { "discount", 90 } });
              QJsonArray plans;
              for (int i = 0; i < 10000; ++i)
                  plans.append(QJsonObject { { "id", i + 1 },
                                             { "name", QStringLiteral("Plan %1").arg(i + 1) },
                                             { "unit_price", 1299 },
                                             { "unit_time", "Month" },
                                             { "discount", discounts },
                                             { "traffic", 1LL << 37 },
                                             { "device_limit", 3 },
                                             { "show", true },
                                             { "sell", true } });
              backend.respond(PlansPath, FakeResponse::envelope(QJsonObject { { "list", plans } }));
          } },
        { "tiny-records", "a catalogue of 921,600 tiny records (8.3 MB)",
          [](FakeBackend &backend) {
              QByteArray body = "{\"msg\":\"success\",\"data\":{\"list\":[";
              for (int i = 0; i < 921600; ++i)
                  body += i ? ",{\"id\":1}" : "{\"id\":1}";
              body += "]}}";
              backend.respond(PlansPath, FakeResponse::text(body, 200, "application/json"));
          } },
        { "big-word", "a pop-up of one 5 MB word",
          [](FakeBackend &backend) { popup(backend, QString(5 * 1024 * 1024, QLatin1Char('W'))); } },
        { "big-html", "a pop-up of 5 MB of ordinary HTML",
          [](FakeBackend &backend) {
              const QString paragraph = QStringLiteral(
                  "<p>We have doubled the evening capacity of the <b>JP-VIP</b> routes. If you still see "
                  "slow "
                  "speeds, <a href=\"https://brindlow.example/support\">open a ticket</a>.</p>\n");
              popup(backend, paragraph.repeated(5 * 1024 * 1024 / paragraph.size()));
          } },
        { "nested-lists", "a pop-up of 20,000 nested lists",
          [](FakeBackend &backend) {
              popup(backend,
                    QStringLiteral("<ul><li>").repeated(20000) + QStringLiteral("deep")
                        + QStringLiteral("</li></ul>").repeated(20000));
          } },
        { "big-thread", "every ticket's thread holds a 60 MB text reply",
          [](FakeBackend &backend) {
              const QJsonObject ticket { { "id", 4102 },
                                         { "title", QStringLiteral("Slow evenings") },
                                         { "description", QStringLiteral("Speeds drop after 20:00.") },
                                         { "status", 1 },
                                         { "follow",
                                           QJsonArray {
                                               QJsonObject { { "id", 1 },
                                                             { "ticket_id", 4102 },
                                                             { "from", "Support" },
                                                             { "type", 1 },
                                                             { "content", QString(60 * 1000 * 1000, 'x') },
                                                             { "created_at", 1 } } } } };
              backend.respond(TicketDetailPath, FakeResponse::envelope(ticket));
          } },
        { "many-announcements", "10,000 announcements",
          [](FakeBackend &backend) {
              QJsonArray list;
              for (int i = 0; i < 10000; ++i)
                  list.append(announcement(i + 1, QStringLiteral("Announcement %1").arg(i + 1),
                                           QStringLiteral("<p>Body %1</p>").arg(i + 1)));
              backend.respond(
                  AnnouncementPath,
                  FakeResponse::envelope(QJsonObject { { "total", 10000 }, { "announcements", list } }));
          } },
        { "token-error", "the ticket list fails with a text holding token=<JWT> and a bare JWT",
          [](FakeBackend &backend) {
              const QString jwt = backend.data().issueToken(1001);
              backend.respond(
                  TicketListPath,
                  FakeResponse::failure(400, QStringLiteral("bad request token=%1 (session %1)").arg(jwt)));
          } },
        { "big-checkout", "a checkout whose https address is 6 MB long",
          [](FakeBackend &backend) {
              backend.respond(CheckoutPath,
                              FakeResponse::envelope(QJsonObject {
                                  { "type", "url" },
                                  { "checkout_url",
                                    QStringLiteral("https://pay.example/c?") + QString(6 << 20, 'a') } }));
          } },
        // Characters Qt's text layout takes for paragraphs or frames of their own, by the thousand.
        { "paragraph-separators", "a pop-up of 20,000 paragraph separators (U+2029) between two words",
          [](FakeBackend &backend) {
              popup(backend,
                    QStringLiteral("Before") + QString(20000, QChar(0x2029)) + QStringLiteral("after"));
          } },
        { "separator-references", "a pop-up of 20,000 paragraph separators written as &#x2029;",
          [](FakeBackend &backend) {
              popup(backend,
                    QStringLiteral("Before") + QStringLiteral("&#x2029;").repeated(20000)
                        + QStringLiteral("after"));
          } },
        { "frame-markers", "a pop-up of 10,000 U+FDD0/U+FDD1 pairs (Qt's frame markers)",
          [](FakeBackend &backend) {
              popup(backend,
                    QStringLiteral("Before") + (QString(QChar(0xFDD0)) + QChar(0xFDD1)).repeated(10000)
                        + QStringLiteral("after"));
          } },
    };
    return all;
}

} // namespace

namespace HostileCases {

QStringList names()
{
    QStringList list;
    for (const Case &entry : cases())
        list << QString::fromLatin1(entry.name);
    return list;
}

QString description(const QString &name)
{
    for (const Case &entry : cases()) {
        if (name == QLatin1String(entry.name))
            return QString::fromLatin1(entry.description);
    }
    return QString();
}

bool apply(FakeBackend &backend, const QString &name, QString *error)
{
    for (const Case &entry : cases()) {
        if (name == QLatin1String(entry.name)) {
            entry.apply(backend);
            return true;
        }
    }
    *error = QStringLiteral("unknown hostile case: %1 (known: %2)")
                 .arg(name, names().join(QStringLiteral(", ")));
    return false;
}

} // namespace HostileCases
