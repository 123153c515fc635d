/*
 * Implements a push button whose face is covered by a child paint box that draws the current
 * colour and the caption; a click on either runs the colour dialog. The paint box forwards presses
 * and releases to the button, so clicked fires as for a plain button and ends in Click. Click
 * raises the handlers in a fixed order around the dialog. The dialog's custom colours live in one
 * process-wide text, parsed into 16 slots before each dialog and written back after a confirmed
 * one. Colours are kept as integers with red in the low byte, both in that text and in the
 * settings row registered at the end.
 */
#include "controls/kox_ColorButton.h"

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"
#include "text/kox_str.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>

namespace kol {

// Green counts double, so green alone above the threshold already gives black. With threshold 159,
// (200, 0, 0) counts 1 and gets white, while (0, 200, 0) or (200, 0, 200) count 2 and get black.
QColor ContrastTextColor(const QColor &color, int threshold)
{
    const QColor rgb = color.toRgb();
    int count = 0;
    if (rgb.green() > threshold)
        count += 2;
    if (rgb.red() > threshold)
        ++count;
    if (rgb.blue() > threshold)
        ++count;
    return count < 2 ? QColor(Qt::white) : QColor(Qt::black);
}

// toRgb first, so colours held in other specs still yield RGB channels. For example, red 0x12,
// green 0x34 and blue 0x56 give 0x563412.
int ColorToTColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}

