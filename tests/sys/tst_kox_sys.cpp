// Messages, start-up, special folders and shell launch of kox_sys.

#include "sys/kox_sys.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/Shell.h"
#include "support/TestSupport.h"
#include "support/TestTree.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

using namespace kol;
using kol::test::TestTree;

namespace {
// Sets environment variables for the life of the object and restores them afterwards.
class EnvironmentGuard
{
public:
    void Set(const char *name, const QByteArray &value)
    {
        // Only the first Set or Unset of a name saves its value, or the fact that it was unset, so
        // later calls cannot overwrite the state from before the guard.
        if (!m_saved.contains(name))
            m_saved.insert(name,
                qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
        qputenv(name, value);
    }
    void Unset(const char *name)
    {
        if (!m_saved.contains(name))
            m_saved.insert(name,
                qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
        qunsetenv(name);
    }
    ~EnvironmentGuard()
    {
        // Restores every name that was touched: the saved value is set again, or the variable is
        // removed if it was unset before.
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }

private:
    // Keyed by variable name; nullopt marks a variable that was not set.
    QMap<QByteArray, std::optional<QByteArray>> m_saved;
};

// Records every shell request and answers with a fixed code.
struct ShellScript
{
    explicit ShellScript(int answer)
        : code(answer)
    {
        // The lambda reads code at each call, so a test may change code between two launches.
        old = SetShellLauncher([this](const ShellRequest &r) {
            requests.append(r);
            return code;
        });
    }
    // Puts back the launcher that was in place before.
    ~ShellScript() { SetShellLauncher(std::move(old)); }
    int code;
    QList<ShellRequest> requests;
    ShellLauncher old;
};

} // namespace

class TestKoxSys : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void showMessageDialogPassesEverything();
    void errorMessageBeepsFirst();
    void infoMessageDoesNotBeep();
    void infoMessageFmtFormats();
    void directoryNotFoundMessage();
    void internalErrorText();
    void internalErrorCopiesReportsAndAborts();
    void maximizeForm();
    void stretchToParent();

    void startupForcesDateFormat();
    void developerMachineDetection_data();
    void developerMachineDetection();
    void tempDirectory_data();
    void tempDirectory();

    void specialFolders();
    void specialFoldersFromXdgDefaults();
    void localComputerName();

