#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

// Where a stream was made. Filled in at the call site through the compiler builtins that
// GCC, Clang and MSVC share, so callers write `Logger() << ...` and still get their own place.
struct SourceLocation
{
    const char *file = "";
    int line = 0;
    const char *function = "";

    static constexpr SourceLocation current(const char *file = __builtin_FILE(), int line = __builtin_LINE(),
                                            const char *function = __builtin_FUNCTION())
    {
        return SourceLocation { file, line, function };
    }
};

// Collects one message and hands it on when destroyed.
class BaseStream
{
public:
    explicit BaseStream(const SourceLocation &location)
        : m_location(location)
    {
    }
    virtual ~BaseStream() = default;
    BaseStream(const BaseStream &) = delete;
    BaseStream &operator=(const BaseStream &) = delete;

    BaseStream &operator<<(const QString &text);
    BaseStream &operator<<(const QByteArray &bytes);
    BaseStream &operator<<(const char *text);
    BaseStream &operator<<(qint64 number);
    BaseStream &operator<<(int number) { return *this << qint64(number); }
    BaseStream &operator<<(quint64 number);

    // "[file:line] [function]: text"
    QString formatMessage() const;

protected:
    QByteArray m_buffer;
    SourceLocation m_location;
};

// Appends one line to log.txt in the application-data directory. Never throws, never reports.
// The file is the owner's alone (it lists the addresses the program talks to) and is kept
// small: past MaxLogBytes it becomes log.1.txt (replacing the one before) and a new one starts.
class Logger : public BaseStream
{
public:
    explicit Logger(const SourceLocation &location = SourceLocation::current());
    ~Logger() override;

    // Weeks of request lines at a couple of hundred bytes each.
    static constexpr qint64 MaxLogBytes = 4 * 1024 * 1024;

private:
    QString m_path;
};

// Prints one line to the debug output, unquoted. Every line carries this constructor's place,
// whoever makes the stream.
class Debugger : public BaseStream
{
public:
    Debugger()
        : BaseStream(SourceLocation { __FILE__, __LINE__, "Debugger::Debugger()" })
    {
    }
    ~Debugger() override;
};

// The application-data directory, created on demand. Throws std::runtime_error
// ("Failed to create app data directory") when it cannot be made. It holds the database, the
// configuration with the node credentials and the log, so it is the owner's alone (0700): made
// so, and an older one found wider is narrowed.
QString ensureAppDataDir();

// Makes `path` a directory that only its owner may enter: missing folders on the way are created
// so, and the directory itself is narrowed when found wider. Folders that already existed on the
// way are left alone. False when it can't be made.
bool ensurePrivateDirectory(const QString &path);

// Narrows an existing file to its owner (0600). False when that fails.
bool restrictToOwner(const QString &path);

// Masks secrets in a text that a log line or the window shows, each replaced by "<redacted>":
// - in the JSON the text holds (a reply's body, an object in a log line, a cut one up to the
//   cut), by its structure: a string under a credential's name (below), however deep, goes whole
//   whatever it reads like ("Correct Horse Battery Staple!", "1990-01-01"), and so does a number
//   there; a message (under a validation reply's "errors", "message", "msg") keeps its words but
//   for the secrets below and, under a credential's name, the words that look like one; every
//   other string is read as the free text below once its escapes are decoded;
// - in free text, the value after a name that names a credential (a token, password, secret,
//   key, signature, session or cookie: "access_token", "_token", "clashSecret", "X-API-Key",
//   "sign", but not "token_type" or "sign_type") and ":", "=" or "=>", with quotes, blanks,
//   brackets or markup between them, as plain text, cut JSON, forms (percent-encoded), HTML
//   (references), PHP dumps and SQL write them, also after a line break or a tab as JSON writes
//   them ("\npassword="). A quoted value goes whole, to its closing quote, and so does a value
//   after "=" or "=>"; a value after ": " or " = " only when it looks like a credential, since it
//   may be a word of a sentence ("Invalid token: please log in again" stays as it is), and
//   unquoted after ": " not when it reads as text ("Login session: 2024-05-01 12:00"); but a
//   value that holds a credential's name and its mark is no word (a chain, "session: password:
//   …", or a value glued to the name after it, "letmein.token: …") and goes whole. A name
//   inside another credential's value, masked or not, is read all the same, and its value goes
//   whatever it reads like: what is masked is the union of every value, none hiding the names
//   inside it;
// - Cookie and Set-Cookie headers to the end of their line, and the credentials of an
//   Authorization header after its scheme; those after "Basic" and "Bearer" anywhere;
// - the value of a form field or meta element named for a credential (<input name="_token">),
//   and the credentials of an SQL insert by their column's name;
// - every session token (JWT, base64 or base64url, padded or not) wherever it stands, also glued
//   to a word before it or split by line breaks or markup; password hashes and private keys;
// - the user information of links (share links' credentials too) and the base64 body of the
//   share links that carry their credentials in it, and a token in a subscription's path, also
//   with their slashes escaped ("vless:\/\/…") or percent-encoded ("vless%3A%2F%2F…").
// Meant for raw text: markup is read, not yet removed. Masking masked text keeps what was masked
// masked; where the first pass cut a JSON text short, the second may read it otherwise and mask more.
// Linear in the text, whatever it holds.
// The one masking rule of the program: error excerpts from peers (NetworkError::excerpt) and
// every log stream go through it (redactSecrets.cpp, secretMasking.h).
QString redactSecrets(const QString &text);

// An address as a log line names it: masked, without user information, query and fragment (a node
// list's address carries the subscription's token in its query), at most 200 characters.
QString loggedAddress(const QUrl &url);
