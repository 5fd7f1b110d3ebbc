/*
 * A titled group box that stacks one radio button per item and reports clicks by the button's
 * position. setItemIndex checks or clears the buttons with their signals blocked.
 */
#include "editing/ui/RadioGroup.h"

#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace editing {

RadioGroup::RadioGroup(const QString &title, const QStringList &items, QWidget *parent) : QGroupBox(title, parent)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(6, 2, 6, 2);
    v->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), this);
        v->addWidget(b);
        m_buttons << b;
        // Only clicked is forwarded, so setChecked calls made while filling never emit
        // itemClicked.
        connect(b, &QRadioButton::clicked, this, [this, i] { emit itemClicked(i); });
    }
}

int RadioGroup::itemIndex() const
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons.at(i)->isChecked())
            return i;
    return -1;
}

void RadioGroup::setItemIndex(int index)
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        QRadioButton *b = m_buttons.at(i);
        const QSignalBlocker block(b);
        if (i == index) {
            b->setChecked(true);
        } else {
            // A checked auto-exclusive button cannot be unchecked directly, so exclusivity is
            // lifted for the call. This is how an index of -1 clears every button.
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
    }
}

} // namespace editing
