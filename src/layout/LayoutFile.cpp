/*
 * Reads and writes layout files as fixed-size LayoutRecord blocks laid end to end, finds the
 * layout collections in the program folder, and derives from each record what the layout dialogs
 * show. Names carry their role: prefixes mark headings and blank lines, and "<>" splits the list
 * text from a note. The rest computes geometry from a record's units: the opposite orientation, a
 * miniature sheet scaled down by 6, which way up the paper is printed, and whether the cards fit.
 * It also converts between a record and the dialog's text fields, writing back to the record only
 * when every field parses.
 */
#include "layout/LayoutFile.h"

#include "platform/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <utility>

namespace layout {

namespace {

// A layout file larger than this many records is not a layout file anyone made; reading
// stops there instead of filling memory.
constexpr qsizetype kMaxRecords = 100000;

} // namespace

// ---- layout files ----

QList<LayoutRecord> parseLayoutFile(const QByteArray &bytes)
{
    // Only whole records are read: bytes past the last full record are ignored, so 2.5 records'
    // worth of bytes give 2 records. At most kMaxRecords are parsed, however large the input.
    QList<LayoutRecord> out;
    const qsizetype count = std::min(bytes.size() / LayoutRecord::kSize, kMaxRecords);
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        LayoutRecord r;
        LayoutRecord::fromBytes(bytes.constData() + i * LayoutRecord::kSize, LayoutRecord::kSize, &r);
        out.append(r);
    }
    return out;
}

QList<LayoutRecord> readLayoutFile(const QString &path, bool *ok)
{
    // ok starts false and becomes true only when reading reaches the end. A read error or the
    // record cap returns the records read so far with ok false, while a trailing partial record is
    // dropped with ok true.
    if (ok)
        *ok = false;
    QList<LayoutRecord> out;
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return out;
    char buffer[LayoutRecord::kSize];
    for (;;) {
        const qint64 got = f.read(buffer, LayoutRecord::kSize);
        if (got < 0)
            return out;                      // a read error: keep what was read
        if (got < LayoutRecord::kSize)
            break;                           // the end, or a trailing partial record
        if (out.size() >= kMaxRecords)
            return out;
        LayoutRecord r;
        LayoutRecord::fromBytes(buffer, got, &r);
        out.append(r);
    }
    if (ok)
        *ok = true;
    return out;
}

QByteArray layoutFileBytes(const QList<LayoutRecord> &records)
{
    QByteArray out;
    // The exact inverse of parseLayoutFile: each record's kSize raw bytes in list order, with
    // nothing between them.
    out.reserve(records.size() * LayoutRecord::kSize);
    for (const LayoutRecord &r : records)
        out.append(r.raw().data(), LayoutRecord::kSize);
    return out;
}

