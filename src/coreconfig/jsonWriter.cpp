/*
 * JsonWriter builds compact JSON text in a std::string. The constructor opens the object. Each
 * add() first writes its key through writeKey(), which adds the comma and the quoted key, and then
 * writes the value. beginObject() and endObject() nest objects by resetting the first-member flag.
 * String values pass through escape(), which copies Qt's escapes and UTF-8 encoding so the text
 * matches QJsonDocument's compact output. toObject() and toText() each append the closing brace,
 * so only one of them is called, once, at the end.
 */
#include "jsonWriter.h"

#include <QJsonDocument>

#include <charconv>

namespace {

// The two-character escapes Qt's writer uses; 0 for the other control characters.
char shortEscape(char32_t unit)
{
    switch (unit) {
    case '\b':
        return 'b';
    case '\f':
        return 'f';
    case '\n':
        return 'n';
    case '\r':
        return 'r';
    case '\t':
        return 't';
    default:
        return 0;
    }
}

// Writes `value` as JSON string content (no quotes) at `out`, which has room for six bytes per
// UTF-16 unit; returns the end. A lone surrogate can't be written as UTF-8: it becomes U+FFFD, as
// QString::fromUtf8 reads it.
char *escape(const QString &value, char *out)
{
    static const char hex[] = "0123456789abcdef";
    const auto *p = reinterpret_cast<const char16_t *>(value.constData());
    const char16_t *const end = p + value.size();
    for (; p != end; ++p) {
        const char32_t unit = *p;
        if (unit < 0x80) {
            if (unit == '"' || unit == '\\') {
                *out++ = '\\';
                *out++ = static_cast<char>(unit);
            } else if (unit < 0x20 && shortEscape(unit)) {
                *out++ = '\\';
                *out++ = shortEscape(unit);
            } else if (unit < 0x20) {
                *out++ = '\\';
                *out++ = 'u';
                *out++ = '0';
                *out++ = '0';
                *out++ = hex[unit >> 4];
                *out++ = hex[unit & 0xF];
            } else {
                *out++ = static_cast<char>(unit);
            }
            continue;
        }
        char32_t code = unit;
        // A high surrogate followed by a low one is one code point. For example, D83D DE00 gives
        // U+1F600, written as four bytes for two units, so the six-bytes-per-unit room still
        // holds.
        if (QChar::isHighSurrogate(unit) && p + 1 != end && QChar::isLowSurrogate(p[1])) {
            code = QChar::surrogateToUcs4(unit, p[1]);
            ++p;
        } else if (QChar::isSurrogate(unit)) {
            code = QChar::ReplacementCharacter;
        }
        // The lead byte depends on the range: two bytes below 0x800, three below 0x10000, four
        // above that. All three branches share the last continuation byte. For example, U+00E9
        // gives 0xC3 0xA9.
        if (code < 0x800) {
            *out++ = static_cast<char>(0xC0 | (code >> 6));
        } else if (code < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (code >> 12));
            *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (code >> 18));
            *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        }
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

} // namespace

JsonWriter::JsonWriter()
{
    m_text.reserve(512);
    m_text += '{';
}

void JsonWriter::writeKey(QLatin1String key)
{
#ifndef QT_NO_DEBUG
    // The first key of an object is not checked, because m_first is set then. The last element of
    // m_lastKeys belongs to the innermost open object.
    Q_ASSERT_X(m_first || m_lastKeys.constLast() < key, "JsonWriter",
               "keys must be written in ascending order");
    m_lastKeys.last() = key;
#endif
    // Every member except the first of its object is preceded by a comma.
    if (!m_first)
        m_text += ',';
    m_first = false;
    m_text += '"';
    m_text.append(key.data(), static_cast<size_t>(key.size()));
    m_text += "\":";
}

void JsonWriter::writeString(const QString &value)
{
    // Encoded in a buffer on the stack when it fits: at most six bytes per UTF-16 unit ("\u00XX").
    char local[1024];
    std::string large;
    // For example, a 200-unit value needs 1200 bytes, which is more than 1024, so the heap buffer
    // is used instead of the stack one.
    const auto room = static_cast<size_t>(value.size()) * 6;
    char *buffer = local;
    if (room > sizeof local) {
        large.resize(room);
        buffer = large.data();
    }
    const char *end = escape(value, buffer);
    m_text += '"';
    m_text.append(buffer, static_cast<size_t>(end - buffer));
    m_text += '"';
}

JsonWriter &JsonWriter::add(QLatin1String key, const QString &value)
{
    writeKey(key);
    writeString(value);
    return *this;
}

JsonWriter &JsonWriter::add(QLatin1String key, QLatin1String value)
{
    writeKey(key);
    m_text += '"';
    m_text.append(value.data(), static_cast<size_t>(value.size()));
    m_text += '"';
    return *this;
}

JsonWriter &JsonWriter::add(QLatin1String key, int value)
{
    writeKey(key);
    char digits[16];
    // The longest int, "-2147483648", is 11 characters and fits in 16.
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    m_text.append(digits, result.ptr);
    return *this;
}

JsonWriter &JsonWriter::add(QLatin1String key, bool value)
{
    writeKey(key);
    m_text += value ? "true" : "false";
    return *this;
}

JsonWriter &JsonWriter::add(QLatin1String key, const QStringList &values)
{
    writeKey(key);
    m_text += '[';
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            m_text += ',';
        writeString(values.at(i));
    }
    m_text += ']';
    return *this;
}

JsonWriter &JsonWriter::beginObject(QLatin1String key)
{
    writeKey(key);
    m_text += '{';
    // The next member is the first inside the nested object. endObject() clears the flag so that
    // the outer object's next member gets its comma.
    m_first = true;
#ifndef QT_NO_DEBUG
    m_lastKeys.append(QLatin1String());
#endif
    return *this;
}

JsonWriter &JsonWriter::endObject()
{
    m_text += '}';
    m_first = false;
#ifndef QT_NO_DEBUG
    m_lastKeys.removeLast();
#endif
    return *this;
}

QJsonObject JsonWriter::toObject()
{
    m_text += '}';
    // Read in place: the document copies what it keeps.
    return QJsonDocument::fromJson(
               QByteArray::fromRawData(m_text.data(), static_cast<qsizetype>(m_text.size())))
        .object();
}

QByteArray JsonWriter::toText()
{
    m_text += '}';
    // The bytes are copied, so the writer's buffer can go away afterwards.
    return QByteArray(m_text.data(), static_cast<qsizetype>(m_text.size()));
}
