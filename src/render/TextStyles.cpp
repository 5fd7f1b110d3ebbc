/*
 * Draws text objects in one of four styles chosen by the packed TextStyle word, and keeps the
 * style editor's lists in step with that word. DrawStyledText splits the word into its four bytes,
 * sets the rotation on the font for the plain styles, and hands off to DrawTextBlock, DrawBarCode
 * or DrawArcText, drawing any shadow first. Rotated plain text is broken into lines by
 * BreakRotatedLines, placed by RotatedBlockStart and then stepped line by line. Arc text is laid
 * out by ArcTextLayout and drawn one glyph at a time. On the editing side, FillTextStyleControls
 * selects the style and SetupTextStyleParams refills the parameter lists from it; ReadTextStyle
 * packs the selections back into a word.
 */
#include "render/TextStyles.h"

#include "render/BarCode.h"
#include "render/QrCode.h"

#include <cmath>

namespace render {

namespace {

constexpr double kDegToRad = 0.0174533;
constexpr double kRadToDeg = 57.29578;

// Truncates toward zero, not down: -4.5 becomes -4 and 4.5 becomes 4.
int truncToInt(double v) { return static_cast<int>(std::trunc(v)); }

} // namespace

// ---- plain text ----

int LayoutDegrees(int rotation)
{
    // Example: 4500 tenths gives 450, reduced to 90. -900 gives -90, which takes the first branch
    // of RotatedBlockStart and the general stepping case of DrawTextBlock.
    int d = rotation / 10;
    if (d >= 360)
        d %= 360;
    return d;
}

QRect ShadowRect(const QRect &rect, int dx, int dy, int zoom)
{
    // Example: left 10, dx 3 and zoom 150 give 10 + 4.5 = 14.5, truncated to 14. The right edge
    // moves by the same amount, but the width can change by one when the two edges lie on opposite
    // sides of zero.
    const int l = truncToInt(rect.x() + dx * zoom / 100.0);
    const int r = truncToInt(gdiRight(rect) + dx * zoom / 100.0);
    const int t = truncToInt(rect.y() + dy * zoom / 100.0);
    const int b = truncToInt(gdiBottom(rect) + dy * zoom / 100.0);
    return gdiRect(l, t, r, b);
}

RotatedLines BreakRotatedLines(gdi::Canvas &canvas, const QString &text, int limit, bool wordBreak)
{
    RotatedLines out;
    const qsizetype len = text.size();
    auto isBreak = [&](qsizetype i) { return text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n'); };
    qsizetype pos = 0;
    // Each pass builds one output line. The inner loop adds one word at a time (or, without
    // wordBreak, everything up to the next break), measures the whole line so far, and stops at a
    // break, at the length cap or past the limit. A text ending in a line break adds no empty last
    // line; an empty text gives no lines and a lastHeight of 0.
    while (pos < len) {
        QString line;
        bool full = false;
        while (pos < len && !isBreak(pos) && !full) {
            const qsizetype savedPos = pos;
            const qsizetype savedLen = line.size();
            // With wordBreak a space ends the word. Without it, gathering runs to the line break
            // or the cap, so the width test below can end a line that is already too wide but
            // never split it.
            while (pos < len && !isBreak(pos) && !(wordBreak && text[pos] == QLatin1Char(' '))
                   && line.size() < kMaxRotatedLine)
                line += text[pos++];
            if (line.size() >= kMaxRotatedLine)
                full = true; // an over-long line continues on the next one
            // The whole line is measured, trailing space included. A line made only of a line
            // break is never measured, so it does not change lastHeight.
            const QSize e = canvas.textExtent(line);
            out.lastHeight = e.height();
            if (e.width() > limit) {
                full = true;
                // Example with limit 100: "ab " fits, then adding "cd" makes "ab cd" 120 wide. pos
                // goes back to the c, the line stays "ab ", and "cd" begins the next line. A first
                // word that is too wide has savedLen 0 and is kept whole.
                if (wordBreak && savedLen > 0) {
                    // The word that did not fit starts the next line.
                    pos = savedPos;
                    line.truncate(savedLen);
                }
            }
            // One space is taken per pass, so a run of spaces stays on the line it follows, even
            // when the spaces make it wider than the limit.
            if (pos < len && text[pos] == QLatin1Char(' ') && line.size() < kMaxRotatedLine) {
                line += QLatin1Char(' ');
                ++pos;
            }
        }
        // A carriage return followed by a line feed ends one line. A lone carriage return or line
        // feed also ends one, so "\n\r" makes two breaks.
        if (pos < len && text[pos] == QLatin1Char('\r')) {
            ++pos;
            if (pos < len && text[pos] == QLatin1Char('\n'))
                ++pos;
        } else if (pos < len && text[pos] == QLatin1Char('\n')) {
            ++pos;
        }
        out.lines << line;
    }
    return out;
}

QPoint RotatedBlockStart(int d, const QRect &rect, int n, int h)
{
    const int L = rect.x(), T = rect.y(), R = gdiRight(rect), B = gdiBottom(rect);
    const double a = d * kDegToRad;
    // Each quadrant starts the block so that n lines of height h end against the rectangle's edge.
    // Example: d 45, n 2, h 20, bottom 200 gives 200 - 0.7071 * 40 = 171.7, truncated to 171, at
    // the left edge.
    if (d < 90)
        return QPoint(L, truncToInt(B - std::cos(a) * n * h));
    if (d < 180)
        return QPoint(truncToInt(R - std::sin(a) * n * h), B);
    if (d < 270)
        return QPoint(R, truncToInt(T - std::cos(a) * n * h));
    return QPoint(truncToInt(L - std::sin(a) * n * h), T);
}

void DrawTextBlock(gdi::Canvas &canvas, int rotation, QRect rect, const QString &text, unsigned flags)
{
    // NoPrefix is always added, so an ampersand is drawn as written and is not taken as a mnemonic
    // prefix.
    flags |= kTextNoPrefix;
    const int d = LayoutDegrees(rotation);
    if (d == 0) {
        QRect r = rect;
        canvas.drawText(text, r, flags);
        return;
    }
    // Lines are measured against the height at every angle except 180, where they run horizontally
    // and the width applies.
    const int limit = (d == 180) ? rect.width() : rect.height();
    const bool wordBreak = (flags & kTextWordBreak) != 0;
    const RotatedLines block = BreakRotatedLines(canvas, text, limit, wordBreak);
    const int n = int(block.lines.size());
    // The start uses lastHeight for all n lines, so the block's extent assumes every line has the
    // height of the last one measured.
    QPoint p = RotatedBlockStart(d, rect, n, block.lastHeight);
    int x = p.x(), y = p.y();
    const double a = d * kDegToRad;
    for (const QString &line : block.lines) {
        canvas.textOut(x, y, line);
        // An empty line is measured as "]", so a blank line still advances by a full line height.
        const int hi = canvas.textExtent(line.isEmpty() ? QStringLiteral("]") : line).height();
        // The right angles step exactly along one axis. Any other angle steps by the cosine and
        // sine and truncates after each line, so rounding error grows with the number of lines.
        switch (d) {
        case 90: x += hi; break;
        case 180: y -= hi; break;
        case 270: x -= hi; break;
        default:
            y = truncToInt(std::cos(a) * hi + y);
            x = truncToInt(std::sin(a) * hi + x);
            break;
        }
    }
}

// ---- styled text ----

void DrawStyledText(gdi::Canvas &canvas, int rotation, QRect rect, unsigned flags, const QString &text,
                    gdi::ColorRef color, uint32_t style, int dx, int dy, gdi::ColorRef shadowColor, int zoom)
{
    // The word's bytes, from low to high, are: the style, the first parameter (unsigned), and the
    // second and third parameters read as signed bytes, so 0xFA gives -6 and 0xFF gives -1.
    const int s0 = int(style & 0xFF);
    const int s1 = int((style >> 8) & 0xFF);
    const int s2 = int(static_cast<int8_t>((style >> 16) & 0xFF));
    const int s3 = int(static_cast<int8_t>((style >> 24) & 0xFF));

    // The font, text colour and background mode come back when this returns.
    gdi::StateSaver saver(canvas);
    plat::LogFont font = canvas.font();
    // Only the plain styles are rotated by the font. Bar codes get escapement 0, and arc text sets
    // its own escapement for each character.
    const bool plain = (s0 == TextStyleWrap || s0 == TextStyleNoWrap);
    font.escapement = plain ? rotation : 0;
    font.orientation = font.escapement;
    canvas.setFont(font);
    canvas.setBkMode(gdi::BkMode::Transparent);

    // Any non-zero offset draws a shadow. It is drawn before the text, so the text covers it.
    const bool shadow = dx != 0 || dy != 0;
    const QRect shadowRect = shadow ? ShadowRect(rect, dx, dy, zoom) : rect;

    switch (s0) {
    case TextStyleWrap:
    case TextStyleNoWrap: {
        const unsigned f = flags | (s0 == TextStyleWrap ? kTextWordBreak : 0u);
        if (shadow) {
            canvas.setTextColor(shadowColor);
            DrawTextBlock(canvas, rotation, shadowRect, text, f);
        }
        canvas.setTextColor(color);
        DrawTextBlock(canvas, rotation, rect, text, f);
        break;
    }
    case TextStyleBarCode:
        // With Show Text off (s2 zero), a bar code gets no shadow even when an offset is set.
        if (s2 != 0 && shadow) {
            // The shadow falls behind the human-readable text only, never the bars.
            canvas.setTextColor(shadowColor);
            DrawBarCode(canvas, shadowRect.x(), shadowRect.y(), gdiRight(shadowRect), gdiBottom(shadowRect), text,
                        s1, flags, false, true, zoom, shadowColor, s3);
            canvas.setTextColor(color);
            DrawBarCode(canvas, rect.x(), rect.y(), gdiRight(rect), gdiBottom(rect), text, s1, flags, true, true,
                        zoom, color, s3);
        } else {
            canvas.setTextColor(color);
            DrawBarCode(canvas, rect.x(), rect.y(), gdiRight(rect), gdiBottom(rect), text, s1, flags, true, s2 != 0,
                        zoom, color, s3);
        }
        break;
    case TextStyleArc:
        if (shadow) {
            canvas.setTextColor(shadowColor);
            DrawArcText(canvas, shadowRect.x(), shadowRect.y(), gdiRight(shadowRect), gdiBottom(shadowRect), text, s1,
                        s2);
        }
        canvas.setTextColor(color);
        DrawArcText(canvas, rect.x(), rect.y(), gdiRight(rect), gdiBottom(rect), text, s1, s2);
        break;
    default:
        break; // an unknown style draws nothing
    }
}

// ---- arc text ----

ArcLayout ArcTextLayout(gdi::Canvas &canvas, int L, int T, int R, int B, const QString &text, int subStyle,
                        int startStep)
{
    ArcLayout out;
    const int n = int(text.size());
    // Fewer than two characters give no glyphs, so such a text draws nothing in this style; the
    // spacing below divides by n - 1.
    if (n < 2)
        return out;
    const QSize w = canvas.textExtent(QStringLiteral("W"));
    const int wW = w.width(), hW = w.height();
    // Sub-style 0 is a full circle, 1 a half circle, and any other value a quarter circle. The
    // start step counts in 15 degrees, so -12 is -180.
    const int span = subStyle == 0 ? 360 : subStyle == 1 ? 180 : 90;
    const int g = startStep * 15;

    // The circle is inset by the height of a W on every side. For a full circle the radius comes
    // from the width alone, whatever the rectangle's height.
    int r = (R - L - 2 * hW) / 2;
    int cx = L + hW + r;
    int cy = T + hW + (B - T - 2 * hW) / 2;
    if (span <= 180) {
        // Half and quarter arcs lie against the edge the start angle names.
        if (g == 0 || g == 180) {
            cy = T + hW;
        } else if (g == -180) {
            cy = B - hW;
        } else if (g == -90) {
            cx = L + hW;
            r = (B - T - 2 * hW) / 2;
        } else if (g == 90) {
            cx = R - hW;
            r = (B - T - 2 * hW) / 2;
        }
    }
    out.cx = cx;
    out.cy = cy;
    out.r = r;
    // A radius no larger than a W's width leaves no glyphs. This also covers rectangles too small
    // for a positive radius, and it keeps the asin argument below 0.5.
    if (wW >= r)
        return out;
    // This is half the angle that a W's width subtends as a chord. Example: a W 20 wide on radius
    // 100 gives asin(0.1) = 5.74 degrees.
    const double a = std::asin(wW * 0.5 / r) * kRadToDeg;
    out.halfW = a;

    for (int i = 1; i <= n; ++i) {
        const double q = double(i - 1) / double(n - 1);
        // Characters spread evenly over span minus halfW, rising from the start angle (falling
        // from 180), and the angle is truncated to whole degrees before positioning. Example: with
        // 5 characters on a full circle from -180 and halfW 5.74, the third has q 0.5 and angle
        // -180 + 177.13 = -2.87, truncated to -2.
        const int theta = truncToInt(g == 180 ? g - q * (span - a) : g + q * (span - a));
        // The turn uses the full span, not span minus halfW, so it differs from the position angle
        // by up to halfW at the last character.
        const double x = double(span) / double(n - 1) * double(i - 1);
        double e;
        // Tops face away from the centre, except from 180 where they face it.
        switch (g) {
        case 0: e = (-90 - x) * 10; break;
        case -90: e = x * -10; break;
        // Example: from -180, the third of five characters has x 180 and escapement (90 - 180) *
        // 10 = -900.
        case -180: e = (90 - x) * 10; break;
        case 90: e = (180 - x) * 10; break;
        case 180: e = (90 - x) * -10; break;
        default: e = (-90 - g - x) * 10; break; // start steps the lists do not offer
        }
        ArcGlyph gl;
        gl.ch = text[i - 1];
        gl.angle = theta;
        gl.escapement = truncToInt(e);
        gl.pos = QPoint(cx + truncToInt(std::cos(theta * kDegToRad) * r),
                        cy + truncToInt(std::sin(theta * kDegToRad) * r));
        out.glyphs << gl;
    }
    return out;
}

void DrawArcText(gdi::Canvas &canvas, int L, int T, int R, int B, const QString &text, int subStyle, int startStep)
{
    const ArcLayout layout = ArcTextLayout(canvas, L, T, R, B, text, subStyle, startStep);
    if (layout.glyphs.isEmpty())
        return;
    // The loop changes only escapement and orientation; the font from before is set again
    // afterwards.
    const plat::LogFont previous = canvas.font();
    plat::LogFont f = previous;
    for (const ArcGlyph &g : layout.glyphs) {
        f.escapement = g.escapement;
        f.orientation = g.escapement;
        canvas.setFont(f);
        canvas.textOut(g.pos.x(), g.pos.y(), QString(g.ch));
    }
    canvas.setFont(previous);
}

// ---- style controls ----

void ComboModel::clear()
{
    // Clearing also drops the selection, but visible keeps its value.
    items.clear();
    values.clear();
    currentIndex = -1;
}

// Adding never changes the selection.
void ComboModel::add(const QString &text, int value)
{
    items << text;
    values << value;
}

void ComboModel::setCurrentIndex(int index)
{
    currentIndex = (index >= 0 && index < items.size()) ? index : -1;
}

QString ComboModel::currentText() const
{
    return (currentIndex >= 0 && currentIndex < items.size()) ? items.at(currentIndex) : QString();
}

int ComboModel::currentValue() const
{
    return (currentIndex >= 0 && currentIndex < values.size()) ? values.at(currentIndex) : 0;
}

namespace {

// Hides a parameter the style does not use: one placeholder entry with value 0 is selected at
// index, and the label and list are hidden. The list has one entry, so any index other than 0
// selects nothing.
void setNone(ComboModel &combo, LabelModel &label, const QString &item, int index)
{
    label.text.clear();
    label.visible = false;
    combo.add(item, 0);
    combo.setCurrentIndex(index);
    combo.visible = false;
}

} // namespace

void FillTextStyleControls(TextStyleControls &c, uint32_t style)
{
    c.TextStyleCombo.clear();
    for (const char *s : {"Text (Wrap)", "Text (No Wrap)", "Bar Code", "Arc Text"})
        c.TextStyleCombo.add(QString::fromLatin1(s));
    // A style byte above 3 selects nothing, and SetupTextStyleParams then leaves every parameter
    // list empty.
    c.TextStyleCombo.setCurrentIndex(int(style & 0xFF));
    // The second and third bytes are read as signed, so 0xFF arrives as -1, the default.
    SetupTextStyleParams(c, int((style >> 8) & 0xFF), int(static_cast<int8_t>((style >> 16) & 0xFF)),
                         int(static_cast<int8_t>((style >> 24) & 0xFF)));
}

void SetupTextStyleParams(TextStyleControls &c, int firstIndex, int secondValue, int thirdValue)
{
    // The style comes from the list's selection, so it must be set before this runs;
    // FillTextStyleControls sets it first.
    const int style = c.TextStyleCombo.currentIndex;
    c.TextParam1Combo.clear();
    c.TextParam2Combo.clear();
    c.TextParam3Combo.clear();
    switch (style) {
    case TextStyleWrap:
    case TextStyleNoWrap:
        setNone(c.TextParam1Combo, c.TextParam1Label, QStringLiteral("<<None>>"), firstIndex);
        setNone(c.TextParam2Combo, c.TextParam2Label, QStringLiteral("0"), 0);
        setNone(c.TextParam3Combo, c.TextParam3Label, QStringLiteral("0"), 0);
        break;
    case TextStyleBarCode:
        c.TextParam1Label = {QStringLiteral("Type:"), true};
        for (const char *s : {"PostNet", "UPC A", "Code 39", "QR Code"})
            c.TextParam1Combo.add(QString::fromLatin1(s));
        c.TextParam1Combo.setCurrentIndex(firstIndex);
        c.TextParam1Combo.visible = true;
        c.TextParam2Label = {QStringLiteral("Show Text:"), true};
        c.TextParam2Combo.add(QStringLiteral("No"), 0);
        c.TextParam2Combo.add(QStringLiteral("Yes"), 1);
        // For Show Text, -1 selects No, 0 and 1 select their own entry, and any other value
        // selects nothing.
        c.TextParam2Combo.setCurrentIndex(secondValue == -1 ? 0 : secondValue);
        c.TextParam2Combo.visible = true;
        if (firstIndex == BarCodeQR) {
            // The error correction; -1 and values outside the list take the default M.
            c.TextParam3Label = {QStringLiteral("Error Correction:"), true};
            for (const char *s : {"M", "L", "Q", "H"})
                c.TextParam3Combo.add(QString::fromLatin1(s), int(c.TextParam3Combo.items.size()));
            c.TextParam3Combo.setCurrentIndex(thirdValue >= QrLevelM && thirdValue <= QrLevelH ? thirdValue : 0);
            c.TextParam3Combo.visible = true;
        } else {
            setNone(c.TextParam3Combo, c.TextParam3Label, QStringLiteral("0"), 0);
        }
        break;
    case TextStyleArc: {
        c.TextParam1Label = {QStringLiteral("Sub-Style:"), true};
        for (const char *s : {"Full Circle", "1/2 Circle", "1/4 Circle"})
            c.TextParam1Combo.add(QString::fromLatin1(s));
        c.TextParam1Combo.setCurrentIndex(firstIndex);
        c.TextParam1Combo.visible = true;
        c.TextParam2Label = {QStringLiteral("Start Degrees"), true};
        for (int deg : {-180, -90, 0, 90, 180})
            c.TextParam2Combo.add(QString::number(deg), deg / 15);
        // The entry is found by its text. -1 takes -12, shown as "-180"; a step of 6 finds "90" at
        // index 3; a step not in the list, such as 3 ("45"), selects nothing.
        const QString want = QString::number((secondValue == -1 ? -12 : secondValue) * 15);
        c.TextParam2Combo.setCurrentIndex(int(c.TextParam2Combo.items.indexOf(want)));
        c.TextParam2Combo.visible = true;
        setNone(c.TextParam3Combo, c.TextParam3Label, QStringLiteral("0"), 0);
        break;
    }
    default:
        break; // the lists stay empty
    }
}

uint32_t ReadTextStyle(const ComboModel &styleCombo, const ComboModel &param1, const ComboModel &param2,
                       const ComboModel &param3)
{
    // Nothing selected counts as the first entry, so the word always names a style.
    const uint32_t b0 = uint32_t(std::max(0, styleCombo.currentIndex)) & 0xFF;
    // The first byte is the index, not the item value. The second is the item value, so an arc
    // start of -6 is stored as 0xFA and reads back as -6 through the signed byte.
    const uint32_t b1 = uint32_t(std::max(0, param1.currentIndex)) & 0xFF;
    const uint32_t b2 = uint32_t(param2.currentValue()) & 0xFF;
    // The third list holds a number, or names (the error correction of a QR code) whose
    // item values are the number.
    bool ok = false;
    // The hidden placeholder "0" parses to 0, and QR names such as "M" do not parse, so they fall
    // back to their item value. With nothing selected the text is empty and currentValue gives 0.
    const int third = param3.currentText().left(10).trimmed().toInt(&ok);
    const uint32_t b3 = uint32_t(ok ? third : param3.currentValue()) & 0xFF;
    // Example: arc text, full circle, start -90 and third 0 pack to 0x00FA0003.
    return b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
}

} // namespace render
