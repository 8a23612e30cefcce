/*
 * Keeps the answers tests force for elevation checks in atomics, so a setter and a reader on
 * different threads see whole values.
 */
#include "privilegeOverride.h"

#include "privilege.h"

#include <atomic>

namespace {

// -1: the system answers; 0 and 1: the forced answer.
std::atomic<int> forcedElevated { -1 };
std::atomic<int> forcedOutcome { -1 };

// nullopt becomes -1, false 0, true 1.
int encode(std::optional<bool> value)
{
    return value ? int(*value) : -1;
}

std::optional<bool> decode(int value)
{
    // Any value of 0 or above other than 1 reads as false.
    if (value < 0)
        return std::nullopt;
    return value == 1;
}

} // namespace

void Privilege::forceElevatedForTesting(std::optional<bool> elevated)
{
    forcedElevated = encode(elevated);
}

void Privilege::forceElevationOutcomeForTesting(std::optional<bool> granted)
{
    forcedOutcome = encode(granted);
}

std::optional<bool> PrivilegeOverride::elevated()
{
    return decode(forcedElevated);
}

std::optional<bool> PrivilegeOverride::elevationOutcome()
{
    return decode(forcedOutcome);
}
