#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;

// Which addresses the program talks to, and where a redirect may take it. A redirect is decided by
// the peer, not by us: each hop is held to a rule of what its request may reach, so a peer cannot
// send the program on to an address it would never have asked for itself (a service on this
// machine, another machine of the user's network, plain text instead of TLS).
namespace AddressRules {

using Rule = std::function<bool(const QUrl &)>;

// "localhost", 127.0.0.0/8 or ::1 (QUrl gives IPv6 hosts without brackets).
bool isLoopbackHost(const QString &host);

// Whether `host` is this machine, a private, shared or link-local network, or the unspecified
// address: "localhost" and names under it, 127/8, 0/8, 10/8, 172.16/12, 192.168/16, 169.254/16,
// 100.64/10 (carrier-grade NAT and mesh VPNs), ::, ::1, fe80::/10, fec0::/10, fc00::/7, and an
// IPv6 spelling that carries one of those IPv4 addresses.
// QUrl has already turned the other numeric spellings of an IPv4 host (127.1, 2130706433,
// 0x7f000001) into dotted decimal. A name is judged as it is written: what it resolves to is the
// resolver's.
bool isPrivateHost(const QString &host);

// Any http or https address with a host: where the interface's pictures may move on to.
bool isWebAddress(const QUrl &url);

// The rule of the program's own services (the backend, the version document): https to any
// host, plain http only to a loopback host (the demo and the tests), no user information.
// Whoever sets our environment or answers a request must not move the session token, the node
// lists or the version gate onto a plain-text connection to another machine.
bool isServiceAddress(const QUrl &url);

// Whether a request now at `from` may follow a redirect to `to`: to http or https only, never
// from https down to http, never from a public host onto a private one (isPrivateHost), and `to`
// passes `rule`.
bool mayFollow(const QUrl &from, const QUrl &to, const Rule &rule);

// Holds every hop of `reply` to mayFollow, each hop judged from the address before it. The
// reply must have been sent with QNetworkRequest::UserVerifiedRedirectPolicy: a hop that may be
// followed is, any other aborts the reply, marked ReplyLimits::Refusal::Redirect, and is logged
// without its query (a node list's address carries the subscription's token).
void guardRedirects(QNetworkReply *reply, Rule rule);

} // namespace AddressRules
