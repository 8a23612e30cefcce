#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

// A route's tag is its link's name (the fragment), shown as one line of a title's length
// (ContentBounds::shownLine): the name under which the core's selector, the route picker and the
// remembered choice know the route, and the text whose markers give its class. That cleaning
// leaves characters out and cuts long names, so on its own it could make two names one (the later
// outbound would replace the earlier) or lose or make a marker (a route would change its class).
// A tag made here says what the name as received says:
// - its class is the class of the name as received: when a marker stood past the cut it follows
//   the cut ("… FREE"), and when left-out characters would join letters into a marker they are
//   shown as blanks instead;
// - within one list of links (one RouteNames), two different names keep two tags: the later one
//   gets the first free "-2", "-3", … (a hyphen and a number keep both the class and the cluster,
//   the text before the first hyphen). A name received twice keeps one tag, and the later link
//   replaces the earlier as for any equal tags.
class RouteNames
{
public:
    enum class Class
    {
        Standard,
        Free, // holds "FREE" in any case; the free marker wins over the VIP marker
        Vip, // holds "VIP" in any case and not "FREE"
    };

    // The class a name's markers give it, anywhere in the name and in any case, also inside a
    // word ("Viper-1" is VIP).
    static Class classOf(QStringView name);

    // The tag of a link named `received` on its own, at most `maxChars` long.
    static QString shownTag(const QString &received, int maxChars);

    RouteNames() = default;
    // A list that already holds `tags`, each taken for the name it shows.
    explicit RouteNames(const QList<QString> &tags);

    // The tag of the next link of this list, named `received` (not empty).
    QString tagFor(const QString &received);

private:
    QHash<QString, QString> m_tagByName;
    QSet<QString> m_taken;
    // The next suffix to try, by the tag a name would have had without one.
    QHash<QString, int> m_nextSuffix;
};
