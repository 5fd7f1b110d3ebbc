// The Personal Database dialog and its Import dialog, driven through their named widgets.
#include "../contacts/ContactsTestSupport.h"

#include "app/ui/TMainForm.h"
#include "contacts/ContactImport.h"
#include "contacts/ui/TPDBForm.h"
#include "contacts/ui/TPDBImportForm.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "TestSupport.h"

using namespace contactstests;
using contacts::TBinaryDataSet;
using contacts::TPDBForm;
using contacts::TPDBImportForm;

namespace {

// Handles the modal windows that come up while it lives, one step per window, in order.
// A step gets the active modal window and returns false when it is not the one it waits
// for. Steps act through queued calls when their action opens another modal window.
class ModalDriver : public QObject {
public:
    using Step = std::function<bool(QWidget *)>;
    // The timer belongs to the driver, so polling starts at construction and stops when the driver
    // is destroyed. A driver must therefore be created before the call that opens its windows, and
    // kept in scope until that call returns.
    explicit ModalDriver(QList<Step> steps) : m_steps(std::move(steps))
    {
        // The timer fires inside the nested event loop of a modal exec(), which lets a step run
        // while the code that opened the window is still blocked.
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    bool done() const { return m_steps.isEmpty(); }

private:
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        // Polls with no modal window up, or with no steps left, do nothing.
        if (!w || m_steps.isEmpty())
            return;
        Step step = m_steps.takeFirst();
        // A step that rejects the window goes back to the front, so a later step can never skip
        // ahead of it.
        if (!step(w))
            m_steps.prepend(step);
    }
    QList<Step> m_steps;
    QTimer m_timer;
};

// A step that answers a message box with `button`, keeping its text in `text`.
ModalDriver::Step answer(QMessageBox::StandardButton button, QString *text = nullptr)
{
    // Returns false for anything other than a message box, so a different modal window stays
    // pending for its own step.
    return [button, text](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return false;
        if (text)
            *text = box->text();
        // button() returns null if the box lacks that button, and the click would then dereference
        // null.
        box->button(button)->click();
        return true;
    };
}

// Failures are non-fatal, so the test continues and gets null back.
template <typename T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// The question's text is built from these two parts with the file's path between them.
const QString kQuestionStart = QStringLiteral("Could not open ");
const QString kQuestionEnd =
    QStringLiteral("\n\nThe file is missing or corrupt.\n\nWould you like to create a new (blank) file?");

// Types `text` into `w` key by key, also characters that have no key of their own.
void typeText(QWidget *w, const QString &text)
{
    // Each character is sent as a key press and a key release with key code 0 and the character as
    // the event text, so characters with no key of their own, such as ł, still arrive as typed
    // text.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Counts top-level rows that the filter left visible; hidden rows still count in
// topLevelItemCount().
int visibleRows(QTreeWidget *list)
{
    int n = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        n += !list->topLevelItem(i)->isHidden();
    return n;
}

// A personal data file with `records`, each given by its leading values.
QString fileWith(const QTemporaryDir &dir, const QList<QStringList> &records)
{
    // Records are added in order to a new empty file, so record i lands in slot i; the filter test
    // relies on this when it checks slot 217.
    const QString path = createPersonalFile(dir);
    withDataSet(path, [&](TBinaryDataSet &ds) {
        for (const QStringList &r : records)
            addRecord(ds, r);
    });
    return path;
}

} // namespace

// First use: the question is asked; Yes creates the empty file, No leaves an empty dialog.
TEST(PDBForm, FirstUseWithoutAFile)
{
    // Runs the same scenario twice, once answering Yes and once answering No.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Personal Data.dat"));
        QString question;
        // Created before the form because the form's constructor shows the question modally; the
        // timer already running answers it from inside that modal loop.
        ModalDriver driver({answer(yes ? QMessageBox::Yes : QMessageBox::No, &question)});
        TPDBForm form(nullptr, path);
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(question, kQuestionStart + path + kQuestionEnd);
        // A backup is expected only after a successful open.
        EXPECT_FALSE(QFile::exists(path + QStringLiteral(".bak"))) << "no backup when the first open failed";
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Personal Database"));
        auto *list = child<QTreeWidget>(&form, "RecordList");
        EXPECT_EQ(list->topLevelItemCount(), 0);
        EXPECT_FALSE(form.HasRecord());
        if (yes) {
            // A file with no records is 581 bytes long, the offset where slotLink puts slot 0.
            EXPECT_EQ(fileBytes(path).size(), 581);
            EXPECT_TRUE(form.DataSet().Active());
            EXPECT_TRUE(child<QLineEdit>(&form, "FNAMEEdit")->isEnabled());
            EXPECT_TRUE(child<QToolButton>(&form, "NavInsertBtn")->isEnabled());
        } else {
            EXPECT_FALSE(QFile::exists(path));
            EXPECT_FALSE(form.DataSet().Active());
            EXPECT_FALSE(child<QLineEdit>(&form, "FNAMEEdit")->isEnabled());
            EXPECT_FALSE(child<QToolButton>(&form, "NavInsertBtn")->isEnabled());
            EXPECT_FALSE(child<QPushButton>(&form, "ExportBtn")->isEnabled());
        }
    }
}

