/*
 * Plain value types carry one HTTP exchange between the server glue and the endpoint code.
 * FakeRequest holds what arrived, with small lookups over its header list and its JSON body.
 * FakeResponse holds what goes back and is built by static factories that build on each other:
 * failure() makes an envelope() with null data, envelope() goes through json(), and redirect()
 * starts from an empty text() response. Headers are an ordered list of pairs rather than a map, so
 * duplicates and arrival order are kept.
 */
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrlQuery>

#include <utility>

using FakeHeaderList = QList<std::pair<QByteArray, QByteArray>>;

// One request as the fake backend received it, headers in the order they arrived.
struct FakeRequest
{
    QByteArray method; // "GET", "POST", ...
    QString path;
    QUrlQuery query;
    FakeHeaderList headers;
    QByteArray body;
    quint16 peerPort = 0; // tells connections apart
    QString localAddress;

    // The first header of that name, compared case-insensitively; empty when absent.
    QByteArray header(const QByteArray &name) const
    {
        // A linear scan, so when a header is repeated the earliest one wins. An absent header and
        // a header sent with an empty value both give an empty array; hasHeader() tells them
        // apart.
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return QByteArray();
    }
    bool hasHeader(const QByteArray &name) const
    {
        for (const auto &entry : headers) {
            if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
    // Names of the headers in arrival order.
    QList<QByteArray> headerNames() const
    {
        QList<QByteArray> names;
        for (const auto &entry : headers)
            names.append(entry.first);
        return names;
    }
    // A body that is not a JSON object, or not JSON at all, gives an empty object, so bodyText()
    // then returns an empty string instead of failing.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QString bodyText(const QString &key) const { return json().value(key).toString(); }
};

struct FakeResponse
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    FakeHeaderList headers;

    static FakeResponse json(const QJsonValue &value, int status = 200)
    {
        FakeResponse response;
        response.status = status;
        // QJsonDocument holds only an array or an object, so any other value (string, number,
        // null) goes through toObject() and is written as {}.
        response.body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                        : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
        return response;
    }
    // The backend's envelope: {"msg": msg, "data": data}.
    static FakeResponse envelope(const QJsonValue &data, const QString &msg = QStringLiteral("success"),
                                 int status = 200)
    {
        return json(QJsonObject { { QStringLiteral("msg"), msg }, { QStringLiteral("data"), data } }, status);
    }
    static FakeResponse failure(int status, const QString &msg)
    {
        return envelope(QJsonValue::Null, msg, status);
    }
    static FakeResponse text(const QByteArray &body, int status = 200, const QByteArray &type = "text/plain")
    {
        FakeResponse response;
        response.status = status;
        response.body = body;
        response.contentType = type;
        return response;
    }
    static FakeResponse redirect(const QString &location, int status = 302)
    {
        // The body stays empty and the content type is text/plain. The location goes into the
        // header as UTF-8 bytes, unchanged.
        FakeResponse response = text(QByteArray(), status);
        response.headers.append({ "Location", location.toUtf8() });
        return response;
    }
};
