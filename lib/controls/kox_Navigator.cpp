/*
 * Builds the button strip of a record navigator in three layers. TkolNavigatorPanel creates tool
 * buttons, lays them out in one or two rows, sizes itself to them and stays docked to an edge of
 * its parent, whose resizes it watches through an event filter. TkolNavigatorX creates the ten
 * named buttons and passes each click to an optional handler. TkolNavigator links a data set, so
 * that the enabled buttons follow its state and the move buttons also move it. While bAufbau is
 * set, layout waits until the widget is polished or shown or HandleNeeded is called.
 */
#include "controls/kox_Navigator.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>

// The initializer of the function-local static runs only once, and thread-safely, however often
// glyphs are loaded.
static void InitNavigatorResources()
{
    // The glyphs live in this static library; make sure its resources are registered.
    static const bool done = [] {
        // Q_INIT_RESOURCE has to be used outside any namespace, which is why this helper sits
        // before namespace kol.
        Q_INIT_RESOURCE(kox_Navigator);
        return true;
    }();
    (void)done;
}

namespace kol {

namespace {

// The fixed edge of each button and the height of one row; two rows make the strip 48 high.
constexpr int ButtonSize = 24;

// A glyph resource holds the normal and the disabled image side by side.
QIcon LoadGlyph(const QString &name)
{
    InitNavigatorResources();
    const QPixmap both(QStringLiteral(":/") + name);
    // A missing resource gives a null icon, so the button just shows no image.
    if (both.isNull())
        return {};
    // The left half is the normal image and the right half the disabled one; with an odd width,
    // say 33, each half is 16 wide and column 32 is left out.
    const int w = both.width() / 2;
    QIcon icon;
    icon.addPixmap(both.copy(0, 0, w, both.height()), QIcon::Normal);
    icon.addPixmap(both.copy(w, 0, w, both.height()), QIcon::Disabled);
    return icon;
}

} // namespace

// ---- TkolNavigatorPanel ---------------------------------------------------------------------------

TkolNavigatorPanel::TkolNavigatorPanel(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Watches the first parent; later parents are picked up on ParentChange.
    WatchParent();
}

TkolNavigatorPanel::~TkolNavigatorPanel()
{
    // Takes the filter off the parent, which outlives this panel.
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
}

void TkolNavigatorPanel::WatchParent()
{
    // An unchanged parent needs nothing; otherwise the filter moves from the old parent to the new
    // one, so at most one parent is watched.
    if (m_watchedParent == parentWidget())
        return;
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    m_watchedParent = parentWidget();
    if (m_watchedParent)
        m_watchedParent->installEventFilter(this);
}

bool TkolNavigatorPanel::event(QEvent *event)
{
    // The base handler runs first, so the layout below sees a widget already polished or shown.
    const bool result = QFrame::event(event);
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::Show:
        // Acts only while bAufbau is set; once CreateWnd clears it, later Polish and Show events
        // change nothing here.
        if (bAufbau)
            CreateWnd();
        break;
    case QEvent::ParentChange:
        WatchParent();
        break;
    default:
        break;
    }
    return result;
}

bool TkolNavigatorPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A docked strip keeps its edge when the parent changes its size.
    if (watched == m_watchedParent && event->type() == QEvent::Resize && !bAufbau)
        NeuePosition();
    // The event is never consumed; the base filter's answer is returned.
    return QFrame::eventFilter(watched, event);
}

void TkolNavigatorPanel::HandleNeeded()
{
    if (bAufbau)
        CreateWnd();
}

void TkolNavigatorPanel::CreateWnd()
{
    // Cleared first, because NeuZeichnen returns early while bAufbau is set.
    bAufbau = false;
    // One row high to start with; NeuZeichnen then sets the real size through NeuePosition.
    resize(width(), ButtonSize);
    NeuZeichnen();
}

void TkolNavigatorPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Any resize re-docks the strip; NeuePosition resizes only when the size differs, so this does
    // not recurse without end.
    NeuePosition();
}

