// Merge printing: which record each element of a job shows, on both faces, and the texts
// the renderer draws for it (whole field markers, markers inside longer texts, unknown
// names, counters that keep their per-position meaning).
#include "print/TPrintJob.h"

#include "RecordingCanvas.h"
#include "document/DesignDocument.h"
#include "model/SurfaceItem.h"
#include "model/TObjectData.h"
#include "render/ObjectRenderer.h"
#include "render/TextStyles.h"
#include "vardata/TDataReader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <numeric>

using namespace print;

namespace {

// Records every canvas call; pages are separated by the element callbacks' own tally.
class RecordingTarget : public PrintTarget {
public:
    testsupport::RecordingCanvas recorder;
    int pages = 0;
    DeviceValues deviceValues() const override { return DeviceValues{100, 100, 850, 1100, 0, 0}; }
    bool setPaper(const QPageSize &, QPageLayout::Orientation) override { return true; }
    bool beginJob(const QString &) override
    {
        ++pages;
        return true;
    }
    gdi::Canvas &canvas() override { return recorder; }
    bool newPage() override
    {
        ++pages;
        return true;
    }
    bool endJob() override { return true; }
};

struct Drawn {
    int page;
    int position;
    int record;
    QStringList texts; // what the element's texts drew
};

// Texts the canvas was asked to draw since `from`.
QStringList textsSince(const QStringList &log, qsizetype from)
{
    QStringList out;
    static const QRegularExpression textOut(QStringLiteral("^textout \\S+ (.*)$"));
    static const QRegularExpression drawText(QStringLiteral("^drawtext \\[[^\\]]*\\] (.*) \\d+$"));
    for (qsizetype i = from; i < log.size(); ++i) {
        auto m = textOut.match(log.at(i));
        if (!m.hasMatch())
            m = drawText.match(log.at(i));
        if (m.hasMatch())
            out << m.captured(1);
    }
    return out;
}

class MergePrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // 25 records: "Rec01,Lee01" ...
        QByteArray csv;
        for (int i = 1; i <= 25; ++i)
            csv += QStringLiteral("Rec%1,Lee%1\n").arg(i, 2, 10, QLatin1Char('0')).toUtf8();
        m_csv = m_dir.filePath(QStringLiteral("people.csv"));
        QFile f(m_csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csv);
        f.close();

        layout::LayoutRecord l = layout::businessCardLayout(); // 2 x 5 on Letter
        l.setBackPrintable(1);
        ASSERT_EQ(m_doc.createBlank(l, 1), 1);
        model::TObjectManager *m = m_doc.manager();
        text(m, 10, {QStringLiteral("{-TEXTFIELD-0-}")});
        text(m, 50, {QStringLiteral("Dear {-TEXTFIELD-0-} {-TEXTFIELD-1-}, {-NICK-}")});
        text(m, 90, {QStringLiteral("{-_0001_-}")});
        ASSERT_TRUE(m_doc.switchRegion(1));
        text(m, 10, {QStringLiteral("Back {-TEXTFIELD-1-}")});
        ASSERT_TRUE(m_doc.switchRegion(0));
    }

    static void text(model::TObjectManager *m, int top, const QStringList &lines)
    {
        model::SurfaceItem *t = m->NewText(10, top);
        t->setBounds(10, top, 300, 30);
        t->data()->Lines = lines;
        t->data()->TextStyle = render::TextStyleNoWrap;
    }

    // Prints `side` from `start` for `quantity` elements and tells what each element drew.
    std::vector<Drawn> print(int side, int start, int quantity, int flipMode = 1, int firstRecord = 1)
    {
        TPrintJob job(m_doc);
        EXPECT_TRUE(job.SaveCurrentRegion());
        EXPECT_TRUE(job.OpenData(m_csv));
        job.FirstRecord = firstRecord;
        job.FlipMode = flipMode;
        TPreviewPrinter engine;
        job.Configure(engine, ComputePrintSetup(m_doc.layout(), false));
        RecordingTarget target;
        std::vector<Drawn> out;
        const DrawElementHandler draw = engine.OnDrawElement;
        engine.OnDrawElement = [&](TPreviewPrinter &sender, int element, gdi::Canvas &canvas, const QRect &rect) {
            const qsizetype from = target.recorder.log.size();
            draw(sender, element, canvas, rect);
            out.push_back({sender.CurrentPage(), element, job.dataReader()->CurrentRecord(),
                           textsSince(target.recorder.log, from)});
        };
        EXPECT_TRUE(job.PrintSide(engine, target, side, start, quantity));
        return out;
    }

    static QString rec(int k) { return QStringLiteral("Rec%1").arg(k, 2, 10, QLatin1Char('0')); }
    static QString lee(int k) { return QStringLiteral("Lee%1").arg(k, 2, 10, QLatin1Char('0')); }

    QTemporaryDir m_dir;
    QString m_csv;
    document::DesignDocument m_doc;
};

} // namespace

