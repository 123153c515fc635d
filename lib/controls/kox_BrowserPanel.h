#pragma once

// A ready-made browse-and-edit frame for one data set: a top bar with a caption and a record navigator,
// a data grid in the middle, a bottom bar with "Neu...", "Bearbeiten..." and "Löschen" on the left and
// "Speichern" and "Abbruch" on the right, and a context menu. The panel raises events for the owner, who
// inserts, edits and deletes; it refreshes the data set afterwards, enables its buttons by the data set's
// state, and switches the grid between selection and in-place editing by a mode.

#include "controls/kox_Navigator.h"
#include "data/kol_DBGrid.h"

#include <QColor>
#include <QFrame>
#include <QKeySequence>
#include <QPointer>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace kol {

class TDBGrid;
class TColumn;

enum class TkolBrowserPanelModus {
    bp_RowSelect,
    bp_RowMultiSelect,
    bp_Editing,
    bp_EditMultiSelect,
    bp_EditTransaction,
    bp_EditMultiTransaction
};

using TkolGetColorEvent = std::function<QColor(QObject *sender)>;
using TkolGetColorDataColEvent = std::function<QColor(QObject *sender, int aDataCol)>;

// Turns a shortcut text into a key sequence, with the German key names of the menus ("Einfg", "Entf",
// "Strg+", "Umsch+", "Pos1", "Ende", "Bild auf", ...) as well as Qt's own ("Ins", "Del", "Ctrl+").
// An empty or unknown text gives an empty sequence.
QKeySequence TextToShortCut(const QString &text);

class TkolBrowserPanel : public QFrame
{
    Q_OBJECT
public:
    using KeyPressEvent = std::function<void(TDBGrid *grid, QChar &key)>;

    explicit TkolBrowserPanel(QWidget *parent = nullptr);
    ~TkolBrowserPanel() override;

    // ---- Child objects
    QFrame *PanelTop() const { return paTop; }
    QFrame *PanelButton() const { return paButton; }
    QFrame *PanelButtonRight() const { return paButtonR; }
    QLabel *LabelTop() const { return laCaption; }
    QMenu *Popup() const { return fPU; }
    TDBGrid *Grid() const { return FGrid; }
    TkolNavigator *Navigator() const { return m_navigator; }
    QToolButton *ButtonNew() const { return btnNew; }
    QToolButton *ButtonEdit() const { return btnEdit; }
    QToolButton *ButtonDel() const { return btnDel; }
    QToolButton *ButtonOK() const { return btnOK; }
    QToolButton *ButtonCancel() const { return btnCancel; }
    // The built-in menu entries; null after PUClear.
    QAction *MenuNew() const { return fpuNew; }
    QAction *MenuDel() const { return fpuDel; }
    QAction *MenuEdit() const { return fpuEdit; }
    QAction *MenuAnzeige() const { return fpuAnzeige; }

