// The masking of secrets in what a log line or the window shows (redactSecrets, log.h). It reads
// the text as a peer may have written it: a value after "token" in a query, a header, JSON, a form
// (percent-encoded) or HTML (character references, markup around the value), a session token
// split over lines or by markup, and credentials after Authorization, Basic and Bearer.

#include "log.h"

#include <QList>
#include <QRegularExpression>

namespace {

const QString Marker = QStringLiteral("<redacted>");

struct Span
{
    qsizetype from = 0;
    qsizetype to = 0;
};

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

// The alphabets of base64 and base64url.
bool isTokenCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-'
        || u == '+' || u == '/';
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

// A part that starts a JSON object once decoded ("{" and a quote or a blank is "ey" or "ew"),
// of more than a few characters.
bool startsObject(const QString &text, qsizetype at, qsizetype end)
{
    return end - at >= 10 && text.at(at) == QLatin1Char('e')
        && (text.at(at + 1) == QLatin1Char('y') || text.at(at + 1) == QLatin1Char('w'));
}

// Session tokens (JWTs) in `text`: three parts split by dots, of which the first two are JSON
// objects; the signature may be empty. The first part may be glued to what stands before it.
// Linear: every run of the alphabet is read at most three times.
QList<Span> sessionTokens(const QString &text)
{
    QList<Span> found;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isTokenCharacter(text.at(i))) {
            ++i;
            continue;
        }
        const qsizetype end = runEnd(text, i);
        qsizetype next = end;
        qsizetype first = -1;
        for (qsizetype p = i; p + 10 <= end; ++p) {
            if (startsObject(text, p, end)) {
                first = p;
                break;
            }
        }
        const qsizetype dot = paddingEnd(text, end);
        if (first >= 0 && dot < text.size() && text.at(dot) == QLatin1Char('.')) {
            const qsizetype second = dot + 1;
            const qsizetype secondEnd = runEnd(text, second);
            const qsizetype secondDot = paddingEnd(text, secondEnd);
            if (startsObject(text, second, secondEnd) && secondDot < text.size()
                && text.at(secondDot) == QLatin1Char('.')) {
                const qsizetype signatureEnd = paddingEnd(text, runEnd(text, secondDot + 1));
                found.append({ first, signatureEnd });
                next = signatureEnd;
            }
        }
        i = next;
    }
    return found;
}

QString maskSessionTokens(const QString &text)
{
    // Two parts of ten and their dots.
    if (text.size() < 22)
        return text;
    QList<qsizetype> origin;
    const QString joined = withoutSplits(text, origin);
    const QList<Span> spans = sessionTokens(joined);
    if (spans.isEmpty())
        return text;
    QString result = text;
    for (qsizetype i = spans.size() - 1; i >= 0; --i) {
        const qsizetype from = origin.at(spans.at(i).from);
        const qsizetype to = origin.at(spans.at(i).to - 1) + 1;
        result.replace(from, to - from, Marker);
    }
    return result;
}

// What may stand between a name and its value, and between "=" and the value: blanks, quotes and
// markup, in any of the spellings of plain text, JSON, forms and HTML.
const QString &gap()
{
    static const QString pattern = QStringLiteral(
        "(?:\\s|\\\\?[\"']|%2[02]|%27|&nbsp;|&quot;|&apos;|&#0*(?:32|34|39);?|&#[xX]0*(?:20|22|27);?"
        "|<(?!redacted>)[^<>]{0,254}>)*+");
    return pattern;
}

// ":" or "=", as they are written in plain text, forms and HTML.
const QString &assignment()
{
    static const QString pattern
        = QStringLiteral("(?:[:=]|%3[aAdD]|&colon;|&equals;|&#0*(?:58|61);?|&#[xX]0*3[aAdD];?)");
    return pattern;
}

// A value runs to a blank, a quote, markup, or a separator of a query, a cookie or JSON.
const QString &value()
{
    static const QString pattern = QStringLiteral("[^\\s\"'<>&;,}\\]\\\\)]++");
    return pattern;
}

QString maskNamedValues(QString text)
{
    if (text.contains(QLatin1String("token"), Qt::CaseInsensitive)) {
        static const QRegularExpression token(QStringLiteral("(token") + gap() + assignment() + gap()
                                                  + QStringLiteral(")") + value(),
                                              QRegularExpression::CaseInsensitiveOption);
        text.replace(token, QStringLiteral("\\1") + Marker);
    }
    if (text.contains(QLatin1String("authorization"), Qt::CaseInsensitive)) {
        // The scheme stays, the credentials after it go whole.
        static const QRegularExpression header(
            QStringLiteral("(authorization") + gap() + QStringLiteral("(?:") + assignment()
                + QStringLiteral("|,)") + gap()
                + QStringLiteral("(?:(?:basic|bearer|digest|negotiate|ntlm|token)\\s++)?+)") + value(),
            QRegularExpression::CaseInsensitiveOption);
        text.replace(header, QStringLiteral("\\1") + Marker);
    }
    return text;
}

// Whether `credentials` after "Basic" are what that scheme carries: base64 of "name:password".
bool isBasicCredential(const QString &credentials)
{
    const auto decoded
        = QByteArray::fromBase64Encoding(credentials.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded.contains(':');
}

// Whether `credentials` after "Bearer" look like a token rather than a word: a digit, a symbol
// of the token alphabet, or a capital past the first letter.
bool isBearerCredential(const QString &credentials)
{
    if (credentials.size() < 8)
        return false;
    for (qsizetype i = 0; i < credentials.size(); ++i) {
        const QChar c = credentials.at(i);
        if (c.isDigit() || !c.isLetter() || (i > 0 && c.isUpper()))
            return true;
    }
    return false;
}

// "Basic <credentials>" and "Bearer <token>" wherever they stand, the scheme kept.
QString maskSchemeCredentials(const QString &text)
{
    if (!text.contains(QLatin1String("basic"), Qt::CaseInsensitive)
        && !text.contains(QLatin1String("bearer"), Qt::CaseInsensitive))
        return text;
    static const QRegularExpression scheme(QStringLiteral("\\b(basic|bearer)(\\s++)([A-Za-z0-9._~+/-]++=*+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = scheme.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString credentials = match.captured(3);
        const bool basic = match.captured(1).compare(QLatin1String("basic"), Qt::CaseInsensitive) == 0;
        if (basic ? !isBasicCredential(credentials) : !isBearerCredential(credentials))
            continue;
        result += QStringView(text).mid(copied, match.capturedStart(3) - copied);
        result += Marker;
        copied = match.capturedEnd(3);
    }
    if (copied == 0)
        return text;
    result += QStringView(text).mid(copied);
    return result;
}

} // namespace

QString redactSecrets(const QString &text)
{
    // Session tokens first, read across line breaks and markup: a value masked first would leave
    // the rest of a split token behind.
    return maskSchemeCredentials(maskNamedValues(maskSessionTokens(text)));
}
