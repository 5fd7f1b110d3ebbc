// The main window's data-file commands: Edit > Linked DB File, View > Show Merged Data with
// its record spin box, and the status bar's note about a data file that is not found.
#include "PropertyEditorFixture.h"

#include "app/ui/TMainForm.h"
#include "document/DesignDocument.h"
#include "editing/ui/CardPanelView.h"
#include "vardata/TDataReader.h"
#include "vardata/ui/LinkDataFile.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>

TEST(MainWindowMerge, LinkShowMergedDataAndTheNoteOfAMissingFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString csv = dir.filePath(QStringLiteral("people.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Ann,Lee\nBob,Ray\nCem,Oz\n");
    }
    vardata::chooseDataFileHook = [&](QWidget *, const QString &) { return csv; };
    vardata::dataFileMessageHook = [](QWidget *, const QString &, bool) {};

    app::TMainForm main;
    main.options().ShowDesignWizard = false;
    document::TMDIChildForm *d = main.newBlankDocument(app::TMainForm::defaultBusinessCardLayout());
    ASSERT_NE(d, nullptr);
    QAction *link = main.action(QStringLiteral("LinkedDBFileMI"));
    QAction *merged = main.action(QStringLiteral("ShowMergedDataMI"));
    ASSERT_NE(link, nullptr);
    ASSERT_NE(merged, nullptr);
    EXPECT_TRUE(link->isVisible());
    main.UpdateCommands();
    EXPECT_FALSE(merged->isEnabled()) << "no data file yet";

    link->trigger();
    EXPECT_EQ(d->doc()->dataFileName(), csv);
    EXPECT_TRUE(merged->isEnabled());
    auto *spin = main.findChild<QSpinBox *>(QStringLiteral("MergedRecordSpin"));
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(spin->isHidden());
    // Field list of the docked Text page follows the link.
    auto *fields = main.propertyPages()->findChild<QComboBox *>(QStringLiteral("DBFieldCombo"));
    ASSERT_NE(fields, nullptr);
    model::SurfaceItem *text = d->doc()->manager()->NewText(0, 0);
    text->setBounds(10, 10, 150, 30);
    d->editor()->selectOnly(text);
    main.UpdateCommands();
    EXPECT_EQ(fields->count(), 2);

    merged->trigger();
    EXPECT_TRUE(merged->isChecked());
    EXPECT_FALSE(spin->isHidden());
    EXPECT_EQ(spin->maximum(), 3);
    EXPECT_EQ(d->mergedRecord(), 1);
    spin->setValue(3);
    EXPECT_EQ(d->mergedRecord(), 3);
    EXPECT_EQ(d->cardPanel()->mergeReader()->CurrentRecord(), 3);
    merged->trigger();
    EXPECT_EQ(d->mergedRecord(), 0);
    EXPECT_EQ(d->cardPanel()->mergeReader(), nullptr);
    EXPECT_TRUE(spin->isHidden());

    // Another design that names a file that is gone: the status bar says so while it is
    // the active one.
    ASSERT_TRUE(QFile::remove(csv));
    document::TMDIChildForm *fresh = main.newBlankDocument(app::TMainForm::defaultBusinessCardLayout());
    ASSERT_NE(fresh, nullptr);
    fresh->doc()->setDataFileName(csv);
    main.UpdateCommands();
    auto *note = main.findChild<QLabel *>(QStringLiteral("StatusDataPanel"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().contains(QStringLiteral("was not found"))) << note->text().toStdString();
    EXPECT_FALSE(merged->isEnabled());

    vardata::chooseDataFileHook = nullptr;
    vardata::dataFileMessageHook = nullptr;
}
