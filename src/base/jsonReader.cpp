/*
 * A recursive-descent reader that starts at a given place in a QString and walks one JSON value.
 * It calls the visitor for each string and scalar as that value completes, and asks it for a
 * member's context before reading the member's value. Reader holds the cursor m_at, which every
 * helper moves forward. read() builds one, reads a single value at depth 0 and returns the cursor,
 * so the caller learns how far the text was JSON. A failure leaves the cursor on the offending
 * character rather than rewinding, and the visitor has already heard of every value completed
 * before it.
 */
#include "jsonReader.h"

// Only ASCII digits and the letters a to f in either case count; any other character, a full-width
// digit included, gives -1.
int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

class Reader
{
public:
    Reader(const QString &text, qsizetype at, QStringView placeholder, JsonReader::Visitor &visitor)
        : m_text(text)
        , m_at(at)
        , m_placeholder(placeholder)
        , m_visitor(visitor)
    {
    }

    qsizetype at() const { return m_at; }

    bool value(int context, int depth)
    {
        skipBlanks();
        if (m_at >= m_text.size())
            return false;
        const QChar c = m_text.at(m_at);
        if (c == QLatin1Char('{') || c == QLatin1Char('['))
            return depth < JsonReader::MaxDepth && container(context, depth + 1);
        if (c == QLatin1Char('"')) {
            const qsizetype from = m_at;
            DecodedText decoded;
            // A string that never closes tells the visitor nothing and leaves the cursor where
            // reading broke off.
            if (!string(&decoded))
                return false;
            m_visitor.string(context, from, m_at, decoded);
            return true;
        }
        const qsizetype from = m_at;
        // Anything else must be a literal, the placeholder or a number; a character that starts
        // none of them fails with the cursor unmoved.
        if (!scalar())
            return false;
        m_visitor.scalar(context, from, m_at);
        return true;
    }

private:
    const QString &m_text;
    qsizetype m_at;
    QStringView m_placeholder;
    JsonReader::Visitor &m_visitor;

    void skipBlanks()
    {
        while (m_at < m_text.size()) {
            const char16_t u = m_text.at(m_at).unicode();
            // Only the four blanks JSON allows are skipped; a no-break space stops the reader.
            if (u != ' ' && u != '\t' && u != '\n' && u != '\r')
                return;
            ++m_at;
        }
    }

    bool take(char16_t expected)
    {
        skipBlanks();
        if (m_at >= m_text.size() || m_text.at(m_at).unicode() != expected)
            return false;
        ++m_at;
        return true;
    }

    bool container(int context, int depth)
    {
        const bool object = m_text.at(m_at) == QLatin1Char('{');
        const char16_t close = object ? '}' : ']';
        ++m_at;
        // An empty container closes at once and reports no member or element; take() skips blanks
        // first, so "[ ]" counts too.
        if (take(close))
            return true;
        for (;;) {
            int valueContext = context;
            if (object) {
                skipBlanks();
                DecodedText name;
                // A member's name must be a string. It is decoded so the visitor compares the
                // unescaped name, but it is never reported as a string value.
                if (m_at >= m_text.size() || m_text.at(m_at) != QLatin1Char('"') || !string(&name))
                    return false;
                if (!take(':'))
                    return false;
                // Members take the context the visitor derives from the name and the object's
                // context; an array's elements keep the container's context unchanged.
                valueContext = m_visitor.memberContext(context, name);
            }
            if (!value(valueContext, depth))
                return false;
            if (take(close))
                return true;
            // A missing comma fails here, and a trailing one fails on the next pass, which then
            // needs a name or a value where the close stands.
            if (!take(','))
                return false;
        }
    }

    // At the opening quote; past the closing one when it is a string as JSON writes one.
    bool string(DecodedText *decoded)
    {
        qsizetype i = m_at + 1;
        const qsizetype size = m_text.size();
        while (i < size) {
            const QChar c = m_text.at(i);
            if (c == QLatin1Char('"')) {
                // origin gets one entry per decoded character plus this one for the closing quote,
                // so origin[text.size()] is where the last character ends.
                decoded->origin.append(i);
                m_at = i + 1;
                return true;
            }
            decoded->origin.append(i);
            // Any other character, a raw control character included, is taken as it stands.
            if (c != QLatin1Char('\\')) {
                decoded->text += c;
                ++i;
                continue;
            }
            // A backslash as the text's last character fails with the cursor on it.
            if (i + 1 >= size)
                return fail(i);
            const char16_t escaped = m_text.at(i + 1).unicode();
            char16_t plain = 0;
            switch (escaped) {
            case '"':
            case '\\':
            case '/':
                plain = escaped;
                break;
            case 'b':
                plain = '\b';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'r':
                plain = '\r';
                break;
            case 't':
                plain = '\t';
                break;
            case 'u': {
                if (i + 6 > size)
                    return fail(i);
                int code = 0;
                for (qsizetype k = i + 2; k < i + 6; ++k) {
                    const int digit = hexDigitValue(m_text.at(k));
                    if (digit < 0)
                        return fail(i);
                    code = code * 16 + digit;
                }
                decoded->text += QChar(char16_t(code));
                i += 6;
                continue;
            }
            default:
                return fail(i);
            }
            decoded->text += QChar(plain);
            i += 2;
        }
        // The text ended before a closing quote, so the cursor goes to the text's end.
        return fail(i);
    }

    bool fail(qsizetype at)
    {
        m_at = at;
        return false;
    }

    // A number, a literal or the placeholder.
    bool scalar()
    {
        const QStringView rest = QStringView(m_text).mid(m_at);
        for (const QStringView word :
             { QStringView(u"true"), QStringView(u"false"), QStringView(u"null"), m_placeholder }) {
            if (!word.isEmpty() && rest.startsWith(word)) {
                m_at += word.size();
                return true;
            }
        }
        qsizetype i = m_at;
        // A number is an optional minus and at least one digit, leading zeros allowed, then an
        // optional fraction and exponent.
        if (i < m_text.size() && m_text.at(i) == QLatin1Char('-'))
            ++i;
        const qsizetype digits = i;
        while (i < m_text.size() && isDigit(m_text.at(i)))
            ++i;
        if (i == digits)
            return false;
        // A dot counts only with a digit after it: in "1." the number is "1" and the dot is left
        // for the caller.
        if (i + 1 < m_text.size() && m_text.at(i) == QLatin1Char('.') && isDigit(m_text.at(i + 1))) {
            i += 2;
            while (i < m_text.size() && isDigit(m_text.at(i)))
                ++i;
        }
        if (i < m_text.size() && (m_text.at(i) == QLatin1Char('e') || m_text.at(i) == QLatin1Char('E'))) {
            qsizetype k = i + 1;
            if (k < m_text.size() && (m_text.at(k) == QLatin1Char('+') || m_text.at(k) == QLatin1Char('-')))
                ++k;
            // An exponent mark without digits is left unread: "2e" and "2e+" both read as "2".
            if (k < m_text.size() && isDigit(m_text.at(k))) {
                i = k;
                while (i < m_text.size() && isDigit(m_text.at(i)))
                    ++i;
            }
        }
        m_at = i;
        return true;
    }
};

} // namespace

qsizetype JsonReader::read(const QString &text, qsizetype from, int context, QStringView placeholder,
                           Visitor &visitor)
{
    Reader reader(text, from, placeholder, visitor);
    // The result of value() is dropped, because the cursor alone tells where reading stopped,
    // whether the value was whole or not.
    reader.value(context, 0);
    return reader.at();
}
