#pragma once
// A colour list of the property editor that holds colours as COLORREF values
// (0x00BBGGRR).

#include <QComboBox>
#include <cstdint>

namespace editing {

class ColorCombo : public QComboBox {
    Q_OBJECT
public:
    explicit ColorCombo(QWidget *parent = nullptr);
    // The selected colour; black when nothing is selected.
    uint32_t color() const;
    // Selects the colour, adding a "Custom" entry for a colour the list does not hold.
    void setColor(uint32_t colorRef);

    static QColor toQColor(uint32_t colorRef);
    static uint32_t fromQColor(const QColor &c);

private:
    void addColor(const QString &name, uint32_t colorRef);
};

} // namespace editing
