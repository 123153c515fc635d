/*
 * Shows one progress window for the whole process, shared by every TkolTacho through the static
 * Shared record. The first activation builds it, a nested activation only raises the nesting
 * level, and the last deactivation tears it down and re-enables the windows a modal run disabled.
 * Steps and file reports move the bar and labels only at nesting level 0. They change the controls
 * at once but pump the event queue at most every 20 ms, freezing the panel's painting in between.
 * The remaining time is estimated from copied bytes when a byte total is set, otherwise from
 * steps.
 */
#include "progress/kox_Tacho.h"

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "sys/kox_sys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionProgressBar>
#include <QStylePainter>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace kol {

namespace {

// Long work pumps the event queue at most this often (and at least this often while steps arrive):
// a repaint per step would cost more than the step.
constexpr qint64 kPumpIntervalMs = 20;

// The window title of the Start and Restart overloads that take no caption.
QString defaultStartTitle()
{
    return QStringLiteral("Bitte warten...");
}

// The progress window: the user cannot close it; only the calling code ends the run.
class TachoForm : public QWidget
{
public:
    // No parent, so it is a top-level window with BuildWindow's flags: frameless, or a dialog with
    // only a title bar.
    explicit TachoForm(Qt::WindowFlags flags)
        : QWidget(nullptr, flags)
    { }

protected:
    // Every close request from the window system is refused, so only TearDownWindow removes the
    // window.
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

// The bar keeps its normal range while it runs as a marquee (range 0..0), and a normal bar with an empty
// range is drawn empty instead of as Qt's busy indicator.
class TachoBar : public QProgressBar
{
public:
    explicit TachoBar(QWidget *parent)
        : QProgressBar(parent)
    {
        // Hidden text is what lets initStyleOption skip composing the percentage.
        setTextVisible(false);
    }

    bool Marquee() const { return m_marquee; }

    // Entering marquee saves the maximum and value and shows 0..0, and leaving restores them:
    // 0..100 at 40 comes back as 0..100 at 40. A call with the current state returns early, so the
    // saved values are never overwritten by 0..0.
    void SetMarquee(bool on)
    {
        if (on == m_marquee)
            return;
        if (on) {
            m_normalMax = maximum();
            m_normalValue = value();
            m_marquee = true;
            setRange(0, 0);
        } else {
            m_marquee = false;
            setRange(0, m_normalMax);
            SetBarPosition(m_normalValue);
        }
    }

    // In marquee only the saved maximum changes; the shown 0..0 range stays until
    // SetMarquee(false) applies it.
    void SetBarMax(int max)
    {
        if (m_marquee) {
            m_normalMax = max;
            return;
        }
        const int old = value();
        setMaximum(max);
        // QProgressBar drops its value to minimum - 1 when the new range excludes it, so the old
        // value is put back clamped: 80 with a new maximum of 50 ends at 50.
        if (value() < minimum()) // the range change reset the bar
            SetBarPosition(old);
    }

    // Steps beyond the maximum leave the bar at its end.
    void SetBarPosition(int position)
    {
        if (m_marquee) {
            m_normalValue = position;
            return;
        }
        // qMax keeps the upper bound from falling below the lower one, which qBound needs. With
        // 0..100, position 130 gives 100 and -5 gives 0.
        setValue(qBound(minimum(), position, qMax(minimum(), maximum())));
    }

protected:
    // As the base does, but without composing the percentage text, which this bar never shows: the bar
    // asks for its style option on every value change, and the text cost more than all the rest of a
    // step of the progress window.
    void initStyleOption(QStyleOptionProgressBar *option) const override
    {
        // With visible text the base composes the option as usual.
        if (isTextVisible()) {
            QProgressBar::initStyleOption(option);
            return;
        }
        option->initFrom(this);
        if (orientation() == Qt::Horizontal)
            option->state |= QStyle::State_Horizontal;
        option->minimum = minimum();
        option->maximum = maximum();
        option->progress = value();
        option->textAlignment = alignment();
        option->textVisible = false;
        option->text.clear();
        option->invertedAppearance = invertedAppearance();
        option->bottomToTop = textDirection() == QProgressBar::BottomToTop;
    }

