// The button edits: the button inside the right edge with its three pictures, the file and folder
// dialogs asked through the dialog seam, paths folded into environment variables, the folder dialog's
// option rules, and the parameter store's rows.

#include "controls/mevButtonEdit.h"
#include "kol/kol.h"
#include "platform/Application.h"
#include "platform/ProfileIni.h"
#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"
#include "support/LibraryEnvironment.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace kol;

// Empty form class; parameterStoreRoundTrip expects its class name as the ini section under which
// the edits are saved.
class Tfm_Edits : public QWidget
{
    Q_OBJECT

public:
    explicit Tfm_Edits(QWidget *parent = nullptr)
        : QWidget(parent)
    { }
};

namespace {

// Unsets every variable from the folding table so that the host environment never leaks into a
// fold.
void clearTableVariables()
{
    // The table names carry percent signs, so "%TEMP%" becomes TEMP by dropping the first and last
    // character.
    for (const QString &name : EnvironmentStringNames())
        qunsetenv(name.mid(1, name.size() - 2).toLatin1().constData());
}

// "NAME=value" pairs into the environment.
void setVariables(const QStringList &pairs)
{
    for (const QString &pair : pairs) {
        // Splits at the first '=', so a value may itself contain '=', and "ProgramData=" sets an
        // empty value.
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        qputenv(pair.left(eq).toLatin1().constData(), pair.mid(eq + 1).toUtf8());
    }
}

// Puts one edit of the given type, named ed_Pfad, into a shown form.
template <class Edit> struct Form
{
    Tfm_Edits w;
    Edit *edit;
    Form()
    {
        auto *layout = new QVBoxLayout(&w);
        edit = new Edit(&w);
        edit->setObjectName(QStringLiteral("ed_Pfad"));
        layout->addWidget(edit);
        w.resize(300, 60);
        w.show();
    }
    QAbstractButton *button() const
    {
        // The template keyword is required because edit's type depends on the template parameter.
        return edit->template findChild<QAbstractButton *>(QStringLiteral("RightButton"));
    }
};

} // namespace

class TestButtonEdit : public QObject
{
    Q_OBJECT

private:
    kol::test::LibraryEnvironment m_env;
    QByteArray m_savedTemp;

private slots:
    // A failed start aborts the whole run, since every test needs the library environment.
    void initTestCase() { QVERIFY(m_env.Start()); }

    // Runs before each test function, so a variable set with qputenv in one test is gone by the
    // next.
    void init() { clearTableVariables(); }
    void cleanupTestCase() { clearTableVariables(); }

    void variableTableOrder()
    {
        // The order matters because folding tries the entries in this order, as the "earlier
        // variable wins" case relies on.
        QCOMPARE(EnvironmentStringNames(),
            (QStringList { QStringLiteral("%ALLUSERSPROFILE%"), QStringLiteral("%APPDATA%"),
                QStringLiteral("%CommonProgramFiles%"), QStringLiteral("%CommonProgramFiles(x86)%"),
                QStringLiteral("%CommonProgramW6432%"), QStringLiteral("%LOCALAPPDATA%"),
                QStringLiteral("%ProgramData%"), QStringLiteral("%ProgramFiles%"),
                QStringLiteral("%ProgramFiles(x86)%"), QStringLiteral("%ProgramW6432%"),
                QStringLiteral("%TEMP%"), QStringLiteral("%USERPROFILE%") }));
    }

    void fold_data()
    {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        const QStringList windows { QStringLiteral("APPDATA=C:\\Users\\anna\\AppData\\Roaming"),
            QStringLiteral("LOCALAPPDATA=C:\\Users\\anna\\AppData\\Local"),
            QStringLiteral("USERPROFILE=C:\\Users\\anna"), QStringLiteral("ProgramData=C:\\ProgramData") };
        QTest::newRow("roaming data") << windows << "C:\\Users\\anna\\AppData\\Roaming\\Prog\\x.ini"
                                      << "%APPDATA%\\Prog\\x.ini";
        QTest::newRow("user profile") << windows << "C:\\Users\\anna\\Documents\\x.txt"
                                      << "%USERPROFILE%\\Documents\\x.txt";
        // The path also starts with the USERPROFILE folder, but LOCALAPPDATA comes first in the
        // table and is chosen.
        QTest::newRow("earlier variable wins") << windows << "C:\\Users\\anna\\AppData\\Local\\y"
                                               << "%LOCALAPPDATA%\\y";
        // The match ignores letter case, and the rest of the path keeps its own spelling.
        QTest::newRow("letter case ignored") << windows << "c:\\USERS\\Anna\\Bilder"
                                             << "%USERPROFILE%\\Bilder";
        QTest::newRow("the folder itself") << windows << "C:\\Users\\anna"
                                           << "%USERPROFILE%";
        // Matching is a plain text prefix: "C:\Users\anna" also matches inside "annabell", leaving
        // "bell\x" after the variable.
        QTest::newRow("text prefix, not a folder") << windows << "C:\\Users\\annabell\\x"
                                                   << "%USERPROFILE%bell\\x";
        QTest::newRow("no well-known folder") << windows << "D:\\Daten\\x.txt"
                                              << "D:\\Daten\\x.txt";
        QTest::newRow("empty path") << windows << ""
                                    << "";
        QTest::newRow("posix config")
            << QStringList { QStringLiteral("APPDATA=/home/anna/.config") } << "/home/anna/.config/prog/x.ini"
            << "%APPDATA%/prog/x.ini";
        QTest::newRow("posix temp") << QStringList { QStringLiteral("TEMP=/tmp") } << "/tmp/sicherung/a"
                                    << "%TEMP%/sicherung/a";
        // An empty value would be a prefix of every path, so such a variable must be passed over.
        QTest::newRow("unset variables are skipped")
            << QStringList { QStringLiteral("ProgramData=") } << "/home/x"
            << "/home/x";
        // Leading blanks are skipped for the match but kept in the result.
        QTest::newRow("leading blanks ignored in the test")
            << QStringList { QStringLiteral("TEMP=/tmp") } << "  /tmp/a"
            << "  %TEMP%/a";
    }

