#pragma once
// What a document window needs of the frame that hosts it. The frame learns about the
// document's changes from the window's signals; it is never called to refresh.

#include "settings/TAppOptions.h"

#include <QString>

class QMenu;

namespace document {

class DocumentHost {
public:
    virtual ~DocumentHost() = default;
    virtual const settings::TAppOptions &appOptions() const = 0;
    // Refreshes the commands once the closing window no longer counts.
    virtual void startEnableTimer() = 0;
    virtual QMenu *objectMenu() const = 0;

    // ---- editing ----
    // The tool that is down (document::Tool); the frame's tool buttons by default Select.
    virtual int currentTool() const { return 0; }
    virtual void setCurrentTool(int) {}
    // Panel 0 of the status bar.
    virtual void showMousePosition(const QString &) {}
};

} // namespace document
