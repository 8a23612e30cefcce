// Build-time tool: turns one country's address ranges from tor-geoipdb's geoip and geoip6 files
// into a rule set in the proxy core's compiled binary format (version 1):
//
//   "SRS", version byte 1, then a zlib stream of
//     uvarint rule count (1),
//     rule type 0 (a plain rule), item 6 (destination IP set):
//       set version byte 1, uint64 big-endian range count,
//       per range: uvarint length + first address, uvarint length + last address
//       (4 bytes for IPv4, 16 for IPv6; sorted, IPv4 first, overlapping and adjacent ranges merged),
//     item 0xFF (end of rule), invert flag 0.
//
// The core keeps an IP set as such ranges (its compiler turns each CIDR into one), so the ranges
// go in directly; the set holds exactly the addresses of the CIDRs that cover them.
//
// Usage: brindlow-geoip-ruleset <country code> <geoip> <geoip6> <output.srs>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Address = std::array<quint8, 16>; // IPv4 in the first four bytes

struct Range
{
    Address first {};
    Address last {};
};

void fail(const QString &message)
{
    std::fprintf(stderr, "brindlow-geoip-ruleset: %s\n", qPrintable(message));
    std::exit(1);
}

Address ipv4(quint32 value)
{
    Address address {};
    for (int i = 0; i < 4; ++i)
        address[i] = quint8(value >> (24 - 8 * i));
    return address;
}

Address ipv6(const QString &text, bool *ok)
{
    const QHostAddress host(text);
    *ok = host.protocol() == QAbstractSocket::IPv6Protocol;
    Address address {};
    if (*ok) {
        const Q_IPV6ADDR raw = host.toIPv6Address();
        std::copy(raw.c, raw.c + 16, address.begin());
    }
    return address;
}

// Whether `next` starts right after `last`, as unsigned numbers of `width` bytes.
bool follows(const Address &last, const Address &next, int width)
{
    Address successor = last;
    for (int i = width - 1; i >= 0; --i) {
        if (++successor[i] != 0)
            return successor == next;
    }
    return false; // `last` was the highest address
}

// Lines "first,last,CC": IPv4 as decimal numbers (geoip) or IPv6 in text form (geoip6).
std::vector<Range> readRanges(const QString &path, const QString &country, bool v6)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read %1").arg(path));
    std::vector<Range> ranges;
    int lineNumber = 0;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() != 3)
            fail(QStringLiteral("%1:%2: expected first,last,country").arg(path).arg(lineNumber));
        if (fields.at(2) != country)
            continue;
        bool firstOk = false;
        bool lastOk = false;
        Range range;
        if (v6) {
            range.first = ipv6(fields.at(0), &firstOk);
            range.last = ipv6(fields.at(1), &lastOk);
        } else {
            range.first = ipv4(fields.at(0).toUInt(&firstOk));
            range.last = ipv4(fields.at(1).toUInt(&lastOk));
        }
        if (!firstOk || !lastOk || range.last < range.first)
            fail(QStringLiteral("%1:%2: not an address range").arg(path).arg(lineNumber));
        ranges.push_back(range);
    }
    return ranges;
}

std::vector<Range> merged(std::vector<Range> ranges, int width)
{
    std::sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) { return a.first < b.first; });
    std::vector<Range> result;
    for (const Range &range : ranges) {
        if (!result.empty()
            && (range.first <= result.back().last || follows(result.back().last, range.first, width))) {
            result.back().last = std::max(result.back().last, range.last);
            continue;
        }
        result.push_back(range);
    }
    return result;
}

void writeUvarint(QByteArray &out, quint64 value)
{
    while (value >= 0x80) {
        out.append(char(quint8(value) | 0x80));
        value >>= 7;
    }
    out.append(char(value));
}

void writeAddress(QByteArray &out, const Address &address, int width)
{
    writeUvarint(out, quint64(width));
    out.append(reinterpret_cast<const char *>(address.data()), width);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        fail(QStringLiteral("usage: brindlow-geoip-ruleset <country code> <geoip> <geoip6> <output.srs>"));
    const QString country = args.at(1);

    const std::vector<Range> v4 = merged(readRanges(args.at(2), country, false), 4);
    const std::vector<Range> v6 = merged(readRanges(args.at(3), country, true), 16);
    if (v4.empty() || v6.empty())
        fail(QStringLiteral("no ranges for %1").arg(country));

    QByteArray body;
    writeUvarint(body, 1); // one rule
    body.append(char(0)); // a plain rule
    body.append(char(6)); // its destination IP set
    body.append(char(1)); // set format version
    const quint64 count = quint64(v4.size() + v6.size());
    for (int shift = 56; shift >= 0; shift -= 8)
        body.append(char(quint8(count >> shift)));
    for (const Range &range : v4) {
        writeAddress(body, range.first, 4);
        writeAddress(body, range.last, 4);
    }
    for (const Range &range : v6) {
        writeAddress(body, range.first, 16);
        writeAddress(body, range.last, 16);
    }
    body.append(char(0xFF)); // end of the rule
    body.append(char(0)); // not inverted

    // qCompress writes a zlib stream behind a 4-byte length of its own.
    const QByteArray stream = qCompress(body, 9).mid(4);

    QSaveFile out(args.at(4));
    if (!out.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write %1").arg(args.at(4)));
    out.write("SRS\x01", 4);
    out.write(stream);
    if (!out.commit())
        fail(QStringLiteral("cannot write %1").arg(args.at(4)));
    std::printf("%s: %zu IPv4 and %zu IPv6 ranges of %s\n", qPrintable(args.at(4)), v4.size(), v6.size(),
                qPrintable(country));
    return 0;
}
