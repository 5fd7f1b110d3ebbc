#include "render/QrCode.h"

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace render {

namespace {

QRecLevel libraryLevel(int errorCorrection)
{
    switch (errorCorrection) {
    case QrLevelL: return QR_ECLEVEL_L;
    case QrLevelQ: return QR_ECLEVEL_Q;
    case QrLevelH: return QR_ECLEVEL_H;
    default: return QR_ECLEVEL_M;
    }
}

struct QRcodeDeleter {
    void operator()(QRcode *code) const { QRcode_free(code); }
};

} // namespace

QrSymbol EncodeQrCode(const QString &text, int errorCorrection)
{
    QrSymbol s;
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return s;
    // Version 0: the smallest version that holds the data; a text beyond version 40
    // fails (ERANGE) rather than being cut.
    std::unique_ptr<QRcode, QRcodeDeleter> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                          libraryLevel(errorCorrection)));
    if (!code || code->width <= 0)
        return s;
    s.size = code->width;
    s.dark.resize(qsizetype(s.size) * s.size);
    for (qsizetype i = 0; i < s.dark.size(); ++i)
        s.dark[i] = char(code->data[i] & 1); // bit 0 is the module's colour
    s.ok = true;
    return s;
}

QrPlacement PlaceQrCode(int L, int T, int R, int B, int symbolSize)
{
    QrPlacement p;
    const double side = std::max(0, std::min(R - L, B - T));
    p.module = side / (symbolSize + 2 * kQrQuietZone);
    p.x = L + ((R - L) - side) / 2.0;
    p.y = T + ((B - T) - side) / 2.0;
    return p;
}

void DrawQrSymbol(gdi::Canvas &canvas, const QrSymbol &symbol, const QrPlacement &place, gdi::ColorRef color)
{
    if (!symbol.ok || place.module <= 0)
        return;
    gdi::StateSaver keep(canvas);
    // The modules are drawn in module units; the world transform scales them to the
    // placement, so every module is the same size on any device.
    const QTransform toPlace(place.module, 0, 0, place.module, place.x + kQrQuietZone * place.module,
                             place.y + kQrQuietZone * place.module);
    canvas.setWorldTransform(toPlace * canvas.worldTransform());
    canvas.setPen(gdi::Pen{gdi::PenStyle::Null, 0, color});
    canvas.setBrush(gdi::Brush{gdi::BrushStyle::Solid, color, 0});
    canvas.setPolyFillMode(gdi::FillMode::Winding);
    canvas.beginPath();
    for (int y = 0; y < symbol.size; ++y) {
        for (int x = 0; x < symbol.size;) {
            if (!symbol.isDark(x, y)) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end < symbol.size && symbol.isDark(end, y))
                ++end;
            canvas.polygon({QPoint(x, y), QPoint(end, y), QPoint(end, y + 1), QPoint(x, y + 1)});
            x = end;
        }
    }
    canvas.endPath();
    canvas.fillPath();
}

} // namespace render
