// The string-list component TStringListBox.

#include "sys/mevBox.h"

#include "platform/Exceptions.h"

#include <QPointer>
#include <QtTest>

using namespace Qt::StringLiterals;

using namespace kol;

// Each slot builds its own TStringListBox, so no entries carry over from one test to the next;
// ownerFreesTheBox is the only slot that allocates the box on the heap.
class TestMevBox : public QObject
{
    Q_OBJECT

private slots:
    void addInsertDeleteInOrder();
    void indexOfAndRemove_data();
    void indexOfAndRemove();
    void stringsIsTheOwnedList();
    void setStringsCopies();
    void getAndSetString();
    void indexOutOfRangeRaises_data();
    void indexOutOfRangeRaises();
    void sortedList();
    void ownerFreesTheBox();
};

// Add returns the index where the string landed, which in an unsorted box is the old Count: 0, 1
// and 2 for the three adds.
void TestMevBox::addInsertDeleteInOrder()
{
    TStringListBox box;
    QCOMPARE(box.Count(), 0);
    QVERIFY(!box.Sorted());
    QCOMPARE(box.Add(QStringLiteral("b")), 0);
    QCOMPARE(box.Add(QStringLiteral("a")), 1);
    QCOMPARE(box.Add(QStringLiteral("b")), 2); // duplicates are kept, nothing is sorted
    // Inserting at 0 shifts the three added entries up, so Count becomes 4 and index 4 is the end
    // of the list.
    box.Insert(0, QStringLiteral("first"));
    box.Insert(4, QStringLiteral("last")); // inserting at Count appends
    QCOMPARE(box.Strings(), QStringList({ u"first"_s, u"b"_s, u"a"_s, u"b"_s, u"last"_s }));
    // Delete(1) drops the first "b" and keeps the later duplicate, now at index 2.
    box.Delete(1);
    QCOMPARE(box.Strings(), QStringList({ u"first"_s, u"a"_s, u"b"_s, u"last"_s }));
    QCOMPARE(box.Count(), 4);
    box.Clear();
    QCOMPARE(box.Count(), 0);
}

// Every row starts from the four entries set in indexOfAndRemove, where "x" appears twice; the
// expected lists show that Remove takes out only the entry IndexOf finds.
void TestMevBox::indexOfAndRemove_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("afterRemove");
    const QStringList start { u"x"_s, u"y"_s, u"x"_s, u"z"_s };
    QTest::newRow("first of two equal entries") << u"x"_s << 0 << QStringList({ u"y"_s, u"x"_s, u"z"_s });
    QTest::newRow("last entry") << u"z"_s << 3 << QStringList({ u"x"_s, u"y"_s, u"x"_s });
    // A missing text gives IndexOf -1, and Remove then leaves the list as it was.
    QTest::newRow("text not in the list changes nothing") << "q" << -1 << start;
    QTest::newRow("empty text not in the list") << "" << -1 << start;
}

void TestMevBox::indexOfAndRemove()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QStringList, afterRemove);
    TStringListBox box;
    box.SetStrings({ u"x"_s, u"y"_s, u"x"_s, u"z"_s });
    QCOMPARE(box.IndexOf(text), index);
    box.Remove(text);
    QCOMPARE(box.Strings(), afterRemove);
}

// Strings() hands out a reference to the box's own list, so appending through it changes Count and
// GetString, and a later Add shows up through the same reference.
void TestMevBox::stringsIsTheOwnedList()
{
    TStringListBox box;
    QStringList &list = box.Strings();
    list << QStringLiteral("direkt");
    QCOMPARE(box.Count(), 1);
    QCOMPARE(box.GetString(0), QStringLiteral("direkt"));
    QCOMPARE(&box.Strings(), &list);
    box.Add(QStringLiteral("zwei"));
    QCOMPARE(list.size(), 2);
}

// SetStrings replaces the old content ("alt" disappears) with a copy, so later appends to source
// leave the box unchanged.
void TestMevBox::setStringsCopies()
{
    TStringListBox box;
    box.Add(QStringLiteral("alt"));
    QStringList source { u"a"_s, u"b"_s };
    box.SetStrings(source);
    source << QStringLiteral("c");
    QCOMPARE(box.Strings(), QStringList({ u"a"_s, u"b"_s }));
    box.SetStrings(box.Strings()); // onto itself: unchanged
    QCOMPARE(box.Strings(), QStringList({ u"a"_s, u"b"_s }));
}