void TkolNavigatorPanel::SetFlat(bool value)
{
    FFlat = value;
    // Changes existing buttons; buttons created later take FFlat in SpeedButtonInit.
    for (QToolButton *b : std::as_const(m_buttons))
        b->setAutoRaise(value);
}

void TkolNavigatorPanel::SetButtonEnabled(bool value)
{
    // A repeated value changes nothing.
    if (value == FButtonEnabled)
        return;
    FButtonEnabled = value;
    for (QToolButton *b : std::as_const(m_buttons))
        b->setEnabled(value);
}

void TkolNavigatorPanel::SetButtonAlign(TAlign value)
{
    if (value == FButtonAlign)
        return;
    FButtonAlign = value;
    NeuePosition();
}

void TkolNavigatorPanel::SetEinzeilig(bool value)
{
    FEinzeilig = value;
    // Always lays the buttons out again, even when the value is unchanged.
    NeuZeichnen();
}

QToolButton *TkolNavigatorPanel::SpeedButtonInit(
    const QString &aHint, const QString &aGlyphName, TNotifyEvent aNotifyEvent, int aZeileNr)
{
    auto *button = new QToolButton(this);
    button->setToolTip(aHint);
    const QIcon icon = LoadGlyph(aGlyphName);
    button->setIcon(icon);
    // The icon size is the first size the icon offers, that is the half-width image from
    // LoadGlyph.
    if (!icon.isNull())
        button->setIconSize(icon.availableSizes().value(0));
    button->setCheckable(false);
    button->setAutoRaise(FFlat);
    button->setFixedSize(ButtonSize, ButtonSize);
    button->setText(QString());
    // A click does not take the focus from the control being edited.
    button->setFocusPolicy(Qt::NoFocus);
    // The row number becomes the button's tag; NeuZeichnen puts tag 2 in the second row unless
    // FEinzeilig is set.
    SetTag(button, aZeileNr);
    // The button itself is passed to the handler as sender; an empty handler makes the click do
    // nothing, and the call runs through Guarded.
    connect(button, &QToolButton::clicked, this, [button, handler = std::move(aNotifyEvent)] {
        if (handler)
            Guarded([&] { handler(button); });
    });
    m_buttons.append(button);
    // Counts every button created, visible or not; NeuZeichnen does nothing while it is 0.
    ++fAnz;
    return button;
}

void TkolNavigatorPanel::NeuZeichnen()
{
    if (bAufbau || fAnz == 0)
        return;
    int x1 = 0, w1 = 0, h1 = 0;
    int x2 = 0, w2 = 0, h2 = 0;
    for (QToolButton *b : std::as_const(m_buttons)) {
        // Hidden buttons take no space, so the others close up.
        if (b->isHidden())
            continue;
        // In single-row mode, or for any tag other than 2, the button goes in the first row.
        if (FEinzeilig || Tag(b) != 2) {
            b->move(x1, 0);
            x1 += b->width();
            w1 += b->width();
            h1 = b->height();
        } else {
            // The second row starts one button height (24) down.
            b->move(x2, b->height());
            x2 += b->width();
            w2 += b->width();
            h2 = 2 * b->height();
        }
    }
    // Four first-row and five second-row buttons give w1 96 and w2 120, so the strip is 120 × 48;
    // in single-row mode all nine give 216 × 24.
    fBreite = qMax(w1, w2);
    fHoehe = qMax(h1, h2);
    // Only a change of size triggers docking and resizing.
    if (fBreite != width() || fHoehe != height())
        NeuePosition();
}

void TkolNavigatorPanel::NeuePosition()
{
    // Before the first layout fBreite is 0, so a parent resize cannot shrink the strip to nothing.
    if (fBreite == 0)
        return;
    QWidget *p = parentWidget();
    if (p) {
        const QRect client = p->contentsRect();
        // Only the coordinate across the docked edge changes; the other one keeps its value.
        switch (FButtonAlign) {
        case TAlign::alTop:
            move(x(), 0);
            break;
        case TAlign::alBottom:
            move(x(), client.height() - height());
            break;
        case TAlign::alLeft:
            move(0, y());
            break;
        case TAlign::alRight:
            // Uses fBreite rather than width(), because the resize below may not have happened
            // yet.
            move(client.width() - fBreite, y());
            break;
        // Other alignments keep the position and only correct the size.
        default:
            break;
        }
    }
    if (width() != fBreite || height() != fHoehe)
        resize(fBreite, fHoehe);
}

