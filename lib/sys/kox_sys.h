#pragma once

// System helpers: messages and start-up, file and folder operations, special folders and shell launch.

#include "platform/DateTime.h"
#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class QWidget;

namespace kol {

// ---- Messages and start-up ----------------------------------------------------------------------

int ShowMessageDialog(const QString &text, MsgDlgType type, MsgDlgButtons buttons, int helpContext, int left,
    int top, const QString &helpFile, int defaultResult);
int ShowMessageDialog(
    const QString &text, MsgDlgType type, MsgDlgButtons buttons, int helpContext, int defaultResult);
void ErrorMessage(const QString &text); // beeps first
void InfoMessage(const QString &text);
void InfoMessageFmt(const QString &format, const QVariantList &args);
void DirectoryNotFoundMessage(const QString &folder);
QString InternalErrorText(const QString &module, const QString &text);
// Puts the report on the clipboard, shows it, then raises EAbort.
[[noreturn]] void InternalError(const QString &module, const QString &text);
void CopyTextToClipboard(const QString &text);
void MaximizeForm(QWidget *form);
void StretchToParent(QWidget *control);

// The module's start-up: forces the short date format "dd.mm.yyyy", then decides whether the program
// runs on the developer's machine. Called by InitializeLibrary.
void InitializeKoxSys();

// ---- Files and folders --------------------------------------------------------------------------

// Appends every normal file below folder to list: sub-folders first (depth first), then the folder's
// own files. Hidden entries, everything that is not a regular file or folder, and ".svn" folders are
// left out; no folder is entered twice. A folder that exists but cannot be opened (no permission) is
// appended, in its folder form ending with the separator, to unreadableFolders when that is given.
void DateienRekursivToItems(const QString &folder, const QString &mask, QStringList *list, bool clear,
    QStringList *unreadableFolders = nullptr);
// Modification time in the 2-second DOS form of the local time; 0 when it cannot be read.
TDateTime FileDateTime(const QString &path);

// What a backup run needs to know of one file.
struct FileStamp
{
    bool exists = false; // a regular file (links followed)
    bool readable = false; // and we may read it
    bool exact = false; // the time lies outside the DOS years and is the exact time
    TDateTime time = 0.0; // the 2-second DOS time of FileDateTime, else the exact local time; 0 unreadable
    qint64 size = -1;
};
FileStamp FileStampOf(const QString &path);

// An open folder: calls about the entries in it look up only their own names, not the whole path.
// Shared by the work done in the folder; closed with its last user.
class FolderHandle
{
public:
    // Null when the folder cannot be opened; error (when given) receives the system's error number.
    static std::shared_ptr<const FolderHandle> Open(const QString &folder, int *error = nullptr);
    ~FolderHandle();
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;

