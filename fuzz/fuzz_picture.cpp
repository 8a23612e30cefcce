// Arbitrary bytes as a backend picture through the gate. Beyond the sanitizers it checks what the
// window relies on: the gate answers within its bounds, what it admits is one of the five formats
// within the limits and passes the gate again unchanged, and the decoders take what it admits at
// display size without failing (a refusal is fine, a crash, a leak or a hang is not). The same
// bytes as the first bytes of a longer picture go through the header check too.

#include "pictureGate.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The image formats' plugins are found through the application object.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // Small limits, so that what is admitted decodes quickly enough to fuzz.
    PictureGate::Limits limits;
    limits.maxPixels = 1024 * 1024;
    limits.maxDecodeBytes = 8 * 1024 * 1024;
    const auto picture = PictureGate::admit(bytes, limits);
    if (picture) {
        check(picture->bytes.size() <= bytes.size());
        check(picture->size.width() >= 1 && picture->size.height() >= 1);
        check(qint64(picture->size.width()) * picture->size.height() <= limits.maxPixels);
        check(!PictureGate::formatName(picture->format).isEmpty());
        const auto again = PictureGate::admit(picture->bytes, limits);
        check(again && again->bytes == picture->bytes && again->size == picture->size);
        const QImage image = PictureGate::decode(*picture, QSize(64, 64));
        check(image.isNull() || (image.width() <= 64 && image.height() <= 64));
    }
    PictureGate::Limits header = limits;
    header.prefixOnly = true;
    const auto head = PictureGate::admit(bytes, header);
    // A whole picture that passes also passes as its own first bytes.
    check(!picture || head);
    return 0;
}
