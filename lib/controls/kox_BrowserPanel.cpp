/*
 * Builds a browse-and-edit frame around a TDBGrid. The constructor creates the top bar with
 * caption and navigator, the grid, the bottom bar of buttons and the context menu, and wires
 * buttons and menu entries to the private click handlers; these raise the owner's events, refresh
 * the data set and give focus back to the grid. SetDataSource passes one data source to grid and
 * navigator and chains a StateHook into its state-change event, so DataSourceStateChange can
 * enable Speichern and Abbruch while a record is edited or inserted. SetBrowserPanelModus and
 * SetkolReadOnly together decide the grid options and which buttons show. The Set..._Visible and
 * Set..._Enabled setters only show or enable an action whose event is assigned. TextToShortCut
 * turns the German shortcut texts of the menu into key sequences.
 */
#include "controls/kox_BrowserPanel.h"

#include "controls/kox_ColorButton.h"
#include "controls/kox_GridLayout.h"
#include "data/kol_DBGrid.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace kol {

// ---- shortcut texts -------------------------------------------------------------------------------

QKeySequence TextToShortCut(const QString &text)
{
    // Keys are lower case because the lookup lowercases the text; a name not found is passed to Qt
    // unchanged.
    static const QHash<QString, QString> germanKeys = {
        { QStringLiteral("einfg"), QStringLiteral("Ins") },
        { QStringLiteral("entf"), QStringLiteral("Del") },
        { QStringLiteral("pos1"), QStringLiteral("Home") },
        { QStringLiteral("ende"), QStringLiteral("End") },
        { QStringLiteral("bild auf"), QStringLiteral("PgUp") },
        { QStringLiteral("bild ab"), QStringLiteral("PgDown") },
        { QStringLiteral("eingabe"), QStringLiteral("Return") },
        { QStringLiteral("rück"), QStringLiteral("Backspace") },
        { QStringLiteral("rücktaste"), QStringLiteral("Backspace") },
        { QStringLiteral("leer"), QStringLiteral("Space") },
        { QStringLiteral("nach-oben"), QStringLiteral("Up") },
        { QStringLiteral("nach-unten"), QStringLiteral("Down") },
        { QStringLiteral("nach-links"), QStringLiteral("Left") },
        { QStringLiteral("nach-rechts"), QStringLiteral("Right") },
    };
    // Alt is listed so it counts as a modifier; the Qt spellings Ctrl, Shift and Meta are checked
    // separately below and kept as written.
    static const QHash<QString, QString> germanModifiers = {
        { QStringLiteral("strg"), QStringLiteral("Ctrl") },
        { QStringLiteral("umsch"), QStringLiteral("Shift") },
        { QStringLiteral("alt"), QStringLiteral("Alt") },
    };
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Modifiers come first, each followed by "+"; the rest names the key (which may itself be "+").
    QStringList parts;
    QString rest = trimmed;
    for (;;) {
        const qsizetype plus = rest.indexOf(u'+');
        // No "+" (-1), a leading "+" (0) or a trailing "+" ends the modifier scan and leaves the
        // rest as the key: for "Strg++" the first pass takes "Strg" and leaves "+", which then
        // ends the loop as a key of its own.
        if (plus <= 0 || plus == rest.size() - 1)
            break;
        const QString modifier = rest.left(plus).trimmed().toLower();
        // An unknown word before "+" stops the scan and keeps the whole rest as the key text,
        // which Qt then has to parse itself.
        if (germanModifiers.contains(modifier))
            parts << germanModifiers.value(modifier);
        else if (modifier == QLatin1String("ctrl") || modifier == QLatin1String("shift")
            || modifier == QLatin1String("meta"))
            parts << rest.left(plus).trimmed();
        else
            break;
        rest = rest.mid(plus + 1);
    }
    // Example: "Strg+Entf" gives the parts Ctrl and Del, joined to "Ctrl+Del"; "F2" is not in the
    // table and stays "F2".
    const QString key = germanKeys.value(rest.trimmed().toLower(), rest.trimmed());
    parts << key;
    const QKeySequence sequence = QKeySequence::fromString(parts.join(u'+'), QKeySequence::PortableText);
    // Only a single chord is accepted: "Ctrl+K, Ctrl+C" stops the scan at "K, Ctrl" and reaches Qt
    // as two chords, so it gives an empty sequence, as does a text Qt maps to an unknown key.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return {};
    return sequence;
}

// ---- the state-change hook ------------------------------------------------------------------------

