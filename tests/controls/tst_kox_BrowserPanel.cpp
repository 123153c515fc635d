/*
 * Qt Test suite for the browser panel control, which puts a data grid, a top bar with caption and
 * navigator, a bottom button bar and a popup menu over one data set. Most tests build a Fixture.
 * The Fixture binds an in-memory table through TDataSet and TDataSource to a panel on a shown
 * window. The tests then drive the panel with setters, mouse clicks and key presses, and check its
 * widgets, menu actions, grid options and data-set state. The other tests call free functions
 * directly: shortcut text parsing, and saving or loading grid column layouts through a
 * TkolParameter store into an ini file plus a per-grid .dat file. initTestCase must start the
 * library environment before any of this runs.
 */
#include "controls/kox_BrowserPanel.h"
#include "controls/kox_GridLayout.h"
#include "data/kol_DBGrid.h"
#include "kol/kol.h"
#include "platform/Application.h"
#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"
#include "support/LibraryEnvironment.h"
#include "support/MemoryDatabase.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

using namespace kol;

namespace {

// A private in-memory SQLite table "items" with a given number of rows.
using Db = kol::test::MemoryDatabase;

// A panel on a window, bound to a table.
struct Fixture
{
    // Builds the whole chain in a fixed order: the data set gets its connection and table, the
    // data source and panel are created as children of the window, the panel is bound, and only
    // then is the data set opened.
    explicit Fixture(int rows)
        : db(rows)
    {
        // The connection name comes from the Db member, which is constructed first because it is
        // declared first.
        ds.SetConnectionName(db.Name());
        ds.SetTableName(QStringLiteral("items"));
        source = new TDataSource(&window);
        source->SetDataSet(&ds);
        panel = new TkolBrowserPanel(&window);
        panel->setObjectName(QStringLiteral("bp"));
        // Binding happens before Open so the panel's state-change handler hears the open.
        // stateHandlerIsChainedAndRemoved counts Open as one state change.
        panel->SetDataSource(source);
        ds.Open();
        // The 500 pixel width is relied on by construction, which expects the navigator at x = 500
        // - 120 = 380.
        window.resize(500, 300);
        window.show();
        window.activateWindow();
        // Focus and keyboard tests need an active window. A failure here only warns, so those
        // tests run on and fail at their own focus checks instead.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("test window not active");
    }
    // Returns the object names of the given objects that are shown, in the order given. Widgets
    // count when not explicitly hidden, which ignores hidden ancestors, and actions count when
    // isVisible. A null entry fails both casts and is skipped, so a cleared menu entry simply
    // drops out.
    QStringList Visible(std::initializer_list<QObject *> objects)
    {
        QStringList out;
        for (QObject *o : objects) {
            if (auto *w = qobject_cast<QWidget *>(o); w && !w->isHidden())
                out << w->objectName();
            if (auto *a = qobject_cast<QAction *>(o); a && a->isVisible())
                out << a->objectName();
        }
        return out;
    }
    // Always checks buttons new, edit, delete, then menu new, edit, delete, so expected lists must
    // follow that order.
    QStringList VisibleEntries()
    {
        return Visible({ panel->ButtonNew(), panel->ButtonEdit(), panel->ButtonDel(), panel->MenuNew(),
            panel->MenuEdit(), panel->MenuDel() });
    }
    // Members are destroyed in reverse order. The window goes first, taking the panel and data
    // source with it, before the data set and then the database are destroyed.
    Db db;
    TDataSet ds;
    QWidget window;
    TDataSource *source = nullptr;
    TkolBrowserPanel *panel = nullptr;
};

// Grid options expected in the row-select modes: row selection on, no in-place editing.
const TDBGridOptions RowSelectOptions = TDBGridOptions(TDBGridOption::dgTitles) | TDBGridOption::dgIndicator
    | TDBGridOption::dgColumnResize | TDBGridOption::dgColLines | TDBGridOption::dgRowLines
    | TDBGridOption::dgRowSelect | TDBGridOption::dgAlwaysShowSelection | TDBGridOption::dgConfirmDelete;
// Grid options expected in the editing modes: in-place editing with an always-shown editor, and no
// row selection.
const TDBGridOptions EditingOptions = TDBGridOptions(TDBGridOption::dgEditing)
    | TDBGridOption::dgAlwaysShowEditor | TDBGridOption::dgTitles | TDBGridOption::dgIndicator
    | TDBGridOption::dgColumnResize | TDBGridOption::dgColLines | TDBGridOption::dgRowLines
    | TDBGridOption::dgAlwaysShowSelection | TDBGridOption::dgConfirmDelete;

// The owner form of the settings tests; its class name is the section.
class Tfm_Test : public QWidget
{
    Q_OBJECT
};

} // namespace

// Each private slot is one test; QtTest runs them in declaration order, with initTestCase first.
class TestBrowserPanel : public QObject
{
    Q_OBJECT
private slots:
    // Everything else depends on the environment starting, so a failure here stops the run early.
    void initTestCase() { QVERIFY(m_env.Start()); }
    void construction();
    void shortcutTexts_data();
    void shortcutTexts();
    void modes_data();
    void modes();
    void rowSelectShowsOnlyAssignedEvents();
    void clickHandlers();
    void autoRefreshRules();
    void menuShortcutsAndContextMenu();
    void returnPostsInEditingMode();
    void transactionModes();
    void stateHandlerIsChainedAndRemoved();
    void cellColours();
    void columnHelpers();
    void flagsAndCaptions();
    void navigatorWidths();
    void gridLayoutRoundTrip();
    void singleColumnGridWritesNoLayoutFile();
    void damagedLayoutFileKeepsColumns();
    void panelRowSavesGridLayout();

private:
    // Lives as long as the test object, so the environment stays up for every test.
    kol::test::LibraryEnvironment m_env;
};

