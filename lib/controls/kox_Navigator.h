#pragma once

// A compact record navigator: up to ten small glyph buttons (first, previous, next, last, new, delete,
// edit, save, cancel, refresh) laid out in one or two rows, docked against an edge of the parent.
// Three layers: TkolNavigatorPanel (the self-sizing strip), TkolNavigatorX (the ten buttons with their
// events and visibility), TkolNavigator (bound to a data source: enables the buttons by the data set's
// state and moves the data set's cursor).

#include "data/kol_DataSet.h"

#include <QFrame>
#include <QList>

#include <functional>
#include <memory>

class QToolButton;

namespace kol {

// Where a control docks in its parent.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

enum class TkolNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh
};

// A set of buttons: bit i stands for the i-th button kind.
using TkolButtonSet = unsigned int;
constexpr TkolButtonSet NavButtonBit(TkolNavigateBtn button)
{
    return 1u << static_cast<unsigned>(button);
}
// {nbFirst, nbPrior, nbNext, nbLast, nbRefresh}
inline constexpr TkolButtonSet kolMoveAndRefreshButtons = 527;
inline constexpr TkolButtonSet kolEditButtonSet = NavButtonBit(TkolNavigateBtn::nbInsert)
    | NavButtonBit(TkolNavigateBtn::nbDelete) | NavButtonBit(TkolNavigateBtn::nbEdit)
    | NavButtonBit(TkolNavigateBtn::nbPost) | NavButtonBit(TkolNavigateBtn::nbCancel);
inline constexpr TkolButtonSet kolMoveButtonSet = NavButtonBit(TkolNavigateBtn::nbFirst)
    | NavButtonBit(TkolNavigateBtn::nbPrior) | NavButtonBit(TkolNavigateBtn::nbNext)
    | NavButtonBit(TkolNavigateBtn::nbLast);
inline constexpr TkolButtonSet kolRefreshButtonSet = NavButtonBit(TkolNavigateBtn::nbRefresh);

using TNotifyEvent = std::function<void(QObject *sender)>;

// The self-sizing button strip. The window counts as created at its first polish or show; until then
// (bAufbau) no layout happens.
class TkolNavigatorPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TkolNavigatorPanel(QWidget *parent = nullptr);
    ~TkolNavigatorPanel() override;

    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    bool ButtonEnabled() const { return FButtonEnabled; }
    void SetButtonEnabled(bool value);
    TAlign ButtonAlign() const { return FButtonAlign; }
    void SetButtonAlign(TAlign value);
    bool Einzeilig() const { return FEinzeilig; }
    void SetEinzeilig(bool value);
    // The panel's own alignment; kept for form code, the docking itself follows ButtonAlign.
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign value) { m_align = value; }

    // Width and height computed by the last layout.
    int Breite() const { return fBreite; }
    int Hoehe() const { return fHoehe; }
    // True from construction until the window exists.
    bool Aufbau() const { return bAufbau; }
    // Creates the window now if that has not happened yet (then lays out).
    void HandleNeeded();

    // Creates a 24 x 24 button in the strip: hint as tooltip, glyph from the resource glyphName (normal and
    // disabled image side by side), click handler, Tag := row (1 or 2).
    QToolButton *SpeedButtonInit(
        const QString &aHint, const QString &aGlyphName, TNotifyEvent aNotifyEvent, int aZeileNr);
    // Lays the visible buttons out in one or two rows.
    void NeuZeichnen();
    // Docks the strip by ButtonAlign and gives it the computed size.
    void NeuePosition();

    // The buttons in creation order.
    const QList<QToolButton *> &SpeedButtons() const { return m_buttons; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    int fBreite = 0;
    int fHoehe = 0;
    bool bAufbau = true;
    int fAnz = 0;
    bool FFlat = false;
    bool FButtonEnabled = true;
    TAlign FButtonAlign = TAlign::alRight;
    bool FEinzeilig = true;

private:
    void CreateWnd();
    void WatchParent();

    TAlign m_align = TAlign::alTop;
    QList<QToolButton *> m_buttons;
    QWidget *m_watchedParent = nullptr;
};

// The ten buttons, their events and their visibility.
class TkolNavigatorX : public TkolNavigatorPanel
{
    Q_OBJECT
public:
    explicit TkolNavigatorX(QWidget *parent = nullptr);
    ~TkolNavigatorX() override;

    bool EditButtonsVisible() const { return FEditButtonsVisible; }
    void SetEditButtonsVisible(bool value);
    bool MoveButtonsVisible() const { return FMoveButtonsVisible; }
    void SetMoveButtonsVisible(bool value);
    bool RefreshButtonVisible() const { return FRefreshButtonVisible; }
    void SetRefreshButtonVisible(bool value);
    TkolButtonSet VisibleButtons() const { return FVisibleButtons; }
    void SetVisibleButtons(TkolButtonSet value);

