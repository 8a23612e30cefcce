// The masking of secrets in what a log line or the window shows (redactSecrets, log.h): the rules
// for free text. The JSON a text holds is read by its structure (jsonSecrets.cpp), and
// secretMasking.cpp puts the readings together. Free text is read as a peer may have written it: a value
// after a credential's name in a query, a header, a form (percent-encoded), HTML (character references,
// markup around the value, hidden fields), a PHP dump or an SQL statement; session tokens split over lines or
// by markup; the credentials of links, also with their slashes escaped or percent-encoded; and an
// Authorization header's value (its scheme is read in authorizationSchemes.cpp). What it is is
// SecretShapes' to say.

#include "authorizationSchemes.h"
#include "headerEnds.h"
#include "log.h"
#include "parameterLists.h"
#include "secretMasking.h"

#include <QRegularExpression>

#include <algorithm>

using SecretMasking::authorizationSchemeEnd;
using SecretMasking::HeaderEnds;
using SecretMasking::ParameterLists;
using SecretMasking::quote;
using SecretMasking::quoteAt;
using SecretMasking::schemeEnd;
using SecretShapes::KeyKind;
using SecretShapes::Marker;
using SecretShapes::Span;

namespace {

// The longest quoted value read: past it the quote is taken for an unclosed one.
constexpr qsizetype MaxQuotedChars = 4096;

// How much of a value after "name: " is read to tell a credential from a word.
constexpr qsizetype MaxGuessedChars = 256;

// `text` with every span (in any order, overlapping or not) replaced by the marker.
QString masked(const QString &text, QList<Span> spans)
{
    if (spans.isEmpty())
        return text;
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.from < b.from; });
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    qsizetype i = 0;
    while (i < spans.size()) {
        Span merged = spans.at(i);
        for (++i; i < spans.size() && spans.at(i).from <= merged.to; ++i)
            merged.to = qMax(merged.to, spans.at(i).to);
        result += QStringView(text).mid(copied, merged.from - copied);
        result += Marker;
        copied = merged.to;
    }
    result += QStringView(text).mid(copied);
    return result;
}

// Markup between a name and its value, never the marker of an earlier masking.
const QString &tag()
{
    static const QString pattern = QStringLiteral("<(?!redacted>)[^<>]{0,254}>");
    return pattern;
}

// What may stand between a name and ":" or "=": blanks, quotes, the bracket of a PHP dump and
// markup.
const QString &closing()
{
    static const QString pattern = QStringLiteral("(?:\\s|\\]|&nbsp;|") + quote() + QStringLiteral("|")
        + tag() + QStringLiteral(")*+");
    return pattern;
}

// ":", "=" or PHP's "=>", as they are written in plain text, forms, HTML and JSON or C escapes.
const QString &assignment()
{
    static const QString pattern = QStringLiteral(
        "(=>|[:=]|%3[aAdD]|\\\\(?:u00|x)3[aAdD]|&colon;|&equals;|&#0*(?:58|61);?|&#[xX]0*3[aAdD];?)");
    return pattern;
}

// Where a name may begin: not inside a word, nor after a dot or a dash; also right after a
// separator written as a percent, JSON or C escape ("%26token=", "\u0026token=", "\x26token=",
// as an encoder writes "&"), after "&" written as a character reference without its semicolon
// ("&#38token=", which HTML reads as "&token=", as it reads "&#38;token=") and after a line break
// or a tab as JSON writes them ("\npassword=" names a password, not an "npassword").
// An escape of a letter, a digit, "_", "." or "-" joins the word.
const QString &nameStart()
{
    static const QString pattern = QStringLiteral(
        "(?:(?<![\\w.-])(?!(?<=\\\\)[nrt])|(?<=%[0-9A-Fa-f]{2})|(?<=\\\\[nrt])"
        "|&#0*38|&#[xX]0*26(?![0-9A-Fa-f]))"
        "(?:(?<=\\\\)(?:u00|x)(?:[01][0-9A-Fa-f]|2[0-9A-Ca-cFf]|3[A-Fa-f]|40|5[B-Eb-e]|60|7[B-Fb-f]))?+");
    return pattern;
}

