// The file chooser: the key setter adds missing paths, the "..." button asks the file-open dialog with
// the chooser's title and mask, picked files join the history once, and the parameter store saves and
// restores the list and the selection.

#include "controls/kox_FileKeyComboBox.h"
#include "kol/kol.h"
#include "platform/Application.h"
#include "platform/ProfileIni.h"
#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"
#include "support/LibraryEnvironment.h"
#include "support/TestSupport.h"
#include "sys/kox_sys.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace kol;

// Empty form class; the round-trip test reads saved values from an INI section spelled
// "Tfm_Dateien", the same as this class name.
class Tfm_Dateien : public QWidget
{
    Q_OBJECT

public:
    explicit Tfm_Dateien(QWidget *parent = nullptr)
        : QWidget(parent)
    { }
};

namespace {

// A fixture that shows one file chooser inside a vertical layout on its own form and counts the
// change notifications of the chooser's inner combo box.
struct Chooser
{
    // The form is declared first, so it is built before the constructor body creates the layout
    // and chooser as its children, and it deletes them when the Chooser goes out of scope.
    Tfm_Dateien w;
    TkolFileKeyComboBox *file;
    // This counts OnChange calls. Tests compare it with 0 after setter writes and with 1 after a
    // pick through the button, to tell the two kinds of change apart.
    int changes = 0;
    // The width defaults to 300. The arranging rows pass 120 and 500 to check the layout of the
    // inner controls at a narrow and a wide size.
    explicit Chooser(int width = 300)
    {
        auto *layout = new QVBoxLayout(&w);
        file = new TkolFileKeyComboBox(&w);
        file->setObjectName(QStringLiteral("ed_Datei"));
        layout->addWidget(file);
        layout->addStretch();
        w.resize(width, 120);
        // The form is shown so that layout geometry is computed and simulated mouse clicks reach
        // the button.
        w.show();
        // The handler hangs on the inner combo box, not on the chooser, so only changes that the
        // combo box reports are counted.
        file->ComboBox()->SetOnChange([this](QObject *) { ++changes; });
    }
    // The inner controls are found by the object names "fbb" and "fcb" that the chooser gives
    // them. If a name differs, these return null, which construction checks before anything else
    // dereferences them.
    QPushButton *button() const { return w.findChild<QPushButton *>(QStringLiteral("fbb")); }
    TkolKeyComboBox *combo() const { return w.findChild<TkolKeyComboBox *>(QStringLiteral("fcb")); }
};

} // namespace

class TestFileKeyComboBox : public QObject
{
    Q_OBJECT

private:
    kol::test::LibraryEnvironment m_env;

    // Reads one key from the shared INI file. The default "<missing>" lets a test tell an absent
    // key from an empty value.
    static QString iniValue(const QString &key)
    {
        return ProfileIni(SharedIniFileName())
            .ReadString(QStringLiteral("Tfm_Dateien"), key, QStringLiteral("<missing>"));
    }

private slots:
    void initTestCase() { QVERIFY(m_env.Start()); }

    void construction()
    {
        Chooser c;
        QVERIFY(c.button() != nullptr);
        QVERIFY(c.combo() != nullptr);
        QCOMPARE(c.button()->text(), QStringLiteral("..."));
        QCOMPARE(c.button()->toolTip(), QStringLiteral("Datei wählen"));
        // Only the TabFocus bit is tested, because a policy such as StrongFocus includes it.
        QVERIFY(c.button()->focusPolicy() & Qt::TabFocus); // reached with Tab
        QCOMPARE(c.file->frameShape(), QFrame::NoFrame);
        QCOMPARE(c.file->kolDlgCaption(), QStringLiteral("Datei öffnen"));
        QCOMPARE(c.file->kolDlgJoker(), QStringLiteral("*.*"));
        QCOMPARE(c.file->Count(), 0);
        QVERIFY(c.file->Key().isEmpty());
        QVERIFY(!c.file->kolPAR_Save_Keys());
    }

