/*
 * Cuts HTTP/1.x requests off the front of a connection's buffered input and builds the control
 * API's replies. parseHttpRequest splits the head into lines, checks the request line, headers and
 * Content-Length against the size limits, and answers Incomplete until head and body have both
 * arrived. While the head is unfinished, checkUnfinishedHead turns away plain garbage at once.
 * HttpRequest::header and keepAlive read the parsed headers, and httpResponse writes a reply whose
 * reason phrase comes from reasonPhrase. Each call works only on the bytes it is given and keeps
 * no state between calls.
 */
#include "httpRequest.h"

#include <algorithm>

namespace {

// The status is what the caller answers with before closing; the message is the reply body.
HttpParse failed(int status, const char *message)
{
    HttpParse parse;
    parse.status = HttpParse::Failed;
    parse.errorStatus = status;
    parse.errorMessage = message;
    return parse;
}

bool isTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(const QByteArray &text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), isTokenChar);
}

bool hasControlCharacters(const QByteArray &text)
{
    for (const char c : text) {
        // Tab is allowed; every other C0 control and DEL counts, so a NUL or stray CR in a target
        // or header value is refused.
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
            return true;
    }
    return false;
}

// Statuses not listed get "Unknown", and httpResponse writes whatever this returns.
const char *reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Content Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Unknown";
    }
}

// What can be judged of a head that has not ended yet, so that garbage is turned away at once
// instead of being collected up to the size limit: the method must be a token, and a carriage
// return may only end a line.
HttpParse checkUnfinishedHead(const QByteArray &input)
{
    qsizetype start = 0;
    // Leading blank lines are skipped here as parseHttpRequest skips them, so they aren't read as
    // part of the method.
    while (start < input.size() && (input.at(start) == '\r' || input.at(start) == '\n'))
        ++start;
    // Only the method is checked, up to its first space or line end; a method cut short, such as
    // "GE", still passes.
    for (qsizetype i = start; i < input.size(); ++i) {
        const char c = input.at(i);
        if (c == ' ' || c == '\r' || c == '\n')
            break;
        if (!isTokenChar(c))
            return failed(400, "malformed request line");
    }
    // The last byte is left out: a CR there may still be followed by LF in the next read.
    for (qsizetype i = 0; i + 1 < input.size(); ++i) {
        if (input.at(i) == '\r' && input.at(i + 1) != '\n')
            return failed(400, "bare carriage return");
    }
    return {};
}

} // namespace

QByteArray HttpRequest::header(const QByteArray &lowerCaseName) const
{
    for (const auto &header : headers) {
        if (header.first == lowerCaseName)
            return header.second;
    }
    return {};
}

bool HttpRequest::keepAlive() const
{
    const QByteArray connection = header("connection").toLower();
    // HTTP/1.0 closes unless asked to keep alive; 1.1 keeps alive unless told to close. For
    // example, 1.1 with no Connection header gives empty != "close", so true.
    if (version == "HTTP/1.0")
        return connection == "keep-alive";
    return connection != "close";
}

HttpParse parseHttpRequest(const QByteArray &input)
{
    // Lines end in CRLF; a bare LF is taken too. The header ends at the first empty line.
    QList<QByteArray> lines;
    qsizetype position = 0;
    qsizetype headerEnd = -1;
    while (position < input.size()) {
        const qsizetype newline = input.indexOf('\n', position);
        if (newline < 0)
            break;
        QByteArray line = input.mid(position, newline - position);
        if (line.endsWith('\r'))
            line.chop(1);
        position = newline + 1;
        if (line.isEmpty()) {
            // Empty lines before the request line are tolerated, as RFC 9112 asks.
            if (lines.isEmpty())
                continue;
            headerEnd = position;
            break;
        }
        lines.append(line);
        // Stops once past the limit, so a long head isn't split line by line to its end.
        if (position > kMaxHttpHeaderBytes)
            break;
    }
    if (headerEnd < 0) {
        // No empty line yet: past kMaxHttpHeaderBytes is already a 431; otherwise more input may
        // still finish the head.
        if (position > kMaxHttpHeaderBytes || input.size() > kMaxHttpHeaderBytes)
            return failed(431, "request header too large");
        return checkUnfinishedHead(input);
    }
    if (headerEnd > kMaxHttpHeaderBytes)
        return failed(431, "request header too large");

    HttpParse parse;
    HttpRequest &request = parse.request;
    // Exactly one space between parts: "GET  / HTTP/1.1" with two spaces splits into four parts
    // and is refused.
    const QList<QByteArray> parts = lines.first().split(' ');
    if (parts.size() != 3 || !isToken(parts.at(0)) || !parts.at(1).startsWith('/')
        || hasControlCharacters(parts.at(1)))
        return failed(400, "malformed request line");
    request.method = parts.at(0);
    request.target = parts.at(1);
    request.version = parts.at(2);
    if (!request.version.startsWith("HTTP/"))
        return failed(400, "malformed request line");
    if (request.version != "HTTP/1.1" && request.version != "HTTP/1.0")
        return failed(505, "only HTTP/1.0 and HTTP/1.1 are spoken here");

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        // colon <= 0 refuses a line with no colon or an empty name; a space before the colon fails
        // isToken.
        if (colon <= 0 || !isToken(line.left(colon)))
            return failed(400, "malformed header line");
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (hasControlCharacters(value))
            return failed(400, "malformed header line");
        request.headers.append({ line.left(colon).toLower(), value });
    }

    // header() returns only the first Transfer-Encoding, so any nonempty value refuses the
    // request.
    if (!request.header("transfer-encoding").isEmpty())
        return failed(501, "transfer codings are not supported");
    qsizetype length = 0;
    bool lengthSeen = false;
    for (const auto &header : request.headers) {
        if (header.first != "content-length")
            continue;
        // At most 18 digits keeps the value below 10^18, within qint64. Signs, spaces or an empty
        // value give -1. Repeated headers must agree: "5" and "5" pass, "5" and "6" fail.
        bool ok = header.second.size() <= 18;
        for (const char c : header.second)
            ok = ok && c >= '0' && c <= '9';
        const qsizetype value = ok && !header.second.isEmpty() ? header.second.toLongLong() : -1;
        if (value < 0 || (lengthSeen && value != length))
            return failed(400, "malformed Content-Length");
        length = value;
        lengthSeen = true;
    }
    if (length > kMaxHttpBodyBytes)
        return failed(413, "request body too large");
    // The head is whole but the body is short, so the result is Incomplete and the caller waits
    // for more bytes.
    if (input.size() - headerEnd < length)
        return {};

    request.body = input.mid(headerEnd, length);
    // The caller removes this many bytes and parses the next request from what is left.
    parse.consumed = headerEnd + length;
    parse.status = HttpParse::Complete;
    return parse;
}

QByteArray httpResponse(int status, const QByteArray &body, bool keepAlive)
{
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    // A 204 carries no body, so it gets no Content-Type or Content-Length either.
    if (status != 204) {
        response += "Content-Type: application/json\r\n";
        response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    }
    response += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    response += "\r\n";
    if (status != 204)
        response += body;
    return response;
}