    void shellErrorText_data();
    void shellErrorText();
    void shellOpenResult_data();
    void shellOpenResult();
    void kolDateiStartenWithoutMainForm();
    void kolDateiStartenUsesMainForm();
};

void TestKoxSys::cleanup()
{
    // Undoes the global state the tests change: developer-machine locations, command-line
    // parameters (nullopt), program path and main form.
    SetDeveloperMachineLocations(QString(), QString());
    SetCommandLineParameters(std::nullopt);
    SetApplicationFilePath(QString());
    SetMainForm(nullptr);
}

// ---- Messages -----------------------------------------------------------------------------------------

void TestKoxSys::showMessageDialogPassesEverything()
{
    test::DialogScript script;
    // The queued answer No differs from the request's default Yes, so the result proves the call
    // returns the handler's answer.
    script.QueueMessageAnswer(mrNo);
    const int result = ShowMessageDialog(QStringLiteral("Frage?"), MsgDlgType::Confirmation,
        MsgDlgButton::Yes | MsgDlgButton::No, 17, 50, 100, QStringLiteral("hilfe.chm"), mrYes);
    QCOMPARE(result, int(mrNo));
    QCOMPARE(script.Messages().size(), 1);
    const MessageRequest &r = script.Messages().at(0);
    QCOMPARE(r.text, QStringLiteral("Frage?"));
    QCOMPARE(r.type, MsgDlgType::Confirmation);
    QCOMPARE(r.buttons, MsgDlgButtons(MsgDlgButton::Yes | MsgDlgButton::No));
    QCOMPARE(r.helpContext, 17);
    QCOMPARE(r.left, 50);
    QCOMPARE(r.top, 100);
    QCOMPARE(r.helpFile, QStringLiteral("hilfe.chm"));
    QCOMPARE(r.defaultResult, int(mrYes));

    // The short form has no position and no help file: left and top become -1 and the help file is
    // empty. Neither call beeps.
    QCOMPARE(
        ShowMessageDialog(QStringLiteral("Kurz"), MsgDlgType::Warning, MsgDlgButton::Ok, 3, mrOk), int(mrOk));
    const MessageRequest &centred = script.Messages().at(1);
    QCOMPARE(centred.left, -1);
    QCOMPARE(centred.top, -1);
    QCOMPARE(centred.helpFile, QString());
    QCOMPARE(centred.helpContext, 3);
    QCOMPARE(script.Beeps(), 0);
}

void TestKoxSys::errorMessageBeepsFirst()
{
    test::DialogScript script;
    // Error messages beep before the dialog, which has the title Fehler; the \r line break is
    // passed on unchanged.
    ErrorMessage(QStringLiteral("Zeile 1\rZeile 2"));
    QCOMPARE(script.Events(),
        QStringList({ QStringLiteral("beep"), QStringLiteral("message:Fehler:Zeile 1\rZeile 2") }));
    const MessageRequest &r = script.Messages().at(0);
    QCOMPARE(r.buttons, MsgDlgButtons(MsgDlgButton::Ok));
    QCOMPARE(r.defaultResult, int(mrOk));
    QCOMPARE(r.helpContext, 0);
    QCOMPARE(r.left, -1);
    QCOMPARE(r.top, -1);
}

void TestKoxSys::infoMessageDoesNotBeep()
{
    test::DialogScript script;
    // Shown with the title Informationen and without a beep.
    InfoMessage(QStringLiteral("Hinweis"));
    QCOMPARE(script.Events(), QStringList({ QStringLiteral("message:Informationen:Hinweis") }));
    const MessageRequest &r = script.Messages().at(0);
    QCOMPARE(r.buttons, MsgDlgButtons(MsgDlgButton::Ok));
    QCOMPARE(r.defaultResult, 7); // no button has it, so OK is not the default button
}

void TestKoxSys::infoMessageFmtFormats()
{
    test::DialogScript script;
    // The %s and %d placeholders take the list's values in order.
    InfoMessageFmt(QStringLiteral("Datei %s hat %d Zeilen"), { QStringLiteral("a.txt"), 12 });
    QCOMPARE(
        script.Events(), QStringList({ QStringLiteral("message:Informationen:Datei a.txt hat 12 Zeilen") }));
}

void TestKoxSys::directoryNotFoundMessage()
{
    test::DialogScript script;
    // The path is set between \r line breaks and shown as an error, so a beep comes first.
    DirectoryNotFoundMessage(QStringLiteral("/daten/"));
    QCOMPARE(script.Events(),
        QStringList({ QStringLiteral("beep"),
            QStringLiteral("message:Fehler:Das Verzeichnis\r/daten/\rwurde nicht gefunden.") }));
}

void TestKoxSys::internalErrorText()
{
    // The module name appears in brackets, then the text, then a fixed request, each part
    // separated by \r\r.
    QCOMPARE(InternalErrorText(QStringLiteral("kol_sys"), QStringLiteral("Etwas fehlt.")),
        QStringLiteral("Interner Fehler im Modul [kol_sys]\r\rEtwas fehlt.\r\r"
                       "Benachrichtigen Sie bitte Ihren Systemadministrator."));
}

void TestKoxSys::internalErrorCopiesReportsAndAborts()
{
    test::DialogScript script;
    // Filled beforehand, so the check below proves that InternalError replaced the clipboard text.
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    bool after = false;
    // InternalError throws EAbort after its message, so the assignment inside the block never
    // runs.
    QVERIFY_THROWS_EXCEPTION(EAbort, {
        InternalError(QStringLiteral("modul"), QStringLiteral("Kaputt."));
        after = true;
    });
    QVERIFY(!after);
    const QString report = InternalErrorText(QStringLiteral("modul"), QStringLiteral("Kaputt."));
    QCOMPARE(QGuiApplication::clipboard()->text(), report);
    // The dialog shows the report plus a note about the clipboard, after a beep.
    QCOMPARE(script.Events(),
        QStringList({ QStringLiteral("beep"),
            QStringLiteral("message:Fehler:") + report
                + QStringLiteral("\r\rDie Fehlernachricht wurde ins Clipboard (Zwischenablage) kopiert.") }));
}

void TestKoxSys::maximizeForm()
{
    // Null is accepted and nothing happens.
    MaximizeForm(nullptr); // nothing happens
    QWidget form;
    form.setObjectName(QStringLiteral("form"));
    form.resize(300, 200);
    MaximizeForm(&form);
    QVERIFY(form.windowState() & Qt::WindowMaximized);
    MaximizeForm(&form); // again: still maximised
    QVERIFY(form.windowState() & Qt::WindowMaximized);
    // From minimised, the state becomes exactly maximised, with no minimised flag left.
    form.setWindowState(Qt::WindowMinimized);
    MaximizeForm(&form);
    QCOMPARE(form.windowState(), Qt::WindowStates(Qt::WindowMaximized));
}

void TestKoxSys::stretchToParent()
{
    QWidget parent;
    parent.resize(400, 300);
    QWidget *child = new QWidget(&parent);
    child->setObjectName(QStringLiteral("child"));
    child->setGeometry(12, 30, 50, 20);
    StretchToParent(child);
    // Keeps x, y and height and sets the width to the parent's width minus twice the left offset:
    // 400 - 2 * 12 = 376.
    QCOMPARE(child->geometry(), QRect(12, 30, 400 - 24, 20));
    // Null is accepted.
    StretchToParent(nullptr);
    QWidget orphan;
    orphan.resize(10, 10);
    StretchToParent(&orphan); // no parent: unchanged
    QCOMPARE(orphan.size(), QSize(10, 10));
}

// ---- Start-up -----------------------------------------------------------------------------------------

void TestKoxSys::startupForcesDateFormat()
{
    QTemporaryDir dir;
    // The marker path does not exist, so start-up runs as an ordinary machine.
    SetDeveloperMachineLocations(
        dir.path() + QStringLiteral("/no-marker"), dir.path() + QStringLiteral("/T"));
    // Starts from an American date format to show that InitializeKoxSys replaces it with
    // dd.mm.yyyy and a dot separator.
    FormatSettings american = GlobalFormatSettings();
    american.shortDateFormat = QStringLiteral("m/d/yyyy");
    american.dateSeparator = QLatin1Char('/');
    SetGlobalFormatSettings(american);
    InitializeKoxSys();
    QCOMPARE(GlobalFormatSettings().shortDateFormat, QStringLiteral("dd.mm.yyyy"));
    QCOMPARE(GlobalFormatSettings().dateSeparator, QLatin1Char('.'));
    // 5 April 2016 comes out day first, with leading zeros.
    QCOMPARE(DateToStr(EncodeDate(2016, 4, 5)), QStringLiteral("05.04.2016"));
}

void TestKoxSys::developerMachineDetection_data()
{
    // The marker file decides the result, and /ISMEINCOMPUTER= can only switch it off. Name and
    // value are matched without regard to case. N, nein, falsch and FALSE mean no, any other word
    // leaves it on, and the last parameter wins. Without a marker, J does not switch it on.
    QTest::addColumn<bool>("marker");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<bool>("expected");
    QTest::newRow("no marker, parameter J")
        << false << QStringList({ QStringLiteral("/ISMEINCOMPUTER=J") }) << false;
    QTest::newRow("no marker, no parameter") << false << QStringList() << false;
    QTest::newRow("marker, no parameter") << true << QStringList() << true;
    QTest::newRow("marker, lower case nein")
        << true << QStringList({ QStringLiteral("/ismeincomputer=nein") }) << false;
    QTest::newRow("marker, N") << true << QStringList({ QStringLiteral("/ISMEINCOMPUTER=N") }) << false;
    QTest::newRow("marker, falsch") << true << QStringList({ QStringLiteral("/IsMeinComputer=Falsch") })
                                    << false;
    QTest::newRow("marker, FALSE") << true << QStringList({ QStringLiteral("/ISMEINCOMPUTER=FALSE") })
                                   << false;
    QTest::newRow("marker, other word")
        << true << QStringList({ QStringLiteral("/ISMEINCOMPUTER=vielleicht") }) << true;
    QTest::newRow("marker, the last parameter counts")
        << true << QStringList({ QStringLiteral("/ISMEINCOMPUTER=N"), QStringLiteral("/ISMEINCOMPUTER=J") })
        << true;
}

void TestKoxSys::developerMachineDetection()
{
    QFETCH(bool, marker);
    QFETCH(QStringList, parameters);
    QFETCH(bool, expected);
    QTemporaryDir dir;
    EnvironmentGuard env;
    // TMPDIR is redirected so that the program's log lies below the test folder.
    env.Set("TMPDIR", QFile::encodeName(dir.path() + QStringLiteral("/tmp")));
    QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/tmp")));
    if (marker)
        QVERIFY(TestTree::createFile(dir.path() + QStringLiteral("/KOL/__PROGBUILD"), ""));
    SetDeveloperMachineLocations(
        dir.path() + QStringLiteral("/KOL/__PROGBUILD"), dir.path() + QStringLiteral("/T"));
    SetCommandLineParameters(parameters);
    SetApplicationFilePath(QStringLiteral("/opt/pelomar/Pelomar"));
    // The log path is the temporary folder, a folder named after the program, then <program>.log.
    const QString log = dir.path() + QStringLiteral("/tmp/Pelomar/Pelomar.log");
    QVERIFY(TestTree::createFile(log, "old log"));

    // No dialog may appear during start-up, whatever the outcome.
    test::DialogScript script;
    InitializeKoxSys();
    QCOMPARE(IsDeveloperMachine(), expected);
    QCOMPARE(QFileInfo::exists(log), !expected); // the old log goes on the developer's machine only
    QVERIFY(script.Events().isEmpty());
}

void TestKoxSys::tempDirectory_data()
{
    // The second location given to SetDeveloperMachineLocations serves for temporary files only on
    // a developer machine where that folder exists; otherwise the folder lies under TMPDIR.
    QTest::addColumn<bool>("developer");
    QTest::addColumn<bool>("driveT");
    QTest::addColumn<QString>("expected"); // below the temporary test folder
    QTest::newRow("ordinary machine") << false << true << QStringLiteral("/tmp/Pelomar/");
    QTest::newRow("developer machine without drive T") << true << false << QStringLiteral("/tmp/Pelomar/");
    QTest::newRow("developer machine with drive T") << true << true << QStringLiteral("/T/Pelomar/");
}

void TestKoxSys::tempDirectory()
{
    QFETCH(bool, developer);
    QFETCH(bool, driveT);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    EnvironmentGuard env;
    env.Set("TMPDIR", QFile::encodeName(dir.path() + QStringLiteral("/tmp")));
    QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/tmp")));
    if (driveT)
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/T")));
    if (developer)
        QVERIFY(TestTree::createFile(dir.path() + QStringLiteral("/KOL/__PROGBUILD"), ""));
    SetDeveloperMachineLocations(
        dir.path() + QStringLiteral("/KOL/__PROGBUILD"), dir.path() + QStringLiteral("/T"));
    SetCommandLineParameters(QStringList());
    // The program file is Pelomar.bin, yet the expected folder is Pelomar, so the extension is
    // dropped.
    SetApplicationFilePath(QStringLiteral("/opt/pelomar/Pelomar.bin"));
    InitializeKoxSys();
    QCOMPARE(IsDeveloperMachine(), developer);

    const QString result = TempDirectory();
    QCOMPARE(result, dir.path() + expected);
    // The folder is created on the first call, and the next call returns the same path.
    QVERIFY(QFileInfo(result).isDir()); // created on first use
    QCOMPARE(TempDirectory(), result);
}

// ---- Special folders ----------------------------------------------------------------------------------

void TestKoxSys::specialFolders()
{
    QTemporaryDir dir;
    const QString home = dir.path();
    EnvironmentGuard env;
    env.Set("HOME", QFile::encodeName(home));
    env.Set("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/konfig")));
    env.Set("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/daten")));
    // A user-dirs.dirs file in XDG_CONFIG_HOME names the documents, pictures, music and videos
    // folders relative to $HOME.
    QVERIFY(TestTree::createFile(home + QStringLiteral("/konfig/user-dirs.dirs"),
        "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
        "XDG_MUSIC_DIR=\"$HOME/Musik\"\nXDG_VIDEOS_DIR=\"$HOME/Videos\"\n"));

    QCOMPARE(MyDocumentsDirectory(), home + QStringLiteral("/Dokumente/"));
    QCOMPARE(MyPicturesDirectory(), home + QStringLiteral("/Bilder/"));
    QCOMPARE(MyMusicDirectory(), home + QStringLiteral("/Musik/"));
    QCOMPARE(MyVideosDirectory(), home + QStringLiteral("/Videos/"));
    // AppData maps to XDG_CONFIG_HOME and the virtual store to XDG_DATA_HOME/VirtualStore; every
    // result ends with a separator.
    QCOMPARE(AppDataDirectory(), home + QStringLiteral("/konfig/"));
    QCOMPARE(VirtualStoreDirectory(), home + QStringLiteral("/daten/VirtualStore/"));
    // The Windows directory is the file-system root.
    QCOMPARE(WindowsDirectory(), QStringLiteral("/"));
    QVERIFY(!QFileInfo::exists(home + QStringLiteral("/Dokumente"))); // named, not created
}