// Between ":" or "=" and the value: blanks, markup, the bracket of a JSON array and the type
// that var_dump() writes before a string; then perhaps the value's opening quote.
const QString &opening()
{
    static const QString pattern = QStringLiteral("((?:\\s|&nbsp;|&#0*32;?|&#[xX]0*20;?|\\[|") + tag()
        + QStringLiteral("|string\\(\\d{0,9}\\))*+)(") + quote() + QStringLiteral(")?+((?:") + tag()
        + QStringLiteral(")*+)");
    return pattern;
}

// Where an unquoted value ends: at a blank, a quote, markup, or a separator of a query, a cookie
// or JSON.
qsizetype unquotedEnd(const QString &text, qsizetype from)
{
    static const QString stops = QStringLiteral("\"'`<>&;,}])\\");
    while (from < text.size() && !text.at(from).isSpace() && !stops.contains(text.at(from)))
        ++from;
    return from;
}

// Whether a header's value [from, to) is one cookie's name and its "=", and stops at the quote
// after it (error "Cookie: session=" received): the quote may close the text the header stands in.
// A cookie's name is a token of the cookie headers: printable ASCII but their separators.
bool namesOneCookie(const QString &text, qsizetype from, qsizetype to)
{
    static const QString separators = QStringLiteral("()<>@,;:\\\"/[]?={}");
    if (to - from < 2 || to >= text.size() || text.at(to) != QLatin1Char('"')
        || text.at(to - 1) != QLatin1Char('='))
        return false;
    for (qsizetype i = from; i < to - 1; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c <= 0x20 || c >= 0x7f || separators.contains(QChar(c)))
            return false;
    }
    return true;
}

// Whether a quote opens before a place on its line: a header after one stands in a quoted text
// (error "Cookie: session=" received), which a quote after a cookie's "=" may close. Places are
// asked for in the order they stand, so the text is read once.
class QuotesBefore
{
public:
    explicit QuotesBefore(const QString &text)
        : m_text(text)
    {
    }

    bool operator()(qsizetype at)
    {
        for (; m_read < at; ++m_read) {
            if (SecretMasking::isLineEnd(m_text, m_read))
                m_lineStart = m_read + 1;
            else if (m_text.at(m_read) == QLatin1Char('"'))
                m_quote = m_read;
        }
        return m_quote >= m_lineStart;
    }

private:
    const QString &m_text;
    qsizetype m_read = 0;
    qsizetype m_lineStart = 0;
    qsizetype m_quote = -1;
};

// Where unquoted values end, remembered: an unquoted value ends at the first stop after it begins,
// wherever in it that is, so the names inside one ("token:token:…") find its end where it was
// found, and the text is read through once, not once for each name. Values are asked for in the
// order they stand.
class UnquotedEnds
{
public:
    explicit UnquotedEnds(const QString &text)
        : m_text(text)
    {
    }

    qsizetype operator()(qsizetype from)
    {
        if (from < m_from || from > m_to) {
            m_from = from;
            m_to = unquotedEnd(m_text, from);
        }
        return m_to;
    }

private:
    const QString &m_text;
    qsizetype m_from = -1;
    qsizetype m_to = -1;
};

// Where the value opened by `quote` at `from` closes: the same quote again, not escaped; -1 when
// it is not closed within MaxQuotedChars. A quoted value runs over blanks, ";", line breaks and
// escaped quotes.
qsizetype closingQuote(const QString &text, qsizetype from, const QString &quote)
{
    const qsizetype limit = qMin(text.size(), from + MaxQuotedChars);
    if (quote.size() == 1) {
        for (qsizetype i = from; i < limit; ++i) {
            if (text.at(i) == QLatin1Char('\\'))
                ++i;
            else if (text.at(i) == quote.at(0))
                return i;
        }
        return -1;
    }
    // Searched within the bound only: a search to the end of the text for every quote that is
    // never closed would read the text again for each of them.
    const qsizetype within = qMin(text.size(), limit + quote.size() - 1) - from;
    const qsizetype at = QStringView(text).mid(from, within).indexOf(quote, 0, Qt::CaseInsensitive);
    return at >= 0 ? from + at : -1;
}

