/*
 * A colour list whose items each carry a swatch icon, a name and the colour as a COLORREF
 * (0x00BBGGRR) in the item data. setColor finds an item by that data and keeps at most one extra
 * "Custom" item after the sixteen standard ones. The static converters swap the red and blue bytes
 * between COLORREF and QColor.
 */
#include "editing/ui/ColorCombo.h"

#include <QPainter>
#include <QPixmap>

namespace editing {

namespace {
QIcon swatch(const QColor &c)
{
    // A 16×12 swatch filled with the colour, with a one-pixel black frame drawn along its outer
    // edge.
    QPixmap pm(16, 12);
    pm.fill(c);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 15, 11);
    return QIcon(pm);
}
} // namespace

ColorCombo::ColorCombo(QWidget *parent) : QComboBox(parent)
{
    // The sixteen standard colours, as COLORREF values.
    const struct { const char *name; uint32_t c; } colors[] = {
        {"Black", 0x000000},   {"Maroon", 0x000080}, {"Green", 0x008000},  {"Olive", 0x008080},
        {"Navy", 0x800000},    {"Purple", 0x800080}, {"Teal", 0x808000},   {"Gray", 0x808080},
        {"Silver", 0xC0C0C0},  {"Red", 0x0000FF},    {"Lime", 0x00FF00},   {"Yellow", 0x00FFFF},
        {"Blue", 0xFF0000},    {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
    };
    for (const auto &c : colors)
        addColor(QString::fromLatin1(c.name), c.c);
}

void ColorCombo::addColor(const QString &name, uint32_t colorRef)
{
    addItem(swatch(toQColor(colorRef)), name, QVariant::fromValue<uint>(colorRef));
}

uint32_t ColorCombo::color() const
{
    const QVariant v = currentData();
    return v.isValid() ? v.value<uint>() : 0u;
}

void ColorCombo::setColor(uint32_t colorRef)
{
    // Drops the top byte so that a value with bits set there still finds its standard entry, e.g.
    // 0x010000FF finds Red.
    colorRef &= 0xFFFFFF;
    int index = findData(QVariant::fromValue<uint>(colorRef));
    if (index < 0) {
        // One custom entry at the end, replaced by the next colour that needs it.
        const int last = count() - 1;
        // The sixteen standard entries take indexes 0 to 15, so a last index of 16 or more can
        // only be the earlier custom entry.
        if (last >= 16)
            removeItem(last);
        addColor(QStringLiteral("Custom"), colorRef);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

QColor ColorCombo::toQColor(uint32_t c)
{
    // COLORREF holds red in the low byte, so 0x0000FF becomes QColor(255, 0, 0) and 0xFF0000
    // becomes QColor(0, 0, 255).
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

uint32_t ColorCombo::fromQColor(const QColor &c)
{
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

} // namespace editing
