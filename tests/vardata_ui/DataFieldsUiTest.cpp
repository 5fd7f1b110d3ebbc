// The data-file controls of the Text page (DBRadio, DBFieldCombo, DBFileBtn), the link
// command, field markers kept when the data file is missing, the print dialog's record
// controls and the surface's "Show Merged Data".
#include "PropertyEditorFixture.h"
#include "TestSupport.h"

#include "document/DesignDocument.h"
#include "editing/SurfacePainter.h"
#include "editing/ui/CardPanelView.h"
#include "model/TObjectData.h"
#include "model/TObjectManager.h"
#include "print/ui/TPrintForm.h"
#include "vardata/TDataReader.h"
#include "vardata/ui/LinkDataFile.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace testsupport;

namespace {

class DataFields : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_csv = write(QStringLiteral("people.csv"), "Ann,Lee,Dr\nBob,Ray,Mr\n");
        // The link command's file dialog and messages answered by the test.
        vardata::chooseDataFileHook = [this](QWidget *, const QString &) { return m_pick; };
        vardata::dataFileMessageHook = [this](QWidget *, const QString &message, bool) { m_messages << message; };
    }
    void TearDown() override
    {
        vardata::chooseDataFileHook = nullptr;
        vardata::dataFileMessageHook = nullptr;
        EditorFixture::TearDown();
    }
    QString write(const QString &name, const QByteArray &bytes) { return writeFileIn(m_dir, name, bytes); }
    QTemporaryDir m_dir;
    QString m_csv, m_pick;
    QStringList m_messages;
};

} // namespace

TEST_F(DataFields, FieldsOfTheLinkedFileAreListedAndChosen)
{
    model::SurfaceItem *text = addText(QRect(10, 10, 120, 30));
    text->data()->Lines = {QStringLiteral("Hello")};
    // No file yet: DBRadio asks to link one; the file chosen is linked and listed.
    m_pick = m_csv;
    select(text);
    auto *db = child<QRadioButton>("DBRadio");
    ASSERT_TRUE(db->isVisibleTo(editor.get()));
    {
        ModalAnswerer yes(QMessageBox::Yes, true);
        db->click();
    }
    EXPECT_TRUE(db->isChecked());
    EXPECT_EQ(doc->doc()->dataFileName(), m_csv);
    EXPECT_TRUE(doc->doc()->isModified());
    auto *combo = child<QComboBox>("DBFieldCombo");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("TEXTFIELD-0  (Ann)")) << "the first record's value as a hint";
    EXPECT_EQ(combo->itemData(2).toString(), QStringLiteral("TEXTFIELD-2"));
    EXPECT_EQ(text->data()->Lines, QStringList{QStringLiteral("Hello")}) << "nothing applied before a field is chosen";

    combo->setCurrentIndex(1);
    EXPECT_EQ(text->data()->Lines, QStringList{QStringLiteral("{-TEXTFIELD-1-}")});
    // Read back: the radio and the field.
    select(text);
    EXPECT_TRUE(db->isChecked());
    EXPECT_EQ(combo->currentIndex(), 1);

    // DB File... links another file; a text file whose lines split differently is named.
    m_pick = write(QStringLiteral("ragged.txt"), "a,b\nc d e\nf,g\nh\n");
    child<QPushButton>("DBFileBtn")->click();
    EXPECT_EQ(doc->doc()->dataFileName(), m_pick);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].contains(QStringLiteral("lines 2, 4"))) << m_messages[0].toStdString();
    EXPECT_EQ(combo->count(), 2);
    // A file that is no data file is refused and the link stays.
    m_pick = write(QStringLiteral("junk.dbf"), "not a table");
    child<QPushButton>("DBFileBtn")->click();
    EXPECT_EQ(doc->doc()->dataFileName(), m_dir.filePath(QStringLiteral("ragged.txt")));
    EXPECT_EQ(m_messages.size(), 2);
}

TEST_F(DataFields, MarkersStayAsStoredWhenTheDataFileIsMissing)
{
    model::SurfaceItem *a = addText(QRect(10, 10, 120, 30));
    model::SurfaceItem *b = addText(QRect(10, 50, 120, 30));
    a->data()->Lines = {QStringLiteral("{-LNAME-}")};
    b->data()->Lines = {QStringLiteral("{-NOSUCHFIELD-}")};
    doc->doc()->setDataFileName(m_dir.filePath(QStringLiteral("gone.csv")));
    EXPECT_FALSE(doc->doc()->dataReader()->IsOpen());
    EXPECT_TRUE(doc->doc()->dataFileNote().contains(QStringLiteral("was not found")))
        << doc->doc()->dataFileNote().toStdString();

    // Applying another property (the font size) keeps the marker byte for byte.
    select(a);
    EXPECT_TRUE(child<QRadioButton>("SingleTextRadio")->isChecked()) << "without fields the marker is plain text";
    auto *size = child<QComboBox>("TextFontSizeCombo");
    size->setCurrentIndex(size->findText(QStringLiteral("20")));
    emit size->activated(size->currentIndex());
    EXPECT_EQ(a->data()->Font->points(), 20);
    EXPECT_EQ(a->data()->Lines, QStringList{QStringLiteral("{-LNAME-}")});

    // With a file that lacks the field: the field radio with nothing chosen, and applying
    // keeps the marker too.
    doc->doc()->setDataFileName(m_csv);
    select(b);
    EXPECT_TRUE(child<QRadioButton>("DBRadio")->isChecked());
    EXPECT_EQ(child<QComboBox>("DBFieldCombo")->currentIndex(), -1);
    size->setCurrentIndex(size->findText(QStringLiteral("18")));
    emit size->activated(size->currentIndex());
    EXPECT_EQ(b->data()->Font->points(), 18);
    EXPECT_EQ(b->data()->Lines, QStringList{QStringLiteral("{-NOSUCHFIELD-}")});
}

