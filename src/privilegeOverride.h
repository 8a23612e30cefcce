#pragma once

#include <optional>

// The answers tests force through Privilege::force...ForTesting(); read by the platform files.
namespace PrivilegeOverride {
std::optional<bool> elevated();
std::optional<bool> elevationOutcome();
} // namespace PrivilegeOverride