// Checks the defaults of a freshly bound panel: properties, layout geometry, button texts and
// hints, enabled states and the popup entries.
void TestBrowserPanel::construction()
{
    Fixture f(2);
    TkolBrowserPanel *p = f.panel;
    QCOMPARE(p->BrowserPanelModus(), TkolBrowserPanelModus::bp_RowSelect);
    QVERIFY(p->kolAutoRefresh());
    QVERIFY(p->kolOwnerVisible());
    QVERIFY(!p->kolReadOnly());
    QVERIFY(!p->Flat());
    QCOMPARE(p->ColorSelected(), QColor(Qt::white));
    QCOMPARE(p->Align(), TAlign::alClient);
    // alClient makes the panel cover the whole window.
    QCOMPARE(p->geometry(), f.window.rect()); // fills its parent
    // Starts from the library's default grid options, removes editing and cancel-on-exit, and adds
    // row selection.
    QCOMPARE(p->Grid()->Options(),
        (DefaultDBGridOptions() & ~TDBGridOptions(TDBGridOption::dgEditing | TDBGridOption::dgCancelOnExit))
            | TDBGridOption::dgRowSelect);
    QCOMPARE(p->PanelTop()->height(), 24);
    QVERIFY(p->PanelTopVisible());
    QVERIFY(!p->PanelButtonVisible());
    QVERIFY(p->Caption().isEmpty());
    QCOMPARE(p->LabelTop()->pos(), QPoint(4, 4));
    QCOMPARE(p->Navigator()->parentWidget(), p->PanelTop());
    // The same button mask navigatorWidths expects once the bottom bar is shown.
    QCOMPARE(p->Navigator()->VisibleButtons(), 527u);
    // The navigator is 120 wide and flush with the right edge of the 500 pixel top bar.
    QCOMPARE(p->Navigator()->geometry(), QRect(500 - 120, 0, 120, 24));

    // One expected row per button: object name, text, tooltip, parent bar and left edge.
    struct Button
    {
        QToolButton *button;
        const char *name, *caption, *hint;
        QWidget *parent;
        int left;
    };
    // Left edges step by 85, an 80 pixel button plus a 5 pixel gap. The right bar restarts at 5,
    // so its width 175 is 90 + 80 + 5.
    const Button buttons[] = {
        { p->ButtonNew(), "btnNew", "Neu...", "Neuen Eintrag anlegen", p->PanelButton(), 5 },
        { p->ButtonEdit(), "btnEdit", "Bearbeiten...", "Angezeigten Eintrag bearbeiten", p->PanelButton(),
            90 },
        { p->ButtonDel(), "btnDel", "Löschen", "Angezeigten Eintrag löschen", p->PanelButton(), 175 },
        { p->ButtonOK(), "btnOK", "Speichern", "Geänderten Eintrag speichern", p->PanelButtonRight(), 5 },
        { p->ButtonCancel(), "btnCancel", "Abbruch", "Änderung verwerfen", p->PanelButtonRight(), 90 },
    };
    for (const Button &b : buttons) {
        QCOMPARE(b.button->objectName(), QString::fromLatin1(b.name));
        QCOMPARE(b.button->text(), QString::fromUtf8(b.caption));
        QCOMPARE(b.button->toolTip(), QString::fromUtf8(b.hint));
        QCOMPARE(b.button->parentWidget(), b.parent);
        QCOMPARE(b.button->geometry(), QRect(b.left, 2, 80, 20));
        QVERIFY(!b.button->isHidden());
    }
    // OK and Cancel start disabled because the freshly opened data set is browsing, not editing.
    QVERIFY(p->ButtonNew()->isEnabled());
    QVERIFY(!p->ButtonOK()->isEnabled());
    QVERIFY(!p->ButtonCancel()->isEnabled());
    QCOMPARE(p->PanelButtonRight()->width(), 175);

    // The popup order is New, Delete, Edit, Anzeige, which differs from the button order.
    const QList<QAction *> entries = p->Popup()->actions();
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries[0], p->MenuNew());
    QCOMPARE(entries[0]->text(), QStringLiteral("Neuer Eintrag"));
    QCOMPARE(entries[0]->shortcut(), QKeySequence(Qt::Key_Insert));
    QCOMPARE(entries[1], p->MenuDel());
    QCOMPARE(entries[1]->text(), QStringLiteral("Eintrag löschen"));
    QCOMPARE(entries[1]->shortcut(), QKeySequence(Qt::Key_Delete));
    QCOMPARE(entries[2], p->MenuEdit());
    QCOMPARE(entries[2]->text(), QStringLiteral("Eintrag bearbeiten"));
    QCOMPARE(entries[2]->shortcut(), QKeySequence(Qt::Key_F2));
    QCOMPARE(entries[3], p->MenuAnzeige());
    QCOMPARE(entries[3]->text(), QStringLiteral("Anzeige"));
    QVERIFY(entries[3]->shortcut().isEmpty());
    // Anzeige stays hidden because no Anzeige event has been assigned yet.
    QVERIFY(!entries[3]->isVisible());

    // The bottom bar, once shown, has the right-hand bar at its right edge.
    p->SetPanelButtonVisible(true);
    // QTRY_ waits for the layout pass after the bar is shown. The right bar's x is the bottom bar
    // width minus 175.
    QTRY_COMPARE(p->PanelButtonRight()->geometry(), QRect(p->PanelButton()->width() - 175, 0, 175, 24));
}

// German key names (Einfg, Entf, Strg, Umsch) must map to Qt keys, and Qt's own names still work.
// Empty or unknown text gives an empty sequence.
void TestBrowserPanel::shortcutTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Einfg") << "Einfg" << QKeySequence(Qt::Key_Insert);
    QTest::newRow("Entf") << "Entf" << QKeySequence(Qt::Key_Delete);
    QTest::newRow("F2") << "F2" << QKeySequence(Qt::Key_F2);
    QTest::newRow("Strg+Entf") << "Strg+Entf" << QKeySequence(Qt::CTRL | Qt::Key_Delete);
    QTest::newRow("Umsch+Strg+N") << "Umsch+Strg+N" << QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_N);
    // After the Strg+ modifier, a second plus is the Plus key itself.
    QTest::newRow("Strg++") << "Strg++" << QKeySequence(Qt::CTRL | Qt::Key_Plus);
    QTest::newRow("Qt's own names") << "Ctrl+Ins" << QKeySequence(Qt::CTRL | Qt::Key_Insert);
    QTest::newRow("empty") << "" << QKeySequence();
    QTest::newRow("unknown") << "Sonstwas" << QKeySequence();
}

void TestBrowserPanel::shortcutTexts()
{
    QFETCH(QString, text);
    QFETCH(QKeySequence, keys);
    // Compares whole key sequences, so modifiers must match as well as the key.
    QCOMPARE(TextToShortCut(text), keys);
}