bool writeLayoutFile(const QString &path, const QList<LayoutRecord> &records)
{
    if (path.isEmpty())
        return false;
    // QSaveFile replaces the file only on commit, so a short write leaves the old file intact; an
    // empty list commits an empty file.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = layoutFileBytes(records);
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

// ---- the library ----

QList<LayoutCollection> findLayoutCollections(const plat::ProgramFolder &folder)
{
    QList<LayoutCollection> out;
    // Each *.LYT file is one collection, named by its file name without the last four characters.
    const QStringList files = folder.listFiles(QString(), {QStringLiteral("*.LYT")});
    for (const QString &path : files) {
        const QString fileName = QFileInfo(path).fileName();
        if (fileName.size() <= 4)
            continue;                        // ".LYT" alone has no collection name
        // Example: "Cards.LYT" gives the name "Cards" along with its full path.
        out.append({fileName.left(fileName.size() - 4), path});
    }
    // Sorted case-insensitively; the stable sort keeps names that differ only in case in the order
    // listFiles gave them.
    std::stable_sort(out.begin(), out.end(), [](const LayoutCollection &a, const LayoutCollection &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return out;
}

QString layoutSavePath(const plat::ProgramFolder &folder, const QString &loadedPath)
{
    // Only the loaded file's name is kept, so a layout loaded from anywhere is saved under the
    // same name in the folder's writable location; a path with no name gives an empty path.
    const QString fileName = QFileInfo(loadedPath).fileName();
    if (fileName.isEmpty())
        return {};
    return folder.writablePath(fileName);
}

// ---- names ----

LayoutEntryKind entryKind(const QString &name)
{
    // Only the start of the name matters: five '=' or five '-' make a heading, five '.' a blank
    // line, and anything else a layout.
    if (name.startsWith(QLatin1String("=====")) || name.startsWith(QLatin1String("-----")))
        return LayoutEntryKind::Heading;
    if (name.startsWith(QLatin1String(".....")))
        return LayoutEntryKind::Blank;
    return LayoutEntryKind::Layout;
}

QString listText(const QString &name)
{
    switch (entryKind(name)) {
    case LayoutEntryKind::Heading:
        return name;
    case LayoutEntryKind::Blank:
        return QString();
    case LayoutEntryKind::Layout:
        break;
    }
    // Example: "Standard<>Ten per sheet" is listed as "Standard", and noteText gives "Ten per
    // sheet"; a name with no "<>" is listed whole.
    const qsizetype at = name.indexOf(QLatin1String("<>"));
    return at < 0 ? name : name.left(at);
}

QString noteText(const QString &name)
{
    // Headings and blank lines have no note, even if they contain "<>".
    if (entryKind(name) != LayoutEntryKind::Layout)
        return QString();
    const qsizetype at = name.indexOf(QLatin1String("<>"));
    return at < 0 ? QString() : name.mid(at + 2);
}

QString notALayoutMessage(const LayoutRecord *selected)
{
    if (!selected)
        return QStringLiteral("Please select a layout in the list first.");
    // Any non-null record that is not a heading gets the empty-line text.
    if (entryKind(selected->Name()) == LayoutEntryKind::Heading)
        return QStringLiteral("\"%1\" is a heading, not a layout. Please select one of the layouts listed below it.")
            .arg(selected->Name().trimmed());
    return QStringLiteral("The selected line is empty, not a layout. Please select a layout in the list.");
}

// ---- opposite orientation ----

LayoutRecord rotated(const LayoutRecord &record)
{
    // Starts from a copy, so every field not swapped here, such as the name and paper type,
    // carries over. Rows and columns, width and height, the margins and the gaps trade places, and
    // region types 1 and 2, and 3 and 4, swap, so rotating twice gives back the original record.
    LayoutRecord r = record;
    r.setRows(record.Columns());
    r.setColumns(record.Rows());
    r.setWidth(record.Height());
    r.setHeight(record.Width());
    r.setTopMargin(record.LeftMargin());
    r.setLeftMargin(record.TopMargin());
    r.setColumnSpace(record.RowSpace());
    r.setRowSpace(record.ColumnSpace());
    switch (record.RegionType()) {
    case 1: r.setRegionType(2); break;
    case 2: r.setRegionType(1); break;
    case 3: r.setRegionType(4); break;
    case 4: r.setRegionType(3); break;
    default: break;
    }
    return r;
}

// ---- the miniature sheet ----

QString sizeText(const LayoutRecord &record, bool metric)
{
    const QString unit = metric ? QStringLiteral(" mm") : QStringLiteral(" in");
    const QLocale locale;
    // Two decimals in the user's locale, for example "3.50 in x 2.00 in".
    return locale.toString(UnitsToDisplay(record.Width(), metric), 'f', 2) + unit + QStringLiteral(" x ")
           + locale.toString(UnitsToDisplay(record.Height(), metric), 'f', 2) + unit;
}

LayoutPreview layoutPreview(const LayoutRecord &record, bool opposite, bool metric, QSize box)
{
    LayoutPreview p;
    // A record that is not pickable gets a default-constructed preview with nothing filled in.
    if (!isPickable(record))
        return p;
    LayoutRecord c = record;
    int pw = 0, ph = 0;
    GetPaperInfo(c.PaperType(), nullptr, &pw, &ph);
    // The paper is turned so its width holds the sheet's extent; the opposite orientation then
    // rotates the record and the paper together.
    if (pw < c.sheetExtentWidth())
        std::swap(pw, ph);
    if (opposite) {
        c = rotated(c);
        std::swap(pw, ph);
    }
    p.shown = true;
    p.note = noteText(c.Name());
    p.size = sizeText(c, metric);
    p.paper = QSize(pw, ph);

    // Each preview pixel stands for six units. Example: paper of 850 by 1100 units becomes 141 by
    // 183 pixels, and in a 200 by 200 box it is centred at x0 = trunc(59 * 0.5) = 29 and y0 = 8.
    const int spw = pw / 6, sph = ph / 6;
    const int64_t w = c.Width() / 6, h = c.Height() / 6;
    const int64_t top = c.TopMargin() / 6, left = c.LeftMargin() / 6;
    const int x0 = static_cast<int>((box.width() - spw) * 0.5);
    const int y0 = static_cast<int>((box.height() - sph) * 0.5);
    p.sheet = QRect(x0, y0, spw + 1, sph + 1);

    // Steps per element in preview pixels (the gaps are scaled without truncation).
    const double stepX = double(w) + c.ColumnSpace() / 6.0;
    const double stepY = double(h) + c.RowSpace() / 6.0;
    // At most 1000 rows and 1000 columns are laid out, and each loop stops at the first card that
    // starts beyond both the box and the sheet, which bounds the work for very large counts.
    constexpr uint32_t kMaxPerAxis = 1000;
    const uint32_t rows = std::min(c.Rows(), kMaxPerAxis);
    const uint32_t columns = std::min(c.Columns(), kMaxPerAxis);
    const double limitX = std::max(box.width(), x0 + spw + 1);
    const double limitY = std::max(box.height(), y0 + sph + 1);
    for (uint32_t r = 0; r < rows; ++r) {
        // Positions are truncated from exact steps, so the gaps do not add up rounding errors.
        // Example: with x0 = 29, a left margin of 25 units (4 pixels) and stepX = 58.5, column 2
        // starts at trunc(117 + 29 + 4 + 1) = 151.
        const double y = std::trunc(stepY * r + y0 + double(top) + 1);
        if (y > limitY)
            break;
        for (uint32_t col = 0; col < columns; ++col) {
            const double x = std::trunc(stepX * col + x0 + double(left) + 1);
            if (x > limitX)
                break;
            // A card of zero scaled width or height has nothing to draw; the sizes are clamped so
            // the int conversion cannot overflow.
            if (w <= 0 || h <= 0)
                continue;
            p.elements.append(QRect(int(x), int(y), int(std::min<int64_t>(w, 1 << 20)),
                                    int(std::min<int64_t>(h, 1 << 20))));
        }
    }
    return p;
}

// ---- printing extent ----

QSize printSheet(const LayoutRecord &record)
{
    int pw = 0, ph = 0;
    GetPaperInfo(record.PaperType(), nullptr, &pw, &ph);
    // Wide enough for any stored values: two 32-bit fields multiplied can overflow 64 bits.
    const __int128 need = __int128(record.Columns()) * record.Width()
                          + (__int128(record.Columns()) - 1) * record.ColumnSpace() + 2 * __int128(record.LeftMargin());
    // Example: three cards of 350 units with no gaps and a left margin of 25 need 1050 + 0 + 50 =
    // 1100, which is more than 850 + 25, so paper of 850 by 1100 is used as 1100 by 850. The 25
    // units are a tolerance before turning.
    if (need > pw + 25)
        std::swap(pw, ph);
    return QSize(pw, ph);
}

bool elementsFitSheet(const LayoutRecord &record)
{
    const QSize sheet = printSheet(record);
    // Both extents must be within the sheet that printSheet chooses; an extent exactly equal to
    // the edge still fits.
    return record.sheetExtentWidth() <= sheet.width() && record.sheetExtentHeight() <= sheet.height();
}

QString offSheetMessage(const LayoutRecord &record)
{
    // With no rows or columns there is no last card to check, so nothing is reported.
    if (record.Columns() == 0 || record.Rows() == 0)
        return QString();
    // The last index is count - 1, capped at INT32_MAX for elementLeft and elementTop.
    auto last = [](uint32_t count) { return int(std::min<uint32_t>(count - 1, INT32_MAX)); };
    const int64_t lastLeft = record.elementLeft(last(record.Columns()));
    const int64_t lastTop = record.elementTop(last(record.Rows()));
    // Refused only when neither way up the paper holds the start of every card: a few
    // stock layouts are turned by the landscape rule although they fit upright.
    const QSize sheet = printSheet(record);
    // Only the last card's top-left corner is tested, and it must lie strictly inside: a card
    // starting exactly at the edge is off the sheet.
    const bool fits = lastLeft < sheet.width() && lastTop < sheet.height();
    const bool fitsTurned = lastLeft < sheet.height() && lastTop < sheet.width();
    if (fits || fitsTurned)
        return QString();
    // The column direction is reported first; the row message covers the case where only the rows
    // overflow.
    if (lastLeft >= sheet.width())
        return invalidLayoutMessage() + QStringLiteral("\n\n")
               + QStringLiteral("The left margin, the width and the space between columns put cards beyond the "
                                "edge of the sheet.");
    return invalidLayoutMessage() + QStringLiteral("\n\n")
           + QStringLiteral("The top margin, the height and the space between rows put cards beyond the edge of "
                            "the sheet.");
}

// ---- the layout dialog's fields ----

namespace {

QString lengthText(uint32_t units, bool metric)
{
    // Four decimals in the user's locale, the notation parseLength expects back.
    return QLocale().toString(UnitsToDisplay(units, metric), 'f', 4);
}

// A length typed by the user: a number in the locale's notation that gives zero or more units.
bool parseLength(const QString &text, bool metric, uint32_t *units)
{
    int32_t v = 0;
    // A negative result is refused, so every length stored from the dialog is 0 or more.
    if (!DisplayTextToUnits(text, metric, &v) || v < 0)
        return false;
    *units = static_cast<uint32_t>(v);
    return true;
}

// A count typed by the user: a decimal integer from 0 to the largest signed 32-bit value.
bool parseCount(const QString &text, uint32_t *count)
{
    bool ok = false;
    // Surrounding spaces are allowed; empty text, a fraction or a value beyond int range fails
    // toInt, and negatives are refused.
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok || v < 0)
        return false;
    *count = static_cast<uint32_t>(v);
    return true;
}

} // namespace

LayoutFields layoutFields(const LayoutRecord &record, bool metric)
{
    LayoutFields f;
    f.name = record.Name();
    // A paper type beyond the known names shows as no selection (-1).
    f.paperIndex = record.PaperType() < paperNames().size() ? record.PaperType() : -1;
    // A zero width, height, row count or column count shows as an empty field, while the margins
    // and gaps always show a number, 0 included.
    f.width = record.Width() ? lengthText(record.Width(), metric) : QString();
    f.height = record.Height() ? lengthText(record.Height(), metric) : QString();
    f.rows = record.Rows() ? QString::number(record.Rows()) : QString();
    f.columns = record.Columns() ? QString::number(record.Columns()) : QString();
    f.topMargin = lengthText(record.TopMargin(), metric);
    f.leftMargin = lengthText(record.LeftMargin(), metric);
    f.columnSpace = lengthText(record.ColumnSpace(), metric);
    f.rowSpace = lengthText(record.RowSpace(), metric);
    f.regionType = record.RegionType();
    // Only the stored value 1 counts as back-printable.
    f.backPrintable = record.BackPrintable() == 1;
    f.metric = metric;
    return f;
}

LayoutFieldsResult applyLayoutFields(const LayoutFields &fields, LayoutRecord *record, LayoutField *badField)
{
    // Works on a copy, so record changes only when every check passes; any failure leaves it as it
    // was.
    LayoutRecord c = *record;
    c.setName(fields.name);
    // An unselected or out-of-range paper index is stored as 255.
    c.setPaperType(fields.paperIndex >= 0 && fields.paperIndex < paperNames().size()
                       ? uint8_t(fields.paperIndex) : uint8_t(255));
    auto invalid = [&](LayoutField f) {
        if (badField)
            *badField = f;
        return LayoutFieldsResult::InvalidNumber;
    };
    // badField is cleared first, so on success or a RegionSize failure it stays None.
    if (badField)
        *badField = LayoutField::None;

    uint32_t width = 0, height = 0;
    if (!parseLength(fields.width, fields.metric, &width))
        return invalid(LayoutField::Width);
    if (!parseLength(fields.height, fields.metric, &height))
        return invalid(LayoutField::Height);
    c.setWidth(width);
    c.setHeight(height);
    // The region size is checked right after width, height and region type, before any count or
    // margin is parsed, so a bad size is reported ahead of a bad row count.
    if (fields.regionType >= 0 && fields.regionType <= 4)
        c.setRegionType(uint8_t(fields.regionType));   // else the stored type stays (and fails the check)
    if (!regionSizeOk(c))
        return LayoutFieldsResult::RegionSize;

    uint32_t rows = 0, columns = 0, top = 0, left = 0, rowSpace = 0, columnSpace = 0;
    // Fields are checked in this order and the first bad one is reported: rows before columns, and
    // row space before column space.
    if (!parseCount(fields.rows, &rows))
        return invalid(LayoutField::Rows);
    if (!parseCount(fields.columns, &columns))
        return invalid(LayoutField::Columns);
    if (!parseLength(fields.topMargin, fields.metric, &top))
        return invalid(LayoutField::TopMargin);
    if (!parseLength(fields.leftMargin, fields.metric, &left))
        return invalid(LayoutField::LeftMargin);
    if (!parseLength(fields.rowSpace, fields.metric, &rowSpace))
        return invalid(LayoutField::RowSpace);
    if (!parseLength(fields.columnSpace, fields.metric, &columnSpace))
        return invalid(LayoutField::ColumnSpace);
    c.setRows(rows);
    c.setColumns(columns);
    c.setTopMargin(top);
    c.setLeftMargin(left);
    c.setRowSpace(rowSpace);
    c.setColumnSpace(columnSpace);
    c.setBackPrintable(fields.backPrintable ? 1 : 0);
    *record = c;
    return LayoutFieldsResult::Ok;
}

QString invalidLayoutMessage()
{
    return QStringLiteral("Please enter valid layout settings before clicking OK.");
}

QString invalidLayoutMessage(LayoutField field)
{
    // Each field's message is the general one, a blank line, then what that field needs; None
    // gives the general message alone.
    QString what;
    switch (field) {
    case LayoutField::None: return invalidLayoutMessage();
    case LayoutField::Width: what = QStringLiteral("The width must be a number of 0 or more."); break;
    case LayoutField::Height: what = QStringLiteral("The height must be a number of 0 or more."); break;
    case LayoutField::Rows: what = QStringLiteral("Rows must be a whole number of 0 or more."); break;
    case LayoutField::Columns: what = QStringLiteral("Columns must be a whole number of 0 or more."); break;
    case LayoutField::TopMargin: what = QStringLiteral("The top margin must be a number of 0 or more."); break;
    case LayoutField::LeftMargin: what = QStringLiteral("The left margin must be a number of 0 or more."); break;
    case LayoutField::ColumnSpace:
        what = QStringLiteral("The space between columns must be a number of 0 or more.");
        break;
    case LayoutField::RowSpace: what = QStringLiteral("The space between rows must be a number of 0 or more."); break;
    }
    return invalidLayoutMessage() + QStringLiteral("\n\n") + what;
}

} // namespace layout
