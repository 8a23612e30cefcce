#include "parser.h"

#include "contentBounds.h"
#include "decoder.h"
#include "jsonWriter.h"
#include "protocol.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QVarLengthArray>

#include <utility>

namespace {

constexpr QLatin1String kTag("tag");
constexpr QLatin1String kType("type");
constexpr QLatin1String kServer("server");
constexpr QLatin1String kServerPort("server_port");
constexpr QLatin1String kPassword("password");
constexpr QLatin1String kEnabled("enabled");

// A usable server port: QUrl gives -1 when the link has none and refuses numbers past 65535.
bool isUsablePort(int port)
{
    return port > 0 && port <= 65535;
}

// The node's name from the fragment, or the scheme prefix and a random number when it has none
// (or nothing that shows). Fully decoded, so that "%25" or "%23" in a name come out as "%" and "#".
// The name is the route's name in the picker and its tag in the core's selector: one line of a
// title's length at most, with the class of the name as received, and, among the other names of
// its list (`names`, when given), a tag of its own (RouteNames).
QString makeTag(const QUrl &url, QLatin1String prefix, RouteNames *names)
{
    const QString received = url.fragment(QUrl::FullyDecoded);
    const QString shown = RouteNames::shownTag(received, ContentBounds::MaxTitleChars);
    if (!shown.isEmpty())
        return names ? names->tagFor(received) : shown;
    return prefix + QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate());
}

// The query items of a link, read like QUrlQuery with its default delimiters: the first item with
// exactly that key, fully decoded, "+" kept as "+", a missing key giving an empty string. Splitting
// the encoded query once is several times cheaper than QUrlQuery for lists of thousands of links.
class LinkQuery
{
public:
    LinkQuery(const LinkQuery &) = delete;
    LinkQuery &operator=(const LinkQuery &) = delete;

    explicit LinkQuery(const QUrl &url)
        : m_query(url.query(QUrl::FullyEncoded))
    {
        if (m_query.isEmpty())
            return;
        // One pass over the encoded text: items end at "&", a key at its first "=".
        Item item;
        qsizetype start = 0;
        qsizetype equals = -1;
        const qsizetype size = m_query.size();
        for (qsizetype i = 0; i <= size; ++i) {
            const char16_t c = i < size ? m_query.at(i).unicode() : u'&';
            if (c == u'%') {
                if (equals < 0)
                    item.keyEncoded = true;
                else
                    item.valueEncoded = true;
            } else if (c == u'=' && equals < 0) {
                equals = i;
            } else if (c == u'&') {
                const QStringView whole = QStringView(m_query).mid(start, i - start);
                item.key = equals < 0 ? whole : whole.left(equals - start);
                item.value = equals < 0 ? QStringView() : whole.mid(equals - start + 1);
                m_items.append(item);
                item = Item();
                start = i + 1;
                equals = -1;
            }
        }
    }

    QString value(QLatin1String key) const
    {
        for (const Item &item : m_items) {
            const bool match
                = item.keyEncoded ? QUrl::fromPercentEncoding(item.key.toLatin1()) == key : item.key == key;
            if (match)
                return item.valueEncoded ? QUrl::fromPercentEncoding(item.value.toLatin1())
                                         : item.value.toString();
        }
        return {};
    }

private:
    struct Item
    {
        QStringView key;
        QStringView value;
        bool keyEncoded = false;
        bool valueEncoded = false;
    };

    QString m_query;
    QVarLengthArray<Item, 16> m_items;
};

QString queryValue(const LinkQuery &query, QLatin1String key)
{
    return query.value(key);
}

// The whole user info, decoded. A ":" written in the link stays part of the value.
QString decodedUserInfo(const QUrl &url)
{
    QString text = url.userName(QUrl::FullyDecoded);
    if (url.userInfo(QUrl::FullyEncoded).contains(QLatin1Char(':')))
        text += QLatin1Char(':') + url.password(QUrl::FullyDecoded);
    return text;
}

