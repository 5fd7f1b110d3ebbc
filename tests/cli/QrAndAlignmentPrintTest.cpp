// QR codes and the printer alignment through `ostravel print` to real PDF files: codes
// printed at 300 dpi read back (zbarimg on poppler's rendering) at every error-correction
// level, per element, and as a pending box when too long; an alignment of (10, -5) moves
// every element and crop mark by exactly 0.10 in right and 0.05 in up; offsets are kept
// per printer. A design with a data file gives every card its own record's code, contact
// cards of field markers included.
#include "ImageCanvas.h"
#include "QrDecode.h"

#include "contacts/PersonalData.h"

#include "document/DesignDocument.h"
#include "model/SurfaceItem.h"
#include "model/TObjectData.h"
#include "platform/Registry.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/metafile/Metafile.h"
#include "render/BarCode.h"
#include "render/QrCode.h"
#include "render/TextStyles.h"
#include "settings/PrinterAlignment.h"
#include "vardata/VCard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using rendertest::differencesAfterShift;

namespace {

int runOstravel(const QStringList &args, QString *err = nullptr, const QString &home = {})
{
    QProcess p;
    if (!home.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OSTRAVEL_HOME"), home);
        p.setProcessEnvironment(env);
    }
    p.start(QStringLiteral(OSTRAVEL_EXECUTABLE), args);
    if (!p.waitForFinished(120000))
        return -1;
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError()).trimmed().split(QLatin1Char('\n')).last();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A Letter sheet of 2 x 5 business cards (3.5 x 2 in at 0.75, 0.5). Each card holds a
// 1.6 inch QR code at (0.2, 0.2) in with the texts given (one per element when there are
// several), and a plain text "Card" at (2.0, 0.2) in; linked to `dataFile` when given.
QString writeDesign(const QString &path, const QStringList &lines, int level, const QString &dataFile = {})
{
    document::DesignDocument doc;
    if (doc.createBlank(layout::businessCardLayout(), 1) != 1)
        return {};
    model::TObjectManager *m = doc.manager();
    model::SurfaceItem *qr = m->NewText(20, 20);
    qr->setBounds(20, 20, 160, 160);
    qr->data()->Lines = lines;
    qr->data()->TextStyle = render::TextStyleBarCode | (render::BarCodeQR << 8) | (uint32_t(level) << 24);
    model::SurfaceItem *text = m->NewText(200, 20);
    text->setBounds(200, 20, 120, 40);
    text->data()->Lines = {QStringLiteral("Card")};
    text->data()->TextStyle = render::TextStyleNoWrap;
    if (!dataFile.isEmpty())
        doc.setDataFileName(dataFile);
    return doc.save(path) ? path : QString();
}

// Page `page` (1-based) of a PDF rendered by poppler at 300 dpi in grey; with a crop
// rectangle in pixels only that part.
QImage renderPdf(const QString &pdf, const QString &stem, QRect crop = {}, int page = 1)
{
    QStringList args{QStringLiteral("-r"),   QStringLiteral("300"), QStringLiteral("-gray"),
                     QStringLiteral("-png"), QStringLiteral("-f"),  QString::number(page),
                     QStringLiteral("-l"),   QString::number(page), QStringLiteral("-singlefile")};
    if (!crop.isNull())
        args << QStringLiteral("-x") << QString::number(crop.x()) << QStringLiteral("-y") << QString::number(crop.y())
             << QStringLiteral("-W") << QString::number(crop.width()) << QStringLiteral("-H")
             << QString::number(crop.height());
    args << pdf << stem;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

// The card at sheet position `pos` (1-based) in pixels at 300 dpi.
QRect cardPixels(int pos)
{
    const int row = (pos - 1) / 2, column = (pos - 1) % 2;
    return QRect(225 + column * 1050, 150 + row * 600, 1050, 600);
}

struct Word {
    double xMin, yMin;
    QString text;
};
std::vector<Word> words(const QString &pdf)
{
    std::vector<Word> out;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return out;
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput()));
    while (it.hasNext()) {
        const auto m = it.next();
        out.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
    return out;
}

class QrAndAlignmentPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *tool : {"pdftoppm", "pdftotext", "zbarimg"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (poppler-utils, zbar-tools)";
        ASSERT_TRUE(m_dir.isValid());
        // A home of its own: no alignment kept unless a test keeps one.
        m_home = m_dir.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(m_home));
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    int print(const QStringList &args, QString *err = nullptr)
    {
        return runOstravel(QStringList{QStringLiteral("print")} + args, err, m_home);
    }
    QTemporaryDir m_dir;
    QString m_home;
};

} // namespace