void TestKoxSys::specialFoldersFromXdgDefaults()
{
    QTemporaryDir dir;
    const QString home = dir.path();
    EnvironmentGuard env;
    env.Set("HOME", QFile::encodeName(home));
    // With both variables unset, the XDG defaults below HOME apply: .config, .local/share, and
    // Documents when there is no user-dirs file.
    env.Unset("XDG_CONFIG_HOME");
    env.Unset("XDG_DATA_HOME");
    QCOMPARE(AppDataDirectory(), home + QStringLiteral("/.config/"));
    QCOMPARE(VirtualStoreDirectory(), home + QStringLiteral("/.local/share/VirtualStore/"));
    QCOMPARE(MyDocumentsDirectory(), home + QStringLiteral("/Documents/"));
}

void TestKoxSys::localComputerName()
{
    const QString name = LocalComputerName();
    // The name has at most 15 characters, no dot and only upper case; when the host name is known,
    // the name is an upper-case prefix of it.
    QVERIFY(name.size() <= 15);
    QVERIFY(!name.contains(QLatin1Char('.')));
    QCOMPARE(name, name.toUpper());
    if (!QSysInfo::machineHostName().isEmpty())
        QVERIFY(QSysInfo::machineHostName().toUpper().startsWith(name));
}

// ---- Shell ----------------------------------------------------------------------------------------------

