#pragma once

#include "fakeAnnouncementHandler.h"
#include "fakeAuth.h"
#include "fakeQrCodeHandler.h"
#include "fakeService.h"
#include "fakeStoreHandler.h"
#include "fakeSubscribeHandler.h"
#include "fakeTicketHandler.h"
#include "fakeTrayHandler.h"
#include "fakeVersionChecker.h"
#include "qmlContext.h"

// One fake of each application object the interface uses, ready to publish under the real names.
// `subscription` has no fake: no page reads it, so it is published as null.
class FakeApplicationObjects
{
public:
    FakeApplicationObjects();

    // Everything but appInfo, which the harness fills with the real map.
    QmlContextObjects contextObjects();
    QList<FakeObject *> all();

    // Every fake back to the state it was made with; the shared journal emptied.
    void reset();

    FakeAuth auth;
    FakeService service;
    FakeSubscribeHandler subscribeHandler;
    FakeStoreHandler store;
    FakeTicketHandler ticket;
    FakeAnnouncementHandler announcement;
    FakeVersionChecker versionChecker;
    FakeQrCodeHandler qrCode;
    FakeTrayHandler trayHandler;
};
