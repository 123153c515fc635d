#pragma once

// The progress monitor: one small progress window per process with a step counter, the remaining and the
// elapsed time, a cancel button with a confirmation question, and a wait mode with a running bar.

#include "platform/DateTime.h"

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

namespace kol {

enum TkolTachoOption : unsigned {
    doCancel = 1, // cancel button "Abbruch"
    doLabel = 2, // counter label
    doModal = 4, // the application's other windows are disabled while the window is open
    doSmooth = 8, // unsegmented bar
    doAutomatic = 16, // a timer advances the bar on its own
    doZeit = 32, // remaining and elapsed time
};
Q_DECLARE_FLAGS(TkolTachoOptions, TkolTachoOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TkolTachoOptions)

class TkolTacho : public QObject
{
    Q_OBJECT

public:
    enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
    enum class TProgressBarStyle { pbstNormal, pbstMarquee };

    explicit TkolTacho(QObject *aOwner = nullptr);
    ~TkolTacho() override;

    // Stored properties.
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    TkolTachoOptions Options() const { return FOptions; }
    void SetOptions(TkolTachoOptions value); // ignored while active
    quint32 Interval() const { return FInterval; }
    void SetInterval(quint32 value);
    int Max() const { return FMax; }
    void SetMax(int value);
    int Position() const { return FPosition; }
    void SetPosition(int value);
    TFormBorderStyle Style() const { return FStyle; }
    void SetStyle(TFormBorderStyle value) { FStyle = value; }
    TProgressBarStyle ProgressbarStyle() const;
    void SetProgressbarStyle(TProgressBarStyle value);
    const QString &FormCaption() const { return FFormCaption; }
    void SetFormCaption(const QString &value);

    // Run-time properties.
    bool Active() const { return FActive; }
    void SetActive(bool value);
    bool Cancel() const { return FCancel; }
    bool Abbruch() const { return FCancel; }
    void SetAbbruch(bool value) { FCancel = value; }
    bool AbbruchVisible() const { return FAbbruchVisible; }
    void SetAbbruchVisible(bool value);
    QProgressBar *ProgressBar() const;
    TDateTime StepDauer() const { return FStepDauer; }

    void Start(const QString &aCaption, int aMax, bool aAbbruchVisible);
    void Start(int aMax, bool aAbbruchVisible);
    void Start(bool aAbbruchVisible);
    void Restart(const QString &aCaption, int aMax);
    void Restart(int aMax);
    void StepIt(int Delta);
    void Skip();
    void Skip(const QString &aCaption);
    void Stop(bool mitMeldung = false);
    void WartenEin(const QString &aCaption = QString());
    void WartenAus();
    QString GetVerstricheneZeitAsString() const;

    // The one progress window of the process (nullptr while none is open) and the nesting level
    // (-1 no window, 0 one activation, above 0 nested activations).
    static QWidget *Form();
    static int NestingLevel();

private:
    void BuildWindow();
    void TearDownWindow();
    void AskCancel();
    void TimerTick();

    QPointer<QLabel> FLabel;
    QPointer<QLabel> FLabelZeit;
    QPointer<QLabel> FLabelZeit2;
    QPointer<QPushButton> FButton;
    QPointer<QProgressBar> FProgress;
    QPointer<QTimer> FTimer;
    bool FActive = false;
    bool FCancel = false;
    QString FCaption;
    TkolTachoOptions FOptions;
    qint32 FPosition = 0;
    qint32 FMax = 100;
    quint32 FInterval = 1000;
    TFormBorderStyle FStyle = TFormBorderStyle::bsNone;
    QString FFormCaption;
    TDateTime FStartZeit = 0;
    TDateTime FRestartZeit = 0;
    TDateTime FStepZeit = 0;
    TDateTime FStepDauer = 0;
    TDateTime FLetzteAnzeigeUm = 0;
    bool FAbbruchVisible = true;
    QString fStartCaption;
};

} // namespace kol
