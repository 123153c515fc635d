/*
 * Builds a group box whose radio buttons sit in a QButtonGroup, with each button's group id equal
 * to its item index, so the group's checked id serves directly as ItemIndex. SetItems rebuilds the
 * buttons and stacks them in the box's vertical layout. A click on any button raises OnClick
 * through Guarded.
 */
#include "settings/kox_RadioGroup.h"

#include "platform/Exceptions.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kol {

TkolRadioGroup::TkolRadioGroup(QWidget *parent)
    : QGroupBox(parent)
    , fGroup(new QButtonGroup(this))
{
    // The layout installs itself on the box; SetItems later reaches it through layout().
    new QVBoxLayout(this);
    connect(fGroup, &QButtonGroup::idClicked, this, [this](int) {
        if (FOnClick)
            Guarded([&] { FOnClick(this); });
    });
}

TkolRadioGroup::~TkolRadioGroup() = default;

QStringList TkolRadioGroup::Items() const
{
    QStringList items;
    for (QAbstractButton *button : fGroup->buttons())
        items.append(button->text());
    return items;
}

void TkolRadioGroup::SetItems(const QStringList &items)
{
    for (QAbstractButton *button : fGroup->buttons()) {
        // Taken out of the group, then deleted, so buttons() and Items() list only the new items.
        fGroup->removeButton(button);
        delete button;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), this);
        button->setObjectName(QStringLiteral("item_%1").arg(i));
        // The id is the item index (the third item gets id 2), which checkedId() in ItemIndex and
        // button() in SetItemIndex rely on.
        fGroup->addButton(button, int(i));
        layout()->addWidget(button);
    }
}

int TkolRadioGroup::ItemIndex() const
{
    return fGroup->checkedId();
}

void TkolRadioGroup::SetItemIndex(int index)
{
    QAbstractButton *button = fGroup->button(index);
    if (button) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; unchecking needs the exclusivity lifted briefly.
    if (QAbstractButton *checked = fGroup->checkedButton()) {
        fGroup->setExclusive(false);
        checked->setChecked(false);
        fGroup->setExclusive(true);
    }
}

} // namespace kol
