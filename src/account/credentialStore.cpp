/*
 * Gives each store result a short lower-case text, and "unknown" for a value outside the enum.
 */
#include "credentialStore.h"

const char *CredentialStore::resultName(Result result)
{
    switch (result) {
    case Result::Ok:
        return "ok";
    case Result::NotFound:
        return "not found";
    case Result::Unavailable:
        return "unavailable";
    }
    return "unknown";
}
