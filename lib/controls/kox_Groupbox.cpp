#include "controls/kox_Groupbox.h"

#include "platform/Exceptions.h"
#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPalette>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

namespace kol {

namespace {

// A nested plain group box shows its caption in window text while enabled and in grey text otherwise.
void SetCaptionColor(QGroupBox *box, bool enabled)
{
    const QPalette system = QApplication::palette(box);
    QPalette palette = box->palette();
    const QColor grey = system.color(QPalette::Disabled, QPalette::WindowText);
    if (enabled) {
        palette.setColor(
            QPalette::Active, QPalette::WindowText, system.color(QPalette::Active, QPalette::WindowText));
        palette.setColor(
            QPalette::Inactive, QPalette::WindowText, system.color(QPalette::Inactive, QPalette::WindowText));
        palette.setColor(QPalette::Disabled, QPalette::WindowText, grey);
    } else {
        palette.setColor(QPalette::WindowText, grey);
    }
    box->setPalette(palette);
}

} // namespace

Tkol_Groupbox::Tkol_Groupbox(QWidget *parent)
    : QGroupBox(parent)
    , cx(new QCheckBox(this))
{
    FAllEnabled = true;
    cx->setObjectName(QStringLiteral("cx"));
    cx->setAutoFillBackground(true); // covers the frame line like a caption
    cx->setChecked(true);
    cx->setEnabled(true);
    cx->move(8, -1);
    SizeCaption();
    connect(cx, &QCheckBox::clicked, this, [this] {
        Guarded([this] {
            SetAllEnabled(cx->isChecked());
            if (FOnAfterClick)
                FOnAfterClick(this);
        });
    });
}

Tkol_Groupbox::~Tkol_Groupbox() = default;

void Tkol_Groupbox::SetAllEnabled(bool value)
{
    FAllEnabled = value;
    cx->setChecked(value);
    EnableContents(this, value);
}

void Tkol_Groupbox::EnableContents(QWidget *container, bool value)
{
    // A copy, so that handlers run by enabling a child may change the children without breaking the loop.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const QObjectList children = container->children();
    for (QObject *object : children) {
        if (!object->isWidgetType() || object == cx)
            continue;
        auto *child = static_cast<QWidget *>(object);
        if (child->isWindow())
            continue;
        if (auto *check = qobject_cast<Tkol_Groupbox *>(child)) {
            check->SetEnabled(value); // its contents follow its own caption
            continue;
        }
        child->setEnabled(value);
        if (auto *plain = qobject_cast<QGroupBox *>(child)) {
            SetCaptionColor(plain, value);
            EnableContents(plain, value);
        }
    }
}

void Tkol_Groupbox::SetCaption(const QString &value)
{
    FCaption = value;
    cx->setText(value);
    setTitle(value); // keeps the room for the caption in the box's margins; painted by cx only
    SizeCaption();
}

void Tkol_Groupbox::SizeCaption()
{
    cx->resize(fontMetrics().horizontalAdvance(FCaption) + 22, cx->sizeHint().height());
}

bool Tkol_Groupbox::Enabled() const
{
    return !testAttribute(Qt::WA_ForceDisabled);
}

void Tkol_Groupbox::SetEnabled(bool value)
{
    m_settingEnabled = true;
    setEnabled(value);
    m_settingEnabled = false;
    ApplyEnabled(value);
}

void Tkol_Groupbox::ApplyEnabled(bool value)
{
    m_explicitEnabled = value;
    if (value) {
        SetAllEnabled(cx->isChecked());
        cx->setEnabled(true);
    } else {
        cx->setChecked(false);
        SetAllEnabled(false);
        cx->setEnabled(false);
    }
}

void Tkol_Groupbox::paintEvent(QPaintEvent *)
{
    // The frame only: the caption is the check box lying on the frame's top line.
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_GroupBoxFrame;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

void Tkol_Groupbox::changeEvent(QEvent *event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        SizeCaption();
    // Qt's own setEnabled on the box follows the same rule; a change inherited from the parent does not.
    if (event->type() == QEvent::EnabledChange && !m_settingEnabled && Enabled() != m_explicitEnabled)
        ApplyEnabled(Enabled());
}

// ---- The parameter store's rows -------------------------------------------------------------------

void RegisterGroupboxRow()
{
    ParameterRow row;
    row.name = QStringLiteral("Tkol_Groupbox");
    row.matches = [](const QObject *o) { return qobject_cast<const Tkol_Groupbox *>(o) != nullptr; };
    row.save = [](TkolParameter &, TmevIniFile &ini, const QString &section, QObject *c) {
        auto *box = qobject_cast<Tkol_Groupbox *>(c);
        ini.WriteBool(section, box->objectName(), box->AllEnabled());
    };
    row.load = [](TkolParameter &, TmevIniFile &ini, const QString &section, QObject *c) {
        auto *box = qobject_cast<Tkol_Groupbox *>(c);
        box->SetAllEnabled(ini.ReadBool(section, box->objectName(), box->AllEnabled()));
    };
    row.containsParts = false; // the controls inside are the form's own
    RegisterParameterRow(row);

    // The caption check box is part of its box, not a check box of the form.
    ParameterRow caption;
    caption.name = QStringLiteral("Tkol_Groupbox caption");
    caption.matches = [](const QObject *o) {
        const auto *box = qobject_cast<const Tkol_Groupbox *>(o->parent());
        return box && box->CheckBox() == o;
    };
    caption.replaces = { QStringLiteral("QCheckBox") };
    caption.containsParts = true;
    RegisterParameterRow(caption);
}

} // namespace kol