// Yes, but the file cannot be made (its folder is not there): the second message, and
// the dialog is shown empty.
TEST(PDBForm, FileThatCannotBeCreated)
{
    QTemporaryDir dir;
    // The parent folder does not exist, so creating the file fails after Yes.
    const QString path = dir.filePath(QStringLiteral("no such folder/Personal Data.dat"));
    QString question, error;
    // The steps run in order: Yes to the question, then OK to the error.
    ModalDriver driver({answer(QMessageBox::Yes, &question), answer(QMessageBox::Ok, &error)});
    TPDBForm form(nullptr, path);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(question, kQuestionStart + path + kQuestionEnd);
    EXPECT_EQ(error, QStringLiteral("Could not open or create ") + path + QStringLiteral("\n\nMake sure the filename is valid."));
    EXPECT_FALSE(form.DataSet().Active());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(child<QLineEdit>(&form, "FNAMEEdit")->isEnabled());
    EXPECT_EQ(child<QTreeWidget>(&form, "RecordList")->topLevelItemCount(), 0);
}

TEST(PDBForm, OpeningBacksUpAGoodFileAndKeepsADamagedOne)
{
    QTemporaryDir dir;
    const QString path = fileWith(dir, {{QStringLiteral("Ann")}});
    const QByteArray good = fileBytes(path);
    {
        // The scope ends the form's use of the file before its bytes are damaged below.
        TPDBForm form(nullptr, path);
        EXPECT_EQ(fileBytes(path + QStringLiteral(".bak")), good);
        EXPECT_EQ(form.FieldValue(contacts::FNAME), QStringLiteral("Ann"));
    }

    QByteArray damaged = good;
    // Changing byte 0 breaks the header's signature field, so the open fails.
    damaged[0] = 'X';
    writeBytes(path, damaged);
    QString question;
    ModalDriver driver({answer(QMessageBox::Yes, &question)});
    TPDBForm form(nullptr, path);
    EXPECT_TRUE(question.startsWith(kQuestionStart));
    EXPECT_EQ(fileBytes(path + QStringLiteral(".damaged")), damaged) << "the damaged file is kept";
    // Yes replaced the damaged file with an empty one of 581 bytes.
    EXPECT_EQ(fileBytes(path).size(), 581);
    EXPECT_EQ(fileBytes(path + QStringLiteral(".bak")), good) << "the last good backup is not replaced";
}

// A second window cannot open the file for writing while the first holds it; nothing
// is offered that would replace the file.
TEST(PDBForm, FileHeldByAnotherWriter)
{
    QTemporaryDir dir;
    const QString path = fileWith(dir, {{QStringLiteral("Ann")}});
    // The first form keeps the file open for writing for the rest of the test.
    TPDBForm first(nullptr, path);
    ASSERT_TRUE(first.DataSet().Active());
    QString message;
    ModalDriver driver({answer(QMessageBox::Ok, &message)});
    TPDBForm second(nullptr, path);
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(message.contains(QStringLiteral("already open for changes"))) << message.toStdString();
    EXPECT_FALSE(second.DataSet().Active());
    // This refusal is not treated as damage, so the file is not renamed aside.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".damaged")));
}

