// File and folder operations of kox_sys: listing, file times, copying, folder creation, the probe,
// existence tests and the folder picker, on real files in temporary folders.

#include "sys/kox_sys.h"

#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/PathEncoding.h"
#include "support/TestSupport.h"
#include "support/TestTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace kol;
using kol::test::TestTree;

namespace {
// Sets the modification time of a file to a local date and time.
void setLocalMTime(const QByteArray &path, const QDateTime &local)
{
    // utimes takes the access time first and the modification time second, and both get the same
    // whole second here. toSecsSinceEpoch turns the local date and time into epoch seconds, so the
    // file shows the given local time. A failing QCOMPARE only returns from this helper, and the
    // calling test then goes on.
    struct timeval times[2];
    times[0].tv_sec = time_t(local.toSecsSinceEpoch());
    times[0].tv_usec = 0;
    times[1] = times[0];
    QCOMPARE(::utimes(path.constData(), times), 0);
}

// Fills a buffer with pseudo-random bytes from a fixed seed, so equal sizes give equal contents on
// every run and a failing comparison can be repeated.
QByteArray randomBytes(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(4711);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char(generator.bounded(256));
    return data;
}

// Every entry of a folder except "." and "..", hidden ones included.
QStringList entriesOf(const QString &folder)
{
    // Hidden and System make dot files, leftover temporary copies, fifos and dangling links show
    // up as well, so the tests can prove that nothing stray is left behind. Sorting makes the
    // result independent of the order the folder is read in.
    QStringList names
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Uses the effective user ID. Tests that rely on file modes skip or change their expectation when
// it is 0, because root ignores read and write bits.
bool runningAsRoot()
{
    return ::geteuid() == 0;
}

} // namespace

// Each private slot is one Qt test function and runs against a fresh temporary folder made by init
// and removed by cleanup.
class TestKoxSysFiles : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function, once for every data row, and calls cleanup
    // after it, so no row sees files left by another.
    void init();
    void cleanup();

    void listingPutsSubFoldersFirst();
    void listingSkipsHiddenSystemAndSvn();
    void listingAppendsWithoutClear();
    void listingAppliesMask_data();
    void listingAppliesMask();
    void listingFollowsLinksButNeverEntersAFolderTwice();
    void listingOfMissingFolderAddsNothing();
    void listingWithoutListIsAnInternalError();
    void nonUtf8NameIsListedAndCopyable();

    void fileDateTimeOfSpecialPaths();
    void fileDateTimeFloorsToTwoSeconds_data();
    void fileDateTimeFloorsToTwoSeconds();
    void fileDateTimeOfUnreadableFile();

    void copyKeepsContentsAndDosTime_data();
    void copyKeepsContentsAndDosTime();
    void copyOntoSamePathDoesNothing_data();
    void copyOntoSamePathDoesNothing();
    void copyOfMissingSourceOrFolderIsFalse();
    void copyReplacesLongerTargetAndTakesTheSourcesMode();
    void copyIntoMissingFolderRaises();
    void copyOntoReadOnlyTargetRaises();
    void copyOfUnreadableSourceRaises();
    void interruptedCopyLeavesOldTarget();
    void copyReportsProgress();
    void copyOverwritesLeftoverTemporaryFile();
    void copyKeepsHoles_data();
    void copyKeepsHoles();
    void copyOfNameNearNameMax();
    void preparedCopyThroughOpenFoldersKeepsOwnerAndGroup_data();
    void preparedCopyThroughOpenFoldersKeepsOwnerAndGroup();
    void copyFileToHonoursOverwrite();

    void createDirectoryPath_data();
    void createDirectoryPath();
    void createDirectoryPathReportsFailure();
    void checkTargetDirectoryUsesFreeProbeName();
    void checkTargetDirectoryOfMissingFolder_data();
    void checkTargetDirectoryOfMissingFolder();
    void checkTargetDirectoryWithoutWriteAccess();
    void freeTempNameCountsUp();
    void ensureLeadingDot_data();
    void ensureLeadingDot();
    void dirExists_data();
    void dirExists();
    void existenceMessages();
    void deleteFileIfPresent();
    void pickDirectory_data();
    void pickDirectory();

private:
    // Owned here. It is created in init and deleted in cleanup, and deleting it removes the folder
    // and everything under it.
    QTemporaryDir *m_dir = nullptr;
    QString m_root; // with a trailing "/"
};

void TestKoxSysFiles::init()
{
    // A new QTemporaryDir per run gives a folder of its own. isValid is false if the folder could
    // not be made, and then the test stops at once.
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    // With the trailing slash the tests can append relative names directly, as in m_root +
    // "D/a.txt".
    m_root = m_dir->path() + QLatin1Char('/');
}

void TestKoxSysFiles::cleanup()
{
    // Puts back the value 20, because interruptedCopyLeavesOldTarget and copyReportsProgress set
    // the interval to 0 and later tests must not inherit that.
    SetCopyProgressInterval(20);
    // Give write access back so that the temporary folder can be removed.
    ::chmod(QFile::encodeName(m_root).constData(), 0700);
    // Removing the temporary folder only works after the chmod above, because a test may have
    // taken write access away from it.
    delete m_dir;
    m_dir = nullptr;
}

// ---- Listing ------------------------------------------------------------------------------------------

void TestKoxSysFiles::listingPutsSubFoldersFirst()
{
    // Builds three levels, D, D/s and D/s/t, with one file on each level.
    QVERIFY(TestTree::createFile(m_root + u"D/a.txt"_s, "a"));
    QVERIFY(TestTree::createFile(m_root + u"D/s/b.txt"_s, "b"));
    QVERIFY(TestTree::createFile(m_root + u"D/s/t/c.txt"_s, "c"));
    QStringList list;
    DateienRekursivToItems(m_root + u"D"_s, QStringLiteral("*.*"), &list, true);
    // Sub-folders come before a folder's own files at every level, so the deepest file c.txt leads
    // and D's own a.txt comes last.
    QCOMPARE(
        list, QStringList({ m_root + u"D/s/t/c.txt"_s, m_root + u"D/s/b.txt"_s, m_root + u"D/a.txt"_s }));
}

