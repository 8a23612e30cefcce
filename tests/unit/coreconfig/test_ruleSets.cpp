// Reads the bundled rule sets the way the proxy core does and checks what the China address set
// holds. The reader here is written apart from the build tool that writes the set, so a fault in
// one isn't mirrored by the other.

#include "testEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QHostAddress>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include <zlib.h>

namespace {

// One inclusive address range. In a well-formed set, first and last have the same width.
struct IpRange
{
    QByteArray first; // 4 or 16 bytes, network order
    // Inclusive upper end, in the same layout as first.
    QByteArray last;
};

// Inflates one zlib stream through a 16 KiB buffer. It returns nullopt unless the stream reached
// its end and every input byte was consumed, so both truncation and trailing bytes fail.
std::optional<QByteArray> inflate(const QByteArray &stream)
{
    z_stream z {};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.constData()));
    z.avail_in = uInt(stream.size());
    QByteArray out;
    char buffer[16384];
    int status = Z_OK;
    // The loop runs while inflate reports progress. Buffer or data errors end it, and the check
    // below then rejects the result.
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof(buffer);
        status = ::inflate(&z, Z_NO_FLUSH);
        out.append(buffer, int(sizeof(buffer) - z.avail_out));
    }
    const bool whole = status == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return whole ? std::optional<QByteArray>(out) : std::nullopt;
}

// Sequential cursor over the inflated body. A read past the end sets a sticky failed flag and
// yields zeros, so callers can read a whole structure and check failed() once.
class Reader
{
public:
    explicit Reader(const QByteArray &data)
        : m_data(data)
    {
    }

    bool atEnd() const { return m_pos == m_data.size(); }
    bool failed() const { return m_failed; }

    quint8 byte()
    {
        if (m_pos >= m_data.size()) {
            m_failed = true;
            return 0;
        }
        return quint8(m_data.at(m_pos++));
    }

    // Little-endian base 128: seven bits per byte, and a set high bit means more bytes follow. For
    // example, 0xAC 0x02 gives 0x2C + (2 << 7) = 300. More than ten bytes gives 0 with failed set,
    // and a read past the end returns the partial value with failed set.
    quint64 uvarint()
    {
        quint64 value = 0;
        for (int shift = 0; shift < 64 && !m_failed; shift += 7) {
            const quint8 b = byte();
            value |= quint64(b & 0x7F) << shift;
            if (!(b & 0x80))
                return value;
        }
        m_failed = true;
        return 0;
    }

    // Eight bytes, most significant first. Bytes past the end read as zero and set failed.
    quint64 bigEndian64()
    {
        quint64 value = 0;
        for (int i = 0; i < 8; ++i)
            value = (value << 8) | byte();
        return value;
    }

    // A count larger than what remains sets failed without reading anything. Because of that
    // check, the int casts below cannot overflow.
    QByteArray bytes(quint64 count)
    {
        if (count > quint64(m_data.size() - m_pos)) {
            m_failed = true;
            return QByteArray();
        }
        const QByteArray out = m_data.mid(m_pos, int(count));
        m_pos += int(count);
        return out;
    }

private:
    QByteArray m_data;
    int m_pos = 0;
    bool m_failed = false;
};

// The destination IP ranges of a compiled rule set that holds one plain rule with an IP set,
// or an error text.
struct Decoded
{
    // Empty when the set was read without fault.
    QString error;
    quint8 version = 0;
    int ruleCount = 0;
    std::vector<IpRange> ranges;
};

