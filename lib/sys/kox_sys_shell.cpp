// Special folders, the computer's name, shell launch and the developer-machine detection.

#include "sys/kox_sys.h"
#include "sys/kox_sys_p.h"

#include "platform/Application.h"
#include "platform/PathEncoding.h"
#include "platform/Shell.h"
#include "platform/UserFolders.h"
#include "text/kox_str.h"

#include <QDir>
#include <QSysInfo>

namespace kol {

namespace {

bool &developerMachine()
{
    // The flag stays false until DetectDeveloperMachine sets it.
    static bool flag = false;
    return flag;
}

QString &markerFileOverride()
{
    // Empty means the built-in marker path is used; SetDeveloperMachineLocations fills it.
    static QString path;
    return path;
}

QString &developerDriveOverride()
{
    // Empty means the built-in drive is used; SetDeveloperMachineLocations fills it.
    static QString path;
    return path;
}

QString markerFile()
{
    // A non-empty override wins; otherwise the fixed path for the platform applies.
    if (!markerFileOverride().isEmpty())
        return markerFileOverride();
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\KOL\\__PROGBUILD");
#else
    return QStringLiteral("/KOL/__PROGBUILD");
#endif
}

QString developerDrive()
{
    if (!developerDriveOverride().isEmpty())
        return IncludeBackslash(developerDriveOverride());
#ifdef Q_OS_WIN
    return QStringLiteral("T:\\");
#else
    return QStringLiteral("/T/");
#endif
}

QString specialFolder(int csidl)
{
    return IncludeBackslash(SpecialFolderPath(csidl));
}

QString executableName()
{
    return FileNameOnly(ApplicationFilePath());
}

} // namespace

QString MyDocumentsDirectory()
{
    return specialFolder(CSIDL_PERSONAL);
}

QString MyPicturesDirectory()
{
    return specialFolder(CSIDL_MYPICTURES);
}

QString MyMusicDirectory()
{
    return specialFolder(CSIDL_MYMUSIC);
}

QString MyVideosDirectory()
{
    return specialFolder(CSIDL_MYVIDEO);
}

QString AppDataDirectory()
{
    return specialFolder(CSIDL_APPDATA);
}

QString VirtualStoreDirectory()
{
    // specialFolder already ends the path in a separator, so the folder name is appended directly
    // and gets its own separator.
    return specialFolder(CSIDL_LOCAL_APPDATA) + QStringLiteral("VirtualStore")
        + SeparatorOf(PathStyle::Native);
}

QString WindowsDirectory()
{
#ifdef Q_OS_WIN
    return IncludeBackslash(QDir::toNativeSeparators(qEnvironmentVariable("WINDIR")));
#else
    return QStringLiteral("/");
#endif
}

QString TempDirectory()
{
    // For an executable named app the result is the developer drive plus app/ when
    // IsDeveloperMachine holds and that drive exists, otherwise the system temp folder plus app/.
    const QString name = executableName();
    const QChar separator = SeparatorOf(PathStyle::Native);
    QString result;
    if (IsDeveloperMachine() && DirExists(developerDrive()))
        result = developerDrive() + name + separator;
    else
        result = IncludeBackslash(QDir::toNativeSeparators(QDir::tempPath())) + name + separator;
    if (!DirExists(result))
        detail::MakeDirectoryChain(result); // a failure is not reported
    return result;
}

QString LocalComputerName()
{
#ifdef Q_OS_WIN
    QString host = qEnvironmentVariable("COMPUTERNAME");
    if (host.isEmpty())
        host = QSysInfo::machineHostName();
#else
    const QString host = QSysInfo::machineHostName();
#endif
    // Only the part before the first dot is kept, upper-cased and cut to 15 characters:
    // werkstatt.local gives WERKSTATT.
    return host.section(QLatin1Char('.'), 0, 0).toUpper().left(15);
}

bool IsDeveloperMachine()
{
    return developerMachine();
}

void SetDeveloperMachineLocations(const QString &markerFile, const QString &developerDrive)
{
    // Empty strings restore the built-in locations; the marker is read only by
    // DetectDeveloperMachine, while the drive is read on every TempDirectory call.
    markerFileOverride() = markerFile;
    developerDriveOverride() = developerDrive;
}

// The second step of the module's start-up (after the date format).
void DetectDeveloperMachine()
{
    // The marker file alone is not enough: the /ISMEINCOMPUTER= parameter value then decides, read
    // by TextToBoolDef with true as the default.
    bool developer = detail::FileExists(markerFile());
    if (developer)
        developer = TextToBoolDef(ParamValue(QStringLiteral("/ISMEINCOMPUTER=")), true);
    developerMachine() = developer;
    // The flag is set before TempDirectory is called, so the log deleted is the one under the
    // developer drive when that drive exists.
    if (developer)
        DeleteFileIfPresent(TempDirectory() + executableName() + QStringLiteral(".log"));
}

bool kolDateiStarten(
    const QString &file, const QString &parameters, const QString &directory, bool showErrors)
{
    QWidget *main = MainForm();
    // A missing main form is reported through InfoMessage with the internal-error text and yields
    // false instead of throwing.
    if (!main) {
        InfoMessage(InternalErrorText(
            QStringLiteral("kolDateiStarten"), QStringLiteral("Mainform noch nicht erzeugt.")));
        return false;
    }
    return ShellOpen(main, file, parameters, showErrors, directory);
}

bool ShellOpen(
    QWidget *owner, const QString &file, const QString &parameters, bool showErrors, const QString &directory)
{
    ProcessMessages();
    ShellRequest request;
    request.owner = owner;
    request.operation = QStringLiteral("open");
    request.file = file;
    request.parameters = parameters;
    request.directory = directory;
    const qint32 result = ShellLaunch(request);
    // Only the codes 1 to 32 are failures; the shell's handles above 32 (read unsigned) are success.
    const bool ok = !(result >= 1 && result <= 32);
    if (!ok && showErrors)
        InfoMessageFmt(QStringLiteral("Bei der Ausführung von \r%s\rist folgender Fehler aufgetreten :\r%s"),
            { file, ShellErrorText(result) });
    return ok;
}

QString ShellErrorText(qint32 code)
{
    // 0 and 42 give an empty text; any code without a case gives e.g. "Unbekannter Fehler (7)".
    // The hexadecimal case is compared as its negative qint32 value.
    switch (code) {
    case 0:
        return QString();
    case 2:
        return QStringLiteral("Datei nicht gefunden.");
    case 3:
        return QStringLiteral("Das angegebene Verzeichnis/Datei existiert nicht.");
    case 5:
        return QStringLiteral("The operating system denied access to the specified file.");
    case 8:
        return QStringLiteral("Windows 95 only: There was not enough memory to complete the operation.");
    case 11:
        return QStringLiteral("The .EXE file is invalid (non-Win32 .EXE or error in .EXE image).");
    case 26:
        return QStringLiteral("A sharing violation occurred.");
    case 27:
        return QStringLiteral("The filename association is incomplete or invalid.");
    case 28:
        return QStringLiteral("The DDE transaction could not be completed because the request timed out.");
    case 29:
        return QStringLiteral("The DDE transaction failed.");
    case 30:
        return QStringLiteral("The DDE transaction could not be completed because other DDE transactions "
                              "were being processed.");
    case 31:
        return QStringLiteral("There is no application associated with the given filename extension.");
    case 32:
        return QStringLiteral("The specified dynamic-link library was not found.");
    case 42:
        return QString();
    case qint32(0xC0000138u):
        return QStringLiteral("A older or mismatched version of a DLL in your path.");
    default:
        return QStringLiteral("Unbekannter Fehler (") + QString::number(code) + QStringLiteral(")");
    }
}

} // namespace kol
