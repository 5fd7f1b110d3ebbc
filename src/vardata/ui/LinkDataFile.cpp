/*
 * Runs the link command. It asks for a file through chooseDataFileHook and opens it with a
 * throwaway TDataReader to prove it can be read. It then warns through dataFileMessageHook about
 * text lines that split unevenly, and only after that stores the absolute path in the document.
 * Either hook may be replaced or left empty: an empty chooser cancels the command, and an empty
 * message hook silently skips every message.
 */
#include "vardata/ui/LinkDataFile.h"

#include "document/DesignDocument.h"
#include "vardata/TDataReader.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace vardata {

std::function<QString(QWidget *, const QString &)> chooseDataFileHook = [](QWidget *parent, const QString &folder) {
    // The filter lists the extensions in both letter cases; the reader itself ignores case when it
    // picks a kind.
    return QFileDialog::getOpenFileName(
        parent, QStringLiteral("Link a Data File"), folder,
        QStringLiteral("Data files (*.csv *.txt *.dbf *.dat *.CSV *.TXT *.DBF *.DAT);;All files (*)"));
};

std::function<void(QWidget *, const QString &, bool)> dataFileMessageHook = [](QWidget *parent, const QString &message,
                                                                               bool error) {
    // error true means the file was refused, and a critical box is shown; false is only a warning,
    // and linking goes on.
    if (error)
        QMessageBox::critical(parent, QStringLiteral("Linked DB File"), message);
    else
        QMessageBox::warning(parent, QStringLiteral("Linked DB File"), message);
};

bool LinkDataFile(QWidget *parent, document::DesignDocument &doc)
{
    // The dialog starts in the folder of the file linked now. With no linked file it starts in the
    // design's folder, or in the home folder when the design has never been saved.
    QString folder = QFileInfo(doc.resolvedDataFile()).absolutePath();
    if (doc.resolvedDataFile().isEmpty())
        folder = doc.fileName().isEmpty() ? QDir::homePath() : QFileInfo(doc.fileName()).absolutePath();
    const QString path = chooseDataFileHook ? chooseDataFileHook(parent, folder) : QString();
    if (path.isEmpty())
        return false;
    // The probe is local and closes on return; the document opens the file again with its own
    // reader once the name is stored.
    TDataReader probe;
    if (probe.OpenFile(path) < 0) {
        if (dataFileMessageHook)
            dataFileMessageHook(parent,
                                QStringLiteral("%1 cannot be used as a data file.\n\n%2")
                                    .arg(QDir::toNativeSeparators(path), probe.errorString()),
                                true);
        return false;
    }
    // A text file with uneven lines is still linked; the message only warns.
    const QString ragged = RaggedLinesMessage(probe);
    if (!ragged.isEmpty() && dataFileMessageHook)
        dataFileMessageHook(parent, ragged, false);
    doc.setDataFileName(QFileInfo(path).absoluteFilePath());
    return true;
}

} // namespace vardata
