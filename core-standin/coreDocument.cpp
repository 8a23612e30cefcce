/*
 * Reads a JSON configuration file into a CoreDocument, returning an error text or an empty one.
 * readCoreDocument handles the file and the JSON syntax, then a Reader checks inbounds, outbounds,
 * route and DNS references, and the experimental block in that order, stopping at the first error.
 * The Reader's m_index of tag to position is filled while outbounds are read and used by every
 * later check. The caller's document is only assigned when everything passes.
 */
#include "coreDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// "host:port", "[v6]:port", "localhost:port" or ":port" (every interface).
bool parseController(const QString &text, QHostAddress *host, quint16 *port)
{
    // The last colon splits host from port, so "[::1]:9090" gives "[::1]" and 9090, and the
    // brackets are then stripped. ":9090" leaves an empty name, which means every interface.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    bool ok = false;
    const uint number = text.mid(colon + 1).toUInt(&ok);
    // An empty or non-numeric port fails toUInt, and port 0 is refused like one above 65535.
    if (!ok || number == 0 || number > 65535)
        return false;
    QString name = text.left(colon);
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    if (name.isEmpty())
        *host = QHostAddress(QHostAddress::Any);
    else if (name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        *host = QHostAddress(QHostAddress::LocalHost);
    else if (!host->setAddress(name))
        return false;
    *port = quint16(number);
    return true;
}

class Reader
{
public:
    explicit Reader(const QString &configDir)
        : m_configDir(configDir)
    {
    }

    QString read(const QJsonObject &root, CoreDocument *document)
    {
        // Each step runs only if the previous one returned no error, so the first error found is
        // the one reported.
        QString error = readInbounds(root.value(QLatin1String("inbounds")));
        if (error.isEmpty())
            error = readOutbounds(root.value(QLatin1String("outbounds")), document);
        if (error.isEmpty())
            error = checkReferences(root);
        if (error.isEmpty())
            error = readExperimental(root.value(QLatin1String("experimental")), document);
        return error;
    }

private:
    static QString readInbounds(const QJsonValue &value)
    {
        if (!value.isArray())
            return QStringLiteral("config: \"inbounds\" is missing or not an array");
        const QJsonArray inbounds = value.toArray();
        for (qsizetype i = 0; i < inbounds.size(); ++i) {
            // A non-object entry becomes an empty object and is reported as having no type.
            if (!inbounds.at(i).toObject().value(QLatin1String("type")).isString())
                return QStringLiteral("config: inbounds[%1] has no \"type\"").arg(i);
        }
        return {};
    }

    QString readOutbounds(const QJsonValue &value, CoreDocument *document)
    {
        if (!value.isArray())
            return QStringLiteral("config: \"outbounds\" is missing or not an array");
        const QJsonArray outbounds = value.toArray();
        if (outbounds.isEmpty())
            return QStringLiteral("config: \"outbounds\" is empty");

        QList<QJsonObject> objects;
        for (qsizetype i = 0; i < outbounds.size(); ++i) {
            const QJsonObject object = outbounds.at(i).toObject();
            CoreOutbound outbound;
            if (!object.value(QLatin1String("type")).isString())
                return QStringLiteral("config: outbounds[%1] has no \"type\"").arg(i);
            outbound.type = object.value(QLatin1String("type")).toString();
            const QJsonValue tag = object.value(QLatin1String("tag"));
            // A tag may be absent; untagged outbounds are kept but are not indexed, so nothing can
            // name them.
            if (!tag.isUndefined() && !tag.isString())
                return QStringLiteral("config: outbounds[%1] \"tag\" is not a text").arg(i);
            outbound.tag = tag.toString();
            if (!outbound.tag.isEmpty() && m_index.contains(outbound.tag))
                return QStringLiteral("config: duplicate outbound tag %1").arg(quoted(outbound.tag));
            // The index records the position the outbound is about to take in document->outbounds.
            if (!outbound.tag.isEmpty())
                m_index.insert(outbound.tag, document->outbounds.size());
            document->outbounds.append(outbound);
            objects.append(object);
        }

        // Groups may name outbounds that come after them, so they are read once every tag is known.
        for (qsizetype i = 0; i < document->outbounds.size(); ++i) {
            CoreOutbound &outbound = document->outbounds[i];
            if (outbound.type == QLatin1String("selector") || outbound.type == QLatin1String("urltest")) {
                // objects runs parallel to document->outbounds, so index i gives the group's own
                // JSON.
                const QString error = readGroup(objects.at(i), &outbound);
                if (!error.isEmpty())
                    return error;
            }
        }
        return {};
    }

    QString readGroup(const QJsonObject &object, CoreOutbound *group) const
    {
        const QString name = QStringLiteral("config: outbound %1").arg(quoted(group->tag));
        // A missing or non-array value becomes an empty array and is reported as missing or empty.
        const QJsonArray members = object.value(QLatin1String("outbounds")).toArray();
        if (members.isEmpty())
            return name + QStringLiteral(": \"outbounds\" is missing or empty");
        for (const QJsonValue &member : members) {
            if (!member.isString())
                return name + QStringLiteral(": \"outbounds\" holds a value that is not a tag");
            const QString tag = member.toString();
            if (tag == group->tag)
                return name + QStringLiteral(" names itself");
            if (!m_index.contains(tag))
                return name + QStringLiteral(" names unknown outbound %1").arg(quoted(tag));
            group->members.append(tag);
        }
        // urltest groups get no current choice here; they only keep their member list.
        if (group->type != QLatin1String("selector"))
            return {};
        const QJsonValue fallback = object.value(QLatin1String("default"));
        // The first member is the choice unless "default" names another. With members ["a","b"],
        // default "b" sets now to "b", while default "c" is an error.
        group->now = group->members.first();
        if (!fallback.isUndefined()) {
            if (!group->members.contains(fallback.toString()))
                return name
                    + QStringLiteral(": default %1 is not one of its outbounds")
                          .arg(quoted(fallback.toString()));
            group->now = fallback.toString();
        }
        return {};
    }

    QString requireOutbound(const QJsonValue &tag, const QString &where) const
    {
        // An absent tag or an empty text means nothing is named. A non-text such as 5 fails and is
        // shown as "5".
        if (tag.isUndefined() || (tag.isString() && tag.toString().isEmpty()))
            return {};
        if (!tag.isString() || !m_index.contains(tag.toString()))
            return QStringLiteral("config: %1 names unknown outbound %2")
                .arg(where, quoted(tag.toVariant().toString()));
        return {};
    }

    // The selector the document routes through must be one of its outbounds, and so must every
    // other outbound it names on the way.
    QString checkReferences(const QJsonObject &root) const
    {
        const QJsonObject route = root.value(QLatin1String("route")).toObject();
        QString error = requireOutbound(route.value(QLatin1String("final")), QStringLiteral("route.final"));
        const QJsonArray rules = route.value(QLatin1String("rules")).toArray();
        // The loops test error first, so checking stops at the first unknown reference across
        // final, rules and DNS detours.
        for (qsizetype i = 0; error.isEmpty() && i < rules.size(); ++i) {
            error = requireOutbound(rules.at(i).toObject().value(QLatin1String("outbound")),
                                    QStringLiteral("route.rules[%1]").arg(i));
        }
        const QJsonArray servers
            = root.value(QLatin1String("dns")).toObject().value(QLatin1String("servers")).toArray();
        for (qsizetype i = 0; error.isEmpty() && i < servers.size(); ++i) {
            error = requireOutbound(servers.at(i).toObject().value(QLatin1String("detour")),
                                    QStringLiteral("dns.servers[%1].detour").arg(i));
        }
        return error;
    }

    QString readExperimental(const QJsonValue &value, CoreDocument *document) const
    {
        if (value.isUndefined())
            return {};
        if (!value.isObject())
            return QStringLiteral("config: \"experimental\" is not an object");
        const QJsonObject experimental = value.toObject();

        const QJsonValue clashApi = experimental.value(QLatin1String("clash_api"));
        if (!clashApi.isUndefined()) {
            const QJsonObject api = clashApi.toObject();
            const QJsonValue controller = api.value(QLatin1String("external_controller"));
            const QJsonValue secret = api.value(QLatin1String("secret"));
            if (!controller.isUndefined() && !controller.isString())
                return QStringLiteral("config: experimental.clash_api.external_controller is not a text");
            if (!secret.isUndefined() && !secret.isString())
                return QStringLiteral("config: experimental.clash_api.secret is not a text");
            // An empty controller leaves the control API disabled even when a secret is given.
            if (!controller.toString().isEmpty()) {
                if (!parseController(controller.toString(), &document->controlApiHost,
                                     &document->controlApiPort)) {
                    return QStringLiteral("config: invalid experimental.clash_api.external_controller %1")
                        .arg(quoted(controller.toString()));
                }
                document->controlApiEnabled = true;
                document->controlApiSecret = secret.toString();
            }
        }

        const QJsonObject cache = experimental.value(QLatin1String("cache_file")).toObject();
        if (cache.value(QLatin1String("enabled")).toBool()) {
            // The path defaults to "cache.db". For a configuration in /etc/x, a relative
            // "cache.db" becomes /etc/x/cache.db, while an absolute path is kept.
            const QString path = cache.value(QLatin1String("path")).toString(QStringLiteral("cache.db"));
            // A relative path is taken from the configuration's folder, not from wherever the
            // caller's working directory happens to be.
            document->cacheFilePath = QDir::cleanPath(QDir(m_configDir).absoluteFilePath(path));
        }
        return {};
    }

    QString m_configDir;
    QHash<QString, qsizetype> m_index;
};

} // namespace

QString readCoreDocument(const QString &path, CoreDocument *document)
{
    if (path.isEmpty())
        return QStringLiteral("read config: no path given");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("read config %1: %2").arg(quoted(path), file.errorString());
    const QByteArray bytes = file.readAll();
    // A read failure after a successful open is caught here rather than passed on as truncated
    // JSON.
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("read config %1: %2").arg(quoted(path), file.errorString());

    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // The offset is a byte position in the file, as given by Qt's parser.
        return QStringLiteral("decode config %1: %2 at offset %3")
            .arg(quoted(path), parseError.errorString())
            .arg(parseError.offset);
    }
    if (!json.isObject())
        return QStringLiteral("decode config %1: the document is not a JSON object").arg(quoted(path));

    // Parsing into a local keeps the caller's document unchanged when any check fails.
    CoreDocument read;
    const QString error = Reader(QFileInfo(path).absolutePath()).read(json.object(), &read);
    if (error.isEmpty())
        *document = read;
    return error;
}