// Reads the SRS layout: the three bytes "SRS", a version byte, then a zlib body. The body holds a
// uvarint rule count and, for each rule, a type byte (0 for plain) followed by items until 0xFF.
// Only item 6, a versioned destination IP set, is understood.
Decoded decode(const QByteArray &file)
{
    Decoded result;
    // The size check also catches a bare "SRS" with no version byte.
    if (!file.startsWith("SRS") || file.size() < 4) {
        result.error = QStringLiteral("no SRS header");
        return result;
    }
    result.version = quint8(file.at(3));
    const auto body = inflate(file.mid(4));
    if (!body) {
        result.error = QStringLiteral("body is not one whole zlib stream");
        return result;
    }
    Reader in(*body);
    result.ruleCount = int(in.uvarint());
    for (int rule = 0; rule < result.ruleCount && !in.failed(); ++rule) {
        if (in.byte() != 0) {
            result.error = QStringLiteral("not a plain rule");
            return result;
        }
        for (bool end = false; !end && !in.failed();) {
            switch (in.byte()) {
            case 6: { // destination IP set
                if (in.byte() != 1) {
                    result.error = QStringLiteral("unknown IP set version");
                    return result;
                }
                // The range count is a big-endian 64-bit number, unlike the uvarint length before
                // each address.
                const quint64 count = in.bigEndian64();
                for (quint64 i = 0; i < count && !in.failed(); ++i) {
                    IpRange range;
                    // Each address is a uvarint length followed by that many bytes. Widths are not
                    // checked here; rangesAreOrderedAndMerged requires 4 or 16.
                    range.first = in.bytes(in.uvarint());
                    range.last = in.bytes(in.uvarint());
                    result.ranges.push_back(range);
                }
                break;
            }
            // 0xFF ends the rule's items. A nonzero byte after it marks an inverted rule, which is
            // recorded, but reading goes on.
            case 0xFF:
                if (in.byte() != 0)
                    result.error = QStringLiteral("inverted rule");
                end = true;
                break;
            default:
                result.error = QStringLiteral("unexpected rule item");
                return result;
            }
        }
    }
    // A read past the end, or unread bytes after the last rule, counts as an error and replaces
    // any message recorded earlier.
    if (in.failed() || !in.atEnd())
        result.error = QStringLiteral("truncated or trailing data");
    return result;
}

QByteArray addressBytes(const QString &text)
{
    const QHostAddress address(text);
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 v4 = address.toIPv4Address();
        const char bytes[] = { char(v4 >> 24), char(v4 >> 16), char(v4 >> 8), char(v4) };
        return QByteArray(bytes, 4);
    }
    const Q_IPV6ADDR v6 = address.toIPv6Address();
    return QByteArray(reinterpret_cast<const char *>(v6.c), 16);
}

// Unsigned comparison of addresses of one family; IPv4 sorts before IPv6, as in the core.
int compare(const QByteArray &a, const QByteArray &b)
{
    // The shorter array sorts first, so every IPv4 address precedes every IPv6 one. Equal lengths
    // compare bytewise as unsigned through memcmp.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return std::memcmp(a.constData(), b.constData(), size_t(a.size()));
}

QByteArray successor(QByteArray address)
{
    for (int i = address.size() - 1; i >= 0; --i) {
        address[i] = char(quint8(address.at(i)) + 1);
        if (address.at(i) != 0)
            break;
    }
    return address;
}

// Linear scan over inclusive ranges. It does not rely on their order, so it still answers
// correctly if rangesAreOrderedAndMerged fails.
bool contains(const std::vector<IpRange> &ranges, const QByteArray &address)
{
    for (const IpRange &range : ranges) {
        if (compare(range.first, address) <= 0 && compare(address, range.last) <= 0)
            return true;
    }
    return false;
}

