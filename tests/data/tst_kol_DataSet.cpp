/*
 * Qt Test cases for TDataSet, TDataSource, TDataLink and TDBGrid, each run against an in-memory
 * database whose items table is filled from a list of names. Each test sets a connection name and
 * a table name on a data set before Open. It then drives the cursor, the edit states and Post,
 * Cancel and Delete, and checks both the data set and db.Names(). Links and grids reach the data
 * set only through a TDataSource, so the tests attach them to a source and then follow its
 * notifications, state changes and detaching. The grid tests build on GridFixture and cover column
 * layout, the column file format, keys, editors and cell colours.
 */
#include "data/kol_DBGrid.h"
#include "data/kol_DataSet.h"
#include "support/MemoryDatabase.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QHeaderView>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace kol;

namespace {

// The test table: names must not be empty, as a required field of a real table.
class Db : public kol::test::MemoryDatabase
{
public:
    // An empty list gives an empty table, which emptyTable uses. kColumnsNameRequired makes a Post
    // without a name fail, which failedPostKeepsChanges relies on.
    explicit Db(const QStringList &names = {})
        : MemoryDatabase(names, kColumnsNameRequired)
    { }
};

// Records what a link hears, in order.
class RecordingLink : public TDataLink
{
public:
    // The tests clear this list before each step, so a comparison covers only the notifications of
    // that step, in the order they came.
    QStringList calls;

protected:
    // Each override appends one word, so comparing the whole list checks which notifications
    // arrived and in what order.
    void ActiveChanged() override { calls << QStringLiteral("active"); }
    void DataSetChanged() override { calls << QStringLiteral("changed"); }
    void EditingChanged() override { calls << QStringLiteral("editing"); }
};

// Gives "B" or "-" for Bof, then "E" or "-" for Eof, then "@" and the current row. For example,
// Last on three rows gives "-E@2".
QString Flags(TDataSet &ds)
{
    return QStringLiteral("%1%2@%3")
        .arg(ds.Bof() ? u"B"_s : u"-"_s, ds.Eof() ? u"E"_s : u"-"_s)
        .arg(ds.CurrentRow());
}

} // namespace

// QTest runs the private slots as test functions, and each slot ending in _data supplies the rows
// for the test of the same name.
class TestDataSet : public QObject
{
    Q_OBJECT
private slots:
    void navigation_data();
    void navigation();
    void emptyTable();
    void editPostAndCancel();
    void insertPostAndCancel();
    void moveWhileEditingPostsOrDiscards();
    void deleteRecords();
    void refreshKeepsRecord();
    void errors();
    void failedPostKeepsChanges();
    void sourceAndLinkNotifications();
    void destroyedSourceDetachesLinks();
    void masterDetail();

    void gridDefaultColumnsAndCurrentRow();
    void gridColumnLayout();
    void columnStreamRoundTrip();
    void columnStreamRejectsDamage_data();
    void columnStreamRejectsDamage();
    void gridEditingByKeys();
    void gridInsertDeleteEscape();
    void gridCellColours();
};

// Each row lists the steps taken on a fresh three-row data set and the Flags text expected
// afterwards. Reaching the last row does not set Eof; one more Next sets it while the cursor stays
// on row 2. Likewise, a Prior from row 0 only sets Bof.
void TestDataSet::navigation_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected");
    QTest::newRow("after open at the beginning") << QStringList() << "B-@0";
    QTest::newRow("next into the middle") << QStringList { u"next"_s } << u"--@1"_s;
    QTest::newRow("last is at the end") << QStringList { u"last"_s } << u"-E@2"_s;
    QTest::newRow("next onto the last row is not yet the end")
        << QStringList { u"next"_s, u"next"_s } << u"--@2"_s;
    QTest::newRow("next past the last row sets the end")
        << QStringList { u"next"_s, u"next"_s, u"next"_s } << u"-E@2"_s;
    QTest::newRow("prior before the first row sets the beginning")
        << QStringList { u"next"_s, u"prior"_s, u"prior"_s } << u"B-@0"_s;
    QTest::newRow("first after last") << QStringList { u"last"_s, u"first"_s } << u"B-@0"_s;
    QTest::newRow("prior from the end leaves it") << QStringList { u"last"_s, u"prior"_s } << u"--@1"_s;
    QTest::newRow("move to a row") << QStringList { u"move2"_s } << u"--@2"_s;
}

