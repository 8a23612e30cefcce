#include "config.h"
#include "jsonWriter.h"
#include "parser.h"

#include <QDebug>
#include <QHash>
#include <QJsonDocument>

// The document's compact text assembled from its parts. QJsonDocument writes an object's members in
// ascending key order, so the text is the head sections, then "outbounds", then "route"; the
// node outbounds are already text in that form (parseShareLinkText) and go in as they are.
QByteArray buildConfigText(const OutboundTexts &outbounds, const QList<QString> &tags,
                           const QString &clashApiAddress, const QString &clashSecret,
                           const QString &selectorTag, bool tunEnabled)
{
    if (tags.isEmpty()) {
        qDebug() << "No valid configurations found";
        return QByteArrayLiteral("{}");
    }

    // One text per distinct tag, where the tag first occurred, holding the last outbound that
    // carried it: the rule of createOutbounds().
    QList<QByteArray> placed;
    placed.reserve(outbounds.json.size() + 2);
    QHash<QString, qsizetype> positions;
    positions.reserve(outbounds.json.size() + 2);
    const auto place = [&](const QByteArray &text, const QString &tag) {
        const auto known = positions.constFind(tag);
        if (known != positions.constEnd()) {
            placed[*known] = text;
            return;
        }
        positions.insert(tag, placed.size());
        placed.append(text);
    };
    for (qsizetype i = 0; i < outbounds.json.size(); ++i)
        place(outbounds.json.at(i), outbounds.tags.value(i));
    JsonWriter selector;
    selector.add(QLatin1String("outbounds"), tags)
        .add(QLatin1String("tag"), selectorTag)
        .add(QLatin1String("type"), QLatin1String("selector"));
    place(selector.toText(), selectorTag);
    place(QJsonDocument(createDirect()).toJson(QJsonDocument::Compact), QStringLiteral("direct"));

    const QJsonObject head {
        { QStringLiteral("dns"), createDNS(selectorTag) },
        { QStringLiteral("experimental"), createExperimental(clashApiAddress, clashSecret) },
        { QStringLiteral("inbounds"), createInbounds(tunEnabled) },
        { QStringLiteral("log"), createLog() },
    };
    const QByteArray headText = QJsonDocument(head).toJson(QJsonDocument::Compact);
    const QByteArray routeText = QJsonDocument(createRoute(selectorTag)).toJson(QJsonDocument::Compact);

    qsizetype size = headText.size() + routeText.size() + 32;
    for (const QByteArray &text : std::as_const(placed))
        size += text.size() + 1;
    QByteArray document;
    document.reserve(size);
    document.append(headText.constData(), headText.size() - 1).append(",\"outbounds\":[");
    for (qsizetype i = 0; i < placed.size(); ++i) {
        if (i > 0)
            document.append(',');
        document.append(placed.at(i));
    }
    document.append("],\"route\":").append(routeText).append('}');
    return document;
}
