#include "elevatedInstanceHook.h"

#include "service.h"
#include "versionChecker.h"

#include <QObject>

void installElevatedInstanceHook(service *controller)
{
    // Queued: the resume starts the core and waits for the control API, which must not happen
    // inside the version checker's own signal.
    QObject::connect(
        VersionChecker::getInstance(), &VersionChecker::canUseAppChanged, controller,
        [controller, resumed = false]() mutable {
            if (resumed || !VersionChecker::getInstance()->canUseApp())
                return;
            resumed = true;
            // TUN first, so that the configuration the resume writes has the TUN inbound.
            controller->setTunEnabled(true);
            controller->resumePendingConnection();
        },
        Qt::QueuedConnection);
}
