#include "decoder.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QRandomGenerator>

class TestDecoder : public QObject
{
    Q_OBJECT

private slots:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("padded") << QByteArray("aGVsbG8=") << QByteArray("hello");
        QTest::newRow("unpadded") << QByteArray("aGVsbG8") << QByteArray("hello");
        QTest::newRow("double padding") << QByteArray("aGk=") << QByteArray("hi");
        QTest::newRow("no padding needed") << QByteArray("YWJj") << QByteArray("abc");
        QTest::newRow("wrapped lf") << QByteArray("aGVs\nbG8=") << QByteArray("hello");
        QTest::newRow("wrapped crlf and spaces") << QByteArray(" aGV\r\nsbG 8=\r\n") << QByteArray("hello");
        QTest::newRow("stops at first =") << QByteArray("aGk=aGk=") << QByteArray("hi");
        QTest::newRow("= mid-stream") << QByteArray("YW=JjZA==") << QByteArray("a");
        QTest::newRow("lone trailing char adds nothing") << QByteArray("YWJjZ") << QByteArray("abc");
        QTest::newRow("junk bytes skipped") << QByteArray("YW*Jj!#") << QByteArray("abc");
        QTest::newRow("only junk") << QByteArray("!!!***") << QByteArray();
        QTest::newRow("url-safe chars are skipped") << QByteArray("-_-_YWJj") << QByteArray("abc");
        QTest::newRow("high bytes skipped") << QByteArray("YW\xff\x80Jj") << QByteArray("abc");
        QTest::newRow("share links") << QByteArray(
            "c3M6Ly9ZV1Z6TFRJMU5pMW5ZMjA2Y0dGemMzZHZjbVE9QDEuMi4zLjQ6ODM4OCNKUC0xCg==")
                                     << QByteArray("ss://YWVzLTI1Ni1nY206cGFzc3dvcmQ=@1.2.3.4:8388#JP-1\n");
    }

    void decode()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        QCOMPARE(base64_decode(input), expected);
    }

    // The decoder takes whole groups at a time; whatever junk breaks them up, it must still give
    // what the byte-by-byte rule gives.
    void groupedDecodingMatchesTheByteRule()
    {
        const auto byteRule = [](const QByteArray &input) {
            static const QByteArray alphabet(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
            QByteArray out;
            quint32 accumulator = 0;
            int bits = -8;
            for (const char c : input) {
                if (c == '=')
                    break;
                const qsizetype value = alphabet.indexOf(c);
                if (value < 0)
                    continue;
                accumulator = (accumulator << 6) + quint32(value);
                bits += 6;
                if (bits >= 0) {
                    out.append(char((accumulator >> bits) & 0xFF));
                    bits -= 8;
                }
            }
            return out;
        };
        const QByteArray pieces("QUJDRA\n\r -_*=YWJjZGVmZ2hp+/Z");
        QRandomGenerator random(20251230);
        for (int round = 0; round < 2000; ++round) {
            QByteArray input;
            const int length = int(random.bounded(40));
            for (int i = 0; i < length; ++i)
                input.append(pieces.at(random.bounded(int(pieces.size()))));
            QCOMPARE(base64_decode(input), byteRule(input));
        }
    }

    void strictDecoding_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("padded") << QByteArray("aGk=") << true << QByteArray("hi");
        QTest::newRow("unpadded") << QByteArray("aGk") << true << QByteArray("hi");
        QTest::newRow("url-safe") << QByteArray("-_-_") << true << QByteArray("\xfb\xff\xbf");
        QTest::newRow("standard") << QByteArray("+/+/") << true << QByteArray("\xfb\xff\xbf");
        QTest::newRow("empty") << QByteArray() << true << QByteArray();
        QTest::newRow("whitespace") << QByteArray("aG k=") << false << QByteArray();
        QTest::newRow("junk") << QByteArray("aG*k") << false << QByteArray();
        QTest::newRow("lone character") << QByteArray("aGk=a") << false << QByteArray();
        QTest::newRow("padding in the middle") << QByteArray("aG=k") << false << QByteArray();
        QTest::newRow("padding on a whole group") << QByteArray("aGVs=") << false << QByteArray();
        QTest::newRow("three padding") << QByteArray("a===") << false << QByteArray();
    }

    void strictDecoding()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, valid);
        QFETCH(QByteArray, expected);
        const std::optional<QByteArray> decoded = decodeBase64Strict(input);
        QCOMPARE(decoded.has_value(), valid);
        if (valid)
            QCOMPARE(*decoded, expected);
    }

    void matchesQtOnWellFormedInput()
    {
        QByteArray data;
        for (int i = 0; i < 1024; ++i)
            data.append(char(i * 37 + 11));
        for (int length : { 0, 1, 2, 3, 4, 5, 511, 1024 }) {
            const QByteArray slice = data.left(length);
            QCOMPARE(base64_decode(slice.toBase64()), slice);
            QCOMPARE(base64_decode(slice.toBase64(QByteArray::OmitTrailingEquals)), slice);
        }
    }
};

BRINDLOW_TEST_MAIN(TestDecoder)
#include "test_decoder.moc"