// Members are written in ascending key order throughout (see JsonWriter).

void writeVlessTls(JsonWriter &writer, const LinkQuery &query, bool reality)
{
    writer.beginObject(QLatin1String("tls"));
    const QString alpn = queryValue(query, QLatin1String("alpn"));
    if (!alpn.isEmpty())
        writer.add(QLatin1String("alpn"), alpn.split(QLatin1Char(',')));
    writer.add(kEnabled, true);
    if (reality) {
        writer.beginObject(QLatin1String("reality")).add(kEnabled, true);
        const QString publicKey = queryValue(query, QLatin1String("pbk"));
        if (!publicKey.isEmpty())
            writer.add(QLatin1String("public_key"), publicKey);
        const QString shortId = queryValue(query, QLatin1String("sid"));
        if (!shortId.isEmpty())
            writer.add(QLatin1String("short_id"), shortId);
        writer.endObject();
    }
    const QString sni = queryValue(query, QLatin1String("sni"));
    if (!sni.isEmpty())
        writer.add(QLatin1String("server_name"), sni);
    const QString fingerprint = queryValue(query, QLatin1String("fp"));
    if (!fingerprint.isEmpty()) {
        writer.beginObject(QLatin1String("utls"))
            .add(kEnabled, true)
            .add(QLatin1String("fingerprint"), fingerprint)
            .endObject();
    }
    writer.endObject();
}

// The transport object for the link's "type" item; nothing when it names none.
void writeVlessTransport(JsonWriter &writer, const LinkQuery &query)
{
    const QString type = queryValue(query, QLatin1String("type"));
    const bool ws = type == QLatin1String("ws");
    const bool grpc = type == QLatin1String("grpc");
    const bool http = type == QLatin1String("http");
    const bool quic = type == QLatin1String("quic");
    const bool upgrade = type == QLatin1String("httpupgrade");
    if (!ws && !grpc && !http && !quic && !upgrade)
        return;

    writer.beginObject(QLatin1String("transport"));
    if (ws || http || upgrade) {
        const QString path = queryValue(query, QLatin1String("path"));
        const QString host = queryValue(query, QLatin1String("host"));
        if (!host.isEmpty()) {
            if (ws)
                writer.beginObject(QLatin1String("headers")).add(QLatin1String("Host"), host).endObject();
            else if (http)
                writer.add(QLatin1String("host"), QStringList { host });
            else
                writer.add(QLatin1String("host"), host);
        }
        if (!path.isEmpty())
            writer.add(QLatin1String("path"), path);
    }
    if (grpc) {
        const QString serviceName = queryValue(query, QLatin1String("serviceName"));
        if (!serviceName.isEmpty())
            writer.add(QLatin1String("service_name"), serviceName);
    }
    writer.add(kType, type);
    writer.endObject();
}

// Which form an outbound is written in: as the parsers hand it out, or as the configuration
// document carries it, which drops "tcp_fast_open".
enum class Form
{
    Outbound,
    DocumentMember,
};

// The writers: each writes the outbound of one link and gives its tag, or refuses the link and
// writes nothing.
using OutboundWriter
    = bool (*)(const QUrl &url, JsonWriter &outbound, QString &tag, Form form, RouteNames *names);