// Names starting with a dot, whether files or folders, are left out together with their contents.
// Folders named .svn are left out in any letter case, and so are such folders with surrounding
// blanks.
void TestKoxSysFiles::listingSkipsHiddenSystemAndSvn()
{
    QVERIFY(TestTree::createFile(m_root + u"D/visible.txt"_s, "v"));
    QVERIFY(TestTree::createFile(m_root + u"D/.hidden.txt"_s, "h"));
    QVERIFY(TestTree::createFile(m_root + u"D/.cache/inside.txt"_s, "h"));
    QVERIFY(TestTree::createFile(m_root + u"D/.svn/entries"_s, "s"));
    QVERIFY(TestTree::createFile(m_root + u"D/.SVN/entries"_s, "s"));
    // the same name once the blanks are trimmed
    QVERIFY(TestTree::createFile(m_root + u"D/ .svn /entries"_s, "s"));
    // The name starts with blanks rather than a dot, and it is a file rather than a folder, so the
    // .svn rule does not apply and the file is listed.
    QVERIFY(TestTree::createFile(m_root + u"D/  .SVN"_s, "a file of such a name is listed"));
    // A folder named svn without the dot is an ordinary folder and is entered.
    QVERIFY(TestTree::createFile(m_root + u"D/svn/kept.txt"_s, "k"));
    // A fifo is a system entry. It must not appear in the list, and opening it would block the
    // listing.
    QCOMPARE(::mkfifo(QFile::encodeName(m_root + u"D/pipe"_s).constData(), 0600), 0);
    // A link to a file is listed under the link's own path. The dangling link on the next line is
    // left out.
    QCOMPARE(::symlink("visible.txt", QFile::encodeName(m_root + u"D/link.txt"_s).constData()), 0);
    QCOMPARE(::symlink("nowhere", QFile::encodeName(m_root + u"D/dangling"_s).constData()), 0);

    QStringList list;
    DateienRekursivToItems(m_root + u"D/"_s, QStringLiteral("*.*"), &list, true);
    // The order inside a folder is not checked here, only which entries appear.
    list.sort();
    QCOMPARE(list,
        QStringList({ m_root + u"D/  .SVN"_s, m_root + u"D/link.txt"_s, m_root + u"D/svn/kept.txt"_s,
            m_root + u"D/visible.txt"_s }));
}

void TestKoxSysFiles::listingAppendsWithoutClear()
{
    QVERIFY(TestTree::createFile(m_root + u"D/a.txt"_s, "a"));
    QStringList list { QStringLiteral("earlier") };
    // With false the earlier entry stays and the new file is appended behind it. The second call
    // with true replaces the whole list.
    DateienRekursivToItems(m_root + u"D"_s, QStringLiteral("*.*"), &list, false);
    QCOMPARE(list, QStringList({ QStringLiteral("earlier"), m_root + u"D/a.txt"_s }));
    DateienRekursivToItems(m_root + u"D"_s, QStringLiteral("*.*"), &list, true);
    QCOMPARE(list, QStringList({ m_root + u"D/a.txt"_s }));
}

void TestKoxSysFiles::listingAppliesMask_data()
{
    // The expected names are relative to D. The files are README, a.txt, b.TXT, c.doc and
    // sub/d.txt.
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("expected");
    const QStringList all { QStringLiteral("README"), QStringLiteral("a.txt"), QStringLiteral("b.TXT"),
        QStringLiteral("c.doc"), QStringLiteral("sub/d.txt") };
    // In this listing "*.*" matches README too, so this mask does not require a dot in the name.
    QTest::newRow("*.* also matches names without a dot") << QStringLiteral("*.*") << all;
    QTest::newRow("* matches everything") << QStringLiteral("*") << all;
    // b.TXT is missing from the result, which shows that the mask is compared with case.
    QTest::newRow("*.txt is case-sensitive here")
        << QStringLiteral("*.txt") << QStringList({ QStringLiteral("a.txt"), QStringLiteral("sub/d.txt") });
    QTest::newRow("? matches one character")
        << QStringLiteral("?.doc") << QStringList({ QStringLiteral("c.doc") });
    // The mask filters only file names. Sub-folders are entered whatever their names, which is how
    // sub/d.txt is found.
    QTest::newRow("the mask applies to files, sub-folders are still entered")
        << QStringLiteral("d.*") << QStringList({ QStringLiteral("sub/d.txt") });
}

void TestKoxSysFiles::listingAppliesMask()
{
    QFETCH(QString, mask);
    QFETCH(QStringList, expected);
    for (const char *name : { "README", "a.txt", "b.TXT", "c.doc", "sub/d.txt" })
        QVERIFY(TestTree::createFile(m_root + u"D/"_s + QLatin1String(name), "x"));
    QStringList list;
    DateienRekursivToItems(m_root + u"D"_s, mask, &list, true);
    QStringList relative;
    for (const QString &path : std::as_const(list))
        relative << path.mid(m_root.size() + 2);
    relative.sort();
    QCOMPARE(relative, expected);
}

void TestKoxSysFiles::listingFollowsLinksButNeverEntersAFolderTwice()
{
    QVERIFY(TestTree::createFile(m_root + u"D/top.txt"_s, "t"));
    QVERIFY(TestTree::createFile(m_root + u"D/sub/inner.txt"_s, "i"));
    QVERIFY(TestTree::createFile(m_root + u"outside/far.txt"_s, "f"));
    // A link back up to D (a cycle) and a link to a folder outside the tree.
    QCOMPARE(::symlink("..", QFile::encodeName(m_root + u"D/sub/up"_s).constData()), 0);
    QCOMPARE(::symlink("../outside", QFile::encodeName(m_root + u"D/out"_s).constData()), 0);
    QCOMPARE(::symlink("../outside", QFile::encodeName(m_root + u"D/out2"_s).constData()), 0);

    QStringList list;
    DateienRekursivToItems(m_root + u"D"_s, QStringLiteral("*.*"), &list, true);
    QStringList names;
    for (const QString &path : std::as_const(list))
        names << QFileInfo(path).fileName();
    names.sort();
    // Every file once: the cycle ends at D, the outside folder is entered through one of its links only.
    QCOMPARE(names,
        QStringList({ QStringLiteral("far.txt"), QStringLiteral("inner.txt"), QStringLiteral("top.txt") }));
}

void TestKoxSysFiles::listingOfMissingFolderAddsNothing()
{
    // The script records beeps and messages instead of showing dialogs, so the test can prove that
    // none happened.
    test::DialogScript script;
    QStringList list { QStringLiteral("kept") };
    // A missing folder, an empty path and a plain file given as the folder all add nothing, keep
    // what the list already holds and stay silent.
    DateienRekursivToItems(m_root + u"missing"_s, QStringLiteral("*.*"), &list, false);
    DateienRekursivToItems(QString(), QStringLiteral("*.*"), &list, false);
    QVERIFY(TestTree::createFile(m_root + u"plain.txt"_s, "p"));
    DateienRekursivToItems(m_root + u"plain.txt"_s, QStringLiteral("*.*"), &list, false);
    QCOMPARE(list, QStringList({ QStringLiteral("kept") }));
    QVERIFY(script.Events().isEmpty());
}