// OK while a new record is being typed stores it; Cancel drops it.
TEST(PDBForm, OkStoresTheRecordBeingTypedAndCancelDropsIt)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        QTemporaryDir dir;
        const QString path = fileWith(dir, {{QStringLiteral("Ann"), QStringLiteral("Lee")}});
        {
            TPDBForm form(nullptr, path);
            form.show();
            // Inserting starts a blank record, so the name editor is expected empty.
            QTest::mouseClick(child<QToolButton>(&form, "NavInsertBtn"), Qt::LeftButton);
            EXPECT_EQ(child<QLineEdit>(&form, "FNAMEEdit")->text(), QString());
            QTest::keyClicks(child<QLineEdit>(&form, "FNAMEEdit"), QStringLiteral("Bob"));
            auto *memo = child<QPlainTextEdit>(&form, "ADDRESSMemo");
            QTest::keyClicks(memo, QStringLiteral("1 Main St"));
            // The memo's line break is stored as CR LF, as the checks below expect.
            QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, QStringLiteral("Springfield"));
            EXPECT_TRUE(child<QToolButton>(&form, "NavPostBtn")->isEnabled());
            QTest::mouseClick(child<QPushButton>(&form, ok ? "OKBtn" : "CancelBtn"), Qt::LeftButton);
            EXPECT_EQ(form.result(), ok ? QDialog::Accepted : QDialog::Rejected);
            if (ok) {
                // As a picker the dialog hands over the record it shows.
                EXPECT_TRUE(form.HasRecord());
                EXPECT_EQ(form.FieldValue(QStringLiteral("FNAME")), QStringLiteral("Bob"));
                EXPECT_EQ(form.RecordValues().value(contacts::ADDRESS), QStringLiteral("1 Main St\r\nSpringfield"));
            }
        }
        // Opened read-only after the form has been destroyed, so the check sees what was written
        // to the file.
        withDataSet(
            path,
            [&](TBinaryDataSet &ds) {
                const QList<contacts::Record> records = ds.Records();
                ASSERT_EQ(records.size(), ok ? 2 : 1);
                if (ok) {
                    EXPECT_EQ(records[1].values[contacts::FNAME], QStringLiteral("Bob"));
                    EXPECT_EQ(records[1].values[contacts::ADDRESS], QStringLiteral("1 Main St\r\nSpringfield"));
                }
            },
            true);
    }
}

// With hundreds of records, typing part of a name finds the record; Enter shows it.
TEST(PDBForm, FilterFindsARecordAmongHundreds)
{
    QTemporaryDir dir;
    QList<QStringList> records;
    for (int i = 0; i < 300; ++i)
        records << QStringList{QStringLiteral("First%1").arg(i), QStringLiteral("Last%1").arg(i),
                               QStringLiteral("Company %1").arg(i % 7)};
    // Record 217 gets five values, with the fourth left empty, so the address lands in the fifth
    // field.
    records[217] = {QStringLiteral("Zed"), QStringLiteral("Quinn"), QStringLiteral("Quarry Ltd"), QString(),
                    QStringLiteral("9 Elm Row\r\nDunmore")};
    const QString path = fileWith(dir, records);
    TPDBForm form(nullptr, path);
    form.show();
    auto *list = child<QTreeWidget>(&form, "RecordList");
    auto *filter = child<QLineEdit>(&form, "FilterEdit");
    EXPECT_EQ(visibleRows(list), 300);
    QTest::keyClicks(filter, QStringLiteral("last29"));
    EXPECT_EQ(visibleRows(list), 11) << "Last29 and Last290 to Last299";
    filter->clear();
    QTest::keyClicks(filter, QStringLiteral("elm zed")); // words in any field, any letter case
    ASSERT_EQ(visibleRows(list), 1);
    // The current record is still the first one; filtering only hides rows.
    EXPECT_EQ(form.FieldValue(contacts::FNAME), QStringLiteral("First0")) << "filtering alone does not move";
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible()) << "Enter in the filter box picks the record, it does not close the dialog";
    // Slot 217 is the replaced record's position in `records`.
    EXPECT_EQ(form.DataSet().CurrentSlot(), 217);
    EXPECT_EQ(child<QLineEdit>(&form, "LNAMEEdit")->text(), QStringLiteral("Quinn"));
    // The memo shows the stored CR LF as a single newline.
    EXPECT_EQ(child<QPlainTextEdit>(&form, "ADDRESSMemo")->toPlainText(), QStringLiteral("9 Elm Row\nDunmore"));

    // Clicking a row moves the data set there.
    filter->clear();
    QTreeWidgetItem *row = list->topLevelItem(5);
    // Scrolling first makes sure the row's rectangle is inside the viewport before the click.
    list->scrollToItem(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
    EXPECT_EQ(form.DataSet().CurrentSlot(), 5);
    EXPECT_EQ(child<QLineEdit>(&form, "FNAMEEdit")->text(), QStringLiteral("First5"));
}