bool writeSS(const QUrl &url, JsonWriter &outbound, QString &tag, Form, RouteNames *names)
{
    if (!url.isValid() || url.scheme() != QLatin1String("ss"))
        return false;
    const QString server = url.host(QUrl::FullyDecoded);
    const int port = url.port();

    // SIP002 user info is either "method:password" percent-encoded (the 2022 ciphers) or the base64
    // of it, URL-safe and often unpadded. A link without user info is the older form, which only
    // shareLinkUrl() can still read from the raw line.
    QString method;
    QString password;
    if (url.userInfo(QUrl::FullyEncoded).contains(QLatin1Char(':'))) {
        method = url.userName(QUrl::FullyDecoded);
        password = url.password(QUrl::FullyDecoded);
    } else if (!url.userName().isEmpty()) {
        const auto decoded = decodeBase64Strict(url.userName(QUrl::FullyDecoded).toUtf8());
        if (decoded) {
            const QString credentials = QString::fromUtf8(*decoded);
            const qsizetype colon = credentials.indexOf(QLatin1Char(':'));
            if (colon >= 0) {
                method = credentials.left(colon);
                password = credentials.mid(colon + 1);
            }
        }
    }
    if (!isUsablePort(port) || server.isEmpty() || method.isEmpty() || password.isEmpty())
        return false;

    tag = makeTag(url, QLatin1String("ss"), names);
    const QString plugin = queryValue(LinkQuery(url), QLatin1String("plugin"));

    outbound.add(QLatin1String("method"), method).add(kPassword, password);
    if (!plugin.isEmpty()) {
        const qsizetype semicolon = plugin.indexOf(QLatin1Char(';'));
        outbound.add(QLatin1String("plugin"), plugin.left(semicolon));
        if (semicolon >= 0)
            outbound.add(QLatin1String("plugin_opts"), plugin.mid(semicolon + 1));
    }
    outbound.add(kServer, server)
        .add(kServerPort, port)
        .add(kTag, tag)
        .add(kType, QLatin1String("shadowsocks"));
    return true;
}

bool writeVless(const QUrl &url, JsonWriter &outbound, QString &tag, Form form, RouteNames *names)
{
    if (!url.isValid() || url.scheme() != QLatin1String("vless"))
        return false;
    const QString uuid = url.userName(QUrl::FullyDecoded);
    const QString server = url.host(QUrl::FullyDecoded);
    const int port = url.port();
    // Without a server or a user id the core rejects the whole configuration, not just this node.
    if (!isUsablePort(port) || server.isEmpty() || uuid.isEmpty())
        return false;

    tag = makeTag(url, QLatin1String("vless"), names);
    const LinkQuery query(url);
    const QString security = queryValue(query, QLatin1String("security"));

    const QString flow = queryValue(query, QLatin1String("flow"));
    if (!flow.isEmpty())
        outbound.add(QLatin1String("flow"), flow);
    outbound.add(QLatin1String("packet_encoding"), QLatin1String("xudp"))
        .add(kServer, server)
        .add(kServerPort, port)
        .add(kTag, tag);
    if (form == Form::Outbound && queryValue(query, QLatin1String("tfo")) == QLatin1String("1"))
        outbound.add(QLatin1String("tcp_fast_open"), true);
    const bool reality = security == QLatin1String("reality");
    if (reality || security == QLatin1String("tls"))
        writeVlessTls(outbound, query, reality);
    writeVlessTransport(outbound, query);
    outbound.add(kType, QLatin1String("vless")).add(QLatin1String("uuid"), uuid);
    return true;
}

bool writeHysteria(const QUrl &url, JsonWriter &outbound, QString &tag, Form, RouteNames *names)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("hysteria2") && scheme != QLatin1String("hysteria")
        && scheme != QLatin1String("hy2"))
        return false;
    const QString server = url.host(QUrl::FullyDecoded);
    const int port = url.port();
    if (server.isEmpty() || !isUsablePort(port) || url.userInfo(QUrl::FullyEncoded).isEmpty())
        return false;
    const QString password = decodedUserInfo(url);

    tag = makeTag(url, QLatin1String("hysteria"), names);
    const LinkQuery query(url);

    const QString obfs = queryValue(query, QLatin1String("obfs"));
    if (!obfs.isEmpty()) {
        outbound.beginObject(QLatin1String("obfs"));
        const QString obfsPassword = queryValue(query, QLatin1String("obfs-password"));
        if (!obfsPassword.isEmpty())
            outbound.add(kPassword, obfsPassword);
        outbound.add(kType, obfs).endObject();
    }
    outbound.add(kPassword, password).add(kServer, server).add(kServerPort, port).add(kTag, tag);
    outbound.beginObject(QLatin1String("tls")).add(kEnabled, true);
    if (queryValue(query, QLatin1String("insecure")) == QLatin1String("1"))
        outbound.add(QLatin1String("insecure"), true);
    const QString sni = queryValue(query, QLatin1String("sni"));
    if (!sni.isEmpty())
        outbound.add(QLatin1String("server_name"), sni);
    outbound.endObject();
    outbound.add(kType, QLatin1String("hysteria2"));
    return true;
}

