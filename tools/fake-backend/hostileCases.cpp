/*
 * Holds a registry of named hostile scenarios for the fake backend and applies one of them by
 * name. Each Case pairs a name and a description with a function that changes a FakeBackend: it
 * pins a fixed response to one endpoint path, forces a status, or replaces one of the backend's
 * data documents. The helpers above the registry build the shared pieces: announcement pop-ups, a
 * ticket with one reply, payment-method lists, a local FIFO, a silent TCP host and an altered
 * subscription list. names(), description() and apply() search the same static list in its order,
 * matching names exactly.
 */
#include "hostileCases.h"

#include "fakeBackend.h"
#include "hostilePictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

using HostilePictures::inlineAddress;

// Endpoint paths handed to respond() and forceStatus(). Each case's override is keyed by one of
// these strings.
const QString AnnouncementPath = QStringLiteral("/v1/public/announcement/list");
const QString UserInfoPath = QStringLiteral("/v1/public/user/info");
const QString PlansPath = QStringLiteral("/v1/public/subscribe/list");
const QString TicketDetailPath = QStringLiteral("/v1/public/ticket/detail");
const QString TicketListPath = QStringLiteral("/v1/public/ticket/list");
const QString CheckoutPath = QStringLiteral("/v1/public/portal/order/checkout");
const QString PaymentMethodPath = QStringLiteral("/v1/public/portal/payment-method");
const QString UserSubscribePath = QStringLiteral("/v1/public/user/subscribe");
const QString PreviewPath = QStringLiteral("/v1/public/order/pre");

QJsonObject announcement(int id, const QString &title, const QString &content)
{
    // Every field of an announcement entry is filled in: the entry is shown, not pinned and a
    // pop-up. Both timestamps are the constant 1.
    return QJsonObject {
        { "id", id },        { "title", title }, { "content", content }, { "show", true },
        { "pinned", false }, { "popup", true },  { "created_at", 1 },    { "updated_at", 1 }
    };
}

// One pop-up announcement with this content, shown after every log-in.
void popup(FakeBackend &backend, const QString &content)
{
    // The whole announcement list becomes one entry with id 9001, so the content passed in is the
    // only announcement.
    backend.respond(
        AnnouncementPath,
        FakeResponse::envelope(QJsonObject {
            { "total", 1 },
            { "announcements", QJsonArray { announcement(9001, QStringLiteral("Hostile"), content) } } }));
}

QString beacon(const FakeBackend &backend, const QString &name)
{
    // Beacon addresses sit under the backend's own base URL at /beacon/<name>, so the name tells
    // one beacon from another.
    return backend.baseUrl() + QStringLiteral("/beacon/") + name;
}

// The FIFO of the "import-fifo" case; nobody ever writes to it.
QString fifoPath()
{
    // The same fixed name in the system temporary directory on every call, so the pipe is made
    // once and then reused across cases and runs.
    const QString path = QDir::temp().filePath(QStringLiteral("brindlow-hostile.css"));
#ifdef Q_OS_UNIX
    // The pipe is made only when nothing exists at the path; a file already there is used as it
    // is. Mode 0600 limits the pipe to its owner. On platforms other than Unix no pipe is made and
    // the path is still returned.
    if (!QFileInfo(path).exists())
        ::mkfifo(QFile::encodeName(path).constData(), 0600);
#endif
    return path;
}

// A pop-up that shows one inline picture.
void picturePopup(FakeBackend &backend, const QByteArray &type, const QByteArray &bytes)
{
    // Wraps the address that inlineAddress returns for these bytes in an img tag inside a
    // one-entry pop-up.
    popup(backend, QStringLiteral("<p>A picture:</p><img src=\"%1\">").arg(inlineAddress(type, bytes)));
}

// Every ticket's thread: the user's question and a staff reply of one picture.
void pictureReply(FakeBackend &backend, const QByteArray &type, const QByteArray &bytes)
{
    // Ticket 4102 with a single follow-up whose content is the picture's address. Picture replies
    // use type 2, while the text reply of big-thread uses type 1.
    const QJsonObject ticket { { "id", 4102 },
                               { "title", QStringLiteral("Slow evenings") },
                               { "description", QStringLiteral("Speeds drop after 20:00.") },
                               { "status", 1 },
                               { "follow",
                                 QJsonArray { QJsonObject { { "id", 1 },
                                                            { "ticket_id", 4102 },
                                                            { "from", "Support" },
                                                            { "type", 2 },
                                                            { "content", inlineAddress(type, bytes) },
                                                            { "created_at", 1 } } } } };
    backend.respond(TicketDetailPath, FakeResponse::envelope(ticket));
}

