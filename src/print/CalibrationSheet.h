#pragma once
// The printer alignment sheet: for the layout of a design, one sheet with the outline of
// every element position, a cross at the centre of each, the crop marks, and a ruler
// along the top and left paper edges (inches, or centimetres with metric units) measured
// from the paper's corner. It is placed by the element print engine with the alignment
// being tried, so the printed sheet shows where cards land with that alignment.

#include "print/TPreviewPrinter.h"
#include "print/TPrintJob.h"

#include <QPointF>

namespace print {

// Fills `engine` for the sheet of `setup`: the geometry with crop marks, every position
// of one sheet, the alignment `offset` (hundredths of an inch) and the outline drawing.
void ConfigureCalibrationSheet(TPreviewPrinter &engine, const PrintSetup &setup, QPointF offset,
                               const DeviceValues &device);
// Draws the sheet onto one page canvas (the printable area's corner at its origin for
// the printer, the paper corner for the preview): outlines, crosses, crop marks, rulers.
void DrawCalibrationSheet(TPreviewPrinter &engine, gdi::Canvas &canvas, bool preview, bool metric);
// Prints the sheet as one job of one page on `target`. False when the target fails.
bool PrintCalibrationSheet(PrintTarget &target, const PrintSetup &setup, QPointF offset, bool metric);

} // namespace print