    void paintEvent(QPaintEvent *event) override
    {
        // Marquee and non-empty ranges are drawn by the base; only a normal bar with minimum ==
        // maximum reaches the drawing below.
        if (m_marquee || minimum() != maximum()) {
            QProgressBar::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionProgressBar option;
        initStyleOption(&option);
        // A 0..1 range at 0 makes the style draw an empty groove instead of the busy animation it
        // draws for an empty range.
        option.minimum = 0;
        option.maximum = 1;
        option.progress = 0;
        painter.drawControl(QStyle::CE_ProgressBar, option);
    }

private:
    bool m_marquee = false;
    // The maximum and value in force while a marquee shows, restored when it ends.
    int m_normalMax = 0;
    int m_normalValue = 0;
};

// State shared by all instances: the one window of the process and its nesting level.
struct Shared
{
    // Set by BuildWindow and cleared by TearDownWindow; a QPointer also turns null if the widget
    // is deleted elsewhere.
    QPointer<QWidget> form;
    QPointer<QWidget> panel;
    // -1 with no active instance, 0 with one, and higher while runs are nested.
    int level = -1;
    bool modal = false;
    // The windows this run disabled, re-enabled at teardown; windows that were already disabled
    // are not listed, so they stay disabled.
    QList<QPointer<QWidget>> disabledWindows;
    // The window active when the modal run began, reactivated at teardown if it is still visible.
    QPointer<QWidget> activeWindow;
    bool hadActiveWindow = false;
    // Time since the last pump, which decides whether a step pumps or only freezes.
    QElapsedTimer pumpClock;
    // True while the panel's updates are off between two pumps.
    bool frozen = false;
};

// A function-local static, built on first use, so there is one record per process.
Shared &shared()
{
    static Shared s;
    return s;
}

// Called by each pump and by the call that freeze queues; whichever comes second finds frozen
// false and does nothing.
void thaw()
{
    Shared &g = shared();
    if (!g.frozen)
        return;
    g.frozen = false;
    if (g.panel)
        g.panel->setUpdatesEnabled(true);
}

// Between two pumps the controls take their new values without painting them. Should the caller return
// to the event loop without a further step, the queued call shows the last values.
void freeze()
{
    Shared &g = shared();
    // A panel that is already frozen is not frozen again, so at most one thaw is queued at a time.
    if (g.frozen || !g.panel)
        return;
    g.frozen = true;
    g.panel->setUpdatesEnabled(false);
    // The panel is the call's context, so Qt drops the queued thaw if the panel is deleted first.
    QMetaObject::invokeMethod(
        g.panel.data(), [] { Guarded([] { thaw(); }); }, Qt::QueuedConnection);
}

// Thawing first lets the repaint inside processEvents show the latest values; the clock restarts
// afterwards, so the 20 ms count from the end of the pump.
void pumpMessages()
{
    thaw();
    QCoreApplication::processEvents();
    shared().pumpClock.restart();
}

// A duration as a time of day: its absolute value modulo 24 hours in the long time format.
QString durationText(TDateTime duration)
{
    // For -1.25 days, fabs gives 1.25 and subtracting the floor leaves 0.25, that is six hours.
    double value = std::fabs(duration);
    value -= std::floor(value);
    return TimeToStr(value);
}

// The cast holds because FProgress is only ever set to a TachoBar made in BuildWindow or to null;
// null stays null.
TachoBar *barOf(const QPointer<QProgressBar> &bar)
{
    return static_cast<TachoBar *>(bar.data());
}

} // namespace

// By default the window is labelled, timed, smooth and modal, with a cancel button and no timer.
TkolTacho::TkolTacho(QObject *aOwner)
    : QObject(aOwner)
    , FOptions(doCancel | doLabel | doModal | doSmooth | doZeit)
{ }

// Deactivating here keeps a destroyed instance from leaving the nesting level or the window
// behind; exceptions go to HandleException so none leave the destructor.
TkolTacho::~TkolTacho()
{
    try {
        SetActive(false);
    } catch (...) {
        HandleException();
    }
}

QWidget *TkolTacho::Form()
{
    return shared().form.data();
}

int TkolTacho::NestingLevel()
{
    return shared().level;
}

// During a run the new text shows at once: the pump happens now instead of at the next step.
void TkolTacho::SetCaption(const QString &value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    if (FActive && FLabel) {
        FLabel->setText(value);
        pumpMessages();
    }
}

void TkolTacho::SetOptions(TkolTachoOptions value)
{
    // Options only shape the window that BuildWindow makes, so a change during a run is ignored.
    if (!FActive)
        FOptions = value;
}

void TkolTacho::SetInterval(quint32 value)
{
    if (value == FInterval)
        return;
    FInterval = value;
    // QTimer takes an int interval, so larger values are clamped to INT_MAX.
    if (FActive && FTimer)
        FTimer->setInterval(int(qMin<quint32>(value, quint32(INT_MAX))));
}

// A maximum of 0 turns the bar into a marquee, and any other value turns it back. SetBarMax runs
// first, so leaving the marquee restores the new range: SetMax(50) while in marquee ends at 0..50.
void TkolTacho::SetMax(int value)
{
    TachoBar *bar = barOf(FProgress);
    if (FActive && bar)
        bar->SetBarMax(value);
    FMax = value;
    if (bar)
        bar->SetMarquee(value == 0);
}

void TkolTacho::SetPosition(int value)
{
    TachoBar *bar = barOf(FProgress);
    // In marquee the position is kept only in FPosition, and the bar's saved value stays as it
    // was.
    if (FActive && bar && !bar->Marquee())
        bar->SetBarPosition(value);
    FPosition = value;
}

TkolTacho::TProgressBarStyle TkolTacho::ProgressbarStyle() const
{
    const TachoBar *bar = barOf(FProgress);
    return bar && bar->Marquee() ? TProgressBarStyle::pbstMarquee : TProgressBarStyle::pbstNormal;
}

void TkolTacho::SetProgressbarStyle(TProgressBarStyle value)
{
    if (TachoBar *bar = barOf(FProgress))
        bar->SetMarquee(value == TProgressBarStyle::pbstMarquee);
}

void TkolTacho::SetFormCaption(const QString &value)
{
    // A nested instance changes neither the title nor its own FFormCaption.
    if (shared().level > 0)
        return;
    FFormCaption = value;
    if (FActive && Form())
        Form()->setWindowTitle(value);
}

// Activation clears the cancel flag and the times, builds the window only at level -1, then raises
// the level. Deactivation tears the window down only at level 0, then lowers the level. With two
// runs, the inner one ending gives level 0 and keeps the window; the outer one ending removes it
// and gives -1.
void TkolTacho::SetActive(bool value)
{
    Shared &g = shared();
    if (value) {
        if (FActive)
            return;
        FCancel = false;
        FStartZeit = Now();
        FRestartZeit = FStartZeit;
        FStepZeit = 0;
        if (g.level < 0)
            BuildWindow();
        ++g.level;
        // The pump shows the new window before the caller starts its work; FActive is set only
        // afterwards.
        pumpMessages();
        FActive = true;
    } else {
        if (!FActive)
            return;
        if (g.level == 0)
            TearDownWindow();
        if (g.level >= 0)
            --g.level;
        FActive = false;
    }
}

void TkolTacho::SetAbbruchVisible(bool value)
{
    FAbbruchVisible = value;
    if (FButton)
        FButton->setVisible(value);
}

QProgressBar *TkolTacho::ProgressBar() const
{
    return FProgress.data();
}

// Controls stack downwards from y = 14, each optional row adding its height, and the window is
// fixed at 364 wide and y + 9 high. Label, time rows and cancel give 14+18+18+18+20+30+9 = 127.
void TkolTacho::BuildWindow()
{
    Shared &g = shared();
    // bsNone gives a frameless window, and every other style gives a dialog with a title bar but
    // no close or minimise buttons.
    const Qt::WindowFlags flags = FStyle == TFormBorderStyle::bsNone
        ? Qt::Window | Qt::FramelessWindowHint
        : Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // Not a child of the owner form: disabling that form must not disable the progress window.
    auto *form = new TachoForm(flags);
    form->setObjectName(QStringLiteral("kolTacho"));
    // At build the title is fStartCaption; later SetFormCaption calls replace it.
    form->setWindowTitle(fStartCaption);

    auto *panel = new QFrame(form);
    panel->setObjectName(QStringLiteral("FPanel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);

    int y = 14;
    auto makeLabel = [&](const char *name, const QString &text, const QColor &color) {
        auto *label = new QLabel(text, panel);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QFont font = label->font();
        font.setBold(true);
        font.setPixelSize(11);
        label->setFont(font);
        // The given colour where it reads well on the window's background (a dark theme needs lighter
        // ones).
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, LesbareFarbe(color, panel->palette().color(QPalette::Window)));
        label->setPalette(palette);
        // A fixed size keeps a text change from posting a layout request for every step.
        label->setFixedSize(337, 13);
        label->move(14, y);
        return label;
    };
    if (FOptions.testFlag(doLabel)) {
        FLabel = makeLabel("FLabel", FCaption, QColor(0, 0, 255));
        y += 13 + 5;
    }
    if (FOptions.testFlag(doZeit)) {
        FLabelZeit = makeLabel("FLabelZeit", QStringLiteral("Vorbereitung ..."), QColor(128, 0, 0));
        y += 18;
        FLabelZeit2 = makeLabel("FLabelZeit2", QStringLiteral("Vorbereitung ..."), QColor(0, 128, 0));
        y += 18;
    }

    auto *bar = new TachoBar(panel);
    bar->setObjectName(QStringLiteral("FProgress"));
    bar->setGeometry(14, y, 337, 15);
    // The bar takes the maximum and position that were set before activation.
    bar->setRange(0, FMax);
    bar->SetBarPosition(FPosition);
    bar->setProperty("smooth", FOptions.testFlag(doSmooth));
    FProgress = bar;
    y += 20;

    if (FOptions.testFlag(doCancel)) {
        auto *button = new QPushButton(QStringLiteral("Abbruch"), panel);
        button->setObjectName(QStringLiteral("FButton"));
        button->setGeometry(145, y + 5, 75, 25);
        button->setVisible(FAbbruchVisible);
        // A click only asks; FCancel is set only once the user confirms.
        connect(button, &QPushButton::clicked, this, [this] { Guarded([this] { AskCancel(); }); });
        FButton = button;
        y += 30;
    }

    // Only with doAutomatic, as in WartenEin, does a timer advance the bar by one on each tick.
    if (FOptions.testFlag(doAutomatic)) {
        auto *timer = new QTimer(form);
        timer->setObjectName(QStringLiteral("FTimer"));
        timer->setInterval(int(qMin<quint32>(FInterval, quint32(INT_MAX))));
        connect(timer, &QTimer::timeout, this, [this] { Guarded([this] { TimerTick(); }); });
        timer->start();
        FTimer = timer;
    }

    const int height = y + 9;
    form->setFixedSize(364, height);
    panel->setGeometry(0, 0, 364, height);

    QRect area;
    // The window is centred on the main form if it is visible, else on the primary screen's free
    // area; with neither, the area stays empty and the window sits near the top-left corner.
    if (QWidget *mainForm = MainForm(); mainForm && mainForm->isVisible())
        area = mainForm->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    form->move(area.center() - QPoint(form->width() / 2, form->height() / 2));

    g.form = form;
    g.panel = panel;
    g.frozen = false;
    g.modal = FOptions.testFlag(doModal);
    g.disabledWindows.clear();
    // A modal run disables every other visible, enabled top-level window and records it, while the
    // progress window stays usable because it is no child of them.
    if (g.modal) {
        g.activeWindow = QApplication::activeWindow();
        g.hadActiveWindow = g.activeWindow != nullptr;
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (window == form || !window->isWindow() || !window->isVisible() || !window->isEnabled())
                continue;
            window->setEnabled(false);
            g.disabledWindows.append(window);
        }
    }

    // The window is shown before it is made transient, so that it has a native window for
    // setTransientParent.
    form->show();
    // Keep the window above the form that owns the component.
    QWidget *owner = qobject_cast<QWidget *>(parent());
    if (owner && owner->window()->windowHandle() && form->windowHandle())
        form->windowHandle()->setTransientParent(owner->window()->windowHandle());
}

// The window is hidden and the disabled windows are re-enabled before any widget is deleted. Every
// pointer is then cleared, so the next activation builds anew.
void TkolTacho::TearDownWindow()
{
    Shared &g = shared();
    const QPointer<QWidget> form = g.form;
    if (form)
        form->hide();
    // The bar pointer is cleared at once, so position and style calls stop reaching the bar being
    // removed.
    FProgress = nullptr;
    if (g.modal) {
        for (const QPointer<QWidget> &window : std::as_const(g.disabledWindows)) {
            if (window)
                window->setEnabled(true);
        }
        if (g.hadActiveWindow && g.activeWindow && g.activeWindow->isVisible())
            g.activeWindow->activateWindow();
    }
    g.disabledWindows.clear();
    g.activeWindow = nullptr;
    g.hadActiveWindow = false;
    g.modal = false;
    delete FButton.data();
    FButton = nullptr;
    // Deleting the form also deletes the panel, its labels and the timer; the instance's own
    // pointers are cleared by hand below.
    delete form.data();
    g.form = nullptr;
    g.panel = nullptr;
    g.frozen = false;
    FLabel = nullptr;
    FLabelZeit = nullptr;
    FLabelZeit2 = nullptr;
    FTimer = nullptr;
    m_labelDatei = nullptr;
}

// Only a Yes sets FCancel, and the button is then disabled so the question cannot come again.
// Nothing here stops the work: the flag only records the answer.
void TkolTacho::AskCancel()
{
    MessageRequest request;
    request.text = QStringLiteral("Soll die Verarbeitung wirklich abgebrochen werden ?");
    request.type = MsgDlgType::Confirmation;
    request.buttons = MsgDlgButton::Yes | MsgDlgButton::No;
    request.defaultResult = mrYes;
    if (ShowMessageBox(request) != mrYes)
        return;
    FCancel = true;
    if (FButton)
        FButton->setEnabled(false);
}

// With 0..100 the value goes 99 → 100 and then back to 0. With a marquee's 0..0 range it stays at
// 0, and the style draws the animation.
void TkolTacho::TimerTick()
{
    QProgressBar *bar = FProgress.data();
    if (!bar)
        return;
    if (bar->value() >= bar->maximum())
        bar->setValue(bar->minimum());
    else
        bar->setValue(bar->value() + 1);
}

// The options count only if this instance is inactive. On an active one, position, maximum and
// byte counts are still reset, but the options are not.
void TkolTacho::Start(const QString &aCaption, int aMax, bool aAbbruchVisible)
{
    fStartCaption = aCaption;
    SetFormCaption(FCaption);
    FStyle = TFormBorderStyle::bsDialog;
    TkolTachoOptions options = doLabel | doModal | doSmooth | doZeit;
    if (aAbbruchVisible)
        options |= doCancel;
    SetOptions(options);
    SetPosition(0);
    SetMax(aMax);
    ResetBytes();
    if (!FActive)
        SetActive(true);
}

void TkolTacho::Start(int aMax, bool aAbbruchVisible)
{
    Start(defaultStartTitle(), aMax, aAbbruchVisible);
}

// A maximum of 0 gives an open-ended run shown as a marquee.
void TkolTacho::Start(bool aAbbruchVisible)
{
    Start(defaultStartTitle(), 0, aAbbruchVisible);
}

// Starts a new phase: position 0, a new maximum, and remaining and elapsed time counted from
// FRestartZeit, while FStartZeit keeps the first start for Stop.
void TkolTacho::Restart(const QString &aCaption, int aMax)
{
    SetFormCaption(aCaption);
    FStyle = TFormBorderStyle::bsDialog;
    SetPosition(0);
    SetMax(aMax);
    ResetBytes();
    FRestartZeit = Now();
    if (FActive) {
        // A confirmed cancel stays confirmed: only the next activation clears it.
        if (FButton)
            FButton->setEnabled(true);
    } else {
        SetActive(true);
    }
}

void TkolTacho::Restart(int aMax)
{
    Restart(defaultStartTitle(), aMax);
}

// A step counts only at level 0, so while runs are nested, and when none is active, steps change
// nothing.
void TkolTacho::StepIt(int Delta)
{
    Shared &g = shared();
    if (g.level != 0)
        return;
    SetPosition(FPosition + Delta);

    if (FOptions.testFlag(doLabel)) {
        // 25 of 200 gives 12.5 %, and with FMax 0 the percentage is 0 instead of a division by
        // zero.
        const double percent = FMax > 0 ? double(FPosition) / double(FMax) * 100.0 : 0.0;
        if (FLabel)
            FLabel->setText(Format(QStringLiteral("%d / %d = %n %%"), { FPosition, FMax, percent }));
    }

    if (FOptions.testFlag(doZeit)) {
        const TDateTime now = Now();
        FStepZeit = now;
        // The step duration is measured from the last time display, not from the last step.
        FStepDauer = now - FLetzteAnzeigeUm;
        ZeitAnzeigen(now);
    }

    // Within 20 ms of the last pump the new values stay unpainted: 1000 steps in 100 ms pump about
    // five times.
    if (g.pumpClock.isValid() && g.pumpClock.elapsed() < kPumpIntervalMs) {
        freeze();
        return;
    }
    // In front of the application's own windows; never pushed above other programs the user works in.
    if (FActive && g.form && QGuiApplication::applicationState() == Qt::ApplicationActive
        && !g.form->isActiveWindow())
        g.form->raise();
    // The pump paints the frozen changes and also delivers clicks on the cancel button.
    pumpMessages();
}

// Runs at most once per second. The remaining time is elapsed × bytes left / bytes done when a
// byte total and copied bytes exist, otherwise elapsed per step × steps left. For example, 30 s
// for 250 of 1000 MB gives 90 s, and 30 s for 10 of 40 steps also gives 90 s.
void TkolTacho::ZeitAnzeigen(TDateTime now)
{
    // Compared in whole milliseconds, the clock's resolution, so that rounding of the day fractions
    // cannot decide about an exact second.
    if (std::llround((now - FLetzteAnzeigeUm) * kSecondsPerDay * 1000.0) <= 1000)
        return;
    const TDateTime elapsed = now - FRestartZeit;
    TDateTime remaining = 0;
    const qint64 bytes = BytePosition();
    if (m_maxBytes > 0 && bytes > 0) {
        remaining = elapsed * double(qMax<qint64>(0, m_maxBytes - bytes)) / double(bytes);
    } else {
        // Before the first step the whole elapsed time counts as one step.
        const TDateTime perStep = FPosition > 0 ? elapsed / FPosition : elapsed;
        remaining = (FMax - FPosition) * perStep;
        // A large file still being copied takes at least the rest of its own time.
        if (!m_dateiName.isEmpty() && m_dateiDone > 0 && m_dateiTotal > m_dateiDone) {
            const TDateTime rest
                = (now - m_dateiStart) * double(m_dateiTotal - m_dateiDone) / double(m_dateiDone);
            // A position beyond FMax makes the step estimate negative, hence fabs; the larger of
            // the two estimates is shown.
            remaining = qMax(std::fabs(remaining), rest);
        }
    }
    // Set only when the labels change, so the one-second gate counts from the last update that was
    // shown.
    FLetzteAnzeigeUm = now;
    if (FLabelZeit)
        FLabelZeit->setText(Format(QStringLiteral("verbleibende Zeit = %s "), { durationText(remaining) }));
    if (FLabelZeit2)
        FLabelZeit2->setText(Format(QStringLiteral("verstrichene Zeit = %s "), { durationText(elapsed) }));
}

// Each Start and Restart begins without a byte total or a current file; the file label stays but
// is emptied.
void TkolTacho::ResetBytes()
{
    m_maxBytes = 0;
    m_bytesDone = 0;
    m_dateiName.clear();
    m_dateiDone = 0;
    m_dateiTotal = 0;
    if (m_labelDatei)
        m_labelDatei->clear();
}

void TkolTacho::SetMaxBytes(qint64 value)
{
    // A negative total counts as 0, which sends the estimate back to steps.
    m_maxBytes = qMax<qint64>(0, value);
}

void TkolTacho::AddBytes(qint64 bytes)
{
    if (bytes > 0)
        m_bytesDone += bytes;
}

QLabel *TkolTacho::DateiLabel() const
{
    return m_labelDatei.data();
}

// A new name, or the first report, starts a new file and adds what was copied of the previous one
// to m_bytesDone. When done reaches total the whole file is added and its line cleared; an
// unfinished file gets its line once it has run over a second.
void TkolTacho::DateiFortschritt(const QString &name, qint64 done, qint64 total)
{
    Shared &g = shared();
    if (g.level != 0 || !FActive)
        return;
    const TDateTime now = Now();
    if (name != m_dateiName || m_dateiName.isEmpty()) {
        m_bytesDone += m_dateiDone; // a file left unfinished keeps what was copied of it
        m_dateiName = name;
        m_dateiStart = now;
        m_dateiDone = 0;
    }
    m_dateiTotal = qMax<qint64>(0, total);
    // done is clamped to 0..total, so 120 of 100 counts as 100 and ends the file, and a total of 0
    // ends it at once.
    m_dateiDone = qBound<qint64>(0, done, m_dateiTotal);
    const bool ended = m_dateiDone >= m_dateiTotal;
    const bool lange = std::llround((now - m_dateiStart) * kSecondsPerDay * 1000.0) > 1000;
    if (ended) {
        m_bytesDone += m_dateiTotal;
        m_dateiName.clear();
        m_dateiDone = 0;
        m_dateiTotal = 0;
        if (m_labelDatei)
            m_labelDatei->clear();
    } else if (lange) {
        DateiZeigen();
    }
    if (FOptions.testFlag(doZeit))
        ZeitAnzeigen(now);
    // The same 20 ms gate as StepIt.
    if (g.pumpClock.isValid() && g.pumpClock.elapsed() < kPumpIntervalMs) {
        freeze();
        return;
    }
    pumpMessages();
}

// The first call of a run adds a line below the bar, moves the cancel button down and grows the
// window by 18 pixels; later calls only set the text.
void TkolTacho::DateiZeigen()
{
    Shared &g = shared();
    if (!g.form || !g.panel)
        return;
    if (!m_labelDatei) {
        // One more line below the bar; the window grows by it once per activation.
        constexpr int kZeile = 18;
        auto *label = new QLabel(g.panel);
        label->setObjectName(QStringLiteral("FLabelDatei"));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QFont font = label->font();
        font.setPixelSize(11);
        label->setFont(font);
        label->setFixedSize(337, 14);
        // The line sits 20 pixels below the bar's top, the step BuildWindow uses between rows.
        const int top = FProgress ? FProgress->geometry().top() + 20 : g.panel->height() - 9;
        label->move(14, top);
        if (FButton)
            FButton->move(FButton->x(), FButton->y() + kZeile);
        const int height = g.form->height() + kZeile;
        g.form->setFixedSize(g.form->width(), height);
        g.panel->setGeometry(0, 0, g.form->width(), height);
        label->show();
        m_labelDatei = label;
    }
    const QString bytes = BytesText(m_dateiDone) + QStringLiteral(" von ") + BytesText(m_dateiTotal);
    const QFontMetrics fm(m_labelDatei->font());
    // Room for the name beside ": " and the sizes, with 4 pixels spare; it is never passed as a
    // negative width.
    const int room = m_labelDatei->width() - fm.horizontalAdvance(QStringLiteral(": ") + bytes) - 4;
    // The file's own name; the whole path is the tooltip.
    const qsizetype cut
        = qMax(m_dateiName.lastIndexOf(QLatin1Char('/')), m_dateiName.lastIndexOf(QLatin1Char('\\')));
    // Middle elision keeps both the start and the extension of a long file name.
    const QString shown = fm.elidedText(m_dateiName.mid(cut + 1), Qt::ElideMiddle, qMax(room, 0));
    m_labelDatei->setText(shown + QStringLiteral(": ") + bytes);
    m_labelDatei->setToolTip(m_dateiName);
}

// Counts in units of 1000. 1 500 000 bytes → 1.5 → "1.5 MB" with the configured decimal separator,
// and 12 345 bytes → 12.3 → "12 kB". Negative counts read "0 Bytes".
QString TkolTacho::BytesText(qint64 bytes)
{
    if (bytes < 1000)
        return bytes == 1 ? QStringLiteral("1 Byte") : QStringLiteral("%1 Bytes").arg(qMax<qint64>(bytes, 0));
    static const char *const units[] = { "kB", "MB", "GB", "TB", "PB", "EB" };
    double value = double(bytes);
    int unit = -1;
    // The unit in which the rounded number stays below 1000.
    do {
        value /= 1000.0;
        ++unit;
    } while (unit < 5 && std::round(value) >= 1000);
    QString number;
    // One decimal is shown only below 9.95, where it still rounds below 10.0: 9.94 → 9.9, but 9.96
    // → 10.
    if (value < 9.95) {
        number = QString::number(value, 'f', 1);
        number.replace(QLatin1Char('.'), GlobalFormatSettings().decimalSeparator);
    } else {
        number = QString::number(qRound64(value));
    }
    return number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

// The WCAG contrast ratio of the two relative luminances, from 1 for equal colours to 21 for black
// on white.
double TkolTacho::Kontrast(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        const QColor rgb = c.toRgb();
        return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor TkolTacho::LesbareFarbe(const QColor &wanted, const QColor &background)
{
    // 4.5 is the WCAG minimum contrast for normal text.
    constexpr double kMindestens = 4.5;
    if (Kontrast(wanted, background) >= kMindestens)
        return wanted;
    // Towards white on a dark background, towards black on a light one, in small steps.
    const QColor toward = Kontrast(Qt::white, background) >= Kontrast(Qt::black, background)
        ? QColor(Qt::white)
        : QColor(Qt::black);
    const QColor from = wanted.toRgb();
    auto mix = [](int a, int b, int step) { return a + qRound((b - a) * step / 100.0); };
    // Each step mixes 1 % further towards white or black, whichever contrasts more, and the first
    // mix reaching 4.5 is returned; if none does, the pure target colour is.
    for (int step = 1; step <= 100; ++step) {
        const QColor mixed(mix(from.red(), toward.red(), step), mix(from.green(), toward.green(), step),
            mix(from.blue(), toward.blue(), step));
        if (Kontrast(mixed, background) >= kMindestens)
            return mixed;
    }
    return toward;
}

void TkolTacho::Skip()
{
    StepIt(1);
}

// The caption is set before the step, so StepIt's pump shows both.
void TkolTacho::Skip(const QString &aCaption)
{
    SetFormCaption(aCaption);
    StepIt(1);
}

// With a message, it beeps when no window is visible, then reports the time since Start and
// whether the run was cancelled before it deactivates.
void TkolTacho::Stop(bool mitMeldung)
{
    if (mitMeldung) {
        try {
            QWidget *form = Form();
            if (!form || !form->isVisible())
                Beep();
            InfoMessage(fStartCaption + QStringLiteral(" nach ") + durationText(Now() - FStartZeit)
                + (FCancel ? QStringLiteral(" abgebrochen.") : QStringLiteral(" beendet.")));
        } catch (...) {
            SetActive(false); // never leave the application's windows disabled
            throw;
        }
    }
    SetActive(false);
}

// An endless wait: a timer-driven marquee without labels, time or cancel button. The options take
// effect only if this instance was inactive.
void TkolTacho::WartenEin(const QString &aCaption)
{
    const QString caption = aCaption.isEmpty() ? QStringLiteral("Bitte warten ...") : aCaption;
    fStartCaption = caption;
    SetFormCaption(FCaption);
    FStyle = TFormBorderStyle::bsDialog;
    SetOptions(doModal | doSmooth | doAutomatic);
    if (!FActive)
        SetActive(true);
    // The marquee is switched on after activation, because the bar exists only then.
    if (TachoBar *bar = barOf(FProgress)) {
        bar->SetMarquee(true);
        bar->setProperty("marqueeInterval", 30); // the animation itself is the style's
    }
}

void TkolTacho::WartenAus()
{
    SetActive(false);
}

QString TkolTacho::GetVerstricheneZeitAsString() const
{
    // Counted from Start, not from the last Restart.
    return durationText(Now() - FStartZeit);
}

} // namespace kol
