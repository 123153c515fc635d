#pragma once

// The colour button: a push button that shows a colour swatch with its caption and lets the user choose
// the colour in the colour dialog. The dialog's custom colours are shared by all colour buttons of the
// process (kept in memory only). The module also offers the contrast text colour that the swatch and the
// data browser panel use.

#include <QColor>
#include <QPushButton>
#include <QString>

#include <functional>

class QPaintEvent;
class QResizeEvent;
class QShowEvent;
class QWidget;

namespace kol {

// Black or white text for a background colour: counts 2 when green exceeds threshold and 1 each when
// red or blue exceeds it; white when the count is below 2, black otherwise.
QColor ContrastTextColor(const QColor &color, int threshold);

// A colour as the settings file and the custom-colour text hold it: 0x00BBGGRR (red in the low byte).
int ColorToTColor(const QColor &color);
QColor TColorToColor(int value);

// The custom colours offered by every colour dialog of the process: a semicolon list of lines
// "ColorA=" ... "ColorP=" followed by the colour in hex in the order above (BBGGRR); at start
// "ColorA=A6CAF0;ColorB=C0DCC0;ColorC=FFFBF0;ColorD=A56E3A;ColorE=808000;ColorF=F0CAA6;".
QString CustomColorsText();
void SetCustomColorsText(const QString &text);

class TkolColorButton : public QPushButton
{
    Q_OBJECT

public:
    using NotifyEvent = std::function<void(QObject *sender)>;

    // 80 x 25, the colour of button faces.
    explicit TkolColorButton(QWidget *parent = nullptr);
    ~TkolColorButton() override;

    const QColor &Color() const { return FColor; }
    // Nothing when unchanged; otherwise the swatch is repainted at once.
    void SetColor(const QColor &value);

    const NotifyEvent &OnClick() const { return FOnClick; }
    void SetOnClick(NotifyEvent handler) { FOnClick = std::move(handler); }
    const NotifyEvent &OnBeforeDialog() const { return FOnBeforeDialog; }
    void SetOnBeforeDialog(NotifyEvent handler) { FOnBeforeDialog = std::move(handler); }
    const NotifyEvent &OnColorChanged() const { return FOnColorChanged; }
    void SetOnColorChanged(NotifyEvent handler) { FOnColorChanged = std::move(handler); }
    const NotifyEvent &OnAfterDialog() const { return FOnAfterDialog; }
    void SetOnAfterDialog(NotifyEvent handler) { FOnAfterDialog = std::move(handler); }

    // The paint box covering the button (object name "pb"); a click on it is a click on the button.
    QWidget *PaintBox() const { return pb; }
    // Where the swatch draws its caption, in the paint box's coordinates.
    QRect CaptionBox() const;

    // Runs on every click of the button or the swatch: OnClick, OnBeforeDialog, the colour dialog with the
    // shared custom colours; when confirmed the new colour, the custom colours taken back and
    // OnColorChanged; then OnAfterDialog, confirmed or not.
    virtual void Click();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class ColorSwatch;
    void PaintSwatch(QWidget *box);
    void Raise(const NotifyEvent &handler);

    NotifyEvent FOnClick;
    NotifyEvent FOnColorChanged;
    NotifyEvent FOnAfterDialog;
    NotifyEvent FOnBeforeDialog;
    QColor FColor;
    QWidget *pb;
    bool bAufbau = true;
};

// The parameter store's row of the colour button (library start-up): Color as integer under its name.
void RegisterColorButtonRow();

} // namespace kol
