#include "decoder.h"

#include <array>
#include <cstdint>

namespace {

constexpr char base64_chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Byte -> 6-bit value, or -1 for a byte outside the alphabet.
constexpr std::array<int8_t, 256> makeTable()
{
    std::array<int8_t, 256> table {};
    for (auto &entry : table)
        entry = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(base64_chars[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr std::array<int8_t, 256> decodeTable = makeTable();

} // namespace

QByteArray base64_decode(const QByteArray &encoded)
{
    // Node lists run to megabytes: write into a buffer sized for the worst case, trim once, and
    // take four alphabet characters at a time while nothing is pending.
    QByteArray out(encoded.size() * 3 / 4 + 3, Qt::Uninitialized);
    char *write = out.data();
    const auto *read = reinterpret_cast<const unsigned char *>(encoded.constData());
    const auto *const end = read + encoded.size();
    uint32_t accumulator = 0;
    int bits = -8;
    while (read != end) {
        if (bits == -8 && end - read >= 4) {
            const int a = decodeTable[read[0]];
            const int b = decodeTable[read[1]];
            const int c = decodeTable[read[2]];
            const int d = decodeTable[read[3]];
            if ((a | b | c | d) >= 0) {
                const uint32_t group
                    = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | uint32_t(d);
                *write++ = static_cast<char>(group >> 16);
                *write++ = static_cast<char>((group >> 8) & 0xFF);
                *write++ = static_cast<char>(group & 0xFF);
                read += 4;
                continue;
            }
        }
        const unsigned char byte = *read++;
        if (byte == '=')
            break;
        const int value = decodeTable[byte];
        if (value < 0)
            continue;
        accumulator = (accumulator << 6) + static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 0) {
            *write++ = static_cast<char>((accumulator >> bits) & 0xFF);
            bits -= 8;
        }
    }
    out.truncate(write - out.constData());
    return out;
}

std::optional<QByteArray> decodeBase64Strict(const QByteArray &encoded)
{
    qsizetype length = encoded.size();
    qsizetype padding = 0;
    while (length > 0 && encoded.at(length - 1) == '=' && padding < 2) {
        --length;
        ++padding;
    }
    if (length % 4 == 1 || (padding > 0 && (length + padding) % 4 != 0))
        return std::nullopt;

    // Through pointers: indexing a QByteArray checks its bounds and its sharing at every byte, and
    // node lists run to megabytes.
    QByteArray standard(length, Qt::Uninitialized);
    const char *read = encoded.constData();
    char *write = standard.data();
    for (qsizetype i = 0; i < length; ++i) {
        char c = read[i];
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
        if (decodeTable[static_cast<unsigned char>(c)] < 0)
            return std::nullopt;
        write[i] = c;
    }
    return base64_decode(standard);
}