void TestKoxSysFiles::listingWithoutListIsAnInternalError()
{
    test::DialogScript script;
    // after stays false only if the exception leaves the call before the next statement runs.
    bool after = false;
    QVERIFY_THROWS_EXCEPTION(EAbort, {
        DateienRekursivToItems(m_root, QStringLiteral("*.*"), nullptr, true);
        after = true;
    });
    QVERIFY(!after);
    // Before throwing EAbort the call shows exactly one error message, in German, that names the
    // module and the function. A beep is recorded first.
    QCOMPARE(script.Messages().size(), 1);
    QCOMPARE(script.Messages().at(0).text,
        QStringLiteral("Interner Fehler im Modul [kol_sys]\r\rDateienRekursivToItems SL nicht zugewiesen.\r\r"
                       "Benachrichtigen Sie bitte Ihren Systemadministrator.\r\r"
                       "Die Fehlernachricht wurde ins Clipboard (Zwischenablage) kopiert."));
    QCOMPARE(script.Messages().at(0).type, MsgDlgType::Error);
    QCOMPARE(script.Events().first(), QStringLiteral("beep"));
}

void TestKoxSysFiles::nonUtf8NameIsListedAndCopyable()
{
    const QByteArray folder = QFile::encodeName(m_root + u"D"_s);
    // The folder name is valid UTF-8, so its entry is listed first, by the sub-folders-first rule.
    QVERIFY(QDir().mkpath(m_root + u"D/caf\u00e9"_s));
    // "caf\xe9.txt" in Latin-1 bytes, which is not valid UTF-8, inside a folder with a normal name.
    const QByteArray rawName = folder + "/caf\xe9.txt";
    const int fd = ::open(rawName.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "latin", 5), ssize_t(5));
    ::close(fd);
    QVERIFY(TestTree::createFile(m_root + QStringLiteral("D/café/inner.txt"), "utf8"));

    QStringList list;
    DateienRekursivToItems(m_root + u"D"_s, QStringLiteral("*.*"), &list, true);
    // The sub-folder's file is listed first and the odd name second, as the sub-folders-first
    // order requires.
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0), m_root + QStringLiteral("D/café/inner.txt"));
    const QString odd = list.at(1);
    // EncodePath must give back exactly the bytes on disk. Otherwise the later stat and copy would
    // miss the file.
    QCOMPARE(EncodePath(odd), rawName);
    QVERIFY(FileDateTime(odd) > 0);

    // Keeps the path of odd below the root and puts "copy/" in front, so the target is
    // "<root>copy/D/" followed by the raw name.
    const QString target = m_root + u"copy/"_s + odd.mid(m_root.size());
    // The target folder has to exist first, because CopyFileKeepDate raises on a missing folder,
    // as copyIntoMissingFolderRaises shows.
    QVERIFY(CreateDirectoryPath(m_root + u"copy/D"_s, false));
    QVERIFY(CopyFileKeepDate(odd, target));
    // The copy carries the same raw Latin-1 bytes in its name. The name is not re-encoded on the
    // way.
    QCOMPARE(EncodePath(target), QFile::encodeName(m_root + u"copy/D/"_s) + "caf\xe9.txt");
    QFile copied(QFile::decodeName(EncodePath(target)));
    struct stat st;
    QCOMPARE(::stat(EncodePath(target).constData(), &st), 0);
    // 5 is the length of "latin", the contents written above.
    QCOMPARE(qint64(st.st_size), qint64(5));
    // The copy keeps the source's DOS time, which was checked above to be greater than 0.
    QCOMPARE(FileDateTime(target), FileDateTime(odd));
}

// ---- File times ---------------------------------------------------------------------------------------

void TestKoxSysFiles::fileDateTimeOfSpecialPaths()
{
    // FileDateTime gives 0.0 for a missing file, an empty path, a folder, a fifo and a time before
    // 1980.
    QCOMPARE(FileDateTime(m_root + u"missing.txt"_s), 0.0);
    QCOMPARE(FileDateTime(QString()), 0.0);
    QCOMPARE(FileDateTime(m_root), 0.0); // a folder
    QCOMPARE(::mkfifo(QFile::encodeName(m_root + u"pipe"_s).constData(), 0600), 0);
    QCOMPARE(FileDateTime(m_root + u"pipe"_s), 0.0); // never opened, so this does not block
    QVERIFY(TestTree::createFile(m_root + u"old.txt"_s, "o"));
    // 1975 lies before 1980, the earliest year the DOS form can hold.
    setLocalMTime(QFile::encodeName(m_root + u"old.txt"_s), QDateTime(QDate(1975, 5, 1), QTime(12, 0)));
    QCOMPARE(FileDateTime(m_root + u"old.txt"_s), 0.0); // before 1980: no DOS time
}

// DOS times count seconds in steps of two, so an odd second falls to the even second before it.
// For example 23:59:59 becomes 23:59:58, and 1980-01-01 00:00:01 becomes 00:00:00, the earliest
// time that still gives a value other than 0.
void TestKoxSysFiles::fileDateTimeFloorsToTwoSeconds_data()
{
    QTest::addColumn<QDateTime>("mtime");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("even second kept") << QDateTime(QDate(2016, 4, 15), QTime(10, 20, 30))
                                      << QDateTime(QDate(2016, 4, 15), QTime(10, 20, 30));
    QTest::newRow("odd second floored") << QDateTime(QDate(2016, 4, 15), QTime(10, 20, 31))
                                        << QDateTime(QDate(2016, 4, 15), QTime(10, 20, 30));
    QTest::newRow("first DOS year") << QDateTime(QDate(1980, 1, 1), QTime(0, 0, 1))
                                    << QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0));
    QTest::newRow("end of a day") << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59))
                                  << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58));
}

void TestKoxSysFiles::fileDateTimeFloorsToTwoSeconds()
{
    QFETCH(QDateTime, mtime);
    QFETCH(QDateTime, expected);
    QVERIFY(TestTree::createFile(m_root + u"f.txt"_s, "f"));
    setLocalMTime(QFile::encodeName(m_root + u"f.txt"_s), mtime);
    // FromQDateTime brings the expected local time into the same double form that FileDateTime
    // returns, so the two can be compared exactly.
    QCOMPARE(FileDateTime(m_root + u"f.txt"_s), FromQDateTime(expected));
}