// Installed on the data source. While the panel lives it handles the change (and runs the handler that
// was there before); once the panel is gone it only runs that former handler.
struct TkolBrowserPanel::StateHook
{
    QPointer<TkolBrowserPanel> panel;
    TDataSource::StateChangeEvent former;
    void operator()(TDataSource *sender) const
    {
        // The QPointer turns null once the panel is destroyed; while the panel lives, the former
        // handler is run by DataSourceStateChange through fOldOnStateChanged rather than here, so
        // it runs only once.
        if (panel)
            panel->DataSourceStateChange(sender);
        else if (former)
            former(sender);
    }
};

// ---- construction ---------------------------------------------------------------------------------

namespace {

// Bars are 24 pixels high; the buttons inside are placed by hand at y 2 with height 20, so they
// fit this height.
QFrame *PlainPanel(QWidget *parent, const char *name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::NoFrame);
    panel->setFixedHeight(24);
    return panel;
}

} // namespace

// The steps depend on their order: SetTabStop needs the grid, the menu items need fPU, and
// SetPanelButtonVisible needs the navigator.
TkolBrowserPanel::TkolBrowserPanel(QWidget *parent)
    : QFrame(parent)
{
    // 1. the panel
    setFrameShape(QFrame::NoFrame);
    FColorSelected = QColor(Qt::white);

    // 2. the bars
    paTop = PlainPanel(this, "paTop");
    paTop->resize(80, 24);
    paButton = PlainPanel(this, "paButton");
    paButton->resize(80, 24);
    paButtonR = PlainPanel(paButton, "paButtonR");
    paButtonR->setFixedWidth(175);
    // The filter keeps paButtonR at the right edge of paButton whenever paButton is resized (see
    // eventFilter).
    paButton->installEventFilter(this);

    // 3. the grid
    FGrid = new TDBGrid(this);
    // The grid starts as a row selector without in-place editing; SetBrowserPanelModus later
    // replaces these options as a whole.
    FGrid->SetOptions(
        (DefaultDBGridOptions() & ~TDBGridOptions(TDBGridOption::dgEditing | TDBGridOption::dgCancelOnExit))
        | TDBGridOption::dgRowSelect);
    // FOnDblClick is still empty here; SetOnDblClick hands the grid the real handler.
    FGrid->SetOnDblClick(FOnDblClick);
    FGrid->SetOnDrawColumnCell(
        [this](TDBGrid *, int dataCol, TColumn *, TGridDrawState state, QColor &background, QColor &text) {
            DrawColumnCell(dataCol, state, background, text);
        });
    // The key is passed on by value, so GridKeyDown can react to it but never changes or swallows
    // it.
    FGrid->SetOnKeyDown([this](TDBGrid *, int &key, Qt::KeyboardModifiers) { GridKeyDown(key); });
    SetTabStop(m_tabStop);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(paTop);
    // Stretch 1 gives the grid all the height the two fixed 24-pixel bars leave.
    layout->addWidget(FGrid, 1);
    layout->addWidget(paButton);

    // 4. the navigator
    m_navigator = new TkolNavigator(paTop);
    m_navigator->setObjectName(QStringLiteral("Navigator"));
    m_navigator->SetAlign(TAlign::alRight);
    m_navigator->SetEditButtonsVisible(false);
    m_navigator->SetRefreshButtonVisible(true);
    m_navigator->SetOnRefreshClick(FOnRefreshClick);
    m_navigator->SetFlat(FFlat);

    // 5. the buttons
    btnNew = MakeButton(paButton, "btnNew", QStringLiteral("Neu..."), QStringLiteral("Neuen Eintrag anlegen"),
        5, &TkolBrowserPanel::NewClick);
    // Buttons are 80 wide and placed 85 apart (5, 90, 175); Speichern and Abbruch sit in
    // paButtonR, whose 175-pixel width holds two of them.
    btnEdit = MakeButton(paButton, "btnEdit", QStringLiteral("Bearbeiten..."),
        QStringLiteral("Angezeigten Eintrag bearbeiten"), 90, &TkolBrowserPanel::EditClick);
    btnDel = MakeButton(paButton, "btnDel", QStringLiteral("Löschen"),
        QStringLiteral("Angezeigten Eintrag löschen"), 175, &TkolBrowserPanel::DelClick);
    btnOK = MakeButton(paButtonR, "btnOK", QStringLiteral("Speichern"),
        QStringLiteral("Geänderten Eintrag speichern"), 5, &TkolBrowserPanel::OKClick);
    btnCancel = MakeButton(paButtonR, "btnCancel", QStringLiteral("Abbruch"),
        QStringLiteral("Änderung verwerfen"), 90, &TkolBrowserPanel::CancelClick);
    // Speichern and Abbruch stay disabled until DataSourceStateChange sees an edit or insert.
    btnOK->setEnabled(false);
    btnCancel->setEnabled(false);

    // 6. the context menu
    fPU = new QMenu(this);
    fPU->setObjectName(QStringLiteral("fPU"));
    // Each built-in entry is also added to the panel itself by AddMenuItem, so its shortcut
    // (Einfg, Entf, F2) works while the focus is anywhere inside the panel.
    fpuNew = MakeMenuItem(
        "fpuNew", QStringLiteral("Neuer Eintrag"), QStringLiteral("Einfg"), &TkolBrowserPanel::NewClick);
    fpuDel = MakeMenuItem(
        "fpuDel", QStringLiteral("Eintrag löschen"), QStringLiteral("Entf"), &TkolBrowserPanel::DelClick);
    fpuEdit = MakeMenuItem(
        "fpuEdit", QStringLiteral("Eintrag bearbeiten"), QStringLiteral("F2"), &TkolBrowserPanel::EditClick);
    fpuAnzeige
        = MakeMenuItem("fpuAnzeige", QStringLiteral("Anzeige"), QString(), &TkolBrowserPanel::AnzeigeClick);
    // Anzeige has no button and stays hidden until SetOnAnzeigeClick assigns a handler.
    fpuAnzeige->setVisible(false);

    // 7. the caption
    laCaption = new QLabel(paTop);
    laCaption->setObjectName(QStringLiteral("laCaption"));
    laCaption->move(4, 4);
    FkolOnerVisible = true;
    // Hides the bottom bar by default and also sets the navigator to its move-and-refresh buttons.
    SetPanelButtonVisible(false);

    // Runs last, so a parent given to the constructor is watched and filled at once.
    SetAlign(TAlign::alClient);
}

