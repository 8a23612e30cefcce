/*
 * Pins the behaviour of base64_decode. It is lenient: it skips whitespace, line breaks, URL-safe
 * letters, junk and high bytes, stops at the first '=', and drops a lone leftover character. On
 * well-formed input, padded or not, it must agree with Qt's encoder.
 */
#include "decoder.h"
#include "testEnvironment.h"

#include <QApplication>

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
        // Decoding stops at the first '=', so only "YW" counts, yielding one byte.
        QTest::newRow("= mid-stream") << QByteArray("YW=JjZA==") << QByteArray("a");
        // A fifth character on its own carries only six bits, too few for a byte, so it adds
        // nothing.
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

    void matchesQtOnWellFormedInput()
    {
        QByteArray data;
        // 37 is odd, so i * 37 + 11 truncated to char runs through all 256 byte values in each
        // block of 256.
        for (int i = 0; i < 1024; ++i)
            data.append(char(i * 37 + 11));
        // Lengths 0 to 5 cover each remainder modulo 3, so input with one and with two padding
        // characters is both exercised.
        for (int length : { 0, 1, 2, 3, 4, 5, 511, 1024 }) {
            const QByteArray slice = data.left(length);
            QCOMPARE(base64_decode(slice.toBase64()), slice);
            QCOMPARE(base64_decode(slice.toBase64(QByteArray::OmitTrailingEquals)), slice);
        }
    }
};

BRINDLOW_TEST_MAIN(TestDecoder)
#include "test_decoder.moc"