// Mode and options travel as ints. The visible column lists names in the order modes() passes
// objects to Visible.
void TestBrowserPanel::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("options");
    QTest::addColumn<QStringList>("visible");
    using M = TkolBrowserPanelModus;
    // The new/edit/delete buttons and menu entries shown in row-select modes with all events
    // assigned.
    const QStringList entries { u"btnNew"_s, u"btnEdit"_s, u"btnDel"_s, u"fpuNew"_s, u"fpuEdit"_s,
        u"fpuDel"_s };
    // OK, Cancel and the right-hand bar, shown instead in editing modes.
    const QStringList right { u"btnOK"_s, u"btnCancel"_s, u"paButtonR"_s };
    const int multi = static_cast<int>(TDBGridOption::dgMultiSelect);
    // Read-only editing modes drop both in-place editing flags but keep the rest of
    // EditingOptions.
    const int readOnlyEditing = static_cast<int>(EditingOptions)
        & ~static_cast<int>(TDBGridOption::dgEditing | TDBGridOption::dgAlwaysShowEditor);
    QTest::newRow("row select") << int(M::bp_RowSelect) << false << int(RowSelectOptions) << entries;
    // Read-only hides every entry, even with all events assigned.
    QTest::newRow("row select, read-only")
        << int(M::bp_RowSelect) << true << int(RowSelectOptions) << QStringList();
    QTest::newRow("row multi-select")
        << int(M::bp_RowMultiSelect) << false << (int(RowSelectOptions) | multi) << entries;
    // Editing modes show the right-hand bar instead of new/edit/delete, even though those events
    // are assigned.
    QTest::newRow("editing") << int(M::bp_Editing) << false << int(EditingOptions) << right;
    QTest::newRow("editing, read-only: no in-place editing, no right bar")
        << int(M::bp_Editing) << true << readOnlyEditing << QStringList();
    QTest::newRow("edit multi-select")
        << int(M::bp_EditMultiSelect) << false << (int(EditingOptions) | multi) << right;
    QTest::newRow("edit transaction") << int(M::bp_EditTransaction) << false << int(EditingOptions) << right;
    QTest::newRow("edit multi-transaction, read-only")
        << int(M::bp_EditMultiTransaction) << true << (readOnlyEditing | multi) << QStringList();
}

// All three click events are assigned first because row-select entries appear only for assigned
// events. Mode is set before read-only, and the checks read the combined result.
void TestBrowserPanel::modes()
{
    QFETCH(int, mode);
    QFETCH(bool, readOnly);
    QFETCH(int, options);
    QFETCH(QStringList, visible);
    Fixture f(2);
    TkolBrowserPanel *p = f.panel;
    p->SetOnNewClick([](QObject *) {});
    p->SetOnEditClick([](QObject *) {});
    p->SetOnDeleteClick([](QObject *) {});
    p->SetBrowserPanelModus(static_cast<TkolBrowserPanelModus>(mode));
    p->SetkolReadOnly(readOnly);
    QCOMPARE(int(p->Grid()->Options()), options);
    QCOMPARE(f.Visible({ p->ButtonNew(), p->ButtonEdit(), p->ButtonDel(), p->MenuNew(), p->MenuEdit(),
                 p->MenuDel(), p->ButtonOK(), p->ButtonCancel(), p->PanelButtonRight() }),
        visible);
    // The grid opens an editor exactly when in-place editing is on.
    QCOMPARE(p->Grid()->editTriggers() != QAbstractItemView::NoEditTriggers,
        (options & int(TDBGridOption::dgEditing)) != 0);
}

// Entry visibility is recomputed when an event is assigned, not only when the mode changes.
void TestBrowserPanel::rowSelectShowsOnlyAssignedEvents()
{
    Fixture f(1);
    f.panel->SetOnNewClick([](QObject *) {});
    f.panel->SetBrowserPanelModus(TkolBrowserPanelModus::bp_RowSelect);
    f.panel->SetkolReadOnly(false);
    QCOMPARE(f.VisibleEntries(), (QStringList { u"btnNew"_s, u"fpuNew"_s }));
    // Assigning an event later shows its entries in a row-select mode ...
    f.panel->SetOnDeleteClick([](QObject *) {});
    QCOMPARE(f.VisibleEntries(), (QStringList { u"btnNew"_s, u"btnDel"_s, u"fpuNew"_s, u"fpuDel"_s }));
    // ... but not in an editing mode.
    f.panel->SetBrowserPanelModus(TkolBrowserPanelModus::bp_Editing);
    f.panel->SetOnEditClick([](QObject *) {});
    QCOMPARE(f.VisibleEntries(), QStringList());
    // "Anzeige" is shown exactly while its event is assigned.
    f.panel->SetOnAnzeigeClick([](QObject *) {});
    QVERIFY(f.panel->MenuAnzeige()->isVisible());
    f.panel->SetOnAnzeigeClick(nullptr);
    QVERIFY(!f.panel->MenuAnzeige()->isVisible());
}