void TestDataSet::navigation()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    // The names a, b and c sit at rows 0 to 2, so the check after the loop can work out the
    // expected name from the row alone.
    Db db({ u"a"_s, u"b"_s, u"c"_s });
    TDataSet ds;
    ds.SetConnectionName(db.Name());
    ds.SetTableName(QStringLiteral("items"));
    ds.Open();
    QCOMPARE(ds.State(), TDataSetState::dsBrowse);
    QCOMPARE(ds.RecordCount(), 3);
    // Unknown step words are ignored, and the empty list of the first row checks the state right
    // after Open.
    for (const QString &s : steps) {
        if (s == u"next"_s)
            ds.Next();
        else if (s == u"prior"_s)
            ds.Prior();
        else if (s == u"first"_s)
            ds.First();
        else if (s == u"last"_s)
            ds.Last();
        else if (s == u"move2"_s)
            ds.MoveTo(2);
    }
    QCOMPARE(Flags(ds), expected);
    // The name must follow the cursor: on row 2, u'a' + 2 gives "c".
    QCOMPARE(ds.FieldValue(QStringLiteral("name")).toString(), QString(QChar(u'a' + ds.CurrentRow())));
}

// An empty table opens with Bof and Eof both set, and Next changes neither. FieldValue then
// returns an invalid QVariant rather than throwing.
void TestDataSet::emptyTable()
{
    Db db;
    TDataSet ds;
    ds.SetConnectionName(db.Name());
    ds.SetTableName(QStringLiteral("items"));
    ds.Open();
    QVERIFY(ds.Bof() && ds.Eof());
    QCOMPARE(ds.RecordCount(), 0);
    ds.Next();
    QVERIFY(ds.Bof() && ds.Eof());
    QVERIFY(!ds.FieldValue(QStringLiteral("name")).isValid());
    // Editing an empty data set starts a new record.
    ds.Edit();
    // Edit on an empty data set goes to dsInsert, not dsEdit.
    QCOMPARE(ds.State(), TDataSetState::dsInsert);
    ds.SetFieldValue(QStringLiteral("name"), QStringLiteral("first"));
    ds.Post();
    QCOMPARE(db.Names(), QStringList { u"first"_s });
    QCOMPARE(ds.RecordCount(), 1);
    QCOMPARE(ds.FieldValue(QStringLiteral("name")).toString(), QStringLiteral("first"));
    // Close must clear the cursor flags and the count as well as the state.
    ds.Close();
    QCOMPARE(ds.State(), TDataSetState::dsInactive);
    QVERIFY(ds.Bof() && ds.Eof());
    QCOMPARE(ds.RecordCount(), 0);
}

// Setting a field while browsing throws EDatabaseError. Edit starts with Modified false, and only
// a SetFieldValue makes it true.
void TestDataSet::editPostAndCancel()
{
    Db db({ u"a"_s, u"b"_s, u"c"_s });
    TDataSet ds;
    ds.SetConnectionName(db.Name());
    ds.SetTableName(QStringLiteral("items"));
    ds.Open();
    ds.Next();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.SetFieldValue(QStringLiteral("name"), QStringLiteral("x")));
    ds.Edit();
    QCOMPARE(ds.State(), TDataSetState::dsEdit);
    QVERIFY(!ds.Modified());
    ds.SetFieldValue(QStringLiteral("name"), QStringLiteral("B2"));
    QVERIFY(ds.Modified());
    QCOMPARE(db.Names(), (QStringList { u"a"_s, u"b"_s, u"c"_s })); // nothing reaches the table before Post
    // Post writes the row in place and keeps the cursor on row 1.
    ds.Post();
    QCOMPARE(ds.State(), TDataSetState::dsBrowse);
    QCOMPARE(db.Names(), (QStringList { u"a"_s, u"B2"_s, u"c"_s }));
    QCOMPARE(ds.CurrentRow(), 1);
    QCOMPARE(ds.FieldValue(QStringLiteral("name")).toString(), QStringLiteral("B2"));

    ds.Edit();
    ds.SetFieldValue(QStringLiteral("name"), QStringLiteral("lost"));
    // Cancel restores the value last posted, and the table is not touched.
    ds.Cancel();
    QCOMPARE(ds.State(), TDataSetState::dsBrowse);
    QCOMPARE(ds.FieldValue(QStringLiteral("name")).toString(), QStringLiteral("B2"));
    QCOMPARE(db.Names(), (QStringList { u"a"_s, u"B2"_s, u"c"_s }));
}