void TestKoxSysFiles::fileDateTimeOfUnreadableFile()
{
    QVERIFY(TestTree::createFile(m_root + u"secret.txt"_s, "s"));
    // Mode 0 does not stop stat, so a result of 0.0 here shows that FileDateTime also needs read
    // access to the file.
    QCOMPARE(::chmod(QFile::encodeName(m_root + u"secret.txt"_s).constData(), 0), 0);
    if (runningAsRoot())
        QVERIFY(FileDateTime(m_root + u"secret.txt"_s) > 0); // root may read every file
    else
        QCOMPARE(FileDateTime(m_root + u"secret.txt"_s), 0.0);
}

// ---- Copy ---------------------------------------------------------------------------------------------

void TestKoxSysFiles::copyKeepsContentsAndDosTime_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<QDateTime>("mtime");
    // Sizes 0, 100 and 9 MiB plus 17 bytes, the last so that the copy runs over several blocks and
    // ends on a partial one.
    QTest::newRow("empty file") << qsizetype(0) << QDateTime(QDate(2015, 6, 7), QTime(10, 11, 12));
    QTest::newRow("small file, odd second")
        << qsizetype(100) << QDateTime(QDate(2015, 6, 7), QTime(10, 11, 13));
    QTest::newRow("several blocks, odd second")
        << qsizetype(9 * 1024 * 1024 + 17) << QDateTime(QDate(2001, 2, 3), QTime(4, 5, 7));
}

void TestKoxSysFiles::copyKeepsContentsAndDosTime()
{
    QFETCH(qsizetype, size);
    QFETCH(QDateTime, mtime);
    const QByteArray data = randomBytes(size);
    QVERIFY(TestTree::createFile(m_root + u"src.bin"_s, data));
    setLocalMTime(QFile::encodeName(m_root + u"src.bin"_s), mtime);
    QVERIFY(QDir().mkpath(m_root + u"out"_s));

    QVERIFY(CopyFileKeepDate(m_root + u"src.bin"_s, m_root + u"out/dst.bin"_s));
    QCOMPARE(TestTree::readFile(m_root + u"out/dst.bin"_s), data);
    // Source and target have to agree in the DOS form. The source's own time may still carry the
    // odd second.
    QCOMPARE(FileDateTime(m_root + u"out/dst.bin"_s), FileDateTime(m_root + u"src.bin"_s));
    QVERIFY(FileDateTime(m_root + u"src.bin"_s) > 0);
    // The target carries the DOS form: seconds floored to the even second.
    const QDateTime targetTime = QFileInfo(m_root + u"out/dst.bin"_s).lastModified();
    QCOMPARE(targetTime.time().second() % 2, 0);
    QCOMPARE(targetTime.time().msec(), 0);
    // The target's time lies on or up to one second before the source's time, for example 10:11:13
    // becomes 10:11:12 with secsTo giving -1.
    QVERIFY(mtime.secsTo(targetTime) <= 0 && mtime.secsTo(targetTime) >= -1);
    // Only dst.bin lies in out, so no temporary file is left next to the target.
    QCOMPARE(entriesOf(m_root + u"out"_s), QStringList({ QStringLiteral("dst.bin") }));
}

void TestKoxSysFiles::copyOntoSamePathDoesNothing_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    // All three rows name the same file. The comparison ignores letter case and surrounding
    // blanks, so "A.TXT" and "a.txt  " count as a.txt even on a file system that tells them apart.
    QTest::newRow("same path") << "a.txt"
                               << "a.txt";
    QTest::newRow("differs in letter case only") << "a.txt"
                                                 << "A.TXT";
    QTest::newRow("surrounding blanks") << "a.txt"
                                        << "a.txt  ";
}

void TestKoxSysFiles::copyOntoSamePathDoesNothing()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QVERIFY(TestTree::createFile(m_root + u"a.txt"_s, "original"));
    // Copying a file onto itself returns false. No second file is created, and the contents stay
    // as they were.
    QVERIFY(!CopyFileKeepDate(m_root + source, m_root + target));
    QCOMPARE(entriesOf(m_root), QStringList({ QStringLiteral("a.txt") }));
    QCOMPARE(TestTree::readFile(m_root + u"a.txt"_s), QByteArray("original"));
}

void TestKoxSysFiles::copyOfMissingSourceOrFolderIsFalse()
{
    QVERIFY(!CopyFileKeepDate(m_root + u"missing.txt"_s, m_root + u"target.txt"_s));
    QVERIFY(QDir().mkpath(m_root + u"folder"_s));
    // A folder given as the source also gives false, and no target file appears.
    QVERIFY(!CopyFileKeepDate(m_root + u"folder"_s, m_root + u"target.txt"_s));
    QCOMPARE(entriesOf(m_root), QStringList({ QStringLiteral("folder") }));
}

void TestKoxSysFiles::copyReplacesLongerTargetAndTakesTheSourcesMode()
{
    QVERIFY(TestTree::createFile(m_root + u"src.txt"_s, "short"));
    QVERIFY(TestTree::createFile(m_root + u"dst.txt"_s, "a much longer old content"));
    QCOMPARE(::chmod(QFile::encodeName(m_root + u"src.txt"_s).constData(), 0640), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_root + u"dst.txt"_s).constData(), 0644), 0);
    // The short source must replace the longer target completely, with no old tail left behind.
    QVERIFY(CopyFileKeepDate(m_root + u"src.txt"_s, m_root + u"dst.txt"_s));
    QCOMPARE(TestTree::readFile(m_root + u"dst.txt"_s), QByteArray("short"));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(m_root + u"dst.txt"_s).constData(), &st), 0);
    // The target takes the source's mode, 0640, and not the 0644 it had before.
    QCOMPARE(int(st.st_mode & 0777), 0640);
    QCOMPARE(entriesOf(m_root), QStringList({ QStringLiteral("dst.txt"), QStringLiteral("src.txt") }));
}

void TestKoxSysFiles::copyIntoMissingFolderRaises()
{
    QVERIFY(TestTree::createFile(m_root + u"src.txt"_s, "s"));
    const QString target = m_root + u"missing/dst.txt"_s;
    try {
        CopyFileKeepDate(m_root + u"src.txt"_s, target);
        QFAIL("no exception");
    } catch (const EFCreateError &e) {
        // The message starts with the German text for "file ... cannot be created", naming the
        // target. The next check requires more text after it, the reason for the failure.
        QVERIFY2(e.Message().startsWith(
                     QStringLiteral("Datei ") + target + QStringLiteral(" kann nicht erstellt werden. ")),
            qPrintable(e.Message()));
        QVERIFY(e.Message().size()
            > (QStringLiteral("Datei ") + target + " kann nicht erstellt werden. ").size());
    }
}