// Each recorded event is "name:sender", so "new:btnEdit" means the edit button raised the new
// event.
void TestBrowserPanel::clickHandlers()
{
    // An empty table, for the empty-data-set rules below.
    Fixture f(0);
    QStringList events;
    // Returns a fresh handler per event name; each handler captures the list by reference and the
    // name by value.
    const auto record = [&events](const char *name) {
        return
            [&events, name](QObject *sender) { events << QLatin1String(name) + u':' + sender->objectName(); };
    };
    f.panel->SetOnNewClick(record("new"));
    f.panel->SetOnEditClick(record("edit"));
    f.panel->SetOnDeleteClick(record("delete"));
    f.panel->SetOnOKClick(record("ok"));
    f.panel->SetOnCancelClick(record("cancel"));
    f.panel->SetOnAnzeigeClick(record("show"));
    // The buttons live on the bottom bar, which is hidden by default, so it is shown before they
    // are clicked.
    f.panel->SetPanelButtonVisible(true);
    f.panel->SetBrowserPanelModus(TkolBrowserPanelModus::bp_RowSelect);
    f.panel->SetkolReadOnly(false);

    // An empty data set: edit starts a new entry, delete does nothing.
    QTest::mouseClick(f.panel->ButtonEdit(), Qt::LeftButton);
    QTest::mouseClick(f.panel->ButtonDel(), Qt::LeftButton);
    QCOMPARE(events, QStringList { u"new:btnEdit"_s });
    QVERIFY(f.panel->Grid()->hasFocus());

    // Add writes to the table directly, and Refresh makes the open data set see the new row.
    f.db.Add(QStringLiteral("a"));
    f.ds.Refresh();
    events.clear();
    QTest::mouseClick(f.panel->ButtonNew(), Qt::LeftButton);
    QTest::mouseClick(f.panel->ButtonEdit(), Qt::LeftButton);
    QTest::mouseClick(f.panel->ButtonDel(), Qt::LeftButton);
    // Triggering the action directly still reports the menu entry as sender.
    f.panel->MenuAnzeige()->trigger();
    QCOMPARE(events,
        (QStringList { u"new:btnNew"_s, u"edit:btnEdit"_s, u"delete:btnDel"_s, u"show:fpuAnzeige"_s }));

    // Without a data source, edit and delete do nothing; new still raises its event.
    f.panel->SetDataSource(nullptr);
    events.clear();
    QTest::mouseClick(f.panel->ButtonEdit(), Qt::LeftButton);
    QTest::mouseClick(f.panel->ButtonDel(), Qt::LeftButton);
    QTest::mouseClick(f.panel->ButtonNew(), Qt::LeftButton);
    QCOMPARE(events, QStringList { u"new:btnNew"_s });

    // "Speichern" and "Abbruch" raise their events when enabled.
    f.panel->SetDataSource(f.source);
    f.panel->SetBrowserPanelModus(TkolBrowserPanelModus::bp_Editing);
    f.ds.Edit();
    events.clear();
    QTest::mouseClick(f.panel->ButtonOK(), Qt::LeftButton);
    QTest::mouseClick(f.panel->ButtonCancel(), Qt::LeftButton);
    QCOMPARE(events, (QStringList { u"ok:btnOK"_s, u"cancel:btnCancel"_s }));
}

// After a new click the panel refreshes the data set, unless auto refresh is off or the data set
// is a detail.
void TestBrowserPanel::autoRefreshRules()
{
    Fixture f(1);
    f.panel->SetPanelButtonVisible(true);
    // The owner adds a record behind the data set's back; the panel's refresh brings it in.
    f.panel->SetOnNewClick([&](QObject *) { f.db.Add(QStringLiteral("new")); });
    QTest::mouseClick(f.panel->ButtonNew(), Qt::LeftButton);
    QCOMPARE(f.ds.RecordCount(), 2);
    f.panel->SetkolAutoRefresh(false);
    // The table now has 3 rows, but with auto refresh off the data set still shows 2.
    QTest::mouseClick(f.panel->ButtonNew(), Qt::LeftButton);
    QCOMPARE(f.ds.RecordCount(), 2);
    f.panel->SetkolAutoRefresh(true);

    // A detail data set is not refreshed.
    TDataSet master;
    master.SetConnectionName(f.db.Name());
    master.SetTableName(QStringLiteral("items"));
    TDataSource masterSource;
    masterSource.SetDataSet(&master);
    f.ds.SetMasterSource(&masterSource);
    master.Open();
    const int before = f.ds.RecordCount();
    QTest::mouseClick(f.panel->ButtonNew(), Qt::LeftButton);
    QCOMPARE(f.ds.RecordCount(), before);
    // The master was opened with 3 rows, and the click added a fourth that neither data set
    // reloaded.
    QCOMPARE(master.RecordCount(), 3); // the master itself was not touched either
    // Detaching the master reloads the data set, which now sees all 4 rows.
    f.ds.SetMasterSource(nullptr);
    QCOMPARE(f.ds.RecordCount(), 4);
}

