/*
 * Turns share links into outbound JSON objects, each appended with its tag to two parallel lists.
 * parseHandler maps the lower-cased scheme to a protocol and the protocol to a parser function,
 * then calls it. A parser first checks the link's host, port and credentials and returns false
 * without touching the lists when one is unusable; otherwise it builds the object with JsonWriter
 * and hands it to append. Query items are read through a LinkQuery built once per link and asked
 * per key.
 */
#include "parser.h"

#include "decoder.h"
#include "jsonWriter.h"
#include "protocol.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QVarLengthArray>

#include <utility>

namespace {

// Keys shared by the outbound objects that the parsers below write.
constexpr QLatin1String kTag("tag");
constexpr QLatin1String kType("type");
constexpr QLatin1String kServer("server");
constexpr QLatin1String kServerPort("server_port");
constexpr QLatin1String kPassword("password");
constexpr QLatin1String kEnabled("enabled");

// A usable server port: QUrl gives -1 when the link has none and refuses numbers past 65535.
bool isUsablePort(int port)
{
    // Port 0 is refused as well as the -1 that marks a missing port.
    return port > 0 && port <= 65535;
}

// The node's name from the fragment, or the scheme prefix and a random number when there is none.
// Fully decoded, so that "%25" or "%23" in a name come out as "%" and "#".
QString makeTag(const QUrl &url, QLatin1String prefix)
{
    const QString fragment = url.fragment(QUrl::FullyDecoded);
    if (!fragment.isEmpty())
        return fragment;
    // For example, an unnamed hysteria link gets a tag like "hysteria-" followed by a random
    // unsigned 32-bit number, so two unnamed nodes can in rare cases share a tag.
    return prefix + QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate());
}

// The query items of a link, read like QUrlQuery with its default delimiters: the first item with
// exactly that key, fully decoded, "+" kept as "+", a missing key giving an empty string. Splitting
// the encoded query once is several times cheaper than QUrlQuery for lists of thousands of links.
class LinkQuery
{
public:
    // Copying is deleted because each item holds views into m_query; a copy's items would still
    // point into the source's string.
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
        // The loop runs one past the end and treats that position as a closing "&", so the last
        // item is stored by the same branch. For example "a=1&b" gives the items (a, 1) and (b, a
        // null value).
        for (qsizetype i = 0; i <= size; ++i) {
            const char16_t c = i < size ? m_query.at(i).unicode() : u'&';
            // A "%" only marks the key or value it falls in as needing decoding at lookup; parts
            // without one are compared and returned as they stand.
            if (c == u'%') {
                if (equals < 0)
                    item.keyEncoded = true;
                else
                    item.valueEncoded = true;
            } else if (c == u'=' && equals < 0) {
                equals = i;
            } else if (c == u'&') {
                const QStringView whole = QStringView(m_query).mid(start, i - start);
                // An item with no "=" is all key; its value is a null view, which value() returns
                // as an empty string.
                item.key = equals < 0 ? whole : whole.left(equals - start);
                item.value = equals < 0 ? QStringView() : whole.mid(equals - start + 1);
                m_items.append(item);
                // Resetting the item clears both encoded flags, so one item's escapes never mark
                // the next one.
                item = Item();
                start = i + 1;
                equals = -1;
            }
        }
    }

    QString value(QLatin1String key) const
    {
        for (const Item &item : m_items) {
            // An encoded key is decoded before comparing, so a key written with percent escapes
            // still matches its plain name. The encoded query is plain ASCII, so toLatin1 loses
            // nothing.
            const bool match
                = item.keyEncoded ? QUrl::fromPercentEncoding(item.key.toLatin1()) == key : item.key == key;
            if (match)
                return item.valueEncoded ? QUrl::fromPercentEncoding(item.value.toLatin1())
                                         : item.value.toString();
        }
        // A missing key gives a null string, which callers treat like an empty value through
        // isEmpty().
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
    // For example, "pass:word@host" gives "pass:word". "a:@host" gives "a:", because the colon is
    // present even though the password part is empty.
    QString text = url.userName(QUrl::FullyDecoded);
    if (url.userInfo(QUrl::FullyEncoded).contains(QLatin1Char(':')))
        text += QLatin1Char(':') + url.password(QUrl::FullyDecoded);
    return text;
}