TEST(PDBForm, NavigatorAndDelete)
{
    QTemporaryDir dir;
    const QString path = fileWith(dir, {{QStringLiteral("Ann")}, {QStringLiteral("Bob")}, {QStringLiteral("Cid")}});
    TPDBForm form(nullptr, path);
    form.show();
    auto click = [&](const char *name) { QTest::mouseClick(child<QToolButton>(&form, name), Qt::LeftButton); };
    auto *first = child<QLineEdit>(&form, "FNAMEEdit");
    // Prior is disabled on the first record.
    EXPECT_FALSE(child<QToolButton>(&form, "NavPriorBtn")->isEnabled());
    click("NavLastBtn");
    EXPECT_EQ(first->text(), QStringLiteral("Cid"));
    EXPECT_FALSE(child<QToolButton>(&form, "NavNextBtn")->isEnabled());
    click("NavPriorBtn");
    EXPECT_EQ(first->text(), QStringLiteral("Bob"));

    QString question;
    {
        // The driver lives only for this click, so its polling cannot answer a later window.
        ModalDriver driver({answer(QMessageBox::Cancel, &question)});
        click("NavDeleteBtn");
    }
    EXPECT_EQ(question, QStringLiteral("Delete record?"));
    // Cancel keeps the record: the count is still three.
    EXPECT_EQ(form.DataSet().RecordCount(), 3);
    {
        ModalDriver driver({answer(QMessageBox::Ok)});
        click("NavDeleteBtn");
    }
    EXPECT_EQ(form.DataSet().RecordCount(), 2);
    // Deleting Bob moves the form to the following record, Cid.
    EXPECT_EQ(first->text(), QStringLiteral("Cid"));
    EXPECT_EQ(child<QTreeWidget>(&form, "RecordList")->topLevelItemCount(), 2);
    click("NavFirstBtn");
    click("NavNextBtn");
    EXPECT_EQ(first->text(), QStringLiteral("Cid")) << "the deleted record is skipped";

    // A new record that was never typed into is not stored.
    click("NavInsertBtn");
    click("NavFirstBtn");
    EXPECT_EQ(form.DataSet().RecordCount(), 2);
    EXPECT_EQ(first->text(), QStringLiteral("Ann"));
    click("NavNextBtn");

    // An edit moved away from is posted; one cancelled is not.
    QTest::keyClicks(first, QStringLiteral("y"));
    click("NavPriorBtn");
    EXPECT_EQ(first->text(), QStringLiteral("Ann"));
    // This edit to Ann is cancelled, so the file keeps "Ann".
    QTest::keyClicks(first, QStringLiteral("x"));
    click("NavCancelBtn");
    EXPECT_EQ(first->text(), QStringLiteral("Ann"));
    withDataSet(
        path,
        [](TBinaryDataSet &ds) {
            ds.Last();
            EXPECT_EQ(ds.FieldValue(contacts::FNAME), QStringLiteral("Cidy"));
        },
        true);
}

// A character the data file cannot hold is refused with the field's name; the record
// stays in the editors and nothing is written.
TEST(PDBForm, UnstorableCharacterIsRefused)
{
    QTemporaryDir dir;
    const QString path = fileWith(dir, {{QStringLiteral("Ann")}});
    const QByteArray before = fileBytes(path);
    TPDBForm form(nullptr, path);
    form.show();
    auto *last = child<QLineEdit>(&form, "LNAMEEdit");
    // Typed key by key because ł and ę have no keys of their own.
    typeText(last, QStringLiteral("Wa\u0142\u0119sa"));
    QString message;
    {
        ModalDriver driver({answer(QMessageBox::Ok, &message)});
        QTest::mouseClick(child<QPushButton>(&form, "OKBtn"), Qt::LeftButton);
    }
    EXPECT_TRUE(message.startsWith(QStringLiteral("Last Name holds the character \u201C\u0142\u201D")))
        << message.toStdString();
    // The dialog stays open and unaccepted.
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(last->text(), QStringLiteral("Wa\u0142\u0119sa"));
    // The file's bytes are exactly as they were before the dialog opened.
    EXPECT_EQ(fileBytes(path), before);
}

