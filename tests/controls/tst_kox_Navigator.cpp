/*
 * Checks the navigator strip: ten fixed tool buttons, how they are laid out and docked, which of
 * them are enabled, and what their clicks do. The enabled rules follow a data set reached through
 * a data source, so those tests use Bound, which opens a table in a private in-memory database,
 * wires it to a TkolNavigator, and then steps through browse, edit, insert, close and detach.
 * Layout and docking tests use a bare TkolNavigatorX inside a sized parent and read pixel
 * positions after show(). Enabled() turns the state of all buttons into one string, so a single
 * comparison checks the whole strip.
 */
#include "controls/kox_ColorButton.h"
#include "controls/kox_Navigator.h"
#include "platform/Application.h"
#include "support/MemoryDatabase.h"
#include "support/TestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

using namespace kol;

namespace {

// A private in-memory SQLite table "items" with a given number of rows.
using Db = kol::test::MemoryDatabase;

// "FPNL nED PC R": enabled buttons as letters, "-" for disabled ones, in creation order.
QString Enabled(const TkolNavigatorX &nav)
{
    // One letter per button, by index in creation order: First, Prior, Next, Last, New, Del, Edit,
    // Post, Cancel, Refresh.
    const QString letters = QStringLiteral("FPNLnDEpcR");
    QString out;
    // Reads SpeedButtons() on every pass, so the string follows whatever order the navigator
    // reports and can be checked against the order pinned down in buttons().
    for (int i = 0; i < nav.SpeedButtons().size(); ++i)
        out += nav.SpeedButtons()[i]->isEnabled() ? letters[i] : QChar(u'-');
    return out;
}

// Builds a form with a navigator bound to an open-able data set over a table of the given number
// of rows.
struct Bound
{
    explicit Bound(int rows)
        : db(rows)
    {
        ds.SetConnectionName(db.Name());
        ds.SetTableName(QStringLiteral("items"));
        // The data source and the navigator are children of parent, so parent's destructor deletes
        // them; detachingDataSource deletes source by hand, and Qt then removes it from parent's
        // children.
        source = new TDataSource(&parent);
        source->SetDataSet(&ds);
        nav = new TkolNavigator(&parent);
        nav->SetDataSource(source);
        parent.resize(400, 100);
        parent.show();
    }
    // QTest::mouseClick sends a press and a release to the button's centre, so the button's
    // clicked handling runs synchronously before the next line.
    void Click(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Declaration order matters: ds is set up from the first member in the constructor body, and
    // members are destroyed in reverse, so parent (with nav and source) goes before ds is torn
    // down.
    Db db;
    TDataSet ds;
    QWidget parent;
    TDataSource *source = nullptr;
    TkolNavigator *nav = nullptr;
};

} // namespace

class TestNavigator : public QObject
{
    Q_OBJECT
private slots:
    void buttons();
    void layout_data();
    void layout();
    void hidingEveryButtonKeepsSizeAndPlace();
    void visibilityFlags();
    void docking();
    void enabledRules();
    void editingRules();
    void emptyTable();
    void detachingDataSource();
    void clicksRaiseEventsAndMove();
    void buttonEnabledAndFlat();
    void contrastTextColor_data();
    void contrastTextColor();
};

// Without a parent or a data set, this pins down each button's identity, text, size and icon, and
// the navigator's default properties.
void TestNavigator::buttons()
{
    TkolNavigatorX nav;
    struct Row
    {
        QToolButton *button;
        const char *name, *hint;
        int row;
    };
    // The last column is the row each button takes in the two-row layout: the moves and Refresh
    // sit in row 1, the editing buttons in row 2, as layout() checks.
    const Row rows[] = {
        { nav.ButtonFirst(), "bbFirst", "Zum ersten Eintrag", 1 },
        { nav.ButtonPrior(), "bbPrior", "Einen Eintrag zurück", 1 },
        { nav.ButtonNext(), "bbNext", "Einen Eintrag vor", 1 },
        { nav.ButtonLast(), "bbLast", "Zum letzten Eintrag", 1 },
        { nav.ButtonNew(), "bbNew", "Neuen Eintrag anlegen", 2 },
        { nav.ButtonDel(), "bbDel", "Angezeigten Eintrag löschen", 2 },
        { nav.ButtonEdit(), "bbEdit", "Angezeigten Eintrag bearbeiten", 2 },
        { nav.ButtonPost(), "bbPost", "Bearbeitung speichern", 2 },
        { nav.ButtonCancel(), "bbCancel", "Bearbeitung abbrechen", 2 },
        { nav.ButtonRefresh(), "bbRefresh", "Anzeige aktualisieren", 1 },
    };
    QCOMPARE(nav.SpeedButtons().size(), 10);
    for (int i = 0; i < 10; ++i) {
        QToolButton *b = rows[i].button;
        QCOMPARE(nav.SpeedButtons()[i], b); // creation order
        QCOMPARE(b->objectName(), QString::fromLatin1(rows[i].name));
        QCOMPARE(b->toolTip(), QString::fromUtf8(rows[i].hint));
        QCOMPARE(Tag(b), rows[i].row);
        // 24 by 24 is the step used in every position check below, for example the tenth button at
        // x = 9 * 24 = 216.
        QCOMPARE(b->size(), QSize(24, 24));
        QVERIFY(b->text().isEmpty());
        QVERIFY2(!b->icon().isNull(), rows[i].name);
        QVERIFY(!b->isHidden());
    }
    // The glyph resources hold the normal and the disabled image side by side, 13 pixels high.
    for (const char *name : { "KOL_FIRST", "KOL_LAST", "KOL_INSERT", "KOL_DELETE", "KOL_EDIT", "KOL_POST",
             "KOL_CANCEL", "KOL_REFRESH" })
        QCOMPARE(QPixmap(QStringLiteral(":/") + QLatin1String(name)).size(), QSize(28, 13));
    // The Prior and Next glyphs are narrower: each half is 10 pixels wide instead of 14.
    QCOMPARE(QPixmap(QStringLiteral(":/KOL_PRIOR")).size(), QSize(20, 13));
    QCOMPARE(QPixmap(QStringLiteral(":/KOL_NEXT")).size(), QSize(20, 13));
    // The icon must give the disabled mode its own image; an icon that reused the normal picture
    // for both modes would fail here.
    const QIcon icon = nav.ButtonFirst()->icon();
    QVERIFY(icon.pixmap(QSize(14, 13), QIcon::Normal).toImage()
        != icon.pixmap(QSize(14, 13), QIcon::Disabled).toImage());

    QCOMPARE(nav.VisibleButtons(), 527u);
    QVERIFY(nav.EditButtonsVisible() && nav.MoveButtonsVisible() && nav.RefreshButtonVisible());
    // Aufbau is still true before the widget is shown; layout() checks that it is false once the
    // parent is shown.
    QVERIFY(nav.Aufbau());
    QVERIFY(nav.Einzeilig());
    QCOMPARE(nav.ButtonAlign(), TAlign::alRight);
    QVERIFY(nav.ButtonEnabled());
    QVERIFY(!nav.Flat());
}

void TestNavigator::layout_data()
{
    // One row per layout case; the visible column is a button set in which bit i stands for button
    // i in creation order.
    QTest::addColumn<bool>("einzeilig");
    QTest::addColumn<int>("visible"); // -1: as constructed
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("places"); // "x,y" of each visible button in creation order
    QTest::newRow("new navigator, one row: all ten in creation order")
        << true << -1 << QSize(240, 24) << "0,0 24,0 48,0 72,0 96,0 120,0 144,0 168,0 192,0 216,0";
    // Two rows are four buttons wide: the four moves go along the top, the five editing buttons
    // along y = 24, and Refresh ends the top row at x = 96, giving 5 * 24 by 2 * 24.
    QTest::newRow("two rows: moves and refresh above, editing below")
        << false << -1 << QSize(120, 48) << "0,0 24,0 48,0 72,0 0,24 24,24 48,24 72,24 96,24 96,0";
    QTest::newRow("527 hides the editing buttons")
        << true << 527 << QSize(120, 24) << "0,0 24,0 48,0 72,0 96,0";
    // When the second row would be empty, the strip keeps a height of 24 instead of 48.
    QTest::newRow("527 in two rows stays one row high")
        << false << 527 << QSize(120, 24) << "0,0 24,0 48,0 72,0 96,0";
    // 959 has bits 0 to 5 and 7 to 9 set, leaving out only bit 6 (Edit), so nine buttons close up
    // to 9 * 24 = 216 wide.
    QTest::newRow("959: all but edit")
        << true << 959 << QSize(216, 24) << "0,0 24,0 48,0 72,0 96,0 120,0 144,0 168,0 192,0";
    // 0x1F << 4 sets bits 4 to 8, the five editing buttons; in two rows they stay on the lower row
    // at y = 24 even though the upper row is empty.
    QTest::newRow("only editing buttons in two rows")
        << false << (0x1F << 4) << QSize(120, 48) << "0,24 24,24 48,24 72,24 96,24";
}

void TestNavigator::layout()
{
    QFETCH(bool, einzeilig);
    QFETCH(int, visible);
    QFETCH(QSize, size);
    QFETCH(QString, places);
    QWidget parent;
    parent.resize(500, 200);
    auto *nav = new TkolNavigatorX(&parent);
    nav->SetEinzeilig(einzeilig);
    // -1 keeps the set the navigator was built with, which in the first two rows shows all ten
    // buttons.
    if (visible >= 0)
        nav->SetVisibleButtons(static_cast<TkolButtonSet>(visible));
    parent.show();
    QVERIFY(!nav->Aufbau());
    QCOMPARE(nav->size(), size);
    // Breite and Hoehe must report the same size as the widget itself.
    QCOMPARE(QSize(nav->Breite(), nav->Hoehe()), size);
    QStringList got;
    for (QToolButton *b : nav->SpeedButtons()) {
        if (!b->isHidden())
            got << QStringLiteral("%1,%2").arg(b->x()).arg(b->y());
    }
    QCOMPARE(got.join(u' '), places);
    // Docked right by default.
    QCOMPARE(nav->x() + nav->width(), 500);
}

void TestNavigator::hidingEveryButtonKeepsSizeAndPlace()
{
    QWidget parent;
    parent.resize(500, 200);
    auto *nav = new TkolNavigatorX(&parent);
    parent.show();
    const QRect before = nav->geometry();
    QCOMPARE(before.size(), QSize(240, 24));
    // An empty set does not shrink the strip to nothing: size and position stay as they were.
    nav->SetVisibleButtons(0);
    QCOMPARE(nav->geometry(), before);
}

void TestNavigator::visibilityFlags()
{
    TkolNavigatorX nav;
    // The size checks below rely on the navigator having been built without ever being shown.
    nav.HandleNeeded();
    nav.SetEditButtonsVisible(false);
    QCOMPARE(nav.VisibleButtons(), 527u);
    QVERIFY(nav.ButtonNew()->isHidden() && nav.ButtonPost()->isHidden());
    QCOMPARE(nav.size(), QSize(120, 24));
    nav.SetRefreshButtonVisible(false);
    // Removing bit 9 (Refresh) from 527 leaves bits 0 to 3, the four moves, which is 15.
    QCOMPARE(nav.VisibleButtons(), 15u);
    QVERIFY(nav.ButtonRefresh()->isHidden());
    nav.SetMoveButtonsVisible(false);
    QCOMPARE(nav.VisibleButtons(), 0u);
    nav.SetEditButtonsVisible(true);
    // With the moves and Refresh already off, turning the editing buttons on yields exactly the
    // editing set.
    QCOMPARE(nav.VisibleButtons(), kolEditButtonSet);
    QVERIFY(nav.EditButtonsVisible());
    // Five editing buttons in one row: 5 * 24 = 120 wide.
    QCOMPARE(nav.size(), QSize(120, 24));
    QVERIFY(!nav.ButtonEdit()->isHidden() && nav.ButtonFirst()->isHidden());
}

void TestNavigator::docking()
{
    QWidget parent;
    parent.resize(400, 100);
    auto *nav = new TkolNavigatorX(&parent);
    nav->move(10, 10);
    parent.show();
    // The move to (10, 10) keeps its y, but right docking sets x = 400 - 240 = 160.
    QCOMPARE(nav->geometry(), QRect(160, 10, 240, 24)); // right
    nav->SetButtonAlign(TAlign::alLeft);
    QCOMPARE(nav->pos(), QPoint(0, 10));
    nav->SetButtonAlign(TAlign::alBottom);
    // Bottom docking: y = 100 - 24 = 76, and x goes to the left edge.
    QCOMPARE(nav->pos(), QPoint(0, 76));
    // A bottom-docked strip that grows ends flush with the bottom edge.
    nav->SetEinzeilig(false);
    // Two rows are 120 by 48, so the bottom edge stays at 100: y = 100 - 48 = 52.
    QCOMPARE(nav->geometry(), QRect(0, 52, 120, 48));
    nav->SetButtonAlign(TAlign::alTop);
    QCOMPARE(nav->pos(), QPoint(0, 0));
    nav->SetButtonAlign(TAlign::alNone);
    nav->move(33, 44);
    nav->SetEinzeilig(true);
    // With alNone the strip keeps the position it was moved to, and only its size changes back to
    // one row.
    QCOMPARE(nav->geometry(), QRect(33, 44, 240, 24));
    // Right-docked strips follow the parent's width.
    nav->SetButtonAlign(TAlign::alRight);
    parent.resize(600, 100);
    // Right docking follows the resize: 600 - 240 = 360.
    QCOMPARE(nav->x(), 360);
}

void TestNavigator::enabledRules()
{
    Bound b(3);
    // Only Refresh is enabled while the data set is closed.
    QCOMPARE(Enabled(*b.nav), QStringLiteral("---------R")); // closed data set
    b.ds.Open();
    // At the first of three rows, First and Prior are off, and Post and Cancel are off because the
    // set is only browsing.
    QCOMPARE(Enabled(*b.nav), QStringLiteral("--NLnDE--R")); // at the first record
    b.Click(b.nav->ButtonNext());
    QCOMPARE(b.ds.CurrentRow(), 1);
    QCOMPARE(Enabled(*b.nav), QStringLiteral("FPNLnDE--R")); // in the middle
    b.Click(b.nav->ButtonLast());
    QCOMPARE(b.ds.CurrentRow(), 2);
    // At the last row, Next and Last turn off instead.
    QCOMPARE(Enabled(*b.nav), QStringLiteral("FP--nDE--R")); // at the end
    b.Click(b.nav->ButtonPrior());
    QCOMPARE(Enabled(*b.nav), QStringLiteral("FPNLnDE--R"));
    b.Click(b.nav->ButtonFirst());
    QCOMPARE(b.ds.CurrentRow(), 0);
    QCOMPARE(Enabled(*b.nav), QStringLiteral("--NLnDE--R"));
    // A disabled navigator shows the inactive rule; enabled again it follows the data set.
    b.nav->setEnabled(false);
    QCOMPARE(Enabled(*b.nav), QStringLiteral("----------")); // Qt disables the children with it
    b.nav->setEnabled(true);
    QCOMPARE(Enabled(*b.nav), QStringLiteral("--NLnDE--R"));
    b.ds.Close();
    QCOMPARE(Enabled(*b.nav), QStringLiteral("---------R"));
}

void TestNavigator::editingRules()
{
    Bound b(3);
    b.ds.Open();
    b.ds.Next();
    b.ds.Edit();
    // While editing only Post and Cancel are enabled, so no move or new edit can start until the
    // change is posted or cancelled.
    QCOMPARE(Enabled(*b.nav), QStringLiteral("-------pc-"));
    b.ds.SetFieldValue(QStringLiteral("name"), QStringLiteral("x"));
    b.ds.Post();
    QCOMPARE(Enabled(*b.nav), QStringLiteral("FPNLnDE--R"));
    // Insert enables the same pair as Edit.
    b.ds.Insert();
    QCOMPARE(Enabled(*b.nav), QStringLiteral("-------pc-"));
    b.ds.Cancel();
    QCOMPARE(Enabled(*b.nav), QStringLiteral("FPNLnDE--R"));
}

void TestNavigator::emptyTable()
{
    Bound b(0);
    b.ds.Open();
    // With no rows, every move is off, while New, Del and Edit stay enabled.
    QCOMPARE(Enabled(*b.nav), QStringLiteral("----nDE--R"));
    b.ds.Insert();
    QCOMPARE(Enabled(*b.nav), QStringLiteral("-------pc-"));
    b.ds.Cancel();
    QCOMPARE(Enabled(*b.nav), QStringLiteral("----nDE--R"));
}

void TestNavigator::detachingDataSource()
{
    Bound b(3);
    b.ds.Open();
    b.ds.Next();
    QCOMPARE(Enabled(*b.nav), QStringLiteral("FPNLnDE--R"));
    // Deleting the source must clear the navigator's pointer; the next line checks this, and the
    // state after it shows the navigator treats this as having no data set.
    delete b.source; // the data-source component is removed from the form
    QCOMPARE(b.nav->DataSource(), nullptr);
    QCOMPARE(Enabled(*b.nav), QStringLiteral("---------R"));
    // A move without data set does nothing.
    b.Click(b.nav->ButtonRefresh());
    // Row 1, where Next left it, shows that the Refresh click did not move the data set.
    QCOMPARE(b.ds.CurrentRow(), 1);

    TDataSource other;
    other.SetDataSet(&b.ds);
    // Binding to a fresh source over the same open set picks up its current row at once.
    b.nav->SetDataSource(&other);
    QCOMPARE(Enabled(*b.nav), QStringLiteral("FPNLnDE--R"));
    b.nav->SetDataSource(nullptr);
    QCOMPARE(Enabled(*b.nav), QStringLiteral("---------R"));
    b.ds.Next(); // no longer heard
    QCOMPARE(Enabled(*b.nav), QStringLiteral("---------R"));
}

void TestNavigator::clicksRaiseEventsAndMove()
{
    Bound b(3);
    b.ds.Open();
    QStringList events;
    // Returns a handler that logs the handler name, the sender's object name and the row at the
    // time of the call; name points to a string literal, so capturing the pointer by value stays
    // valid.
    const auto record = [&](const char *name) {
        return [&events, name, &b](QObject *sender) {
            events << QStringLiteral("%1:%2@%3")
                          .arg(QLatin1String(name), sender->objectName())
                          .arg(b.ds.CurrentRow());
        };
    };
    b.nav->SetOnFirstClick(record("first"));
    b.nav->SetOnPriorClick(record("prior"));
    b.nav->SetOnNextClick(record("next"));
    b.nav->SetOnLastClick(record("last"));
    b.nav->SetOnNewClick(record("new"));
    b.nav->SetOnEditClick(record("edit"));
    b.nav->SetOnDelClick(record("del"));
    b.nav->SetOnRefreshClick(record("refresh"));
    // Trace from row 0: next logs @0 and moves to 1, last logs @1 and moves to 2, prior logs @2
    // and moves to 1, first logs @1 and moves back to 0.
    b.Click(b.nav->ButtonNext());
    b.Click(b.nav->ButtonLast());
    b.Click(b.nav->ButtonPrior());
    b.Click(b.nav->ButtonFirst());
    // The event comes first, then the move.
    QCOMPARE(events,
        (QStringList { u"next:bbNext@0"_s, u"last:bbLast@1"_s, u"prior:bbPrior@2"_s, u"first:bbFirst@1"_s }));
    events.clear();
    b.Click(b.nav->ButtonNew());
    b.Click(b.nav->ButtonEdit());
    b.Click(b.nav->ButtonDel());
    b.Click(b.nav->ButtonRefresh());
    QCOMPARE(events,
        (QStringList { u"new:bbNew@0"_s, u"edit:bbEdit@0"_s, u"del:bbDel@0"_s, u"refresh:bbRefresh@0"_s }));
    // The owner performs those actions: the data set is untouched.
    QCOMPARE(b.ds.State(), TDataSetState::dsBrowse);
    // The data set still holds its three rows: the Del click changed nothing.
    QCOMPARE(b.ds.RecordCount(), 3);

    b.ds.Edit();
    events.clear();
    b.nav->SetOnPostClick(record("post"));
    b.nav->SetOnCancelClick(record("cancel"));
    b.Click(b.nav->ButtonPost());
    b.Click(b.nav->ButtonCancel());
    QCOMPARE(events, (QStringList { u"post:bbPost@0"_s, u"cancel:bbCancel@0"_s }));
    // The Post and Cancel clicks only raise their events; the data set stays in edit mode.
    QCOMPARE(b.ds.State(), TDataSetState::dsEdit);

    // An exception from a handler ends at the button: the message shows, nothing crashes.
    test::DialogScript script;
    // Back to browse mode, so that Next is enabled again and can be clicked.
    b.ds.Cancel();
    b.nav->SetOnNextClick([](QObject *) { throw Exception(QStringLiteral("kaputt")); });
    b.Click(b.nav->ButtonNext());
    QCOMPARE(script.Messages().size(), 1);
    QCOMPARE(script.Messages()[0].text, QStringLiteral("kaputt"));
    // The handler threw before the move, so the row is still 0.
    QCOMPARE(b.ds.CurrentRow(), 0);
}

void TestNavigator::buttonEnabledAndFlat()
{
    TkolNavigatorX nav;
    nav.SetButtonEnabled(false);
    // SetButtonEnabled(false) turns off every button regardless of any other rule.
    QCOMPARE(Enabled(nav), QStringLiteral("----------"));
    nav.SetButtonEnabled(true);
    // With no data source, this navigator enables all ten buttons once ButtonEnabled is true.
    QCOMPARE(Enabled(nav), QStringLiteral("FPNLnDEpcR"));
    nav.SetFlat(true);
    for (QToolButton *b : nav.SpeedButtons())
        QVERIFY(b->autoRaise());
    nav.SetFlat(false);
    QVERIFY(!nav.ButtonCancel()->autoRaise());
}

void TestNavigator::contrastTextColor_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    QTest::newRow("black background") << QColor(0, 0, 0) << QColor(Qt::white);
    QTest::newRow("white background") << QColor(255, 255, 255) << QColor(Qt::black);
    // The rows count each channel above the threshold, with green counting twice; a count of two
    // or more gives black text. Green at 160 therefore counts 2 (black), while green at 159, which
    // is not above 159, counts 0 (white).
    QTest::newRow("green alone counts twice") << QColor(0, 160, 0) << QColor(Qt::black);
    QTest::newRow("green at the threshold does not count") << QColor(0, 159, 0) << QColor(Qt::white);
    QTest::newRow("red alone is one") << QColor(255, 0, 0) << QColor(Qt::white);
    // Red 200 and blue 200 each count one, total two, so the text is black; red alone counts one,
    // so the text is white.
    QTest::newRow("red and blue are two") << QColor(200, 0, 200) << QColor(Qt::black);
    QTest::newRow("navy") << QColor(0, 0, 128) << QColor(Qt::white);
    QTest::newRow("yellow") << QColor(Qt::yellow) << QColor(Qt::black);
}

void TestNavigator::contrastTextColor()
{
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    // With a threshold of 159 the data rows apply; below, (100, 0, 100) at threshold 99 has red
    // and blue above it, which counts two.
    QCOMPARE(ContrastTextColor(background, 159), text);
    // A lower threshold makes the same colour count as light.
    QCOMPARE(ContrastTextColor(QColor(100, 0, 100), 99), QColor(Qt::black));
}

// QTEST_MAIN supplies main() with an application object; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestNavigator)
#include "tst_kox_Navigator.moc"
