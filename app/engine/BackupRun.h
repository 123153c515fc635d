#pragma once

// The decisions of one backup run, shared by the main window and the command line: the target path,
// the extension and fragment filters, the strictly-newer test, the copy and the status lines.

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class TBackupRun
{
public:
    struct Lists
    {
        QStringList einzel; // single files, used exactly as typed
        QStringList dirs; // folders
        QStringList ext; // extensions that are not backed up (".tmp")
        QStringList blacklist; // fragments: a target path holding one is not backed up
    };

    TBackupRun(Lists lists, QString zielDir);

    // Polled before each file; once true, nothing more is copied, counted or stepped.
    std::function<bool()> isCancelled;
    // One progress step for every file that reaches the filters.
    std::function<void()> onStep;
    // A folder has been listed with this many files.
    std::function<void(qsizetype)> onRestart;
    // A line for the status log: a folder line, a copied target path, the closing lines.
    std::function<void(const QString &)> onStatusLine;
    // A source that exists in a list but whose time cannot be read (it is skipped), with the reason.
    std::function<void(const QString &, const QString &)> onUnreadable;
    // The list that receives a folder's files (the window keeps it in its string-list component).
    QStringList *fileList = nullptr;
    // Preview: decides as always but creates and copies nothing.
    bool preview = false;

    const QString &ZielDir() const { return m_zielDir; }
    const Lists &ListsOfRun() const { return m_lists; }

    // Backup folder + the source path after its drive (on POSIX the whole path).
    QString TargetPathOf(const QString &source) const;
    bool IsExcluded(const QString &targetPath) const;
    bool DateiKopierenWennNeuer(const QString &source, const QString &target);
    int DateiSichern(const QString &source);
    int VerzeichnisSichern(const QString &folder);
    // The single files in list order, then the folders in list order; returns the number copied.
    int SichernListen();

    // 80 "-", "<n> Datei(en) wurde(n) gesichert.", 80 "=".
    static QStringList ClosingLines(int count);

private:
    void status(const QString &line);

    Lists m_lists;
    QSet<QString> m_extKeys; // the extension lines, trimmed and upper-cased
    QString m_zielDir;
    QStringList m_ownList;
};