    // Paths given to SetKey or SetFileName that are not in the list are appended at the end and
    // selected. A path that is already there is only selected.
    void keyAddsMissingPathAndSelects()
    {
        Chooser c;
        const QString a = QStringLiteral("/daten/a.txt");
        const QString b = QStringLiteral("/daten/b.txt");
        c.file->SetKey(a);
        QCOMPARE(c.file->KeyList(), QStringList { a });
        QCOMPARE(c.file->Items(), QStringList { a });
        QCOMPARE(c.file->Key(), a); // nothing appended, unlike the directory chooser
        QCOMPARE(c.combo()->Text(), a);

        c.file->SetFileName(b);
        QCOMPARE(c.file->KeyList(), (QStringList { a, b })); // at the end
        QCOMPARE(c.file->FileName(), b);
        QCOMPARE(c.combo()->currentIndex(), 1);

        c.file->SetKey(a); // again: the same entry, nothing added
        QCOMPARE(c.file->Count(), 2);
        QCOMPARE(c.combo()->currentIndex(), 0);

        // The same path in upper case counts as the existing entry on Windows, and as a new entry
        // on other systems.
        c.file->SetKey(QStringLiteral("/DATEN/A.TXT"));
#ifdef Q_OS_WIN
        QCOMPARE(c.file->Count(), 2); // other letter case: the existing entry
        QCOMPARE(c.combo()->currentIndex(), 0);
        // Each platform branch records the entry count it reached, 2 or 3, so the later check
        // after the empty key compares against the right number.
        const int count = 2;
#else
        QCOMPARE(c.file->Count(), 3); // other letter case: another file on POSIX
        QCOMPARE(c.combo()->currentIndex(), 2);
        QCOMPARE(c.file->Key(), QStringLiteral("/DATEN/A.TXT"));
        const int count = 3;
#endif

        c.file->SetKey(QString()); // no path: nothing added, nothing selected
        QCOMPARE(c.file->Count(), count);
        QVERIFY(c.file->Key().isEmpty());
        QCOMPARE(c.changes, 0); // writing the key is not a user's change
    }

    // A temporary folder really exists, so the dialog request should carry it as the initial
    // folder. missingFolderGivesNoInitialFolder covers the opposite case.
    void browseAsksWithTitleMaskAndFolder()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString current = tmp.filePath(QStringLiteral("alt.txt"));
        const QString picked = tmp.filePath(QStringLiteral("neu.txt"));

        Chooser c;
        c.file->SetKey(current);
        c.file->SetkolDlgCaption(QStringLiteral("Protokoll wählen"));
        test::DialogScript script;
        // The next open-file request returns this path instead of showing a dialog, and the script
        // records every request so its fields can be checked.
        script.QueueOpenFile(picked);
        QTest::mouseClick(c.button(), Qt::LeftButton);