void TestKoxSysFiles::copyOntoReadOnlyTargetRaises()
{
    QVERIFY(TestTree::createFile(m_root + u"src.txt"_s, "new"));
    QVERIFY(TestTree::createFile(m_root + u"dst.txt"_s, "old"));
    // The folder stays writable. Only the target's own mode, 0444, makes the copy refuse.
    QCOMPARE(::chmod(QFile::encodeName(m_root + u"dst.txt"_s).constData(), 0444), 0);
    try {
        CopyFileKeepDate(m_root + u"src.txt"_s, m_root + u"dst.txt"_s);
        QFAIL("no exception");
    } catch (const EFileStreamError &e) {
        QVERIFY2(e.Message().contains(QStringLiteral("kann nicht erstellt werden")), qPrintable(e.Message()));
    }
    // The refused copy leaves the old contents and no temporary file.
    QCOMPARE(TestTree::readFile(m_root + u"dst.txt"_s), QByteArray("old"));
    QCOMPARE(entriesOf(m_root), QStringList({ QStringLiteral("dst.txt"), QStringLiteral("src.txt") }));
}

void TestKoxSysFiles::copyOfUnreadableSourceRaises()
{
    if (runningAsRoot())
        QSKIP("root reads every file");
    QVERIFY(TestTree::createFile(m_root + u"src.txt"_s, "s"));
    QCOMPARE(::chmod(QFile::encodeName(m_root + u"src.txt"_s).constData(), 0), 0);
    // An unreadable source raises EFOpenError before any target file is created.
    QVERIFY_THROWS_EXCEPTION(EFOpenError, CopyFileKeepDate(m_root + u"src.txt"_s, m_root + u"dst.txt"_s));
    QVERIFY(!QFileInfo::exists(m_root + u"dst.txt"_s));
}

void TestKoxSysFiles::interruptedCopyLeavesOldTarget()
{
    // 6 MiB is large enough that the progress handler is called before the copy ends.
    const QByteArray data = randomBytes(6 * 1024 * 1024);
    QVERIFY(TestTree::createFile(m_root + u"src.bin"_s, data));
    QVERIFY(TestTree::createFile(m_root + u"dst.bin"_s, "the old backup copy"));
    // With the interval at 0 the handler is called during the copy. cleanup sets it back.
    SetCopyProgressInterval(0);
    int calls = 0;
    // Throws on its first call, so calls shows that the exception ends the copy at once.
    const CopyProgress abort = [&](qint64 copied, qint64) {
        ++calls;
        QVERIFY(copied > 0);
        throw EAbort();
    };
    QVERIFY_THROWS_EXCEPTION(EAbort, CopyFileKeepDate(m_root + u"src.bin"_s, m_root + u"dst.bin"_s, abort));
    QCOMPARE(calls, 1);
    // The old backup stays whole and no partly written file remains. The copy is finished only in
    // full or not at all.
    QCOMPARE(TestTree::readFile(m_root + u"dst.bin"_s), QByteArray("the old backup copy"));
    QCOMPARE(entriesOf(m_root), QStringList({ QStringLiteral("dst.bin"), QStringLiteral("src.bin") }));

    // Without the handler the same copy goes through.
    QVERIFY(CopyFileKeepDate(m_root + u"src.bin"_s, m_root + u"dst.bin"_s));
    QCOMPARE(TestTree::readFile(m_root + u"dst.bin"_s), data);
}

void TestKoxSysFiles::copyReportsProgress()
{
    const qsizetype size = 5 * 1024 * 1024 + 3;
    QVERIFY(TestTree::createFile(m_root + u"src.bin"_s, randomBytes(size)));
    SetCopyProgressInterval(0);
    QList<qint64> seen;
    const CopyProgress record = [&](qint64 copied, qint64 total) {
        // Every call reports the full source size as the total.
        QCOMPARE(total, qint64(size));
        seen << copied;
    };
    QVERIFY(CopyFileKeepDate(m_root + u"src.bin"_s, m_root + u"dst.bin"_s, record));
    QVERIFY(!seen.isEmpty());
    // The copied counts never go back, and the last call reports the whole size, here 5 MiB plus 3
    // bytes.
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QCOMPARE(seen.last(), qint64(size));
}

void TestKoxSysFiles::copyOverwritesLeftoverTemporaryFile()
{
    QVERIFY(TestTree::createFile(m_root + u"src.txt"_s, "fresh"));
    QVERIFY(TestTree::createFile(m_root + u"dst.txt"_s, "old"));
    // A temporary file of the name the copy itself uses, ".<target>.kolcopy~", left behind by a
    // killed run.
    QVERIFY(TestTree::createFile(m_root + u".dst.txt.kolcopy~"_s, "half a copy from a killed run"));
    // The leftover must not make the copy fail. It is overwritten and does not remain afterwards.
    QVERIFY(CopyFileKeepDate(m_root + u"src.txt"_s, m_root + u"dst.txt"_s));
    QCOMPARE(TestTree::readFile(m_root + u"dst.txt"_s), QByteArray("fresh"));
    QCOMPARE(entriesOf(m_root), QStringList({ QStringLiteral("dst.txt"), QStringLiteral("src.txt") }));
}

void TestKoxSysFiles::copyKeepsHoles_data()
{
    // Where the data lies in a file of 64 MiB; the rest are holes.
    QTest::addColumn<QList<qint64>>("dataAt");
    // Each entry is the offset of one written MiB. Everything else in the 64 MiB file stays a
    // hole.
    constexpr qint64 kMiB = 1 << 20;
    QTest::newRow("hole at the start and the end") << QList<qint64> { 20 * kMiB };
    QTest::newRow("data at both ends") << QList<qint64> { 0, 63 * kMiB };
    QTest::newRow("data runs between holes") << QList<qint64> { 0, 10 * kMiB + 7, 40 * kMiB, 41 * kMiB };
    // Nothing is written at all, so the whole file is one hole.
    QTest::newRow("only a hole") << QList<qint64> {};
}

