#include "secretShapes.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace SecretShapes {

namespace {

// The words of a name, in small letters: split at what is neither a letter nor a digit ("_", "-",
// ".", a blank, the brackets of "[token]") and where a capital follows a small letter or a digit.
// capitalSplit[i] tells whether only a capital split the i-th word from the one before it ("Word"
// of "passWord").
QList<QString> wordsOf(QStringView key, QList<bool> *capitalSplit)
{
    QList<QString> words;
    QString word;
    bool byCapital = false;
    const auto flush = [&] {
        if (!word.isEmpty()) {
            words.append(word);
            capitalSplit->append(byCapital);
        }
        word.clear();
        byCapital = false;
    };
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        if (!c.isLetterOrNumber()) {
            flush();
            continue;
        }
        if (c.isUpper() && i > 0 && (key.at(i - 1).isLower() || key.at(i - 1).isDigit())) {
            flush();
            byCapital = true;
        }
        word += c.toLower();
    }
    flush();
    return words;
}

// The words that name a credential.
const QSet<QString> &credentialNames()
{
    static const QSet<QString> names {
        QStringLiteral("token"),       QStringLiteral("password"),   QStringLiteral("passwd"),
        QStringLiteral("pwd"),         QStringLiteral("passphrase"), QStringLiteral("secret"),
        QStringLiteral("signature"),   QStringLiteral("sign"),       QStringLiteral("sig"),
        QStringLiteral("session"),     QStringLiteral("sessid"),     QStringLiteral("sessionid"),
        QStringLiteral("phpsessid"),   QStringLiteral("jsessionid"), QStringLiteral("credential"),
        QStringLiteral("credentials"), QStringLiteral("jwt"),        QStringLiteral("auth"),
        QStringLiteral("apikey"),      QStringLiteral("accesskey"),  QStringLiteral("secretkey"),
        QStringLiteral("privatekey"),  QStringLiteral("authtoken"),  QStringLiteral("accesstoken"),
        QStringLiteral("csrf"),        QStringLiteral("xsrf"),       QStringLiteral("uuid"),
    };
    return names;
}

// Whether the first `count` words end in a credential's name: the last word, or the last words
// joined where only a capital split them, as the name spells them ("passWord" and "userPassWord"
// spell "password", "sessId" "sessid"; "tokenCount" spells no credential). Words are joined no
// further than the longest such name, however many a name holds.
bool endsInCredential(const QList<QString> &words, const QList<bool> &capitalSplit, qsizetype count)
{
    static const qsizetype longest = [] {
        qsizetype length = 0;
        for (const QString &name : credentialNames())
            length = qMax(length, name.size());
        return length;
    }();
    QString spelled;
    for (qsizetype i = count - 1; i >= 0; --i) {
        spelled.prepend(words.at(i));
        if (credentialNames().contains(spelled))
            return true;
        if (!capitalSplit.at(i) || spelled.size() >= longest)
            break;
    }
    return false;
}

// The ASCII character a full-width form (U+FF01 to U+FF5E) stands for, as a Chinese or Japanese
// input method types it ("ｈｕｎｔｅｒ２", "："); any other character as it is.
QChar asAscii(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 0xff01 && u <= 0xff5e ? QChar(char16_t(u - 0xff01 + 0x21)) : c;
}

// The alphabets of base64 and base64url.
bool isTokenCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-'
        || u == '+' || u == '/';
}

// The value of a character of either base64 alphabet, or -1.
int sextet(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return u - 'A';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 26;
    if (u >= '0' && u <= '9')
        return u - '0' + 52;
    if (u == '+' || u == '-')
        return 62;
    if (u == '/' || u == '_')
        return 63;
    return -1;
}

