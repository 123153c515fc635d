/*
 * Implements the shared path chooser panel. The constructor creates the key combo box and the
 * "..." button as children and sends a button click through Guarded to the subclass's Browse; the
 * list methods pass straight through to the combo box. Arrange does all the geometry: it pins the
 * panel to the combo box's preferred height and puts a square button at the right edge, leaving
 * the rest to the combo box. It runs after construction and again on every resize, show, font
 * change and style change, so the layout follows the combo box's current size.
 */
#include "controls/kox_PathKeyComboBox.h"

#include "platform/Exceptions.h"

#include <QEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>

namespace kol {

TkolPathKeyComboBox::TkolPathKeyComboBox(const QString &buttonHint, QWidget *parent)
    : QFrame(parent)
    , fcb(new TkolKeyComboBox(this))
    , fbb(new QPushButton(this))
{
    setFrameShape(QFrame::NoFrame); // neither inner nor outer bevel
    fcb->SetKeyCaseSensitivity(kPathCaseSensitivity);
    fcb->setObjectName(QStringLiteral("fcb"));
    fbb->setObjectName(QStringLiteral("fbb"));
    fbb->setText(QStringLiteral("..."));
    fbb->setToolTip(buttonHint);
    fbb->setFocusPolicy(Qt::StrongFocus); // reached with Tab after the combo box
    fbb->setAutoDefault(false);
    // Focus given to the panel goes on to the combo box, so focusing the chooser lands in the
    // text, not on the button.
    setFocusProxy(fcb);
    // Browse is resolved at click time, after construction has finished, so the subclass's
    // override is the one that runs.
    connect(fbb, &QPushButton::clicked, this, [this] { Guarded([this] { Browse(); }); });
    Arrange();
}

TkolPathKeyComboBox::~TkolPathKeyComboBox() = default;

int TkolPathKeyComboBox::Count() const
{
    return fcb->Count();
}

const QStringList &TkolPathKeyComboBox::KeyList() const
{
    return fcb->KeyList();
}

QStringList TkolPathKeyComboBox::Items() const
{
    return fcb->Items();
}

bool TkolPathKeyComboBox::kolPAR_Save_Keys() const
{
    return fcb->kolPAR_Save_Keys();
}

void TkolPathKeyComboBox::SetkolPAR_Save_Keys(bool value)
{
    fcb->SetkolPAR_Save_Keys(value);
}

void TkolPathKeyComboBox::AddKey(const QString &aKey, const QString &aText)
{
    fcb->AddKey(aKey, aText);
}

void TkolPathKeyComboBox::Clear()
{
    fcb->Clear();
}

void TkolPathKeyComboBox::FirstKey()
{
    fcb->FirstKey();
}

bool TkolPathKeyComboBox::ForEachKeyDo(const TkolKeyComboBoxDo &aDoIt) const
{
    return fcb->ForEachKeyDo(aDoIt);
}

bool TkolPathKeyComboBox::SelectKey(const QString &aKey)
{
    return fcb->SelectKey(aKey);
}

// ---- Arranging ----------------------------------------------------------------------------------

void TkolPathKeyComboBox::Arrange()
{
    const int h = fcb->sizeHint().height();
    // The height limits are only touched when they differ from the combo box's height.
    if (minimumHeight() != h || maximumHeight() != h)
        setFixedHeight(h); // the panel is as high as the combo box
    const QRect client = contentsRect();
    // Example: a combo box 22 high gives a 20 x 20 button at the right, and the combo box gets the
    // client width minus 22 (button plus a 2 pixel gap), never less than zero.
    const int side = qMax(0, h - 2);
    fbb->setGeometry(client.x() + client.width() - side, client.y(), side, side);
    fcb->setGeometry(client.x(), client.y(), qMax(0, client.width() - side - 2), h);
}

QSize TkolPathKeyComboBox::sizeHint() const
{
    const QSize combo = fcb->sizeHint();
    // The combo box's height is added to the width as room for the square button; a 120 x 22 combo
    // box gives a hint of 142 x 22.
    return QSize(combo.width() + combo.height(), combo.height());
}

QSize TkolPathKeyComboBox::minimumSizeHint() const
{
    const QSize combo = fcb->minimumSizeHint();
    const int h = fcb->sizeHint().height();
    return QSize(combo.width() + h, h);
}

void TkolPathKeyComboBox::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    Arrange();
}

void TkolPathKeyComboBox::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    Arrange();
}

void TkolPathKeyComboBox::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Arrange();
}

} // namespace kol
