/*
 * Turns link names into route tags. classOf reads a name's FREE or VIP marker. shownTag cleans and
 * cuts a name while keeping that class. tagFor remembers each name's tag and adds a numeric suffix
 * when the cleaned tag is already taken. The constructor marks existing tags as taken so that new
 * links avoid them.
 */
#include "routeNames.h"

#include "contentBounds.h"

namespace {

constexpr QLatin1String FreeMarker("FREE");
constexpr QLatin1String VipMarker("VIP");

} // namespace

RouteNames::Class RouteNames::classOf(QStringView name)
{
    if (name.contains(FreeMarker, Qt::CaseInsensitive))
        return Class::Free;
    if (name.contains(VipMarker, Qt::CaseInsensitive))
        return Class::Vip;
    return Class::Standard;
}

QString RouteNames::shownTag(const QString &received, int maxChars)
{
    const Class wanted = classOf(received);
    const QString line = ContentBounds::shownLine(received, maxChars);
    if (classOf(line) == wanted)
        return line;
    // Characters left out joined letters into a marker ("F\u200bREE"): as blanks they keep them
    // apart, and every marker left is one the name holds.
    const QString apart = ContentBounds::shownLine(received, maxChars, ContentBounds::Removed::AsBlanks);
    if (classOf(apart) == wanted || wanted == Class::Standard)
        return apart;
    // The marker stood past the cut: it follows the cut, as the name writes it.
    const QLatin1String marker = wanted == Class::Free ? FreeMarker : VipMarker;
    // The marker is copied from the name in the name's own case, e.g. "Free".
    const QString written = received.mid(received.indexOf(marker, 0, Qt::CaseInsensitive), marker.size());
    // The room is made so the result fits maxChars: with 40 and "FREE", room = 40-4-1 = 35, and 35
    // + space + 4 = 40. qMax keeps at least one character when maxChars is tiny.
    const int room = qMax(maxChars - int(written.size()) - 1, 1);
    return ContentBounds::shownLine(received, room, ContentBounds::Removed::AsBlanks) + QLatin1Char(' ')
        + written;
}

RouteNames::RouteNames(const QList<QString> &tags)
{
    for (const QString &tag : tags) {
        m_taken.insert(tag);
        m_tagByName.insert(tag, tag);
    }
}

QString RouteNames::tagFor(const QString &received)
{
    // A repeated name gets its earlier tag back, so it never gets a suffix.
    const auto known = m_tagByName.constFind(received);
    if (known != m_tagByName.constEnd())
        return known.value();
    const QString plain = shownTag(received, ContentBounds::MaxTitleChars);
    QString tag = plain;
    if (m_taken.contains(tag)) {
        // The counter is kept per unsuffixed tag, starts at 2 and is never reset. Later names with
        // the same plain tag go on from the last number tried. The name is shortened by the
        // suffix's length so that the total still fits MaxTitleChars.
        int &next = m_nextSuffix[plain];
        next = qMax(next, 2);
        do {
            const QString suffix = QLatin1Char('-') + QString::number(next++);
            tag = shownTag(received, ContentBounds::MaxTitleChars - int(suffix.size())) + suffix;
        } while (m_taken.contains(tag));
    }
    m_taken.insert(tag);
    m_tagByName.insert(received, tag);
    return tag;
}