// A tag of markup starting at `at` ('<' up to the next '>', a few hundred characters at most;
// never the marker of an earlier masking): its length, or 0.
qsizetype tagAt(const QString &text, qsizetype at)
{
    constexpr qsizetype MaxTag = 256;
    if (text.at(at) != QLatin1Char('<') || QStringView(text).mid(at).startsWith(Marker))
        return 0;
    const qsizetype end = qMin(text.size(), at + MaxTag);
    for (qsizetype i = at + 1; i < end; ++i) {
        if (text.at(i) == QLatin1Char('>'))
            return i + 1 - at;
        if (text.at(i) == QLatin1Char('<'))
            return 0;
    }
    return 0;
}

int digitValue(QChar c, bool hex)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (hex && u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (hex && u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// White space or a line break written some other way at `at`: a blank, "\n" or "\r" as JSON
// writes them, "&#10;" or "&#xD;" as HTML may. Its length (0 for none) and whether it ends a line.
qsizetype blankAt(const QString &text, qsizetype at, bool *lineBreak)
{
    const QChar c = text.at(at);
    const char16_t u = c.unicode();
    if (u == ' ' || u == '\t' || u == '\f' || u == '\v' || u == '\n' || u == '\r') {
        *lineBreak = u == '\n' || u == '\r';
        return 1;
    }
    if (u == '\\' && at + 1 < text.size()
        && (text.at(at + 1) == QLatin1Char('n') || text.at(at + 1) == QLatin1Char('r'))) {
        *lineBreak = true;
        return 2;
    }
    if (u == '&' && at + 2 < text.size() && text.at(at + 1) == QLatin1Char('#')) {
        const bool hex = text.at(at + 2) == QLatin1Char('x') || text.at(at + 2) == QLatin1Char('X');
        qsizetype i = at + (hex ? 3 : 2);
        const qsizetype digitsStart = i;
        int code = 0;
        while (i < text.size()) {
            const int digit = digitValue(text.at(i), hex);
            if (digit < 0)
                break;
            // Past Unicode it stays past it, however many digits follow.
            code = qMin(code * (hex ? 16 : 10) + digit, 0x110000);
            ++i;
        }
        if (i > digitsStart && (code == '\n' || code == '\r')) {
            if (i < text.size() && text.at(i) == QLatin1Char(';'))
                ++i;
            *lineBreak = true;
            return i - at;
        }
    }
    return 0;
}

// `text` without what may split a session token: markup tags, and runs of white space that hold a
// line break. origin[i] is where the i-th character of the result stands in `text`.
QString withoutSplits(const QString &text, QList<qsizetype> &origin)
{
    QString joined;
    joined.reserve(text.size());
    origin.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (const qsizetype tag = tagAt(text, i)) {
            i += tag;
            continue;
        }
        bool lineBreak = false;
        qsizetype run = i;
        for (;;) {
            bool breaks = false;
            const qsizetype length = run < text.size() ? blankAt(text, run, &breaks) : 0;
            if (length == 0)
                break;
            lineBreak = lineBreak || breaks;
            run += length;
        }
        if (run > i) {
            if (!lineBreak) {
                for (qsizetype k = i; k < run; ++k) {
                    joined += text.at(k);
                    origin.append(k);
                }
            }
            i = run;
            continue;
        }
        joined += text.at(i);
        origin.append(i);
        ++i;
    }
    return joined;
}

qsizetype runEnd(const QString &text, qsizetype from)
{
    while (from < text.size() && isTokenCharacter(text.at(from)))
        ++from;
    return from;
}

// Padding at `at`: up to two '=', also percent-encoded.
qsizetype paddingEnd(const QString &text, qsizetype at)
{
    for (int i = 0; i < 2; ++i) {
        if (at < text.size() && text.at(at) == QLatin1Char('='))
            at += 1;
        else if (QStringView(text).mid(at).startsWith(QLatin1String("%3D"), Qt::CaseInsensitive))
            at += 3;
        else
            break;
    }
    return at;
}

// A part of more than a few characters that decodes to the start of a JSON object: "{", blanks
// perhaps, and the quote of a name. Words that merely begin with "ey" or "ew" ("eyebrow",
// "eworkplace") decode to "{" followed by something else.
bool startsObject(const QString &text, qsizetype at, qsizetype end)
{
    if (end - at < 10 || text.at(at) != QLatin1Char('e'))
        return false;
    quint32 bits = 0;
    int pending = 0;
    bool opened = false;
    for (qsizetype i = at; i < qMin(end, at + 12); ++i) {
        bits = (bits << 6) | quint32(sextet(text.at(i)));
        pending += 6;
        if (pending < 8)
            continue;
        pending -= 8;
        const char byte = char((bits >> pending) & 0xff);
        if (!opened) {
            if (byte != '{')
                return false;
            opened = true;
        } else if (byte != ' ' && byte != '\t' && byte != '\r' && byte != '\n') {
            return byte == '"';
        }
    }
    return false;
}

// Whether `c` is of Chinese or Japanese, which need no blanks between words.
bool isChineseOrJapanese(QChar c)
{
    const QChar::Script script = c.script();
    return script == QChar::Script_Han || script == QChar::Script_Hiragana
        || script == QChar::Script_Katakana;
}

// Whether `c` belongs to a word of a message, as opposed to a blank or a character of the scripts
// that need no blanks (CJK radicals onwards). The full-width forms of ASCII ("ｈｕｎｔｅｒ２",
// "Ｐ＠ｓｓ"), which a Chinese or Japanese input method types, are read as the characters they
// stand for.
bool isWordCharacter(QChar c)
{
    constexpr char16_t Ideographic = 0x2e80;
    return !c.isSpace() && (c.unicode() < Ideographic || asAscii(c) != c);
}

// Whether `c` is full-width punctuation ("：", "，", "（"), which may end a word of a Chinese or
// Japanese message as a blank does ("令牌ｉｄ：<token>").
bool isFullWidthPunctuation(QChar c)
{
    const QChar ascii = asAscii(c);
    return ascii != c && !ascii.isLetterOrNumber();
}

// Whether `c` may begin the unit a count of a Chinese or Japanese message is given in: "8位",
// "8个字符", "8個字元", "8文字", "8桁", "3次", "3回", "2种", "5分钟", "24小时", "7天".
bool beginsUnit(QChar c)
{
    static const QString units = QStringLiteral("位个個字文桁次回种種类類项項天日时時小分秒");
    return units.contains(c);
}

// Whether `c` stands between the two ends of a range of counts: "8-20位", "8〜64文字", "8至20位".
bool isRangeMark(QChar c)
{
    static const QString marks = QStringLiteral("-~\u2010\u2013\u2014\u301c\uff0d\uff5e至到");
    return marks.contains(c);
}

// Where the digits at `from` end when they are a short count (no more than two, in either
// width), or -1.
qsizetype shortCountEnd(QStringView value, qsizetype from)
{
    constexpr qsizetype LongestCount = 2;
    qsizetype to = from;
    while (to < value.size() && value.at(to).isDigit())
        ++to;
    return to - from <= LongestCount ? to : -1;
}

// Whether the letters and digits between the Chinese or Japanese of `value` are counts only, each
// given in its unit: short runs of digits, alone or as a range, followed by the unit
// ("长度至少8位", "密码长度为8-20位", "長さ8〜64文字"). A Latin letter, a run of digits long enough
// to be a password ("我爱你1314"), or digits that end the value or no unit follows ("我是大帅哥88",
// "我爱你12、34、56", "我1爱2你3") are no count.
bool holdsOnlyCounts(QStringView value)
{
    qsizetype i = 0;
    while (i < value.size()) {
        const QChar c = value.at(i);
        if (!isWordCharacter(c) || !c.isLetterOrNumber()) {
            ++i;
            continue;
        }
        if (!c.isDigit())
            return false;
        qsizetype end = shortCountEnd(value, i);
        if (end >= 0 && end + 1 < value.size() && isRangeMark(value.at(end)) && value.at(end + 1).isDigit())
            end = shortCountEnd(value, end + 1);
        if (end < 0 || end == value.size() || !beginsUnit(value.at(end)))
            return false;
        i = end;
    }
    return true;
}

} // namespace

