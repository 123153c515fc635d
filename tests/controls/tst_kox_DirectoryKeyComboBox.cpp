/*
 * Runs TkolDirectoryKeyComboBox under Qt Test inside a Chooser fixture, which hosts the chooser in
 * a shown widget, counts OnChange calls of its inner combo box, and finds the inner button and
 * combo by the object names "fbb" and "fcb". A DialogScript queues scripted answers for the folder
 * picker. queuePick, pickRequests and openedOn hide whether that picker is the Windows file-open
 * dialog or the POSIX folder dialog. The tests cover history without duplicates, letter case that
 * is treated differently on Windows and POSIX, keys with a trailing separator, cancelling,
 * pasting, delegation to the inner combo box, and the geometry of the parts. initTestCase starts
 * the library environment before any test runs and fails the run if it cannot.
 */
#include "controls/kox_DirectoryKeyComboBox.h"
#include "kol/kol.h"
#include "support/LibraryEnvironment.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace kol;

namespace {

// The answer of the folder picker when the user confirms folder: on Windows the file-open dialog returns
// the words in that folder, on POSIX the folder dialog returns the folder.
void queuePick(test::DialogScript &script, const std::optional<QString> &folder)
{
#ifdef Q_OS_WIN
    // On Windows the answer is the folder joined with the words, so /t/Ziel is queued as
    // /t/Ziel/Verzeichnis wählen. A nullopt folder queues a cancelled dialog on either platform.
    script.QueueOpenFile(folder
            ? std::optional<QString>(QDir(*folder).filePath(QStringLiteral("Verzeichnis wählen")))
            : std::nullopt);
#else
    script.QueuePickFolder(folder);
#endif
}

// Adds both request lists so that a count of picker openings reads the same on either platform.
qsizetype pickRequests(const test::DialogScript &script)
{
    return script.OpenFileRequests().size() + script.PickFolderRequests().size();
}

// The folder the picker opened on in request i.
QString openedOn(const test::DialogScript &script, int i)
{
#ifdef Q_OS_WIN
    // i must be below the number of requests made, because at() requires a valid position.
    return script.OpenFileRequests().at(i).initialDir;
#else
    return script.PickFolderRequests().at(i).initialDir;
#endif
}

// The folder a picker opens on for a remembered folder that exists.
QString openedOnFolder(const QString &folder)
{
#ifdef Q_OS_WIN
    return folder;
#else
    // On POSIX the expected start folder is cleaned, so the separator added by withSeparator is
    // dropped: /t/a/ becomes /t/a. Windows expects the stored value unchanged.
    return QDir::cleanPath(folder);
#endif
}

QString withSeparator(const QString &folder)
{
    // cleanPath drops a trailing separator and collapses doubled ones before exactly one '/' is
    // appended, so /t/a and /t/a/ both give /t/a/. The tests expect keys in this form.
    return QDir::cleanPath(folder) + QLatin1Char('/');
}

// One chooser per test. Its widgets are children of w and are destroyed with the Chooser at the
// end of the test.
struct Chooser
{
    QWidget w;
    // Points to a child owned by w, so it stays valid only as long as the Chooser does.
    TkolDirectoryKeyComboBox *dir;
    // Number of OnChange calls from the inner combo box. The handler is installed after
    // construction, so nothing done during construction is counted.
    int changes = 0;
    explicit Chooser(int width = 300)
    {
        auto *layout = new QVBoxLayout(&w);
        dir = new TkolDirectoryKeyComboBox(&w);
        dir->setObjectName(QStringLiteral("ed_ZielDir"));
        layout->addWidget(dir);
        layout->addStretch();
        w.resize(width, 120);
        w.show();
        dir->ComboBox()->SetOnChange([this](QObject *) { ++changes; });
    }
    // findChild returns nullptr when no child has that name, and the construction test checks for
    // that case.
    QPushButton *button() const { return w.findChild<QPushButton *>(QStringLiteral("fbb")); }
    TkolKeyComboBox *combo() const { return w.findChild<TkolKeyComboBox *>(QStringLiteral("fcb")); }
};

} // namespace

class TestDirectoryKeyComboBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void construction();
    void browseWithEmptyList();
    void browseKeepsHistoryWithoutDuplicates();
    void browseExistingFolderInOtherCase();
    void choosingFromTheListKeepsLetterCase_data();
    void choosingFromTheListKeepsLetterCase();
    void folderOfAMissingStickOpensOnItsNearestParent();
    void tabReachesTheBrowseButton();
    void cancelChangesNothing();
    void keyAddsTrailingSeparator_data();
    void keyAddsTrailingSeparator();
    void keySetterComparesWholeKeys();
    void pastedTextEmptiesKey();
    void delegatesToComboBox();
    void arranging_data();
    void arranging();

private:
    // Started once in initTestCase and shared by every test of the class.
    kol::test::LibraryEnvironment m_env;
};

void TestDirectoryKeyComboBox::initTestCase()
{
    QVERIFY(m_env.Start());
}

void TestDirectoryKeyComboBox::construction()
{
    Chooser c;
    QVERIFY(c.button() != nullptr);
    QVERIFY(c.combo() != nullptr);
    QCOMPARE(c.button()->text(), QStringLiteral("..."));
    QCOMPARE(c.button()->toolTip(), QStringLiteral("Verzeichnis wählen"));
    QVERIFY(c.button()->focusPolicy() & Qt::TabFocus); // the "..." button is reached with Tab
    QCOMPARE(c.dir->frameShape(), QFrame::NoFrame);
    QCOMPARE(c.dir->Count(), 0);
    QVERIFY(c.dir->Key().isEmpty());
    // Saving keys is off by default. delegatesToComboBox checks that the setter reaches the inner
    // combo box.
    QVERIFY(!c.dir->kolPAR_Save_Keys());
}

void TestDirectoryKeyComboBox::browseWithEmptyList()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString picked = tmp.filePath(QStringLiteral("Ziel"));
    QVERIFY(QDir().mkpath(picked));

    Chooser c;
    test::DialogScript script;
    // One queued answer is consumed by the single click below.
    queuePick(script, picked);
    QTest::mouseClick(c.button(), Qt::LeftButton);

    QCOMPARE(pickRequests(script), 1);
#ifdef Q_OS_WIN
    const OpenFileRequest &request = script.OpenFileRequests().first();
    QCOMPARE(request.fileName, QStringLiteral("Verzeichnis wählen")); // nothing but the words
    QVERIFY(request.initialDir.isEmpty());
#else
    QCOMPARE(openedOn(script, 0), QDir::homePath()); // nothing remembered: the home folder
#endif
    // The picked folder becomes the only entry, the key, the directory and the shown text, each
    // with a trailing separator. Exactly one change is reported.
    QCOMPARE(c.dir->Count(), 1);
    QCOMPARE(c.dir->Key(), withSeparator(picked));
    QCOMPARE(c.dir->Directory(), withSeparator(picked));
    QCOMPARE(c.dir->KeyList(), QStringList { withSeparator(picked) });
    QCOMPARE(c.dir->Items(), QStringList { withSeparator(picked) });
    QCOMPARE(c.combo()->Text(), withSeparator(picked));
    QCOMPARE(c.changes, 1);
}

void TestDirectoryKeyComboBox::browseKeepsHistoryWithoutDuplicates()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString a = tmp.filePath(QStringLiteral("a"));
    const QString b = tmp.filePath(QStringLiteral("b"));
    QVERIFY(QDir().mkpath(a));
    QVERIFY(QDir().mkpath(b));

    Chooser c;
    test::DialogScript script;
    // Three picks, a then b then a. The expected list is [a/, b/], because the third pick selects
    // the existing entry instead of adding a duplicate.
    queuePick(script, a);
    queuePick(script, b);
    queuePick(script, a);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(c.button(), Qt::LeftButton);

    QCOMPARE(c.dir->KeyList(), (QStringList { withSeparator(a), withSeparator(b) }));
    QCOMPARE(c.dir->Key(), withSeparator(a)); // the existing entry is selected again
    // Every pick is counted as a change, including the one that reselects an existing entry.
    QCOMPARE(c.changes, 3);
    // Each dialog opens on the directory selected at that moment.
    QCOMPARE(pickRequests(script), 3);
    // Request 0 had nothing selected. Request 1 opens where a/ was selected and request 2 where b/
    // was selected.
    QCOMPARE(openedOn(script, 1), openedOnFolder(withSeparator(a)));