// Only the low three bytes are used; anything above bit 23 is masked away, so 0x01563412 gives the
// same colour as 0x563412.
QColor TColorToColor(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

namespace {

// Slot count of the dialog's custom colours; the slot names run from ColorA to ColorP.
constexpr int kCustomColorCount = 16;

// One text for the whole process, held in a function-local static so it exists on first use; it
// starts with six of the sixteen slots set.
QString &CustomColors()
{
    static QString text = QStringLiteral(
        "ColorA=A6CAF0;ColorB=C0DCC0;ColorC=FFFBF0;ColorD=A56E3A;ColorE=808000;ColorF=F0CAA6;");
    return text;
}

// Index 0 gives ColorA and 15 gives ColorP; only 0 to 15 are passed here.
QString CustomColorName(int index)
{
    return QStringLiteral("Color") + QChar(char16_t(u'A' + index));
}

// The dialog's 16 custom colours from the lines of the text; slots without a line are white.
QList<QColor> CustomColorsFromText(const QString &text)
{
    // Every slot starts white, so an empty text, a line without '=', an unknown name or a value
    // that is not hex leaves that slot white.
    QList<QColor> colors(kCustomColorCount, QColor(Qt::white));
    const int lines = CountListSeparators(text);
    for (int i = 0; i < lines; ++i) {
        const QString line = GetListField(text, i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString name = line.left(eq).trimmed();
        // Names match case-insensitively, and a later line for the same name overwrites an earlier
        // one.
        for (int slot = 0; slot < kCustomColorCount; ++slot) {
            if (name.compare(CustomColorName(slot), Qt::CaseInsensitive) != 0)
                continue;
            bool ok = false;
            // The part after '=' is trimmed and read as hex into the BBGGRR integer.
            const int value = line.mid(eq + 1).trimmed().toInt(&ok, 16);
            if (ok)
                colors[slot] = TColorToColor(value);
            break;
        }
    }
    return colors;
}

QString CustomColorsToText(const QList<QColor> &colors)
{
    QString text;
    // Writes at most 16 slots, each as six upper-case hex digits padded with zeros; pure red in
    // the first slot becomes 'ColorA=0000FF;'.
    for (int i = 0; i < colors.size() && i < kCustomColorCount; ++i) {
        text += CustomColorName(i) + QLatin1Char('=')
            + QStringLiteral("%1").arg(ColorToTColor(colors.at(i)), 6, 16, QLatin1Char('0')).toUpper()
            + QLatin1Char(';');
    }
    return text;
}

} // namespace

QString CustomColorsText()
{
    return CustomColors();
}

void SetCustomColorsText(const QString &text)
{
    CustomColors() = text;
}

// ---- The swatch -----------------------------------------------------------------------------------

// The paint box over the button: paints the swatch, and a click on it clicks the button.
class ColorSwatch : public QWidget
{
public:
    // As a child of the button it is destroyed with it and paints above the button face.
    explicit ColorSwatch(TkolColorButton *button)
        : QWidget(button)
        , m_button(button)
    {
        setObjectName(QStringLiteral("pb"));
    }

protected:
    // Painting is delegated to the button, which owns the colour and the caption.
    void paintEvent(QPaintEvent *) override { m_button->PaintSwatch(this); }
    void mousePressEvent(QMouseEvent *event) override
    {
        // The swatch covers the button and so receives the mouse. A press only shows the button as
        // pushed, and a disabled button ignores it.
        if (event->button() == Qt::LeftButton && m_button->isEnabled())
            m_button->setDown(true);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        const bool wasDown = m_button->isDown();
        m_button->setDown(false);
        // A click needs the press to have pushed the button down and the release to land inside
        // the swatch, so dragging off it cancels as on a normal button.
        if (wasDown && rect().contains(event->position().toPoint()))
            m_button->click();
    }

private:
    TkolColorButton *m_button;
};

TkolColorButton::TkolColorButton(QWidget *parent)
    : QPushButton(parent)
    , pb(nullptr)
{
    // bAufbau stays true until the first show, and SetColor skips the repaint meanwhile.
    bAufbau = true;
    resize(80, 25);
    pb = new ColorSwatch(this);
    // The swatch starts covering the whole 80 x 25 button, and resizeEvent keeps it that way.
    pb->setGeometry(rect());
    // The default colour is the palette's button face, so a swatch never set looks like the plain
    // button.
    FColor = palette().color(QPalette::Button);
    // Every clicked signal, from the swatch or from the button itself, ends in Click run through
    // Guarded.
    connect(this, &QPushButton::clicked, this, [this] { Guarded([this] { Click(); }); });
}

TkolColorButton::~TkolColorButton() = default;

void TkolColorButton::SetColor(const QColor &value)
{
    // An equal colour does nothing, so no repaint is scheduled.
    if (value == FColor)
        return;
    FColor = value;
    if (!bAufbau)
        pb->update();
}

void TkolColorButton::showEvent(QShowEvent *event)
{
    // Cleared before the base show so SetColor repaints from now on; the geometry is set again in
    // case the size changed before the first show.
    bAufbau = false;
    QPushButton::showEvent(event);
    pb->setGeometry(rect());
}

void TkolColorButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    pb->setGeometry(rect()); // the paint box fills the button
}

QRect TkolColorButton::CaptionBox() const
{
    const QRect client = pb->rect();
    // As a left/top/right/bottom rectangle, right and bottom exclusive, inset by 2 on every side.
    const int left = client.left() + 2;
    const int top = client.top() + 2;
    const int right = client.left() + client.width() - 2;
    const int bottom = client.top() + client.height() - 2;
    const QFontMetrics fm(font());
    // The four extra pixels each way leave the 2-pixel margin that drawText uses in PaintSwatch.
    const int textWidth = fm.horizontalAdvance(text()) + 4;
    const int textHeight = fm.height() + 4;
    // The right edge, not the width, as the swatch has always centred it.
    const int boxLeft = left + (right - textWidth - 4) / 2;
    // Example with a paint box of 80 x 25 and a text box of 40 x 20: left 2, top 2, right 78 and
    // bottom 23 give boxLeft 2 + (78 - 40 - 4) / 2 = 19. The same values give boxTop 2 + (23 - 2 -
    // 20 - 4) / 2 = 1, as integer division truncates -3 / 2 to -1.
    const int boxTop = top + (bottom - top - textHeight - 4) / 2;
    return QRect(boxLeft, boxTop, textWidth, textHeight);
}

void TkolColorButton::PaintSwatch(QWidget *box)
{
    QPainter painter(box);
    const QRect client = box->rect();
    const QRect inner = client.adjusted(2, 2, -2, -2);
    // The colour fills the box inset by 4 on each side, leaving a 4-pixel rim of the button
    // visible.
    painter.fillRect(inner.adjusted(2, 2, -2, -2), FColor);
    const QRect caption = CaptionBox();
    // The caption box is painted again and clipped, so text wider than the box is cut off at its
    // edge.
    painter.fillRect(caption, FColor);
    painter.setClipRect(caption);
    painter.setFont(font());
    // The text colour follows the fill: with threshold 159 a light green fill gets black text and
    // a dark blue one gets white.
    painter.setPen(ContrastTextColor(FColor, 159));
    // The 2,2 offset uses the padding that CaptionBox added.
    painter.drawText(caption.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
}

void TkolColorButton::Raise(const NotifyEvent &handler)
{
    // An unset handler is skipped.
    if (handler)
        handler(this);
}

void TkolColorButton::Click()
{
    // Both handlers run before FColor and the custom colours are read, so they can change what the
    // dialog starts from.
    Raise(FOnClick);
    Raise(FOnBeforeDialog);
    ColorRequest request;
    request.color = FColor;
    request.customColors = CustomColorsFromText(CustomColors());
    // An empty answer leaves the colour and the custom colours as they were, and only
    // OnAfterDialog follows.
    const std::optional<ColorAnswer> answer = ShowColorDialog(request);
    if (answer) {
        SetColor(answer->color);
        // What the dialog hands back; slots it does not mention keep what it was given.
        QList<QColor> custom = request.customColors;
        for (int i = 0; i < answer->customColors.size() && i < custom.size(); ++i)
            custom[i] = answer->customColors.at(i);
        CustomColors() = CustomColorsToText(custom);
        // Raised after any answer, even when the chosen colour equals the old one and SetColor did
        // nothing.
        Raise(FOnColorChanged);
    }
    Raise(FOnAfterDialog);
}

// ---- The parameter store's row --------------------------------------------------------------------

void RegisterColorButtonRow()
{
    ParameterRow row;
    row.name = QStringLiteral("TkolColorButton");
    // qobject_cast also matches subclasses of the colour button.
    row.matches = [](const QObject *o) { return qobject_cast<const TkolColorButton *>(o) != nullptr; };
    row.save = [](TkolParameter &, TmevIniFile &ini, const QString &section, QObject *c) {
        auto *button = qobject_cast<TkolColorButton *>(c);
        // The key is the objectName, so buttons saved in one section need distinct names.
        ini.WriteInteger(section, button->objectName(), ColorToTColor(button->Color()));
    };
    row.load = [](TkolParameter &, TmevIniFile &ini, const QString &section, QObject *c) {
        auto *button = qobject_cast<TkolColorButton *>(c);
        button->SetColor(
            TColorToColor(ini.ReadInteger(section, button->objectName(), ColorToTColor(button->Color()))));
    };
    row.containsParts = true; // the paint box is part of the button
    RegisterParameterRow(row);
}

} // namespace kol
