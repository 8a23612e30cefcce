/*
 * Tests TintedIconProvider, which takes an id of the form name?color=hex and returns that icon's
 * drawing recoloured in the tint. Every test goes through request, which builds a new provider,
 * asks it for the image at a requested size, passes back the natural size the provider reports and
 * converts the image to ARGB32 so pixels are read from one format. The tests cover which icons
 * exist, which drawing each menu icon holds, how pixels take the tint, how the size is chosen and
 * which ids yield a null image.
 */
#include "testEnvironment.h"
#include "tintedIconProvider.h"

#include <QApplication>
#include <QFile>
#include <QImage>

namespace {

// Names that must each resolve to an icon; everyInterfaceIconIsThere requests every one.
const QStringList interfaceIcons {
    "announcement",  "arrow-left", "check",   "chevron-right", "close",    "connect",    "crown",
    "external-link", "eye",        "eye-off", "globe",         "image-up", "language",   "lock",
    "logout",        "menu",       "moon",    "pin",           "plus",     "refresh-cw", "reward",
    "shuffle",       "store",      "sun",     "ticket",        "user"
};

QImage request(const QString &id, const QSize &requested, QSize *natural = nullptr)
{
    TintedIconProvider provider;
    QSize size;
    const QImage image = provider.requestImage(id, &size, requested);
    if (natural)
        *natural = size;
    // Converting a null image gives a null image, so refused ids still come back null.
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestTintedIconProvider : public QObject
{
    Q_OBJECT

private slots:
    void everyInterfaceIconIsThere()
    {
        for (const QString &name : interfaceIcons) {
            // Any valid tint would do here; the test only checks that an image comes back.
            const QImage image = request(name + "?color=ff000000", QSize(24, 24));
            QVERIFY2(!image.isNull(), qPrintable(name));
        }
    }

    // The side menu's items carry the drawings their sections are known by.
    void menuGlyphs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("drawing");
        // Row names give the menu section and the icon's file name, the second column the drawing;
        // the two need not match, e.g. "ticket" holds the headset.
        QTest::newRow("store: a shopping bag") << "store"
                                               << "shopping-bag";
        QTest::newRow("support: a headset") << "ticket"
                                            << "headset";
        QTest::newRow("language: a globe") << "language"
                                           << "globe";
        QTest::newRow("announcements: a framed notice with lines of text") << "announcement"
                                                                           << "newspaper";
    }

    void menuGlyphs()
    {
        QFETCH(QString, name);
        QFETCH(QString, drawing);
        QFile file(QStringLiteral(":/icons/%1.svg").arg(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The check looks for the class attribute in the drawing's SVG markup, e.g. class="lucide
        // lucide-headset" in ticket.svg.
        QVERIFY2(file.readAll().contains(QStringLiteral("class=\"lucide lucide-%1\"").arg(drawing).toUtf8()),
                 qPrintable(name));
    }

    // Every drawn pixel carries the tint; only the alpha varies, up to the tint's own.
    void drawsEveryShapeInTheTint_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QColor>("tint");
        // Six hex digits are RRGGBB and opaque; eight are AARRGGBB, so "800000ff" is blue with
        // alpha 0x80.
        QTest::newRow("check, opaque red") << "check"
                                           << "ff0000" << QColor(255, 0, 0);
        QTest::newRow("close, theme icon colour") << "close"
                                                  << "ff3a4555" << QColor(0x3a, 0x45, 0x55);
        QTest::newRow("menu, light on dark") << "menu"
                                             << "fff3f7ff" << QColor(0xf3, 0xf7, 0xff);
        QTest::newRow("connect, half transparent blue") << "connect"
                                                        << "800000ff" << QColor(0, 0, 255, 0x80);
    }

    void drawsEveryShapeInTheTint()
    {
        QFETCH(QString, name);
        QFETCH(QString, hex);
        QFETCH(QColor, tint);
        const QImage image = request(name + "?color=" + hex, QSize(48, 48));
        QCOMPARE(image.size(), QSize(48, 48));

        // drawn counts pixels strong enough to check; maximumAlpha looks at every pixel.
        int drawn = 0;
        int maximumAlpha = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                maximumAlpha = qMax(maximumAlpha, pixel.alpha());
                // Pixels below alpha 64 are left out of the colour check and the count, but their
                // alpha still counts toward the maximum.
                if (pixel.alpha() < 64)
                    continue;
                ++drawn;
                // Each channel may differ by 2, e.g. red from 253 to 255 passes for 255.
                const auto near = [](int a, int b) { return qAbs(a - b) <= 2; };
                QVERIFY2(
                    near(pixel.red(), tint.red()) && near(pixel.green(), tint.green())
                        && near(pixel.blue(), tint.blue()),
                    qPrintable(
                        QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(pixel.name(QColor::HexArgb))));
            }
        }
        // Stroked drawings whose colour was left to "currentColor" come out opaque, not empty.
        QVERIFY2(drawn > 40, qPrintable(QString::number(drawn)));
        // The strongest pixel must reach the tint's alpha within 1: 127 to 129 for the 0x80 blue,
        // 254 or 255 for the opaque tints.
        QVERIFY(qAbs(maximumAlpha - tint.alpha()) <= 1);
        // The corner lies outside every drawing tested and stays fully transparent.
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }

