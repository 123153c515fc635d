// Cost of saving and loading a large settings section: 20,000 keys, as one update (erase + writes, one
// commit) and as a load through single reads (the parsed file is kept while it is unchanged).

#include "platform/ProfileIni.h"
#include "settings/Mev_ini.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.ini"));
    constexpr int kKeys = 20000;
    const QString section = QStringLiteral("Tam_Main");
    QStringList keys;
    for (int i = 0; i < kKeys; ++i)
        keys << QStringLiteral("me_Dir_%1").arg(i);
    const QString value = QStringLiteral("/home/benutzer/Dokumente/Projekte/Ordner mit Umlauten äöü");

    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        kol::TmevIniFile ini(file);
        t.start();
        {
            kol::TmevIniUpdate update(ini);
            ini.EraseSection(section);
            for (const QString &key : keys)
                ini.WriteString(section, key, value);
            update.Commit();
        }
        const qint64 save = t.nsecsElapsed();

        kol::TmevIniFile reader(file);
        t.restart();
        {
            kol::TmevIniUpdate update(reader);
            int found = 0;
            for (const QString &key : keys)
                found += reader.ReadString(section, key, QStringLiteral("@#@")) == value;
            update.Commit();
            if (found != kKeys)
                return 1;
        }
        const qint64 loadBatch = t.nsecsElapsed();

        // Single reads on the object that saved: it holds what it wrote.
        t.restart();
        int found = 0;
        for (const QString &key : keys)
            found += ini.ReadString(section, key, QStringLiteral("@#@")) == value;
        const qint64 loadSingle = t.nsecsElapsed();
        if (found != kKeys)
            return 1;

        std::printf("round %d: save %d keys in one update %.1f ms, load in an update %.1f ms, "
                    "load by single reads %.1f ms\n",
            round, kKeys, save / 1e6, loadBatch / 1e6, loadSingle / 1e6);
    }
    return 0;
}