// Step 2 of the import: pairing, removing and pairing again; the enabled states; a line
// that fails is reported and skipped.
TEST(PDBImportForm, PairsColumnsAndImports)
{
    QTemporaryDir dir;
    const QString path = fileWith(dir, {{QStringLiteral("Ann")}});
    const QString csv = dir.filePath(QStringLiteral("people.csv"));
    writeBytes(csv, "Title,Last,First,Town\r\nDr,Lee,Bo,Rome|Italy\r\nshort\r\nMs,Ray,Di,Oslo\r\n");
    TPDBForm form(nullptr, path);
    TPDBImportForm import(&form);
    import.show();
    auto *fixed = child<QListWidget>(&import, "FixedFieldList");
    auto *fields = child<QListWidget>(&import, "FieldList");
    auto *result = child<QListWidget>(&import, "ResultList");
    auto *add = child<QPushButton>(&import, "AddBtn");
    auto *remove = child<QPushButton>(&import, "RemoveBtn");
    auto *importBtn = child<QPushButton>(&import, "ImportBtn");
    EXPECT_TRUE(child<QWidget>(&import, "FieldPanel")->isHidden());
    EXPECT_FALSE(importBtn->isEnabled());

    ASSERT_TRUE(import.LoadFile(csv));
    EXPECT_FALSE(child<QWidget>(&import, "FieldPanel")->isHidden());
    EXPECT_EQ(child<QLineEdit>(&import, "FileNameEdit")->text(), csv);
    // 13 fields to fill on one side, and the file's 4 columns on the other.
    ASSERT_EQ(fixed->count(), 13);
    ASSERT_EQ(fields->count(), 4);
    EXPECT_EQ(fields->item(2)->text(), QStringLiteral("First"));
    EXPECT_EQ(fixed->currentRow(), 0);
    EXPECT_EQ(fields->currentRow(), 0);
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(remove->isEnabled());

    // First Name = First (column 2), removed and added again.
    fields->setCurrentRow(2);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(result->item(0)->text(), QStringLiteral("First Name=First"));
    // The codes read as field index times 1000 plus column. First Name is field 0 and First is
    // column 2, giving 2. Address (field 4) with Town (column 3) gives 4003, and Last Name (field
    // 1) with Last (column 1) gives 1001.
    EXPECT_EQ(import.PairingCodes(), QList<int>({2}));
    EXPECT_TRUE(importBtn->isEnabled());
    // A paired field and column leave their lists.
    EXPECT_EQ(fixed->count(), 12);
    EXPECT_EQ(fields->count(), 3);
    EXPECT_TRUE(remove->isEnabled());
    // Removing a pairing returns both entries and makes them current again, as the next two checks
    // show.
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_FALSE(importBtn->isEnabled());
    EXPECT_EQ(fixed->currentItem()->text(), QStringLiteral("First Name"));
    EXPECT_EQ(fields->currentItem()->text(), QStringLiteral("First"));
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(import.PairingCodes(), QList<int>({2}));

    // Address = Town (column 3), Last Name = Last (column 1).
    fixed->setCurrentItem(fixed->findItems(QStringLiteral("Address"), Qt::MatchExactly).value(0));
    fields->setCurrentItem(fields->findItems(QStringLiteral("Town"), Qt::MatchExactly).value(0));
    QTest::mouseClick(add, Qt::LeftButton);
    fixed->setCurrentItem(fixed->findItems(QStringLiteral("Last Name"), Qt::MatchExactly).value(0));
    fields->setCurrentItem(fields->findItems(QStringLiteral("Last"), Qt::MatchExactly).value(0));
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(import.PairingCodes(), QList<int>({2, 4003, 1001}));
    // With no column selected, Add is disabled.
    fields->clearSelection();
    EXPECT_FALSE(add->isEnabled()) << "Add needs a field and a column";

    QString error;
    {
        ModalDriver driver({answer(QMessageBox::Ok, &error)});
        QTest::mouseClick(importBtn, Qt::LeftButton);
    }
    EXPECT_EQ(error, QStringLiteral("Exception on Import"));
    // The header line is imported as a record too, so three rows are imported. Together with Ann
    // that makes the four list rows checked below.
    EXPECT_EQ(import.LastResult().imported, 3);
    ASSERT_EQ(import.LastResult().failures.size(), 1);
    EXPECT_EQ(import.LastResult().failures[0].line, 3);
    // The list is not rebuilt by the import itself, so the form is refreshed here before the rows
    // are counted.
    form.RefreshFromDataSet();
    EXPECT_EQ(child<QTreeWidget>(&form, "RecordList")->topLevelItemCount(), 4);

    // Bookmark 2 is the "Dr" row, after Ann and the header line. Its fields appear in the order
    // First, Last, two empty fields, Address.
    form.DataSet().GotoBookmark(2);
    EXPECT_EQ(form.DataSet().Values().mid(0, 5),
              QStringList({"Bo", "Lee", "", "", "Rome\r\nItaly"}));
}

