#include "kox_DirectoryKeyComboBox.h"

#include "Exceptions.h"
#include "kox_str.h"
#include "kox_sys.h"

#include <QEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>

namespace kol {

TkolDirectoryKeyComboBox::TkolDirectoryKeyComboBox(QWidget *parent)
    : QFrame(parent)
    , fcb(new TkolKeyComboBox(this))
    , fbb(new QPushButton(this))
{
    setFrameShape(QFrame::NoFrame); // neither inner nor outer bevel
    fcb->setObjectName(QStringLiteral("fcb"));
    fbb->setObjectName(QStringLiteral("fbb"));
    fbb->setText(QStringLiteral("..."));
    fbb->setToolTip(QStringLiteral("Verzeichnis wählen"));
    fbb->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    fbb->setAutoDefault(false);
    setFocusProxy(fcb);
    connect(fbb, &QPushButton::clicked, this, [this] { Guarded([this] { Browse(); }); });
    Arrange();
}

TkolDirectoryKeyComboBox::~TkolDirectoryKeyComboBox() = default;

QString TkolDirectoryKeyComboBox::Key() const
{
    return IncludeBackslash(fcb->Key());
}

void TkolDirectoryKeyComboBox::SetKey(const QString &value)
{
    fcb->SetKey(value);
}

int TkolDirectoryKeyComboBox::Count() const
{
    return fcb->Count();
}

const QStringList &TkolDirectoryKeyComboBox::KeyList() const
{
    return fcb->KeyList();
}

QStringList TkolDirectoryKeyComboBox::Items() const
{
    return fcb->Items();
}

bool TkolDirectoryKeyComboBox::kolPAR_Save_Keys() const
{
    return fcb->kolPAR_Save_Keys();
}

void TkolDirectoryKeyComboBox::SetkolPAR_Save_Keys(bool value)
{
    fcb->SetkolPAR_Save_Keys(value);
}

void TkolDirectoryKeyComboBox::AddKey(const QString &aKey, const QString &aText)
{
    fcb->AddKey(aKey, aText);
}

void TkolDirectoryKeyComboBox::AddDirectory(const QString &aDir)
{
    fcb->AddKey(aDir, aDir);
}

void TkolDirectoryKeyComboBox::Clear()
{
    fcb->Clear();
}

void TkolDirectoryKeyComboBox::FirstKey()
{
    fcb->FirstKey();
}

bool TkolDirectoryKeyComboBox::ForEachKeyDo(const TkolKeyComboBoxDo &aDoIt) const
{
    return fcb->ForEachKeyDo(aDoIt);
}

bool TkolDirectoryKeyComboBox::SelectKey(const QString &aKey)
{
    return fcb->SelectKey(aKey);
}

void TkolDirectoryKeyComboBox::Browse()
{
    QString dir = fcb->Key(); // the stored form, without the separator that Key() adds
    if (!PickDirectory(dir))
        return;
    fcb->AddKey(dir, dir);
    fcb->SelectKey(dir);
}

// ---- Arranging ----------------------------------------------------------------------------------

void TkolDirectoryKeyComboBox::Arrange()
{
    const int h = fcb->sizeHint().height();
    if (minimumHeight() != h || maximumHeight() != h)
        setFixedHeight(h); // the panel is as high as the combo box
    const QRect client = contentsRect();
    const int side = qMax(0, h - 2);
    fbb->setGeometry(client.x() + client.width() - side, client.y(), side, side);
    fcb->setGeometry(client.x(), client.y(), qMax(0, client.width() - side - 2), h);
}

QSize TkolDirectoryKeyComboBox::sizeHint() const
{
    const QSize combo = fcb->sizeHint();
    return QSize(combo.width() + combo.height(), combo.height());
}

QSize TkolDirectoryKeyComboBox::minimumSizeHint() const
{
    const QSize combo = fcb->minimumSizeHint();
    const int h = fcb->sizeHint().height();
    return QSize(combo.width() + h, h);
}

void TkolDirectoryKeyComboBox::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    Arrange();
}

void TkolDirectoryKeyComboBox::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    Arrange();
}

void TkolDirectoryKeyComboBox::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Arrange();
}

} // namespace kol