// Insert puts the new record at the cursor (row 1) and already counts it, so RecordCount is 4
// before any Post.
void TestDataSet::insertPostAndCancel()
{
    Db db({ u"a"_s, u"b"_s, u"c"_s });
    TDataSet ds;
    ds.SetConnectionName(db.Name());
    ds.SetTableName(QStringLiteral("items"));
    ds.Open();
    ds.Next();
    ds.Insert();
    QCOMPARE(ds.State(), TDataSetState::dsInsert);
    QCOMPARE(ds.CurrentRow(), 1);
    QCOMPARE(ds.RecordCount(), 4);
    // Cancel removes the unposted record and returns to "b", the record the cursor was on.
    ds.Cancel();
    QCOMPARE(ds.RecordCount(), 3);
    QCOMPARE(ds.FieldValue(QStringLiteral("name")).toString(), QStringLiteral("b"));

    ds.Insert();
    ds.SetFieldValue(QStringLiteral("name"), QStringLiteral("new"));
    // After Post the table lists the new name last, and the table gave it id 4.
    ds.Post();
    QCOMPARE(db.Names(), (QStringList { u"a"_s, u"b"_s, u"c"_s, u"new"_s }));
    QCOMPARE(ds.RecordCount(), 4);
    // The cursor stays on the new record, wherever the table puts it.
    QCOMPARE(ds.FieldValue(QStringLiteral("name")).toString(), QStringLiteral("new"));
    QCOMPARE(ds.FieldValue(QStringLiteral("id")).toInt(), 4);

    ds.First();
    // Append places the new record after the last row, at row 4 of the four records, wherever the
    // cursor was.
    ds.Append();
    QCOMPARE(ds.CurrentRow(), 4);
    ds.SetFieldValue(QStringLiteral("name"), QStringLiteral("end"));
    ds.Post();
    QCOMPARE(db.Names().last(), QStringLiteral("end"));
}

// Moving the cursor while in dsEdit posts the change first, so Next writes "A" to the table before
// moving to "b".
void TestDataSet::moveWhileEditingPostsOrDiscards()
{
    Db db({ u"a"_s, u"b"_s });
    TDataSet ds;
    ds.SetConnectionName(db.Name());
    ds.SetTableName(QStringLiteral("items"));
    ds.Open();
    ds.Edit();
    ds.SetFieldValue(QStringLiteral("name"), QStringLiteral("A"));
    ds.Next();
    QCOMPARE(ds.State(), TDataSetState::dsBrowse);
    QCOMPARE(db.Names(), (QStringList { u"A"_s, u"b"_s }));
    QCOMPARE(ds.FieldValue(QStringLiteral("name")).toString(), QStringLiteral("b"));

    // A new record that was never changed is dropped when the cursor moves on.
    ds.Insert();
    ds.First();
    QCOMPARE(ds.State(), TDataSetState::dsBrowse);
    QCOMPARE(ds.RecordCount(), 2);
    QCOMPARE(db.Names(), (QStringList { u"A"_s, u"b"_s }));
}

// Deleting the last row leaves the cursor on the new last row, which here is row 1, "b".
void TestDataSet::deleteRecords()
{
    Db db({ u"a"_s, u"b"_s, u"c"_s });
    TDataSet ds;
    ds.SetConnectionName(db.Name());
    ds.SetTableName(QStringLiteral("items"));
    ds.Open();
    ds.Last();
    ds.Delete();
    QCOMPARE(db.Names(), (QStringList { u"a"_s, u"b"_s }));
    QCOMPARE(ds.CurrentRow(), 1);
    QCOMPARE(ds.FieldValue(QStringLiteral("name")).toString(), QStringLiteral("b"));
    ds.First();
    // Deleting row 0 leaves the cursor on the record that followed it.
    ds.Delete();
    QCOMPARE(ds.FieldValue(QStringLiteral("name")).toString(), QStringLiteral("b"));
    ds.Delete();
    QVERIFY(ds.IsEmpty());
    QVERIFY(ds.Bof() && ds.Eof());
    // Delete on an empty data set throws.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Delete());
    // Deleting a record being inserted only drops it.
    db.Add(QStringLiteral("z"));
    // Refresh is needed for the data set to see the row added straight to the table.
    ds.Refresh();
    ds.Insert();
    ds.Delete();
    QCOMPARE(db.Names(), QStringList { u"z"_s });
}

// Refresh finds the current record again by its data, not by its row number. "b" moves from row 1
// to row 0 after "a" is removed and "d" is added.
void TestDataSet::refreshKeepsRecord()
{
    Db db({ u"a"_s, u"b"_s, u"c"_s });
    TDataSet ds;
    ds.SetConnectionName(db.Name());
    ds.SetTableName(QStringLiteral("items"));
    ds.Open();
    ds.Next();
    db.Exec(QStringLiteral("DELETE FROM items WHERE name = 'a'"));
    db.Add(QStringLiteral("d"));
    ds.Refresh();
    QCOMPARE(ds.RecordCount(), 3);
    QCOMPARE(ds.FieldValue(QStringLiteral("name")).toString(), QStringLiteral("b"));
    QCOMPARE(ds.CurrentRow(), 0);
    // A record that vanished leaves the cursor on the row at its place.
    ds.Last();
    db.Exec(QStringLiteral("DELETE FROM items WHERE name = 'd'"));
    // The rows are now b, c and d, with the cursor on d at row 2. Once d is gone, row 2 is past
    // the end, so the cursor lands on "c" with Eof set.
    ds.Refresh();
    QCOMPARE(ds.FieldValue(QStringLiteral("name")).toString(), QStringLiteral("c"));
    QVERIFY(ds.Eof());
}

