#pragma once

// The proxy core's library interface: two C functions. On Windows they come from the core's own
// DLL; elsewhere from core-standin/, which exports the same two symbols.
//
// Both return a NUL-terminated UTF-8 text: empty on success, else the error. The text belongs to
// the library (never free it) and stays valid until the next call of the same function; there is
// no later notification, the returned text is the whole outcome.

#if defined(_WIN32)
#if defined(BRINDLOW_CORE_BUILD)
#define BRINDLOW_CORE_API __declspec(dllexport)
#else
#define BRINDLOW_CORE_API __declspec(dllimport)
#endif
#else
#define BRINDLOW_CORE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Reads the configuration document at `utf8Path` and starts the core with it.
BRINDLOW_CORE_API const char *start(const char *utf8Path);

// Stops the core that `start` started.
BRINDLOW_CORE_API const char *stop(void);

#ifdef __cplusplus
}
#endif