TkolBrowserPanel::~TkolBrowserPanel()
{
    // Gives the data source back its former state-change handler where ours is still the one
    // installed.
    Unhook();
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
}

QToolButton *TkolBrowserPanel::MakeButton(QWidget *parent, const char *name, const QString &caption,
    const QString &hint, int left, void (TkolBrowserPanel::*click)(QObject *))
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setText(caption);
    button->setToolTip(hint);
    button->setGeometry(left, 2, 80, 20);
    button->setAutoRaise(FFlat);
    // The member function is called with the button as sender, inside Guarded; menu entries pass
    // their QAction instead.
    connect(button, &QToolButton::clicked, this,
        [this, button, click] { Guarded([&] { (this->*click)(button); }); });
    return button;
}

QAction *TkolBrowserPanel::MakeMenuItem(const char *name, const QString &caption, const QString &shortCut,
    void (TkolBrowserPanel::*click)(QObject *))
{
    // AddMenuItem passes the QAction as sender, so the click handlers see the entry, not a button.
    QAction *action
        = AddMenuItem(caption, shortCut, [this, click](QObject *sender) { (this->*click)(sender); });
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

bool TkolBrowserPanel::event(QEvent *event)
{
    // A new parent means the resize filter must move to it and, for alClient, the panel must be
    // fitted to it.
    if (event->type() == QEvent::ParentChange) {
        WatchParent();
        FillParent();
    }
    return QFrame::event(event);
}

bool TkolBrowserPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        // Example: with paButton 600 wide and paButtonR 175 wide, paButtonR goes to x 425 and
        // spans the bar's full height.
        if (watched == paButton)
            paButtonR->setGeometry(
                paButton->width() - paButtonR->width(), 0, paButtonR->width(), paButton->height());
        else if (watched == m_watchedParent)
            FillParent();
    }
    return QFrame::eventFilter(watched, event);
}

void TkolBrowserPanel::WatchParent()
{
    // Returning early avoids installing the filter twice on the same parent.
    if (m_watchedParent == parentWidget())
        return;
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    m_watchedParent = parentWidget();
    if (m_watchedParent)
        m_watchedParent->installEventFilter(this);
}

void TkolBrowserPanel::FillParent()
{
    QWidget *p = parentWidget();
    // With a layout the parent places the panel itself; setting the geometry here would work
    // against it.
    if (m_align == TAlign::alClient && p && !p->layout())
        setGeometry(p->contentsRect());
}

void TkolBrowserPanel::SetAlign(TAlign value)
{
    m_align = value;
    WatchParent();
    FillParent();
}