    void fold()
    {
        QFETCH(QStringList, variables);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        setVariables(variables);
        QCOMPARE(FoldEnvironmentStrings(path), expected);
    }

    void buttonPicturesAndState()
    {
        Form<TmevFileEdit> f;
        // The button is found as the child object named RightButton and must be the one that
        // RightButton() returns.
        QAbstractButton *button = f.button();
        QVERIFY(button != nullptr);
        QCOMPARE(f.edit->RightButton(), button);
        QCOMPARE(f.edit->Images().size(), 3);
        const QSize size = f.edit->Images().first().size();
        for (const QPixmap &image : f.edit->Images()) {
            QCOMPARE(image.size(), size);
            // Magenta is the transparent colour of the pictures.
            QCOMPARE(qAlpha(image.toImage().pixel(0, 0)), 0);
        }
        // Picture 1 must differ from picture 0; the checks below show 0 is normal, 1 disabled and
        // 2 hover.
        QVERIFY(f.edit->Images().at(0).toImage() != f.edit->Images().at(1).toImage());
        // Inside the right edge; the text keeps clear of it.
        QTRY_VERIFY(button->isVisible());
        // The button lies within the last four pixels of the edit's width.
        QVERIFY(button->geometry().right() < f.edit->width());
        QVERIFY(button->geometry().right() >= f.edit->width() - 4);
        // The right text margin equals the button width, so typed text stops before the button.
        QCOMPARE(f.edit->textMargins().right(), button->width());

        QCOMPARE(f.edit->ButtonImageIndex(), 0);
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(button, &enter);
        // Entering the button switches to the hover picture, and leaving it goes back to 0.
        QCOMPARE(f.edit->ButtonImageIndex(), 2);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        QCOMPARE(f.edit->ButtonImageIndex(), 0);

        f.edit->setEnabled(false);
        QVERIFY(!button->isEnabled());
        // Disabling the edit disables the button too and selects the disabled picture.
        QCOMPARE(f.edit->ButtonImageIndex(), 1);
        f.edit->setEnabled(true);
        QVERIFY(button->isEnabled());

        Form<TmevDirectoryEdit> d;
        QCOMPARE(d.edit->Images().size(), 3);
        // The folder edit uses pictures of its own, and it has no dialog component.
        QVERIFY(d.edit->Images().at(0).toImage() != f.edit->Images().at(0).toImage());
        QVERIFY(d.edit->DialogComponent() == nullptr);
    }

