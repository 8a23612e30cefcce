/*
 * Splits HTML into start-tag, end-tag, text and raw-text tokens, one per call to next(), advancing
 * a read position through a QStringView, so the input must outlive the tokenizer. After the start
 * tag of a raw-text element, the element's name is kept, so the following call returns that
 * element's content unparsed. Character references in text and attribute values are decoded:
 * numeric ones have 0x80-0x9F remapped, and named ones are found by binary search in a sorted
 * table, where some may omit their ";". Comments, "<!...>" and "<?...>" constructs and bogus end
 * tags are skipped. A tag cut off by the end of the input yields a default Token and moves the
 * position to the end.
 */
#include "htmlTokenizer.h"

#include "namedReferenceTable.h"

#include <algorithm>
#include <iterator>

namespace {

// Attributes kept per tag; a tag with thousands of them is read past, not collected.
constexpr int MaxAttributesPerTag = 32;

// Only these five ASCII characters count; vertical tab and non-ASCII spaces are not tag
// separators.
bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f';
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isAsciiAlphanumeric(QChar c)
{
    const char16_t u = c.unicode();
    return isAsciiLetter(c) || (u >= '0' && u <= '9');
}

// Only A-Z are folded, so "DIV" becomes "div" and non-ASCII letters stay exactly as written.
QString asciiLower(QStringView text)
{
    QString lower = text.toString();
    for (QChar &c : lower) {
        const char16_t u = c.unicode();
        if (u >= 'A' && u <= 'Z')
            c = QChar(char16_t(u + ('a' - 'A')));
    }
    return lower;
}

// The entry of `name` in the table of named references, or null.
const NamedReferenceTable::Entry *namedReference(QStringView name)
{
    // Compares a NUL-terminated table name with the key one code unit at a time, so a prefix sorts
    // first: "amp" comes before "ampx". lower_bound needs the table sorted in this same order.
    const auto less = [](const NamedReferenceTable::Entry &entry, QStringView key) {
        for (qsizetype i = 0;; ++i) {
            const char16_t own = uchar(entry.name[i]);
            if (own == 0)
                return i < key.size();
            if (i == key.size())
                return false;
            if (own != key.at(i).unicode())
                return own < key.at(i).unicode();
        }
    };
    const auto *begin = std::begin(NamedReferenceTable::entries);
    const auto *end = std::end(NamedReferenceTable::entries);
    const auto *found = std::lower_bound(begin, end, name, less);
    // lower_bound returns the first entry not less than `name`. This equality test turns a near
    // miss into null.
    if (found == end || name != QLatin1String(found->name))
        return nullptr;
    return found;
}

// What a numeric reference to 0x80-0x9F stands for: older editors wrote the Windows-1252 byte's
// number ("&#147;" for a left quotation mark), and browsers read it so. The five numbers that
// code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stay the C1 controls they are.
char32_t windows1252(char32_t code)
{
    static constexpr char16_t upper[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    // The table is indexed by code - 0x80, so 0x93 reads upper[0x13]. Codes outside 0x80-0x9F pass
    // through unchanged.
    return code >= 0x80 && code <= 0x9F ? char32_t(upper[code - 0x80]) : code;
}

void appendCodePoint(QString &out, char32_t code)
{
    // No NUL, no surrogate halves, nothing past Unicode: the replacement character instead.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    const char32_t one[] = { code };
    // fromUcs4 writes a code point above 0xFFFF as a surrogate pair, that is, two UTF-16 units.
    out += QString::fromUcs4(one, 1);
}

void appendReference(QString &out, const NamedReferenceTable::Entry &entry)
{
    // An entry may expand to two code points; a zero `second` means it has only one.
    appendCodePoint(out, entry.first);
    if (entry.second != 0)
        appendCodePoint(out, entry.second);
}

// The reference at `text[at]` (an '&'): appended decoded and its length returned, or 0 when it
// is not one that is decoded.
qsizetype decodeOne(QStringView text, qsizetype at, QString &out, HtmlTokenizer::Context context)
{
    qsizetype i = at + 1;
    // Trace: "&#x41;" sets hex, reads the digits "41" as 0x41, consumes the ";", and returns 6.
    if (i < text.size() && text.at(i) == QLatin1Char('#')) {
        ++i;
        bool hex = false;
        if (i < text.size() && (text.at(i) == QLatin1Char('x') || text.at(i) == QLatin1Char('X'))) {
            hex = true;
            ++i;
        }
        const qsizetype digitsStart = i;
        char32_t value = 0;
        while (i < text.size()) {
            const char16_t u = text.at(i).unicode();
            int digit = -1;
            if (u >= '0' && u <= '9')
                digit = u - '0';
            else if (hex && u >= 'a' && u <= 'f')
                digit = u - 'a' + 10;
            else if (hex && u >= 'A' && u <= 'F')
                digit = u - 'A' + 10;
            if (digit < 0)
                break;
            // Past Unicode it stays past Unicode, however many digits follow.
            if (value <= 0x10FFFF)
                value = value * (hex ? 16 : 10) + char32_t(digit);
            ++i;
        }
        // "&#;" and "&#x" have no digits: 0 is returned and the "&" is kept as text.
        if (i == digitsStart)
            return 0;
        // The ";" is optional for a numeric reference: "&#65 " decodes and leaves the space.
        if (i < text.size() && text.at(i) == QLatin1Char(';'))
            ++i;
        // Remapped before validation, so 0x80-0x9F become their table values, while 0 becomes
        // U+FFFD.
        appendCodePoint(out, windows1252(value));
        return i - at;
    }
    // The longest name there is, and the ";" after it: a longer run of letters is no name, and
    // is not read further.
    const qsizetype nameStart = i;
    while (i < text.size() && i - nameStart <= NamedReferenceTable::LongestName
           && isAsciiAlphanumeric(text.at(i)))
        ++i;
    const qsizetype run = i - nameStart;
    if (run == 0)
        return 0;
    if (i < text.size() && text.at(i) == QLatin1Char(';')) {
        // A run followed by ";" must match a whole name. The returned length includes the ";".
        if (const auto *entry = namedReference(text.mid(nameStart, run))) {
            appendReference(out, *entry);
            return i + 1 - at;
        }
    }
    // Without its ";", the longest of the old names that the run begins with ("&copy 2024",
    // "&notit;" as "¬it;"); in an attribute's value not when a letter, a digit or "=" follows, so
    // that an address's query ("?a=1&copy=2") stays as written.
    for (qsizetype length = qMin<qsizetype>(run, NamedReferenceTable::LongestBareName); length > 0;
         --length) {
        // Prefix lengths are tried from longest to shortest, so the longest bare name wins.
        // Entries not flagged `bare` are passed over.
        const auto *entry = namedReference(text.mid(nameStart, length));
        if (!entry || !entry->bare)
            continue;
        const qsizetype after = nameStart + length;
        // Returning 0 leaves the "&" literal, and the caller copies the rest as plain text.
        if (context == HtmlTokenizer::Context::AttributeValue && after < text.size()
            && (text.at(after) == QLatin1Char('=') || isAsciiAlphanumeric(text.at(after))))
            return 0;
        appendReference(out, *entry);
        return after - at;
    }
    // Names that match nothing, with or without ";", leave the "&" as text.
    return 0;
}

} // namespace

// readTag stores attribute names lower-cased, so the name passed here must be lower-case. Lookup
// is linear over at most 32 attributes.
QString HtmlTokenizer::Token::attribute(const QString &attributeName) const
{
    for (const Attribute &attribute : attributes) {
        if (attribute.name == attributeName)
            return attribute.value;
    }
    return QString();
}

bool HtmlTokenizer::Token::hasAttribute(const QString &attributeName) const
{
    for (const Attribute &attribute : attributes) {
        if (attribute.name == attributeName)
            return true;
    }
    return false;
}

HtmlTokenizer::HtmlTokenizer(QStringView input)
    : m_input(input)
{
}

// Copies runs between "&"s as they are. An "&" that decodeOne rejects is copied alone, and
// scanning resumes just after it, so "a & b" stays unchanged and "x&#65;y" becomes "xAy".
QString HtmlTokenizer::decodeReferences(QStringView text, Context context)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype amp = text.indexOf(QLatin1Char('&'), i);
        if (amp < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, amp - i);
        const qsizetype used = decodeOne(text, amp, out, context);
        if (used == 0) {
            out += QLatin1Char('&');
            i = amp + 1;
        } else {
            i = amp + used;
        }
    }
    return out;
}