void TkolBrowserPanel::SetTabStop(bool value)
{
    m_tabStop = value;
    // ClickFocus keeps the grid out of the tab chain but still lets a mouse click focus it.
    FGrid->setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

// ---- clicks ---------------------------------------------------------------------------------------

void TkolBrowserPanel::Raise(const TNotifyEvent &event, QObject *sender)
{
    // An unassigned event is skipped without error.
    if (event)
        event(sender);
}

TDataSet *TkolBrowserPanel::AttachedDataSet() const
{
    TDataSource *source = DataSource();
    return source ? source->DataSet() : nullptr;
}

void TkolBrowserPanel::AutoRefresh()
{
    TDataSet *ds = AttachedDataSet();
    // Data sets with a master source are left alone, as are inactive ones, and all of them when
    // kolAutoRefresh is off.
    if (FkolAutoRefresh && ds && ds->Active() && !ds->MasterSource())
        ds->Refresh();
}

void TkolBrowserPanel::NewClick(QObject *sender)
{
    // The owner's handler runs first, then the refresh shows its changes, then focus goes back to
    // the grid.
    Raise(FOnNewClick, sender);
    AutoRefresh();
    SetFocus();
}

void TkolBrowserPanel::AnzeigeClick(QObject *sender)
{
    Raise(FOnAnzeigeClick, sender);
    AutoRefresh();
    SetFocus();
}

void TkolBrowserPanel::DelClick(QObject *sender)
{
    TDataSet *ds = AttachedDataSet();
    // With nothing to delete, the owner's handler is not raised at all and nothing is refreshed.
    if (!ds || ds->RecordCount() == 0)
        return;
    Raise(FOnDeleteClick, sender);
    AutoRefresh();
    SetFocus();
}

void TkolBrowserPanel::EditClick(QObject *sender)
{
    TDataSet *ds = AttachedDataSet();
    if (!ds)
        return;
    // An empty data set turns Bearbeiten into Neu: NewClick raises OnNewClick, refreshes and
    // focuses the grid.
    if (ds->RecordCount() == 0) {
        NewClick(sender);
        return;
    }
    Raise(FOnEditClick, sender);
    AutoRefresh();
    // Only after editing does kolOwnerVisible decide whether the grid takes the focus back.
    if (FkolOnerVisible)
        SetFocus();
}

void TkolBrowserPanel::OKClick(QObject *sender)
{
    // Speichern and Abbruch only raise the owner's events; disabling the buttons again is left to
    // DataSourceStateChange or kolTransactionComplete.
    Raise(FOnOKClick, sender);
}

void TkolBrowserPanel::CancelClick(QObject *sender)
{
    Raise(FOnCancelClick, sender);
}

void TkolBrowserPanel::SetFocus()
{
    FGrid->setFocus();
}

void TkolBrowserPanel::contextMenuEvent(QContextMenuEvent *event)
{
    // After PUClear with nothing added, no empty menu pops up.
    if (fPU->actions().isEmpty())
        return;
    fPU->popup(event->globalPos());
    event->accept();
}

// ---- grid keys and colours ------------------------------------------------------------------------

void TkolBrowserPanel::GridKeyDown(int key)
{
    // Only plain bp_Editing posts on Enter; in every other mode Enter does not post here.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter)
        || FBrowserPanelModus != TkolBrowserPanelModus::bp_Editing)
        return;
    TDataSet *ds = AttachedDataSet();
    // Post runs only on an active data set without master source that is in an edit state.
    if (ds && ds->Active() && !ds->MasterSource() && ds->Editing())
        ds->Post();
    // The key is not consumed: the grid goes on with it as usual.
}

void TkolBrowserPanel::DrawColumnCell(int dataCol, TGridDrawState state, QColor &background, QColor &text)
{
    // Selected and focused cells keep the grid's own highlight colours.
    if (state.testFlag(TGridDrawStateFlag::gdSelected) || state.testFlag(TGridDrawStateFlag::gdFocused))
        return;
    QColor color;
    // The per-column event wins over the whole-row one; with neither assigned the grid's colours
    // stay.
    if (FOnGetColorDataCol)
        color = FOnGetColorDataCol(FGrid, dataCol);
    else if (FOnGetColor)
        color = FOnGetColor(FGrid);
    else
        return;
    // An invalid colour from the handler also keeps the default colours.
    if (!color.isValid())
        return;
    background = color;
    // The text colour is picked by ContrastTextColor against the new background.
    text = ContrastTextColor(color, 159);
}