KeyKind keyKind(QStringView key)
{
    QList<bool> capitalSplit;
    QList<QString> words = wordsOf(key, &capitalSplit);
    if (words.isEmpty())
        return KeyKind::None;
    if (words.last() == QLatin1String("authorization")
        && (words.size() == 1 || (words.size() == 2 && words.first() == QLatin1String("proxy"))))
        return KeyKind::Authorization;
    if (words.last() == QLatin1String("cookie"))
        return KeyKind::Cookie;
    // What a credential's name may end with and still name it: "password_confirmation",
    // "session_id", "tokenHash".
    static const QSet<QString> trailing { QStringLiteral("confirmation"), QStringLiteral("hash"),
                                          QStringLiteral("digest"), QStringLiteral("value"),
                                          QStringLiteral("id") };
    const bool qualified = words.size() > 1 && trailing.contains(words.last());
    if (endsInCredential(words, capitalSplit, words.size())
        || (qualified && endsInCredential(words, capitalSplit, words.size() - 1)))
        return KeyKind::Credential;
    if (qualified)
        words.removeLast();
    // A key is a credential when it is somebody's: "api_key", "X-API-Key", "private_key"; not a
    // "public_key", nor a "key" of a database error.
    static const QSet<QString> keyOwners { QStringLiteral("api"),     QStringLiteral("access"),
                                           QStringLiteral("secret"),  QStringLiteral("private"),
                                           QStringLiteral("client"),  QStringLiteral("app"),
                                           QStringLiteral("auth"),    QStringLiteral("session"),
                                           QStringLiteral("license"), QStringLiteral("encryption"),
                                           QStringLiteral("signing"), QStringLiteral("master") };
    if (words.size() > 1 && words.last() == QLatin1String("key")
        && keyOwners.contains(words.at(words.size() - 2)))
        return KeyKind::Credential;
    return KeyKind::None;
}