// Reads from the Qt resource path :/rules/. A missing resource gives an empty array, which then
// fails the header checks.
QByteArray bundled(const QString &name)
{
    QFile file(QStringLiteral(":/rules/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestRuleSets : public QObject
{
    Q_OBJECT

private:
    // Decoded once in initTestCase and shared by the test functions that follow.
    Decoded m_geoip;

private slots:
    void initTestCase() { m_geoip = decode(bundled(QStringLiteral("geoip-cn.srs"))); }

    void everyRuleSetIsReadable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("geoip-cn") << "geoip-cn.srs";
        QTest::newRow("geosite-geolocation-cn") << "geosite-geolocation-cn.srs";
        QTest::newRow("geosite-geolocation-!cn") << "geosite-geolocation-!cn.srs";
    }

    // A domain list is the empty placeholder or, built with the upstream files, holds rules (and
    // maybe a later format version) this reader doesn't follow: header and body are checked.
    void everyRuleSetIsReadable()
    {
        QFETCH(QString, name);
        const QByteArray file = bundled(name);
        QVERIFY2(file.startsWith("SRS"), qPrintable(name));
        // Only the header prefix and a complete inflate of the body are checked. The version and
        // the rules of these files are not read.
        QVERIFY(inflate(file.mid(4)).has_value());
    }

    void geoipHoldsOneRuleOfRanges()
    {
        QVERIFY2(m_geoip.error.isEmpty(), qPrintable(m_geoip.error));
        QCOMPARE(m_geoip.version, quint8(1));
        QCOMPARE(m_geoip.ruleCount, 1);
        // Thousands of ranges each way, not a token list.
        const auto v4 = std::count_if(m_geoip.ranges.begin(), m_geoip.ranges.end(),
                                      [](const IpRange &r) { return r.first.size() == 4; });
        // Counted by address width: more than 1000 IPv4 ranges and more than 1000 IPv6 ranges.
        QVERIFY2(v4 > 1000, qPrintable(QString::number(v4)));
        QVERIFY2(qint64(m_geoip.ranges.size()) - v4 > 1000,
                 qPrintable(QString::number(m_geoip.ranges.size())));
    }

    // The core looks addresses up by binary search: the ranges must be sorted, one family each,
    // and neither overlap nor touch.
    void rangesAreOrderedAndMerged()
    {
        QVERIFY(!m_geoip.ranges.empty());
        for (size_t i = 0; i < m_geoip.ranges.size(); ++i) {
            const IpRange &range = m_geoip.ranges[i];
            QVERIFY(range.first.size() == 4 || range.first.size() == 16);
            QCOMPARE(range.last.size(), range.first.size());
            QVERIFY(compare(range.first, range.last) <= 0);
            if (i > 0) {
                const IpRange &previous = m_geoip.ranges[i - 1];
                // Entries must be strictly increasing. The switch from 4 to 16 bytes passes this
                // check because compare orders by width first.
                QVERIFY2(compare(previous.last, range.first) < 0, qPrintable(QString::number(i)));
                // Ranges that touch, where the next first is the previous last plus one, should
                // have been merged into one range. This check applies only within one family.
                if (previous.last.size() == range.first.size())
                    QVERIFY2(successor(previous.last) != range.first, qPrintable(QString::number(i)));
            }
        }
    }

    void addressesInsideAndOutside_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("inside");
        // The boundary rows pair the first or last address of a range with the address just
        // outside it.
        QTest::newRow("114DNS") << "114.114.114.114" << true;
        QTest::newRow("AliDNS v4") << "223.5.5.5" << true;
        QTest::newRow("Guangdong resolver") << "202.96.128.86" << true;
        QTest::newRow("first of 1.0.1.0/24") << "1.0.1.0" << true;
        QTest::newRow("just before it, AU") << "1.0.0.255" << false;
        QTest::newRow("last of 1.0.2.0/23") << "1.0.3.255" << true;
        QTest::newRow("just after it, AU") << "1.0.4.0" << false;
        QTest::newRow("Google resolver") << "8.8.8.8" << false;
        QTest::newRow("NL root server") << "193.0.14.129" << false;
        QTest::newRow("loopback v4") << "127.0.0.1" << false;
        QTest::newRow("China Telecom v6") << "240e::1" << true;
        QTest::newRow("China Unicom v6") << "2408:8000::1" << true;
        QTest::newRow("AliDNS v6") << "2400:3200::1" << true;
        QTest::newRow("first of CERNET 2001:250::/32") << "2001:250::" << true;
        QTest::newRow("just before it") << "2001:24f:ffff:ffff:ffff:ffff:ffff:ffff" << false;
        QTest::newRow("last of 2001:256::/32") << "2001:256:ffff:ffff:ffff:ffff:ffff:ffff" << true;
        QTest::newRow("just after it") << "2001:257::" << false;
        QTest::newRow("Google resolver v6") << "2001:4860:4860::8888" << false;
        QTest::newRow("documentation v6") << "2001:db8::1" << false;
        QTest::newRow("loopback v6") << "::1" << false;
    }

    void addressesInsideAndOutside()
    {
        QFETCH(QString, address);
        // QTEST compares the lookup result with the row's "inside" column.
        QTEST(contains(m_geoip.ranges, addressBytes(address)), "inside");
    }
};

BRINDLOW_TEST_MAIN(TestRuleSets)
#include "test_ruleSets.moc"