// The Import and Export buttons go through their dialogs.
TEST(PDBForm, ImportAndExportButtons)
{
    QTemporaryDir dir;
    const QString path = fileWith(dir, {{QStringLiteral("Ann"), QStringLiteral("Lee")}});
    const QString out = dir.filePath(QStringLiteral("export.csv"));
    TPDBForm form(nullptr, path);
    form.show();
    form.DataSet().Last();
    {
        // Only the file dialog named ExportDialog is handled here.
        ModalDriver driver({[&](QWidget *w) {
            auto *d = qobject_cast<QFileDialog *>(w);
            if (!d || d->objectName() != QLatin1String("ExportDialog"))
                return false;
            d->selectFile(out);
            // Queued, so accept runs from the dialog's own loop after the step returns.
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
            return true;
        }});
        QTest::mouseClick(child<QPushButton>(&form, "ExportBtn"), Qt::LeftButton);
        EXPECT_TRUE(driver.done());
    }
    // Ann's row is the second of the three pieces split at line breaks.
    const QList<QByteArray> lines = fileBytes(out).split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("\"Ann\",\"Lee\",\"\""));

    const QString csv = dir.filePath(QStringLiteral("in.txt"));
    // "Zoë" is not plain ASCII, so the import must keep that character intact.
    writeBytes(csv, "Zoë\r\nMo\r\n");
    {
        ModalDriver driver({[&](QWidget *w) {
            auto *imp = qobject_cast<TPDBImportForm *>(w);
            if (!imp)
                return false;
            imp->LoadFile(csv);
            // With the defaults current after loading, First Name and the file's only column, Add
            // pairs them.
            QTest::mouseClick(imp->findChild<QPushButton *>(QStringLiteral("AddBtn")), Qt::LeftButton);
            // Queued, so the import runs after this step returns and inside the dialog's own loop.
            QMetaObject::invokeMethod(imp->findChild<QPushButton *>(QStringLiteral("ImportBtn")), "click",
                                      Qt::QueuedConnection);
            return true;
        }});
        QTest::mouseClick(child<QPushButton>(&form, "ImportBtn"), Qt::LeftButton);
        EXPECT_TRUE(driver.done());
    }
    // Both lines are imported, because this file has no header to tell apart: Ann, Zoë and Mo.
    EXPECT_EQ(form.DataSet().RecordCount(), 3);
    EXPECT_EQ(child<QTreeWidget>(&form, "RecordList")->topLevelItemCount(), 3);
    withDataSet(
        path,
        [](TBinaryDataSet &ds) {
            ds.Last();
            EXPECT_EQ(ds.FieldValue(contacts::FNAME), QStringLiteral("Mo"));
            ds.Prior();
            EXPECT_EQ(ds.FieldValue(contacts::FNAME), QStringLiteral("Zoë"));
        },
        true);
}

// The main window's Personal Database command opens the dialog on the program folder's
// file; the toolbar button is the same command.
TEST(PDBForm, MainWindowCommandOpensTheDialog)
{
    app::TMainForm main;
    // Turned off so no wizard window opens while the driver is waiting for the question.
    main.options().ShowDesignWizard = false;
    QAction *action = main.findChild<QAction *>(QStringLiteral("PersonalDatabaseMI"));
    ASSERT_NE(action, nullptr);
    auto *button = main.findChild<QToolButton *>(QStringLiteral("PersonalDatabaseBtn"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->defaultAction(), action);

    QString shown;
    // Yes answers the missing-file question. The second step records the file name of the dialog
    // that opened and closes it.
    ModalDriver driver({answer(QMessageBox::Yes), [&](QWidget *w) {
                            auto *form = qobject_cast<TPDBForm *>(w);
                            if (!form)
                                return false;
                            shown = form->FileName();
                            // reject ends the modal dialog so trigger() can return.
                            form->reject();
                            return true;
                        }});
    // privateHome() is empty unless usePrivateHome() ran earlier in the process.
    const QString expected = testsupport::privateHome() + QStringLiteral("/Personal Data.dat");
    // Removing the file first makes sure the question is always asked.
    QFile::remove(expected);
    action->trigger();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(shown, expected);
    // Yes created an empty 581-byte file at the expected path.
    EXPECT_EQ(fileBytes(expected).size(), 581);
}
