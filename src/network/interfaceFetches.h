#pragma once

#include <QUrl>

// The addresses the interface fetches on purpose by itself: the pictures that its pages name
// (payment-method icons). The QML engine's network access refuses every other request (see
// QmlNetworkAccess), so markup or an address from the backend cannot make the window reach out.
// Thread-safe: the engine fetches images from a thread of its own.
namespace InterfaceFetches {

// At most this many addresses are remembered; the oldest go first.
inline constexpr int MaxAddresses = 256;

// Lets the interface fetch `url` (http or https); anything else is ignored.
void allow(const QUrl &url);
bool isAllowed(const QUrl &url);

} // namespace InterfaceFetches
