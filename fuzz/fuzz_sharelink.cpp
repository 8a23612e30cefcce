// Arbitrary bytes as a node list: decoded leniently and strictly, and each line of the input and
// of its decoding parsed as a share link. Beyond the sanitizers it checks that the outbounds and
// tags grow in step, that every outbound names its own tag, and that the text form of a link is
// taken exactly when the object form is, in the form QJsonDocument writes the same object. Read as
// one list, the lines' tags keep the class of their names and stay apart when the names differ.

#include "contentBounds.h"
#include "decoder.h"
#include "parser.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

namespace {

// One parse step must append one outbound and its own tag, or nothing at all.
void check(bool parsed, qsizetype before, const QJsonArray &outbounds, const QList<QString> &tags)
{
    if (outbounds.size() != tags.size() || outbounds.size() != before + (parsed ? 1 : 0))
        std::abort();
    if (parsed) {
        const QJsonObject outbound = outbounds.at(before).toObject();
        if (outbound.value(QLatin1String("tag")).toString() != tags.at(before)
            || outbound.value(QLatin1String("type")).toString().isEmpty())
            std::abort();
    }
}

void parseLines(const QByteArray &text)
{
    QJsonArray outbounds;
    QList<QString> tags;
    // The same lines as one list: its tags have the class of their names as received, and two
    // names that differ never share one.
    QJsonArray listed;
    QList<QString> listedTags;
    RouteNames names;
    QHash<QString, QString> nameOfTag;
    for (const QByteArray &line : text.split('\n')) {
        const QString link = QString::fromUtf8(line).trimmed();
        qsizetype before = outbounds.size();
        const bool parsed = parseShareLink(link, outbounds, tags);
        check(parsed, before, outbounds, tags);

        before = listed.size();
        if (parseShareLink(link, listed, listedTags, names) != parsed)
            std::abort();
        check(parsed, before, listed, listedTags);
        if (parsed) {
            const QString name = shareLinkUrl(link).fragment(QUrl::FullyDecoded);
            const QString &tag = listedTags.constLast();
            if (RouteNames::classOf(tag) != RouteNames::classOf(name))
                std::abort();
            // Links without a name that shows get a tag of a number.
            if (!RouteNames::shownTag(name, ContentBounds::MaxTitleChars).isEmpty()) {
                if (nameOfTag.value(tag, name) != name)
                    std::abort();
                nameOfTag.insert(tag, name);
            }
        }

        OutboundTexts texts;
        if (parseShareLinkText(link, texts) != parsed)
            std::abort();
        if (parsed) {
            const QJsonObject fromText = QJsonDocument::fromJson(texts.json.constFirst()).object();
            if (QJsonDocument(fromText).toJson(QJsonDocument::Compact) != texts.json.constFirst()
                || fromText.value(QLatin1String("tag")).toString() != texts.tags.constFirst()
                || fromText.contains(QLatin1String("tcp_fast_open")))
                std::abort();
        }

        // The dispatcher on QUrl's own reading of the line, as older callers use it.
        const qsizetype separator = link.indexOf(QLatin1String("://"));
        if (separator >= 0) {
            before = outbounds.size();
            check(parseHandler(QUrl(link, QUrl::TolerantMode), outbounds, tags, link.left(separator)), before,
                  outbounds, tags);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    parseLines(input);
    parseLines(base64_decode(input));
    if (const auto strict = decodeBase64Strict(input))
        parseLines(*strict);
    return 0;
}
