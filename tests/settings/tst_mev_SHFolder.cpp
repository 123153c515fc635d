/*
 * Checks how the library chooses per-user and all-users data folders inside a fake home. Before
 * each test, init points HOME and the XDG variables into a new temporary folder and makes the
 * program look like programm/Pelomar. Each test then calls InitializeSHFolder, which is the only
 * point where a Roaming.mev file beside the program is looked for. With that marker,
 * GetUserDataFolder uses XDG_CONFIG_HOME; without it, XDG_DATA_HOME. cleanup clears the program
 * path and runs InitializeSHFolder again, so the marker state read in one test does not reach the
 * next.
 */
#include "platform/Application.h"
#include "platform/UserFolders.h"
#include "settings/mev_SHFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace kol;

class tst_mev_SHFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void markerChoosesRoamingFolder_data();
    void markerChoosesRoamingFolder();
    void markerIsReadOnlyAtStartUp();
    void programFolderIsAppendedAndCreated();
    void allUsersFolder();
    void emptyVendorFolderCreatesNothing();
    void specialFolderLookup();

private:
    // Owns the temporary root and is made new in init, so every test starts from an empty tree
    // that goes away with the object.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_exeFolder;
    QString m_local;
    QString m_roaming;
};

void tst_mev_SHFolder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString root = m_dir->path();
    m_local = root + QStringLiteral("/home/.local/share");
    m_roaming = root + QStringLiteral("/home/.config");
    // The fake home lies below the root, so every path the lookups return can be compared against
    // m_local and m_roaming.
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_local));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_roaming));
    // Only the first entry lies under the temporary root; allUsersFolder expects the all-users
    // folder inside that entry.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root + QStringLiteral("/etc/xdg:/etc/other")));
    // Ends with a separator so that the program name and Roaming.mev can be appended directly.
    m_exeFolder = root + QStringLiteral("/programm/");
    QVERIFY(QDir().mkpath(m_exeFolder));
    // The marker is looked for in the folder of this path, m_exeFolder.
    SetApplicationFilePath(m_exeFolder + QStringLiteral("Pelomar"));
}

void tst_mev_SHFolder::cleanup()
{
    // Clears the path and initialises once more, so the marker result of this test cannot carry
    // over into the next one.
    SetApplicationFilePath(QString());
    InitializeSHFolder();
}

void tst_mev_SHFolder::markerChoosesRoamingFolder_data()
{
    QTest::addColumn<QString>("marker"); // "", "file" or "folder"
    QTest::addColumn<bool>("roaming");
    QTest::newRow("no marker: local application data") << QString() << false;
    QTest::newRow("empty marker file: roaming application data") << QStringLiteral("file") << true;
    // A folder with the marker's name must not switch to roaming; only a file counts.
    QTest::newRow("folder named Roaming.mev does not count") << QStringLiteral("folder") << false;
}

void tst_mev_SHFolder::markerChoosesRoamingFolder()
{
    QFETCH(QString, marker);
    QFETCH(bool, roaming);
    const QString markerPath = m_exeFolder + QStringLiteral("Roaming.mev");
    if (marker == QLatin1String("file")) {
        QFile f(markerPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (marker == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(markerPath));
    }
    // Reads the marker now, after the file or folder for this row was placed.
    InitializeSHFolder();
    QCOMPARE(RoamingMarkerFound(), roaming);

    // The expected value keeps a trailing separator; without the marker it is
    // <root>/home/.local/share/Velmora/.
    const QString expected = (roaming ? m_roaming : m_local) + QStringLiteral("/Velmora/");
    QCOMPARE(GetUserDataFolder(QString(), QStringLiteral("Velmora")), expected);
    // The lookup creates the folder it returns, and the other base folder is never touched.
    QVERIFY(QFileInfo(expected).isDir());
    QVERIFY(!QFileInfo::exists((roaming ? m_local : m_roaming) + QStringLiteral("/Velmora")));
}

void tst_mev_SHFolder::markerIsReadOnlyAtStartUp()
{
    // Initialised while no marker exists, so the file made afterwards must leave the result
    // unchanged.
    InitializeSHFolder();
    QVERIFY(!RoamingMarkerFound());
    QFile f(m_exeFolder + QStringLiteral("Roaming.mev"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // Placed while the program runs: no effect until the next start.
    QVERIFY(!RoamingMarkerFound());
    QCOMPARE(GetUserDataFolder(QString(), QStringLiteral("Velmora")), m_local + QStringLiteral("/Velmora/"));
}

void tst_mev_SHFolder::programFolderIsAppendedAndCreated()
{
    InitializeSHFolder();
    // The per-user form (false) appends the program name below the vendor folder and creates both
    // levels: .local/share/Velmora/Pelomar/.
    const QString folder = GetDataFolder(false, QStringLiteral("Pelomar"), QStringLiteral("Velmora"));
    QCOMPARE(folder, m_local + QStringLiteral("/Velmora/Pelomar/"));
    QVERIFY(QFileInfo(folder).isDir());
    // Asking again with everything in place gives the same folder.
    QCOMPARE(GetUserDataFolder(QStringLiteral("Pelomar"), QStringLiteral("Velmora")), folder);
}

void tst_mev_SHFolder::allUsersFolder()
{
    // Also with the roaming marker: the data of all users does not depend on it.
    QFile f(m_exeFolder + QStringLiteral("Roaming.mev"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    InitializeSHFolder();
    // Uses the first XDG_CONFIG_DIRS entry even though the roaming marker was placed before
    // start-up.
    const QString expected = m_dir->path() + QStringLiteral("/etc/xdg/Velmora/");
    QCOMPARE(GetDataFolder(true, QString(), QStringLiteral("Velmora")), expected);
    QVERIFY(QFileInfo(expected).isDir());
}

void tst_mev_SHFolder::emptyVendorFolderCreatesNothing()
{
    InitializeSHFolder();
    // With an empty vendor name, only the base folder plus a separator comes back; the program
    // name is not appended and nothing is created, not even the base.
    QCOMPARE(GetDataFolder(false, QStringLiteral("Pelomar"), QString()), m_local + QStringLiteral("/"));
    QVERIFY(!QFileInfo::exists(m_local));
}

void tst_mev_SHFolder::specialFolderLookup()
{
    // Starts non-empty to show that each call overwrites the output.
    QString path = QStringLiteral("alt");
    QVERIFY(GetSpecialFolder(CSIDL_LOCAL_APPDATA, path));
    QCOMPARE(path, m_local); // no trailing separator, not created
    QVERIFY(!QFileInfo::exists(m_local));
    QVERIFY(GetSpecialFolder(CSIDL_APPDATA, path));
    QCOMPARE(path, m_roaming);
    // An unknown folder id returns false and empties the output.
    QVERIFY(!GetSpecialFolder(0x7777, path));
    QVERIFY(path.isEmpty());
    QVERIFY(GetPersonalFolder(path));
    QVERIFY(!path.isEmpty());
    QVERIFY(!path.endsWith(QLatin1Char('/')));
    // Expected to hold on this platform.
    QVERIFY(IsVistaOrLater());
}

QTEST_MAIN(tst_mev_SHFolder)
#include "tst_mev_SHFolder.moc"
