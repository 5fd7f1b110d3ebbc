#pragma once
// The alignment of each printer: how far every element and crop mark of a job on that
// printer is moved so that the cards land on the card stock. Kept in the settings under
// ProductKey + "\PrinterAlignment", one value per printer named after it ("X,Y" in
// hundredths of an inch, right and down); printing to a PDF file has its own entry.

#include <QPointF>
#include <QString>

#include <optional>

namespace plat {
class Registry;
}

namespace settings {

// The settings key of the offsets.
QString printerAlignmentKey();
// The entry of PDF output, a name no printer queue can have.
QString pdfOutputName();

// The largest offset either way, in hundredths of an inch.
constexpr double MaxPrinterOffset = 100.0;

// The offset of `printer` in hundredths of an inch; (0, 0) when none is kept or the kept
// value does not read.
QPointF LoadPrinterOffset(const plat::Registry &reg, const QString &printer);
QPointF LoadPrinterOffset(const QString &printer);
// Keeps the offset of `printer` (removes the entry for (0, 0)). The user's store is saved
// to its file; false when that fails.
void SavePrinterOffset(plat::Registry &reg, const QString &printer, QPointF offset);
bool SavePrinterOffset(const QString &printer, QPointF offset);

// "X,Y" in hundredths of an inch (decimals allowed, each within ±MaxPrinterOffset);
// nullopt for anything else.
std::optional<QPointF> ParsePrinterOffset(const QString &text);
QString FormatPrinterOffset(QPointF offset);

// Lengths as the alignment dialog shows them: hundredths of an inch, or tenths of a
// millimetre with metric units.
double OffsetToDisplay(double hundredthsOfInch, bool metric);
double OffsetFromDisplay(double value, bool metric);
// How the print dialog names the offset in effect: "none", or "0.10 in right, 0.05 in
// up" ("2.5 mm right, 1.3 mm up" with metric units).
QString DescribePrinterOffset(QPointF offset, bool metric);

} // namespace settings