void TestKoxSysFiles::copyKeepsHoles()
{
    QFETCH(QList<qint64>, dataAt);
    constexpr qint64 kMiB = 1 << 20;
    constexpr qint64 kSize = 64 * kMiB;
    {
        QFile f(m_root + u"image.bin"_s);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // resize makes the file 64 MiB long without writing data, which leaves holes where the
        // file system supports them.
        QVERIFY(f.resize(kSize));
        for (const qint64 at : dataAt) {
            QVERIFY(f.seek(at));
            // Each run is filled with a letter chosen from its offset, so runs at different
            // offsets usually differ and the contents comparison would notice a shift.
            QCOMPARE(f.write(QByteArray(kMiB, char('a' + at % 26))), kMiB);
        }
    }
    struct stat source;
    QCOMPARE(::stat(QFile::encodeName(m_root + u"image.bin"_s).constData(), &source), 0);
    // st_blocks counts 512-byte units. If the source already takes its full size on disk, there
    // are no holes to keep and the test is skipped.
    if (qint64(source.st_blocks) * 512 >= kSize)
        QSKIP("The file system here keeps no holes.");

    QVERIFY(CopyFileKeepDate(m_root + u"image.bin"_s, m_root + u"copy.bin"_s));
    QCOMPARE(TestTree::readFile(m_root + u"copy.bin"_s), TestTree::readFile(m_root + u"image.bin"_s));
    struct stat copy;
    QCOMPARE(::stat(QFile::encodeName(m_root + u"copy.bin"_s).constData(), &copy), 0);
    QCOMPARE(qint64(copy.st_size), kSize);
    // The copy takes no more room than its data (and some blocks of the file system's own).
    QVERIFY2(qint64(copy.st_blocks) * 512 <= qint64(dataAt.size() + 1) * 2 * kMiB,
        qPrintable(QStringLiteral("%1 bytes on disk").arg(qint64(copy.st_blocks) * 512)));
}

void TestKoxSysFiles::copyOfNameNearNameMax()
{
    // 250 letters plus ".txt" give 254 bytes, close to the usual limit for one name, so a longer
    // temporary name derived from it would not fit.
    const QString longName = QString(250, QLatin1Char('n')) + QStringLiteral(".txt"); // 254 bytes
    QVERIFY(TestTree::createFile(m_root + u"src.txt"_s, "long"));
    QVERIFY(TestTree::createFile(m_root + longName, "old"));
    QVERIFY(CopyFileKeepDate(m_root + u"src.txt"_s, m_root + longName));
    QCOMPARE(TestTree::readFile(m_root + longName), QByteArray("long"));
    // The copy succeeds even for this name and leaves only the two files.
    QCOMPARE(entriesOf(m_root), QStringList({ longName, QStringLiteral("src.txt") }));
}

// Run as root, a copy takes its source's owner and group, also where its folder would give it another
// group (set-group-ID) and where it would get them anyway (nothing to change).
void TestKoxSysFiles::preparedCopyThroughOpenFoldersKeepsOwnerAndGroup_data()
{
    QTest::addColumn<int>("owner");
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("setGroupFolder");
    QTest::newRow("root's file, plain folder") << 0 << 0 << false;
    QTest::newRow("root's file, folder passing on its group") << 0 << 0 << true;
    QTest::newRow("another user's file") << 65534 << 65534 << false;
    QTest::newRow("another user's file, folder passing on its group") << 65534 << 65534 << true;
}

void TestKoxSysFiles::preparedCopyThroughOpenFoldersKeepsOwnerAndGroup()
{
    QFETCH(int, owner);
    QFETCH(int, group);
    QFETCH(bool, setGroupFolder);
    if (!runningAsRoot())
        QSKIP("changing owners needs root");
    const QString source = m_root + u"quelle/brief.txt"_s;
    const QString folder = m_root + u"ziel/"_s;
    QVERIFY(TestTree::createFile(source, "brief"));
    QVERIFY(QDir().mkpath(folder));
    // The source gets the owner and group of the row before the copy is made.
    QCOMPARE(::chown(QFile::encodeName(source).constData(), uid_t(owner), gid_t(group)), 0);
    if (setGroupFolder) {
        // The folder gets group 4242 and the set-group-ID bit, so new files in it would get group
        // 4242 by default. The copy must still end up with the source's group.
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), 0, 4242), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 02755), 0);
    }
    // The facts describe the situation for PreparedCopy: the source is a file, the target does not
    // exist yet, and both folders are given as open handles.
    CopyFacts facts;
    facts.sourceIsFile = true;
    facts.targetMissing = true;
    facts.sourceFolder = FolderHandle::Open(m_root + u"quelle/"_s);
    facts.targetFolder = FolderHandle::Open(folder);
    // Both handles must have opened, otherwise the copy below would have no folders to work
    // through.
    QVERIFY(facts.sourceFolder && facts.targetFolder);
    PreparedCopy copy(source, folder + u"brief.txt"_s, facts);
    // Prepare must succeed before Commit. Only after Commit is the target checked.
    QVERIFY(copy.Prepare());
    copy.Commit();
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(folder + u"brief.txt"_s).constData(), &st), 0);
    QCOMPARE(int(st.st_uid), owner);
    QCOMPARE(int(st.st_gid), group);
    // Besides owner and group, the mode compared is 0644 and the contents are those of the source.
    QCOMPARE(int(st.st_mode & 0777), 0644);
    QCOMPARE(TestTree::readFile(folder + u"brief.txt"_s), QByteArray("brief"));
}

void TestKoxSysFiles::copyFileToHonoursOverwrite()
{
    QVERIFY(TestTree::createFile(m_root + u"src.txt"_s, "new"));
    QVERIFY(TestTree::createFile(m_root + u"dst.txt"_s, "old"));
    // With overwrite false an existing target makes the call return false and keeps the target
    // unchanged.
    QVERIFY(!CopyFileTo(m_root + u"src.txt"_s, m_root + u"dst.txt"_s, false));
    QCOMPARE(TestTree::readFile(m_root + u"dst.txt"_s), QByteArray("old"));
    QVERIFY(CopyFileTo(m_root + u"src.txt"_s, m_root + u"dst.txt"_s, true));
    QCOMPARE(TestTree::readFile(m_root + u"dst.txt"_s), QByteArray("new"));
    // With overwrite false a missing target is simply created.
    QVERIFY(CopyFileTo(m_root + u"src.txt"_s, m_root + u"fresh.txt"_s, false));
    QCOMPARE(TestTree::readFile(m_root + u"fresh.txt"_s), QByteArray("new"));
}

// ---- Folders ------------------------------------------------------------------------------------------

void TestKoxSysFiles::createDirectoryPath_data()
{
    // An empty or blank value is passed as it stands. Any other value is put below the root.
    QTest::addColumn<QString>("folder"); // below the temporary folder unless empty or blank
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blanks only") << QStringLiteral("   ") << false;
    QTest::newRow("existing folder") << QStringLiteral("exists") << true;
    QTest::newRow("three new levels") << QStringLiteral("one/two/three") << true;
    // The trailing separator and blanks are trimmed, so x/y is created.
    QTest::newRow("with trailing separator and blanks") << QStringLiteral("x/y/  ") << true;
}