// ---- data source ----------------------------------------------------------------------------------

TDataSource *TkolBrowserPanel::DataSource() const
{
    // The grid holds the data source; apart from m_hookedSource the panel keeps no reference of
    // its own.
    return FGrid->DataSource();
}

void TkolBrowserPanel::Unhook()
{
    if (!m_hookedSource)
        return;
    // Put the former handler back unless somebody has chained onto ours since (then ours stays and
    // only hands on once the panel is gone).
    const auto *hook = m_hookedSource->OnStateChange().target<StateHook>();
    // Restore only when the installed handler is a StateHook of this very panel; a hook of another
    // panel, or a handler chained on top of ours, is left in place.
    if (hook && hook->panel == this)
        m_hookedSource->SetOnStateChange(fOldOnStateChanged);
    // Cleared in every case, so a later SetDataSource hooks the source again.
    m_hookedSource = nullptr;
}

void TkolBrowserPanel::SetDataSource(TDataSource *value)
{
    // Setting the same source again keeps the hook and does not chain a second StateHook onto it.
    if (value != m_hookedSource)
        Unhook();
    FGrid->SetDataSource(value);
    m_navigator->SetDataSource(value);
    if (value) {
        if (value != m_hookedSource) {
            // The former handler is saved before ours replaces it; DataSourceStateChange calls it
            // after its own work.
            fOldOnStateChanged = value->OnStateChange();
            value->SetOnStateChange(StateHook { this, fOldOnStateChanged });
            m_hookedSource = value;
        }
    } else {
        // With no source there is no former handler to call.
        fOldOnStateChanged = nullptr;
    }
}

void TkolBrowserPanel::DataSourceStateChange(TDataSource *sender)
{
    TDataSource *source = DataSource();
    // Only dsEdit and dsInsert count as editing; with no data source the flag is false.
    const bool editing
        = source && (source->State() == TDataSetState::dsEdit || source->State() == TDataSetState::dsInsert);
    const bool transaction = FBrowserPanelModus == TkolBrowserPanelModus::bp_EditTransaction
        || FBrowserPanelModus == TkolBrowserPanelModus::bp_EditMultiTransaction;
    // In the transaction modes the buttons are only ever switched on here: in bp_EditTransaction,
    // dsEdit followed by dsBrowse leaves them enabled until kolTransactionComplete, while in
    // bp_Editing they go off again at dsBrowse.
    if (transaction) {
        if (editing) {
            btnOK->setEnabled(true);
            btnCancel->setEnabled(true);
        }
    } else {
        btnOK->setEnabled(editing);
        btnCancel->setEnabled(editing);
    }
    if (fOldOnStateChanged)
        fOldOnStateChanged(sender);
}

// ---- modes and flags ------------------------------------------------------------------------------

void TkolBrowserPanel::SetBrowserPanelModus(TkolBrowserPanelModus value)
{
    FBrowserPanelModus = value;
    using O = TDBGridOption;
    // Options shared by every mode; each mode adds to them.
    const TDBGridOptions common = TDBGridOptions(O::dgTitles) | O::dgIndicator | O::dgColumnResize
        | O::dgColLines | O::dgRowLines | O::dgAlwaysShowSelection | O::dgConfirmDelete;
    switch (value) {
    case TkolBrowserPanelModus::bp_RowSelect:
    case TkolBrowserPanelModus::bp_RowMultiSelect: {
        TDBGridOptions options = common | O::dgRowSelect;
        if (value == TkolBrowserPanelModus::bp_RowMultiSelect)
            options |= O::dgMultiSelect;
        FGrid->SetOptions(options);
        // Row modes hide the Speichern and Abbruch bar and show Neu, Bearbeiten and Löschen unless
        // read only, each still only with its event assigned.
        btnOK->setVisible(false);
        btnCancel->setVisible(false);
        paButtonR->setVisible(false);
        SetNew_Visible(!FkolReadOnly);
        SetEdit_Visible(!FkolReadOnly);
        SetDel_Visible(!FkolReadOnly);
        break;
    }
    default: {
        // Edit modes allow in-place editing unless read only, show Speichern and Abbruch, and hide
        // the record buttons.
        TDBGridOptions options = common;
        if (!FkolReadOnly)
            options |= TDBGridOptions(O::dgEditing) | O::dgAlwaysShowEditor;
        if (value == TkolBrowserPanelModus::bp_EditMultiSelect
            || value == TkolBrowserPanelModus::bp_EditMultiTransaction)
            options |= O::dgMultiSelect;
        FGrid->SetOptions(options);
        btnOK->setVisible(!FkolReadOnly);
        btnCancel->setVisible(!FkolReadOnly);
        paButtonR->setVisible(!FkolReadOnly);
        SetNew_Visible(false);
        SetEdit_Visible(false);
        SetDel_Visible(false);
        break;
    }
    }
}