TEST_F(DataFields, SaveAndReopenWithAMissingFileKeepsTheObjectsByteIdentical)
{
    model::SurfaceItem *a = addText(QRect(10, 10, 120, 30));
    a->data()->Lines = {QStringLiteral("Dear {-FNAME-},")};
    doc->doc()->setDataFileName(QStringLiteral("C:\\Lists\\nowhere.dbf"));
    const QString design = m_dir.filePath(QStringLiteral("card.bcp"));
    ASSERT_TRUE(doc->doc()->save(design));
    document::DesignDocument first;
    ASSERT_EQ(first.openFile(design), 1);
    EXPECT_FALSE(first.dataReader()->IsOpen());
    EXPECT_EQ(first.dataFileName(), QStringLiteral("C:\\Lists\\nowhere.dbf"));
    const QString again = m_dir.filePath(QStringLiteral("again.bcp"));
    ASSERT_TRUE(first.save(again));
    QFile x(design), y(again);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    ASSERT_TRUE(y.open(QIODevice::ReadOnly));
    EXPECT_EQ(x.readAll(), y.readAll());
}

TEST_F(DataFields, PrintDialogOffersTheRecords)
{
    print::TPrintForm dlg(25, 10);
    QStringList errors;
    dlg.showError = [&](const QString &m) { errors << m; };
    EXPECT_FALSE(dlg.AllInDBBtn->isHidden());
    EXPECT_EQ(dlg.RecordCountLabel->text(), QStringLiteral("25 records in the data file"));
    dlg.PagesRadio->setChecked(true);
    dlg.QtyEdit->setText(QStringLiteral("3"));
    dlg.AllInDBBtn->click();
    EXPECT_TRUE(dlg.IndividualRadio->isChecked());
    EXPECT_EQ(dlg.QtyEdit->text(), QStringLiteral("25"));
    // A range typed is the quantity; a range outside the records is refused.
    QTest::keyClick(dlg.FromEdit, Qt::Key_End);
    dlg.FromEdit->clear();
    QTest::keyClicks(dlg.FromEdit, QStringLiteral("5"));
    dlg.ToEdit->clear();
    QTest::keyClicks(dlg.ToEdit, QStringLiteral("9"));
    EXPECT_EQ(dlg.QtyEdit->text(), QStringLiteral("5"));
    EXPECT_EQ(dlg.firstRecord(), 5);
    EXPECT_EQ(dlg.lastRecord(), 9);
    dlg.ToEdit->setText(QStringLiteral("3"));
    dlg.OkBtnClick();
    EXPECT_EQ(errors, QStringList{print::TPrintForm::RecordRangeMessage(25)});
    EXPECT_EQ(dlg.result(), 0);

    // Without records neither the button nor the range show.
    print::TPrintForm none(0, 10);
    EXPECT_TRUE(none.AllInDBBtn->isHidden());
    EXPECT_TRUE(none.RecordsPanel->isHidden());
    EXPECT_EQ(none.firstRecord(), 1);
}

TEST_F(DataFields, ShowMergedDataPaintsARecordOnTheSurface)
{
    model::SurfaceItem *a = addText(QRect(10, 10, 200, 30));
    a->data()->Lines = {QStringLiteral("{-TEXTFIELD-2-} {-TEXTFIELD-1-}")};
    doc->doc()->setDataFileName(m_csv);
    const QImage markers = doc->cardPanel()->grab().toImage();
    doc->ShowMergedData(2);
    EXPECT_NE(doc->cardPanel()->grab().toImage(), markers) << "the surface shows the values";
    EXPECT_EQ(doc->mergedRecord(), 2);
    const vardata::TDataReader *merge = doc->cardPanel()->mergeReader();
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ(merge->Merge(a->data()->Lines.first()), QStringLiteral("Mr Ray"));
    // Past the last record it shows the last; 0 shows the markers again.
    doc->ShowMergedData(7);
    EXPECT_EQ(doc->mergedRecord(), 2);
    doc->ShowMergedData(0);
    EXPECT_EQ(doc->cardPanel()->mergeReader(), nullptr);
    EXPECT_EQ(a->data()->Lines, QStringList{QStringLiteral("{-TEXTFIELD-2-} {-TEXTFIELD-1-}")}) << "nothing stored";
}
