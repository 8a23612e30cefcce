#pragma once

// Every record of the backend protocol, with API::fromJson, API::arrayFromJson and
// API::SuccessMsg.
#include "apiCommon.h"
#include "apiOrder.h"
#include "apiSubscribe.h"
#include "apiTicket.h"
#include "apiUser.h"