// Writes the "tls" object, with the reality block nested inside it. Each optional query item is
// written only when it is present and non-empty. A comma list in alpn becomes an array:
// "h2,http/1.1" gives ["h2", "http/1.1"].
void writeVlessTls(JsonWriter &writer, const LinkQuery &query, bool reality)
{
    writer.beginObject(QLatin1String("tls")).add(kEnabled, true);
    const QString sni = queryValue(query, QLatin1String("sni"));
    if (!sni.isEmpty())
        writer.add(QLatin1String("server_name"), sni);
    const QString alpn = queryValue(query, QLatin1String("alpn"));
    if (!alpn.isEmpty())
        writer.add(QLatin1String("alpn"), alpn.split(QLatin1Char(',')));
    const QString fingerprint = queryValue(query, QLatin1String("fp"));
    if (!fingerprint.isEmpty()) {
        writer.beginObject(QLatin1String("utls"))
            .add(QLatin1String("enabled"), true)
            .add(QLatin1String("fingerprint"), fingerprint)
            .endObject();
    }
    if (reality) {
        writer.beginObject(QLatin1String("reality")).add(QLatin1String("enabled"), true);
        const QString publicKey = queryValue(query, QLatin1String("pbk"));
        if (!publicKey.isEmpty())
            writer.add(QLatin1String("public_key"), publicKey);
        const QString shortId = queryValue(query, QLatin1String("sid"));
        if (!shortId.isEmpty())
            writer.add(QLatin1String("short_id"), shortId);
        writer.endObject();
    }
    // Closes "tls". The begin and end calls must pair up, including the nested utls and reality
    // objects.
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
    // Any other type, such as "tcp" or none at all, writes no transport object.
    if (!ws && !grpc && !http && !quic && !upgrade)
        return;

    writer.beginObject(QLatin1String("transport")).add(QLatin1String("type"), type);
    if (grpc) {
        const QString serviceName = queryValue(query, QLatin1String("serviceName"));
        if (!serviceName.isEmpty())
            writer.add(QLatin1String("service_name"), serviceName);
    }
    if (ws || http || upgrade) {
        const QString path = queryValue(query, QLatin1String("path"));
        if (!path.isEmpty())
            writer.add(QLatin1String("path"), path);
        const QString host = queryValue(query, QLatin1String("host"));
        // Each transport takes the host in its own shape: ws as a "Host" entry in a headers
        // object, http as a one-element list, and httpupgrade as a plain string.
        if (!host.isEmpty()) {
            if (ws)
                writer.beginObject(QLatin1String("headers")).add(QLatin1String("Host"), host).endObject();
            else if (http)
                writer.add(QLatin1String("host"), QStringList { host });
            else
                writer.add(QLatin1String("host"), host);
        }
    }
    writer.endObject();
}

bool append(QJsonArray &outbounds, QList<QString> &tags, JsonWriter &outbound, const QString &tag)
{
    const QJsonObject object = outbound.toObject();
    // The writer escapes every value, so this can't happen; if it ever did, the link is refused
    // rather than added as an empty node.
    if (object.isEmpty())
        return false;
    // The object and its tag are appended together, so outbounds[i] always belongs to tags[i].
    outbounds.append(object);
    tags.append(tag);
    return true;
}

} // namespace

bool parseHandler(const QUrl &url, QJsonArray &outbounds, QList<QString> &tags, const QString &scheme)
{
    // Lower-casing lets "VLESS" and "vless" share an entry. A scheme missing from the table falls
    // to Unknown, and a protocol without a parser gives null; both are refused.
    const Protocol protocol = SchemeToProtocol.value(scheme.toLower(), Unknown);
    const ParserFunction parser = ProtocolToParser.value(protocol, nullptr);
    if (!parser)
        return false;
    return parser(url, outbounds, tags);
}

bool parseSS(const QUrl &url, QJsonArray &outbounds, QList<QString> &tags)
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
    // A ":" in the encoded user info marks the plain "method:password" form; without one, the user
    // name is read as base64.
    if (url.userInfo(QUrl::FullyEncoded).contains(QLatin1Char(':'))) {
        method = url.userName(QUrl::FullyDecoded);
        password = url.password(QUrl::FullyDecoded);
    } else if (!url.userName().isEmpty()) {
        // A decoding failure, or decoded text without a ":", leaves the method empty, and the
        // check below then refuses the link.
        const auto decoded = decodeBase64Strict(url.userName(QUrl::FullyDecoded).toUtf8());
        if (decoded) {
            const QString credentials = QString::fromUtf8(*decoded);
            const qsizetype colon = credentials.indexOf(QLatin1Char(':'));
            if (colon >= 0) {
                // The split is at the first colon, so the password may hold more colons: "m:p:q"
                // gives the method "m" and the password "p:q".
                method = credentials.left(colon);
                password = credentials.mid(colon + 1);
            }
        }
    }
    if (!isUsablePort(port) || server.isEmpty() || method.isEmpty() || password.isEmpty())
        return false;

    const QString tag = makeTag(url, QLatin1String("ss"));
    const QString plugin = queryValue(LinkQuery(url), QLatin1String("plugin"));

    JsonWriter outbound;
    outbound.add(kType, QLatin1String("shadowsocks"))
        .add(kTag, tag)
        .add(kServer, server)
        .add(kServerPort, port)
        .add(QLatin1String("method"), method)
        .add(kPassword, password);
    if (!plugin.isEmpty()) {
        // For example "p;a=1;b=2" gives the plugin "p" and the plugin_opts "a=1;b=2". Without a
        // ";", left(-1) keeps the whole text and no options are written.
        const qsizetype semicolon = plugin.indexOf(QLatin1Char(';'));
        outbound.add(QLatin1String("plugin"), plugin.left(semicolon));
        if (semicolon >= 0)
            outbound.add(QLatin1String("plugin_opts"), plugin.mid(semicolon + 1));
    }
    return append(outbounds, tags, outbound, tag);
}

