/*
 * Decodes base64. base64_decode is lenient: it skips bytes outside the standard alphabet and stops
 * at the first "=". decodeBase64Strict checks the padding and length first, maps the URL-safe "-"
 * and "_" to "+" and "/", refuses any other byte outside the alphabet, and only then calls
 * base64_decode.
 */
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
    // Node lists run to megabytes: write into a buffer sized for the worst case, trim once.
    QByteArray out(encoded.size() * 3 / 4 + 1, Qt::Uninitialized);
    char *write = out.data();
    uint32_t accumulator = 0;
    // bits counts the buffered bits beyond one output byte. Starting at -8, the values move it to
    // -2, then 4 (a byte is written, back to -4), then 2 (a byte, -6), then 0 (a byte, -8). So
    // four characters give three bytes.
    int bits = -8;
    for (const char c : encoded) {
        if (c == '=')
            break;
        const int value = decodeTable[static_cast<unsigned char>(c)];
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
    // At most two "=" are stripped. A third one stays in the text and fails the alphabet check
    // below.
    while (length > 0 && encoded.at(length - 1) == '=' && padding < 2) {
        --length;
        ++padding;
    }
    // A remainder of 1 mod 4 leaves under 8 bits, so no byte can come from it. With padding, the
    // padded length must be a multiple of 4: "QQ==" and "QQ" pass, "QQ=" fails.
    if (length % 4 == 1 || (padding > 0 && (length + padding) % 4 != 0))
        return std::nullopt;

    QByteArray standard(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i) {
        char c = encoded.at(i);
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
        if (decodeTable[static_cast<unsigned char>(c)] < 0)
            return std::nullopt;
        standard[i] = c;
    }
    return base64_decode(standard);
}
