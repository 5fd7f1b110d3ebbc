#pragma once
// A titled group of radio buttons with an item index, as the property editor's style and
// justification groups use it.

#include <QGroupBox>
#include <QStringList>
#include <QVector>

class QRadioButton;

namespace editing {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString &title, const QStringList &items, QWidget *parent = nullptr);
    // -1 when no button is checked.
    int itemIndex() const;
    // Checks the button at `index` without emitting `itemClicked`; -1 unchecks them all.
    void setItemIndex(int index);
    QRadioButton *button(int index) const { return m_buttons.value(index); }

signals:
    // A button was clicked by the user.
    void itemClicked(int index);

private:
    QVector<QRadioButton *> m_buttons;
};

} // namespace editing