// A failed Open throws EDatabaseError and leaves the data set inactive, and the message names the
// missing connection.
void TestDataSet::errors()
{
    Db db({ u"a"_s });
    TDataSet ds;
    ds.SetConnectionName(db.Name());
    ds.SetTableName(QStringLiteral("missing"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Open());
    QVERIFY(!ds.Active());
    ds.SetConnectionName(QStringLiteral("no such connection"));
    ds.SetTableName(QStringLiteral("items"));
    try {
        ds.Open();
        QFAIL("open without connection");
    } catch (const EDatabaseError &e) {
        QVERIFY(e.Message().contains(QStringLiteral("no such connection")));
    }
    // Moving a closed data set throws instead of doing nothing.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Next());
    ds.SetConnectionName(db.Name());
    // A read-only data set opens normally, but Edit, Insert and Delete each throw, leaving
    // dsBrowse and the table as they were.
    ds.SetReadOnly(true);
    ds.Open();
    QVERIFY(!ds.CanModify());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Edit());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Insert());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Delete());
    QCOMPARE(ds.State(), TDataSetState::dsBrowse);
    QCOMPARE(db.Names(), QStringList { u"a"_s });
}

// A Post that the table rejects keeps dsInsert and the values already set, so the caller can fix
// the record and post again.
void TestDataSet::failedPostKeepsChanges()
{
    Db db({ u"a"_s });
    TDataSet ds;
    ds.SetConnectionName(db.Name());
    ds.SetTableName(QStringLiteral("items"));
    ds.Open();
    ds.Insert();
    ds.SetFieldValue(QStringLiteral("qty"), 5); // name is NOT NULL
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Post());
    QCOMPARE(ds.State(), TDataSetState::dsInsert);
    QCOMPARE(ds.FieldValue(QStringLiteral("qty")).toInt(), 5);
    ds.SetFieldValue(QStringLiteral("name"), QStringLiteral("fixed"));
    ds.Post();
    QCOMPARE(db.Names(), (QStringList { u"a"_s, u"fixed"_s }));
}

void TestDataSet::sourceAndLinkNotifications()
{
    Db db({ u"a"_s, u"b"_s });
    TDataSet ds;
    ds.SetConnectionName(db.Name());
    ds.SetTableName(QStringLiteral("items"));
    TDataSource source;
    QList<TDataSetState> states;
    // The handler records each state the source reports. Next adds nothing, because a scroll
    // leaves the state at dsBrowse.
    source.SetOnStateChange([&](TDataSource *sender) {
        QCOMPARE(sender, &source);
        states << sender->State();
    });
    RecordingLink link;
    link.SetDataSource(&source);
    source.SetDataSet(&ds);
    QCOMPARE(source.State(), TDataSetState::dsInactive);
    QVERIFY(!link.Active());
    // Clears whatever attaching reported, so the next check sees only what Open produces.
    link.calls.clear();

    ds.Open();
    QVERIFY(link.Active());
    QCOMPARE(link.calls, (QStringList { u"active"_s, u"changed"_s }));
    link.calls.clear();
    ds.Next();
    QCOMPARE(link.calls, QStringList { u"changed"_s }); // a scroll is a change of the shown data
    link.calls.clear();
    ds.Edit();
    QVERIFY(link.Editing());
    QCOMPARE(link.calls, QStringList { u"editing"_s });
    link.calls.clear();
    ds.Cancel();
    // Cancel reports the end of editing first and then a data change, because the shown record
    // goes back to its old values.
    QCOMPARE(link.calls, (QStringList { u"editing"_s, u"changed"_s }));
    link.calls.clear();
    ds.Insert();
    ds.SetFieldValue(QStringLiteral("name"), QStringLiteral("n"));
    ds.Post();
    // Insert and Post each give an editing notice followed by a data change.
    QCOMPARE(link.calls, (QStringList { u"editing"_s, u"changed"_s, u"editing"_s, u"changed"_s }));
    ds.Close();
    QCOMPARE(states,
        (QList<TDataSetState> { TDataSetState::dsBrowse, TDataSetState::dsEdit, TDataSetState::dsBrowse,
            TDataSetState::dsInsert, TDataSetState::dsBrowse, TDataSetState::dsInactive }));
    QVERIFY(!link.Active());

    // A disabled source shows its links an inactive data set.
    ds.Open();
    // Turning the source off and on switches Active on the link while the data set stays open.
    source.SetEnabled(false);
    QVERIFY(!link.Active());
    source.SetEnabled(true);
    QVERIFY(link.Active());
}