#ifdef Q_OS_WIN
    QCOMPARE(
        script.OpenFileRequests().at(1).fileName, withSeparator(a) + QStringLiteral("Verzeichnis wählen"));
#endif
    QCOMPARE(openedOn(script, 2), openedOnFolder(withSeparator(b)));
}

void TestDirectoryKeyComboBox::browseExistingFolderInOtherCase()
{
    // Two folders that differ in letter case only: ~/Fotos/ and ~/fotos/.
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString upper = tmp.filePath(QStringLiteral("Fotos"));
    const QString lower = tmp.filePath(QStringLiteral("fotos"));
    QVERIFY(QDir().mkpath(upper));
    QVERIFY(QDir().mkpath(lower));
    // On a file system that ignores case both names resolve to one directory with the same
    // canonical path. In that case the test is skipped, because the two folders cannot both exist.
    const bool caseSensitiveFs = !QFileInfo(upper).isDir() || !QFileInfo(lower).isDir()
        || QFileInfo(upper).canonicalFilePath() != QFileInfo(lower).canonicalFilePath();
    if (!caseSensitiveFs)
        QSKIP("the file system ignores letter case");
    Chooser c;
    // /andere/ sits between the two cased folders, so on POSIX the expected list shows that the
    // new folder is appended at the end.
    c.dir->AddDirectory(withSeparator(upper));
    c.dir->AddDirectory(QStringLiteral("/andere/"));
    test::DialogScript script;
    queuePick(script, lower);
    QTest::mouseClick(c.button(), Qt::LeftButton);
#ifdef Q_OS_WIN
    // On Windows the picked fotos matches the stored Fotos/ regardless of case, so the count stays
    // 2 and the key keeps the stored spelling.
    QCOMPARE(c.dir->Count(), 2);
    QCOMPARE(c.dir->Key(), withSeparator(upper)); // the letter case stored in the list
#else
    // Another folder on POSIX: it is added and becomes the key.
    QCOMPARE(c.dir->KeyList(),
        (QStringList { withSeparator(upper), QStringLiteral("/andere/"), withSeparator(lower) }));
    QCOMPARE(c.dir->Key(), withSeparator(lower));
#endif
    QCOMPARE(c.combo()->Text(), c.dir->Key());
    // Exactly one change is reported in both branches.
    QCOMPARE(c.changes, 1);
}

void TestDirectoryKeyComboBox::choosingFromTheListKeepsLetterCase_data()
{
    QTest::addColumn<int>("pick");
    QTest::addColumn<QString>("key");
    // Each row gives the index the arrow keys end on and the key expected for that entry.
    QTest::newRow("second of two folders differing in case") << 1 << QStringLiteral("/home/a/fotos/");
    QTest::newRow("first of them") << 0 << QStringLiteral("/home/a/Fotos/");
}

void TestDirectoryKeyComboBox::choosingFromTheListKeepsLetterCase()
{
    QFETCH(int, pick);
    QFETCH(QString, key);
    Chooser c;
    c.dir->AddDirectory(QStringLiteral("/home/a/Fotos/"));
    c.dir->AddDirectory(QStringLiteral("/home/a/fotos/"));
    QCOMPARE(c.dir->Count(), 2);
    // Selects index 0. Down then moves to index 1 (/home/a/fotos/), and Down followed by Up
    // returns to index 0.
    c.dir->SetKey(QStringLiteral("/home/a/Fotos/"));
    c.combo()->setFocus();
    // The user steps through the list with the arrow keys; the combo box reports each entry as chosen.
    if (pick == 1)
        QTest::keyClick(c.combo(), Qt::Key_Down);
    else {
        QTest::keyClick(c.combo(), Qt::Key_Down);
        QTest::keyClick(c.combo(), Qt::Key_Up);
    }
    QCOMPARE(c.combo()->currentIndex(), pick);
    // The key follows the entry at the current index, so entries that differ only in case are
    // never collapsed into the first match.
    QCOMPARE(c.dir->Key(), key);
}