TEST_F(QrAndAlignmentPrint, TextAndVCardDecodeExactlyAtEveryLevel)
{
    vardata::VCardContact c;
    c.firstName = QStringLiteral("Zoë");
    c.lastName = QStringLiteral("Ångström");
    c.organisation = QStringLiteral("Dravmont, Pelloran & Sons; Printers");
    c.address = QStringLiteral("12 Harbour Row\r\nSuite 4\r\nPortsmouth PO1 3AX");
    c.phone = QStringLiteral("+44 23 9200 0000");
    c.email = QStringLiteral("zoe@example.org");
    const QString vcard = vardata::BuildVCard(c);
    // Designs keep their texts in Windows-1252; the code carries them as UTF-8.
    const QString texts[] = {QStringLiteral("https://example.org/c/4711 — Café Nº 7, 100 €"), vcard};
    int n = 0;
    for (const QString &text : texts)
        for (int level : {render::QrLevelM, render::QrLevelL, render::QrLevelQ, render::QrLevelH}) {
            const QString stem = path(QStringLiteral("qr%1").arg(++n));
            const QString design = writeDesign(stem + QStringLiteral(".bcp"), {text}, level);
            ASSERT_FALSE(design.isEmpty());
            ASSERT_EQ(
                print({design, QStringLiteral("--pdf"), stem + QStringLiteral(".pdf"), QStringLiteral("--quantity"),
                       QStringLiteral("1"), QStringLiteral("--dpi"), QStringLiteral("300")}),
                0);
            const QImage card = renderPdf(stem + QStringLiteral(".pdf"), stem, cardPixels(1));
            ASSERT_FALSE(card.isNull());
            EXPECT_EQ(testsupport::decodeQr(card), text) << "level " << level;
        }
}

TEST_F(QrAndAlignmentPrint, ExportedPicturesCarryTheCode)
{
    const QString text = QStringLiteral("exported: BEGIN, END; \\ 42");
    const QString design = writeDesign(path(QStringLiteral("e.bcp")), {text}, render::QrLevelM);
    // A bitmap at 300 %, a PDF rendered by poppler, an enhanced metafile played back.
    ASSERT_EQ(runOstravel({QStringLiteral("export"), design, path(QStringLiteral("e.png")), QStringLiteral("--zoom"),
                           QStringLiteral("300")}),
              0);
    EXPECT_EQ(testsupport::decodeQrFile(path(QStringLiteral("e.png"))), text);
    ASSERT_EQ(runOstravel({QStringLiteral("export"), design, path(QStringLiteral("e.pdf"))}), 0);
    EXPECT_EQ(testsupport::decodeQr(renderPdf(path(QStringLiteral("e.pdf")), path(QStringLiteral("epdf")))), text);
    ASSERT_EQ(runOstravel({QStringLiteral("export"), design, path(QStringLiteral("e.emf"))}), 0);
    QFile emf(path(QStringLiteral("e.emf")));
    ASSERT_TRUE(emf.open(QIODevice::ReadOnly));
    QImage played(1050, 600, QImage::Format_RGB32);
    played.fill(Qt::white);
    {
        QPainter painter(&played);
        gdi::PainterCanvas canvas(painter);
        QString error;
        EXPECT_TRUE(plat::metafile::playEmf(canvas, emf.readAll(), QRectF(0, 0, 1050, 600), &error))
            << error.toStdString();
    }
    EXPECT_EQ(testsupport::decodeQr(played), text);
}