// The store's payment methods: one whose icon is this address, and the balance.
void iconMethod(FakeBackend &backend, const QString &icon)
{
    // Two methods: id 1 carries the given icon and id 4 is the balance, with an empty icon. The
    // total is taken from the array, so it is 2.
    const QJsonArray methods { QJsonObject { { "id", 1 },
                                             { "name", "Hostile icon" },
                                             { "platform", "alipay" },
                                             { "icon", icon },
                                             { "fee_mode", 0 },
                                             { "fee_percent", 0 },
                                             { "fee_amount", 0 } },
                               QJsonObject { { "id", 4 },
                                             { "name", "Balance" },
                                             { "platform", "balance" },
                                             { "icon", "" },
                                             { "fee_mode", 0 },
                                             { "fee_percent", 0 },
                                             { "fee_amount", 0 } } };
    backend.respond(PaymentMethodPath,
                    FakeResponse::envelope(QJsonObject { { "list", methods }, { "total", methods.size() } }));
}

// A host on this machine (host:port) that takes every connection and never says a word; it lives
// as long as the backend, which finds it as its child "silentHost" (its connections are the
// server's children). What the client sends is read and dropped, so it never waits on a full
// buffer.
QString silentHost(FakeBackend &backend)
{
    // Parented to the backend, so the server and the connections it owns are destroyed with it.
    // Port 0 lets the system choose a free port.
    auto *server = new QTcpServer(&backend);
    server->setObjectName(QStringLiteral("silentHost"));
    if (!server->listen(QHostAddress::LocalHost, 0))
        return QString();
    QObject::connect(server, &QTcpServer::newConnection, server, [server] {
        // Each signal drains every pending connection, because several can queue up before the
        // slot runs.
        while (QTcpSocket *socket = server->nextPendingConnection()) {
            // The socket is the context object, so both connections go away with it. A disconnect
            // schedules the socket's deletion.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // The loopback literal matches the address the server listens on, and serverPort() gives the
    // port the system chose.
    return QStringLiteral("127.0.0.1:%1").arg(server->serverPort());
}

// A picture on this machine that an SVG icon names; whoever decodes the icon opens it.
QString localPicture()
{
    // The file is rewritten on every call with a fresh 64 x 64 JPEG. If it cannot be opened the
    // path is still returned, and the SVG names whatever is there, if anything.
    const QString path = QDir::temp().filePath(QStringLiteral("brindlow-hostile-local.jpg"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(HostilePictures::photoJpeg(QSize(64, 64)));
    return path;
}

// The demo e-mail account's subscriptions with their first one's figures replaced.
QJsonArray demoSubscriptionsWith(const FakeBackend &backend, const QJsonObject &figures)
{
    // If the demo account is missing, user id 0 is looked up instead.
    const auto account = backend.data().accountByEmail(QString::fromLatin1(FakeBackend::DemoEmail));
    QJsonArray list = backend.data().subscriptionsOf(account ? FakeData::accountId(*account) : 0);
    QJsonObject first = list.at(0).toObject();
    // The figures add keys to the first subscription or overwrite them, and the other
    // subscriptions stay as they are. Passing no figures returns the list unchanged, which
    // figures-out-of-range uses to read the original summary.
    for (auto it = figures.begin(); it != figures.end(); ++it)
        first.insert(it.key(), it.value());
    list.replace(0, first);
    return list;
}

// name is what apply() and description() match exactly, description is the text description()
// returns, and apply changes the backend.
struct Case
{
    const char *name;
    const char *description;
    std::function<void(FakeBackend &)> apply;
};

const QList<Case> &cases()
{
    // Built once, on the first call, and shared by all three public functions. The order here is
    // the order names() lists.
    static const QList<Case> all {
        { "import-zero", "a pop-up whose style sheet imports file:///dev/zero",
          [](FakeBackend &backend) {
              // A file address whose source never reaches its end when read.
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
              // Each opening run is 15 characters and each closing run 18. So 3,000 of each plus
              // the word come to 99,004 characters, the 99 KB of the description.
              popup(backend,
                    QStringLiteral("<table><tr><td>").repeated(3000) + QStringLiteral("deep")
                        + QStringLiteral("</td></tr></table>").repeated(3000));
          } },
        { "remote-style", "a pop-up whose style attributes name addresses spelled past a url( rewrite",
          [](FakeBackend &backend) {
              // Three paragraphs, each with a background image whose url( is spelled through a
              // different escape, pointing at beacons a, b and c.
              popup(backend,
                    QStringLiteral("<p style=\"background-image: \\75rl(%1)\">a</p>"
                                   "<p style=\"background-image: u&#114;l(%2)\">b</p>"
                                   "<p style=\"background-image: &#117;rl(%3)\">c</p>")
                        .arg(beacon(backend, "a"), beacon(backend, "b"), beacon(backend, "c")));
          } },
        { "relogin-loop", "the log-in succeeds, user information answers 401",
          [](FakeBackend &backend) {
              // Only the user-information endpoint fails. Per the description, the log-in itself
              // still succeeds.
              backend.respond(UserInfoPath, FakeResponse::failure(401, QStringLiteral("token is invalid")));
          } },
        { "big-catalogue", "a catalogue of 10,000 plans",
          [](FakeBackend &backend) {
              QJsonArray discounts;
              for (int quantity : { 3, 6, 12 })
                  discounts.append(QJsonObject { { "quantity", quantity }, { "discount", 90 } });
              QJsonArray plans;
              // Ids run 1 to 10,000. Every plan shares the same three-tier discount array and a
              // traffic figure of 1 << 37, which is 137,438,953,472.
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
              // Written as raw bytes and sent with a JSON content type. The 33-byte head, 8 bytes
              // for the first record, 9 for each of the other 921,599 and the 3-byte tail come to
              // 8,294,435 bytes, the 8.3 MB of the description.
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
              // The paragraph repeats as many whole times as fit in 5 * 1024 * 1024 characters.
              // Integer division drops the remainder, so the pop-up comes out just under that
              // size.
              popup(backend, paragraph.repeated(5 * 1024 * 1024 / paragraph.size()));
          } },
        { "nested-lists", "a pop-up of 20,000 nested lists",
          [](FakeBackend &backend) {
              // 20,000 runs of 8 characters, then the word, then 20,000 closing runs of 10, which
              // makes 360,004 characters.
              popup(backend,
                    QStringLiteral("<ul><li>").repeated(20000) + QStringLiteral("deep")
                        + QStringLiteral("</li></ul>").repeated(20000));
          } },
        { "big-thread", "every ticket's thread holds a 60 MB text reply",
          [](FakeBackend &backend) {
              // The same ticket that pictureReply builds, except the follow-up is type 1 and holds
              // 60,000,000 'x' characters.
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
              // The total of 10,000 matches the number of entries in the list.
              backend.respond(
                  AnnouncementPath,
                  FakeResponse::envelope(QJsonObject { { "total", 10000 }, { "announcements", list } }));
          } },
        { "token-error", "the ticket list fails with a text holding token=<JWT> and a bare JWT",
          [](FakeBackend &backend) {
              // A token issued by FakeData for user 1001, so the message carries one in the same
              // shape the client is given. Both %1 markers are replaced by that token.
              const QString jwt = backend.data().issueToken(1001);
              backend.respond(
                  TicketListPath,
                  FakeResponse::failure(400, QStringLiteral("bad request token=%1 (session %1)").arg(jwt)));
          } },
        { "big-checkout", "a checkout whose https address is 6 MB long",
          [](FakeBackend &backend) {
              // 6 << 20 puts 6,291,456 'a' characters after the question mark.
              backend.respond(CheckoutPath,
                              FakeResponse::envelope(QJsonObject {
                                  { "type", "url" },
                                  { "checkout_url",
                                    QStringLiteral("https://pay.example/c?") + QString(6 << 20, 'a') } }));
          } },

        // Pictures: bombs behind ordinary headers, SVG that names files, and a large sound photo.
        { "svg-icon", "a payment icon in SVG that draws a local picture and one on a network share",
          [](FakeBackend &backend) {
              // The SVG names two images: the local JPEG just written and a path on a network
              // share at 127.0.0.1.
              iconMethod(backend,
                         inlineAddress("svg+xml",
                                       HostilePictures::svgWithImages(
                                           { localPicture(), QStringLiteral("//127.0.0.1/share/x.png") })));
          } },
        { "svg-icon-fifo", "a payment icon in SVG that draws a FIFO nobody writes to",
          [](FakeBackend &backend) {
              iconMethod(backend, inlineAddress("svg+xml", HostilePictures::svgWithImages({ fifoPath() })));
          } },
        { "silent-icon", "a payment icon on an https host that takes the connection and never answers",
          [](FakeBackend &backend) {
              // The host:port comes from silentHost. Nothing is ever sent back on that port, so no
              // TLS handshake there completes.
              iconMethod(backend, QStringLiteral("https://%1/icons/card.png").arg(silentHost(backend)));
          } },
        { "scan-jpeg", "a pop-up picture: a 2048 x 2048 progressive JPEG of 40,900 scans (650 KB)",
          [](FakeBackend &backend) {
              picturePopup(backend, "jpeg", HostilePictures::scanBombJpeg(2048, 40900));
          } },
        { "scan-jpeg-ticket", "every ticket's thread holds a 2048 x 2048 progressive JPEG of 40,900 scans",
          [](FakeBackend &backend) {
              pictureReply(backend, "jpeg", HostilePictures::scanBombJpeg(2048, 40900));
          } },
        { "ztxt-png", "a pop-up picture: a 1 x 1 PNG of 90 text chunks inflating to 7 MB each (690 KB)",
          [](FakeBackend &backend) { picturePopup(backend, "png", HostilePictures::textBombPng(90)); } },
        { "ztxt-png-ticket",
          "every ticket's thread holds a 1 x 1 PNG of 407 text chunks inflating to 7 MB each (3 MB)",
          [](FakeBackend &backend) { pictureReply(backend, "png", HostilePictures::textBombPng(407)); } },
        { "deep-png-ticket", "every ticket's thread holds a 16-bit 4096 x 4096 PNG (128 MiB to decode)",
          [](FakeBackend &backend) {
              pictureReply(backend, "png", HostilePictures::png(QSize(4096, 4096), 16));
          } },
        { "scans-jpeg-ticket", "every ticket's thread holds an 8192 x 8192 JPEG of three one-component scans",
          [](FakeBackend &backend) {
              pictureReply(backend, "jpeg", HostilePictures::componentScansJpeg(QSize(8192, 8192), 3));
          } },
        { "inflate-png-ticket", "every ticket's thread holds a 4096 x 4096 PNG inflating to 11 GiB",
          [](FakeBackend &backend) {
              // qint64(11) << 30 is 11,811,160,064, the 11 GiB of the description. The shift is
              // done in 64 bits because the result does not fit in an int.
              pictureReply(backend, "png", HostilePictures::longDataPng(QSize(4096, 4096), qint64(11) << 30));
          } },
        { "interlaced-png-ticket", "every ticket's thread holds an interlaced 8-bit RGBA 4096 x 4096 PNG",
          [](FakeBackend &backend) {
              // Bit depth 8 and colour type 6 (RGBA in PNG), with the last argument asking for
              // interlacing.
              pictureReply(backend, "png", HostilePictures::png(QSize(4096, 4096), 8, 6, {}, true));
          } },
        { "groups-webp-ticket", "every ticket's thread holds a lossless WebP of 65,536 groups of codes",
          [](FakeBackend &backend) {
              pictureReply(backend, "webp", HostilePictures::groupsWebp(QSize(1024, 1024), 65536));
          } },
        { "photo-ticket", "every ticket's thread holds a sound 4000 x 3000 JPEG photo of some 6 MB",
          [](FakeBackend &backend) {
              pictureReply(backend, "jpeg", HostilePictures::photoJpeg(QSize(4000, 3000)));
          } },
        // Figures out of their ranges, names and titles that turn round or run on, a version
        // document whose minimum is no version.
        { "figures-out-of-range",
          "plans priced 1e308, -1299, as text and without a price; previews of 1e308; a balance of -1e308; "
          "the first subscription with 1e308 used, an expiry past 9999 and a reset price of 2^63 - 1",
          [](FakeBackend &backend) {
              // Starts from the current plans document. Only the first three plans get the odd
              // prices, in order, and fewer if there are fewer plans; the rest keep theirs.
              QJsonArray plans = backend.data().value(QStringLiteral("plans")).toArray();
              const QList<QJsonValue> prices { 1e308, -1299, QStringLiteral("11900") };
              for (qsizetype i = 0; i < prices.size() && i < plans.size(); ++i) {
                  QJsonObject plan = plans.at(i).toObject();
                  plan.insert(QStringLiteral("unit_price"), prices.at(i));
                  plans.replace(i, plan);
              }
              // An extra plan, id 90, with no unit_price key at all.
              plans.append(QJsonObject {
                  { "id", 90 }, { "name", QStringLiteral("No price") }, { "unit_time", "Month" } });
              // This replaces the backend's plans document itself, whereas the rest of the case
              // pins fixed responses.
              backend.replaceData(QStringLiteral("plans"), plans);
              backend.respond(PreviewPath,
                              FakeResponse::envelope(QJsonObject {
                                  { "price", 1e308 }, { "amount", 1e308 }, { "discount", 0 } }));
              const auto account = backend.data().accountByEmail(QString::fromLatin1(FakeBackend::DemoEmail));
              // The demo account's profile. If the account is missing, the profile holds only the
              // balance set next.
              QJsonObject profile
                  = account ? account->value(QLatin1String("profile")).toObject() : QJsonObject();
              profile.insert(QStringLiteral("balance"), -1e308);
              backend.respond(UserInfoPath, FakeResponse::envelope(profile));
              // The first subscription's nested subscribe object, read unchanged by passing no
              // figures. It then gets a replacement of 9223372036854775807, the largest qint64.
              QJsonObject summary
                  = demoSubscriptionsWith(backend, {}).at(0).toObject()["subscribe"].toObject();
              summary.insert(QStringLiteral("replacement"), QJsonValue(qint64(9223372036854775807LL)));
              // expire_time of 1e308 is the expiry past 9999. reset_time is sent as a 17-digit
              // string, not a number, and the altered summary replaces the nested subscribe
              // object.
              backend.respond(
                  UserSubscribePath,
                  FakeResponse::envelope(QJsonObject {
                      { "list",
                        demoSubscriptionsWith(backend,
                                              { { "download", 1e308 },
                                                { "traffic", QJsonValue(qint64(9223372036854775807LL)) },
                                                { "expire_time", 1e308 },
                                                { "reset_time", QStringLiteral("99999999999999999") },
                                                { "subscribe", summary } }) } }));
          } },
        // Figures of 0 or less that mean something: no limit, no expiry, no reset.
        { "unlimited-plan",
          "the first subscription with -1 for its traffic and expiry, 0 for its reset and -1 bytes "
          "downloaded: no traffic limit, no expiry, no reset",
          [](FakeBackend &backend) {
              // Four figures overwritten on the first subscription only: -1 traffic and expiry, 0
              // reset and -1 downloaded.
              backend.respond(
                  UserSubscribePath,
                  FakeResponse::envelope(QJsonObject { { "list",
                                                         demoSubscriptionsWith(backend,
                                                                               { { "traffic", -1 },
                                                                                 { "expire_time", -1 },
                                                                                 { "reset_time", 0 },
                                                                                 { "download", -1 } }) } }));
          } },
        // Catalogue prices the client reads as 0: the previews price those plans.
        { "plan-without-price",
          "the catalogue sends VIP Monthly without unit_price and Family Sharing's as text; the previews "
          "price them as usual",
          [](FakeBackend &backend) {
              QJsonArray plans = backend.data().value(QStringLiteral("plans")).toArray();
              // Walks every plan: id 3 loses unit_price, and id 5 gets its price back as a decimal
              // string. A missing or non-numeric price makes toInt() give 0, so the string would
              // be "0".
              for (qsizetype i = 0; i < plans.size(); ++i) {
                  QJsonObject plan = plans.at(i).toObject();
                  const int id = plan.value(QLatin1String("id")).toInt();
                  if (id == 3)
                      plan.remove(QStringLiteral("unit_price"));
                  else if (id == 5)
                      plan.insert(QStringLiteral("unit_price"),
                                  QString::number(plan.value(QLatin1String("unit_price")).toInt()));
                  plans.replace(i, plan);
              }
              // The altered list is pinned as the catalogue response, so the plans document itself
              // stays as it was.
              backend.respond(
                  PlansPath,
                  FakeResponse::envelope(QJsonObject { { "list", plans }, { "total", plans.size() } }));
          } },
        { "preview-failure", "every order preview answers 500 (the orders themselves go through)",
          [](FakeBackend &backend) { backend.forceStatus(PreviewPath, 500); } },
        { "route-names",
          "the VIP routes gain one named with a right-to-left override (KU), one with control "
          "characters and one with a 1 MiB name",
          [](FakeBackend &backend) {
              // Appends three share links to the vip array of node_lists and writes the whole
              // document back.
              QJsonObject lists = backend.data().value(QStringLiteral("node_lists")).toObject();
              QJsonArray vip = lists.value(QStringLiteral("vip")).toArray();
              // Shared prefix that ends in #, so each appended part forms the link's name.
              const QString link = QStringLiteral("ss://YWVzLTEyOC1nY206aG9zdGlsZQ==@203.0.113.90:8388#");
              vip.append(link + QStringLiteral("%E2%80%AEKU-VIP-9"));
              vip.append(link + QStringLiteral("JP%07%0A%1B%5B2J-VIP-8"));
              // The third name is 1,048,576 'N' characters between a percent-escaped prefix and
              // -VIP-7.
              vip.append(link + QStringLiteral("%E2%80%AE") + QString(1024 * 1024, QLatin1Char('N'))
                         + QStringLiteral("-VIP-7"));
              lists.insert(QStringLiteral("vip"), vip);
              backend.replaceData(QStringLiteral("node_lists"), lists);
          } },
        { "title-controls", "announcements and a ticket titled with right-to-left overrides and line breaks",
          [](FakeBackend &backend) {
              // Two announcements whose titles carry the control characters. Their bodies are
              // short and plain.
              backend.respond(
                  AnnouncementPath,
                  FakeResponse::envelope(QJsonObject {
                      { "total", 2 },
                      { "announcements",
                        QJsonArray { announcement(9101, QStringLiteral("\u202eevil\u202c"), "<p>a</p>"),
                                     announcement(9102, QStringLiteral("Line one\r\nLine two\u0007"),
                                                  "<p>b</p>") } } }));
              // A one-page ticket list of a single ticket, 4201, whose title is wrapped in the
              // same directional marks.
              backend.respond(
                  TicketListPath,
                  FakeResponse::envelope(QJsonObject {
                      { "page", 1 },
                      { "size", 50 },
                      { "total", 1 },
                      { "list",
                        QJsonArray { QJsonObject { { "id", 4201 },
                                                   { "title", QStringLiteral("\u202eKU routes\u202c") },
                                                   { "status", 1 } } } } }));
          } },
        { "long-min-version", "a version document whose min_version carries a 60 KB suffix",
          [](FakeBackend &backend) {
              // The whole version document is replaced, so any other fields it had are gone.
              // min_version is 9.0.0- followed by 61,440 'x' characters.
              backend.replaceData(
                  QStringLiteral("version"),
                  QJsonObject { { "min_version", QStringLiteral("9.0.0-") + QString(60 * 1024, 'x') },
                                { "update_url", "https://brindlow.example/download" } });
          } },
        // Characters Qt's text layout takes for paragraphs or frames of their own, by the thousand.
        { "paragraph-separators", "a pop-up of 20,000 paragraph separators (U+2029) between two words",
          [](FakeBackend &backend) {
              // The raw U+2029 characters sit directly between the two words.
              popup(backend,
                    QStringLiteral("Before") + QString(20000, QChar(0x2029)) + QStringLiteral("after"));
          } },
        { "separator-references", "a pop-up of 20,000 paragraph separators written as &#x2029;",
          [](FakeBackend &backend) {
              // The same separators as 8-character references, 160,000 characters in all, which
              // become separators only when the HTML is parsed.
              popup(backend,
                    QStringLiteral("Before") + QStringLiteral("&#x2029;").repeated(20000)
                        + QStringLiteral("after"));
          } },
        { "frame-markers", "a pop-up of 10,000 U+FDD0/U+FDD1 pairs (Qt's frame markers)",
          [](FakeBackend &backend) {
              // QString(QChar) + QChar forms the two-character pair, and 10,000 repeats give
              // 20,000 characters.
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
    // In registry order.
    QStringList list;
    for (const Case &entry : cases())
        list << QString::fromLatin1(entry.name);
    return list;
}

QString description(const QString &name)
{
    // Exact, case-sensitive match on the name. An unknown name gives an empty string.
    for (const Case &entry : cases()) {
        if (name == QLatin1String(entry.name))
            return QString::fromLatin1(entry.description);
    }
    return QString();
}

bool apply(FakeBackend &backend, const QString &name, QString *error)
{
    // Only the first case whose name matches is applied, so duplicate names would hide later
    // entries.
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
