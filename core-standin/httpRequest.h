#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// One HTTP/1.x request, as far as the control API needs it.
struct HttpRequest
{
    QByteArray method;
    QByteArray target; // origin form: path and query, still percent-encoded
    QByteArray version; // "HTTP/1.1" or "HTTP/1.0"
    QList<QPair<QByteArray, QByteArray>> headers; // names lower-cased, values trimmed
    QByteArray body;

    QByteArray header(const QByteArray &lowerCaseName) const;
    bool keepAlive() const;
};

// Cuts the first request off the front of a connection's input.
struct HttpParse
{
    enum Status
    {
        Incomplete,
        Complete,
        Failed
    };
    Status status = Incomplete;
    HttpRequest request; // when Complete
    qsizetype consumed = 0; // when Complete: bytes of input the request took
    int errorStatus = 0; // when Failed: the status to answer with before closing
    QByteArray errorMessage; // when Failed
};

constexpr qsizetype kMaxHttpHeaderBytes = 16 * 1024;
constexpr qsizetype kMaxHttpBodyBytes = 64 * 1024;

HttpParse parseHttpRequest(const QByteArray &input);

// "HTTP/1.1 <status> <reason>" with the given headers and body; no body for 204.
QByteArray httpResponse(int status, const QByteArray &body, bool keepAlive);
