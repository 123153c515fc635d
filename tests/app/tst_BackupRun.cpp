// The filters of a backup run: which target paths the extension and fragment lists leave out.

#include "engine/BackupRun.h"

#include <QtTest>

// Each row builds a run with zielDir "/b/" and asks IsExcluded about a target path. The check
// works on a const run.
class TestBackupRun : public QObject
{
    Q_OBJECT

private slots:
    // The targets follow the engine's "/b/" + "/daten/..." form, hence "//". Extensions are
    // trimmed and compared without case, and count only with a leading dot. A blank entry matches
    // names without an extension. Fragments are case-sensitive, untrimmed substrings, and an empty
    // one is ignored.
    void isExcluded_data()
    {
        QTest::addColumn<QStringList>("ext");
        QTest::addColumn<QStringList>("blacklist");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("excluded");
        const QString tmp = QStringLiteral("/b//daten/a.tmp");
        const QString none = QStringLiteral("/b//daten/README");
        QTest::newRow("no lists") << QStringList() << QStringList() << tmp << false;
        QTest::newRow("extension, other case and blanks")
            << QStringList { QStringLiteral(" .TMP ") } << QStringList() << tmp << true;
        QTest::newRow("extension among others")
            << QStringList { QStringLiteral(".bak"), QStringLiteral(".tmp") } << QStringList() << tmp << true;
        QTest::newRow("extension without dot excludes nothing")
            << QStringList { QStringLiteral("tmp") } << QStringList() << tmp << false;
        QTest::newRow("blank line: names without extension")
            << QStringList { QStringLiteral("  ") } << QStringList() << none << true;
        QTest::newRow("blank line keeps names with one")
            << QStringList { QString() } << QStringList() << tmp << false;
        // For "x.tar.gz" the extension is ".gz", so ".tar" does not match.
        QTest::newRow("only the last dot counts") << QStringList { QStringLiteral(".tar") } << QStringList()
                                                  << QStringLiteral("/b/x.tar.gz") << false;
        QTest::newRow("fragment") << QStringList() << QStringList { QStringLiteral("daten/") } << tmp << true;
        QTest::newRow("fragment is case-sensitive")
            << QStringList() << QStringList { QStringLiteral("DATEN") } << tmp << false;
        QTest::newRow("fragment is not trimmed")
            << QStringList() << QStringList { QStringLiteral(" daten") } << tmp << false;
        QTest::newRow("empty fragment excludes nothing")
            << QStringList() << QStringList { QString() } << tmp << false;
    }
    void isExcluded()
    {
        QFETCH(QStringList, ext);
        QFETCH(QStringList, blacklist);
        QFETCH(QString, target);
        QFETCH(bool, excluded);
        BackupJob job;
        job.zielDir = QStringLiteral("/b/");
        job.ext = ext;
        job.blacklist = blacklist;
        const TBackupRun run(job);
        QCOMPARE(run.IsExcluded(target), excluded);
    }
};

QTEST_GUILESS_MAIN(TestBackupRun)
#include "tst_BackupRun.moc"
