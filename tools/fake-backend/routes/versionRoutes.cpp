#include "fakeBackend.h"
#include "fakeRoutes.h"

// The minimum-version document, served from the same path as on the static host.
void FakeRoutes::registerVersionRoutes(FakeBackend &backend)
{
    backend.route("GET", QStringLiteral("/gh/tarnhollow/minsupver@main/brindlow.json"),
                  [&backend](const FakeRequest &) {
                      return FakeResponse::json(backend.data().value(QStringLiteral("version")));
                  });
}