    // ---- Properties
    TkolBrowserPanelModus BrowserPanelModus() const { return FBrowserPanelModus; }
    void SetBrowserPanelModus(TkolBrowserPanelModus value);
    Qt::Alignment ButtonAlignment() const { return FButtonAlignment; }
    void SetButtonAlignment(Qt::Alignment value) { FButtonAlignment = value; }
    QString Caption() const;
    void SetCaption(const QString &value);
    QString PanelTopCaption() const { return Caption(); }
    void SetPanelTopCaption(const QString &value) { SetCaption(value); }
    QColor ColorGrid() const;
    void SetColorGrid(const QColor &value);
    QColor ColorSelected() const { return FColorSelected; }
    void SetColorSelected(const QColor &value) { FColorSelected = value; }
    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    bool PanelButtonVisible() const;
    void SetPanelButtonVisible(bool value);
    bool PanelTopVisible() const;
    void SetPanelTopVisible(bool value);
    bool kolAutoRefresh() const { return FkolAutoRefresh; }
    void SetkolAutoRefresh(bool value) { FkolAutoRefresh = value; }
    bool kolOwnerVisible() const { return FkolOnerVisible; }
    void SetkolOwnerVisible(bool value) { FkolOnerVisible = value; }
    bool kolReadOnly() const { return FkolReadOnly; }
    void SetkolReadOnly(bool value);
    // The panel's own alignment: alClient fills a parent without layout and follows its size.
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign value);
    // Whether the grid takes part in the tab chain.
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool value);

    bool New_Enabled() const { return FNew_Enabled; }
    void SetNew_Enabled(bool value);
    bool Edit_Enabled() const { return FEdit_Enabled; }
    void SetEdit_Enabled(bool value);
    bool Del_Enabled() const { return FDel_Enabled; }
    void SetDel_Enabled(bool value);
    bool Anz_Enabled() const { return FAnz_Enabled; }
    void SetAnz_Enabled(bool value);
    bool New_Visible() const { return FNew_Visible; }
    void SetNew_Visible(bool value);
    bool Edit_Visible() const { return FEdit_Visible; }
    void SetEdit_Visible(bool value);
    bool Del_Visible() const { return FDel_Visible; }
    void SetDel_Visible(bool value);
    bool Anz_Visible() const { return FAnz_Visible; }
    void SetAnz_Visible(bool value);
    QString New_Caption() const;
    void SetNew_Caption(const QString &value);
    QString Edit_Caption() const;
    void SetEdit_Caption(const QString &value);
    QString Del_Caption() const;
    void SetDel_Caption(const QString &value);

    // ---- Events
    const TNotifyEvent &OnNewClick() const { return FOnNewClick; }
    void SetOnNewClick(TNotifyEvent value);
    const TNotifyEvent &OnEditClick() const { return FOnEditClick; }
    void SetOnEditClick(TNotifyEvent value);
    const TNotifyEvent &OnDeleteClick() const { return FOnDeleteClick; }
    void SetOnDeleteClick(TNotifyEvent value);
    const TNotifyEvent &OnAnzeigeClick() const { return FOnAnzeigeClick; }
    void SetOnAnzeigeClick(TNotifyEvent value);
    const TNotifyEvent &OnOKClick() const { return FOnOKClick; }
    void SetOnOKClick(TNotifyEvent value) { FOnOKClick = std::move(value); }
    const TNotifyEvent &OnCancelClick() const { return FOnCancelClick; }
    void SetOnCancelClick(TNotifyEvent value) { FOnCancelClick = std::move(value); }
    const TNotifyEvent &OnRefreshClick() const { return FOnRefreshClick; }
    void SetOnRefreshClick(TNotifyEvent value);
    const TNotifyEvent &OnDblClick() const { return FOnDblClick; }
    void SetOnDblClick(TNotifyEvent value);
    const TkolGetColorEvent &OnGetColor() const { return FOnGetColor; }
    void SetOnGetColor(TkolGetColorEvent value);
    const TkolGetColorDataColEvent &OnGetColorDataCol() const { return FOnGetColorDataCol; }
    void SetOnGetColorDataCol(TkolGetColorDataColEvent value);
    // The grid's own key-press event.
    KeyPressEvent OnKeyPress() const;
    void SetOnKeyPress(KeyPressEvent value);

    // ---- Operations
    void SetFocus();
    void PUClear();
    QAction *AddMenuItem(const QString &aCaption, const QString &aShortCut, TNotifyEvent aOnClick);
    void AddMenuItem(QAction *aAction);
    void AddMenuStrich();
    void SetNavigator(bool mitEditButtons);
    TColumn *kolGetGridColumn(const QString &aFieldname) const;
    void kolSetGridColumnVisible(const QString &aFieldname, bool aVisible);
    void kolSetGridColumnReadOnly(
        const QString &aFieldname, bool aReadOnly, const QColor &aColorRO, const QColor &aColorRW);
    void kolTransactionComplete();
    void SetMaxColWidth(int aWidth);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct StateHook;

    void NewClick(QObject *sender);
    void EditClick(QObject *sender);
    void DelClick(QObject *sender);
    void AnzeigeClick(QObject *sender);
    void OKClick(QObject *sender);
    void CancelClick(QObject *sender);
    void AutoRefresh();
    void DataSourceStateChange(TDataSource *sender);
    void Unhook();
    void GridKeyDown(int key);
    void DrawColumnCell(int dataCol, TGridDrawState state, QColor &background, QColor &text);
    TDataSet *AttachedDataSet() const;
    void WatchParent();
    void FillParent();
    QToolButton *MakeButton(QWidget *parent, const char *name, const QString &caption, const QString &hint,
        int left, void (TkolBrowserPanel::*click)(QObject *));
    QAction *MakeMenuItem(const char *name, const QString &caption, const QString &shortCut,
        void (TkolBrowserPanel::*click)(QObject *));
    static void Raise(const TNotifyEvent &event, QObject *sender);

    QFrame *paTop = nullptr;
    QFrame *paButton = nullptr;
    QFrame *paButtonR = nullptr;
    QLabel *laCaption = nullptr;
    TDBGrid *FGrid = nullptr;
    TkolNavigator *m_navigator = nullptr;
    QToolButton *btnNew = nullptr;
    QToolButton *btnEdit = nullptr;
    QToolButton *btnDel = nullptr;
    QToolButton *btnOK = nullptr;
    QToolButton *btnCancel = nullptr;
    QMenu *fPU = nullptr;
    QPointer<QAction> fpuNew;
    QPointer<QAction> fpuDel;
    QPointer<QAction> fpuEdit;
    QPointer<QAction> fpuAnzeige;

    TkolBrowserPanelModus FBrowserPanelModus = TkolBrowserPanelModus::bp_RowSelect;
    Qt::Alignment FButtonAlignment = Qt::AlignLeft;
    QColor FColorSelected;
    bool FFlat = false;
    TAlign m_align = TAlign::alClient;
    bool m_tabStop = false;

    TNotifyEvent FOnNewClick, FOnEditClick, FOnDeleteClick, FOnAnzeigeClick, FOnOKClick, FOnCancelClick,
        FOnRefreshClick, FOnDblClick;
    TkolGetColorEvent FOnGetColor;
    TkolGetColorDataColEvent FOnGetColorDataCol;
    TDataSource::StateChangeEvent fOldOnStateChanged;
    QPointer<TDataSource> m_hookedSource;

    bool FkolOnerVisible = true;
    bool FkolReadOnly = false;
    bool FkolAutoRefresh = true;
    bool FNew_Enabled = false, FEdit_Enabled = false, FDel_Enabled = false, FAnz_Enabled = false;
    bool FNew_Visible = false, FEdit_Visible = false, FDel_Visible = false, FAnz_Visible = false;
    QWidget *m_watchedParent = nullptr;
};

// Registers the parameter store's row for the panel: saving writes the column layout of the panel's grid
// with an empty prefix; loading restores nothing. Called at library start-up.
void RegisterBrowserPanelRow();

} // namespace kol