void TkolBrowserPanel::SetkolReadOnly(bool value)
{
    FkolReadOnly = value;
    // A button and its entry show only when not read only and the event is assigned; the entry is
    // null after PUClear.
    const auto show = [value](QToolButton *button, QAction *entry, const TNotifyEvent &event) {
        const bool visible = !value && event;
        button->setVisible(visible);
        if (entry)
            entry->setVisible(visible);
    };
    show(btnNew, fpuNew, FOnNewClick);
    show(btnEdit, fpuEdit, FOnEditClick);
    show(btnDel, fpuDel, FOnDeleteClick);
    for (QAction *entry : fPU->actions()) {
        // Entries whose Tag is 100 are hidden while read only and shown otherwise.
        if (Tag(entry) == 100)
            entry->setVisible(!value);
    }
    // Re-applying the mode resets the grid options and, per mode, overrides the visibility set
    // above.
    SetBrowserPanelModus(FBrowserPanelModus);
}

namespace {

void ApplyEnabled(QToolButton *button, QAction *entry, bool flag)
{
    if (button)
        button->setEnabled(flag);
    if (entry)
        entry->setEnabled(flag);
}

void ApplyVisible(QToolButton *button, QAction *entry, bool flag)
{
    if (button)
        button->setVisible(flag);
    if (entry)
        entry->setVisible(flag);
}

} // namespace

void TkolBrowserPanel::SetNew_Enabled(bool value)
{
    // The stored flag is false without an event: SetNew_Enabled(true) with no OnNewClick stores
    // and applies false.
    FNew_Enabled = value && FOnNewClick;
    ApplyEnabled(btnNew, fpuNew, FNew_Enabled);
}

void TkolBrowserPanel::SetEdit_Enabled(bool value)
{
    FEdit_Enabled = value && FOnEditClick;
    ApplyEnabled(btnEdit, fpuEdit, FEdit_Enabled);
}

void TkolBrowserPanel::SetDel_Enabled(bool value)
{
    FDel_Enabled = value && FOnDeleteClick;
    ApplyEnabled(btnDel, fpuDel, FDel_Enabled);
}

void TkolBrowserPanel::SetAnz_Enabled(bool value)
{
    FAnz_Enabled = value && FOnAnzeigeClick;
    // Anzeige has only a menu entry, so no button is passed.
    ApplyEnabled(nullptr, fpuAnzeige, FAnz_Enabled);
}

void TkolBrowserPanel::SetNew_Visible(bool value)
{
    FNew_Visible = value && FOnNewClick;
    ApplyVisible(btnNew, fpuNew, FNew_Visible);
}

void TkolBrowserPanel::SetEdit_Visible(bool value)
{
    FEdit_Visible = value && FOnEditClick;
    ApplyVisible(btnEdit, fpuEdit, FEdit_Visible);
}

void TkolBrowserPanel::SetDel_Visible(bool value)
{
    FDel_Visible = value && FOnDeleteClick;
    ApplyVisible(btnDel, fpuDel, FDel_Visible);
}

void TkolBrowserPanel::SetAnz_Visible(bool value)
{
    FAnz_Visible = value && FOnAnzeigeClick;
    ApplyVisible(nullptr, fpuAnzeige, FAnz_Visible);
}

QString TkolBrowserPanel::New_Caption() const
{
    return btnNew->text();
}

void TkolBrowserPanel::SetNew_Caption(const QString &value)
{
    btnNew->setText(value);
    // The menu entry follows the caption as long as it exists.
    if (fpuNew)
        fpuNew->setText(value);
}

QString TkolBrowserPanel::Edit_Caption() const
{
    return btnEdit->text();
}

void TkolBrowserPanel::SetEdit_Caption(const QString &value)
{
    btnEdit->setText(value);
    if (fpuEdit)
        fpuEdit->setText(value);
}

QString TkolBrowserPanel::Del_Caption() const
{
    return btnDel->text();
}

void TkolBrowserPanel::SetDel_Caption(const QString &value)
{
    btnDel->setText(value);
    if (fpuDel)
        fpuDel->setText(value);
}

