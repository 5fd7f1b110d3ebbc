/*
 * Keeps one alignment offset per printer in the settings store as "X,Y" text, and converts offsets
 * for display. Loading reads the printer's value and parses it, falling back to (0, 0) on any
 * failure. Saving formats the offset, or deletes the entry when the offset is (0, 0). The
 * overloads without a store use the user's store, and only the saving one writes it to its file.
 */
#include "settings/PrinterAlignment.h"

#include "platform/Registry.h"
#include "settings/Product.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace settings {

QString printerAlignmentKey() { return ProductKey() + QStringLiteral("\\PrinterAlignment"); }

// Queue names cannot hold blanks or brackets.
QString pdfOutputName() { return QStringLiteral("(PDF file)"); }

std::optional<QPointF> ParsePrinterOffset(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return std::nullopt;
    bool okX = false, okY = false;
    const double x = parts.at(0).trimmed().toDouble(&okX);
    const double y = parts.at(1).trimmed().toDouble(&okY);
    if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y) || std::abs(x) > MaxPrinterOffset
        || std::abs(y) > MaxPrinterOffset)
        return std::nullopt;
    return QPointF(x, y);
}

QString FormatPrinterOffset(QPointF offset)
{
    // The shortest text that reads back as the same number.
    constexpr int exact = QLocale::FloatingPointShortest;
    // QString::number also writes the C locale, so the text parses back the same in any user
    // locale: (12.5, -3) becomes "12.5,-3".
    return QString::number(offset.x(), 'g', exact) + QLatin1Char(',') + QString::number(offset.y(), 'g', exact);
}

QPointF LoadPrinterOffset(const plat::Registry &reg, const QString &printer)
{
    if (printer.isEmpty())
        return {};
    const std::optional<QString> text = reg.readString(printerAlignmentKey(), printer);
    if (!text)
        return {};
    return ParsePrinterOffset(*text).value_or(QPointF());
}

QPointF LoadPrinterOffset(const QString &printer) { return LoadPrinterOffset(plat::Registry::user(), printer); }

void SavePrinterOffset(plat::Registry &reg, const QString &printer, QPointF offset)
{
    if (printer.isEmpty())
        return;
    const QString key = printerAlignmentKey();
    // A (0, 0) offset removes the value, so a printer without an offset keeps no entry.
    if (offset.isNull()) {
        reg.deleteValue(key, printer);
        return;
    }
    reg.createKey(key);
    reg.writeString(key, printer, FormatPrinterOffset(offset));
}

bool SavePrinterOffset(const QString &printer, QPointF offset)
{
    plat::Registry &reg = plat::Registry::user();
    SavePrinterOffset(reg, printer, offset);
    // The store is saved even when nothing was written, as with an empty printer name.
    return reg.save();
}

double OffsetToDisplay(double hundredthsOfInch, bool metric)
{
    // One hundredth of an inch is 0.254 mm, or 2.54 tenths of a millimetre, so 10 shows as 25.4.
    return metric ? hundredthsOfInch * 2.54 : hundredthsOfInch;
}

double OffsetFromDisplay(double value, bool metric) { return metric ? value / 2.54 : value; }

QString DescribePrinterOffset(QPointF offset, bool metric)
{
    if (offset.isNull())
        return QStringLiteral("none");
    auto part = [metric](double v, const char *plus, const char *minus) {
        const QString dir = QString::fromLatin1(v < 0 ? minus : plus);
        const double a = std::abs(v);
        // Example: 10 gives 2.54, shown as "2.5 mm", or as "0.10 in". A zero axis is left out, so
        // (0, -5) reads "0.05 in up".
        const QString length = metric ? QString::number(a * 0.254, 'f', 1) + QStringLiteral(" mm")
                                      : QString::number(a / 100.0, 'f', 2) + QStringLiteral(" in");
        return length + QLatin1Char(' ') + dir;
    };
    QStringList parts;
    if (offset.x() != 0)
        parts << part(offset.x(), "right", "left");
    if (offset.y() != 0)
        parts << part(offset.y(), "down", "up");
    return parts.join(QStringLiteral(", "));
}

} // namespace settings