bool looksLikeCredential(QStringView value)
{
    if (value.size() < 6)
        return false;
    bool digit = false;
    bool small = false;
    bool innerCapital = false;
    bool tokenAlphabet = true;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = asAscii(value.at(i));
        if (c.isDigit())
            digit = true;
        else if (c.isLower())
            small = true;
        else if (c.isUpper() && i > 0)
            innerCapital = true;
        if (!isTokenCharacter(c) && c != QLatin1Char('=') && c != QLatin1Char('.'))
            tokenAlphabet = false;
    }
    return digit || (small && innerCapital) || (tokenAlphabet && value.size() >= 24);
}

bool readsAsText(QStringView value)
{
    static const QString time = QStringLiteral(
        "\\d{1,2}:\\d{2}(?::\\d{2}(?:[.,]\\d{1,9})?)?(?:\\s?(?:[AaPp][Mm]|Z|[+-]\\d{2}:?\\d{2}))?");
    static const QRegularExpression dateOrTime(
        QStringLiteral("\\A(?:(?:\\d{4}[-/.]\\d{1,2}[-/.]\\d{1,2}|\\d{1,2}[-/.]\\d{1,2}[-/.]\\d{4})(?:[T ]")
        + time + QStringLiteral(")?|") + time + QStringLiteral(")\\z"));
    const QStringView trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return false;
    if (dateOrTime.match(trimmed).hasMatch())
        return true;
    // Chinese or Japanese prose needs no Latin letter to begin it nor a full stop to end it
    // ("长度至少8位", "8文字以上で入力してください。"): it reads as text when what stands between
    // its characters is counts in their units, none of them strung into a word that looks like a
    // credential.
    if (std::any_of(trimmed.begin(), trimmed.end(), isChineseOrJapanese) && holdsOnlyCounts(trimmed)
        && credentialWords(trimmed).isEmpty())
        return true;
    // A sentence: it begins with a letter, ends as a sentence ends, is made of several words (or
    // of Chinese or Japanese, which need no blanks), and none of its words looks like a
    // credential ("Your password is Tr0ub4dor3." is not let through).
    static const QString ends = QStringLiteral(".!?\u3002\uff01\uff1f");
    if (!trimmed.front().isLetter() || !ends.contains(trimmed.back()))
        return false;
    qsizetype words = 0;
    bool ideographs = false;
    for (const QStringView word : trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        ++words;
        qsizetype from = 0;
        qsizetype to = word.size();
        while (from < to && !word.at(from).isLetterOrNumber())
            ++from;
        while (to > from && !word.at(to - 1).isLetterOrNumber())
            --to;
        if (looksLikeCredential(word.mid(from, to - from)))
            return false;
        ideographs = ideographs || std::any_of(word.begin(), word.end(), isChineseOrJapanese);
    }
    return words >= 3 || ideographs;
}