// An event assigned at run time: its button and entry are shown when the panel would show them now.
void TkolBrowserPanel::SetOnNewClick(TNotifyEvent value)
{
    FOnNewClick = std::move(value);
    // Example: in bp_Editing editMode is true, so the button stays hidden; in bp_RowSelect it
    // shows unless read only.
    const bool editMode = FBrowserPanelModus != TkolBrowserPanelModus::bp_RowSelect
        && FBrowserPanelModus != TkolBrowserPanelModus::bp_RowMultiSelect;
    SetNew_Visible(!FkolReadOnly && !editMode);
}

void TkolBrowserPanel::SetOnEditClick(TNotifyEvent value)
{
    FOnEditClick = std::move(value);
    const bool editMode = FBrowserPanelModus != TkolBrowserPanelModus::bp_RowSelect
        && FBrowserPanelModus != TkolBrowserPanelModus::bp_RowMultiSelect;
    SetEdit_Visible(!FkolReadOnly && !editMode);
}

void TkolBrowserPanel::SetOnDeleteClick(TNotifyEvent value)
{
    FOnDeleteClick = std::move(value);
    const bool editMode = FBrowserPanelModus != TkolBrowserPanelModus::bp_RowSelect
        && FBrowserPanelModus != TkolBrowserPanelModus::bp_RowMultiSelect;
    SetDel_Visible(!FkolReadOnly && !editMode);
}

void TkolBrowserPanel::SetOnAnzeigeClick(TNotifyEvent value)
{
    FOnAnzeigeClick = std::move(value);
    // Visibility here depends only on the event, not on mode or read only, and FAnz_Visible is not
    // updated.
    if (fpuAnzeige)
        fpuAnzeige->setVisible(static_cast<bool>(FOnAnzeigeClick));
}

void TkolBrowserPanel::SetOnRefreshClick(TNotifyEvent value)
{
    FOnRefreshClick = std::move(value);
    // The navigator was given the former event at construction, so it is handed the new one here.
    m_navigator->SetOnRefreshClick(FOnRefreshClick);
}

void TkolBrowserPanel::SetOnDblClick(TNotifyEvent value)
{
    FOnDblClick = std::move(value);
    FGrid->SetOnDblClick(FOnDblClick);
}

void TkolBrowserPanel::SetOnGetColor(TkolGetColorEvent value)
{
    FOnGetColor = std::move(value);
    // Repaints at once so the new colours show without waiting for the next change.
    FGrid->viewport()->update();
}

void TkolBrowserPanel::SetOnGetColorDataCol(TkolGetColorDataColEvent value)
{
    FOnGetColorDataCol = std::move(value);
    FGrid->viewport()->update();
}

TkolBrowserPanel::KeyPressEvent TkolBrowserPanel::OnKeyPress() const
{
    return FGrid->OnKeyPress();
}

void TkolBrowserPanel::SetOnKeyPress(KeyPressEvent value)
{
    FGrid->SetOnKeyPress(std::move(value));
}

QString TkolBrowserPanel::Caption() const
{
    return laCaption->text();
}

void TkolBrowserPanel::SetCaption(const QString &value)
{
    laCaption->setText(value);
    laCaption->adjustSize();
}

QColor TkolBrowserPanel::ColorGrid() const
{
    return FGrid->Color();
}

void TkolBrowserPanel::SetColorGrid(const QColor &value)
{
    FGrid->SetColor(value);
}

bool TkolBrowserPanel::PanelTopVisible() const
{
    // isHidden reports the bar's own flag, so the result does not depend on whether the panel
    // itself is shown.
    return !paTop->isHidden();
}

void TkolBrowserPanel::SetPanelTopVisible(bool value)
{
    paTop->setVisible(value);
}

bool TkolBrowserPanel::PanelButtonVisible() const
{
    return !paButton->isHidden();
}

void TkolBrowserPanel::SetPanelButtonVisible(bool value)
{
    paButton->setVisible(value);
    // Showing or hiding the bar also resets the navigator to its move-and-refresh buttons.
    SetNavigator(false);
}

void TkolBrowserPanel::SetFlat(bool value)
{
    FFlat = value;
    // Applies to all five buttons; MakeButton reads FFlat only when a button is created.
    for (QToolButton *b : { btnNew, btnEdit, btnDel, btnOK, btnCancel })
        b->setAutoRaise(value);
    m_navigator->SetFlat(value);
}

// ---- operations -----------------------------------------------------------------------------------