// When a source is destroyed, its links lose it: DataSource() becomes nullptr and the link hears
// exactly one "active" notice.
void TestDataSet::destroyedSourceDetachesLinks()
{
    Db db({ u"a"_s });
    RecordingLink link;
    auto ds = std::make_unique<TDataSet>();
    ds->SetConnectionName(db.Name());
    ds->SetTableName(QStringLiteral("items"));
    ds->Open();
    {
        TDataSource source;
        source.SetDataSet(ds.get());
        link.SetDataSource(&source);
        QVERIFY(link.Active());
        link.calls.clear();
    }
    QCOMPARE(link.DataSource(), nullptr);
    QVERIFY(!link.Active());
    QCOMPARE(link.calls, QStringList { u"active"_s });

    TDataSource source;
    source.SetDataSet(ds.get());
    link.SetDataSource(&source);
    QVERIFY(link.Active());
    // When the data set is destroyed, the source's DataSet() is cleared, so its state reads
    // dsInactive and its link goes inactive.
    ds.reset();
    QCOMPARE(source.DataSet(), nullptr);
    QCOMPARE(source.State(), TDataSetState::dsInactive);
    QVERIFY(!link.Active());
}

// pets follows owners: its rows are those whose owner equals the name of the current owners
// record. The value "O'Brien" and the fourth pet's quoted owner value check that the master value
// is matched as plain data.
void TestDataSet::masterDetail()
{
    Db db;
    db.Exec(QStringLiteral("CREATE TABLE owners (id INTEGER PRIMARY KEY, name TEXT)"));
    db.Exec(QStringLiteral("INSERT INTO owners (name) VALUES ('plain'), ('O''Brien'), ('none')"));
    db.Exec(QStringLiteral("CREATE TABLE pets (id INTEGER PRIMARY KEY, owner TEXT, name TEXT)"));
    db.Exec(QStringLiteral("INSERT INTO pets (owner, name) VALUES ('plain', 'cat'), ('O''Brien', 'dog'),"
                           " ('O''Brien', 'fish'), ('x'' OR ''1''=''1', 'snake')"));
    TDataSet owners;
    owners.SetConnectionName(db.Name());
    owners.SetTableName(QStringLiteral("owners"));
    TDataSource ownerSource;
    ownerSource.SetDataSet(&owners);
    TDataSet pets;
    pets.SetConnectionName(db.Name());
    pets.SetTableName(QStringLiteral("pets"));
    pets.SetMasterSource(&ownerSource);
    pets.SetMasterLink(QStringLiteral("owner"), QStringLiteral("name"));
    pets.Open();
    QCOMPARE(pets.MasterSource(), &ownerSource);
    // The detail can be opened before its master and then shows no rows, filling itself once
    // owners opens.
    QCOMPARE(pets.RecordCount(), 0); // the master is closed
    owners.Open();
    QCOMPARE(pets.RecordCount(), 1);
    owners.Next();
    QCOMPARE(pets.RecordCount(), 2); // a quote in the master value is data, not SQL
    QCOMPARE(pets.FieldValue(QStringLiteral("name")).toString(), QStringLiteral("dog"));
    owners.Next();
    QCOMPARE(pets.RecordCount(), 0);
    pets.Insert();
    // Insert on the detail fills the link field from the current master record, "none".
    QCOMPARE(pets.FieldValue(QStringLiteral("owner")).toString(), QStringLiteral("none"));
    pets.SetFieldValue(QStringLiteral("name"), QStringLiteral("bird"));
    pets.Post();
    QCOMPARE(pets.RecordCount(), 1);
    pets.SetMasterSource(nullptr);
    // Without a master, all five pets show: the four seeded plus "bird".
    QCOMPARE(pets.RecordCount(), 5);
}

// ---- the grid -----------------------------------------------------------------------------------

namespace {

// The source is wired and the grid attached before Open, so the grid builds its rows from the open
// notification. The grid is shown and exposed before the tests use visualRect, clicks and grab.
struct GridFixture
{
    explicit GridFixture(const QStringList &names)
        : db(names)
    {
        ds.SetConnectionName(db.Name());
        ds.SetTableName(QStringLiteral("items"));
        source.SetDataSet(&ds);
        grid.setObjectName(QStringLiteral("dbg"));
        grid.resize(400, 300);
        grid.SetDataSource(&source);
        ds.Open();
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }
    // Maps a data column to its header section first, because customized columns can reorder
    // sections.
    QRect CellRect(int row, int dataCol)
    {
        return grid.visualRect(grid.model()->index(row, grid.SectionOfDataColumn(dataCol)));
    }
    Db db;
    TDataSet ds;
    TDataSource source;
    TDBGrid grid;
};

} // namespace