// ---- TkolNavigatorX -------------------------------------------------------------------------------

TkolNavigatorX::TkolNavigatorX(QWidget *parent)
    : TkolNavigatorPanel(parent)
{
    // All three flags start true, matching the ten buttons that are visible at first.
    FRefreshButtonVisible = true;
    FEditButtonsVisible = true;
    FMoveButtonsVisible = true;
    // Creates one button from its hint, glyph resource name, click method and row, and names it so
    // that it can be found by name.
    const auto make = [this](const char *name, const QString &hint, const char *glyph,
                          void (TkolNavigatorX::*handler)(QObject *), int row) {
        QToolButton *b = SpeedButtonInit(
            hint, QString::fromLatin1(glyph), [this, handler](QObject *sender) { (this->*handler)(sender); },
            row);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    // The move buttons go to row 1, new, delete, edit, post and cancel to row 2, and refresh to
    // row 1.
    bbFirst = make(
        "bbFirst", QStringLiteral("Zum ersten Eintrag"), "KOL_FIRST", &TkolNavigatorX::DoFirstClick, 1);
    bbPrior = make(
        "bbPrior", QStringLiteral("Einen Eintrag zurück"), "KOL_PRIOR", &TkolNavigatorX::DoPriorClick, 1);
    bbNext = make("bbNext", QStringLiteral("Einen Eintrag vor"), "KOL_NEXT", &TkolNavigatorX::DoNextClick, 1);
    bbLast
        = make("bbLast", QStringLiteral("Zum letzten Eintrag"), "KOL_LAST", &TkolNavigatorX::DoLastClick, 1);
    bbNew = make(
        "bbNew", QStringLiteral("Neuen Eintrag anlegen"), "KOL_INSERT", &TkolNavigatorX::DoNewClick, 2);
    bbDel = make(
        "bbDel", QStringLiteral("Angezeigten Eintrag löschen"), "KOL_DELETE", &TkolNavigatorX::DoDelClick, 2);
    bbEdit = make("bbEdit", QStringLiteral("Angezeigten Eintrag bearbeiten"), "KOL_EDIT",
        &TkolNavigatorX::DoEditClick, 2);
    bbPost = make(
        "bbPost", QStringLiteral("Bearbeitung speichern"), "KOL_POST", &TkolNavigatorX::DoPostClick, 2);
    bbCancel = make(
        "bbCancel", QStringLiteral("Bearbeitung abbrechen"), "KOL_CANCEL", &TkolNavigatorX::DoCancelClick, 2);
    bbRefresh = make("bbRefresh", QStringLiteral("Anzeige aktualisieren"), "KOL_REFRESH",
        &TkolNavigatorX::DoRefreshClick, 1);
    // Set directly: all ten stay visible until the set or one of the flags is assigned.
    FVisibleButtons = kolMoveAndRefreshButtons;
}

TkolNavigatorX::~TkolNavigatorX() = default;

// Maps each enumerator to its button; the final nullptr is reached only by a value outside the
// enumeration.
QToolButton *TkolNavigatorX::Button(TkolNavigateBtn button) const
{
    switch (button) {
    case TkolNavigateBtn::nbFirst:
        return bbFirst;
    case TkolNavigateBtn::nbPrior:
        return bbPrior;
    case TkolNavigateBtn::nbNext:
        return bbNext;
    case TkolNavigateBtn::nbLast:
        return bbLast;
    case TkolNavigateBtn::nbInsert:
        return bbNew;
    case TkolNavigateBtn::nbDelete:
        return bbDel;
    case TkolNavigateBtn::nbEdit:
        return bbEdit;
    case TkolNavigateBtn::nbPost:
        return bbPost;
    case TkolNavigateBtn::nbCancel:
        return bbCancel;
    case TkolNavigateBtn::nbRefresh:
        return bbRefresh;
    }
    return nullptr;
}

void TkolNavigatorX::SetVisibleButtons(TkolButtonSet value)
{
    FVisibleButtons = value;
    // Walks every enumerator value from 0 to nbRefresh; each button shows exactly when its bit is
    // in the set, and NeuZeichnen then closes the gaps.
    for (int i = 0; i <= static_cast<int>(TkolNavigateBtn::nbRefresh); ++i) {
        const auto kind = static_cast<TkolNavigateBtn>(i);
        Button(kind)->setVisible((value & NavButtonBit(kind)) != 0);
    }
    NeuZeichnen();
}

void TkolNavigatorX::SetEditButtonsVisible(bool value)
{
    FEditButtonsVisible = value;
    // Adds or removes the whole edit group in the current set; the other buttons keep their
    // visibility.
    SetVisibleButtons(value ? (FVisibleButtons | kolEditButtonSet) : (FVisibleButtons & ~kolEditButtonSet));
}

void TkolNavigatorX::SetMoveButtonsVisible(bool value)
{
    FMoveButtonsVisible = value;
    SetVisibleButtons(value ? (FVisibleButtons | kolMoveButtonSet) : (FVisibleButtons & ~kolMoveButtonSet));
}

void TkolNavigatorX::SetRefreshButtonVisible(bool value)
{
    FRefreshButtonVisible = value;
    SetVisibleButtons(
        value ? (FVisibleButtons | kolRefreshButtonSet) : (FVisibleButtons & ~kolRefreshButtonSet));
}

void TkolNavigatorX::Raise(const TNotifyEvent &event, QObject *sender)
{
    // An unassigned handler makes the click do nothing.
    if (event)
        event(sender);
}

void TkolNavigatorX::DoFirstClick(QObject *sender)
{
    Raise(FOnFirstClick, sender);
}
void TkolNavigatorX::DoPriorClick(QObject *sender)
{
    Raise(FOnPriorClick, sender);
}
void TkolNavigatorX::DoNextClick(QObject *sender)
{
    Raise(FOnNextClick, sender);
}
void TkolNavigatorX::DoLastClick(QObject *sender)
{
    Raise(FOnLastClick, sender);
}
void TkolNavigatorX::DoNewClick(QObject *sender)
{
    Raise(FOnNewClick, sender);
}
void TkolNavigatorX::DoEditClick(QObject *sender)
{
    Raise(FOnEditClick, sender);
}
void TkolNavigatorX::DoDelClick(QObject *sender)
{
    Raise(FOnDelClick, sender);
}
void TkolNavigatorX::DoPostClick(QObject *sender)
{
    Raise(FOnPostClick, sender);
}
void TkolNavigatorX::DoCancelClick(QObject *sender)
{
    Raise(FOnCancelClick, sender);
}
void TkolNavigatorX::DoRefreshClick(QObject *sender)
{
    Raise(FOnRefreshClick, sender);
}

// ---- TkolNavDataLink ------------------------------------------------------------------------------

void TkolNavDataLink::ActiveChanged()
{
    // Each notification from the data link recomputes every button state.
    FkolDBNavigator->RefreshButtonStates();
}

void TkolNavDataLink::DataSetChanged()
{
    FkolDBNavigator->RefreshButtonStates();
}

void TkolNavDataLink::EditingChanged()
{
    FkolDBNavigator->RefreshButtonStates();
}

// ---- TkolNavigator --------------------------------------------------------------------------------

TkolNavigator::TkolNavigator(QWidget *parent)
    : TkolNavigatorX(parent)
    , FDataLink(std::make_unique<TkolNavDataLink>(this))
{
    // With no data source yet, the strip starts as inactive: only refresh is enabled.
    RefreshButtonStates();
}

TkolNavigator::~TkolNavigator()
{
    // The link is released at the start of the destructor body, while the navigator is still a
    // complete object.
    FDataLink.reset();
}

TDataSource *TkolNavigator::DataSource() const
{
    return FDataLink ? FDataLink->DataSource() : nullptr;
}

void TkolNavigator::SetDataSource(TDataSource *value)
{
    // Setting the same source again is ignored; a new one is linked and the states are recomputed
    // at once.
    if (!FDataLink || value == FDataLink->DataSource())
        return;
    FDataLink->SetDataSource(value);
    RefreshButtonStates();
}

TDataSet *TkolNavigator::AttachedDataSet() const
{
    return FDataLink ? FDataLink->DataSet() : nullptr;
}

void TkolNavigator::RefreshButtonStates()
{
    TDataSet *ds = AttachedDataSet();
    // A disabled navigator, or one without a data set, is treated as inactive.
    if (FDataLink && isEnabled() && ds)
        ButtonsEnabled(ds->State());
    else
        ButtonsEnabled(TDataSetState::dsInactive);
}

void TkolNavigator::ButtonsEnabled(TDataSetState state)
{
    const auto set = [](std::initializer_list<QToolButton *> buttons, bool enabled) {
        for (QToolButton *b : buttons)
            b->setEnabled(enabled);
    };
    switch (state) {
    case TDataSetState::dsInactive:
        set({ bbFirst, bbPrior, bbNext, bbLast, bbNew, bbEdit, bbDel, bbPost, bbCancel }, false);
        set({ bbRefresh }, true);
        break;
    case TDataSetState::dsEdit:
    case TDataSetState::dsInsert:
        set({ bbFirst, bbPrior, bbNext, bbLast, bbNew, bbEdit, bbDel, bbRefresh }, false);
        set({ bbPost, bbCancel }, true);
        break;
    default: {
        TDataSet *ds = AttachedDataSet();
        // A missing data set counts as being at both ends; on the first record Bof is true, so
        // first and prior are disabled while next and last stay enabled.
        const bool atBeginning = !ds || ds->Bof();
        const bool atEnd = !ds || ds->Eof();
        set({ bbNew, bbEdit, bbDel, bbRefresh }, true);
        set({ bbFirst, bbPrior }, !atBeginning);
        set({ bbNext, bbLast }, !atEnd);
        set({ bbPost, bbCancel }, false);
        break;
    }
    }
}

void TkolNavigator::changeEvent(QEvent *event)
{
    TkolNavigatorX::changeEvent(event);
    // Enabling or disabling the navigator changes the result of RefreshButtonStates, so the
    // buttons are set again.
    if (event->type() == QEvent::EnabledChange && FDataLink)
        RefreshButtonStates();
}

namespace {

// The move operations act on an active attached data set only.
template <class F> void MoveDataSet(TDataSet *ds, F &&move)
{
    // A missing or inactive data set is not moved.
    if (ds && ds->Active())
        move(ds);
}

} // namespace

void TkolNavigator::DoFirstClick(QObject *sender)
{
    // The user's handler runs first and sees the record before the move; the data set moves
    // afterwards.
    TkolNavigatorX::DoFirstClick(sender);
    MoveDataSet(AttachedDataSet(), [](TDataSet *ds) { ds->First(); });
}

void TkolNavigator::DoPriorClick(QObject *sender)
{
    TkolNavigatorX::DoPriorClick(sender);
    MoveDataSet(AttachedDataSet(), [](TDataSet *ds) { ds->Prior(); });
}

void TkolNavigator::DoNextClick(QObject *sender)
{
    TkolNavigatorX::DoNextClick(sender);
    MoveDataSet(AttachedDataSet(), [](TDataSet *ds) { ds->Next(); });
}

void TkolNavigator::DoLastClick(QObject *sender)
{
    TkolNavigatorX::DoLastClick(sender);
    MoveDataSet(AttachedDataSet(), [](TDataSet *ds) { ds->Last(); });
}

} // namespace kol
