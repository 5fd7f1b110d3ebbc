// Writes docs/qr-card.bcp, the sample card of the QR code screenshots: a business card
// with a name, title, company, phone and e-mail, and a QR code holding the same contact
// card (vCard), made with the real object manager and writer.
//
//   make_qr_card <docs/qr-card.bcp>
#include "document/DesignDocument.h"
#include "layout/LayoutRecord.h"
#include "model/SurfaceItem.h"
#include "model/TObjectData.h"
#include "model/TObjectManager.h"
#include "render/BarCode.h"
#include "render/QrCode.h"
#include "render/TextStyles.h"
#include "vardata/VCard.h"

#include <QGuiApplication>
#include <cstdio>

namespace {

// Builds the sample business card design: main creates a blank one-card document, adds five
// single-line text items through addText and a QR item whose text is a vCard built from the same
// contact details, then saves the result to the path given as the only argument. addText places
// each item, sets its bounds, one unwrapped line, a Lato font of the given point size (weight 700
// when bold) and the foreground colour.
void addText(model::TObjectManager *m, QRect r, const QString &text, int points, bool bold, uint32_t color)
{
    model::SurfaceItem *item = m->NewText(r.x(), r.y());
    item->setBounds(r.x(), r.y(), r.width(), r.height());
    item->data()->Lines = {text};
    item->data()->TextStyle = render::TextStyleNoWrap;
    plat::LogFont font = plat::LogFont::fromPoints(QStringLiteral("Lato"), points);
    if (bold)
        font.weight = 700;
    item->data()->Font = font;
    item->data()->ColorFG = color;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // A wrong argument count exits with 2, kept apart from the exit code 1 used for document
    // failures.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_qr_card OUTPUT.bcp\n");
        return 2;
    }
    document::DesignDocument doc;
    // Any result other than 1 is treated as failure.
    if (doc.createBlank(layout::businessCardLayout(), 1) != 1)
        return 1;
    model::TObjectManager *m = doc.manager();
    // With blue in the high byte, this value splits into red 0x1F, green 0x3A and blue 0x5A.
    const uint32_t navy = 0x5A3A1F; // COLORREF: blue in the high byte
    addText(m, QRect(18, 20, 200, 30), QStringLiteral("Zoë Ångström"), 16, true, navy);
    addText(m, QRect(18, 50, 200, 22), QStringLiteral("Head of Printing"), 10, false, 0x404040);
    addText(m, QRect(18, 72, 200, 22), QStringLiteral("Dravmont & Pelloran"), 10, false, 0x404040);
    addText(m, QRect(18, 140, 200, 20), QStringLiteral("+44 23 9200 0000"), 9, false, 0x404040);
    addText(m, QRect(18, 160, 200, 20), QStringLiteral("zoe@example.org"), 9, false, 0x404040);

    vardata::VCardContact c;
    c.firstName = QStringLiteral("Zoë");
    c.lastName = QStringLiteral("Ångström");
    c.title = QStringLiteral("Head of Printing");
    c.organisation = QStringLiteral("Dravmont & Pelloran");
    c.phone = QStringLiteral("+44 23 9200 0000");
    c.email = QStringLiteral("zoe@example.org");
    // The QR code is a text item, and its single line is the payload that gets encoded.
    model::SurfaceItem *qr = m->NewText(225, 40);
    qr->setBounds(225, 40, 115, 115);
    qr->data()->Lines = {vardata::BuildVCard(c)};
    // The style word packs the bar code flag in the low bits, the QR symbology from bit 8 and
    // error-correction level M from bit 24.
    qr->data()->TextStyle = render::TextStyleBarCode | (render::BarCodeQR << 8) | (render::QrLevelM << 24);
    qr->data()->ColorFG = navy;
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (!doc.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}