        QCOMPARE(script.OpenFileRequests().size(), 1);
        const OpenFileRequest &request = script.OpenFileRequests().first();
        QCOMPARE(request.title, QStringLiteral("Protokoll wählen"));
        // The filter is the mask written twice around "|", so "*.*" becomes "*.*|*.*".
        QCOMPARE(request.filter, QStringLiteral("*.*|*.*"));
        QCOMPARE(request.fileName, current);
        // The initial folder is the folder of the current key, with a trailing slash. Passing it
        // through QDir normalises the separators.
        QCOMPARE(request.initialDir, QDir(tmp.path()).path() + QLatin1Char('/'));
        QVERIFY(request.defaultExt.isEmpty()); // "*" is no extension to append
        QCOMPARE(c.file->KeyList(), (QStringList { current, picked }));
        QCOMPARE(c.file->Key(), picked);
        QCOMPARE(c.combo()->Text(), picked);
        // A pick through the button counts as exactly one user change, unlike the SetKey writes
        // before it.
        QCOMPARE(c.changes, 1);
    }

    // Traced rows: ".txt" gains a leading star to give "*.txt|*.txt" with extension ".txt".
    // "Backup*.log" keeps its name part and yields ".log". "*.*" yields no extension.
    void maskFormsFilterAndExtension_data()
    {
        QTest::addColumn<QString>("joker");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("defaultExt");
        QTest::newRow("leading dot gets a star") << ".txt"
                                                 << "*.txt|*.txt"
                                                 << ".txt";
        QTest::newRow("pattern kept") << "*.ini"
                                      << "*.ini|*.ini"
                                      << ".ini";
        QTest::newRow("all files") << "*.*"
                                   << "*.*|*.*"
                                   << "";
        QTest::newRow("name pattern") << "Backup*.log"
                                      << "Backup*.log|Backup*.log"
                                      << ".log";
    }

    void maskFormsFilterAndExtension()
    {
        QFETCH(QString, joker);
        QFETCH(QString, filter);
        QFETCH(QString, defaultExt);
        Chooser c;
        c.file->SetkolDlgJoker(joker);
        test::DialogScript script;
        // std::nullopt stands for a cancelled dialog. Only the recorded request matters in this
        // test.
        script.QueueOpenFile(std::nullopt);
        QTest::mouseClick(c.button(), Qt::LeftButton);
        QCOMPARE(script.OpenFileRequests().size(), 1);
        QCOMPARE(script.OpenFileRequests().first().filter, filter);
        QCOMPARE(script.OpenFileRequests().first().defaultExt, defaultExt);
        QCOMPARE(script.OpenFileRequests().first().title, QStringLiteral("Datei öffnen"));
    }

    void missingFolderGivesNoInitialFolder()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        Chooser c;
        // The subfolder "fehlt" is never created inside the temporary folder. The request should
        // then have an empty initial folder but still carry the full file name.
        c.file->SetKey(tmp.filePath(QStringLiteral("fehlt/x.txt")));
        test::DialogScript script;
        script.QueueOpenFile(std::nullopt);
        QTest::mouseClick(c.button(), Qt::LeftButton);
        QCOMPARE(script.OpenFileRequests().size(), 1);
        QVERIFY(script.OpenFileRequests().first().initialDir.isEmpty());
        QCOMPARE(script.OpenFileRequests().first().fileName, tmp.filePath(QStringLiteral("fehlt/x.txt")));
    }

    void pickedFileInOtherLetterCase()
    {
        Chooser c;
        c.file->AddFile(QStringLiteral("/Daten/Liste.csv"));
        c.file->AddFile(QStringLiteral("/andere.txt"));
        test::DialogScript script;
        // The picked path differs from the first entry only in letter case.
        script.QueueOpenFile(QStringLiteral("/DATEN/liste.CSV"));
        QTest::mouseClick(c.button(), Qt::LeftButton);
#ifdef Q_OS_WIN
        QCOMPARE(c.file->Count(), 2);
        QCOMPARE(c.combo()->currentIndex(), 0);
        QCOMPARE(c.combo()->Text(), QStringLiteral("/Daten/Liste.csv"));
#else
        // Another file on POSIX: added and selected.
        QCOMPARE(c.file->Count(), 3);
        QCOMPARE(c.combo()->currentIndex(), 2);
        QCOMPARE(c.file->Key(), QStringLiteral("/DATEN/liste.CSV"));
#endif
        // Whether the pick selects the existing entry or adds a new one, it raises one change.
        QCOMPARE(c.changes, 1);
    }

    // A cancelled dialog must leave the list, the key and the change count exactly as they were.
    void cancelChangesNothing()
    {
        Chooser c;
        c.file->AddFile(QStringLiteral("/a.txt"));
        c.file->AddFile(QStringLiteral("/b.txt"));
        c.file->SetKey(QStringLiteral("/b.txt"));
        test::DialogScript script;
        script.QueueOpenFile(std::nullopt);
        QTest::mouseClick(c.button(), Qt::LeftButton);
        QCOMPARE(script.OpenFileRequests().size(), 1);
        QCOMPARE(c.file->KeyList(), (QStringList { QStringLiteral("/a.txt"), QStringLiteral("/b.txt") }));
        QCOMPARE(c.file->Key(), QStringLiteral("/b.txt"));
        QCOMPARE(c.changes, 0);
    }

    // PickFile returns false on cancel and leaves the name untouched. On a pick it returns true
    // and overwrites the name.
    void pickFileReturnsChosenFile()
    {
        test::DialogScript script;
        QString file = QStringLiteral("/x/alt.txt");
        script.QueueOpenFile(std::nullopt);
        QVERIFY(!PickFile(QStringLiteral("T"), file, QStringLiteral(".csv")));
        QCOMPARE(file, QStringLiteral("/x/alt.txt"));
        script.QueueOpenFile(QStringLiteral("/y/neu.csv"));
        QVERIFY(PickFile(QStringLiteral("T"), file, QStringLiteral(".csv")));
        QCOMPARE(file, QStringLiteral("/y/neu.csv"));
        // The second request still starts from the old name, because the cancelled first call did
        // not change it.
        QCOMPARE(script.OpenFileRequests().at(1).fileName, QStringLiteral("/x/alt.txt"));
        QCOMPARE(script.OpenFileRequests().at(1).filter, QStringLiteral("*.csv|*.csv"));
    }

    void arranging_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 120;
        QTest::newRow("wide") << 500;
    }

    // The combo box fills the chooser's height at the top left. The button is square at h-2 on the
    // right edge, and a 2-pixel gap separates them. For example, with h = 24 the button is 22 by
    // 22 and the combo box is contentsRect width minus 24.
    void arranging()
    {
        QFETCH(int, width);
        Chooser c(width);
        // QTRY_VERIFY waits until the window is really visible, so the geometry has been applied
        // before it is measured.
        QTRY_VERIFY(c.w.isVisible());
        const int h = c.combo()->height();
        QCOMPARE(c.file->height(), h);
        QCOMPARE(c.combo()->pos(), QPoint(0, 0));
        QCOMPARE(c.button()->width(), h - 2);
        QCOMPARE(c.button()->height(), h - 2);
        QCOMPARE(c.button()->y(), 0);
        QCOMPARE(c.combo()->width(), c.file->contentsRect().width() - c.button()->width() - 2);
        QCOMPARE(c.button()->x(), c.file->contentsRect().width() - c.button()->width());
    }

    void parameterStoreRoundTrip()
    {
        // Removing the file after releasing it means the test starts with no saved values from
        // earlier runs.
        ReleaseSharedIniFile();
        QFile::remove(SharedIniFileName());
        QVERIFY(ParameterRowNames().contains(QStringLiteral("TkolFileKeyComboBox")));
        {
            Chooser c;
            // The parameter component is a child of the form and is deleted with it. With tag 99
            // set as inclusive and the same tag on the chooser, the chooser is included in
            // Speichern and Laden.
            auto *par = new TkolParameter(&c.w);
            par->SetTagInclusive(99);
            SetTag(c.file, 99);
            // With key saving on, the whole list is stored next to the selected key.
            c.file->SetkolPAR_Save_Keys(true);
            c.file->AddFile(QStringLiteral("/a/eins.txt"));
            c.file->AddFile(QStringLiteral("/a/zwei.txt"));
            c.file->SetKey(QStringLiteral("/a/zwei.txt"));
            par->Speichern();
        }
        QCOMPARE(iniValue(QStringLiteral("ed_Datei")), QStringLiteral("/a/zwei.txt"));
        // Each entry is stored under a numbered key "_00", "_01" and so on as "key;text;". A file
        // chooser's text is its path, so the path appears twice. The absent "_02" shows that
        // nothing is stored past the last entry.
        QCOMPARE(iniValue(QStringLiteral("ed_Datei_Keys_00")), QStringLiteral("/a/eins.txt;/a/eins.txt;"));
        QCOMPARE(iniValue(QStringLiteral("ed_Datei_Keys_01")), QStringLiteral("/a/zwei.txt;/a/zwei.txt;"));
        QCOMPARE(iniValue(QStringLiteral("ed_Datei_Keys_02")), QStringLiteral("<missing>"));

        {
            Chooser c;
            auto *par = new TkolParameter(&c.w);
            par->SetTagInclusive(99);
            SetTag(c.file, 99);
            c.file->SetkolPAR_Save_Keys(true);
            // This entry exists before loading; Laden is expected to replace the list with the
            // saved one, so it disappears.
            c.file->AddFile(QStringLiteral("/weg.txt"));
            par->Laden();
            QCOMPARE(c.file->KeyList(),
                (QStringList { QStringLiteral("/a/eins.txt"), QStringLiteral("/a/zwei.txt") }));
            QCOMPARE(c.file->Key(), QStringLiteral("/a/zwei.txt"));
        }
        {
            // Without the saved list the saved key is added: the chooser's key setter adds missing paths.
            Chooser c;
            // Key saving is off here, so only the selected key is loaded. The key setter appends
            // it behind the existing entry.
            auto *par = new TkolParameter(&c.w);
            par->SetTagInclusive(99);
            SetTag(c.file, 99);
            c.file->AddFile(QStringLiteral("/b.txt"));
            par->Laden();
            QCOMPARE(
                c.file->KeyList(), (QStringList { QStringLiteral("/b.txt"), QStringLiteral("/a/zwei.txt") }));
            QCOMPARE(c.file->Key(), QStringLiteral("/a/zwei.txt"));
        }
    }
};

QTEST_MAIN(TestFileKeyComboBox)
#include "tst_kox_FileKeyComboBox.moc"
