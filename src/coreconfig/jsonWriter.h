#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <string>

// Builds one JSON object as compact text, exactly as QJsonDocument::toJson(Compact) writes the
// same object: members in ascending key order, Qt's escapes. The text can go into a document's
// text as it is, or be read back into a QJsonObject in one pass (QJsonObject::insert() makes and
// frees a temporary for every key and every string value; QJsonDocument's reader fills the
// object's storage directly). Keys are written by the caller, plain ASCII, in ascending order
// within each object (checked in debug builds).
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
    // The finished object's text (the writer closes it).
    QByteArray toText();

private:
    void writeKey(QLatin1String key);
    void writeString(const QString &value);

    // A std::string: its small appends are inline, where QByteArray's go through insert().
    std::string m_text;
    bool m_first = true;
#ifndef QT_NO_DEBUG
    // The last key of each open object, to check the order.
    QList<QLatin1String> m_lastKeys { QLatin1String() };
#endif
};