// Whether an assignment() is a colon, however it is written.
bool isColon(const QString &assigned)
{
    return assigned == QLatin1String(":") || assigned.startsWith(QLatin1String("%3a"), Qt::CaseInsensitive)
        || assigned == QLatin1String("&colon;") || assigned.contains(QLatin1String("58"))
        || assigned.contains(QLatin1String("3a"), Qt::CaseInsensitive);
}

bool isLiteral(QStringView value)
{
    for (const char *word : { "null", "true", "false", "undefined", "none", "nil" }) {
        if (value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The values after names of credentials: what is masked is the union of every name's value, and
// no value hides the names inside it.
// - A value in quotes, after "=>" or right after "=" is where a credential stands in a form, a
//   query, a PHP dump or SQL: it goes whatever it looks or reads like.
// - A value after ": " or " = " may be a word of a sentence ("Invalid token: please log in
//   again"): it goes when it looks like a credential, and unquoted after ": " not when it reads as
//   text ("Login session: 2024-05-01 12:00"). A value kept so that holds a credential's name and
//   its mark is no word: a chain of names ("session: password: …") or a value glued to the name
//   after it ("letmein.token: …", "Tr0ub4dor3Cookie:"). It goes whole.
// - An Authorization header's value keeps its scheme (whose words may end in a colon: "Bearer:
//   <token>") and its credentials go whatever they read like, a list of parameters to its last one.
//   Credentials after a scheme and a quote that no other closes run from that quote.
// - A name that stands inside a value is read all the same (a cookie header may run over the
//   next pair's name: Cookie: sid="a"] password:"…"), and its value goes whatever it reads like:
//   it is a credential's. Every value is read from its own start, as if it stood alone: what
//   another reading masked around it changes nothing of where it ends. A header's value that
//   begins inside what is masked already also goes on from where that ends, where that reaches
//   further.
// - A header that stands in a quoted text and whose value is one cookie's name and "=" (error
//   "Cookie: session=" received; user="bob") stopped at the quote that closes that text: the
//   quote opens no value. Anywhere else (a header inside a masked value, one that ran over other
//   cookies first) the quote where a header stopped is read as any other.
QList<Span> namedValues(const QString &text, QList<SecretMasking::NamedArray> *arrays)
{
    static const QRegularExpression pattern(nameStart() + QStringLiteral("([A-Za-z_][\\w.-]{0,63}+)")
                                                + closing() + assignment() + opening(),
                                            QRegularExpression::CaseInsensitiveOption);
    QList<Span> found;
    UnquotedEnds unquotedEnds(text);
    qsizetype maskedEnd = 0;
    const auto mask = [&found, &maskedEnd](const Span &span) {
        found.append(span);
        maskedEnd = qMax(maskedEnd, span.to);
    };
    // The last value kept as a word, with the scheme words before it, until a credential's name
    // turns up inside it.
    Span kept { -1, -1 };
    HeaderEnds headerEnds(text);
    ParameterLists parameterLists(text);
    // Where the last cookie header in a quoted text stopped at the quote after its cookie's "=".
    qsizetype headerQuote = -1;
    QuotesBefore quotedBefore(text);
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const KeyKind kind = SecretShapes::keyKind(match.capturedView(1));
        if (kind == KeyKind::None)
            continue;
        // An array after the name is the name's, as it is in JSON.
        const qsizetype bracket = match.capturedView(3).indexOf(QLatin1Char('['));
        if (arrays && bracket >= 0)
            arrays->append({ match.capturedStart(3) + bracket, kind });
        const qsizetype start = match.capturedStart(0);
        if (start >= kept.from && start < kept.to)
            mask(kept);
        kept = { -1, -1 };
        const bool inner = start < maskedEnd;
        const QString quote = match.captured(4);
        if (inner && !quote.isEmpty() && match.capturedStart(4) == headerQuote)
            continue;
        const QString assigned = match.captured(2);
        qsizetype from = match.capturedEnd(0);
        // Where the value begins, its scheme's words included.
        const qsizetype head = from;
        const bool afterColon = quote.isEmpty() && isColon(assigned) && match.capturedLength(3) > 0;
        bool structured = inner || !quote.isEmpty() || assigned == QLatin1String("=>")
            || (!isColon(assigned) && match.capturedLength(3) == 0);
        // The scheme stays, the credentials after it go: an Authorization header's whatever they
        // read like, and those of a scheme that opens any credential's unquoted value ("auth=Token
        // …", "refresh_token: Bearer …") as that value would go, so that a sentence after ": " keeps
        // its words ("Invalid token: Token expired"). A quoted value goes whole, scheme and all.
        // Where credentials after a scheme and a quote that no other closes end.
        qsizetype unclosed = -1;
        if (kind == KeyKind::Authorization || (kind == KeyKind::Credential && quote.isEmpty())) {
            const qsizetype scheme
                = kind == KeyKind::Authorization ? authorizationSchemeEnd(text, from) : schemeEnd(text, from);
            if (scheme > from) {
                from = scheme;
                structured = structured || kind == KeyKind::Authorization;
                const bool header = kind == KeyKind::Authorization;
                // An Authorization header's parameters ("Digest username="bob", response="…"") go
                // whole, to the last of the list.
                const qsizetype listEnd = header && quote.isEmpty() ? parameterLists.endFrom(from) : from;
                if (listEnd > from) {
                    mask({ from, qMax(listEnd, unquotedEnds(from)) });
                    continue;
                }
                // Credentials in quotes of their own go with their quotes, up to the closing one,
                // and on as far as they run read unquoted ("%27…%27<token>"). A quote that no
                // other closes is the first character of the credentials, which run from it as far
                // as they read unquoted (a line cut short).
                if (quote.isEmpty()) {
                    const QString opened = quoteAt(text, from);
                    const qsizetype close
                        = opened.isEmpty() ? -1 : closingQuote(text, from + opened.size(), opened);
                    if (close >= 0) {
                        mask({ from, qMax(close + opened.size(), unquotedEnds(from)) });
                        continue;
                    }
                    const qsizetype after = from + opened.size();
                    if (unquotedEnds(after) > after)
                        unclosed = unquotedEnds(after);
                }
            }
        }
        qsizetype to = unclosed;
        if (!quote.isEmpty())
            to = closingQuote(text, from, quote);
        if (to < 0 && kind == KeyKind::Cookie) {
            to = headerEnds.valueFrom(from);
            if (maskedEnd > from)
                to = qMax(to, headerEnds.through(maskedEnd));
            if (!inner && namesOneCookie(text, from, to) && quotedBefore(start))
                headerQuote = to;
            // A cookie header holds "name=value" pairs; "Cookie: disabled" holds none. What is
            // inside the union goes whatever it holds, and is not searched again.
            if (!structured && QStringView(text).mid(from, to - from).contains(QLatin1Char('=')))
                structured = true;
        } else if (to < 0) {
            to = unquotedEnds(from);
        }
        if (to <= from)
            continue;
        const QStringView value = QStringView(text).mid(from, to - from);
        if (value == Marker || (quote.isEmpty() && !inner && isLiteral(value)))
            continue;
        if (!structured) {
            // Its head tells a word from a credential.
            const QStringView guessed = value.left(MaxGuessedChars);
            if ((kind == KeyKind::Credential && afterColon && SecretShapes::readsAsText(guessed))
                || !SecretShapes::looksLikeCredential(guessed)) {
                kept = { head, to };
                continue;
            }
        }
        mask({ from, to });
    }
    return found;
}

// The value of a form field or meta element named for a credential, wherever the text stands:
// <input type="hidden" name="_token" value="…">, <meta name="csrf-token" content="…">.
QList<Span> namedFields(const QString &text)
{
    if (!text.contains(QLatin1String("<input"), Qt::CaseInsensitive)
        && !text.contains(QLatin1String("<meta"), Qt::CaseInsensitive))
        return {};
    static const QRegularExpression element(QStringLiteral("<(?:input|meta)\\b[^<>]{0,2048}+>"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression name(
        QStringLiteral("\\b(?:name|id|property)\\s*=\\s*(?:\\\\?[\"'])?([\\w.:-]{1,64})"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression value(
        QStringLiteral("\\b(?:value|content)\\s*=\\s*(?:(\\\\?[\"'])(.*?)\\1|([^\\s\"'<>\\\\]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QList<Span> found;
    QRegularExpressionMatchIterator elements = element.globalMatch(text);
    while (elements.hasNext()) {
        const QRegularExpressionMatch field = elements.next();
        const QStringView inside = field.capturedView(0);
        const QRegularExpressionMatch named = name.match(inside);
        if (!named.hasMatch() || SecretShapes::keyKind(named.capturedView(1)) == KeyKind::None)
            continue;
        QRegularExpressionMatchIterator values = value.globalMatch(inside);
        while (values.hasNext()) {
            const QRegularExpressionMatch given = values.next();
            const int group = given.capturedLength(2) > 0 ? 2 : 3;
            if (given.capturedLength(group) > 0 && given.capturedView(group) != Marker)
                found.append({ field.capturedStart(0) + given.capturedStart(group),
                               field.capturedStart(0) + given.capturedEnd(group) });
        }
    }
    return found;
}

// The values of credential columns in an SQL insert an error quotes, by their places:
// "(`email`, `password`) values ('a@b.example', 'hunter2')", also with the values unquoted, as
// some frameworks print them.
QList<Span> insertedValues(const QString &text)
{
    if (!text.contains(QLatin1String("values"), Qt::CaseInsensitive))
        return {};
    static const QRegularExpression insert(
        QStringLiteral("\\(([\\w\\s`\"\\[\\],.]{1,1024}+)\\)\\s*+values\\s*+\\("),
        QRegularExpression::CaseInsensitiveOption);
    QList<Span> found;
    QRegularExpressionMatchIterator matches = insert.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        QList<bool> secret;
        bool any = false;
        for (const QStringView column : match.capturedView(1).split(QLatin1Char(','))) {
            static const QRegularExpression quoting(QStringLiteral("[`\"\\[\\]]"));
            QString name = column.trimmed().toString();
            name.remove(quoting);
            const bool credential
                = SecretShapes::keyKind(name.section(QLatin1Char('.'), -1)) != KeyKind::None;
            secret.append(credential);
            any = any || credential;
        }
        if (!any)
            continue;
        // The values, split at commas outside quotes, up to the closing parenthesis.
        QList<Span> values;
        qsizetype start = match.capturedEnd(0);
        QChar open;
        qsizetype i = start;
        const qsizetype limit = qMin(text.size(), start + MaxQuotedChars);
        for (; i < limit; ++i) {
            const QChar c = text.at(i);
            if (!open.isNull()) {
                if (c == QLatin1Char('\\'))
                    ++i;
                else if (c == open)
                    open = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                open = c;
            } else if (c == QLatin1Char(',') || c == QLatin1Char(')')) {
                values.append({ start, i });
                start = i + 1;
                if (c == QLatin1Char(')'))
                    break;
            }
        }
        if (i >= limit || values.size() != secret.size())
            continue;
        for (qsizetype k = 0; k < values.size(); ++k) {
            if (!secret.at(k))
                continue;
            Span value = values.at(k);
            while (value.from < value.to && text.at(value.from).isSpace())
                ++value.from;
            while (value.to > value.from && text.at(value.to - 1).isSpace())
                --value.to;
            if (value.to - value.from >= 2
                && (text.at(value.from) == QLatin1Char('\'') || text.at(value.from) == QLatin1Char('"'))) {
                ++value.from;
                --value.to;
            }
            const QStringView inner = QStringView(text).mid(value.from, value.to - value.from);
            if (!inner.isEmpty() && inner != Marker && !isLiteral(inner))
                found.append(value);
        }
    }
    return found;
}

// Shapes that are secrets wherever they stand: password hashes (bcrypt, Argon2) and the body of
// a private key.
QList<Span> standaloneSecrets(const QString &text)
{
    if (!text.contains(QLatin1Char('$')) && !text.contains(QLatin1String("PRIVATE KEY")))
        return {};
    static const QRegularExpression shapes(QStringLiteral(
        "\\$2[abxy]?\\$\\d{2}\\$[./A-Za-z0-9]{53}"
        "|\\$argon2(?:id|i|d)\\$v=\\d+\\$m=\\d+,t=\\d+,p=\\d+\\$[A-Za-z0-9+/]+\\$[A-Za-z0-9+/]+"
        "|-----BEGIN [A-Z ]{0,16}PRIVATE KEY-----([\\s\\S]{1,16384}?)-----END "));
    QList<Span> found;
    QRegularExpressionMatchIterator matches = shapes.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Of a key, its body: the lines around it say what it was.
        const int group = match.capturedLength(1) > 0 ? 1 : 0;
        found.append({ match.capturedStart(group), match.capturedEnd(group) });
    }
    return found;
}

// The credentials of a link: its user information ("https://user:password@host",
// "vless://uuid@host", "hysteria2://password@host"), and the whole base64 body of the share links
// that write their credentials into it ("vmess://…", the older "ss://…").
QList<Span> linkCredentials(const QString &text)
{
    if (!text.contains(QLatin1String("://")))
        return {};
    static const QRegularExpression userInfo(
        QStringLiteral("\\b[A-Za-z][A-Za-z0-9+.-]{0,15}+://([^\\s@/?#\"'<>\\\\]++)@"));
    static const QRegularExpression body(
        QStringLiteral("\\b(?:ss|ssr|vmess)://([A-Za-z0-9+/_=-]{8,}+)(?=@|[#?\\s\"'<>\\\\]|$)"),
        QRegularExpression::CaseInsensitiveOption);
    QList<Span> found;
    for (const QRegularExpression *pattern : { &userInfo, &body }) {
        QRegularExpressionMatchIterator matches = pattern->globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            found.append({ match.capturedStart(1), match.capturedEnd(1) });
        }
    }
    return found;
}

// A token that a subscription's address carries as a part of its path ("/sub/<token>",
// "/link/<token>?sub=1", "/s/<token>"), also with its slashes escaped as JSON may write them
// ("\/s\/<token>").
QList<Span> pathTokens(const QString &text)
{
    static const QRegularExpression segment(
        QStringLiteral(
            "\\\\?/(?:subscribe|subscription|sub|link|s|token)\\\\?/([A-Za-z0-9_-]{16,}+)(?![\\w.])"),
        QRegularExpression::CaseInsensitiveOption);
    QList<Span> found;
    QRegularExpressionMatchIterator matches = segment.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (SecretShapes::looksLikeCredential(match.capturedView(1)))
            found.append({ match.capturedStart(1), match.capturedEnd(1) });
    }
    return found;
}

} // namespace

namespace SecretMasking {

QList<Span> freeTextSpans(const QString &text, QList<NamedArray> *arrays)
{
    QList<Span> found = namedValues(text, arrays);
    for (QList<Span> (*find)(const QString &) : { &linkCredentials, &namedFields, &insertedValues,
                                                  &standaloneSecrets, &pathTokens, &schemeCredentials })
        found += find(text);
    return found;
}

} // namespace SecretMasking

QString redactSecrets(const QString &text)
{
    return masked(text, SecretMasking::secretSpans(text, 0));
}