void TestMevBox::getAndSetString()
{
    TStringListBox box;
    box.SetStrings({ u"a"_s, u"b"_s });
    box.SetString(1, QStringLiteral("B"));
    QCOMPARE(box.GetString(0), QStringLiteral("a"));
    QCOMPARE(box.GetString(1), QStringLiteral("B"));
}

// Each row uses a two-entry box, so index 2 equals Count; Insert accepts Count (see
// addInsertDeleteInOrder) and is expected to fail only at 3.
void TestMevBox::indexOutOfRangeRaises_data()
{
    QTest::addColumn<int>("operation"); // 0 GetString, 1 SetString, 2 Delete, 3 Insert
    QTest::addColumn<int>("index");
    QTest::newRow("GetString at Count") << 0 << 2;
    QTest::newRow("GetString negative") << 0 << -1;
    QTest::newRow("SetString at Count") << 1 << 2;
    QTest::newRow("Delete at Count") << 2 << 2;
    QTest::newRow("Insert after Count") << 3 << 3;
}

// Every out-of-range call must throw Exception whose message carries the offending index, and the
// final compare checks that no entry was added, removed or overwritten.
void TestMevBox::indexOutOfRangeRaises()
{
    QFETCH(int, operation);
    QFETCH(int, index);
    TStringListBox box;
    box.SetStrings({ u"a"_s, u"b"_s });
    try {
        switch (operation) {
        case 0:
            box.GetString(index);
            break;
        case 1:
            box.SetString(index, QStringLiteral("x"));
            break;
        case 2:
            box.Delete(index);
            break;
        default:
            box.Insert(index, QStringLiteral("x"));
            break;
        }
        // Reached only when the call returned normally, which fails the row.
        QFAIL("no exception");
    } catch (const Exception &e) {
        QCOMPARE(e.Message(), QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
    }
    QCOMPARE(box.Strings(), QStringList({ u"a"_s, u"b"_s }));
}

// Turning Sorted on sorts the existing entries and drops the duplicate "c", so three remain.
void TestMevBox::sortedList()
{
    TStringListBox box;
    box.SetStrings({ u"m"_s, u"c"_s, u"x"_s, u"c"_s });
    box.SetSorted(true);
    QVERIFY(box.Sorted());
    QCOMPARE(box.Strings(), QStringList({ u"c"_s, u"m"_s, u"x"_s }));
    // In sorted mode Add returns the insertion position: "d" goes between "c" and "m", at index 1.
    QCOMPARE(box.Add(QStringLiteral("d")), 1);
    QCOMPARE(box.Add(QStringLiteral("m")), 2); // already there: ignored
    QCOMPARE(box.Strings(), QStringList({ u"c"_s, u"d"_s, u"m"_s, u"x"_s }));
    // While the box is sorted, positional Insert and SetString are both expected to throw.
    QVERIFY_THROWS_EXCEPTION(Exception, box.Insert(0, QStringLiteral("z")));
    QVERIFY_THROWS_EXCEPTION(Exception, box.SetString(0, QStringLiteral("z")));
    box.SetSorted(false);
    // With sorting off, Add appends again and returns the old Count of 4, even though "a" would
    // sort first.
    QCOMPARE(box.Add(QStringLiteral("a")), 4);
}

// The box is built with an owner, so it becomes that QObject's child: findChild locates it by
// object name, and deleting the owner deletes it.
void TestMevBox::ownerFreesTheBox()
{
    auto *owner = new QObject;
    QPointer<TStringListBox> box = new TStringListBox(owner);
    box->setObjectName(QStringLiteral("sl"));
    QCOMPARE(owner->findChild<TStringListBox *>(QStringLiteral("sl")), box.data());
    delete owner;
    // QPointer resets itself when the watched QObject is destroyed, so the test can see that the
    // box was freed without touching a dangling pointer.
    QVERIFY(box.isNull());
}

QTEST_MAIN(TestMevBox)
#include "tst_mevBox.moc"