    void checkMarkLiesWhereTheDrawingPutsIt()
    {
        // The check's corner point is (9, 17) in its 24 x 24 view box.
        const QImage image = request("check?color=ff00ff00", QSize(48, 48));
        // At 48 px the scale is 2, so the view-box point (9, 17) lands on (18, 34), which must be
        // exactly opaque green.
        QCOMPARE(image.pixelColor(18, 34), QColor(0, 255, 0));
        // (40, 40) is (20, 20) in the view box, off the check mark.
        QCOMPARE(image.pixelColor(40, 40).alpha(), 0);
    }

    void rendersAtTheRequestedSize_data()
    {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expected");
        // A side that is zero or negative takes the other side; both missing gives the natural 24
        // x 24; two sides of another shape give the largest square that fits, 20 x 20 for 40 x 20;
        // each side is capped at MaximumSide.
        QTest::newRow("twice a 22 px icon") << QSize(44, 44) << QSize(44, 44);
        QTest::newRow("18.5 px item, floored double") << QSize(37, 37) << QSize(37, 37);
        QTest::newRow("no size: the drawing's own") << QSize(0, 0) << QSize(24, 24);
        QTest::newRow("invalid size: the drawing's own") << QSize(-1, -1) << QSize(24, 24);
        QTest::newRow("width only") << QSize(30, 0) << QSize(30, 30);
        QTest::newRow("height only") << QSize(-1, 30) << QSize(30, 30);
        QTest::newRow("wide: proportions kept") << QSize(40, 20) << QSize(20, 20);
        QTest::newRow("absurd: capped")
            << QSize(100000, 100000)
            << QSize(TintedIconProvider::MaximumSide, TintedIconProvider::MaximumSide);
    }

    void rendersAtTheRequestedSize()
    {
        QFETCH(QSize, requested);
        QFETCH(QSize, expected);
        QSize natural;
        const QImage image = request("user?color=ff000000", requested, &natural);
        QCOMPARE(image.size(), expected);
        // The natural size is 24 x 24 whatever was requested.
        QCOMPARE(natural, QSize(24, 24));
    }

    void refusesUnknownAndMalformedIds_data()
    {
        QTest::addColumn<QString>("id");
        // The name must be a lower-case icon name with no extension or folder, and the only query
        // item must be color with exactly six or eight ASCII hex digits, with no sign or number
        // sign.
        QTest::newRow("empty") << "";
        QTest::newRow("only a query") << "?color=ff0000";
        QTest::newRow("unknown icon") << "no-such-icon?color=ff0000";
        QTest::newRow("outside the icon folder") << "../branding/logo?color=ff0000";
        QTest::newRow("file name") << "check.svg?color=ff0000";
        QTest::newRow("capitals") << "Check?color=ff0000";
        QTest::newRow("empty colour") << "check?color=";
        QTest::newRow("not hex") << "check?color=zz0000";
        QTest::newRow("seven digits") << "check?color=ff00001";
        QTest::newRow("number sign") << "check?color=#ff0000";
        QTest::newRow("signed number") << "check?color=-f0000";
        QTest::newRow("other key") << "check?colour=ff0000";
        QTest::newRow("extra item") << "check?color=ff0000&size=4";
        // The fullwidth digits are not ASCII, so they are refused even though they are digits.
        QTest::newRow("non-ASCII digits") << QString::fromUtf8("check?color=ff００00");
    }

    void refusesUnknownAndMalformedIds()
    {
        QFETCH(QString, id);
        QVERIFY(request(id, QSize(24, 24)).isNull());
    }

    void withoutColourDrawsBlack()
    {
        // An id with no query at all draws black, checked at the check mark's corner point, while
        // an empty color value is refused.
        const QImage image = request("check", QSize(48, 48));
        QCOMPARE(image.pixelColor(18, 34), QColor(Qt::black));
    }
};

BRINDLOW_TEST_MAIN(TestTintedIconProvider)

#include "test_tintedIconProvider.moc"
