// QR codes as the fourth bar code: encoding (levels, limits), the square they fill, the
// pending-data box, the style controls' error correction, and the drawn symbol read back
// by a decoder.

#include "render/QrCode.h"
#include "ImageCanvas.h"
#include "QrDecode.h"
#include "render/BarCode.h"
#include "render/TextStyles.h"

#include <gtest/gtest.h>

using namespace render;
using namespace rendertest;

TEST(QrCode, LevelsGrowTheSymbolAndLimitsFail)
{
    const QString text = QStringLiteral("https://example.org/cards/ostravel?id=4711");
    // The same text needs more modules at each stronger level: L < M < Q < H.
    int sizes[4] = {};
    for (int level : {QrLevelM, QrLevelL, QrLevelQ, QrLevelH}) {
        const QrSymbol s = EncodeQrCode(text, level);
        ASSERT_TRUE(s.ok) << level;
        EXPECT_EQ((s.size - 17) % 4, 0) << "a QR size is 17 + 4 x version";
        EXPECT_EQ(s.dark.size(), qsizetype(s.size) * s.size);
        sizes[level] = s.size;
    }
    EXPECT_LE(sizes[QrLevelL], sizes[QrLevelM]);
    EXPECT_LE(sizes[QrLevelM], sizes[QrLevelQ]);
    EXPECT_LE(sizes[QrLevelQ], sizes[QrLevelH]);
    EXPECT_LT(sizes[QrLevelL], sizes[QrLevelH]);
    // A byte outside 0..3 is the default M.
    EXPECT_EQ(EncodeQrCode(text, 9).size, sizes[QrLevelM]);
    EXPECT_EQ(EncodeQrCode(text, -1).size, sizes[QrLevelM]);

    // 8-bit mode: 2953 bytes fit version 40 at L, 1273 at H; one more does not.
    EXPECT_TRUE(EncodeQrCode(QString(2953, QLatin1Char('x')), QrLevelL).ok);
    EXPECT_FALSE(EncodeQrCode(QString(2954, QLatin1Char('x')), QrLevelL).ok);
    EXPECT_TRUE(EncodeQrCode(QString(1273, QLatin1Char('x')), QrLevelH).ok);
    EXPECT_FALSE(EncodeQrCode(QString(1274, QLatin1Char('x')), QrLevelH).ok);
    // The limit counts UTF-8 bytes, not characters: 1000 euro signs are 3000 bytes.
    EXPECT_FALSE(EncodeQrCode(QString(1000, QChar(0x20AC)), QrLevelL).ok);
    EXPECT_FALSE(EncodeQrCode(QString(), QrLevelM).ok) << "nothing to encode";
}

TEST(QrCode, PlacementIsTheCentredSquareWithItsQuietZone)
{
    // 300 x 200: a 200 square centred horizontally; 21 modules + 8 of quiet zone.
    QrPlacement p = PlaceQrCode(10, 20, 310, 220, 21);
    EXPECT_DOUBLE_EQ(p.x, 60);
    EXPECT_DOUBLE_EQ(p.y, 20);
    EXPECT_DOUBLE_EQ(p.module, 200.0 / 29);
    // Taller than wide: centred vertically.
    p = PlaceQrCode(0, 0, 100, 151, 25);
    EXPECT_DOUBLE_EQ(p.x, 0);
    EXPECT_DOUBLE_EQ(p.y, 25.5);
    EXPECT_DOUBLE_EQ(p.module, 100.0 / 33);
    // An inverted rectangle has no room.
    EXPECT_DOUBLE_EQ(PlaceQrCode(50, 50, 40, 90, 21).module, 0);
}

TEST(QrCode, DrawnSymbolFillsTheSquareAndDecodes)
{
    const QString text = QStringLiteral("Zoë Ångström · Café № 7 · 100 €");
    for (int level : {QrLevelM, QrLevelL, QrLevelQ, QrLevelH}) {
        const QrSymbol s = EncodeQrCode(text, level);
        ASSERT_TRUE(s.ok);
        // A rectangle wider than tall: the symbol is the centred square.
        const int L = 20, T = 10, R = 420, B = 10 + (s.size + 8) * 8;
        ImageCanvas ic(440, B + 20);
        auto &c = ic.c();
        c.setFont(testFont(-14));
        EXPECT_TRUE(DrawBarCode(c, L, T, R, B, text, BarCodeQR, 0, true, false, 100, gdi::rgb(0, 0, 96), level));
        const QImage &img = ic.done();
        // Every finder pattern's corner is dark: the ink is the symbol, 8 pixels per
        // module, four modules inside the square on every side.
        const int side = B - T;
        const int x0 = L + (R - L - side) / 2 + 4 * 8, y0 = T + 4 * 8;
        EXPECT_EQ(inkBox(img), QRect(x0, y0, s.size * 8, s.size * 8)) << level;
        EXPECT_EQ(img.pixelColor(x0 + 1, y0 + 1), QColor(0, 0, 96)) << "the text colour";
        for (int y = 0; y < s.size; ++y)
            for (int x = 0; x < s.size; ++x)
                ASSERT_EQ(ink(img, x0 + x * 8 + 4, y0 + y * 8 + 4), s.isDark(x, y)) << x << "," << y;
        if (testsupport::haveQrDecoder()) {
            EXPECT_EQ(testsupport::decodeQr(img), text) << level;
        }
    }
}

