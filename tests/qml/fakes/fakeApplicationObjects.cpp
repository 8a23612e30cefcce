/*
 * Owns one fake per application object. Each fake records its starting state when this object is
 * built, so reset() can return to it. The QML context receives the addresses of these members, so
 * this object must outlive the context.
 */
#include "fakeApplicationObjects.h"

FakeApplicationObjects::FakeApplicationObjects()
{
    for (FakeObject *fake : all())
        fake->rememberDefaults();
}

QmlContextObjects FakeApplicationObjects::contextObjects()
{
    QmlContextObjects objects;
    objects.auth = &auth;
    objects.service = &service;
    objects.subscribeHandler = &subscribeHandler;
    objects.store = &store;
    objects.ticket = &ticket;
    objects.announcement = &announcement;
    objects.versionChecker = &versionChecker;
    objects.qrCode = &qrCode;
    objects.trayHandler = &trayHandler;
    return objects;
}

// Must list the same objects as contextObjects(); a fake left out here is never restored by
// reset().
QList<FakeObject *> FakeApplicationObjects::all()
{
    return { &auth,         &service,        &subscribeHandler, &store,      &ticket,
             &announcement, &versionChecker, &qrCode,           &trayHandler };
}

void FakeApplicationObjects::reset()
{
    for (FakeObject *fake : all())
        fake->reset();
    // Cleared once, after every fake, because all fakes write to this one journal.
    FakeObject::clearJournal();
}
