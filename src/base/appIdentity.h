#pragma once

#include "appVersion.h"

// Who the program is. The organisation and application names fix where the INI settings file
// and the application-data directory live.
namespace AppIdentity {
inline constexpr char OrganizationName[] = "brindlow";
inline constexpr char ApplicationName[] = "brindlow";
inline constexpr char ProductTitle[] = "Brindlow VPN";
inline constexpr char Version[] = BRINDLOW_VERSION; // from project() in CMakeLists.txt
inline constexpr int VersionCode = 900;
inline constexpr char PackageId[] = "com.brindlow.app";
inline constexpr char VersionDocumentPath[] = "/gh/tarnhollow/minsupver@main/brindlow.json";
} // namespace AppIdentity
