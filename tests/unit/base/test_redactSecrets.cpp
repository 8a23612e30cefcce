// The masking of secrets (redactSecrets) over a generated table: every credential's name it knows,
// every way a value is given after it, in every surrounding a log line, a header or a reply puts
// around it, with values of every kind a user may choose. The secret never shows; the messages
// that stand where a secret could keep their words in the same surroundings. A change that shows
// a secret in a surrounding nobody thought of fails here.

#include "log.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// How a value is given right after its name: %1 the name, %2 the value.
const char *const DirectForms[] = {
    "%1: %2",
    "%1=%2",
    "%1=\"%2\"",
    "%1: \"%2\"",
    "{\"%1\":\"%2\"}",
    // As a script's object literal writes it.
    "%1:\"%2\"",
    // The value on the line after its name.
    "%1:\n  %2\n",
};

// A pair inside another name's value, given on one line or one a line (the key on its own line,
// its pair on the next), glued or not.
const char *const ChainForms[] = {
    "session: %1: %2",
    "token: %1=\"%2\"",
    "auth:\n  %1: %2\n",
    "auth: %1:%2",
};

template<size_t N> QList<const char *> listOf(const char *const (&entries)[N])
{
    return QList<const char *>(std::begin(entries), std::end(entries));
}

// Every way a value is given after a name.
const QList<const char *> GivenForms = listOf(DirectForms) + listOf(ChainForms);

// `form` with the name and the value given: %1 the name, %2 the value.
QString given(const char *form, const char *name, const QString &value)
{
    return QString::fromUtf8(form).arg(QString::fromUtf8(name), value);
}

// The names of credentials, given each way above.
const char *const Names[]
    = { "password", "passWord", "token", "accessToken", "apiKey", "session", "PHPSESSID", "Cookie" };

// A cookie's name, in the headers that carry it: %1 the name, %2 the value.
const char *const CookieForms[] = {
    "Cookie: %1=%2",
    "Cookie: %1=\"%2\"",
    "Cookie: theme=dark; %1=\"%2\"",
    "Set-Cookie: %1=%2; Path=/",
};

const char *const CookieNames[] = { "sid", "PHPSESSID", "session" };

// The values a user may choose, Latin, hexadecimal, Chinese with digits, in full-width forms.
const char *const Secrets[] = { "Tr0ub4dor3", "9f8e7d6c5b4a3210", "我是大帅哥88", "Ｔｒ０ｕｂ４ｄｏｒ３" };

// Values kept after their own name ("password: letmein" may be a sentence's word), which are a
// credential's inside another one's value.
const char *const PlainSecrets[] = { "letmein", "Qz9" };

// A name glued to the value before it, as it follows the value with nothing between.
const char *const GluedNames[] = { ".token: x", "Cookie:", "Token: x" };

// `piece` with %2 and %3 filled, %1 left for the secret.
QString filled(const char *piece, const char *two, const char *three = "")
{
    return QString::fromUtf8(piece)
        .replace(QLatin1String("%2"), QString::fromUtf8(two))
        .replace(QLatin1String("%3"), QString::fromUtf8(three));
}

// The quotes a value may open other than the one a cookie's quoted value is given in.
const char *const OtherQuotes[] = { "'", "`", "\\\"", "%27", "&quot;" };

// What may stand before a second pair on the same line: a cookie header (each form with each
// cookie's name, then a blank or a bracket), a pair whose value is masked, a pair whose value is
// kept, and the places where one reading's end once changed another's: a value in another kind of
// quote, left open or closed inside a later header's quoted cookie, with a cookie after it; a cookie
// header inside a masked quoted value, followed by a quoted value with a blank and a word; a header
// over several cookies, one a quoted run without blanks followed by a word or a bracket, then a
// quoted value with a blank. %1 the secret.
QList<QString> firstPieces()
{
    QList<QString> pieces;
    for (const char *form : CookieForms) {
        for (const char *name : CookieNames) {
            for (const char *joint : { " ", "] " })
                pieces.append(given(form, name, QStringLiteral("%1")) + QString::fromUtf8(joint));
        }
    }
    pieces.append(QStringLiteral("token: abc123，"));
    pieces.append(QStringLiteral("password: incorrect, "));
    for (const char *quote : OtherQuotes) {
        pieces.append(filled("Cookie: token=%2a\nCookie: c=\"%2\"; uid=%1 ", quote));
        pieces.append(filled("password=\"x token=%2a\" Cookie: c=\"y%2z\"; uid=%1 ", quote));
    }
    for (const char *quote : { "'", "`" }) {
        for (const char *name : { "token", "session" })
            pieces.append(filled("\"password=%2Cookie: x%2 %3=\"%1 horse\"! ", quote, name));
    }
    for (const char *run : { "]", "x" }) {
        for (const char *after : { "]", "x" })
            pieces.append(filled("Cookie:PHPSESSID=y z;a=\"=\"%2;session=\"a;b %1\"%3 ", run, after));
    }
    return pieces;
}