void TestKoxSysFiles::createDirectoryPath()
{
    QFETCH(QString, folder);
    QFETCH(bool, expected);
    QVERIFY(QDir().mkpath(m_root + u"exists"_s));
    test::DialogScript script;
    // Keeps "   " from becoming "<root>   ", which would name the existing root and not the blank
    // path under test.
    const QString path = folder.trimmed().isEmpty() ? folder : m_root + folder;
    QCOMPARE(CreateDirectoryPath(path, true), expected);
    if (expected)
        QVERIFY(QFileInfo(m_root + folder.trimmed()).isDir());
    // Even with messages turned on, neither success nor the rejected empty or blank input shows a
    // dialog.
    QVERIFY(script.Events().isEmpty());
}

void TestKoxSysFiles::createDirectoryPathReportsFailure()
{
    QVERIFY(TestTree::createFile(m_root + u"file.txt"_s, "f"));
    test::DialogScript script;
    // A path through a file cannot be created. With false the call is silent, and with true it
    // shows one information message.
    QVERIFY(!CreateDirectoryPath(m_root + u"file.txt/sub"_s, false));
    QVERIFY(script.Events().isEmpty());
    QVERIFY(!CreateDirectoryPath(m_root + u"file.txt/sub"_s, true));
    // The message shows the path with a separator appended. Lines are broken with "\r", and no
    // beep comes before an information message.
    QCOMPARE(script.Events(),
        QStringList({ QStringLiteral("message:Informationen:Das Verzeichnis\r") + m_root
            + QStringLiteral("file.txt/sub/\rkonnte nicht erstellt werden.") }));
}

void TestKoxSysFiles::checkTargetDirectoryUsesFreeProbeName()
{
    // Takes the first probe name, so the next free one is @kol0001.
    QVERIFY(TestTree::createFile(m_root + u"@kol0000.tmp"_s, "someone else's"));
    QCOMPARE(FreeTempName(m_root, QStringLiteral(".tmp")), QStringLiteral("@kol0001"));
    test::DialogScript script;
    // The probe writes under a free name and then removes it. The path is given without a
    // separator here.
    QVERIFY(CheckTargetDirectory(m_dir->path(), true));
    QVERIFY(script.Events().isEmpty());
    // Only the file from before remains, untouched. The probe neither overwrote it nor left its
    // own file behind.
    QCOMPARE(entriesOf(m_root), QStringList({ QStringLiteral("@kol0000.tmp") }));
    QCOMPARE(TestTree::readFile(m_root + u"@kol0000.tmp"_s), QByteArray("someone else's"));
}

void TestKoxSysFiles::checkTargetDirectoryOfMissingFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << QString() << QString();
    // A missing folder is shown with a separator appended. An empty one is shown as empty.
    QTest::newRow("missing") << QStringLiteral("<root>missing") << QStringLiteral("<root>missing/");
}

void TestKoxSysFiles::checkTargetDirectoryOfMissingFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, shown);
    folder.replace(QStringLiteral("<root>"), m_root);
    shown.replace(QStringLiteral("<root>"), m_root);
    test::DialogScript script;
    // With false the call is silent. With true it beeps first and then shows an error message.
    QVERIFY(!CheckTargetDirectory(folder, false));
    QVERIFY(script.Events().isEmpty());
    QVERIFY(!CheckTargetDirectory(folder, true));
    QCOMPARE(script.Events(),
        QStringList({ QStringLiteral("beep"),
            QStringLiteral("message:Fehler:Das Verzeichnis\r") + shown
                + QStringLiteral("\rwurde nicht gefunden.") }));
    // Checking a folder must never create it.
    QVERIFY(!QFileInfo::exists(m_root + u"missing"_s));
}

void TestKoxSysFiles::checkTargetDirectoryWithoutWriteAccess()
{
    if (runningAsRoot())
        QSKIP("root may write into every folder");
    QVERIFY(QDir().mkpath(m_root + u"locked"_s));
    // Mode 0555 leaves the folder readable but not writable, so the probe fails.
    QCOMPARE(::chmod(QFile::encodeName(m_root + u"locked"_s).constData(), 0555), 0);
    test::DialogScript script;
    QVERIFY(!CheckTargetDirectory(m_root + u"locked"_s, true));
    // A beep, then one error message saying that there are no write rights for the folder, which
    // is shown with a separator appended.
    QCOMPARE(script.Events(),
        QStringList({ QStringLiteral("beep"),
            QStringLiteral("message:Fehler:Sie haben keine Schreibrechte für das Verzeichnis\r") + m_root
                + QStringLiteral("locked/") }));
    ::chmod(QFile::encodeName(m_root + u"locked"_s).constData(), 0755);
}

void TestKoxSysFiles::freeTempNameCountsUp()
{
    // Numbering starts at 0000. The extension is given with or without a leading dot.
    QCOMPARE(FreeTempName(m_root, QStringLiteral("tmp")), QStringLiteral("@kol0000"));
    QVERIFY(TestTree::createFile(m_root + u"@kol0000.tmp"_s, ""));
    QVERIFY(TestTree::createFile(m_root + u"@kol0001.tmp"_s, ""));
    QVERIFY(QDir().mkpath(m_root + u"@kol0002.tmp"_s)); // a folder takes the name too
    QVERIFY(TestTree::createFile(m_root + u"@kol0003.dat"_s, ""));
    // 0000 and 0001 are taken by files and 0002 by a folder, so the result is @kol0003. The file
    // @kol0003.dat does not count for "tmp", and the root given without a separator works as well.
    QCOMPARE(FreeTempName(m_dir->path(), QStringLiteral("tmp")), QStringLiteral("@kol0003"));
    // For ".dat" only @kol0003.dat exists, so 0000 is free again.
    QCOMPARE(FreeTempName(m_root, QStringLiteral(".dat")), QStringLiteral("@kol0000"));
}

void TestKoxSysFiles::ensureLeadingDot_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");
    QTest::newRow("without dot") << "tmp"
                                 << ".tmp";
    QTest::newRow("with dot") << ".tmp"
                              << ".tmp";
    // An empty extension becomes "." alone, and a lone dot is kept.
    QTest::newRow("empty") << ""
                           << ".";
    QTest::newRow("dot only") << "."
                              << ".";
}

void TestKoxSysFiles::ensureLeadingDot()
{
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    QCOMPARE(EnsureLeadingDot(extension), expected);
}