    void fileDialogComponent()
    {
        Form<TmevFileEdit> f;
        // The dialog is a child of the edit with a fixed object name.
        TOpenDialog *dialog = f.edit->Dialog();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->objectName(), QStringLiteral("OpenDialog"));
        QCOMPARE(dialog->parent(), f.edit);
        // Dialog() rebuilds the dialog when it has been deleted, and the child count proves it did
        // not keep a second one.
        delete dialog; // removed from outside: the edit makes a new one
        QVERIFY(f.edit->Dialog() != nullptr);
        QCOMPARE(f.edit->Dialog()->objectName(), QStringLiteral("OpenDialog"));
        QCOMPARE(f.edit->findChildren<TOpenDialog *>().size(), 1);
    }

    void fileEditPicks_data()
    {
        QTest::addColumn<bool>("fold");
        QTest::newRow("as chosen") << false;
        QTest::newRow("folded") << true;
    }

    void fileEditPicks()
    {
        QFETCH(bool, fold);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // Points APPDATA at the temporary folder so the chosen file can fold into %APPDATA%.
        qputenv("APPDATA", tmp.path().toUtf8());
        Form<TmevFileEdit> f;
        f.edit->SetUseEnvironmentStrings(fold);
        f.edit->SetFileName(tmp.filePath(QStringLiteral("alt.ini")));
        test::DialogScript script;
        // The scripted dialog answers the next open-file request with this path instead of showing
        // a window.
        script.QueueOpenFile(tmp.filePath(QStringLiteral("Prog/x.ini")));
        QTest::mouseClick(f.button(), Qt::LeftButton);

        QCOMPARE(script.OpenFileRequests().size(), 1);
        // The dialog opens in the folder of the current file name; QDir(...).path() gives the
        // separator form the edit uses, plus a trailing '/'.
        QCOMPARE(script.OpenFileRequests().first().initialDir, QDir(tmp.path()).path() + QLatin1Char('/'));
        QCOMPARE(f.edit->FileName(),
            fold ? QStringLiteral("%APPDATA%/Prog/x.ini") : tmp.filePath(QStringLiteral("Prog/x.ini")));
        // Folding changes only the edit's text; the dialog keeps the path exactly as chosen.
        QCOMPARE(f.edit->Dialog()->FileName(), tmp.filePath(QStringLiteral("Prog/x.ini")));
    }

    void fileEditWithoutFolder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("missing folder") << "/gibt/es/nicht/x.txt";
        QTest::newRow("empty") << "";
        QTest::newRow("bare name") << "x.txt";
    }

    void fileEditWithoutFolder()
    {
        QFETCH(QString, text);
        Form<TmevFileEdit> f;
        f.edit->setText(text);
        test::DialogScript script;
        // A null answer acts as a cancelled dialog, which leaves the text as it was.
        script.QueueOpenFile(std::nullopt); // cancelled
        QTest::mouseClick(f.button(), Qt::LeftButton);
        QCOMPARE(script.OpenFileRequests().size(), 1);
        // A missing folder, an empty text or a bare name all give no initial folder.
        QVERIFY(script.OpenFileRequests().first().initialDir.isEmpty());
        QCOMPARE(f.edit->text(), text);
    }

    void directoryEditPicks()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        qputenv("USERPROFILE", tmp.path().toUtf8());
        Form<TmevDirectoryEdit> d;
        d.edit->SetDirectory(tmp.path());
        d.edit->Dialog()->SetCaption(QStringLiteral("Zielordner"));
        d.edit->Dialog()->SetRootDir(QStringLiteral("/srv"));
        test::DialogScript script;
        // Three answers, used one per click in order: a folder, a cancel, and a second folder.
        script.QueuePickFolder(tmp.filePath(QStringLiteral("Daten")));
        script.QueuePickFolder(std::nullopt);
        script.QueuePickFolder(tmp.filePath(QStringLiteral("Bilder")));

        QTest::mouseClick(d.button(), Qt::LeftButton);
        QCOMPARE(script.PickFolderRequests().size(), 1);
        const PickFolderRequest &request = script.PickFolderRequests().first();
        QCOMPARE(request.title, QStringLiteral("Zielordner"));
        QCOMPARE(request.rootDir, QStringLiteral("/srv"));
        // The request carries the dialog's caption and root.
        QCOMPARE(request.initialDir, QStringLiteral("/srv")); // on its root, not on the folder in the edit
        QCOMPARE(d.edit->Directory(), tmp.filePath(QStringLiteral("Daten")));

        QTest::mouseClick(d.button(), Qt::LeftButton); // cancelled
        QCOMPARE(d.edit->Directory(), tmp.filePath(QStringLiteral("Daten")));

        // The third answer now folds into %USERPROFILE%, which was pointed at the temporary
        // folder.
        d.edit->SetUseEnvironmentStrings(true);
        QTest::mouseClick(d.button(), Qt::LeftButton);
        QCOMPARE(d.edit->Directory(), QStringLiteral("%USERPROFILE%/Bilder"));
        QCOMPARE(script.PickFolderRequests().size(), 3);

        // Without a root: the home folder, never the working folder.
        d.edit->Dialog()->SetRootDir(QString());
        script.QueuePickFolder(std::nullopt);
        QTest::mouseClick(d.button(), Qt::LeftButton);
        QCOMPARE(script.PickFolderRequests().size(), 4);
        // An empty root gives the home folder as the start.
        QCOMPARE(script.PickFolderRequests().at(3).initialDir, QDir::homePath());
    }

    void directoryOptions_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("expected");
        // Some options pull in others: including URLs also sets include-files and the new UI.
        QTest::newRow("urls bring new UI and files")
            << int(bifBrowseIncludeURLS) << int(bifBrowseIncludeFiles | bifBrowseIncludeURLS | bifUseNewUI);
        // Shareable also sets the new dialog style; options without such a rule are kept as given.
        QTest::newRow("shareable brings new style")
            << int(bifShareable) << int(bifShareable | bifNewDialogStyle);
        QTest::newRow("others as given")
            << int(bifEditBox | bifStatusText) << int(bifEditBox | bifStatusText);
        QTest::newRow("none") << 0 << 0;
    }

    void directoryOptions()
    {
        QFETCH(int, given);
        QFETCH(int, expected);
        TmevDirectoryDlg dlg;
        dlg.SetOptions(TBrowseForFolderOptions::fromInt(given));
        // The comparison is done on plain ints so that a mismatch prints as numbers.
        QCOMPARE(int(dlg.Options().toInt()), expected);
    }

    void directoryDialogSettings()
    {
        TmevDirectoryEdit edit;
        // The defaults are the new dialog style and file-system folders only, and they count as
        // not stored.
        QCOMPARE(edit.Dialog()->Options(), TBrowseForFolderOptions(bifNewDialogStyle | bifReturnOnlyFSDirs));
        QVERIFY(!edit.Dialog()->OptionsStored());
        TmevDirectoryDlg other;
        other.SetCaption(QStringLiteral("Ordner"));
        other.SetRootDir(QStringLiteral("/home"));
        other.SetOptions(bifNoNewFolderButton);
        // SetDialog takes over caption, root and options from the other dialog; a non-default
        // option set counts as stored.
        edit.SetDialog(other);
        QCOMPARE(edit.Dialog()->Caption(), QStringLiteral("Ordner"));
        QCOMPARE(edit.Dialog()->RootDir(), QStringLiteral("/home"));
        QCOMPARE(edit.Dialog()->Options(), TBrowseForFolderOptions(bifNoNewFolderButton));
        QVERIFY(edit.Dialog()->OptionsStored());
        other.SetCaption(QStringLiteral("später"));
        QCOMPARE(edit.Dialog()->Caption(), QStringLiteral("Ordner")); // a copy
    }

    void parameterStoreRoundTrip()
    {
        // Releases the shared ini file and deletes it, so that only what this test writes is read
        // back.
        ReleaseSharedIniFile();
        QFile::remove(SharedIniFileName());
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString file = tmp.filePath(QStringLiteral("daten.ini"));
        {
            Tfm_Edits w;
            auto *par = new TkolParameter(&w);
            // Only widgets whose tag equals the inclusive tag, here 99, take part in saving and
            // loading.
            par->SetTagInclusive(99);
            auto *fileEdit = new TmevFileEdit(&w);
            fileEdit->setObjectName(QStringLiteral("ed_Datei"));
            SetTag(fileEdit, 99);
            fileEdit->SetFileName(file);
            auto *dirEdit = new TmevDirectoryEdit(&w);
            dirEdit->setObjectName(QStringLiteral("ed_Ordner"));
            SetTag(dirEdit, 99);
            dirEdit->SetDirectory(QStringLiteral("%APPDATA%/Prog"));
            // Writes each tagged edit's text under its object name in the form's section; the
            // block then destroys the first form before the file is read.
            par->Speichern();
        }
        // The section lists exactly the two tagged edits, and the file edit's value is the
        // unfolded path.
        ProfileIni ini(SharedIniFileName());
        QCOMPARE(ini.ReadSection(QStringLiteral("Tfm_Edits")),
            (QStringList { QStringLiteral("ed_Datei"), QStringLiteral("ed_Ordner") }));
        QCOMPARE(ini.ReadString(QStringLiteral("Tfm_Edits"), QStringLiteral("ed_Datei"), QString()), file);

        Tfm_Edits w;
        auto *par = new TkolParameter(&w);
        par->SetTagInclusive(99);
        auto *fileEdit = new TmevFileEdit(&w);
        fileEdit->setObjectName(QStringLiteral("ed_Datei"));
        SetTag(fileEdit, 99);
        auto *dirEdit = new TmevDirectoryEdit(&w);
        dirEdit->setObjectName(QStringLiteral("ed_Ordner"));
        SetTag(dirEdit, 99);
        // Loading into a fresh form with the same names restores both texts.
        par->Laden();
        QCOMPARE(fileEdit->FileName(), file);
        // Loading a file name also sets the dialog's initial folder to that file's folder.
        QCOMPARE(fileEdit->Dialog()->InitialDir(), QDir(tmp.path()).path() + QLatin1Char('/'));
        QCOMPARE(dirEdit->Directory(), QStringLiteral("%APPDATA%/Prog"));
    }
};

// The .moc include is needed because Q_OBJECT classes are declared in this .cpp.
QTEST_MAIN(TestButtonEdit)
#include "tst_mevButtonEdit.moc"