void TestKoxSys::shellErrorText_data()
{
    // Known codes give fixed texts, some German and some English. 0 and 42 give an empty text, and
    // other codes such as 1, 7, 33 and -5 give "Unbekannter Fehler (<code>)". The large code is
    // passed as its qint32 value.
    QTest::addColumn<qint32>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << 0 << QString();
    QTest::newRow("2") << 2 << QStringLiteral("Datei nicht gefunden.");
    QTest::newRow("3") << 3 << QStringLiteral("Das angegebene Verzeichnis/Datei existiert nicht.");
    QTest::newRow("5") << 5 << QStringLiteral("The operating system denied access to the specified file.");
    QTest::newRow("8") << 8
                       << QStringLiteral(
                              "Windows 95 only: There was not enough memory to complete the operation.");
    QTest::newRow("11") << 11
                        << QStringLiteral(
                               "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image).");
    QTest::newRow("26") << 26 << QStringLiteral("A sharing violation occurred.");
    QTest::newRow("27") << 27 << QStringLiteral("The filename association is incomplete or invalid.");
    QTest::newRow("28") << 28
                        << QStringLiteral(
                               "The DDE transaction could not be completed because the request timed out.");
    QTest::newRow("29") << 29 << QStringLiteral("The DDE transaction failed.");
    QTest::newRow("30") << 30
                        << QStringLiteral(
                               "The DDE transaction could not be completed because other DDE transactions "
                               "were being processed.");
    QTest::newRow("31") << 31
                        << QStringLiteral(
                               "There is no application associated with the given filename extension.");
    QTest::newRow("32") << 32 << QStringLiteral("The specified dynamic-link library was not found.");
    QTest::newRow("42") << 42 << QString();
    QTest::newRow("0xC0000138") << qint32(0xC0000138u)
                                << QStringLiteral("A older or mismatched version of a DLL in your path.");
    QTest::newRow("1") << 1 << QStringLiteral("Unbekannter Fehler (1)");
    QTest::newRow("7") << 7 << QStringLiteral("Unbekannter Fehler (7)");
    QTest::newRow("33") << 33 << QStringLiteral("Unbekannter Fehler (33)");
    QTest::newRow("negative") << -5 << QStringLiteral("Unbekannter Fehler (-5)");
}

