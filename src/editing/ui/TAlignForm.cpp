/*
 * Builds the Alignment dialog out of four named radio groups, two in each column. Each
 * QButtonGroup is kept in m_groups under its object name, so itemIndex, setItemIndex and
 * operations look groups up by that name. The button ids are the item positions, which makes id 0
 * the "&No Change" item in every group. operations() turns the checked ids into a list of numbered
 * align operations, with horizontal before vertical and single choices before group choices.
 */
#include "editing/ui/TAlignForm.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace editing {

QGroupBox *TAlignForm::radioGroup(const QString &name, const QString &caption, const QStringList &items)
{
    auto *box = new QGroupBox(caption);
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    // The QButtonGroup makes the buttons exclusive and gives each one an id equal to its item
    // index, which checkedId returns.
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], box);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    // Every group starts on its first item, so it needs at least one item.
    group->button(0)->setChecked(true);
    m_groups.insert(name, group);
    return box;
}

TAlignForm::TAlignForm(QWidget *parent, bool groupsEnabled) : QDialog(parent)
{
    setObjectName(QStringLiteral("AlignForm"));
    setWindowTitle(QStringLiteral("Alignment"));
    auto *top = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    top->addLayout(row);
    auto column = [&](const QString &caption, const QString &single, const QStringList &singleItems,
                      const QString &multi, const QStringList &multiItems) {
        auto *box = new QGroupBox(caption, this);
        auto *l = new QVBoxLayout(box);
        l->addWidget(radioGroup(single, QString(), singleItems));
        QGroupBox *g = radioGroup(multi, QStringLiteral("Group"), multiItems);
        // The group box's enabled state is what operations() later reads to decide whether the
        // group choices count at all.
        g->setEnabled(groupsEnabled);
        l->addWidget(g);
        row->addWidget(box);
    };
    column(QStringLiteral("Horizontal"), QStringLiteral("HGroup"),
           {QStringLiteral("&No Change"), QStringLiteral("&Left"), QStringLiteral("&Center"), QStringLiteral("&Right")},
           QStringLiteral("HGroupGroup"),
           {QStringLiteral("&No Change"), QStringLiteral("&Left Sides"), QStringLiteral("&Centers"),
            QStringLiteral("&Right Sides"), QStringLiteral("&Space Equally")});
    column(QStringLiteral("Vertical"), QStringLiteral("VGroup"),
           {QStringLiteral("&No Change"), QStringLiteral("&Top"), QStringLiteral("&Center"), QStringLiteral("&Bottom")},
           QStringLiteral("VGroupGroup"),
           {QStringLiteral("&No Change"), QStringLiteral("&Tops"), QStringLiteral("&Centers"), QStringLiteral("&Bottoms"),
            QStringLiteral("&Space Equally")});
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    top->addWidget(buttons);
    // The dialog is fixed at its laid-out size.
    setFixedSize(sizeHint());
}

int TAlignForm::itemIndex(const QString &group) const
{
    const QButtonGroup *g = m_groups.value(group);
    // Returns -1 for an unknown group name or when no button in the group is checked.
    return g ? g->checkedId() : -1;
}

void TAlignForm::setItemIndex(const QString &group, int index)
{
    // An unknown group or an id with no button leaves the choices as they are.
    if (QButtonGroup *g = m_groups.value(group))
        if (QAbstractButton *b = g->button(index))
            b->setChecked(true);
}

QVector<int> TAlignForm::operations() const
{
    QVector<int> ops;
    const int h = itemIndex(QStringLiteral("HGroup")), v = itemIndex(QStringLiteral("VGroup"));
    // Horizontal items 1 to 3 map to operations 1 to 3, and vertical items 1 to 3 map to 4 to 6.
    // For example, Vertical "&Bottom" (index 3) gives operation 6, and "&No Change" adds nothing.
    if (h >= 1 && h <= 3)
        ops << h;
    if (v >= 1 && v <= 3)
        ops << v + 3;
    // Reads the enabled flag through a button's parent, which is the group box that the
    // constructor disabled when groupsEnabled was false.
    const bool groups = m_groups.value(QStringLiteral("HGroupGroup"))->button(0)->parentWidget()->isEnabled();
    const int hg = itemIndex(QStringLiteral("HGroupGroup")), vg = itemIndex(QStringLiteral("VGroupGroup"));
    // Group items 1 to 4 map to 7 to 10 horizontally and 11 to 14 vertically. For example,
    // Vertical "&Space Equally" (index 4) gives operation 14.
    if (groups && hg >= 1 && hg <= 4)
        ops << hg + 6;
    if (groups && vg >= 1 && vg <= 4)
        ops << vg + 10;
    return ops;
}

} // namespace editing
