#include "pictureWebpLossless.h"

#include <QList>

#include <array>
#include <bitset>
#include <memory>

namespace PictureGate::Containers {

namespace {

// Bits of the stream, least significant first; past the end it reads zeros and says so.
class LosslessBits
{
public:
    explicit LosslessBits(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    quint32 read(int count)
    {
        quint32 value = 0;
        for (int i = 0; i < count; ++i)
            value |= quint32(bit()) << i;
        return value;
    }
    int bit()
    {
        if (m_at >= m_bytes.size() * 8) {
            m_ended = true;
            return 0;
        }
        const int value = (quint8(m_bytes[m_at >> 3]) >> (m_at & 7)) & 1;
        ++m_at;
        return value;
    }
    bool ended() const { return m_ended; }

private:
    QByteArrayView m_bytes;
    qint64 m_at = 0;
    bool m_ended = false;
};

constexpr int MaxCodeLength = 15;

// A canonical prefix code read from the stream: a code of one symbol takes no bits.
class PrefixCode
{
public:
    // False when the lengths make no code the decoder accepts: none used, one too long, or a tree
    // that is not full.
    bool build(const QList<int> &lengths)
    {
        m_counts.fill(0);
        m_symbols.clear();
        for (const int length : lengths) {
            if (length > MaxCodeLength)
                return false;
            ++m_counts[size_t(length)];
        }
        for (int length = 1; length <= MaxCodeLength; ++length) {
            for (qsizetype symbol = 0; symbol < lengths.size(); ++symbol) {
                if (lengths[symbol] == length)
                    m_symbols.append(int(symbol));
            }
        }
        if (m_symbols.size() == 1)
            return true;
        qint64 open = 1;
        for (int length = 1; length <= MaxCodeLength; ++length) {
            open = open * 2 - m_counts[size_t(length)];
            if (open < 0)
                return false;
        }
        return !m_symbols.isEmpty() && open == 0;
    }