// The parsers' common end: the written outbound goes in as an object, its tag beside it.
bool parseWith(OutboundWriter write, const QUrl &url, QJsonArray &outbounds, QList<QString> &tags,
               RouteNames *names = nullptr)
{
    JsonWriter outbound;
    QString tag;
    if (!write(url, outbound, tag, Form::Outbound, names))
        return false;
    const QJsonObject object = outbound.toObject();
    // The writer escapes every value, so this can't happen; if it ever did, the link is refused
    // rather than added as an empty node.
    if (object.isEmpty())
        return false;
    outbounds.append(object);
    tags.append(tag);
    return true;
}

// The writer for a scheme text, as parseHandler dispatches (SchemeToProtocol, then the parser that
// ProtocolToParser names for the protocol).
OutboundWriter writerFor(const QString &scheme)
{
    switch (SchemeToProtocol.value(scheme.toLower(), Unknown)) {
    case Vless:
        return &writeVless;
    case Shadowsocks:
        return &writeSS;
    case Hysteria:
    case Hysteria2:
    case Hy2:
        return &writeHysteria;
    default:
        return nullptr;
    }
}

// The writer of one node-list line and the line's URL (shareLinkUrl), as parseShareLink reads the
// line; none for a line without "://" or of a scheme that is not parsed.
OutboundWriter writerForLine(const QString &line, QUrl &url)
{
    const QString trimmed = line.trimmed();
    const qsizetype separator = trimmed.indexOf(QLatin1String("://"));
    if (separator < 0)
        return nullptr;
    const OutboundWriter write = writerFor(trimmed.left(separator));
    if (write)
        url = shareLinkUrl(trimmed);
    return write;
}

} // namespace

bool parseHandler(const QUrl &url, QJsonArray &outbounds, QList<QString> &tags, const QString &scheme)
{
    const Protocol protocol = SchemeToProtocol.value(scheme.toLower(), Unknown);
    const ParserFunction parser = ProtocolToParser.value(protocol, nullptr);
    if (!parser)
        return false;
    return parser(url, outbounds, tags);
}

bool parseSS(const QUrl &url, QJsonArray &outbounds, QList<QString> &tags)
{
    return parseWith(&writeSS, url, outbounds, tags);
}

bool parseVless(const QUrl &url, QJsonArray &outbounds, QList<QString> &tags)
{
    return parseWith(&writeVless, url, outbounds, tags);
}

bool parseHysteria(const QUrl &url, QJsonArray &outbounds, QList<QString> &tags)
{
    return parseWith(&writeHysteria, url, outbounds, tags);
}

bool parseVmess(const QUrl &, QJsonArray &, QList<QString> &)
{
    return false;
}

bool parseTrojan(const QUrl &, QJsonArray &, QList<QString> &)
{
    return false;
}

bool parseShareLinkText(const QString &line, OutboundTexts &outbounds)
{
    QUrl url;
    const OutboundWriter write = writerForLine(line, url);
    JsonWriter outbound;
    QString tag;
    if (!write || !write(url, outbound, tag, Form::DocumentMember, &outbounds.names))
        return false;
    outbounds.json.append(outbound.toText());
    outbounds.tags.append(tag);
    return true;
}

bool parseShareLink(const QString &line, QJsonArray &outbounds, QList<QString> &tags, RouteNames &names)
{
    QUrl url;
    const OutboundWriter write = writerForLine(line, url);
    return write && parseWith(write, url, outbounds, tags, &names);
}
