#pragma once

// What the tests of "Pelomar --sichern" on the real executable share: files with a given time, the job
// written as the main window saves it, and a run of the executable with an optional change applied in
// the child between fork and exec (a resource limit, another user).

#include "engine/BackupJob.h"
#include "settings/Mev_ini.h"
#include "support/TestTree.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kol::test {

inline void WriteFile(const QString &path, const QByteArray &contents, const QDateTime &mtime = QDateTime())
{
    QVERIFY2(TestTree::createFile(path, contents, mtime), qPrintable(path));
}

inline QByteArray ReadFile(const QString &path)
{
    return TestTree::readFile(path);
}

inline QDateTime ModificationTime(const QString &path)
{
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
}

// The hidden temporary files a copy leaves beside its target when it is interrupted.
inline QStringList TemporaryCopiesBelow(const QString &folder)
{
    QStringList found;
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries) {
        if (e.isDir() && !e.isSymLink())
            found += TemporaryCopiesBelow(e.filePath());
        else if (e.fileName().endsWith(QLatin1String(".kolcopy~")))
            found << e.filePath();
    }
    return found;
}

struct RunResult
{
    int exitCode = -1;
    QStringList out;
    QByteArray rawOut;
    QString err;
};

// The unprivileged account a child runs as when the tests run as root (nobody / nogroup).
struct Unprivileged
{
    uid_t uid = 0;
    gid_t gid = 0;
    bool needed = false; // false: the tests already run without root rights
    bool possible = false;
};

inline Unprivileged UnprivilegedAccount()
{
    Unprivileged u;
    u.needed = ::geteuid() == 0;
    if (!u.needed) {
        u.uid = ::geteuid();
        u.gid = ::getegid();
        u.possible = true;
        return u;
    }
    if (const passwd *pw = ::getpwnam("nobody")) {
        u.uid = pw->pw_uid;
        u.gid = pw->pw_gid;
        u.possible = u.uid != 0;
    }
    return u;
}

class CommandLineFixture
{
public:
    QString base; // the temporary folder of one test
    QString src, dst, ini; // sources, backup folder, settings file

    void Setup(const QString &folder)
    {
        base = folder;
        src = base + QStringLiteral("/src");
        dst = base + QStringLiteral("/backup");
        ini = base + QStringLiteral("/job.ini");
        QDir(src).removeRecursively();
        QDir(dst).removeRecursively();
        QFile::remove(ini);
        QDir().mkpath(src);
        QDir().mkpath(dst);
        QDir().mkpath(base + QStringLiteral("/home"));
    }

    // The job as the main window saves it: section "Tam_Main", lists as Name_0, Name_1, ...
    void WriteJob(const QStringList &einzel, const QStringList &dirs, const QString &ziel = QString()) const
    {
        QFile::remove(ini);
        BackupJob job;
        job.zielDir = ziel.isNull() ? dst + QLatin1Char('/') : ziel;
        job.einzel = einzel;
        job.dirs = dirs;
        kol::TmevIniFile file(ini);
        job.Save(file);
    }

    QStringList Job() const
    {
        return { QStringLiteral("--sichern"), QStringLiteral("--einstellungen"), ini };
    }
    QString Target(const QString &source) const { return dst + QLatin1Char('/') + source; }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("HOME"), base + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), base + QStringLiteral("/home/share"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), base + QStringLiteral("/home/config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), base + QStringLiteral("/home"));
        return env;
    }

    // Starts the executable; `inChild` runs in the child before exec (async-signal-safe calls only).
    void Start(QProcess &p, const QStringList &args, const std::function<void()> &inChild = {}) const
    {
        p.setProcessEnvironment(Environment());
        if (inChild)
            p.setChildProcessModifier(inChild);
        p.start(QStringLiteral(PELOMAR_EXE), args);
    }

    static RunResult Finish(QProcess &p)
    {
        RunResult r;
        if (!p.waitForFinished(300000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.rawOut = p.readAllStandardOutput();
        r.out = QString::fromLocal8Bit(r.rawOut).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    RunResult Run(const QStringList &args, const std::function<void()> &inChild = {}) const
    {
        QProcess p;
        Start(p, args, inChild);
        return Finish(p);
    }

    // A run as the unprivileged account (or as ourselves when we have no root rights).
    RunResult RunUnprivileged(const Unprivileged &u, const QStringList &args) const
    {
        if (!u.needed)
            return Run(args);
        const uid_t uid = u.uid;
        const gid_t gid = u.gid;
        return Run(args, [uid, gid] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(125);
        });
    }
};

} // namespace kol::test