    int decode(LosslessBits &bits) const
    {
        if (m_symbols.size() == 1)
            return m_symbols.first();
        int code = 0;
        int first = 0;
        int index = 0;
        for (int length = 1; length <= MaxCodeLength; ++length) {
            code |= bits.bit();
            const int count = m_counts[size_t(length)];
            if (code - first < count)
                return m_symbols[index + code - first];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -1;
    }

    bool single() const { return m_symbols.size() == 1; }

private:
    std::array<int, MaxCodeLength + 1> m_counts {};
    QList<int> m_symbols;
};

constexpr int LiteralCodes = 256;
constexpr int LengthCodes = 24;
constexpr int DistanceCodes = 40;
constexpr int MaxCacheBits = 11;
constexpr int MaxGroups = 1 << 16;

// The decoder's Huffman table entries a group takes, by colour cache bits (four bytes each), and
// what it keeps beside them for a group (its five tables' heads and a packed table).
constexpr std::array<qint64, MaxCacheBits + 1> tableEntries { 2954, 2956, 2958, 2962, 2970, 2986,
                                                              3018, 3082, 3210, 3466, 3978, 5004 };
constexpr qint64 GroupBytes = 576;

qint64 subsampled(qint64 size, int bits)
{
    return (size + (qint64(1) << bits) - 1) >> bits;
}

// Reads one prefix code of `alphabet` symbols, as the decoder does; false when it is not one.
bool readCode(LosslessBits &bits, int alphabet, PrefixCode *code)
{
    QList<int> lengths(alphabet, 0);
    if (bits.read(1)) {
        const int symbols = int(bits.read(1)) + 1;
        const int first = int(bits.read(bits.read(1) ? 8 : 1));
        if (first < alphabet)
            lengths[first] = 1;
        if (symbols == 2) {
            const int second = int(bits.read(8));
            if (second < alphabet)
                lengths[second] = 1;
        }
        return !bits.ended() && code->build(lengths);
    }
    static constexpr int order[] { 17, 18, 0, 1, 2, 3, 4, 5, 16, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };
    QList<int> lengthLengths(19, 0);
    const int count = int(bits.read(4)) + 4;
    for (int i = 0; i < count; ++i)
        lengthLengths[order[i]] = int(bits.read(3));
    PrefixCode lengthCode;
    if (!lengthCode.build(lengthLengths))
        return false;
    int maxSymbol = alphabet;
    if (bits.read(1)) {
        maxSymbol = 2 + int(bits.read(2 + 2 * int(bits.read(3))));
        if (maxSymbol > alphabet)
            return false;
    }
    int previous = 8;
    for (int symbol = 0; symbol < alphabet && maxSymbol-- > 0 && !bits.ended();) {
        const int length = lengthCode.decode(bits);
        if (length < 0)
            return false;
        if (length < 16) {
            lengths[symbol++] = length;
            if (length != 0)
                previous = length;
            continue;
        }
        static constexpr int extraBits[] { 2, 3, 7 };
        static constexpr int offsets[] { 3, 3, 11 };
        const int repeat = int(bits.read(extraBits[length - 16])) + offsets[length - 16];
        if (symbol + repeat > alphabet)
            return false;
        for (int i = 0; i < repeat; ++i)
            lengths[symbol++] = length == 16 ? previous : 0;
    }
    return !bits.ended() && code->build(lengths);
}

// Skips the extra bits of a length or distance prefix symbol; the value they make.
int prefixValue(int symbol, LosslessBits &bits)
{
    if (symbol < 4)
        return symbol + 1;
    const int extra = (symbol - 2) >> 1;
    return ((2 + (symbol & 1)) << extra) + int(bits.read(extra)) + 1;
}

struct Reading
{
    qint64 bytes = 0; // what the decoder holds for what was read
    // The (red, green) pairs of the entropy image's literal pixels: the groups it names.
    std::unique_ptr<std::bitset<MaxGroups>> groups;
    int largestGroup = 0;
};

// One image of the stream that is not the picture itself (a transform's, the entropy image),
// read symbol by symbol as the decoder reads it. Copies only repeat pixels already there, so
// the groups an entropy image names are those of its literals (and 0, which the colour cache
// starts with). False when the stream breaks.
bool readSubImage(LosslessBits &bits, qint64 width, qint64 height, Reading *reading, bool entropyImage)
{
    int cacheBits = 0;
    if (bits.read(1)) {
        cacheBits = int(bits.read(4));
        if (cacheBits < 1 || cacheBits > MaxCacheBits)
            return false;
    }
    const std::array<int, 5> alphabets { LiteralCodes + LengthCodes + (cacheBits ? 1 << cacheBits : 0),
                                         LiteralCodes, LiteralCodes, LiteralCodes, DistanceCodes };
    std::array<PrefixCode, 5> codes;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (!readCode(bits, alphabets[i], &codes[i]))
            return false;
    }
    reading->bytes
        += width * height * 4 + tableEntries[size_t(cacheBits)] * 4 + GroupBytes + (qint64(4) << cacheBits);
    if (entropyImage)
        reading->groups->set(0);
    for (qint64 left = width * height; left > 0;) {
        // Codes of one symbol take no bits: a picture of them is read at once.
        if (codes[0].single() && codes[1].single() && codes[2].single() && codes[3].single()
            && codes[0].decode(bits) < LiteralCodes) {
            if (entropyImage) {
                const int group = codes[1].decode(bits) << 8 | codes[0].decode(bits);
                reading->groups->set(size_t(group));
                reading->largestGroup = qMax(reading->largestGroup, group);
            }
            break;
        }
        const int green = codes[0].decode(bits);
        if (green < 0 || bits.ended())
            return false;
        if (green < LiteralCodes) {
            const int red = codes[1].decode(bits);
            if (codes[2].decode(bits) < 0 || codes[3].decode(bits) < 0 || red < 0)
                return false;
            if (entropyImage) {
                const int group = red << 8 | green;
                reading->groups->set(size_t(group));
                reading->largestGroup = qMax(reading->largestGroup, group);
            }
            --left;
        } else if (green < LiteralCodes + LengthCodes) {
            const int length = prefixValue(green - LiteralCodes, bits);
            const int distance = codes[4].decode(bits);
            if (distance < 0)
                return false;
            prefixValue(distance, bits);
            if (length > left)
                return false;
            left -= length;
        } else {
            --left; // from the colour cache
        }
        if (bits.ended())
            return false;
    }
    return !bits.ended();
}

} // namespace

std::optional<qint64> losslessStreamBytes(QByteArrayView stream, qint64 width, qint64 height, bool withHeader,
                                          bool prefixOnly)
{
    LosslessBits bits(stream);
    Reading reading;
    const auto cut = [&]() -> std::optional<qint64> {
        if (prefixOnly && bits.ended())
            return reading.bytes;
        return std::nullopt;
    };
    if (withHeader) {
        // Signature, sides less one (14 bits each), alpha hint, version.
        if (bits.read(8) != 0x2f)
            return std::nullopt;
        width = qint64(bits.read(14)) + 1;
        height = qint64(bits.read(14)) + 1;
        bits.read(1);
        if (bits.read(3) != 0)
            return std::nullopt;
    }
    // Transforms, each kind at most once: predictor and colour transforms carry an image at a
    // fraction of the picture's size, the palette one its colours (and packs the pixels).
    qint64 codedWidth = width;
    int seen = 0;
    while (bits.read(1)) {
        const int kind = int(bits.read(2));
        if (seen & (1 << kind))
            return std::nullopt;
        seen |= 1 << kind;
        if (kind == 0 || kind == 1) {
            const int sizeBits = int(bits.read(3)) + 2;
            if (!readSubImage(bits, subsampled(codedWidth, sizeBits), subsampled(height, sizeBits), &reading,
                              false))
                return cut();
        } else if (kind == 3) {
            const int colours = int(bits.read(8)) + 1;
            if (!readSubImage(bits, colours, 1, &reading, false))
                return cut();
            reading.bytes += 256 * 4;
            codedWidth = subsampled(codedWidth, colours > 16 ? 0 : colours > 4 ? 1 : colours > 2 ? 2 : 3);
        }
    }
    int cacheBits = 0;
    if (bits.read(1)) {
        cacheBits = int(bits.read(4));
        if (cacheBits < 1 || cacheBits > MaxCacheBits)
            return std::nullopt;
    }
    // The picture's own pixels (in its coded width) and the rows it transforms them in.
    reading.bytes += codedWidth * height * 4 + width * 17 * 4 + (qint64(4) << cacheBits);
    // Groups of prefix codes, each for the part of the picture the entropy image names; the
    // decoder makes tables for every group up to the largest named (or for those named, when
    // that is more than a thousand or than the picture has pixels).
    qint64 groups = 1;
    if (bits.read(1)) {
        const int sizeBits = int(bits.read(3)) + 2;
        reading.groups = std::make_unique<std::bitset<MaxGroups>>();
        const bool read = readSubImage(bits, subsampled(codedWidth, sizeBits), subsampled(height, sizeBits),
                                       &reading, true);
        if (!read && !(prefixOnly && bits.ended()))
            return std::nullopt;
        const qint64 largest = qint64(reading.largestGroup) + 1;
        groups = largest > 1000 || largest > codedWidth * height ? qint64(reading.groups->count()) : largest;
        reading.bytes += largest * 4;
    }
    return reading.bytes + groups * (tableEntries[size_t(cacheBits)] * 4 + GroupBytes);
}

} // namespace PictureGate::Containers
