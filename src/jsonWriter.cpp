/*
 * Builds a JSON object as compact UTF-8 text by appending keys and values in call order, then
 * parses that text into a QJsonObject. The constructor opens the outer brace and toObject closes
 * it. beginObject and endObject nest objects in between, and m_first decides whether a comma goes
 * before the next key. QString values are escaped, but keys and QLatin1String values are copied as
 * they are. Every beginObject needs its endObject: otherwise fromJson rejects the text and
 * object() returns an empty object.
 */
#include "jsonWriter.h"

#include <QJsonDocument>

JsonWriter::JsonWriter()
{
    m_text.reserve(256);
    m_text.append('{');
}

void JsonWriter::writeKey(QLatin1String key)
{
    if (!m_first)
        m_text.append(',');
    m_first = false;
    // The key is not escaped, so a quote or backslash in it would break the document.
    m_text.append('"').append(key.data(), key.size()).append("\":");
}

void JsonWriter::writeString(const QString &value)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = value.toUtf8();
    m_text.append('"');
    // Runs that need no escape go in whole; only quotes, backslashes and control bytes are escaped.
    const char *run = utf8.constData();
    const char *const end = run + utf8.size();
    for (const char *p = run; p != end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        // Bytes from 0x80 up pass through unchanged, so multi-byte UTF-8 characters are copied
        // whole.
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        m_text.append(run, p - run);
        if (byte < 0x20)
            m_text.append("\\u00").append(hex[byte >> 4]).append(hex[byte & 0xF]);
        else
            m_text.append('\\').append(*p);
        // The next unescaped run starts just after the escaped byte.
        run = p + 1;
    }
    m_text.append(run, end - run);
    m_text.append('"');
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
    // The value is copied without escaping, so it has the same limits as a key.
    m_text.append('"').append(value.data(), value.size()).append('"');
    return *this;
}

JsonWriter &JsonWriter::add(QLatin1String key, int value)
{
    writeKey(key);
    m_text.append(QByteArray::number(value));
    return *this;
}

JsonWriter &JsonWriter::add(QLatin1String key, bool value)
{
    writeKey(key);
    m_text.append(value ? "true" : "false");
    return *this;
}

JsonWriter &JsonWriter::add(QLatin1String key, const QStringList &values)
{
    writeKey(key);
    m_text.append('[');
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            m_text.append(',');
        writeString(values.at(i));
    }
    m_text.append(']');
    return *this;
}

JsonWriter &JsonWriter::beginObject(QLatin1String key)
{
    writeKey(key);
    m_text.append('{');
    // The nested object's first key must not be preceded by a comma.
    m_first = true;
    return *this;
}

JsonWriter &JsonWriter::endObject()
{
    m_text.append('}');
    // The closed object counts as a member of its parent, so the parent's next key gets a comma.
    m_first = false;
    return *this;
}

QJsonObject JsonWriter::toObject()
{
    m_text.append('}');
    return QJsonDocument::fromJson(m_text).object();
}
