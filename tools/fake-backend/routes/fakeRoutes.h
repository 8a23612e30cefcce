#pragma once

class FakeBackend;

// One registration function per endpoint group; each file of this folder holds one group.
namespace FakeRoutes {
void registerVersionRoutes(FakeBackend &backend);
void registerCommonRoutes(FakeBackend &backend);
void registerAuthRoutes(FakeBackend &backend);
void registerUserRoutes(FakeBackend &backend);
void registerSubscribeRoutes(FakeBackend &backend);
void registerTicketRoutes(FakeBackend &backend);
void registerAnnouncementRoutes(FakeBackend &backend);
void registerStoreRoutes(FakeBackend &backend);
void registerPaymentPageRoutes(FakeBackend &backend);
} // namespace FakeRoutes