// What a backend writes after a credential's name that is no secret.
const char *const Messages[] = { "incorrect",
                                 "please log in again",
                                 "expired",
                                 "2024-05-01 12:00",
                                 "长度至少8位",
                                 "密码长度为8-20位",
                                 "至少8位，包含字母与数字",
                                 "長さ8〜64文字",
                                 "必须包含字母和数字",
                                 "8文字以上で入力してください。",
                                 "密碼長度至少8位" };

const char *const MessageNames[] = { "password", "token", "session" };

// What surrounds a piece of text: %1 the piece. An empty entry stands for a JSON reply's "msg".
const char *const Surroundings[] = {
    "%1",
    "[networkRequest.cpp:154] [send]: login failed for bob, %1",
    "request rejected (%1)",
    "[%1]",
    "curl -H '%1' -H 'Accept: */*'",
    "curl -H \"%1\" -H \"Accept: */*\"",
    "%1. Please sign in again.",
    "%1, retry",
    "%1; retry",
    "%1| retry",
    "%1& retry",
    "%1。请重新登录",
    "%1，请重新登录",
    "%1\tretry",
    "%1again",
    "%1重试",
    "",
};

// The surroundings a line that holds two pairs, or a glued name, is tried in: bare, in a log line,
// in a quoted curl header, before Chinese prose, in a JSON reply's "msg".
const char *const FewSurroundings[] = {
    "%1",
    "[networkRequest.cpp:154] [send]: login failed for bob, %1",
    "curl -H \"%1\" -H \"Accept: */*\"",
    "%1，请重新登录",
    "",
};

QString surrounded(const char *surrounding, const QString &piece)
{
    if (*surrounding == '\0')
        return QString::fromUtf8(
            QJsonDocument(QJsonObject { { QStringLiteral("msg"), piece } }).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(surrounding).arg(piece);
}

bool holdsChineseOrJapanese(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x2e80; });
}

} // namespace

class TestRedactSecrets : public QObject
{
    Q_OBJECT

private slots:
    void secretsNeverShown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("secret");

        const auto addRowsIn = [](const auto &surroundings, const QString &piece, const QString &secret) {
            for (const char *surrounding : surroundings) {
                const QString text = surrounded(surrounding, piece);
                QTest::newRow(qPrintable(text)) << text << secret;
            }
        };
        const auto addRows = [&addRowsIn](const QString &piece, const QString &secret) {
            addRowsIn(Surroundings, piece, secret);
        };
        for (const char *secret : Secrets) {
            const QString value = QString::fromUtf8(secret);
            for (const char *name : Names) {
                for (const char *form : GivenForms)
                    addRows(given(form, name, value), value);
            }
            for (const char *name : CookieNames) {
                for (const char *form : CookieForms)
                    addRows(given(form, name, value), value);
            }
        }
        // A second pair on the line after a cookie header, a masked pair or a kept one: no
        // stretch the first masks or keeps hides the second's name.
        const QList<QString> firsts = firstPieces();
        for (const char *secret : Secrets) {
            const QString value = QString::fromUtf8(secret);
            for (const QString &first : firsts) {
                for (const char *name : Names) {
                    for (const char *form : GivenForms) {
                        addRowsIn(FewSurroundings,
                                  QString(first).replace(QLatin1String("%1"), value)
                                      + given(form, name, value),
                                  value);
                    }
                }
            }
        }
        // A value inside another credential's value is masked whatever it reads like: short, or
        // a plain word.
        for (const char *secret : PlainSecrets) {
            const QString value = QString::fromUtf8(secret);
            for (const char *name : Names) {
                for (const char *form : ChainForms)
                    addRows(given(form, name, value), value);
            }
        }
        // A value glued to the name after it goes, however it is given.
        for (const char *secret : listOf(Secrets) + listOf(PlainSecrets)) {
            const QString value = QString::fromUtf8(secret);
            for (const char *glued : GluedNames) {
                for (const char *name : Names) {
                    for (const char *form : GivenForms) {
                        addRowsIn(FewSurroundings, given(form, name, value + QString::fromUtf8(glued)),
                                  value);
                    }
                }
            }
        }
        // The messages keep their words, but where Latin letters are glued to Chinese or
        // Japanese: such a value cannot be told from a password, and goes.
        for (const char *message : Messages) {
            const QString words = QString::fromUtf8(message);
            for (const char *name : MessageNames) {
                const QString piece = QString::fromUtf8(name) + QStringLiteral(": ") + words;
                for (const char *surrounding : Surroundings) {
                    if (qstrcmp(surrounding, "%1again") == 0 && holdsChineseOrJapanese(words))
                        continue;
                    const QString text = surrounded(surrounding, piece);
                    QTest::newRow(qPrintable(text)) << text << QString();
                }
            }
        }
    }

    void secretsNeverShown()
    {
        QFETCH(QString, text);
        QFETCH(QString, secret);
        const QString masked = redactSecrets(text);
        if (secret.isEmpty())
            QCOMPARE(masked, text);
        else
            QVERIFY2(!masked.contains(secret), qPrintable(masked));
    }
};

BRINDLOW_TEST_MAIN(TestRedactSecrets)
#include "test_redactSecrets.moc"