void TkolBrowserPanel::PUClear()
{
    const auto entries = fPU->actions();
    // Taken off the panel so the shortcuts of the removed entries stop firing.
    for (QAction *entry : entries)
        removeAction(entry);
    fPU->clear(); // deletes the entries the menu owns
}

QAction *TkolBrowserPanel::AddMenuItem(
    const QString &aCaption, const QString &aShortCut, TNotifyEvent aOnClick)
{
    auto *action = new QAction(aCaption, fPU);
    // An empty or unknown shortcut text gives no shortcut.
    action->setShortcut(TextToShortCut(aShortCut));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The handler is moved into the lambda; an empty one makes the entry do nothing.
    connect(action, &QAction::triggered, this, [action, handler = std::move(aOnClick)] {
        if (handler)
            Guarded([&] { handler(action); });
    });
    fPU->addAction(action);
    addAction(action); // the shortcut works wherever the focus is inside the panel
    return action;
}

void TkolBrowserPanel::AddMenuItem(QAction *aAction)
{
    if (!aAction)
        return;
    // Unlike the other overload, the action is added only to the menu, not to the panel.
    fPU->addAction(aAction);
}

void TkolBrowserPanel::AddMenuStrich()
{
    fPU->addSeparator();
}

void TkolBrowserPanel::SetNavigator(bool mitEditButtons)
{
    // The width is one navigator height per visible button: with height 24, 216 pixels for nine
    // buttons or 120 for five.
    const int h = m_navigator->height();
    if (mitEditButtons) {
        m_navigator->SetVisibleButtons(959);
        m_navigator->resize(9 * h, h);
    } else {
        m_navigator->SetVisibleButtons(kolMoveAndRefreshButtons);
        m_navigator->resize(5 * h, h);
    }
}

TColumn *TkolBrowserPanel::kolGetGridColumn(const QString &aFieldname) const
{
    TDataSet *ds = FGrid->DataSet();
    // Without a data set there are no field names and no column matches.
    const QStringList fields = ds ? ds->FieldNames() : QStringList();
    const TDBGridColumns &columns = FGrid->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        // Each grid column is mapped to its section, used as an index into the data set's field
        // names: if column 0 shows section 2 and fields[2] is "Name", kolGetGridColumn("Name")
        // returns column 0. The first match wins.
        const int section = FGrid->SectionOfDataColumn(i);
        if (section >= 0 && section < fields.size() && fields[section] == aFieldname)
            return columns[i];
    }
    return nullptr;
}

void TkolBrowserPanel::kolSetGridColumnVisible(const QString &aFieldname, bool aVisible)
{
    // An unknown field name is ignored.
    if (TColumn *column = kolGetGridColumn(aFieldname))
        column->SetVisible(aVisible);
}

void TkolBrowserPanel::kolSetGridColumnReadOnly(
    const QString &aFieldname, bool aReadOnly, const QColor &aColorRO, const QColor &aColorRW)
{
    if (TColumn *column = kolGetGridColumn(aFieldname)) {
        column->SetReadOnly(aReadOnly);
        // Both colours must be given; the one for the new state is applied.
        column->SetColor(aReadOnly ? aColorRO : aColorRW);
    }
}

void TkolBrowserPanel::kolTransactionComplete()
{
    // Needed in the transaction modes, where DataSourceStateChange never disables these buttons.
    btnOK->setEnabled(false);
    btnCancel->setEnabled(false);
}

void TkolBrowserPanel::SetMaxColWidth(int aWidth)
{
    TDBGridColumns &columns = FGrid->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        // Only narrows: with a limit of 100, a column of 60 stays at 60 and one of 150 becomes
        // 100.
        if (columns[i]->Width() > aWidth)
            columns[i]->SetWidth(aWidth);
    }
}

// ---- parameter store row --------------------------------------------------------------------------

void RegisterBrowserPanelRow()
{
    ParameterRow row;
    row.name = QStringLiteral("TkolBrowserPanel");
    // Matches the panel and any subclass of it through qobject_cast.
    row.matches
        = [](const QObject *object) { return qobject_cast<const TkolBrowserPanel *>(object) != nullptr; };
    row.save = [](TkolParameter &store, TmevIniFile &ini, const QString &section, QObject *component) {
        auto *panel = qobject_cast<TkolBrowserPanel *>(component);
        SpeicherGridColumns(store, ini, section, QString(), panel->Grid());
    };
    row.load = [](TkolParameter &, TmevIniFile &, const QString &, QObject *) {};
    row.containsParts = true;
    RegisterParameterRow(row, QStringLiteral("QCheckBox"));
}

} // namespace kol
