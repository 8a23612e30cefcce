// Where the value of a cookie header ends (HeaderEnds, for the masking of secrets): the ends of
// values by hand, and that where a walk ends never depends on the walks asked for before it,
// though their ends are remembered and reused.

#include "headerEnds.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <numeric>

using SecretMasking::HeaderEnds;

namespace {

// The characters a header's walk tells apart, and ordinary ones.
const char *const Pieces[]
    = { "=", "\"", " ", "a", "\\", "\n", "\\n", "<", ";", ",", "x", "\t", "\r", "=\"" };

// Texts of the pieces above, the same every run.
QList<QString> generatedTexts(int count)
{
    QRandomGenerator random(20261216);
    QList<QString> texts;
    for (int i = 0; i < count; ++i) {
        QString text;
        for (int n = 1 + random.bounded(40); n > 0; --n)
            text += QString::fromUtf8(Pieces[random.bounded(int(std::size(Pieces)))]);
        texts.append(text);
    }
    return texts;
}

struct Query
{
    qsizetype place;
    bool ownStart;
};

qsizetype ask(HeaderEnds &ends, const Query &query)
{
    return query.ownStart ? ends.valueFrom(query.place) : ends.through(query.place);
}

} // namespace

class TestHeaderEnds : public QObject
{
    Q_OBJECT

private slots:
    void valueEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        // The value begins after "Cookie: ".
        QTest::newRow("to the line's end") << "Cookie: a=1; b=2\nHost: x"
                                           << "a=1; b=2";
        QTest::newRow("blanks before the line's end stay out") << "Cookie: a=1   \r\nHost: x"
                                                               << "a=1";
        QTest::newRow("a line break as JSON writes it") << "Cookie: a=1\\nHost: x"
                                                        << "a=1";
        QTest::newRow("markup") << "Cookie: a=1<br>b=2"
                                << "a=1";
        QTest::newRow("a quote not after a cookie's =") << "Cookie: a=1\" -H x"
                                                        << "a=1";
        QTest::newRow("a quoted run without blanks, wherever it closes") << "Cookie: sid=\"abc\"' -H x"
                                                                         << "sid=\"abc\"' -H x";
        QTest::newRow("a quoted run with blanks that closes its cookie") << "Cookie: sid=\"a b\"; c=1"
                                                                         << "sid=\"a b\"; c=1";
        QTest::newRow("a quoted run with blanks closed by a word") << "Cookie: c=1; sid=\"a b\"x y"
                                                                   << "c=1; sid=";
        QTest::newRow("a quoted run holding an escaped quote") << "Cookie: sid=\"a\\\"b c\"; d=1"
                                                               << "sid=\"a\\\"b c\"; d=1";
        QTest::newRow("a quoted run not closed on its line") << "Cookie: sid=\"a b \nHost: x"
                                                             << "sid=\"a b";
        QTest::newRow("a quote where the value begins") << "Cookie: \"sid=1\""
                                                        << "";
        QTest::newRow("runs one after another") << "Cookie: a=\"x\"b=\"y\";c=\"=\"=\"z\" d"
                                                << "a=\"x\"b=\"y\";c=\"=\"=\"z\" d";
    }

    void valueEnds()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        const qsizetype from = QStringLiteral("Cookie: ").size();
        HeaderEnds ends(text);
        QCOMPARE(text.mid(from, ends.valueFrom(from) - from), value);
    }

    // Every place of every text asked for alone, then all of them of one text asked in one
    // HeaderEnds forwards, backwards and shuffled: each gives the same end.
    void endsNeverDependOnEarlierWalks()
    {
        QRandomGenerator random(42);
        for (const QString &text : generatedTexts(3000)) {
            QList<Query> queries;
            for (qsizetype place = 1; place <= text.size(); ++place) {
                queries.append({ place, true });
                queries.append({ place, false });
            }
            QList<qsizetype> alone;
            for (const Query &query : queries) {
                HeaderEnds ends(text);
                alone.append(ask(ends, query));
            }
            QList<int> order(queries.size());
            std::iota(order.begin(), order.end(), 0);
            for (int round = 0; round < 3; ++round) {
                if (round == 1)
                    std::reverse(order.begin(), order.end());
                else if (round == 2)
                    std::shuffle(order.begin(), order.end(), random);
                HeaderEnds ends(text);
                for (const int k : order) {
                    if (ask(ends, queries.at(k)) != alone.at(k)) {
                        const Query &query = queries.at(k);
                        QFAIL(qPrintable(QStringLiteral("text %1, place %2 (%3), round %4")
                                             .arg(QString::fromLatin1(text.toUtf8().toPercentEncoding()),
                                                  QString::number(query.place),
                                                  QLatin1String(query.ownStart ? "own start" : "through"),
                                                  QString::number(round))));
                    }
                }
            }
        }
    }
};

BRINDLOW_TEST_MAIN(TestHeaderEnds)
#include "test_headerEnds.moc"
