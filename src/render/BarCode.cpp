/*
 * Encodes text as module strings for three linear bar codes and draws such a string, or a QR
 * symbol, into a rectangle on a gdi canvas. Each encoder checks its input, appends check digits
 * where its code has them, and fills a BarCodePattern; EncodeBarCode chooses the encoder by type.
 * DrawBarCode tries a QR symbol first for the QR type. Otherwise it takes the pattern and sizes
 * the modules either from the pattern's pixel hints scaled by zoom or by fitting them to the
 * rectangle's width. It then joins runs of equal modules into single rectangles and fills them all
 * in one call.
 */
#include "render/BarCode.h"

#include "render/QrCode.h"

#include <QVector>

#include <array>

namespace render {

namespace {

// POSTNET: five bars per digit, F full and H half.
constexpr std::array<const char *, 10> kPostNet = {
    "FFHHH", "HHHFF", "HHFHF", "HHFFH", "HFHHF", "HFHFH", "HFFHH", "FHHHF", "FHHFH", "FHFHH"};

// UPC-A left-hand (odd parity) codes, seven modules, 1 = bar. Right-hand codes are their
// complements.
constexpr std::array<const char *, 10> kUpcLeft = {
    "0001101", "0011001", "0010011", "0111101", "0100011",
    "0110001", "0101111", "0111011", "0110111", "0001011"};

// Code 39: nine elements per character, bar and space alternating from a bar; w wide, n
// narrow.
struct Code39Char {
    char c;
    const char *elements;
};
// Both lookups below scan this table linearly; the '*' entry is used only as the start and stop
// character.
constexpr std::array<Code39Char, 44> kCode39 = {{
    {'0', "nnnwwnwnn"}, {'1', "wnnwnnnnw"}, {'2', "nnwwnnnnw"}, {'3', "wnwwnnnnn"},
    {'4', "nnnwwnnnw"}, {'5', "wnnwwnnnn"}, {'6', "nnwwwnnnn"}, {'7', "nnnwnnwnw"},
    {'8', "wnnwnnwnn"}, {'9', "nnwwnnwnn"}, {'A', "wnnnnwnnw"}, {'B', "nnwnnwnnw"},
    {'C', "wnwnnwnnn"}, {'D', "nnnnwwnnw"}, {'E', "wnnnwwnnn"}, {'F', "nnwnwwnnn"},
    {'G', "nnnnnwwnw"}, {'H', "wnnnnwwnn"}, {'I', "nnwnnwwnn"}, {'J', "nnnnwwwnn"},
    {'K', "wnnnnnnww"}, {'L', "nnwnnnnww"}, {'M', "wnwnnnnwn"}, {'N', "nnnnwnnww"},
    {'O', "wnnnwnnwn"}, {'P', "nnwnwnnwn"}, {'Q', "nnnnnnwww"}, {'R', "wnnnnnwwn"},
    {'S', "nnwnnnwwn"}, {'T', "nnnnwnwwn"}, {'U', "wwnnnnnnw"}, {'V', "nwwnnnnnw"},
    {'W', "wwwnnnnnn"}, {'X', "nwnnwnnnw"}, {'Y', "wwnnwnnnn"}, {'Z', "nwwnwnnnn"},
    {'-', "nwnnnnwnw"}, {'.', "wwnnnnwnn"}, {' ', "nwwnnnwnn"}, {'$', "nwnwnwnnn"},
    {'/', "nwnwnnnwn"}, {'+', "nwnnnwnwn"}, {'%', "nnnwnwnwn"}, {'*', "nwnnwnwnn"},
}};
constexpr char kCode39StartStop = '*';

// The twelve modules of one Code 39 character: narrow one module, wide two.
QString code39Modules(const char *elements)
{
    QString out;
    for (int i = 0; i < 9; ++i) {
        // Even-indexed elements are bars ('2', full height) and odd-indexed ones are spaces; a
        // wide element repeats its module. For example, elements beginning "wn" produce output
        // beginning "220".
        const QChar m = (i % 2 == 0) ? QLatin1Char('2') : QLatin1Char('0');
        out += m;
        if (elements[i] == 'w')
            out += m;
    }
    return out;
}

const char *code39Lookup(QChar c)
{
    // Matching is case-insensitive, because lowercase letters are upper-cased before the
    // comparison.
    const char16_t u = c.toUpper().unicode();
    // The start/stop character is excluded here, so a '*' inside the text, like any character not
    // in the table, returns nullptr and makes EncodeCode39 fail.
    for (const Code39Char &e : kCode39)
        if (e.c != kCode39StartStop && char16_t(e.c) == u)
            return e.elements;
    return nullptr;
}

const char *code39StartStop()
{
    for (const Code39Char &e : kCode39)
        if (e.c == kCode39StartStop)
            return e.elements;
    return nullptr;
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

BarCodePattern EncodePostNet(const QString &text)
{
    BarCodePattern r;
    // Characters that are not digits, such as dashes or spaces, are skipped.
    QList<int> digits;
    for (QChar c : text)
        if (isDigit(c))
            digits << (c.unicode() - '0');
    // Only 5, 9 or 11 digits encode; any other count returns the pattern with ok false.
    if (digits.size() != 5 && digits.size() != 9 && digits.size() != 11)
        return r;
    int sum = 0;
    for (int d : digits)
        sum += d;
    // The check digit brings the digit sum to a multiple of 10. A sum of 23 gives (10 - 3) % 10 =
    // 7, and a sum of 30 gives 0 through the outer % 10.
    digits << (10 - sum % 10) % 10;

    // Each bar takes five modules: two columns of '2' or '1' followed by three spaces. The opening
    // full bar starts the code, and the closing "22" bar has no trailing gap.
    r.modules = QStringLiteral("22000");
    for (int d : digits)
        for (const char *b = kPostNet[size_t(d)]; *b; ++b)
            r.modules += (*b == 'F') ? QStringLiteral("22000") : QStringLiteral("11000");
    r.modules += QStringLiteral("22");
    r.ok = true;
    // These are fixed pixel sizes at 100 % zoom: each module is one pixel wide, half bars are 5
    // pixels high and full bars 11.
    r.moduleWidth = 1;
    r.halfHeight = 5;
    r.fullHeight = 11;
    return r;
}

BarCodePattern EncodeUPCA(const QString &textIn)
{
    BarCodePattern r;
    QString text = textIn;
    // For 11 digits, a check digit is computed and appended, with the 1st, 3rd … 11th digits
    // weighted by 3. For example, an odd sum of 20 and an even sum of 15 give 75, so the check
    // digit is (10 - 5) % 10 = 5.
    if (text.size() == 11) {
        int odd = 0, even = 0;
        for (int i = 0; i < 11; ++i) {
            if (!isDigit(text[i]))
                return r;
            const int d = text[i].unicode() - '0';
            if (i % 2 == 0)
                odd += d; // positions 1, 3, ..., 11
            else
                even += d;
        }
        text += QChar(u'0' + (10 - (3 * odd + even) % 10) % 10);
    }
    if (text.size() < 12)
        return r;
    for (int i = 0; i < 12; ++i)
        if (!isDigit(text[i]))
            return r;

    // The guards are "202" at the start, "02020" before the seventh digit and "202" at the end,
    // giving 3 + 42 + 5 + 42 + 3 = 95 modules.
    r.modules = QStringLiteral("202");
    for (int i = 0; i < 12; ++i) {
        if (i == 6)
            r.modules += QStringLiteral("02020");
        const char *code = kUpcLeft[size_t(text[i].unicode() - '0')];
        for (int k = 0; k < 7; ++k) {
            // Left-half digits write their code as listed; right-half digits write a bar wherever
            // the code has '0'.
            const bool bar = (code[k] == '1') == (i < 6); // the right half is the complement
            r.modules += bar ? QLatin1Char('2') : QLatin1Char('0');
        }
    }
    r.modules += QStringLiteral("202");
    // The size hints stay 0, so DrawBarCode fits these modules to the rectangle's width.
    r.ok = true;
    return r;
}

BarCodePattern EncodeCode39(const QString &text)
{
    BarCodePattern r;
    // One '0' separates the start pattern from the first character and follows each character; the
    // stop pattern has no trailing gap. An empty text yields start, gap and stop with ok true.
    const QString startStop = code39Modules(code39StartStop());
    QString modules = startStop + QLatin1Char('0');
    for (QChar c : text) {
        const char *e = code39Lookup(c);
        if (!e)
            return r;
        modules += code39Modules(e);
        modules += QLatin1Char('0');
    }
    modules += startStop;
    r.modules = modules;
    r.ok = true;
    return r;
}

BarCodePattern EncodeBarCode(const QString &text, int type)
{
    // The QR type and unknown types return a default pattern with ok false, which makes
    // DrawBarCode draw the placeholder.
    switch (type) {
    case BarCodePostNet: return EncodePostNet(text);
    case BarCodeUPCA: return EncodeUPCA(text);
    case BarCodeCode39: return EncodeCode39(text);
    default: return {};
    }
}

namespace {

// A QR code: the symbol in the square above the text line, the text under it as the
// other bar codes write theirs.
void drawQrCode(gdi::Canvas &canvas, int L, int T, int R, int B, const QrSymbol &symbol, const QString &text,
                unsigned flags, bool drawBars, bool drawText, gdi::ColorRef color)
{
    // The text height is reserved under the symbol. When the text is not drawn, th stays 0 and the
    // symbol may use the whole rectangle.
    int tw = 0, th = 0;
    if (drawText) {
        const QSize e = canvas.textExtent(text);
        tw = e.width();
        th = e.height();
    }
    if (drawBars)
        DrawQrSymbol(canvas, symbol, PlaceQrCode(L, T, R, B - th, symbol.size), color);
    if (drawText) {
        // The text is placed as for linear codes: 10 pixels in from the left or right edge, or
        // centred.
        int textX = L + 10;
        if (flags & gdi::DT_RIGHT)
            textX = R - 10 - tw;
        else if (flags & gdi::DT_CENTER)
            textX = L + (R - L) / 2 - tw / 2;
        canvas.textOut(textX, B - th, text);
    }
}

} // namespace

bool DrawBarCode(gdi::Canvas &canvas, int L, int T, int R, int B, const QString &text, int type,
                 unsigned flags, bool drawBars, bool drawText, int zoom, gdi::ColorRef color, int errorCorrection)
{
    const int W = R - L, H = B - T;
    const gdi::Pen previousPen = canvas.pen();
    canvas.setTextColor(color);
    // When the QR encoding fails, EncodeBarCode below also fails for this type, so the placeholder
    // is drawn.
    if (type == BarCodeQR) {
        // A text that does not fit the level falls through to the placeholder below.
        const QrSymbol symbol = EncodeQrCode(text, errorCorrection);
        if (symbol.ok) {
            drawQrCode(canvas, L, T, R, B, symbol, text, flags, drawBars, drawText, color);
            return true;
        }
    }
    const BarCodePattern p = EncodeBarCode(text, type);

    if (!p.ok) {
        // The placeholder is a frame drawn with a one-pixel pen, with the text 10 pixels from the
        // left and centred vertically. It is drawn whatever drawBars and drawText say.
        canvas.setPen(gdi::Pen{gdi::PenStyle::Solid, 1, color});
        canvas.rectangle(L, T, R, B);
        const QString placeholder = QString::fromLatin1(kBarCodePlaceholder);
        const int th = canvas.textExtent(placeholder).height();
        canvas.textOut(L + 10, T + H / 2 - th / 2, placeholder);
        canvas.setPen(previousPen);
        return false;
    }

    const int n = int(p.modules.size());
    int tw = 0, th = 0;
    if (drawText) {
        const QSize e = canvas.textExtent(text);
        tw = e.width();
        th = e.height();
    }
    int textX = L + 10;
    if (flags & gdi::DT_RIGHT)
        textX = R - 10 - tw;
    else if (flags & gdi::DT_CENTER)
        textX = L + W / 2 - tw / 2;

    int m, half, full;
    if (p.moduleWidth == 0) {
        const int room = W - 20;
        // For example, W = 220 and n = 95 give room 200 and m = 199 / 95 = 2, so the bars are 190
        // pixels wide. When room does not exceed n, m falls back to 1.
        m = (n > 0 && room > n) ? (room - 1) / n : 1; // largest m with n * m < W - 20
        // The bars end 30 pixels plus the text height above the bottom: 10 pixels above the bars,
        // 10 between the bars and the text, and 10 below the text.
        full = H - th - 30;
        half = full / 2;
    } else {
        // Zoom is a percentage. PostNet at 200 % gives m = 2, half = 10 and full = 22; below 100
        // %, m truncates to 0.
        m = p.moduleWidth * zoom / 100;
        half = p.halfHeight * zoom / 100;
        full = p.fullHeight * zoom / 100;
    }

    // Bars start 10 pixels below the top and are aligned horizontally by the same flags as the
    // text.
    const int y0 = T + 10;
    const int g = n * m;
    int x0 = L + 10;
    if (flags & gdi::DT_RIGHT)
        x0 = R - 10 - g;
    else if (flags & gdi::DT_CENTER)
        x0 = L + W / 2 - g / 2;

    if (drawBars && full > 0) {
        // Each bar module is the m pixels from its x; a module width of 0 (PostNet below
        // 100 %) still shows as one pixel.
        const int bw = std::max(1, m);
        // All bars go to the canvas as one fill in the bar colour.
        QVector<QRect> bars;
        bars.reserve(n / 2 + 1);
        for (int i = 0; i < n; ++i) {
            const QChar c = p.modules[i];
            if (c == QLatin1Char('0'))
                continue;
            const int x = x0 + i * m;
            // Join a run of equal modules into one bar.
            int run = 1;
            // With m equal to 0, runs are not joined, so every module stays its own rectangle.
            while (m > 0 && i + run < n && p.modules[i + run] == c)
                ++run;
            // Full bars start at y0. Half bars start at y0 + full - half, so both kinds end on the
            // same baseline.
            const int top = (c == QLatin1Char('2')) ? y0 : y0 + full - half;
            bars.append(QRect(x, top, std::max(bw, run * m), y0 + full - top));
            if (m > 0)
                i += run - 1;
        }
        canvas.fillRects(bars, gdi::Brush{gdi::BrushStyle::Solid, color, 0});
    }
    if (drawText)
        canvas.textOut(textX, y0 + full + 10, text);
    // Only the pen is restored; the text colour stays as set at the start.
    canvas.setPen(previousPen);
    return true;
}

} // namespace render