void TestDirectoryKeyComboBox::folderOfAMissingStickOpensOnItsNearestParent()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString media = tmp.filePath(QStringLiteral("media"));
    QVERIFY(QDir().mkpath(media));
    // Only media is created. The stick path under it does not exist, so the picker has to fall
    // back to the nearest existing parent.
    const QString gone = media + QStringLiteral("/stick/Sicherung/");
    Chooser c;
    c.dir->AddDirectory(gone);
    c.dir->SetKey(gone);
    test::DialogScript script;
    queuePick(script, QStringLiteral("tmp/stick/Sicherung")); // a relative answer is never taken
#ifdef Q_OS_WIN
    // Skipped on Windows after queuing, so the queued answer is simply left unused there.
    QSKIP("the file-open dialog of Windows");
#else
    QTest::mouseClick(c.button(), Qt::LeftButton);
    // The picker opens on media. The relative answer is rejected, so the list and key stay as they
    // were and no change is reported.
    QCOMPARE(openedOn(script, 0), media);
    QCOMPARE(c.dir->KeyList(), QStringList { gone });
    QCOMPARE(c.dir->Key(), gone);
    QCOMPARE(c.changes, 0);
#endif
}

void TestDirectoryKeyComboBox::tabReachesTheBrowseButton()
{
    Chooser c;
    // Added after the chooser in the layout, so the expected Tab order is combo, then button, then
    // this line edit.
    auto *after = new QLineEdit(&c.w);
    c.w.layout()->addWidget(after);
    c.w.activateWindow();
    // Focus moves only inside an active window. QTRY_COMPARE then polls because focus changes
    // arrive as events.
    QVERIFY(QTest::qWaitForWindowActive(&c.w));
    c.combo()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(c.combo()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(c.button()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(after));
}

void TestDirectoryKeyComboBox::cancelChangesNothing()
{
    Chooser c;
    c.dir->AddDirectory(QStringLiteral("/eins/"));
    c.dir->AddDirectory(QStringLiteral("/zwei/"));
    c.dir->SetKey(QStringLiteral("/zwei/"));
    test::DialogScript script;
    // A nullopt answer stands for the user cancelling the picker.
    queuePick(script, std::nullopt);
    QTest::mouseClick(c.button(), Qt::LeftButton);
    QCOMPARE(pickRequests(script), 1);
#ifdef Q_OS_WIN
    // On Windows the picker opens on the selected key exactly as it is stored.
    QCOMPARE(openedOn(script, 0), QStringLiteral("/zwei/"));
#endif
    QCOMPARE(c.dir->KeyList(), (QStringList { QStringLiteral("/eins/"), QStringLiteral("/zwei/") }));
    QCOMPARE(c.dir->Key(), QStringLiteral("/zwei/"));
    QCOMPARE(c.combo()->Text(), QStringLiteral("/zwei/"));
    QCOMPARE(c.changes, 0);
}

void TestDirectoryKeyComboBox::keyAddsTrailingSeparator_data()
{
    QTest::addColumn<QString>("entry");
    // select is passed to SetDirectory, and an empty value skips that call. key is the expected
    // result of both Key() and Directory().
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("key");
    // With nothing selected the key stays empty, and no separator is added to an empty value.
    QTest::newRow("no selection: empty, no separator") << "/a/b/" << QString() << QString();
    QTest::newRow("entry with separator") << "/a/b/"
                                          << "/a/b/"
                                          << "/a/b/";
    QTest::newRow("entry without separator gets one") << "/a/b"
                                                      << "/a/b"
                                                      << "/a/b/";
    QTest::newRow("spaces around the value are trimmed") << "/a/b/"
                                                         << "  /a/b/ "
                                                         << "/a/b/";
#ifdef Q_OS_WIN
    QTest::newRow("other letter case as given") << "/a/b/"
                                                << "/A/B/"
                                                << "/A/B/";
#else
    // On POSIX /A/B/ does not match /a/b/, so nothing is selected and the key is empty.
    QTest::newRow("other letter case is another folder") << "/a/b/"
                                                         << "/A/B/" << QString();
#endif
}

void TestDirectoryKeyComboBox::keyAddsTrailingSeparator()
{
    QFETCH(QString, entry);
    QFETCH(QString, select);
    QFETCH(QString, key);
    Chooser c;
    c.dir->AddDirectory(entry);
    // AddDirectory stores the entry as given, even without a separator. Only Key() and Directory()
    // append one.
    QCOMPARE(c.dir->KeyList(), QStringList { entry }); // taken unchanged
    if (!select.isEmpty())
        c.dir->SetDirectory(select);
    QCOMPARE(c.dir->Key(), key);
    QCOMPARE(c.dir->Directory(), key);
}

void TestDirectoryKeyComboBox::keySetterComparesWholeKeys()
{
    Chooser c;
    c.dir->AddDirectory(QStringLiteral("/home/nutzer/Sicherung/"));
    c.dir->AddDirectory(QStringLiteral("/mnt/platte"));
    c.dir->SetKey(QStringLiteral("/home/nutzer/Sicherung")); // without its separator: selects nothing
    QVERIFY(c.dir->Key().isEmpty());

    // An entry without separator comes back with one, and that value no longer selects it.
    c.dir->SetKey(QStringLiteral("/mnt/platte"));
    const QString saved = c.dir->Key();
    // /mnt/platte is stored without a separator but read back as /mnt/platte/.
    QCOMPARE(saved, QStringLiteral("/mnt/platte/"));
    c.dir->Clear();
    QCOMPARE(c.dir->Count(), 0);
    QVERIFY(c.dir->Key().isEmpty());
    c.dir->AddKey(QStringLiteral("/mnt/platte"), QStringLiteral("/mnt/platte"));
    // saved is /mnt/platte/, which does not equal the stored key /mnt/platte, so nothing is
    // selected.
    c.dir->SetKey(saved);
    QVERIFY(c.dir->Key().isEmpty());
    // SetKey, Clear and AddKey report no change, so only user actions and the selection calls in
    // other tests count.
    QCOMPARE(c.changes, 0);
}

void TestDirectoryKeyComboBox::pastedTextEmptiesKey()
{
    Chooser c;
    c.dir->AddDirectory(QStringLiteral("/eins/"));
    c.dir->AddDirectory(QStringLiteral("/zwei/"));
    c.dir->SetKey(QStringLiteral("/eins/"));
    QApplication::clipboard()->setText(QStringLiteral("/drei/"));
    c.combo()->lineEdit()->selectAll();
    // Ctrl+V replaces the selected text of the line edit with the clipboard contents.
    QTest::keyClick(c.combo(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(c.combo()->Text(), QStringLiteral("/drei/"));
    // Text that matches no key empties the key, but the edit is still reported as a change.
    QVERIFY(c.dir->Key().isEmpty());
    QCOMPARE(c.changes, 1);

    QApplication::clipboard()->setText(QStringLiteral("/zwei/"));
    c.combo()->lineEdit()->selectAll();
    QTest::keyClick(c.combo(), Qt::Key_V, Qt::ControlModifier);
    // Pasting text equal to a stored key selects that entry.
    QCOMPARE(c.dir->Key(), QStringLiteral("/zwei/"));

    QApplication::clipboard()->setText(QStringLiteral("/ZWEI/"));
    c.combo()->lineEdit()->selectAll();
    QTest::keyClick(c.combo(), Qt::Key_V, Qt::ControlModifier);
#ifdef Q_OS_WIN
    QCOMPARE(c.dir->Key(), QStringLiteral("/zwei/"));
#else
    QVERIFY(c.dir->Key().isEmpty()); // another folder on POSIX
#endif
}

void TestDirectoryKeyComboBox::delegatesToComboBox()
{
    Chooser c;
    c.dir->SetkolPAR_Save_Keys(true);
    QVERIFY(c.dir->kolPAR_Save_Keys());
    QVERIFY(c.combo()->kolPAR_Save_Keys());
    // The key is /x/ and the display text is Projekt X. Items() returns display texts and
    // KeyList() returns keys.
    c.dir->AddKey(QStringLiteral("/x/"), QStringLiteral("Projekt X"));
    c.dir->AddDirectory(QStringLiteral("/y/"));
    c.dir->AddDirectory(QStringLiteral("/y/")); // same key: ignored
    QCOMPARE(c.dir->Count(), 2);
    QCOMPARE(c.dir->Items(), (QStringList { QStringLiteral("Projekt X"), QStringLiteral("/y/") }));

    // FirstKey selects index 0 and counts as the first change.
    c.dir->FirstKey();
    QCOMPARE(c.dir->Key(), QStringLiteral("/x/"));
    QCOMPARE(c.combo()->Text(), QStringLiteral("Projekt X"));
    QCOMPARE(c.changes, 1);
    // Selecting /y/ is the second change. On Windows /Y/ then matches the entry that is already
    // selected, and the count stays 2, so reselecting the current entry reports nothing. Failed
    // selections report nothing either.
    QVERIFY(c.dir->SelectKey(QStringLiteral("/y/")));
    QCOMPARE(c.dir->Key(), QStringLiteral("/y/"));
#ifdef Q_OS_WIN
    QVERIFY(c.dir->SelectKey(QStringLiteral("/Y/")));
#else
    QVERIFY(!c.dir->SelectKey(QStringLiteral("/Y/"))); // path keys compare exactly on POSIX
#endif
    QVERIFY(!c.dir->SelectKey(QStringLiteral("/z/")));
    QCOMPARE(c.changes, 2);

    QStringList seen;
    // The callback receives index, key and display text, and it returns true on every call.
    QVERIFY(c.dir->ForEachKeyDo([&seen](int i, const QString &k, const QString &t) {
        seen.append(QStringLiteral("%1 %2 %3").arg(i).arg(k, t));
        return true;
    }));
    QCOMPARE(seen, (QStringList { QStringLiteral("0 /x/ Projekt X"), QStringLiteral("1 /y/ /y/") }));

    // Typing in the chooser reaches the inner combo box's type-ahead.
    QTest::keyClicks(c.combo(), QStringLiteral("pro"));
    // The letters pro match the display text Projekt X rather than a key, and the match ignores
    // case, so /x/ becomes selected.
    QCOMPARE(c.dir->Key(), QStringLiteral("/x/"));
}

void TestDirectoryKeyComboBox::arranging_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("narrow") << 120;
    QTest::newRow("wide") << 500;
}

void TestDirectoryKeyComboBox::arranging()
{
    QFETCH(int, width);
    Chooser c(width);
    QVERIFY(QTest::qWaitForWindowExposed(&c.w));
    TkolKeyComboBox *combo = c.combo();
    QPushButton *button = c.button();
    // The combo box sits at the top left with height h. The button is a square of h-2, placed 2 px
    // after the combo box and flush with the chooser's right edge. For example, h = 24 and a
    // chooser width of 300 give a 22×22 button at x 278 and a combo box 276 wide.
    auto check = [&] {
        const int h = combo->height();
        QCOMPARE(c.dir->height(), h);
        QCOMPARE(combo->pos(), QPoint(0, 0));
        QCOMPARE(button->y(), 0);
        QCOMPARE(button->height(), h - 2);
        QCOMPARE(button->width(), button->height());
        QCOMPARE(button->x() - (combo->x() + combo->width()), 2);
        QCOMPARE(button->x() + button->width(), c.dir->width());
    };
    check();
    c.w.resize(width + 137, 200);
    // Waits until the layout has widened the chooser to the window's contents minus the layout
    // margins, then checks the geometry again.
    QTRY_COMPARE(c.dir->width(),
        c.w.contentsRect().width() - c.w.layout()->contentsMargins().left()
            - c.w.layout()->contentsMargins().right());
    check();
    QFont big = c.dir->font();
    big.setPointSize(big.pointSize() * 2);
    c.dir->setFont(big);
    // Doubling the font makes the chooser height follow the combo box's new size hint, and the
    // check must still hold.
    QTRY_COMPARE(c.dir->height(), combo->sizeHint().height());
    check();
}

QTEST_MAIN(TestDirectoryKeyComboBox)
#include "tst_kox_DirectoryKeyComboBox.moc"
