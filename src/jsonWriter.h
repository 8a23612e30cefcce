#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QLatin1String>
#include <QString>
#include <QStringList>

// Builds one JSON object as compact text and reads it back in one pass. QJsonObject::insert()
// makes and frees a temporary for every key and every string value; for node lists of thousands
// of links that was most of the parsing time, while QJsonDocument's reader fills the object's
// storage directly. Keys are written by the caller and must be plain ASCII.
class JsonWriter
{
public:
    JsonWriter();

    JsonWriter &add(QLatin1String key, const QString &value);
    // A constant of the program: plain ASCII that needs no escaping.
    JsonWriter &add(QLatin1String key, QLatin1String value);
    JsonWriter &add(QLatin1String key, int value);
    JsonWriter &add(QLatin1String key, bool value);
    JsonWriter &add(QLatin1String key, const QStringList &values);

    // A nested object under `key`, closed by endObject().
    JsonWriter &beginObject(QLatin1String key);
    JsonWriter &endObject();

    // The finished object (the writer closes it).
    QJsonObject toObject();

private:
    void writeKey(QLatin1String key);
    void writeString(const QString &value);

    QByteArray m_text;
    bool m_first = true;
};
