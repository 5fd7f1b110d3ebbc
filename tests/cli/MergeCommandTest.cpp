// A merged design printed to PDF by the command line and read back with pdftotext: every
// card carries its own record, bar codes encode it, and `info --json` describes the data
// file.
#include "TextItems.h"

#include "document/DesignDocument.h"
#include "render/TextStyles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// One word as pdftotext reports it: the top-left corner in points, the text, and the zero-based
// page index.
struct Word {
    double xMin, yMin;
    QString text;
    int page;
};

// pdftotext -bbox: every word with its page and top-left corner in points.
std::vector<Word> readWords(const QString &pdf, int *pages)
{
    // On a timeout the function returns an empty list and leaves *pages untouched, so callers set
    // pages to 0 first.
    std::vector<Word> out;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return out;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Built once and reused. It captures xMin, yMin and the word text, and it only matches the
    // four attributes in this order; xMax and yMax are skipped.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    // Splitting on "<page " and dropping the part before the first page gives one chunk per page.
    // The chunk count is the page count, and the chunk index is the page index.
    const QStringList chunks = html.split(QStringLiteral("<page ")).mid(1);
    *pages = int(chunks.size());
    for (int i = 0; i < chunks.size(); ++i) {
        auto it = word.globalMatch(chunks[i]);
        while (it.hasNext()) {
            const auto m = it.next();
            // The word text is kept as pdftotext wrote it, without decoding entities.
            out.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3), i});
        }
    }
    return out;
}

// status stays -1 if the program timed out or crashed; err keeps only the last line of stderr.
struct CommandRun {
    int status = -1;
    QString out, err;
};

CommandRun run(const QStringList &args)
{
    CommandRun r;
    QProcess p;
    p.start(QStringLiteral(OSTRAVEL_EXECUTABLE), args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    // Only the final stderr line is kept, so earlier warnings drop out and tests compare the
    // message exactly. For example, "warn\nThe data file X was not found.\n" becomes "The data
    // file X was not found.".
    r.err = QString::fromUtf8(p.readAllStandardError()).trimmed().split(QLatin1Char('\n')).last();
    return r;
}

// Each test gets a temporary folder holding a 25-record CSV and a design that names it. The whole
// fixture is skipped when pdftotext is not on the PATH.
class MergeCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_TRUE(m_dir.isValid());
        // 25 records; the second field has a blank and a comma, so it is quoted.
        QByteArray csv;
        // For i = 7 this writes `Card07,"Zoë 07, Inc",1007`: the zero-padded number fills both %1
        // markers and %2 gets 1000 + i. toUtf8 stores the ë as UTF-8.
        for (int i = 1; i <= 25; ++i)
            csv += QStringLiteral("Card%1,\"Zoë %1, Inc\",%2\n").arg(i, 2, 10, QLatin1Char('0')).arg(1000 + i).toUtf8();
        m_csv = m_dir.filePath(QStringLiteral("people.csv"));
        QFile f(m_csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csv);
        f.close();
        // The design records the CSV's full path, which later tests delete or move.
        m_design = writeDesign(m_csv);
        ASSERT_FALSE(m_design.isEmpty());
    }

    // 2 x 5 business cards on Letter: the first field at (20, 20), "Dear" with the second
    // field at (20, 60), a Code 39 bar code of the third field with its readable line at
    // (20, 100).
    QString writeDesign(const QString &dataFile)
    {
        document::DesignDocument doc;
        // An empty path means the design could not be created or saved, and SetUp's ASSERT_FALSE
        // then stops the test.
        if (doc.createBlank(layout::businessCardLayout(), 1) != 1)
            return {};
        model::TObjectManager *m = doc.manager();
        using testsupport::addTextItem;
        addTextItem(m, QRect(20, 20, 300, 30), QStringLiteral("{-TEXTFIELD-0-}"), render::TextStyleNoWrap);
        addTextItem(m, QRect(20, 55, 300, 30), QStringLiteral("Dear {-TEXTFIELD-1-}"), render::TextStyleNoWrap);
        // The third field is printed as a bar code, with further values OR-ed into the style word
        // above the style bits.
        addTextItem(m, QRect(20, 100, 300, 80), QStringLiteral("{-TEXTFIELD-2-}"),
                    render::TextStyleBarCode | (2u << 8) | (1u << 16));
        doc.setDataFileName(dataFile);
        const QString name = m_dir.filePath(QStringLiteral("merge.bcp"));
        return doc.save(name) ? name : QString();
    }

    QTemporaryDir m_dir;
    QString m_csv, m_design;
};

// card(7) gives "Card07", matching the first CSV field.
QString card(int k) { return QStringLiteral("Card%1").arg(k, 2, 10, QLatin1Char('0')); }

} // namespace