QList<Span> credentialWords(QStringView text)
{
    const auto inWord = [text](qsizetype i) { return isWordCharacter(text.at(i)); };
    QList<Span> found;
    // Whether [from, to), less what is neither a letter nor a digit at its ends, looks like a
    // credential; if so it is found.
    const auto judge = [text, &found](qsizetype from, qsizetype to) {
        while (from < to && !text.at(from).isLetterOrNumber())
            ++from;
        while (to > from && !text.at(to - 1).isLetterOrNumber())
            --to;
        if (!looksLikeCredential(text.mid(from, to - from)))
            return false;
        found.append({ from, to });
        return true;
    };
    qsizetype i = 0;
    while (i < text.size()) {
        if (!inWord(i)) {
            ++i;
            continue;
        }
        const qsizetype from = i;
        bool punctuated = false;
        while (i < text.size() && inWord(i))
            punctuated = isFullWidthPunctuation(text.at(i++)) || punctuated;
        const qsizetype to = i;
        // A word that does not look like one whole may hold one between its full-width
        // punctuation ("ｉｄ：<token>"); one that does goes whole ("Ｐ＠ｓｓｗ０ｒｄ").
        if (judge(from, to) || !punctuated)
            continue;
        qsizetype part = from;
        for (qsizetype k = from; k <= to; ++k) {
            if (k == to || isFullWidthPunctuation(text.at(k))) {
                judge(part, k);
                part = k + 1;
            }
        }
    }
    return found;
}

QList<Span> sessionTokens(const QString &text)
{
    // Two parts of ten and their dots.
    if (text.size() < 22)
        return {};
    QList<qsizetype> origin;
    const QString joined = withoutSplits(text, origin);
    QList<Span> found;
    qsizetype i = 0;
    // Every run of the alphabet is read at most three times.
    while (i < joined.size()) {
        if (!isTokenCharacter(joined.at(i))) {
            ++i;
            continue;
        }
        const qsizetype end = runEnd(joined, i);
        qsizetype next = end;
        qsizetype first = -1;
        for (qsizetype p = i; p + 10 <= end; ++p) {
            if (startsObject(joined, p, end)) {
                first = p;
                break;
            }
        }
        const qsizetype dot = paddingEnd(joined, end);
        if (first >= 0 && dot < joined.size() && joined.at(dot) == QLatin1Char('.')) {
            const qsizetype second = dot + 1;
            const qsizetype secondEnd = runEnd(joined, second);
            const qsizetype secondDot = paddingEnd(joined, secondEnd);
            if (startsObject(joined, second, secondEnd) && secondDot < joined.size()
                && joined.at(secondDot) == QLatin1Char('.')) {
                const qsizetype signatureEnd = paddingEnd(joined, runEnd(joined, secondDot + 1));
                found.append({ origin.at(first), origin.at(signatureEnd - 1) + 1 });
                next = signatureEnd;
            }
        }
        i = next;
    }
    return found;
}

} // namespace SecretShapes
