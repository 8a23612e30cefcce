#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// What a secret looks like, for the masking of redactSecrets (log.h): the names that name one,
// the values that look like one, and session tokens wherever they stand. The masking decides
// where a value stands (redactSecrets.cpp); these decide what it is.
namespace SecretShapes {

// What stands where a secret stood.
inline constexpr QLatin1String Marker("<redacted>");

// What a name of a value says it holds.
enum class KeyKind
{
    None, // not a credential ("name", "token_type", "sign_type", "design", "tokens")
    Credential, // a token, password, secret, signature, session, key or user UUID ("access_token",
                // "clashSecret", "X-API-Key", "password_confirmation", "laravel_session", "sign", "uuid")
    Authorization, // the Authorization header: a scheme, then the credentials
    Cookie, // a Cookie or Set-Cookie header: cookies up to the end of the line
};

// The kind of `key`, read word by word: words are split at what is neither a letter nor a digit
// ("_", "-", ".", a blank) and where a capital follows a small letter or a digit, in any case
// ("accessToken", "XSRF-TOKEN", "Access Token"); the words that only a capital split apart are
// also read joined, as the name spells them ("passWord", "userPassWord").
KeyKind keyKind(QStringView key);

// Whether `value` looks like a credential rather than a word: at least six characters with a
// digit or with capitals past the first letter among small ones, or a long unbroken run of the
// base64 alphabets. "please", "expired" and "Invalid" do not; hex, base64 and UUIDs do. ASCII
// written full width reads as the ASCII it stands for.
bool looksLikeCredential(QStringView value);

// Whether `value` reads as text rather than as a credential: a sentence ("The password field is
// required.", "密码 不能为空。"), Chinese or Japanese prose with short counts in their units at most
// ("长度至少8位", not "我爱你1314" nor "我是大帅哥88"), a date or a time ("2024-05-01",
// "2024-05-01T12:00:00.000000Z", "12:00:05").
// Only for a value a free text puts after "name: ", where it may be the rest of a sentence.
bool readsAsText(QStringView value);

// Where a masked stretch of a text starts and ends (one past it).
struct Span
{
    qsizetype from = 0;
    qsizetype to = 0;
};

// The words of a message that look like a credential (looksLikeCredential): what a validation
// reply may quote of a password ("Your password Tr0ub4dor3 is too common."). A word is a run
// without blanks and without Chinese, Japanese or Korean, less the punctuation around it, so
// that "パスワードは8文字以上" holds only "8"; ASCII written full width reads as the ASCII it
// stands for ("密码Ｔｒ０ｕｂ４ｄｏｒ３" holds "Ｔｒ０ｕｂ４ｄｏｒ３"). A word that does not look like a
// credential whole is read again in the parts its full-width punctuation splits it into, as
// blanks would ("令牌ｉｄ：<token>无效" holds the token).
QList<Span> credentialWords(QStringView text);

// Session tokens (JWTs) in `text`: three parts split by dots, of which the first two decode to
// JSON objects ("{" and a quoted name); the signature may be empty. Both base64 alphabets,
// padded or not, also percent-encoded padding; the first part may be glued to a word before it,
// and the token may be split by line breaks (raw, as JSON writes them, or as references) or by
// markup. Linear in the text.
QList<Span> sessionTokens(const QString &text);

} // namespace SecretShapes