bool HtmlTokenizer::isRawTextElement(const QString &name)
{
    static const QStringList names { QStringLiteral("script"),   QStringLiteral("style"),
                                     QStringLiteral("textarea"), QStringLiteral("title"),
                                     QStringLiteral("xmp"),      QStringLiteral("iframe"),
                                     QStringLiteral("noembed"),  QStringLiteral("noframes"),
                                     QStringLiteral("noscript"), QStringLiteral("plaintext") };
    // The match is case-sensitive; readTag passes a name it has already lower-cased.
    return names.contains(name);
}

HtmlTokenizer::Token HtmlTokenizer::next()
{
    // The start tag just returned opened a raw-text element, so this call returns its content,
    // whatever it looks like.
    if (!m_rawTextElement.isEmpty())
        return readRawText();
    for (;;) {
        if (m_pos >= m_input.size())
            return Token();
        // A "<" as the last character of the input falls through and becomes text.
        if (m_input.at(m_pos) == QLatin1Char('<') && m_pos + 1 < m_input.size()) {
            const QChar c = m_input.at(m_pos + 1);
            if (isAsciiLetter(c))
                return readTag();
            if (c == QLatin1Char('/')) {
                if (m_pos + 2 < m_input.size() && isAsciiLetter(m_input.at(m_pos + 2)))
                    return readEndTag();
                skipUntil(QLatin1Char('>')); // "</>" and other bogus end tags
                continue;
            }
            if (c == QLatin1Char('!')) {
                // "<!--" is a comment; "<!DOCTYPE html>" and any other "<!" construct is skipped
                // to the next ">".
                if (m_input.mid(m_pos).startsWith(QLatin1String("<!--")))
                    skipComment();
                else
                    skipUntil(QLatin1Char('>'));
                continue;
            }
            if (c == QLatin1Char('?')) {
                skipUntil(QLatin1Char('>'));
                continue;
            }
        }
        // Text up to the next '<' that opens something; a lone '<' is text.
        const qsizetype start = m_pos;
        // The first character is taken even when it is a "<" that opens nothing, so the loop
        // always moves forward.
        ++m_pos;
        while (m_pos < m_input.size()) {
            const qsizetype open = m_input.indexOf(QLatin1Char('<'), m_pos);
            // A "<" in the last position opens nothing, so it and everything before it end as
            // text.
            if (open < 0 || open + 1 >= m_input.size()) {
                m_pos = m_input.size();
                break;
            }
            const QChar c = m_input.at(open + 1);
            m_pos = open;
            // These are the same characters that the cases above handle, so the next call consumes
            // whatever stops the text here.
            if (isAsciiLetter(c) || c == QLatin1Char('/') || c == QLatin1Char('!') || c == QLatin1Char('?'))
                break;
            ++m_pos;
        }
        Token token;
        token.kind = Token::Kind::Text;
        token.text = decodeReferences(m_input.mid(start, m_pos - start), Context::Text);
        return token;
    }
}

