#pragma once

#include <QString>

// What the client hands to the system's default handler (the browser, a payment app) of an
// address that came from outside: an announcement's link, the official website of the version
// document and the legal pages under it, a checkout address. Whatever else a caller asks of the
// address (its scheme, its host), it goes through here first.
namespace OutsideAddress {

// `address` (trimmed) without user information: a name or password before an "@" in the
// authority ("https://user:pass@evil.example/") would reach the browser, which may show it as if
// it were the site, or send it on. Read the way the system's handler reads it (QUrl, tolerant);
// an address with user information comes back re-written without it (fully encoded), any other
// as it was given. "" when it is no address at all, or when it hides an "@" in an authority QUrl
// does not see ("https:user@host", which browsers read as user information).
QString withoutUserInfo(const QString &address);

} // namespace OutsideAddress
