#pragma once
// QR codes of text objects: the text (UTF-8, 8-bit mode) encoded by libqrencode into a
// square of modules, and the drawing of that square into an object's rectangle as one
// filled path of vector squares, square and centred, with a quiet zone of four modules.

#include "platform/gdi/Canvas.h"

#include <QByteArray>
#include <QString>

namespace render {

// The error-correction levels in the order of the style word's fourth byte: 0 "M" (the
// default, so a zero byte means M), 1 "L", 2 "Q", 3 "H". Other values count as M.
enum QrErrorCorrection { QrLevelM = 0, QrLevelL = 1, QrLevelQ = 2, QrLevelH = 3 };

// Modules around the symbol that stay empty.
constexpr int kQrQuietZone = 4;

struct QrSymbol {
    bool ok = false;
    int size = 0;    // modules along one side, without the quiet zone
    QByteArray dark; // size x size, row by row: 1 dark, 0 light
    bool isDark(int x, int y) const { return dark.at(y * size + x) != 0; }
};

// Encodes `text` as UTF-8 bytes in 8-bit mode at the smallest version that holds it.
// Fails for an empty text and for one too long for the level.
QrSymbol EncodeQrCode(const QString &text, int errorCorrection);

// Where the symbol goes in (L, T, R, B): the largest square (side in logical units, may
// be fractional) centred in the rectangle; the symbol with its quiet zone fills it.
struct QrPlacement {
    double x = 0, y = 0; // top-left corner of the quiet zone
    double module = 0;   // side of one module
};
QrPlacement PlaceQrCode(int left, int top, int right, int bottom, int symbolSize);

// Draws the symbol in `color` into the square of `placement`: dark modules as squares,
// the runs of a row joined, all of them in one path filled once. The canvas's pen,
// brush and world transform are as before when this returns.
void DrawQrSymbol(gdi::Canvas &canvas, const QrSymbol &symbol, const QrPlacement &placement, gdi::ColorRef color);

} // namespace render
