#pragma once

#include "fakeBackend.h"

#include <QString>

// The fake backend's demo data (tools/fake-backend/data/) as the tests name it.
namespace Demo {

// The e-mail account: a VIP subscription and a free one.
inline const QString Email = QString::fromLatin1(FakeBackend::DemoEmail);
inline const QString Password = QString::fromLatin1(FakeBackend::DemoPassword);
inline constexpr int UserId = 1001;
inline const QString VipSubscriptionToken = QStringLiteral("b3c1f0e2a9d84e57a1c6d0f4e2b7a915");

// The telephone account's national number (+86); same password.
inline const QString Telephone = QString::fromLatin1(FakeBackend::DemoTelephone);

// Every code the fake sends by e-mail or SMS.
inline const QString Code = FakeData::verificationCode();

} // namespace Demo