TEST_F(MergePrint, ElementKOfTheJobShowsRecordKWhateverTheStartAndSheet)
{
    const std::vector<Drawn> drawn = print(0, 3, 25);
    ASSERT_EQ(drawn.size(), 25u);
    // Sheet 1: positions 3..10 show records 1..8; sheet 2: 9..18; sheet 3: 19..25.
    for (int k = 1; k <= 25; ++k) {
        const Drawn &d = drawn[size_t(k - 1)];
        const int page = k <= 8 ? 0 : k <= 18 ? 1 : 2;
        const int position = k <= 8 ? k + 2 : k <= 18 ? k - 8 : k - 18;
        EXPECT_EQ(d.page, page) << k;
        EXPECT_EQ(d.position, position) << k;
        EXPECT_EQ(d.record, k);
        // The field, the letter with two fields and an unknown one, and the counter by
        // sheet position (restarting on every sheet).
        ASSERT_EQ(d.texts.size(), 3) << k;
        EXPECT_EQ(d.texts[0], rec(k));
        EXPECT_EQ(d.texts[1], QStringLiteral("Dear %1 %2, {-NICK-}").arg(rec(k), lee(k)));
        EXPECT_EQ(d.texts[2], QStringLiteral("%1").arg(position, 4, 10, QLatin1Char('0')));
    }
}

TEST_F(MergePrint, TheBackOfAnElementShowsTheRecordOfItsFront)
{
    // Left-right: position 3 (row 1, left) lies behind front position 4, record 2.
    std::vector<Drawn> drawn = print(1, 3, 25, 1);
    ASSERT_EQ(drawn.size(), 25u);
    EXPECT_EQ(drawn[0].position, 3);
    EXPECT_EQ(drawn[0].record, 2);
    EXPECT_EQ(drawn[0].texts, QStringList{QStringLiteral("Back ") + lee(2)});
    EXPECT_EQ(drawn[1].record, 1);
    // Sheet 2, position 1 lies behind position 2: record 10.
    EXPECT_EQ(drawn[8].page, 1);
    EXPECT_EQ(drawn[8].position, 1);
    EXPECT_EQ(drawn[8].record, 10);
    // Sheet 3, position 7 (row 3, left) lies behind position 8, which the job leaves
    // empty: no record, the field prints empty.
    EXPECT_EQ(drawn[24].page, 2);
    EXPECT_EQ(drawn[24].position, 7);
    EXPECT_EQ(drawn[24].record, -1);
    EXPECT_EQ(drawn[24].texts, QStringList{QStringLiteral("Back ")});

    // Top-bottom: position 3 (row 1) lies behind position 7 (row 3), record 5; position 9
    // (row 4) behind position 1, which the job does not print.
    drawn = print(1, 3, 25, 0);
    EXPECT_EQ(drawn[0].record, 5);
    EXPECT_EQ(drawn[6].position, 9);
    EXPECT_EQ(drawn[6].record, -1);
    // Every record printed on a front appears on exactly one back.
    std::vector<int> seen;
    for (const Drawn &d : print(1, 1, 20, 0))
        seen.push_back(d.record);
    std::sort(seen.begin(), seen.end());
    std::vector<int> all(20);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(seen, all);
}

TEST_F(MergePrint, ARecordRangeAndElementsPastTheLastRecord)
{
    // From record 20: elements 1..6 show 20..25, then empty values.
    const std::vector<Drawn> drawn = print(0, 1, 8, 1, 20);
    ASSERT_EQ(drawn.size(), 8u);
    EXPECT_EQ(drawn[0].texts[0], rec(20));
    EXPECT_EQ(drawn[5].texts[0], rec(25));
    EXPECT_EQ(drawn[6].record, 26);
    EXPECT_EQ(drawn[6].texts[0], QString());
    EXPECT_EQ(drawn[6].texts[1], QStringLiteral("Dear  , {-NICK-}"));
}

TEST(MergeRender, WithoutARecordMarkersAreDrawnAsWritten)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("a.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0123456789\n");
    f.close();
    vardata::TDataReader reader;
    ASSERT_EQ(reader.OpenFile(csv), 1);
    model::TObjectData data(nullptr, model::ObjectKind::Text);
    data.Lines = {QStringLiteral("{-TEXTFIELD-0-}")};
    data.TextStyle = render::TextStyleBarCode | (2u << 8) | (1u << 16); // Code 39 with its line
    testsupport::RecordingCanvas plain, merged;
    render::DrawObject(plain, QRect(0, 0, 300, 80), data, 1, 100, &reader);
    reader.SetCurrentRecord(1);
    render::DrawObject(merged, QRect(0, 0, 300, 80), data, 1, 100, &reader);
    // The bar code encodes the value: its readable line shows it, and the bars differ
    // from those of the marker.
    EXPECT_TRUE(textsSince(merged.log, 0).join(QLatin1Char('|')).contains(QStringLiteral("0123456789")))
        << merged.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(textsSince(plain.log, 0).join(QLatin1Char('|')).contains(QStringLiteral("0123456789")));
    EXPECT_NE(plain.log, merged.log);
}
