#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <exception>

// The one failure value of the request layer: synchronous requests throw it, asynchronous ones
// hand it to their failure callback. Its four classes drive the retry rule and the pages'
// messages; userMessage() is what a page shows.
class NetworkError : public std::exception
{
public:
    NetworkError(QNetworkReply::NetworkError code, const QString &message, int httpStatusCode);
    // Built from a finished reply that reports an error; consumes the reply's remaining body.
    explicit NetworkError(QNetworkReply *reply);
    ~NetworkError() override;

    NetworkError(const NetworkError &) = default;
    NetworkError &operator=(const NetworkError &) = default;

    const char *what() const noexcept override;

    int errorCode() const { return m_errorCode; }
    int httpStatusCode() const { return m_httpStatusCode; }
    // The backend's message, the transport's text, or, for a reply this layer refused (its
    // deadline, its size, a broken body, a redirect), a fixed phrase of its own that the pages
    // translate.
    QString message() const;

    bool isConnectionError() const;
    bool isTimeoutError() const;
    bool isAuthError() const;
    bool isServerError() const;

    // The reply was refused for its size (see ReplyLimits): the server sent something no
    // backend of ours sends, which the user hears of as a server error.
    bool isReplyTooLarge() const { return m_replyTooLarge; }

    // One of four fixed sentences, or message() when none of the classes applies.
    QString userMessage() const;

    // The message rule for a failed reply's body: the backend's non-empty "msg", else the body
    // itself, else the transport's own description. Whatever comes from the body is an excerpt.
    static QString messageFromBody(const QByteArray &body, const QString &transportError);

    // Text from a peer made fit for a log line or a message box: plain text on one line, markup
    // dropped, at most MaxExcerptChars characters, secrets masked.
    static QString excerpt(const QString &text);
    static constexpr int MaxExcerptChars = 200;

private:
    int m_errorCode = QNetworkReply::NoError;
    int m_httpStatusCode = 0;
    QByteArray m_message;
    bool m_replyTooLarge = false;
};
