#pragma once
// The product's name and the settings keys derived from it, kept in one place.

#include <QString>

namespace settings {

// Application title, main window caption and the product's settings sub-key.
inline QString ProductName() { return QStringLiteral("Ostravel"); }
// The maker's settings key; window placement ("WS") lives directly under it.
inline QString vendorKey() { return QStringLiteral("Software\\Dravmont\\Pelloran"); }
// The product's settings key: options, recent files ("History"), toolbars ("TS").
inline QString ProductKey() { return vendorKey() + QLatin1Char('\\') + ProductName(); }

} // namespace settings