void TestKoxSysFiles::dirExists_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("expected");
    QTest::newRow("folder") << "<root>sub" << true;
    QTest::newRow("folder with separator") << "<root>sub/" << true;
    // A link to a folder counts as a folder. A separator at the end is accepted, while a file, a
    // missing path and an empty path give false.
    QTest::newRow("link to folder") << "<root>link" << true;
    QTest::newRow("file") << "<root>file.txt" << false;
    QTest::newRow("missing") << "<root>missing" << false;
    QTest::newRow("empty") << "" << false;
}

void TestKoxSysFiles::dirExists()
{
    QFETCH(QString, path);
    QFETCH(bool, expected);
    QVERIFY(QDir().mkpath(m_root + u"sub"_s));
    QVERIFY(TestTree::createFile(m_root + u"file.txt"_s, "f"));
    QCOMPARE(::symlink("sub", QFile::encodeName(m_root + u"link"_s).constData()), 0);
    path.replace(QStringLiteral("<root>"), m_root);
    QCOMPARE(DirExists(path), expected);
}

void TestKoxSysFiles::existenceMessages()
{
    QVERIFY(TestTree::createFile(m_root + u"file.txt"_s, "f"));
    test::DialogScript script;
    // Existing entries give true and never show a message, whatever the flag.
    QVERIFY(DirExistsMsg(m_root, true));
    QVERIFY(FileExistsMsg(m_root + u"file.txt"_s, true));
    // Missing entries with the flag false give false in silence.
    QVERIFY(!DirExistsMsg(m_root + u"missing"_s, false));
    QVERIFY(!FileExistsMsg(m_root + u"missing.txt"_s, false));
    QVERIFY(script.Events().isEmpty());

    QVERIFY(!DirExistsMsg(m_root + u"missing"_s, true));
    // A folder does not pass as a file, so this also gives false with a message.
    QVERIFY(!FileExistsMsg(m_root, true)); // a folder is not a file
    // Each failure beeps before its error message. Unlike CheckTargetDirectory, DirExistsMsg shows
    // the path as given, with no separator appended.
    QCOMPARE(script.Events(),
        QStringList({ QStringLiteral("beep"),
            QStringLiteral("message:Fehler:Das Verzeichnis\r") + m_root
                + QStringLiteral("missing\rwurde nicht gefunden."),
            QStringLiteral("beep"),
            QStringLiteral("message:Fehler:Datei\r") + m_root + QStringLiteral("\rnicht vorhanden.") }));
}

void TestKoxSysFiles::deleteFileIfPresent()
{
    QVERIFY(TestTree::createFile(m_root + u"file.txt"_s, "f"));
    QVERIFY(QDir().mkpath(m_root + u"folder"_s));
    // Returns true when the file is missing, since there is nothing to do.
    QVERIFY(DeleteFileIfPresent(m_root + u"missing.txt"_s));
    QVERIFY(DeleteFileIfPresent(m_root + u"file.txt"_s));
    QVERIFY(!QFileInfo::exists(m_root + u"file.txt"_s));
    // A folder is left in place, and the result is still true.
    QVERIFY(DeleteFileIfPresent(m_root + u"folder"_s)); // not a file: nothing to delete
    QVERIFY(QFileInfo(m_root + u"folder"_s).isDir());
}

void TestKoxSysFiles::pickDirectory_data()
{
    // "T" stands for a temporary folder holding T/usb/Sicherung; "~" for the home folder.
    QTest::addColumn<QString>("remembered");
    // An empty optional stands for the picker being cancelled.
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("initialDir");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("result");
    QTest::newRow("remembered folder exists") << u"T/usb/Sicherung/"_s << std::optional<QString>(u"T/usb"_s)
                                              << u"T/usb/Sicherung"_s << true << u"T/usb/"_s;
    // The remembered folder is gone, so the picker opens at its nearest existing parent, T/usb.
    QTest::newRow("remembered folder gone: its nearest existing parent")
        << u"T/usb/stick/Sicherung/"_s << std::optional<QString>(u"T/usb/Sicherung/"_s) << u"T/usb"_s << true
        << u"T/usb/Sicherung/"_s;
    QTest::newRow("nothing remembered: home")
        << QString() << std::optional<QString>(u"T/usb"_s) << u"~"_s << true << u"T/usb/"_s;
    // A relative remembered text opens the home folder and is never resolved against the working
    // folder.
    QTest::newRow("relative text: home, never the working folder")
        << u"tmp/stick/Sicherung/"_s << std::optional<QString>(u"T/usb"_s) << u"~"_s << true << u"T/usb/"_s;
    // A relative answer or one that does not exist is refused. The result is false and the
    // remembered value stays as it was.
    QTest::newRow("relative answer is refused")
        << u"T/usb/"_s << std::optional<QString>(u"tmp/stick"_s) << u"T/usb"_s << false << u"T/usb/"_s;
    QTest::newRow("answer that does not exist is refused")
        << u"T/usb/"_s << std::optional<QString>(u"T/fehlt"_s) << u"T/usb"_s << false << u"T/usb/"_s;
    QTest::newRow("cancelled") << u"T/usb/"_s << std::optional<QString>() << u"T/usb"_s << false
                               << u"T/usb/"_s;
}

void TestKoxSysFiles::pickDirectory()
{
    QFETCH(QString, remembered);
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, initialDir);
    QFETCH(bool, confirmed);
    QFETCH(QString, result);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QVERIFY(QDir().mkpath(tmp.filePath(u"usb/Sicherung"_s)));
    // Turns the row text into real paths. "~" is the home folder, and a leading "T" is replaced by
    // the temporary folder's path.
    const auto expand = [&](QString text) -> QString {
        if (text == u"~"_s)
            return QDir::homePath();
        if (text.startsWith(u"T/"_s))
            text.replace(0, 1, tmp.path());
        return text;
    };
    test::DialogScript script;
    // Queues the answer the picker will give, or a cancel when there is none.
    script.QueuePickFolder(answer ? std::optional<QString>(expand(*answer)) : std::nullopt);
    QString folder = expand(remembered);
    QCOMPARE(PickDirectory(folder), confirmed);
    // On refusal or cancel the variable still holds the remembered value exactly.
    QCOMPARE(folder, confirmed ? expand(result) : expand(remembered));
    QCOMPARE(script.OpenFileRequests().size(), 0); // never a file dialog with a text in its name field
    QCOMPARE(script.PickFolderRequests().size(), 1);
    // Exactly one folder picker is opened, at the expected start folder and with the German title
    // "choose folder".
    QCOMPARE(script.PickFolderRequests().at(0).initialDir, expand(initialDir));
    QCOMPARE(script.PickFolderRequests().at(0).title, u"Verzeichnis wählen"_s);
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestKoxSysFiles)
#include "tst_kox_sys_files.moc"
