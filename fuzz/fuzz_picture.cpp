// Arbitrary bytes as a backend picture through the gate, at the product's limits. Beyond the
// sanitizers it checks what the window relies on: the gate answers within its bounds, what it
// admits is one of the five formats within the limits and passes the gate again unchanged, and
// the decoders take what it admits at display size without failing (a refusal is fine, a crash,
// a leak or a hang is not) and within the memory the gate counted for it: every allocation while
// decoding is watched, and the most held at once must not pass the picture's count beyond its
// output at display size. The same bytes as the first bytes of a longer picture go through the
// header check too.

#include "heapPeak.h"
#include "pictureGate.h"
#include "pictureRoads.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Where a ticket's picture is shown, the largest box a backend picture of the full limits is
// decoded into.
const QSize box(720, 540);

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
    const PictureGate::Limits limits;
    const auto picture = PictureGate::admit(bytes, limits);
    if (picture) {
        check(picture->bytes.size() <= bytes.size());
        check(picture->size.width() >= 1 && picture->size.height() >= 1);
        check(qint64(picture->size.width()) * picture->size.height() <= limits.maxPixels);
        check(picture->decodeBytes <= limits.maxDecodeBytes);
        check(!PictureGate::formatName(picture->format).isEmpty());
        const auto again = PictureGate::admit(picture->bytes, limits);
        check(again && again->bytes == picture->bytes && again->size == picture->size);
        QImage image;
        qint64 peak = 0;
        {
            const HeapPeak watch;
            image = PictureGate::decode(*picture, box);
            peak = watch.bytes();
        }
        check(image.isNull() || (image.width() <= box.width() && image.height() <= box.height()));
        if (peak > picture->decodeBytes + PictureRoads::outputAllowance(box)) {
            std::fprintf(stderr,
                         "decoding held %lld bytes at once; the gate counted %lld beyond the output\n",
                         static_cast<long long>(peak), static_cast<long long>(picture->decodeBytes));
            std::abort();
        }
    }
    PictureGate::Limits header = limits;
    header.prefixOnly = true;
    const auto head = PictureGate::admit(bytes, header);
    // A whole picture that passes also passes as its own first bytes.
    check(!picture || head);
    return 0;
}
