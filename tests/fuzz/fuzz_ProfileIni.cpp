// The INI reader on any file contents: every read, a write and the serialized form again.

#include "FuzzSupport.h"
#include "platform/ProfileIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// Holds the path set once in LLVMFuzzerInitialize and reused by every run.
QString &fileName()
{
    static QString name;
    return name;
}

} // namespace

// Uses /dev/shm if it exists and the temp folder otherwise. The process id keeps parallel fuzz
// processes off each other's file.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const QString folder
        = QFileInfo::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm") : QDir::tempPath();
    fileName() = folder + QStringLiteral("/fuzz_ProfileIni-%1.ini").arg(::getpid());
    return 0;
}

// The inner block closes the QFile, so the input is on disk before ProfileIni reads it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        QFile f(fileName());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    kol::ProfileIni ini(fileName());
    const QStringList sections = ini.ReadSections();
    for (const QString &section : sections) {
        for (const QString &key : ini.ReadSection(section))
            (void)ini.ReadString(section, key, QStringLiteral("@#@"));
        (void)ini.ReadSectionValues(section);
        (void)ini.SectionExists(section);
    }
    // The write and the deletes run only when the input produced at least one section.
    if (!sections.isEmpty()) {
        ini.WriteString(sections.first(), QStringLiteral("neu"), QStringLiteral("Wert"));
        ini.DeleteKey(sections.last(), QStringLiteral("neu"));
        ini.EraseSection(sections.last());
    }
    // A fixed non-ASCII value is written so the reread below has a known result, whatever the
    // input held.
    ini.WriteString(QStringLiteral("Tam_Main"), QStringLiteral("me_Dir_0"), QStringLiteral("/home/ä"));
    // What the writer makes is read back with the value it was given.
    const QByteArray bytes = ini.ToBytes();
    {
        QFile f(fileName());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
    }
    kol::ProfileIni again(fileName());
    // If the value read back differs, __builtin_trap makes the fuzzer report a crash.
    if (again.ReadString(QStringLiteral("Tam_Main"), QStringLiteral("me_Dir_0"), QString())
        != QStringLiteral("/home/ä"))
        __builtin_trap();
    return 0;
}