void TestKoxSys::shellErrorText()
{
    QFETCH(qint32, code);
    QFETCH(QString, expected);
    QCOMPARE(ShellErrorText(code), expected);
}

void TestKoxSys::shellOpenResult_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("showErrors");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QString>("message"); // empty: none
    // 0, 33, 42 and the large code read as negative all count as success with no message. The
    // failing codes 1, 2, 31 and 32 return false; with showErrors they show a message naming the
    // file and the error text, and without it nothing.
    QTest::newRow("0 counts as success") << 0 << true << true << QString();
    QTest::newRow("42 success") << 42 << true << true << QString();
    QTest::newRow("33 success") << 33 << true << true << QString();
    QTest::newRow("large handle read as negative is success")
        << int(0xC0000138u) << true << true << QString();
    QTest::newRow("31 with errors shown")
        << 31 << true << false
        << QStringLiteral("Bei der Ausführung von \r/tmp/x.abc\rist folgender Fehler aufgetreten :\r"
                          "There is no application associated with the given filename extension.");
    QTest::newRow("1 with errors shown")
        << 1 << true << false
        << QStringLiteral("Bei der Ausführung von \r/tmp/x.abc\rist folgender Fehler aufgetreten :\r"
                          "Unbekannter Fehler (1)");
    QTest::newRow("32 with errors shown")
        << 32 << true << false
        << QStringLiteral("Bei der Ausführung von \r/tmp/x.abc\rist folgender Fehler aufgetreten :\r"
                          "The specified dynamic-link library was not found.");
    QTest::newRow("2 without errors shown") << 2 << false << false << QString();
}