TEST(QrCode, TooLongTextDrawsThePendingBoxAndTheTextGoesUnderTheSymbol)
{
    {
        ImageCanvas ic(300, 300);
        auto &c = ic.c();
        c.setFont(testFont(-14));
        c.setBrush(gdi::Brush{gdi::BrushStyle::Solid, gdi::rgb(255, 255, 255), 0});
        EXPECT_FALSE(DrawBarCode(c, 10, 10, 290, 290, QString(1300, QLatin1Char('a')), BarCodeQR, 0, true, true, 100, 0,
                                 QrLevelH));
        const QImage &img = ic.done();
        EXPECT_EQ(inkBox(img), QRect(QPoint(10, 10), QPoint(289, 289))) << "the placeholder's frame";
        EXPECT_GT(inkCount(img, QRect(15, 130, 200, 40)), 0) << "its words";
    }
    // Shown text: the symbol is the square above the text line, the text at the left.
    const QString text = QStringLiteral("ABC");
    ImageCanvas ic(300, 300);
    auto &c = ic.c();
    c.setFont(testFont(-20));
    const int th = c.textExtent(text).height();
    EXPECT_TRUE(DrawBarCode(c, 0, 0, 300, 300, text, BarCodeQR, 0, true, true, 100, 0, QrLevelM));
    const QImage &img = ic.done();
    const QrSymbol s = EncodeQrCode(text, QrLevelM);
    const double module = double(300 - th) / (s.size + 8);
    const QRect symbol = inkBox(img, QRect(0, 0, 300, 300 - th));
    EXPECT_NEAR(symbol.top(), 4 * module, 1.0);
    EXPECT_NEAR(symbol.height(), s.size * module, 1.5);
    EXPECT_NEAR(symbol.center().x(), 150, 1.5);
    const QRect caption = inkBox(img, QRect(0, 300 - th, 300, th));
    ASSERT_FALSE(caption.isEmpty());
    EXPECT_NEAR(caption.left(), 10, 3);
}

TEST(QrCode, StyleControlsOfferTheErrorCorrection)
{
    TextStyleControls c;
    // A QR code at H: "Type:" shows it, the third list "Error Correction:" shows H.
    const uint32_t qrH = TextStyleBarCode | (BarCodeQR << 8) | (uint32_t(QrLevelH) << 24);
    FillTextStyleControls(c, qrH);
    EXPECT_EQ(c.TextParam1Combo.items.last(), QStringLiteral("QR Code"));
    EXPECT_EQ(c.TextParam1Combo.currentText(), QStringLiteral("QR Code"));
    EXPECT_EQ(c.TextParam3Label.text, QStringLiteral("Error Correction:"));
    EXPECT_TRUE(c.TextParam3Label.visible);
    EXPECT_TRUE(c.TextParam3Combo.visible);
    EXPECT_EQ(c.TextParam3Combo.items,
              (QStringList{QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("Q"), QStringLiteral("H")}));
    EXPECT_EQ(c.TextParam3Combo.currentText(), QStringLiteral("H"));
    EXPECT_EQ(ReadTextStyle(c.TextStyleCombo, c.TextParam1Combo, c.TextParam2Combo, c.TextParam3Combo), qrH);

    // A zero byte is M; choosing L packs 1.
    FillTextStyleControls(c, TextStyleBarCode | (BarCodeQR << 8));
    EXPECT_EQ(c.TextParam3Combo.currentText(), QStringLiteral("M"));
    c.TextParam3Combo.setCurrentIndex(1);
    EXPECT_EQ(ReadTextStyle(c.TextStyleCombo, c.TextParam1Combo, c.TextParam2Combo, c.TextParam3Combo),
              TextStyleBarCode | (BarCodeQR << 8) | (1u << 24));

    // Another type hides the list again and packs 0.
    SetupTextStyleParams(c, BarCodeCode39, 1, 3);
    EXPECT_FALSE(c.TextParam3Combo.visible);
    EXPECT_EQ(ReadTextStyle(c.TextStyleCombo, c.TextParam1Combo, c.TextParam2Combo, c.TextParam3Combo),
              TextStyleBarCode | (BarCodeCode39 << 8) | (1u << 16));
}

TEST(QrCode, StyledTextDrawsTheLevelOfTheStyleWord)
{
    // The fourth byte reaches the encoder: at H the symbol of this text has more modules
    // than at L, so in the same square the symbol's ink is as wide as that level's
    // modules give.
    const QString text = QStringLiteral("level check 0123456789");
    for (int level : {QrLevelL, QrLevelH}) {
        ImageCanvas ic(400, 400);
        auto &c = ic.c();
        c.setFont(testFont(-14));
        const uint32_t style = TextStyleBarCode | (BarCodeQR << 8) | (uint32_t(level) << 24);
        DrawStyledText(c, 0, gdiRect(0, 0, 400, 400), kTextNoClip, text, 0, style, 0, 0, 0, 100);
        const QImage &img = ic.done();
        const QrSymbol s = EncodeQrCode(text, level);
        const double module = 400.0 / (s.size + 8);
        const QRect box = inkBox(img);
        EXPECT_NEAR(box.width(), s.size * module, 1.5) << level;
        if (testsupport::haveQrDecoder()) {
            EXPECT_EQ(testsupport::decodeQr(img), text);
        }
    }
}
