#pragma once

// The progress monitor: one small progress window per process with a step counter, the remaining and the
// elapsed time, a cancel button with a confirmation question, and a wait mode with a running bar.

#include "platform/DateTime.h"

#include <QColor>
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

    // Bytes of the current phase (Start and Restart set both to 0). MaxBytes: all bytes the phase is
    // expected to copy, 0 when not known; with it and bytes done, the remaining time is estimated from
    // bytes instead of steps.
    qint64 MaxBytes() const { return m_maxBytes; }
    void SetMaxBytes(qint64 value);
    qint64 BytePosition() const { return m_bytesDone + m_dateiDone; }
    // Bytes done without a file being shown (a small file copied, a counted file passed over).
    void AddBytes(qint64 bytes);
    // The file being copied and its bytes done so far, called while the copy goes on (a new name begins
    // a new file; done == total ends it). Once one file takes longer than a second, the window shows a
    // line with its name, shortened in the middle, and its bytes ("812 MB von 1,5 GB"). Updates the
    // time labels and keeps the window responsive like a step.
    void DateiFortschritt(const QString &name, qint64 done, qint64 total);
    // The file line (nullptr until a file took longer than a second in this activation).
    QLabel *DateiLabel() const;
    // A byte count for the file line: "0 Bytes", "999 Bytes", "1,5 kB", "812 MB", "1,5 GB".
    static QString BytesText(qint64 bytes);

    // Contrast ratio of two colours (1 to 21), and a colour of the wanted hue that has a contrast of at
    // least 4.5 with the background: the wanted colour itself where it has, else lightened on a dark
    // background or darkened on a light one just enough.
    static double Kontrast(const QColor &a, const QColor &b);
    static QColor LesbareFarbe(const QColor &wanted, const QColor &background);

    // The one progress window of the process (nullptr while none is open) and the nesting level
    // (-1 no window, 0 one activation, above 0 nested activations).
    static QWidget *Form();
    static int NestingLevel();

private:
    void BuildWindow();
    void TearDownWindow();
    void AskCancel();
    void TimerTick();
    void ZeitAnzeigen(TDateTime now);
    void DateiZeigen();
    void ResetBytes();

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

    QPointer<QLabel> m_labelDatei;
    qint64 m_maxBytes = 0;
    qint64 m_bytesDone = 0; // of files that ended
    QString m_dateiName;
    TDateTime m_dateiStart = 0;
    qint64 m_dateiDone = 0;
    qint64 m_dateiTotal = 0;
};

} // namespace kol