bool parseVless(const QUrl &url, QJsonArray &outbounds, QList<QString> &tags)
{
    if (!url.isValid() || url.scheme() != QLatin1String("vless"))
        return false;
    const QString uuid = url.userName(QUrl::FullyDecoded);
    const QString server = url.host(QUrl::FullyDecoded);
    const int port = url.port();
    // Without a server or a user id the core rejects the whole configuration, not just this node.
    if (!isUsablePort(port) || server.isEmpty() || uuid.isEmpty())
        return false;

    const QString tag = makeTag(url, QLatin1String("vless"));
    const LinkQuery query(url);
    const QString security = queryValue(query, QLatin1String("security"));

    JsonWriter outbound;
    outbound.add(kType, QLatin1String("vless"))
        .add(kTag, tag)
        .add(kServer, server)
        .add(kServerPort, port)
        .add(QLatin1String("uuid"), uuid);
    const QString flow = queryValue(query, QLatin1String("flow"));
    if (!flow.isEmpty())
        outbound.add(QLatin1String("flow"), flow);
    // Every vless outbound gets xudp packet encoding, whatever the link says.
    outbound.add(QLatin1String("packet_encoding"), QLatin1String("xudp"));
    const bool reality = security == QLatin1String("reality");
    // Any security value other than "tls" or "reality" leaves out the tls object entirely.
    if (reality || security == QLatin1String("tls"))
        writeVlessTls(outbound, query, reality);
    writeVlessTransport(outbound, query);
    // Only the exact value "1" turns on TCP fast open; "true" or any other value does not.
    if (queryValue(query, QLatin1String("tfo")) == QLatin1String("1"))
        outbound.add(QLatin1String("tcp_fast_open"), true);
    return append(outbounds, tags, outbound, tag);
}

bool parseHysteria(const QUrl &url, QJsonArray &outbounds, QList<QString> &tags)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("hysteria2") && scheme != QLatin1String("hysteria")
        && scheme != QLatin1String("hy2"))
        return false;
    const QString server = url.host(QUrl::FullyDecoded);
    // The user info must be non-empty because all of it, including any ":", becomes the password.
    if (server.isEmpty() || !isUsablePort(url.port()) || url.userInfo(QUrl::FullyEncoded).isEmpty())
        return false;
    const QString password = decodedUserInfo(url);

    const QString tag = makeTag(url, QLatin1String("hysteria"));
    const LinkQuery query(url);

    JsonWriter outbound;
    // All three accepted scheme spellings produce the same "hysteria2" outbound type.
    outbound.add(kType, QLatin1String("hysteria2"))
        .add(kTag, tag)
        .add(kServer, server)
        .add(kServerPort, url.port())
        .add(kPassword, password);
    // TLS is always enabled for hysteria; the link can only set the server name and turn on
    // insecure mode.
    outbound.beginObject(QLatin1String("tls")).add(kEnabled, true);
    const QString sni = queryValue(query, QLatin1String("sni"));
    if (!sni.isEmpty())
        outbound.add(QLatin1String("server_name"), sni);
    if (queryValue(query, QLatin1String("insecure")) == QLatin1String("1"))
        outbound.add(QLatin1String("insecure"), true);
    outbound.endObject();
    const QString obfs = queryValue(query, QLatin1String("obfs"));
    // The obfs object is written only when the link names an obfs type; its password is optional
    // inside it.
    if (!obfs.isEmpty()) {
        outbound.beginObject(QLatin1String("obfs")).add(kType, obfs);
        const QString obfsPassword = queryValue(query, QLatin1String("obfs-password"));
        if (!obfsPassword.isEmpty())
            outbound.add(kPassword, obfsPassword);
        outbound.endObject();
    }
    return append(outbounds, tags, outbound, tag);
}

bool parseVmess(const QUrl &, QJsonArray &, QList<QString> &)
{
    return false;
}

bool parseTrojan(const QUrl &, QJsonArray &, QList<QString> &)
{
    return false;
}