TEST_F(QrAndAlignmentPrint, EachElementCarriesItsOwnCode)
{
    const QStringList texts{QStringLiteral("first card"), QStringLiteral("second card"), QStringLiteral("third card")};
    const QString design = writeDesign(path(QStringLiteral("list.bcp")), texts, render::QrLevelQ);
    ASSERT_EQ(print({design, QStringLiteral("--pdf"), path(QStringLiteral("list.pdf")), QStringLiteral("--quantity"),
                     QStringLiteral("3"), QStringLiteral("--dpi"), QStringLiteral("300")}),
              0);
    for (int pos = 1; pos <= 3; ++pos) {
        const QImage card = renderPdf(path(QStringLiteral("list.pdf")), path(QStringLiteral("list%1").arg(pos)),
                                      cardPixels(pos));
        EXPECT_EQ(testsupport::decodeQr(card), texts[pos - 1]) << pos;
    }
}

// Merge printing: card k carries record k's code, and nothing follows the last record. A
// field marker gives the value exactly; a contact card of field markers (as "Use Field
// Markers" inserts it) gives the card built from the record, its commas, semicolons,
// backslashes and line breaks escaped, so a phone reads every part as typed.
TEST_F(QrAndAlignmentPrint, MergedSheetGivesEachCardItsRecordsCode)
{
    const QStringList values{QStringLiteral("Ann Lee, Sales; North"), QStringLiteral("Bob Ray \\ 42"),
                             QStringLiteral("Cem Öz"), QStringLiteral("https://example.org/d?a=1;b=2")};
    QByteArray csv;
    for (int i = 0; i < values.size(); ++i)
        csv += QStringLiteral("%1,\"%2\"\r\n").arg(i + 1).arg(values[i]).toUtf8();
    QFile csvFile(path(QStringLiteral("codes.csv")));
    ASSERT_TRUE(csvFile.open(QIODevice::WriteOnly));
    csvFile.write(csv);
    csvFile.close();

    // A personal data file: named fields for the card's markers.
    QList<QStringList> people;
    auto person = [](const char *first, const char *last, const char *company, const char *address) {
        QStringList v(contacts::PersonalFieldCount, QString());
        v[contacts::FNAME] = QString::fromUtf8(first);
        v[contacts::LNAME] = QString::fromUtf8(last);
        v[contacts::COMPANY] = QString::fromUtf8(company);
        v[contacts::TITLE] = QStringLiteral("Director");
        v[contacts::ADDRESS] = QString::fromUtf8(address);
        v[contacts::PHONE] = QStringLiteral("+44 23 9200 0000");
        v[contacts::FAX] = QStringLiteral("+44 23 9200 0001");
        v[contacts::EMAIL] = QString::fromUtf8(first).toLower() + QStringLiteral("@example.org");
        return v;
    };
    people << person("Zoë", "Ångström", "Dravmont, Pelloran & Sons; Printers", "12 Harbour Row\r\nSuite 4")
           << person("Bob", "Ray", "Ray \\ Daughters", "1 Main Street, Floor 2")
           << person("Cem", "Öz", "Öz Trading", "Bahnhofstraße 7");
    const QString dat = path(QStringLiteral("people.dat"));
    {
        contacts::TBinaryDataSet ds;
        contacts::preparePersonalDataSet(ds, dat);
        ds.CreateTable();
        ds.Open();
        for (const QStringList &v : people) {
            ds.Append();
            for (int f = 0; f < contacts::PersonalFieldCount; ++f)
                ds.SetFieldValue(f, v[f]);
            ds.Post();
        }
        ds.Close();
    }
    QStringList cards;
    for (const QStringList &v : people)
        cards << vardata::BuildVCard(vardata::VCardFromPersonalRecord(v));
    ASSERT_TRUE(cards[0].contains(QStringLiteral("\r\nORG:Dravmont\\, Pelloran & Sons\\; Printers\r\n")));
    ASSERT_TRUE(cards[0].contains(QStringLiteral("\r\nADR;TYPE=WORK:;;12 Harbour Row\\nSuite 4;;;;\r\n")));

    const struct {
        const char *name;
        QString text, data;
        QStringList expected;
    } designs[] = {
        {"field", QStringLiteral("{-TEXTFIELD-1-}"), path(QStringLiteral("codes.csv")), values},
        {"vcard", vardata::BuildVCard(vardata::VCardFromFieldMarkers()), dat, cards},
    };
    for (const auto &d : designs) {
        const QString stem = path(QLatin1String(d.name));
        const QString design = writeDesign(stem + QStringLiteral(".bcp"), {d.text}, render::QrLevelM, d.data);
        ASSERT_FALSE(design.isEmpty());
        QString err;
        ASSERT_EQ(print({design, QStringLiteral("--pdf"), stem + QStringLiteral(".pdf"), QStringLiteral("--dpi"),
                         QStringLiteral("300")},
                        &err),
                  0)
            << err.toStdString();
        for (int pos = 1; pos <= d.expected.size() + 1; ++pos) {
            const QImage card = renderPdf(stem + QStringLiteral(".pdf"), stem + QString::number(pos), cardPixels(pos));
            ASSERT_FALSE(card.isNull());
            const QString want = pos <= d.expected.size() ? d.expected[pos - 1] : QString();
            EXPECT_EQ(testsupport::decodeQr(card), want) << d.name << " card " << pos;
        }
    }
}