void TestKoxSys::shellOpenResult()
{
    QFETCH(int, code);
    QFETCH(bool, showErrors);
    QFETCH(bool, expected);
    QFETCH(QString, message);
    test::DialogScript script;
    ShellScript shell(code);
    QWidget owner;
    // Every argument reaches the launcher unchanged, with the operation "open" and the given
    // owner.
    QCOMPARE(ShellOpen(&owner, QStringLiteral("/tmp/x.abc"), QStringLiteral("-p"), showErrors,
                 QStringLiteral("/tmp")),
        expected);
    QCOMPARE(shell.requests.size(), 1);
    const ShellRequest &r = shell.requests.at(0);
    QCOMPARE(r.owner, &owner);
    QCOMPARE(r.operation, QStringLiteral("open"));
    QCOMPARE(r.file, QStringLiteral("/tmp/x.abc"));
    QCOMPARE(r.parameters, QStringLiteral("-p"));
    QCOMPARE(r.directory, QStringLiteral("/tmp"));
    // A shell error is shown as an information message, not as an error, so no beep comes before
    // it.
    if (message.isEmpty())
        QVERIFY(script.Events().isEmpty());
    else
        QCOMPARE(script.Events(), QStringList({ QStringLiteral("message:Informationen:") + message }));
}

void TestKoxSys::kolDateiStartenWithoutMainForm()
{
    SetMainForm(nullptr);
    test::DialogScript script;
    ShellScript shell(42);
    // Without a main form nothing is launched; the internal-error text is shown as information
    // instead of being sent through InternalError.
    QVERIFY(!kolDateiStarten(QStringLiteral("/"), QString(), QString(), true));
    QVERIFY(shell.requests.isEmpty());
    QCOMPARE(script.Events(),
        QStringList({ QStringLiteral("message:Informationen:Interner Fehler im Modul [kolDateiStarten]\r\r"
                                     "Mainform noch nicht erzeugt.\r\r"
                                     "Benachrichtigen Sie bitte Ihren Systemadministrator.") }));
    // The default result 7 matches the one InfoMessage uses.
    QCOMPARE(script.Messages().at(0).defaultResult, 7);
}

void TestKoxSys::kolDateiStartenUsesMainForm()
{
    QWidget main;
    SetMainForm(&main);
    test::DialogScript script;
    ShellScript shell(42);
    // The main form becomes the owner, the path built from WindowsDirectory becomes /EXPLORER.EXE,
    // the second argument becomes the parameters, and the directory stays empty.
    QVERIFY(kolDateiStarten(
        WindowsDirectory() + QStringLiteral("EXPLORER.EXE"), QStringLiteral("/home"), QString(), true));
    QCOMPARE(shell.requests.size(), 1);
    QCOMPARE(shell.requests.at(0).owner, &main);
    QCOMPARE(shell.requests.at(0).file, QStringLiteral("/EXPLORER.EXE"));
    QCOMPARE(shell.requests.at(0).parameters, QStringLiteral("/home"));
    QCOMPARE(shell.requests.at(0).directory, QString());
    // With a failing code, the call returns false and shows the error text for code 3 beneath the
    // path.
    shell.code = 3;
    QVERIFY(!kolDateiStarten(QStringLiteral("/fehlt/x"), QString(), QString(), true));
    QCOMPARE(script.Events(),
        QStringList({ QStringLiteral("message:Informationen:Bei der Ausführung von \r/fehlt/x\r"
                                     "ist folgender Fehler aufgetreten :\r"
                                     "Das angegebene Verzeichnis/Datei existiert nicht.") }));
}

QTEST_MAIN(TestKoxSys)
#include "tst_kox_sys.moc"