    int Descriptor() const { return m_descriptor; }
    // The group a file created in the folder gets (the folder's own where it passes it on), -1 unknown.
    qint64 NewFileGroup() const { return m_newFileGroup; }

private:
    FolderHandle(int descriptor, qint64 newFileGroup)
        : m_descriptor(descriptor)
        , m_newFileGroup(newFileGroup)
    { }
    int m_descriptor;
    qint64 m_newFileGroup;
};
// FileStampOf(path) for a path in the folder open as folder (null: looked up by the whole path).
FileStamp FileStampIn(const FolderHandle *folder, const QString &path);

// What a listing left out.
struct ListingReport
{
    QStringList unreadableFolders; // folders that exist but cannot be opened, in their folder form
    qsizetype hidden = 0; // hidden entries (names beginning with ".") that were not listed
    bool excludedSkipped = false; // the excluded folder was met and skipped
};
// Replaces list with every normal file below folder, as DateienRekursivToItems with "*.*"; never enters
// excludedFolder, also where a link leads to it.
void ListFolderFiles(
    const QString &folder, QStringList &list, const QString &excludedFolder, ListingReport &report);
// Creates folder with every missing parent, without a message. A created folder that mirrors a folder of
// sourceFolder (folder ends with sourceFolder's path) takes that folder's permission bits (the owner keeps
// rwx) and, as root, its owner. False when the folder does not exist afterwards.
bool CreateMirroredDirectory(const QString &folder, const QString &sourceFolder);
// Writes everything cached for the file system that holds folder to disk; 0 or the system's error number.
int FlushFileSystemOf(const QString &folder);
// True when path is folder itself or lies below it, links resolved.
bool IsSameOrInsideFolder(const QString &path, const QString &folder);
// True when the file system of folder takes names that differ only in letter case for the same name
// (a probe file is created and removed).
bool IgnoresLetterCase(const QString &folder);
// The names of every entry of folder, hidden ones included (empty when it cannot be read).
QStringList EntryNamesOf(const QString &folder);

// Called now and then while a file is copied (at most about every 20 ms). An exception thrown from it
// rolls the copy back (the old target stays as it was) and propagates.
using CopyProgress = std::function<void(qint64 copied, qint64 total)>;
// The least time between two calls of a copy's progress callback (default 20 ms); returns the interval
// it replaces.
int SetCopyProgressInterval(int milliseconds);

// Copies contents and modification time into a temporary file beside the target and gives it the
// target's name when complete. The copy takes the source's permission bits (the owner may always read
// and write it) and, when running as root, its owner and group. Raises EFileStreamError on failure;
// false when nothing was done.
bool CopyFileKeepDate(const QString &source, const QString &target, const CopyProgress &progress = {});

// CopyFileKeepDate in two steps, for copies made on other threads and put in place in a fixed order.
// Prepare writes contents, time and permissions into a file beside the target that has no name yet (or
// a temporary one) and may run on any thread; Commit gives it the target's name. Destroyed uncommitted,
// the copy leaves nothing behind and the target stays as it was.
// What the caller of a copy has just found out and need not be asked again.
struct CopyFacts
{
    bool sourceIsFile = false; // the source is a regular file (links followed)
    bool targetMissing = false; // nothing stands at the target
    std::shared_ptr<const FolderHandle> sourceFolder; // the source's folder, open (or null)
    std::shared_ptr<const FolderHandle> targetFolder; // the target's folder, open (or null)
};

class PreparedCopy
{
public:
    PreparedCopy(const QString &source, const QString &target, const CopyFacts &facts = {});
    ~PreparedCopy();
    PreparedCopy(const PreparedCopy &) = delete;
    PreparedCopy &operator=(const PreparedCopy &) = delete;

    // False when there is nothing to copy (no regular file at source). Raises EFileStreamError.
    bool Prepare(const CopyProgress &progress = {});
    // Puts a prepared copy in place (nothing when Prepare found nothing). Raises EFileStreamError.
    void Commit();
    // Prepare made a copy that Commit has not put in place yet.
    bool Prepared() const { return m_prepared; }

private:
    class FileCopy;
    std::unique_ptr<FileCopy> m_copy;
    bool m_prepared = false;
};

bool CopyFileTo(
    const QString &source, const QString &target, bool overwrite, const CopyProgress &progress = {});
bool CreateDirectoryPath(const QString &folder, bool withMessage);
bool CheckTargetDirectory(const QString &folder, bool withMessage);
QString FreeTempName(const QString &folder, const QString &extension);
QString EnsureLeadingDot(const QString &extension);
bool DirExists(const QString &folder);
bool DirExistsMsg(const QString &folder, bool withMessage);
bool FileExistsMsg(const QString &path, bool withMessage);
bool DeleteFileIfPresent(const QString &path);
// Lets the user choose a folder. POSIX: a folder dialog on folder, its nearest existing parent or the
// home folder; folder becomes the chosen absolute folder with a trailing "/". Windows: the file-open
// dialog in folder with "Verzeichnis wählen" as file name; folder becomes the chosen file's folder.
bool PickDirectory(QString &folder);
// Shows the file-open dialog with one filter entry mask (a leading "." becomes "*."), the default
// extension of the mask and, when the folder of file exists, that folder as initial folder. On
// confirmation file is the chosen file and the result is true.
bool PickFile(const QString &title, QString &file, const QString &mask);

// ---- Special folders and shell ------------------------------------------------------------------

QString MyDocumentsDirectory();
QString MyPicturesDirectory();
QString MyMusicDirectory();
QString MyVideosDirectory();
QString AppDataDirectory();
QString VirtualStoreDirectory();
QString WindowsDirectory();
QString TempDirectory(); // the program's own temporary folder, created on use
QString LocalComputerName();
bool IsDeveloperMachine();
// Where the start-up looks for the developer machine's marker file and where that machine keeps its
// temporary folders (/KOL/__PROGBUILD and /T/, on Windows c:\KOL\__PROGBUILD and T:\). Tests may
// point them elsewhere; empty texts restore the defaults.
void SetDeveloperMachineLocations(const QString &markerFile, const QString &developerDrive);

bool kolDateiStarten(
    const QString &file, const QString &parameters, const QString &directory, bool showErrors);
bool ShellOpen(QWidget *owner, const QString &file, const QString &parameters, bool showErrors,
    const QString &directory);
QString ShellErrorText(qint32 code);

} // namespace kol