// Insert, F2 and Delete typed into the grid reach the menu actions through their shortcuts, so the
// sender is the fpu entry.
void TestBrowserPanel::menuShortcutsAndContextMenu()
{
    Fixture f(2);
    QStringList events;
    f.panel->SetOnNewClick([&](QObject *s) { events << u"new:"_s + s->objectName(); });
    f.panel->SetOnEditClick([&](QObject *s) { events << u"edit:"_s + s->objectName(); });
    f.panel->SetOnDeleteClick([&](QObject *s) { events << u"delete:"_s + s->objectName(); });
    f.panel->SetkolReadOnly(false);
    // The panel passes focus on to its grid; QTRY_ waits until it arrives.
    f.panel->SetFocus();
    QTRY_VERIFY(f.panel->Grid()->hasFocus());
    QTest::keyClick(f.panel->Grid(), Qt::Key_Insert);
    QTest::keyClick(f.panel->Grid(), Qt::Key_F2);
    QTest::keyClick(f.panel->Grid(), Qt::Key_Delete);
    QCOMPARE(events, (QStringList { u"new:fpuNew"_s, u"edit:fpuEdit"_s, u"delete:fpuDel"_s }));
    // The grid itself did not start a record for the Insert key.
    QCOMPARE(f.ds.State(), TDataSetState::dsBrowse);

    // A right click on the grid opens the panel's menu.
    QContextMenuEvent menuEvent(
        QContextMenuEvent::Mouse, QPoint(10, 10), f.panel->Grid()->viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(f.panel->Grid()->viewport(), &menuEvent);
    QTRY_VERIFY(f.panel->Popup()->isVisible());
    // Closed again so the later key clicks go to the grid, not the popup.
    f.panel->Popup()->hide();

    // Own entries; tag 100 entries follow the read-only flag.
    int own = 0;
    // The separator lands at index 4 after the four default entries, and the new item at index 5,
    // giving six actions.
    f.panel->AddMenuStrich();
    QAction *extra
        = f.panel->AddMenuItem(QStringLiteral("Extra"), QStringLiteral("Strg+E"), [&](QObject *) { ++own; });
    // Tag 100 ties the entry to the read-only flag: it hides on read-only and returns otherwise.
    SetTag(extra, 100);
    QCOMPARE(f.panel->Popup()->actions().size(), 6);
    QVERIFY(f.panel->Popup()->actions()[4]->isSeparator());
    QTest::keyClick(f.panel->Grid(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(own, 1);
    f.panel->SetkolReadOnly(true);
    QVERIFY(!extra->isVisible());
    f.panel->SetkolReadOnly(false);
    QVERIFY(extra->isVisible());

    // After PUClear the menu is empty and the captions change the buttons alone.
    f.panel->PUClear();
    QVERIFY(f.panel->Popup()->actions().isEmpty());
    QCOMPARE(f.panel->MenuNew(), nullptr);
    // With the menu gone, the caption getter still reads back the new caption.
    f.panel->SetNew_Caption(QStringLiteral("Anlegen"));
    QCOMPARE(f.panel->New_Caption(), QStringLiteral("Anlegen"));
    f.panel->SetNew_Visible(true);
    f.panel->SetkolReadOnly(false);
    events.clear();
    QTest::keyClick(f.panel->Grid(), Qt::Key_Insert); // no shortcut any more: the grid inserts
    QVERIFY(events.isEmpty());
    QCOMPARE(f.ds.State(), TDataSetState::dsBrowse); // the row-select grid does not edit
}

// In the non-transaction editing mode, Return posts the record. The key is still passed on to
// OnKeyPress.
void TestBrowserPanel::returnPostsInEditingMode()
{
    Fixture f(2);
    f.panel->SetBrowserPanelModus(TkolBrowserPanelModus::bp_Editing);
    f.panel->SetkolReadOnly(false);
    int keysSeen = 0;
    // Counts only the carriage return that Return produces.
    f.panel->SetOnKeyPress([&](TDBGrid *, QChar &c) {
        if (c == u'\r')
            ++keysSeen;
    });
    f.panel->SetFocus();
    // Edits the current record in code, without going through the grid.
    f.ds.Edit();
    f.ds.SetFieldValue(QStringLiteral("name"), QStringLiteral("changed"));
    QTest::keyClick(f.panel->Grid(), Qt::Key_Return);
    QCOMPARE(f.ds.State(), TDataSetState::dsBrowse);
    QCOMPARE(f.db.NameOf(1), QStringLiteral("changed"));
    QCOMPARE(keysSeen, 1); // not consumed

    // Typed into the grid's editor, Return writes the cell and posts the record.
    const QModelIndex cell = f.panel->Grid()->model()->index(1, 1);
    f.panel->Grid()->setCurrentIndex(cell);
    QCOMPARE(f.ds.CurrentRow(), 1);
    // In the editing mode the editor is always shown on the current cell.
    auto *editor = qobject_cast<QLineEdit *>(f.panel->Grid()->indexWidget(cell));
    QVERIFY(editor);
    editor->setText(QStringLiteral("typed"));
    // Return in the editor writes the cell and posts in one step.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(f.ds.State(), TDataSetState::dsBrowse);
    QCOMPARE(f.db.NameOf(2), QStringLiteral("typed"));

    // Not in the transaction mode, and never for a detail data set.
    f.panel->SetBrowserPanelModus(TkolBrowserPanelModus::bp_EditTransaction);
    f.ds.Edit();
    f.ds.SetFieldValue(QStringLiteral("name"), QStringLiteral("later"));
    QTest::keyClick(f.panel->Grid(), Qt::Key_Return);
    QCOMPARE(f.ds.State(), TDataSetState::dsEdit);
    f.ds.Cancel();

    // Same master setup as in autoRefreshRules, which turns f.ds into a detail.
    TDataSet master;
    master.SetConnectionName(f.db.Name());
    master.SetTableName(QStringLiteral("items"));
    TDataSource masterSource;
    masterSource.SetDataSet(&master);
    master.Open();
    f.ds.SetMasterSource(&masterSource);
    f.panel->SetBrowserPanelModus(TkolBrowserPanelModus::bp_Editing);
    f.ds.Edit();
    f.ds.SetFieldValue(QStringLiteral("name"), QStringLiteral("detail"));
    QTest::keyClick(f.panel->Grid(), Qt::Key_Return);
    // For a detail data set Return does not post either, even in the plain editing mode.
    QCOMPARE(f.ds.State(), TDataSetState::dsEdit);
    f.ds.Cancel();
    // Detached again so the Fixture ends with a plain data set.
    f.ds.SetMasterSource(nullptr);
}

// Compares when OK and Cancel are enabled in the transaction modes and in the plain editing mode.
void TestBrowserPanel::transactionModes()
{
    Fixture f(2);
    QToolButton *ok = f.panel->ButtonOK();
    QToolButton *cancel = f.panel->ButtonCancel();
    f.panel->SetBrowserPanelModus(TkolBrowserPanelModus::bp_EditTransaction);
    f.ds.Edit();
    QVERIFY(ok->isEnabled() && cancel->isEnabled());
    f.ds.SetFieldValue(QStringLiteral("name"), QStringLiteral("x"));
    // Posting alone does not end a transaction, so both buttons stay enabled.
    f.ds.Post();
    QVERIFY(ok->isEnabled() && cancel->isEnabled()); // until the transaction is complete
    // Only this call disables them again.
    f.panel->kolTransactionComplete();
    QVERIFY(!ok->isEnabled() && !cancel->isEnabled());

    // In the multi-transaction mode, cancelling an insert still leaves OK enabled.
    f.panel->SetBrowserPanelModus(TkolBrowserPanelModus::bp_EditMultiTransaction);
    f.ds.Insert();
    QVERIFY(ok->isEnabled());
    f.ds.Cancel();
    QVERIFY(ok->isEnabled());

    // In plain editing mode, posting returns to browse and disables both buttons at once.
    f.panel->SetBrowserPanelModus(TkolBrowserPanelModus::bp_Editing);
    f.ds.Edit();
    QVERIFY(ok->isEnabled() && cancel->isEnabled());
    f.ds.SetFieldValue(QStringLiteral("name"), QStringLiteral("y"));
    f.ds.Post();
    QVERIFY(!ok->isEnabled() && !cancel->isEnabled());
}

// The panel installs its own state handler on the data source and calls the handler it replaced.
// Traced counts: Open 1, Edit 2, Cancel 3; after delete, Edit 4, Cancel 5.
void TestBrowserPanel::stateHandlerIsChainedAndRemoved()
{
    Db db(1);
    TDataSet ds;
    ds.SetConnectionName(db.Name());
    ds.SetTableName(QStringLiteral("items"));
    TDataSource source;
    source.SetDataSet(&ds);
    int former = 0;
    source.SetOnStateChange([&](TDataSource *) { ++former; });
    // No parent, so the panel is deleted by hand to test unhooking on destruction.
    auto *panel = new TkolBrowserPanel;
    panel->SetDataSource(&source);
    ds.Open();
    QCOMPARE(former, 1); // the former handler still runs
    ds.Edit();
    QVERIFY(panel->ButtonOK()->isEnabled());
    QCOMPARE(former, 2);
    ds.Cancel();
    delete panel;
    // The destroyed panel is no longer called; the former handler is back.
    ds.Edit();
    ds.Cancel();
    QCOMPARE(former, 5);

    // Another data source: the first one gets its former handler back.
    TkolBrowserPanel other;
    other.SetDataSource(&source);
    TDataSource second;
    second.SetDataSet(&ds);
    other.SetDataSource(&second);
    // Both sources see the state change: the first runs only the former handler, count 6, and the
    // second drives the panel. The Cancel that follows makes it 7.
    ds.Edit();
    QCOMPARE(former, 6);
    QVERIFY(other.ButtonOK()->isEnabled()); // heard through the second source
    ds.Cancel();

    // Somebody chains onto the panel's handler; after the panel is gone the chain still works.
    int chained = 0;
    {
        TkolBrowserPanel third;
        third.SetDataSource(&source);
        // below is the third panel's handler, which itself calls the former one. The outer lambda
        // wraps it, and the panel dies at the closing brace.
        const auto below = source.OnStateChange();
        source.SetOnStateChange([&chained, below](TDataSource *s) {
            ++chained;
            below(s);
        });
    }
    ds.Edit();
    ds.Cancel();
    // Edit and Cancel each run the wrapper once, and the former handler too, taking 7 to 9. The
    // chain keeps working after the panel is gone.
    QCOMPARE(chained, 2);
    QCOMPARE(former, 9);
}

// CellColors takes a data column and draw state and returns background then text colour. An
// invalid background means default drawing.
void TestBrowserPanel::cellColours()
{
    Fixture f(3);
    TDBGrid *grid = f.panel->Grid();
    QVERIFY(!grid->CellColors(1, {}).first.isValid()); // no event: default drawing
    int plainCalls = 0;
    f.panel->SetOnGetColor([&](QObject *sender) {
        ++plainCalls;
        // QCOMPARE returns from the enclosing function on failure. Run inside a void lambda, it
        // can be used in a handler that returns a QColor.
        [&] { QCOMPARE(sender, grid); }();
        return QColor(255, 255, 200);
    });
    auto colours = grid->CellColors(1, {});
    QCOMPARE(colours.first, QColor(255, 255, 200));
    // Black text on the light background the handler returns.
    QCOMPARE(colours.second, QColor(Qt::black));
    QCOMPARE(plainCalls, 1);
    // Once set, the data-column event takes precedence over the plain colour event.
    f.panel->SetOnGetColorDataCol(
        [&](QObject *, int dataCol) { return dataCol == 2 ? QColor(0, 0, 128) : QColor(255, 255, 200); });
    colours = grid->CellColors(2, {});
    QCOMPARE(colours.first, QColor(0, 0, 128));
    QCOMPARE(colours.second, QColor(Qt::white)); // dark background, white text
    QCOMPARE(plainCalls, 1); // the data-column event decides alone
    // Selected and focused cells are drawn the default way.
    QVERIFY(!grid->CellColors(2, TGridDrawStateFlag::gdSelected).first.isValid());
    QVERIFY(!grid->CellColors(2, TGridDrawStateFlag::gdFocused).first.isValid());

    // On screen: an unselected row shows the colour.
    f.ds.Last();
    f.ds.First();
    const QImage image = grid->viewport()->grab().toImage();
    // SectionOfDataColumn maps data column 2 to its header section in the view.
    const QRect cell = grid->visualRect(grid->model()->index(1, grid->SectionOfDataColumn(2)));
    // Samples two pixels inside the cell so grid lines are not hit.
    QCOMPARE(image.pixelColor(cell.left() + 2, cell.top() + 2), QColor(0, 0, 128));
}

// Column helpers look up by exact, case-sensitive field name; unknown names return null or change
// nothing.
void TestBrowserPanel::columnHelpers()
{
    Fixture f(1);
    QVERIFY(f.panel->kolGetGridColumn(QStringLiteral("name")));
    QCOMPARE(f.panel->kolGetGridColumn(QStringLiteral("name"))->FieldName(), QStringLiteral("name"));
    QCOMPARE(f.panel->kolGetGridColumn(QStringLiteral("NAME")), nullptr);
    QCOMPARE(f.panel->kolGetGridColumn(QStringLiteral("missing")), nullptr);

    // Hiding a column sets its Visible flag and hides its header section too.
    f.panel->kolSetGridColumnVisible(QStringLiteral("id"), false);
    QVERIFY(!f.panel->Grid()->Columns()[0]->Visible());
    QVERIFY(f.panel->Grid()->horizontalHeader()->isSectionHidden(0));
    f.panel->kolSetGridColumnVisible(QStringLiteral("Id"), true); // no such column: nothing
    QVERIFY(!f.panel->Grid()->Columns()[0]->Visible());

    // The first colour applies when read-only and the second otherwise.
    f.panel->kolSetGridColumnReadOnly(QStringLiteral("qty"), true, Qt::lightGray, Qt::white);
    TColumn *qty = f.panel->kolGetGridColumn(QStringLiteral("qty"));
    QVERIFY(qty->ReadOnly());
    QCOMPARE(qty->Color(), QColor(Qt::lightGray));
    f.panel->kolSetGridColumnReadOnly(QStringLiteral("qty"), false, Qt::lightGray, Qt::white);
    QVERIFY(!qty->ReadOnly());
    QCOMPARE(qty->Color(), QColor(Qt::white));

    f.panel->Grid()->Columns()[1]->SetWidth(150);
    qty->SetWidth(60);
    // Caps wider columns (150 becomes 100), leaves narrower ones (60) alone, and updates the
    // header section size.
    f.panel->SetMaxColWidth(100);
    QCOMPARE(f.panel->Grid()->Columns()[1]->Width(), 100);
    QCOMPARE(qty->Width(), 60);
    QCOMPARE(f.panel->Grid()->horizontalHeader()->sectionSize(1), 100);
}

void TestBrowserPanel::flagsAndCaptions()
{
    Fixture f(1);
    TkolBrowserPanel *p = f.panel;
    // Without their events the flags stay off.
    p->SetNew_Enabled(true);
    QVERIFY(!p->New_Enabled());
    QVERIFY(!p->ButtonNew()->isEnabled());
    QVERIFY(!p->MenuNew()->isEnabled());
    p->SetOnNewClick([](QObject *) {});
    p->SetNew_Enabled(true);
    QVERIFY(p->New_Enabled() && p->ButtonNew()->isEnabled() && p->MenuNew()->isEnabled());
    p->SetOnEditClick([](QObject *) {});
    p->SetEdit_Visible(false);
    QVERIFY(!p->Edit_Visible() && p->ButtonEdit()->isHidden() && !p->MenuEdit()->isVisible());
    p->SetOnDeleteClick([](QObject *) {});
    p->SetDel_Enabled(false);
    QVERIFY(!p->ButtonDel()->isEnabled() && !p->MenuDel()->isEnabled());
    // Anzeige visibility also needs its event first.
    p->SetAnz_Visible(true);
    QVERIFY(!p->Anz_Visible());
    p->SetOnAnzeigeClick([](QObject *) {});
    p->SetAnz_Enabled(false);
    QVERIFY(!p->MenuAnzeige()->isEnabled());

    // Captions set the matching menu entry texts.
    p->SetEdit_Caption(QStringLiteral("Ändern..."));
    QCOMPARE(p->Edit_Caption(), QStringLiteral("Ändern..."));
    QCOMPARE(p->MenuEdit()->text(), QStringLiteral("Ändern..."));
    p->SetDel_Caption(QStringLiteral("Weg"));
    QCOMPARE(p->MenuDel()->text(), QStringLiteral("Weg"));

    // Caption fills the top label and is what PanelTopCaption reports.
    p->SetCaption(QStringLiteral("Kunden"));
    QCOMPARE(p->LabelTop()->text(), QStringLiteral("Kunden"));
    QCOMPARE(p->PanelTopCaption(), QStringLiteral("Kunden"));
    p->SetPanelTopVisible(false);
    QVERIFY(p->PanelTop()->isHidden());
    p->SetColorGrid(QColor(Qt::cyan));
    QCOMPARE(p->ColorGrid(), QColor(Qt::cyan));
    // Flat applies to the panel's tool buttons (auto-raise) and the navigator alike.
    p->SetFlat(true);
    QVERIFY(p->ButtonOK()->autoRaise() && p->Navigator()->Flat());

    int refreshed = 0, doubled = 0;
    // The navigator's refresh button raises the panel's refresh event.
    p->SetOnRefreshClick([&](QObject *) { ++refreshed; });
    QTest::mouseClick(p->Navigator()->ButtonRefresh(), Qt::LeftButton);
    QCOMPARE(refreshed, 1);
    p->SetOnDblClick([&](QObject *) { ++doubled; });
    // Double-clicks the centre of row 0, column 1 so the click lands on a data cell.
    const QRect cell = p->Grid()->visualRect(p->Grid()->model()->index(0, 1));
    QTest::mouseDClick(p->Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(doubled, 1);
}

// Navigator width is its visible button count times 24. It stays flush with the top bar's right
// edge.
void TestBrowserPanel::navigatorWidths()
{
    Fixture f(1);
    // With the bottom bar hidden, the navigator shows nine buttons, including post but not edit.
    f.panel->SetNavigator(true);
    QCOMPARE(f.panel->Navigator()->VisibleButtons(), 959u);
    QCOMPARE(f.panel->Navigator()->width(), 9 * 24);
    QVERIFY(f.panel->Navigator()->ButtonEdit()->isHidden());
    QVERIFY(!f.panel->Navigator()->ButtonPost()->isHidden());
    // Showing the bottom bar cuts the navigator back to five buttons.
    f.panel->SetPanelButtonVisible(true);
    QCOMPARE(f.panel->Navigator()->VisibleButtons(), 527u);
    QCOMPARE(f.panel->Navigator()->width(), 5 * 24);
    QCOMPARE(f.panel->Navigator()->x() + f.panel->Navigator()->width(), f.panel->PanelTop()->width());
}

// Saves a rearranged grid layout and loads it into a fresh grid through the same store.
void TestBrowserPanel::gridLayoutRoundTrip()
{
    QTemporaryDir dir;
    Db db(1);
    TDataSet ds;
    ds.SetConnectionName(db.Name());
    ds.SetTableName(QStringLiteral("items"));
    TDataSource source;
    source.SetDataSet(&ds);
    Tfm_Test form;
    // The store belongs to a Tfm_Test form, so its ini section is named "Tfm_Test".
    TkolParameter store(&form);
    store.SetDateiName(dir.filePath(QStringLiteral("Test.ini")));
    auto *grid = new TDBGrid(&form);
    grid->setObjectName(QStringLiteral("dbg"));
    grid->SetDataSource(&source);
    ds.Open();
    TDBGridColumns &cols = grid->Columns();
    // The table's field order is id, name, qty, as the fresh grid's first column confirms.
    cols.Move(2, 0); // qty, id, name
    cols[0]->SetTitle(QStringLiteral("Menge"));
    cols[0]->SetWidth(70);
    cols[1]->SetVisible(false);
    cols[2]->SetWidth(200);

    // With prefix P, keys are named Tfm_Test_P_dbg_<kind>_<position>, and a
    // Test_Tfm_Test_P_dbg.dat file is written beside the ini file.
    Speicher_GridLayout(store, QStringLiteral("P"), grid);
    const QString layoutFile = dir.filePath(QStringLiteral("Test_Tfm_Test_P_dbg.dat"));
    QCOMPARE(GridLayoutFileName(store, QStringLiteral("Tfm_Test_P"), grid), layoutFile);
    QVERIFY(QFile::exists(layoutFile));
    TmevIniFile ini(store.DateiName());
    // Keys are indexed by column position: position 0 is qty with width 70, position 1 is the
    // hidden id stored as "Nein".
    QCOMPARE(ini.ReadString(QStringLiteral("Tfm_Test"), QStringLiteral("Tfm_Test_P_dbg_Width_00"), QString()),
        QStringLiteral("70"));
    QCOMPARE(
        ini.ReadString(QStringLiteral("Tfm_Test"), QStringLiteral("Tfm_Test_P_dbg_Visible_01"), QString()),
        QStringLiteral("Nein"));
    QCOMPARE(ini.ReadString(QStringLiteral("Tfm_Test"), QStringLiteral("Tfm_Test_P_dbg_Width_02"), QString()),
        QStringLiteral("200"));

    // A fresh grid gets order, titles, widths and visibility back.
    auto *fresh = new TDBGrid(&form);
    fresh->setObjectName(QStringLiteral("dbg"));
    fresh->SetDataSource(&source);
    QCOMPARE(fresh->Columns()[0]->FieldName(), QStringLiteral("id"));
    // Restores column order, titles, widths and visibility from the file and keys onto the
    // default-ordered grid.
    Lade_GridLayout(store, QStringLiteral("P"), fresh);
    QCOMPARE(fresh->Columns().Count(), 3);
    QCOMPARE(fresh->Columns()[0]->FieldName(), QStringLiteral("qty"));
    QCOMPARE(fresh->Columns()[0]->Title(), QStringLiteral("Menge"));
    QCOMPARE(fresh->Columns()[0]->Width(), 70);
    QCOMPARE(fresh->Columns()[1]->FieldName(), QStringLiteral("id"));
    QVERIFY(!fresh->Columns()[1]->Visible());
    QCOMPARE(fresh->Columns()[2]->Width(), 200);
    // The header keeps sections in field order and reorders them visually. Visual position 0 shows
    // logical section 2 (qty), and logical section 0 (id) is hidden.
    QCOMPARE(fresh->horizontalHeader()->logicalIndex(0), 2);
    QVERIFY(fresh->horizontalHeader()->isSectionHidden(0));

    // The keys win over the file for widths and visibility.
    ini.WriteInteger(QStringLiteral("Tfm_Test"), QStringLiteral("Tfm_Test_P_dbg_Width_00"), 33);
    ini.WriteString(
        QStringLiteral("Tfm_Test"), QStringLiteral("Tfm_Test_P_dbg_Visible_01"), QStringLiteral("1"));
    Lade_GridLayout(store, QStringLiteral("P"), fresh);
    QCOMPARE(fresh->Columns()[0]->Width(), 33);
    QVERIFY(fresh->Columns()[1]->Visible());

    // No layout file under another prefix: nothing changes.
    Lade_GridLayout(store, QStringLiteral("Q"), fresh);
    QCOMPARE(fresh->Columns()[0]->Width(), 33);
}

// A one-column grid without an object name still gets its ini keys, but no .dat file.
void TestBrowserPanel::singleColumnGridWritesNoLayoutFile()
{
    QTemporaryDir dir;
    Tfm_Test form;
    TkolParameter store(&form);
    store.SetDateiName(dir.filePath(QStringLiteral("Test.ini")));
    auto *grid = new TDBGrid(&form);
    grid->Columns().Add()->SetFieldName(QStringLiteral("name"));
    grid->Columns()[0]->SetWidth(99);
    Speicher_GridLayout(store, QString(), grid);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Test_Tfm_Test_grid.dat"))));
    TmevIniFile ini(store.DateiName());
    // The empty prefix and empty grid name leave a doubled underscore in the key.
    QCOMPARE(ini.ReadInteger(QStringLiteral("Tfm_Test"), QStringLiteral("Tfm_Test__Width_00"), 0), 99);
    // So loading restores nothing, not even the width.
    grid->Columns()[0]->SetWidth(10);
    // Loading needs the .dat file, so even the stored width 99 is not applied.
    Lade_GridLayout(store, QString(), grid);
    QCOMPARE(grid->Columns()[0]->Width(), 10);
}

// Writes unreadable layout files where loading looks for them and checks that the grid keeps its
// two columns a and b.
void TestBrowserPanel::damagedLayoutFileKeepsColumns()
{
    QTemporaryDir dir;
    Tfm_Test form;
    TkolParameter store(&form);
    store.SetDateiName(dir.filePath(QStringLiteral("Test.ini")));
    auto *grid = new TDBGrid(&form);
    grid->setObjectName(QStringLiteral("dbg"));
    for (const char *field : { "a", "b" })
        grid->Columns().Add()->SetFieldName(QString::fromLatin1(field));
    // The file name built from "Tfm_Test" is the one Lade_GridLayout reads for an empty prefix.
    const QString file = GridLayoutFileName(store, QStringLiteral("Tfm_Test"), grid);
    // The first file is plain garbage. The second has the expected shape but lists one column
    // whose field z the grid lacks.
    for (const QByteArray &content :
        { QByteArray("garbage"), QByteArray("KolGridColumns\t1\nCount\t1\nColumn\tz\t\t64\t1\t0\t\n") }) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        Lade_GridLayout(store, QString(), grid);
        QCOMPARE(grid->Columns().Count(), 2);
        QCOMPARE(grid->Columns()[1]->FieldName(), QStringLiteral("b"));
    }
}

// Saving the whole store writes the panel's grid layout too, but loading the store leaves it
// alone.
void TestBrowserPanel::panelRowSavesGridLayout()
{
    // The browser panel must be a class the parameter store handles.
    QVERIFY(ParameterRowNames().contains(QStringLiteral("TkolBrowserPanel")));
    QTemporaryDir dir;
    Db db(1);
    TDataSet ds;
    ds.SetConnectionName(db.Name());
    ds.SetTableName(QStringLiteral("items"));
    TDataSource source;
    source.SetDataSet(&ds);
    Tfm_Test form;
    TkolParameter store(&form);
    store.SetDateiName(dir.filePath(QStringLiteral("Test.ini")));
    // The panel is tagged 1 below, matching the store's inclusive tag.
    store.SetTagInclusive(1);
    auto *panel = new TkolBrowserPanel(&form);
    panel->setObjectName(QStringLiteral("bp"));
    SetTag(panel, 1);
    panel->SetDataSource(&source);
    ds.Open();
    panel->Grid()->Columns()[1]->SetWidth(140);
    // Speichern writes every handled component of the form, the panel's grid among them.
    store.Speichern();
    // The panel's unnamed grid with an empty prefix.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Test__grid.dat"))));
    TmevIniFile ini(store.DateiName());
    // Keys from the store start with empty parts before Width and Visible, unlike the Tfm_Test_
    // keys of the direct calls. Visible is stored as "Ja".
    QCOMPARE(ini.ReadInteger(QStringLiteral("Tfm_Test"), QStringLiteral("__Width_01"), 0), 140);
    QCOMPARE(ini.ReadString(QStringLiteral("Tfm_Test"), QStringLiteral("__Visible_00"), QString()),
        QStringLiteral("Ja"));
    // Loading through the store restores nothing of the panel.
    panel->Grid()->Columns()[1]->SetWidth(20);
    // The width stays 20, so Laden did not restore the saved 140.
    store.Laden();
    QCOMPARE(panel->Grid()->Columns()[1]->Width(), 20);
}

// Creates the application object QtTest needs for widgets and runs every private slot.
QTEST_MAIN(TestBrowserPanel)
#include "tst_kox_BrowserPanel.moc"