// Without custom columns the grid has one per field (id, name, qty), titled with the field name,
// and its current row follows the data set.
void TestDataSet::gridDefaultColumnsAndCurrentRow()
{
    GridFixture f({ u"a"_s, u"b"_s, u"c"_s });
    QCOMPARE(f.grid.Columns().Count(), 3);
    QVERIFY(!f.grid.Columns().Customized());
    QCOMPARE(f.grid.Columns()[1]->FieldName(), QStringLiteral("name"));
    QCOMPARE(f.grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("name"));
    QCOMPARE(f.grid.currentIndex().row(), 0);
    f.ds.Last();
    QCOMPARE(f.grid.currentIndex().row(), 2);
    // A click on a row moves the data set there.
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, f.CellRect(1, 1).center());
    QCOMPARE(f.ds.CurrentRow(), 1);
    QCOMPARE(f.ds.FieldValue(QStringLiteral("name")).toString(), QStringLiteral("b"));
    QTest::keyClick(&f.grid, Qt::Key_Down);
    QCOMPARE(f.ds.CurrentRow(), 2);
    QCOMPARE(f.grid.model()->headerData(2, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
    QCOMPARE(f.grid.model()->headerData(1, Qt::Vertical).toString(), QString());
    // Closing the data set empties the grid.
    f.ds.Close();
    QCOMPARE(f.grid.model()->rowCount(), 0);
    f.ds.Open();
    QCOMPARE(f.grid.model()->rowCount(), 3);
}

// After Clear, only the added columns are shown, in their order. qty becomes visual section 0
// (logical 2), name visual 1 (logical 1), and id, which has no column, is hidden.
void TestDataSet::gridColumnLayout()
{
    GridFixture f({ u"a"_s });
    TDBGridColumns &cols = f.grid.Columns();
    cols.Clear();
    TColumn *qty = cols.Add();
    qty->SetFieldName(QStringLiteral("qty"));
    qty->SetTitle(QStringLiteral("Menge"));
    qty->SetWidth(90);
    TColumn *name = cols.Add();
    name->SetFieldName(QStringLiteral("NAME")); // fields are found regardless of case
    name->SetWidth(150);
    QHeaderView *h = f.grid.horizontalHeader();
    QCOMPARE(h->logicalIndex(0), 2);
    QCOMPARE(h->logicalIndex(1), 1);
    QVERIFY(h->isSectionHidden(0)); // id has no column
    QCOMPARE(h->sectionSize(2), 90);
    QCOMPARE(h->sectionSize(1), 150);
    QCOMPARE(f.grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Menge"));
    qty->SetVisible(false);
    QVERIFY(h->isSectionHidden(2));
    // The layout survives the model being re-read.
    f.ds.Refresh();
    QVERIFY(h->isSectionHidden(2));
    QCOMPARE(h->sectionSize(1), 150);
    QCOMPARE(h->visualIndex(1), 1);
    // The user resizes and moves columns: the column objects follow.
    qty->SetVisible(true);
    // Changes made in the header flow back: a resize sets Width, and moving a section reorders the
    // collection and each column's Index.
    h->resizeSection(1, 111);
    QCOMPARE(name->Width(), 111);
    h->moveSection(h->visualIndex(1), 0);
    QCOMPARE(cols[0], name);
    QCOMPARE(name->Index(), 0);
}

// Saving and loading keep a title with a tab, a backslash and a newline. A column saved with
// defaults loads with TitleIsDefault true and an invalid Color.
void TestDataSet::columnStreamRoundTrip()
{
    GridFixture f({ u"a"_s });
    TDBGridColumns &cols = f.grid.Columns();
    cols.Clear();
    TColumn *c1 = cols.Add();
    c1->SetFieldName(QStringLiteral("name"));
    c1->SetTitle(QStringLiteral("Tab\there\\and\nline"));
    c1->SetWidth(123);
    c1->SetColor(QColor(10, 20, 30));
    c1->SetReadOnly(true);
    TColumn *c2 = cols.Add();
    c2->SetFieldName(QStringLiteral("id"));
    c2->SetVisible(false);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cols.dat"));
    cols.SaveToFile(file);

    TDBGrid other;
    other.Columns().LoadFromFile(file);
    QCOMPARE(other.Columns().Count(), 2);
    QVERIFY(other.Columns().Customized());
    TColumn *l1 = other.Columns()[0];
    QCOMPARE(l1->FieldName(), QStringLiteral("name"));
    QCOMPARE(l1->Title(), QStringLiteral("Tab\there\\and\nline"));
    QCOMPARE(l1->Width(), 123);
    QCOMPARE(l1->Color(), QColor(10, 20, 30));
    QVERIFY(l1->ReadOnly());
    QCOMPARE(other.Columns()[1]->FieldName(), QStringLiteral("id"));
    QVERIFY(!other.Columns()[1]->Visible());
    QVERIFY(other.Columns()[1]->TitleIsDefault());
    QVERIFY(!other.Columns()[1]->Color().isValid());

    // A missing file raises EFOpenError, and a path whose folder does not exist raises
    // EFCreateError.
    QVERIFY_THROWS_EXCEPTION(
        EFOpenError, other.Columns().LoadFromFile(dir.filePath(QStringLiteral("none.dat"))));
    QVERIFY_THROWS_EXCEPTION(
        EFCreateError, cols.SaveToFile(dir.filePath(QStringLiteral("no/such/dir/x.dat"))));
}

// Each row breaks one part of a stream made of a header line, a Count line and tab-separated
// Column lines.
void TestDataSet::columnStreamRejectsDamage_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("other format") << QByteArray("object Columns\n");
    QTest::newRow("unknown version") << QByteArray("KolGridColumns\t2\nCount\t0\n");
    QTest::newRow("count larger than lines")
        << QByteArray("KolGridColumns\t1\nCount\t2\nColumn\ta\t\t64\t1\t0\t\n");
    QTest::newRow("missing field") << QByteArray("KolGridColumns\t1\nCount\t1\nColumn\ta\t\t64\t1\t0\n");
    QTest::newRow("width not a number")
        << QByteArray("KolGridColumns\t1\nCount\t1\nColumn\ta\t\twide\t1\t0\t\n");
    QTest::newRow("bad escape") << QByteArray("KolGridColumns\t1\nCount\t1\nColumn\ta\\x\t\t64\t1\t0\t\n");
    QTest::newRow("bad colour") << QByteArray(
        "KolGridColumns\t1\nCount\t1\nColumn\ta\t\t64\t1\t0\tgreenish\n");
}

// The "kept" column is still there after every failed load, so a stream that throws EReadError
// leaves the columns as they were.
void TestDataSet::columnStreamRejectsDamage()
{
    QFETCH(QByteArray, content);
    TDBGrid grid;
    grid.Columns().Add()->SetFieldName(QStringLiteral("kept"));
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    QVERIFY_THROWS_EXCEPTION(EReadError, grid.Columns().LoadFromStream(&buffer));
    QCOMPARE(grid.Columns().Count(), 1);
    QCOMPARE(grid.Columns()[0]->FieldName(), QStringLiteral("kept"));
}

// The key-down handler records the data set state at the moment the grid sees Return.
void TestDataSet::gridEditingByKeys()
{
    GridFixture f({ u"a"_s, u"b"_s });
    QStringList keys;
    f.grid.SetOnKeyDown([&](TDBGrid *, int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return)
            keys << QStringLiteral("return:%1").arg(static_cast<int>(f.ds.State()));
    });
    f.grid.setFocus();
    f.grid.setCurrentIndex(f.grid.model()->index(1, 1));
    QCOMPARE(f.ds.CurrentRow(), 1);
    // F2 opens a QLineEdit on the current cell. QTRY_VERIFY waits because focus reaches the editor
    // through the event loop.
    QTest::keyClick(&f.grid, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(f.grid.indexWidget(f.grid.model()->index(1, 1)));
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("bee"));
    QCOMPARE(f.ds.State(), TDataSetState::dsBrowse); // nothing written until the editor commits
    QTest::keyClick(editor, Qt::Key_Return);
    // The value is written into the record (edit state) before the grid sees the Return.
    QCOMPARE(keys, QStringList { QStringLiteral("return:%1").arg(static_cast<int>(TDataSetState::dsEdit)) });
    QCOMPARE(f.ds.FieldValue(QStringLiteral("name")).toString(), QStringLiteral("bee"));
    f.ds.Post();
    QCOMPARE(f.db.Names(), (QStringList { u"a"_s, u"bee"_s }));

    // A read-only column, a read-only grid and a grid without the editing option open no editor.
    f.grid.Columns()[1]->SetReadOnly(true);
    QVERIFY(!(f.grid.model()->flags(f.grid.model()->index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(f.grid.model()->flags(f.grid.model()->index(0, 2)) & Qt::ItemIsEditable);
    f.grid.SetReadOnly(true);
    QVERIFY(!(f.grid.model()->flags(f.grid.model()->index(0, 2)) & Qt::ItemIsEditable));
    f.grid.SetReadOnly(false);
    // Turning off dgEditing also sets NoEditTriggers, so no key or click opens an editor.
    f.grid.SetOptions(f.grid.Options() & ~TDBGridOptions(TDBGridOption::dgEditing));
    QVERIFY(!(f.grid.model()->flags(f.grid.model()->index(0, 2)) & Qt::ItemIsEditable));
    QCOMPARE(f.grid.editTriggers(), QAbstractItemView::NoEditTriggers);
}

void TestDataSet::gridInsertDeleteEscape()
{
    GridFixture f({ u"a"_s, u"b"_s });
    // The answer for each confirmation is queued before the key press that asks for it.
    test::DialogScript script;
    f.grid.setFocus();
    // Key_Insert inserts at the current row 0, and the vertical header marks the new row with "*".
    // Escape cancels it.
    QTest::keyClick(&f.grid, Qt::Key_Insert);
    QCOMPARE(f.ds.State(), TDataSetState::dsInsert);
    QCOMPARE(f.grid.model()->rowCount(), 3);
    QCOMPARE(f.grid.model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("*"));
    QTest::keyClick(&f.grid, Qt::Key_Escape);
    QCOMPARE(f.ds.State(), TDataSetState::dsBrowse);
    QCOMPARE(f.grid.model()->rowCount(), 2);

    script.QueueMessageAnswer(mrCancel);
    // With dgConfirmDelete set, Ctrl+Delete asks first. mrCancel keeps both rows, and mrOk deletes
    // the current row "a".
    QTest::keyClick(&f.grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(script.Messages().size(), 1);
    QCOMPARE(script.Messages()[0].text, QStringLiteral("Datensatz löschen?"));
    QCOMPARE(f.db.Names().size(), 2);
    script.QueueMessageAnswer(mrOk);
    QTest::keyClick(&f.grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f.db.Names(), QStringList { u"b"_s });

    // Without confirm-delete nothing is asked; a key-down handler may swallow a key.
    f.grid.SetOptions(f.grid.Options() & ~TDBGridOptions(TDBGridOption::dgConfirmDelete));
    f.grid.SetOnKeyDown([](TDBGrid *, int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Insert)
            key = 0;
    });
    QTest::keyClick(&f.grid, Qt::Key_Insert);
    QCOMPARE(f.ds.State(), TDataSetState::dsBrowse);
    QTest::keyClick(&f.grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(script.Messages().size(), 2);
    QVERIFY(f.db.Names().isEmpty());
}

// CellColors returns a pair of background and text colour. Unselected, the column colour is the
// background and the text colour is invalid; selected, no background is given.
void TestDataSet::gridCellColours()
{
    GridFixture f({ u"a"_s, u"b"_s });
    f.grid.SetOptions(f.grid.Options() | TDBGridOption::dgRowSelect);
    f.grid.Columns()[1]->SetColor(QColor(Qt::yellow));
    auto colours = f.grid.CellColors(1, {});
    QCOMPARE(colours.first, QColor(Qt::yellow));
    QVERIFY(!colours.second.isValid());
    QVERIFY(!f.grid.CellColors(1, TGridDrawStateFlag::gdSelected).first.isValid());
    QList<int> asked;
    f.grid.SetOnDrawColumnCell(
        [&](TDBGrid *, int dataCol, TColumn *column, TGridDrawState state, QColor &bg, QColor &text) {
            asked << dataCol;
            QCOMPARE(column, f.grid.Columns()[dataCol]);
            if (dataCol == 2 && !state)
                bg = QColor(0, 0, 128), text = QColor(Qt::white);
        });
    // Painted for real: the unselected second row shows the colours.
    f.ds.Last();
    // Ends on row 0, so with dgRowSelect row 1 is the unselected row whose painted pixels are
    // checked.
    f.ds.First();
    const QImage image = f.grid.viewport()->grab().toImage();
    const QRect qtyCell = f.CellRect(1, 2);
    const QRect nameCell = f.CellRect(1, 1);
    // Samples 2 pixels inside the cell corner to read the fill and not the grid line.
    QCOMPARE(image.pixelColor(qtyCell.left() + 2, qtyCell.top() + 2), QColor(0, 0, 128));
    QCOMPARE(image.pixelColor(nameCell.left() + 2, nameCell.top() + 2), QColor(Qt::yellow));
    QVERIFY(asked.contains(2));
    // The selected first row keeps the selection colour.
    const QRect selected = f.CellRect(0, 2);
    QVERIFY(image.pixelColor(selected.left() + 2, selected.top() + 2) != QColor(0, 0, 128));
}

QTEST_MAIN(TestDataSet)
#include "tst_kol_DataSet.moc"