TEST_F(MergeCommand, EveryCardCarriesItsRecord)
{
    const QString pdf = m_dir.filePath(QStringLiteral("merged.pdf"));
    // --start 3 puts the first record at position 3, so sheet 1 holds records 1–8 and the 25
    // records need three sheets.
    const CommandRun r = run({QStringLiteral("print"), m_design, QStringLiteral("--pdf"), pdf,
                              QStringLiteral("--start"), QStringLiteral("3"), QStringLiteral("--dpi"),
                              QStringLiteral("150")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    int pages = 0;
    const std::vector<Word> words = readWords(pdf, &pages);
    ASSERT_EQ(pages, 3) << "one element per record: 8 + 10 + 7";
    // Record k on its sheet and position: the first field, the letter's field and the bar
    // code's readable line all inside the card.
    for (int k = 1; k <= 25; ++k) {
        // Maps record k to its sheet and position. For example, k = 1 is page 0 at position 3, k =
        // 9 is page 1 at position 1, and k = 19 is page 2 at position 1.
        const int page = k <= 8 ? 0 : k <= 18 ? 1 : 2;
        const int position = k <= 8 ? k + 2 : k <= 18 ? k - 8 : k - 18;
        // Positions fill row by row across two columns, so position 3 is row 1, column 0.
        const int row = (position - 1) / 2, column = (position - 1) % 2;
        // The card's top-left corner in points, taking the test's units as inches times 72.
        // Position 3 gives cardX = 54 and cardY = 180, and the first field at 20 units lands at
        // 0.2 × 72 = 14.4 points inside.
        const double cardX = (0.75 + column * 3.5) * 72, cardY = (0.5 + row * 2.0) * 72;
        auto on = [&](const QString &text) {
            std::vector<Word> hits;
            for (const Word &w : words)
                if (w.text == text)
                    hits.push_back(w);
            return hits;
        };
        const auto name = on(card(k));
        ASSERT_EQ(name.size(), 1u) << k;
        EXPECT_EQ(name[0].page, page) << k;
        // The vertical tolerance is looser than the horizontal one, because yMin is the top of the
        // glyph box rather than of the text item.
        EXPECT_NEAR(name[0].xMin, cardX + 0.2 * 72, 4) << k;
        EXPECT_NEAR(name[0].yMin, cardY + 0.2 * 72, 8) << k;
        const auto inc = on(QStringLiteral("%1,").arg(k, 2, 10, QLatin1Char('0'))); // "Zoë 07, Inc": three words
        bool letterHere = false;
        // A hit counts only when it is on the right page, within 10 points of the letter's line
        // (55 units) and within the card's 3.5-inch width.
        for (const Word &w : inc)
            letterHere |= w.page == page && std::abs(w.yMin - (cardY + 0.55 * 72)) < 10 && w.xMin > cardX
                          && w.xMin < cardX + 3.5 * 72;
        EXPECT_TRUE(letterHere) << k;
        const auto code = on(QString::number(1000 + k));
        ASSERT_EQ(code.size(), 1u) << "the bar code's readable line " << k;
        EXPECT_EQ(code[0].page, page);
        // The readable line must sit between 1.0 and 1.8 inches below the card top, which is
        // within the 100–180 unit bar code item.
        EXPECT_GT(code[0].yMin, cardY + 1.0 * 72) << k;
        EXPECT_LT(code[0].yMin, cardY + 1.8 * 72) << k;
    }
    // No marker was printed anywhere.
    for (const Word &w : words)
        EXPECT_FALSE(w.text.contains(QStringLiteral("{-"))) << w.text.toStdString();
    // Accented letters came through from UTF-8.
    bool zoe = false;
    for (const Word &w : words)
        zoe |= w.text == QStringLiteral("Zoë");
    EXPECT_TRUE(zoe);
}

TEST_F(MergeCommand, RecordRangesOtherDataAndTheirErrors)
{
    const QString pdf = m_dir.filePath(QStringLiteral("range.pdf"));
    // --records 12-14 prints only those three records, which fit on one sheet.
    CommandRun r = run({QStringLiteral("print"), m_design, QStringLiteral("--pdf"), pdf, QStringLiteral("--records"),
                        QStringLiteral("12-14"), QStringLiteral("--dpi"), QStringLiteral("100")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    int pages = 0;
    std::vector<Word> words = readWords(pdf, &pages);
    EXPECT_EQ(pages, 1);
    QStringList names;
    for (const Word &w : words)
        if (w.text.startsWith(QStringLiteral("Card")))
            names << w.text;
    // The order is pdftotext's reading order, so the three cards must also appear in sequence.
    EXPECT_EQ(names, (QStringList{card(12), card(13), card(14)}));

    // Another data file for the same design: a text file of two lines.
    const QString other = m_dir.filePath(QStringLiteral("other.txt"));
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two unquoted lines give two records that fill the same three fields.
    f.write("Otto,x,1\nPaul,y,2\n");
    f.close();
    r = run({QStringLiteral("print"), m_design, QStringLiteral("--pdf"), pdf, QStringLiteral("--data"), other,
             QStringLiteral("--dpi"), QStringLiteral("100")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    words = readWords(pdf, &pages);
    names.clear();
    for (const Word &w : words)
        if (w.text == QStringLiteral("Otto") || w.text == QStringLiteral("Paul")
            || w.text.startsWith(QStringLiteral("Card")))
            names << w.text;
    // No Card words appear at all, so --data fully replaced the design's CSV.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Otto"), QStringLiteral("Paul")}));

    // --quantity keeps its meaning: 12 elements, records 1..12 (two sheets).
    r = run({QStringLiteral("print"), m_design, QStringLiteral("--pdf"), pdf, QStringLiteral("--quantity"),
             QStringLiteral("12"), QStringLiteral("--dpi"), QStringLiteral("100")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    words = readWords(pdf, &pages);
    EXPECT_EQ(pages, 2);

    struct Case {
        QStringList args;
        QString message;
    };
    // Out-of-range and reversed ranges share one message, whose 25 comes from the CSV's record
    // count. A missing --data file names its path.
    const Case cases[] = {
        {{QStringLiteral("--records"), QStringLiteral("0-3")},
         QStringLiteral("--records takes FROM-TO between 1 and 25 (the records of the data file).")},
        {{QStringLiteral("--records"), QStringLiteral("5-26")},
         QStringLiteral("--records takes FROM-TO between 1 and 25 (the records of the data file).")},
        {{QStringLiteral("--records"), QStringLiteral("9-3")},
         QStringLiteral("--records takes FROM-TO between 1 and 25 (the records of the data file).")},
        {{QStringLiteral("--data"), m_dir.filePath(QStringLiteral("none.csv"))},
         QStringLiteral("The data file %1 was not found.").arg(m_dir.filePath(QStringLiteral("none.csv")))},
    };
    for (const Case &c : cases) {
        r = run(QStringList{QStringLiteral("print"), m_design, QStringLiteral("--pdf"), pdf} + c.args);
        // Any non-zero status is accepted; only the last stderr line is compared exactly.
        EXPECT_NE(r.status, 0) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err, c.message);
    }
}

TEST_F(MergeCommand, InfoDescribesTheDataFileAndAMissingOneKeepsItsMarkers)
{
    CommandRun r = run({QStringLiteral("info"), m_design, QStringLiteral("--json")});
    ASSERT_EQ(r.status, 0);
    // The parse result is not checked; on bad output object() is empty and each field check below
    // fails.
    QJsonObject data = QJsonDocument::fromJson(r.out.toUtf8()).object()[QStringLiteral("data")].toObject();
    EXPECT_EQ(data[QStringLiteral("file")].toString(), m_csv);
    EXPECT_TRUE(data[QStringLiteral("found")].toBool());
    EXPECT_EQ(data[QStringLiteral("records")].toInt(), 25);
    EXPECT_EQ(
        data[QStringLiteral("fields")].toArray(),
        (QJsonArray{QStringLiteral("TEXTFIELD-0"), QStringLiteral("TEXTFIELD-1"), QStringLiteral("TEXTFIELD-2")}));

    // Gone: not found, and printing keeps the markers as written.
    ASSERT_TRUE(QFile::remove(m_csv));
    r = run({QStringLiteral("info"), m_design, QStringLiteral("--json")});
    data = QJsonDocument::fromJson(r.out.toUtf8()).object()[QStringLiteral("data")].toObject();
    EXPECT_FALSE(data[QStringLiteral("found")].toBool());
    // A missing data file reports 0 records and not found, and info still runs.
    EXPECT_EQ(data[QStringLiteral("records")].toInt(), 0);
    const QString pdf = m_dir.filePath(QStringLiteral("markers.pdf"));
    r = run({QStringLiteral("print"), m_design, QStringLiteral("--pdf"), pdf, QStringLiteral("--quantity"),
             QStringLiteral("1"), QStringLiteral("--dpi"), QStringLiteral("100")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    int pages = 0;
    bool marker = false;
    for (const Word &w : readWords(pdf, &pages))
        marker |= w.text == QStringLiteral("{-TEXTFIELD-0-}");
    // Without data, the marker text is printed literally instead of being replaced.
    EXPECT_TRUE(marker);

    // Moved next to the design under another folder name: found there.
    QFile g(m_dir.filePath(QStringLiteral("people.csv")));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("Solo,x,9\n");
    g.close();
    QTemporaryDir elsewhere;
    const QString moved = elsewhere.filePath(QStringLiteral("merge.bcp"));
    ASSERT_TRUE(QFile::copy(m_design, moved));
    // This copy is not asserted; if it fails, the found check below fails instead.
    QFile::copy(m_dir.filePath(QStringLiteral("people.csv")), elsewhere.filePath(QStringLiteral("people.csv")));
    ASSERT_TRUE(QFile::remove(m_dir.filePath(QStringLiteral("people.csv"))));
    r = run({QStringLiteral("info"), moved, QStringLiteral("--json")});
    data = QJsonDocument::fromJson(r.out.toUtf8()).object()[QStringLiteral("data")].toObject();
    EXPECT_TRUE(data[QStringLiteral("found")].toBool());
    EXPECT_EQ(data[QStringLiteral("records")].toInt(), 1);
}