    QToolButton *ButtonFirst() const { return bbFirst; }
    QToolButton *ButtonPrior() const { return bbPrior; }
    QToolButton *ButtonNext() const { return bbNext; }
    QToolButton *ButtonLast() const { return bbLast; }
    QToolButton *ButtonNew() const { return bbNew; }
    QToolButton *ButtonEdit() const { return bbEdit; }
    QToolButton *ButtonDel() const { return bbDel; }
    QToolButton *ButtonPost() const { return bbPost; }
    QToolButton *ButtonCancel() const { return bbCancel; }
    QToolButton *ButtonRefresh() const { return bbRefresh; }
    QToolButton *Button(TkolNavigateBtn button) const;

    const TNotifyEvent &OnFirstClick() const { return FOnFirstClick; }
    void SetOnFirstClick(TNotifyEvent h) { FOnFirstClick = std::move(h); }
    const TNotifyEvent &OnPriorClick() const { return FOnPriorClick; }
    void SetOnPriorClick(TNotifyEvent h) { FOnPriorClick = std::move(h); }
    const TNotifyEvent &OnNextClick() const { return FOnNextClick; }
    void SetOnNextClick(TNotifyEvent h) { FOnNextClick = std::move(h); }
    const TNotifyEvent &OnLastClick() const { return FOnLastClick; }
    void SetOnLastClick(TNotifyEvent h) { FOnLastClick = std::move(h); }
    const TNotifyEvent &OnNewClick() const { return FOnNewClick; }
    void SetOnNewClick(TNotifyEvent h) { FOnNewClick = std::move(h); }
    const TNotifyEvent &OnEditClick() const { return FOnEditClick; }
    void SetOnEditClick(TNotifyEvent h) { FOnEditClick = std::move(h); }
    const TNotifyEvent &OnDelClick() const { return FOnDelClick; }
    void SetOnDelClick(TNotifyEvent h) { FOnDelClick = std::move(h); }
    const TNotifyEvent &OnPostClick() const { return FOnPostClick; }
    void SetOnPostClick(TNotifyEvent h) { FOnPostClick = std::move(h); }
    const TNotifyEvent &OnCancelClick() const { return FOnCancelClick; }
    void SetOnCancelClick(TNotifyEvent h) { FOnCancelClick = std::move(h); }
    const TNotifyEvent &OnRefreshClick() const { return FOnRefreshClick; }
    void SetOnRefreshClick(TNotifyEvent h) { FOnRefreshClick = std::move(h); }

protected:
    // Each raises its event with the sender, when assigned.
    virtual void DoFirstClick(QObject *sender);
    virtual void DoPriorClick(QObject *sender);
    virtual void DoNextClick(QObject *sender);
    virtual void DoLastClick(QObject *sender);
    virtual void DoNewClick(QObject *sender);
    virtual void DoEditClick(QObject *sender);
    virtual void DoDelClick(QObject *sender);
    virtual void DoPostClick(QObject *sender);
    virtual void DoCancelClick(QObject *sender);
    virtual void DoRefreshClick(QObject *sender);

    QToolButton *bbFirst = nullptr;
    QToolButton *bbPrior = nullptr;
    QToolButton *bbNext = nullptr;
    QToolButton *bbLast = nullptr;
    QToolButton *bbNew = nullptr;
    QToolButton *bbEdit = nullptr;
    QToolButton *bbDel = nullptr;
    QToolButton *bbPost = nullptr;
    QToolButton *bbCancel = nullptr;
    QToolButton *bbRefresh = nullptr;

private:
    static void Raise(const TNotifyEvent &event, QObject *sender);

    TNotifyEvent FOnNewClick, FOnEditClick, FOnDelClick, FOnRefreshClick, FOnPriorClick, FOnNextClick,
        FOnFirstClick, FOnCancelClick, FOnLastClick, FOnPostClick;
    bool FRefreshButtonVisible = false;
    bool FEditButtonsVisible = false;
    bool FMoveButtonsVisible = false;
    TkolButtonSet FVisibleButtons = 0;
};

class TkolNavigator;

// Tells its navigator of every change of the data set's activity, contents, position and editing.
class TkolNavDataLink : public TDataLink
{
public:
    explicit TkolNavDataLink(TkolNavigator *navigator)
        : FkolDBNavigator(navigator)
    { }

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void EditingChanged() override;

private:
    TkolNavigator *FkolDBNavigator;
};

// The navigator bound to a data source.
class TkolNavigator : public TkolNavigatorX
{
    Q_OBJECT
public:
    explicit TkolNavigator(QWidget *parent = nullptr);
    ~TkolNavigator() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *value);

    // Enables the buttons for a data-set state (see the rules in the source).
    void ButtonsEnabled(TDataSetState state);
    void RefreshButtonStates();

protected:
    void DoFirstClick(QObject *sender) override;
    void DoPriorClick(QObject *sender) override;
    void DoNextClick(QObject *sender) override;
    void DoLastClick(QObject *sender) override;
    void changeEvent(QEvent *event) override;

private:
    TDataSet *AttachedDataSet() const;

    std::unique_ptr<TkolNavDataLink> FDataLink;
};

} // namespace kol
