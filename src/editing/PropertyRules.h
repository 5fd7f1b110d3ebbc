#pragma once
// The rules behind the property editor that need no widgets: the selection frame's values
// in hundredths of an inch, the graphic page's picture descriptions, writing the editor's
// fields into one object, and the room a bar code needs for its bars.

#include "platform/LogFont.h"
#include "platform/Picture.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace model {
class SurfaceItem;
class TObjectData;
} // namespace model

namespace editing {

// The selection frame around one object: 2 pixels to spare on the left and top, 3 on the
// right and bottom.
QRect selectionFrame(const QRect &bounds);
// Frame pixels shown as hundredths of an inch: pixels / (zoom x 0.01), truncated (the
// factor formed first).
int frameUnits(int pixels, int zoom);
// A typed value back to frame pixels: trunc(v x (zoom x 0.01)).
int framePixels(long long units, int zoom);

// The graphic page's description of a picture.
struct PictureDescription {
    QString type;       // "Bitmap (BMP)", "Enhanced Metafile (EMF)", "Windows Metafile (WMF)"
    QString size;       // "<width> x <height>"
    bool bitmap = false; // the colour depth and storage size apply
    QString colorDepth;
    QString storeSize;  // "<n> bytes", empty for an unknown depth
};
PictureDescription describePicture(const plat::Picture &picture);
// Colour-depth text and colour-table entries of a bit depth (15 counts as 16); empty and
// 0 for a depth the editor does not name.
QString colorDepthText(int bits, int *tableEntries = nullptr, int *namedBits = nullptr);

// The editor's fields as the widgets hold them; the text and shape fields are used only
// for objects of those kinds.
struct PropertyFields {
    // General
    QString left, top, width, height;
    bool nonPrinting = false;
    bool locked = false;
    // Text
    QStringList lines;
    QString fontFace;     // empty: the font's face is kept
    QString fontSize;     // not a whole number: the size is kept
    uint32_t textColor = 0;
    uint32_t shadowColor = 0xFFFFFF;
    int shadowDXIndex = 10;
    int shadowDYIndex = 10;
    QString rotation;     // whole degrees; not a whole number: kept
    uint32_t textStyle = 1;
    bool bold = false, italic = false, underline = false, strikeOut = false;
    int justification = 0;
    // Line and shapes
    int lineType = 0;
    int shapeStyle = 0;
    int lineSizeIndex = 0;
    uint32_t shapeColor = 0;
    uint32_t shapeBackground = 0xFFFFFF;
};

// The selection frame the General page's four values ask for: each value that is a whole
// number (hundredths of an inch) replaces the frame's left, top, width or height in turn;
// any other value leaves that one alone.
QRect typedFrame(const QRect &frame, const PropertyFields &fields, int zoom);

// Writes the fields other than the frame values into the item: the flags, and for texts,
// lines and shapes their own properties. Graphics take only the flags.
void applyFieldsToItem(model::SurfaceItem *item, const PropertyFields &fields);

// Whether a text's style word is a bar code whose bars are fitted to the frame (UPC-A,
// Code 39): such bars take the frame's height less the text line and 30 pixels of spacing.
bool isFittedBarCode(uint32_t textStyle);
// The height in pixels at `zoom` a bar-code text needs to show its bars well: the spacing,
// the text line when the text is shown (measured in the text's font at the zoom) and bars
// of 0.3 inch, and never less than 0.6 inch; for a QR code the text line and 0.75 inch.
// 0 for other texts.
int barCodeHeight(const model::TObjectData &text, int zoom);
// Whether the bars of a fitted bar code get no height at all in a frame `height` pixels
// high (the renderer then draws no bars); a QR code lacks room below 0.6 inch.
bool barCodeLacksRoom(const model::TObjectData &text, int height, int zoom);

// The justification index the radio group shows for a Style value (2 right, 1 centre,
// anything else left); the shape style group uses the same rule.
int threeWayIndex(int32_t style);

} // namespace editing
