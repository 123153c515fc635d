/*
 * Maps a BackupJob to and from the settings file. Load reads the main section's folder, the four
 * numbered lists and the versions options, and clamps the numbers to their ranges; the copy count
 * comes from its own section. Save writes the same keys back in one batched update but does not
 * write the copy count or settingsFile.
 */
#include "engine/BackupJob.h"

#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"
#include "text/kox_str.h"

namespace {

const QString kZielDirKey = QStringLiteral("ed_ZielDir");
const QString kEinzel = QStringLiteral("me_Einzel");
const QString kDirs = QStringLiteral("me_Dir");
const QString kExt = QStringLiteral("me_Ext");
const QString kBlacklist = QStringLiteral("me_Blacklist");
const QString kVersionen = QStringLiteral("cb_Versionen");
const QString kVersionenTage = QStringLiteral("se_VersionenTage");

} // namespace

QString BackupJob::Section()
{
    return QStringLiteral("Tam_Main");
}

BackupJob BackupJob::Load(const kol::TmevIniFile &ini)
{
    const QString section = Section();
    BackupJob job;
    // The stored folder is given its trailing separator, so TargetPathOf can append paths
    // directly.
    job.zielDir = kol::IncludeBackslash(ini.ReadString(section, kZielDirKey, QString()));
    job.einzel = kol::LoadNumberedLines(ini, section, kEinzel);
    job.dirs = kol::LoadNumberedLines(ini, section, kDirs);
    job.ext = kol::LoadNumberedLines(ini, section, kExt);
    job.blacklist = kol::LoadNumberedLines(ini, section, kBlacklist);
    job.versionen = ini.ReadBool(section, kVersionen, false);
    // Values out of range are clamped: 0 becomes 1, 5000 becomes 3650.
    job.versionenTage = qBound(kVersionenTageMin,
        ini.ReadInteger(section, kVersionenTage, kVersionenTageDefault), kVersionenTageMax);
    job.kopienGleichzeitig = LoadKopienGleichzeitig(ini);
    return job;
}

int BackupJob::LoadKopienGleichzeitig(const kol::TmevIniFile &ini)
{
    // Read from the section Sicherung: a negative value gives 0, and 20 gives kKopienMax (8).
    return qBound(
        0, ini.ReadInteger(QStringLiteral("Sicherung"), QStringLiteral("KopienGleichzeitig"), 0), kKopienMax);
}

void BackupJob::Save(kol::TmevIniFile &ini) const
{
    const QString section = Section();
    // BeginUpdate is paired with EndUpdate at the end, so all the keys are written as one update.
    ini.BeginUpdate();
    ini.WriteString(section, kZielDirKey, zielDir);
    kol::SaveNumberedLines(ini, section, kExt, ext);
    kol::SaveNumberedLines(ini, section, kDirs, dirs);
    kol::SaveNumberedLines(ini, section, kEinzel, einzel);
    kol::SaveNumberedLines(ini, section, kBlacklist, blacklist);
    // After the lists, as the main window's walk writes them: older files keep their order.
    ini.WriteBool(section, kVersionen, versionen);
    ini.WriteInteger(section, kVersionenTage, versionenTage);
    ini.EndUpdate();
}