// The name ends at whitespace, "/" or ">", so "<br/>" gives "br".
qsizetype HtmlTokenizer::tagNameEnd(qsizetype from) const
{
    qsizetype i = from;
    while (i < m_input.size() && !isSpace(m_input.at(i)) && m_input.at(i) != QLatin1Char('/')
           && m_input.at(i) != QLatin1Char('>'))
        ++i;
    return i;
}

HtmlTokenizer::Token HtmlTokenizer::readTag()
{
    const qsizetype size = m_input.size();
    const qsizetype nameStart = m_pos + 1;
    qsizetype i = tagNameEnd(nameStart);
    Token token;
    token.kind = Token::Kind::StartTag;
    token.name = asciiLower(m_input.mid(nameStart, i - nameStart));

    for (;;) {
        while (i < size && isSpace(m_input.at(i)))
            ++i;
        if (i >= size) {
            m_pos = size; // cut off by the end of the input: no tag
            return Token();
        }
        const QChar c = m_input.at(i);
        if (c == QLatin1Char('>')) {
            ++i;
            break;
        }
        // A "/" not directly followed by ">" is ignored: "<a / href=x>" still reads href.
        if (c == QLatin1Char('/')) {
            ++i;
            if (i < size && m_input.at(i) == QLatin1Char('>')) {
                token.selfClosing = true;
                ++i;
                break;
            }
            continue;
        }
        const qsizetype attributeStart = i;
        ++i; // a name may begin with '='
        // The name also stops at "=", so "a=b" splits into name "a" and value "b".
        while (i < size && !isSpace(m_input.at(i)) && m_input.at(i) != QLatin1Char('/')
               && m_input.at(i) != QLatin1Char('>') && m_input.at(i) != QLatin1Char('='))
            ++i;
        const QStringView name = m_input.mid(attributeStart, i - attributeStart);
        while (i < size && isSpace(m_input.at(i)))
            ++i;
        QStringView value;
        if (i < size && m_input.at(i) == QLatin1Char('=')) {
            ++i;
            while (i < size && isSpace(m_input.at(i)))
                ++i;
            // A quoted value runs to the same quote character, so it may hold spaces and ">". An
            // unclosed quote swallows the rest of the input.
            if (i < size && (m_input.at(i) == QLatin1Char('"') || m_input.at(i) == QLatin1Char('\''))) {
                const qsizetype close = m_input.indexOf(m_input.at(i), i + 1);
                if (close < 0) {
                    m_pos = size;
                    return Token();
                }
                value = m_input.mid(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const qsizetype valueStart = i;
                // An unquoted value ends only at whitespace or ">", so "<a href=x/>" gives value
                // "x/" and the tag is not self-closing.
                while (i < size && !isSpace(m_input.at(i)) && m_input.at(i) != QLatin1Char('>'))
                    ++i;
                value = m_input.mid(valueStart, i - valueStart);
            }
        }
        // The first of two attributes of one name counts, as in browsers.
        const QString lowerName = asciiLower(name);
        // Attributes past the 32nd are still parsed, so the position moves past them, but they are
        // dropped. An attribute without "=" keeps an empty value.
        if (token.attributes.size() < MaxAttributesPerTag && !token.hasAttribute(lowerName))
            token.attributes.append({ lowerName, decodeReferences(value, Context::AttributeValue) });
    }
    m_pos = i;
    // "<script/>" does not switch to raw text; the next call parses markup again.
    if (!token.selfClosing && isRawTextElement(token.name))
        m_rawTextElement = token.name;
    return token;
}

HtmlTokenizer::Token HtmlTokenizer::readEndTag()
{
    const qsizetype nameStart = m_pos + 2;
    const qsizetype i = tagNameEnd(nameStart);
    // Everything between the name and ">" is ignored: "</p class=x>" is an end tag named "p".
    const qsizetype close = m_input.indexOf(QLatin1Char('>'), i);
    if (close < 0) {
        m_pos = m_input.size();
        return Token();
    }
    Token token;
    token.kind = Token::Kind::EndTag;
    token.name = asciiLower(m_input.mid(nameStart, i - nameStart));
    m_pos = close + 1;
    return token;
}

void HtmlTokenizer::skipComment()
{
    const qsizetype from = m_pos + 4;
    // "<!-->" and "<!--->" end at once, as in browsers.
    if (m_input.mid(from).startsWith(QLatin1Char('>'))) {
        m_pos = from + 1;
        return;
    }
    if (m_input.mid(from).startsWith(QLatin1String("->"))) {
        m_pos = from + 2;
        return;
    }
    const qsizetype end = m_input.indexOf(QLatin1String("-->"), from);
    // An unterminated comment consumes the rest of the input.
    m_pos = end < 0 ? m_input.size() : end + 3;
}

void HtmlTokenizer::skipUntil(QChar c)
{
    const qsizetype end = m_input.indexOf(c, m_pos);
    // If `c` is missing, the rest of the input is consumed.
    m_pos = end < 0 ? m_input.size() : end + 1;
}

HtmlTokenizer::Token HtmlTokenizer::readRawText()
{
    Token token;
    token.kind = Token::Kind::RawText;
    token.name = m_rawTextElement;
    // Cleared first, so the call after this one parses markup again.
    m_rawTextElement.clear();
    qsizetype end = m_input.size();
    // A plaintext element's content runs to the end of the input.
    if (token.name != QLatin1String("plaintext")) {
        const QString closing = QStringLiteral("</") + token.name;
        qsizetype from = m_pos;
        for (;;) {
            // Case-insensitive, so "</SCRIPT>" closes "script".
            const qsizetype found = m_input.indexOf(closing, from, Qt::CaseInsensitive);
            if (found < 0)
                break;
            const qsizetype after = found + closing.size();
            // "</scriptx" does not close the element; the search continues one character past the
            // match. Input ending right after "</script" does close it.
            if (after >= m_input.size() || isSpace(m_input.at(after)) || m_input.at(after) == QLatin1Char('/')
                || m_input.at(after) == QLatin1Char('>')) {
                end = found;
                break;
            }
            from = found + 1;
        }
    }
    // Raw text keeps its references undecoded, unlike text and attribute values.
    token.text = m_input.mid(m_pos, end - m_pos).toString();
    // The position stops at the closing tag, so the next call returns it as an end tag.
    m_pos = end;
    return token;
}
