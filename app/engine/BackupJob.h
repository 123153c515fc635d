#pragma once

// What one backup does: the backup folder, the four lists, the settings file to back up first and
// whether replaced copies are kept. The
// window fills it from its controls, the command line from the settings file, tests build it directly.

#include <QString>
#include <QStringList>

namespace kol {
class TmevIniFile;
}

struct BackupJob
{
    QString zielDir; // the backup folder, ending with the separator (empty: none chosen)
    QStringList einzel; // single files, used exactly as typed
    QStringList dirs; // folders
    QStringList ext; // extensions that are not backed up (".tmp")
    QStringList blacklist; // fragments: a target path holding one is not backed up
    QString settingsFile; // backed up before the lists when not empty (the settings were just saved)
    bool versionen = false; // a replaced copy is moved to the versions folder instead of being lost
    int versionenTage = 30; // run folders of the versions folder older than this are deleted
    // Copies made at once: 0 one per core (at most kKopienMax), 1 one after the other. A setting of its
    // own section, which the window does not rewrite; --nacheinander gives 1.
    int kopienGleichzeitig = 0;

    static constexpr int kVersionenTageMin = 1;
    static constexpr int kVersionenTageMax = 3650;
    static constexpr int kVersionenTageDefault = 30;
    static constexpr int kKopienMax = 8;

    // The section the main window saves its settings in.
    static QString Section();
    // The job as the main window saved it in the settings file.
    static BackupJob Load(const kol::TmevIniFile &ini);
    // The setting [Sicherung] KopienGleichzeitig (0 when it is missing or not a number).
    static int LoadKopienGleichzeitig(const kol::TmevIniFile &ini);
    // Writes the job's folder and lists as the main window saves them (the section is not cleared).
    void Save(kol::TmevIniFile &ini) const;
};