TEST_F(QrAndAlignmentPrint, TooLongTextPrintsThePendingBox)
{
    // 1300 bytes fit level L but not H (1273 at most).
    const QString longText(1300, QLatin1Char('q'));
    for (int level : {render::QrLevelH, render::QrLevelL}) {
        const QString stem = path(QStringLiteral("long%1").arg(level));
        const QString design = writeDesign(stem + QStringLiteral(".bcp"), {longText}, level);
        ASSERT_EQ(print({design, QStringLiteral("--pdf"), stem + QStringLiteral(".pdf"), QStringLiteral("--quantity"),
                         QStringLiteral("1"), QStringLiteral("--dpi"), QStringLiteral("300")}),
                  0);
        int pending = 0;
        for (const Word &w : words(stem + QStringLiteral(".pdf")))
            if (w.text == QLatin1String("(Pending")) {
                ++pending;
                // Inside the code's rectangle on the first card: (0.95..2.55, 0.7..2.3) in.
                EXPECT_GT(w.xMin, 0.95 * 72);
                EXPECT_LT(w.xMin, 2.55 * 72);
                EXPECT_GT(w.yMin, 0.7 * 72);
                EXPECT_LT(w.yMin, 2.3 * 72);
            }
        EXPECT_EQ(pending, level == render::QrLevelH ? 1 : 0) << "level " << level;
    }
}

TEST_F(QrAndAlignmentPrint, OffsetMovesEveryElementAndCropMark)
{
    const QString design = writeDesign(path(QStringLiteral("a.bcp")), {QStringLiteral("aligned")}, render::QrLevelM);
    const QStringList common{design, QStringLiteral("--crop-marks"), QStringLiteral("--dpi"), QStringLiteral("300")};
    ASSERT_EQ(print(common + QStringList{QStringLiteral("--pdf"), path(QStringLiteral("plain.pdf"))}), 0);
    ASSERT_EQ(print(common
                    + QStringList{QStringLiteral("--pdf"), path(QStringLiteral("moved.pdf")),
                                  QStringLiteral("--offset"), QStringLiteral("10,-5")}),
              0);
    // The words of every card: 0.10 in = 7.2 pt right, 0.05 in = 3.6 pt up.
    const std::vector<Word> plain = words(path(QStringLiteral("plain.pdf")));
    const std::vector<Word> moved = words(path(QStringLiteral("moved.pdf")));
    ASSERT_EQ(plain.size(), 10u);
    ASSERT_EQ(moved.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_NEAR(moved[i].xMin - plain[i].xMin, 7.2, 0.01) << i;
        EXPECT_NEAR(moved[i].yMin - plain[i].yMin, -3.6, 0.01) << i;
    }
    // Every pixel of the page, codes, texts and crop marks alike: 30 pixels right, 15 up.
    const QImage a = renderPdf(path(QStringLiteral("plain.pdf")), path(QStringLiteral("plain")));
    const QImage b = renderPdf(path(QStringLiteral("moved.pdf")), path(QStringLiteral("moved")));
    ASSERT_EQ(a.size(), QSize(2550, 3300));
    ASSERT_EQ(b.size(), a.size());
    EXPECT_EQ(differencesAfterShift(a, b, 30, -15), 0);
    EXPECT_GT(differencesAfterShift(a, b, 0, 0), 10000);
    // The crop mark at the first column's left edge (0.75 in) starts at the paper's top.
    EXPECT_LT(a.pixelColor(225, 10).lightness(), 128);
    EXPECT_LT(b.pixelColor(255, 10).lightness(), 128);
    EXPECT_GT(b.pixelColor(225, 10).lightness(), 128);
}

