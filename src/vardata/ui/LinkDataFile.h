#pragma once
// The link command of a design: choose a data file (.csv, .txt, .dbf or .dat), check that
// it can be read, say when the lines of a text file split into different numbers of
// items, and store its path with the design (which marks it modified and opens the file
// with the design's reader).

#include <QString>
#include <functional>

class QWidget;

namespace document {
class DesignDocument;
}

namespace vardata {

// Chooses the file; a file dialog unless replaced (tests). An empty name cancels.
extern std::function<QString(QWidget *parent, const QString &folder)> chooseDataFileHook;
// Shows a message about the chosen file; a message box unless replaced (tests).
extern std::function<void(QWidget *parent, const QString &message, bool error)> dataFileMessageHook;

// True when a file was linked.
bool LinkDataFile(QWidget *parent, document::DesignDocument &doc);

} // namespace vardata
