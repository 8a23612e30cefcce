// Arbitrary text through the masking of secrets (redactSecrets): the bytes read as UTF-8, and as
// UTF-16, which may hold lone surrogates; then the masked text again, as a log line that quotes
// an error excerpt would. Beyond the sanitizers, libFuzzer's time-out meets a masking that reads
// its text again for every name or bracket it finds.

#include "log.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    const QString utf8 = QString::fromUtf8(bytes, static_cast<qsizetype>(size));
    const QString utf16(reinterpret_cast<const QChar *>(data), static_cast<qsizetype>(size / 2));
    for (const QString &text : { utf8, utf16 })
        (void)redactSecrets(redactSecrets(text));
    return 0;
}