TEST_F(QrAndAlignmentPrint, OffsetsAreKeptPerPrinter)
{
    // Kept offsets: one for a printer queue, one for PDF output. The command line prints to
    // PDF, so the PDF entry applies; --offset overrides it.
    {
        plat::Registry reg(m_home + QStringLiteral("/settings.reg"));
        settings::SavePrinterOffset(reg, QStringLiteral("Office_Laser"), QPointF(40, 40));
        settings::SavePrinterOffset(reg, settings::pdfOutputName(), QPointF(10, -5));
        ASSERT_TRUE(reg.save());
        plat::Registry back(reg.filePath());
        ASSERT_TRUE(back.load());
        EXPECT_EQ(settings::LoadPrinterOffset(back, QStringLiteral("office_laser")), QPointF(40, 40))
            << "queue names ignore letter case";
        EXPECT_EQ(settings::LoadPrinterOffset(back, settings::pdfOutputName()), QPointF(10, -5));
        EXPECT_EQ(settings::LoadPrinterOffset(back, QStringLiteral("Other")), QPointF());
    }
    const QString design = writeDesign(path(QStringLiteral("p.bcp")), {QStringLiteral("x")}, render::QrLevelM);
    ASSERT_EQ(print({design, QStringLiteral("--pdf"), path(QStringLiteral("kept.pdf"))}), 0);
    ASSERT_EQ(print({design, QStringLiteral("--pdf"), path(QStringLiteral("given.pdf")), QStringLiteral("--offset"),
                     QStringLiteral("10,-5")}),
              0);
    ASSERT_EQ(print({design, QStringLiteral("--pdf"), path(QStringLiteral("zero.pdf")), QStringLiteral("--offset"),
                     QStringLiteral("0,0")}),
              0);
    const std::vector<Word> kept = words(path(QStringLiteral("kept.pdf")));
    const std::vector<Word> given = words(path(QStringLiteral("given.pdf")));
    const std::vector<Word> zero = words(path(QStringLiteral("zero.pdf")));
    ASSERT_FALSE(kept.empty());
    ASSERT_EQ(given.size(), kept.size());
    ASSERT_EQ(zero.size(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_DOUBLE_EQ(kept[i].xMin, given[i].xMin) << "the PDF entry, not the laser's";
        EXPECT_DOUBLE_EQ(kept[i].yMin, given[i].yMin);
        EXPECT_NEAR(kept[i].xMin - zero[i].xMin, 7.2, 0.01);
    }

    // Offsets that are not X,Y within an inch are refused.
    for (const char *bad : {"10", "10,", "a,b", "10,-5,1", "101,0", "0,-100.5", "nan,0"}) {
        QString err;
        EXPECT_EQ(print({design, QStringLiteral("--pdf"), path(QStringLiteral("bad.pdf")), QStringLiteral("--offset"),
                         QLatin1String(bad)},
                        &err),
                  2)
            << bad;
        EXPECT_EQ(err, QStringLiteral("--offset takes X,Y in hundredths of an inch, each between -100 and 100."));
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("bad.pdf"))));
}
