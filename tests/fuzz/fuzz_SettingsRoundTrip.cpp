// Round trip of the settings file: any values and memo lines are written into a file (new, or one with
// CRLF, CR-only or Windows-1252 contents already in it), read back by a fresh reader and compared. A list
// is saved over a longer one first, so stale entries would show.
//
// Input: byte 0 picks the file the values are written into, the rest is text (FuzzSupport.h), cut into
// values at U+0001.

#include "FuzzSupport.h"
#include "platform/ProfileIni.h"
#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

QString &fileName()
{
    static QString name;
    return name;
}

// What the file can hold: line breaks are written as blanks, and a new or UTF-8 file holds no lone
// surrogate (the UTF-8 form of the text is what is kept).
QString storable(const QString &value)
{
    QString v = QString::fromUtf8(value.toUtf8());
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

[[noreturn]] void fail(const char *what, const QString &expected, const QString &got)
{
    std::fprintf(stderr, "%s differs\nexpected: %s\ngot:      %s\n", what,
        expected.toUtf8().toHex(' ').constData(), got.toUtf8().toHex(' ').constData());
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const QString folder
        = QFileInfo::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm") : QDir::tempPath();
    fileName() = folder + QStringLiteral("/fuzz_SettingsRoundTrip-%1.ini").arg(::getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const QByteArray before[] = {
        QByteArray(),
        QByteArray(
            "; alt\r\n[Tam_Main]\r\nme_Liste_0=x\r\nme_Liste_1=y\r\nme_Liste_2=z\r\n[Danach]\r\nk=v\r\n"),
        QByteArray("[Tam_Main]\rme_Liste_0=x\rme_Liste_1=y\rme_Liste_2=z\r[Danach]\rk=v\r"),
        QByteArray("[Tam_Main]\r\nA=Ma\xDF\x80\r\nme_Liste_0=\xFC\r\nme_Liste_1=y\r\nme_Liste_2=z\r\n"),
    };
    const QByteArray &start = before[data[0] % 4];
    QFile::remove(fileName());
    if (!start.isEmpty()) {
        QFile f(fileName());
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(start);
    }
    const QStringList values = kol::fuzz::TextOf(data + 1, size - 1).split(QChar(1));
    const QString section = QStringLiteral("Tam_Main");
    {
        kol::TmevIniFile ini(fileName());
        kol::TmevIniUpdate update(ini);
        for (qsizetype i = 0; i < values.size(); ++i)
            ini.WriteString(section, QStringLiteral("Wert_%1").arg(i), values.at(i));
        // Memo lines cannot hold line breaks: each value's lines are lines of its own.
        QStringList longer = values;
        longer << QStringLiteral("a") << QStringLiteral("b") << QStringLiteral("c") << QStringLiteral("d");
        kol::SaveNumberedLines(ini, section, QStringLiteral("me_Liste"), longer);
        QStringList lines;
        for (const QString &v : values)
            lines << storable(v);
        kol::SaveNumberedLines(ini, section, QStringLiteral("me_Liste"), lines);
        update.Commit();
    }
    kol::TmevIniFile again(fileName());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString got
            = again.ReadString(section, QStringLiteral("Wert_%1").arg(i), QStringLiteral("<fehlt>"));
        if (got != storable(values.at(i)))
            fail("value", storable(values.at(i)), got);
    }
    QStringList lines;
    for (const QString &v : values)
        lines << storable(v);
    const QStringList read = kol::LoadNumberedLines(again, section, QStringLiteral("me_Liste"));
    if (read != lines)
        fail("memo lines", lines.join(QChar(u'|')), read.join(QChar(u'|')));
    if (start.contains("[Danach]")
        && again.ReadString(QStringLiteral("Danach"), QStringLiteral("k"), QString()) != QStringLiteral("v"))
        fail("other section", QStringLiteral("v"),
            again.ReadString(QStringLiteral("Danach"), QStringLiteral("k"), QString()));
    return 0;
}
