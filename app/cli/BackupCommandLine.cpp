#include "cli/BackupCommandLine.h"

#include "engine/BackupRun.h"
#include "platform/ProfileIni.h"
#include "settings/Mev_ini.h"
#include "sys/kox_sys.h"
#include "text/kox_str.h"

#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

const QString kSection = QStringLiteral("Tam_Main");
const QString kListEnd = QStringLiteral("@#@");

volatile std::sig_atomic_t g_cancelRequested = 0;

extern "C" void onCancelSignal(int)
{
    g_cancelRequested = 1;
}

void installCancelHandlers()
{
    struct sigaction action = {};
    action.sa_handler = onCancelSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void writeTo(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// A path as one printed line: control characters, and the bytes of a name that are no UTF-8 (kept as
// U+DC80..U+DCFF when the name was read), are shown as escapes (\n, \r, \t, \xHH), so that a name
// with a line break never reads as two lines and a terminal never acts on a name.
QString printable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            out += QLatin1String("\\n");
        else if (u == u'\r')
            out += QLatin1String("\\r");
        else if (u == u'\t')
            out += QLatin1String("\\t");
        else if (u < 0x20 || u == 0x7f)
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else if (u >= 0xdc80 && u <= 0xdcff)
            out += QStringLiteral("\\x%1").arg(uint(u - 0xdc00), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// A message box text on a terminal: its carriage returns become line breaks, and what stands between
// them is printed as paths are.
QString terminalText(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\r'));
    for (QString &line : lines)
        line = printable(line);
    return lines.join(QLatin1Char('\n'));
}

struct Options
{
    bool run = false;
    bool preview = false;
    bool help = false;
    QString settingsFile;
    QString protocolFile;
    QString error;
};

Options parseOptions(const QStringList &arguments)
{
    Options o;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        auto value = [&](QString &target) {
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()) {
                o.error = QStringLiteral("Die Option %1 braucht einen Dateinamen.").arg(a);
                return;
            }
            target = arguments.at(++i);
        };
        if (a == QLatin1String("--sichern"))
            o.run = true;
        else if (a == QLatin1String("--vorschau"))
            o.preview = true;
        else if (a == QLatin1String("--hilfe") || a == QLatin1String("--help"))
            o.help = true;
        else if (a == QLatin1String("--einstellungen"))
            value(o.settingsFile);
        else if (a == QLatin1String("--protokoll"))
            value(o.protocolFile);
        else if (a.startsWith(QLatin1String("--")))
            o.error = QStringLiteral("Unbekannte Option: %1").arg(a);
        else if (!a.startsWith(QLatin1Char('/')))
            o.error = QStringLiteral("Unbekanntes Argument: %1").arg(a);
        if (!o.error.isEmpty())
            break;
    }
    if (o.error.isEmpty() && !o.help && !o.run && !o.preview)
        o.error = QStringLiteral("Bitte --sichern oder --vorschau angeben.");
    return o;
}

// A list saved by the window: Name_0, Name_1, ... up to the first missing key.
QStringList readList(const kol::ProfileIni &ini, const QString &name)
{
    QStringList lines;
    for (int i = 0;; ++i) {
        const QString line = ini.ReadString(kSection, name + QLatin1Char('_') + QString::number(i), kListEnd);
        if (line == kListEnd)
            break;
        lines << line;
    }
    return lines;
}

// Progress on a terminal: count and remaining time, at most five times a second.
class TerminalProgress
{
public:
    TerminalProgress()
        : m_enabled(::isatty(STDERR_FILENO) == 1)
    {
        m_clock.start();
    }
    void Restart(qsizetype max)
    {
        m_max = max;
        m_position = 0;
        m_phase.start();
    }
    void Step()
    {
        ++m_position;
        if (!m_enabled || m_clock.elapsed() < 200)
            return;
        m_clock.restart();
        QString line = QStringLiteral("\r%1 / %2").arg(m_position).arg(m_max);
        if (m_max > 0 && m_position > 0) {
            const qint64 remaining = m_phase.elapsed() * (m_max - m_position) / m_position / 1000;
            line += QStringLiteral("  verbleibende Zeit = %1:%2:%3")
                        .arg(remaining / 3600, 2, 10, QLatin1Char('0'))
                        .arg(remaining / 60 % 60, 2, 10, QLatin1Char('0'))
                        .arg(remaining % 60, 2, 10, QLatin1Char('0'));
        }
        writeTo(stderr, line + QStringLiteral("   "));
        m_dirty = true;
    }
    void Clear()
    {
        if (m_dirty)
            writeTo(stderr, QStringLiteral("\r%1\r").arg(QString(70, QLatin1Char(' '))));
        m_dirty = false;
    }

private:
    bool m_enabled;
    bool m_dirty = false;
    qsizetype m_max = 0;
    qsizetype m_position = 0;
    QElapsedTimer m_clock;
    QElapsedTimer m_phase;
};

} // namespace

bool IsCommandLineInvocation(const QStringList &arguments)
{
    for (const QString &a : arguments) {
        if (a.startsWith(QLatin1String("--")))
            return true;
    }
    return false;
}

QString CommandLineUsage()
{
    return QStringLiteral(
        "Aufruf: Pelomar [--sichern] [--vorschau] [--einstellungen DATEI] [--protokoll DATEI]\n"
        "\n"
        "Ohne Optionen öffnet Pelomar sein Fenster. Mit --sichern sichert es ohne Fenster die\n"
        "Dateien und Verzeichnisse, die im Fenster eingetragen und gespeichert wurden.\n"
        "\n"
        "  --sichern               die gespeicherte Sicherung ausführen\n"
        "  --vorschau              nur anzeigen, welche Dateien gesichert würden; nichts wird\n"
        "                          kopiert oder angelegt\n"
        "  --einstellungen DATEI   eine andere Einstellungsdatei lesen (statt %1)\n"
        "  --protokoll DATEI       die Meldungen mit Beginn und Ende an DATEI anhängen\n"
        "  --hilfe, --help         diesen Text anzeigen\n"
        "\n"
        "Rückgabewerte: 0 alles geprüft, 1 einige Quellen waren nicht lesbar (nach der\n"
        "Zusammenfassung aufgelistet), 2 die Sicherung konnte nicht beginnen oder endete mit einem\n"
        "Kopierfehler, 3 abgebrochen (SIGINT oder SIGTERM).\n")
        .arg(kol::SharedIniFileName());
}

int RunBackupCommandLine(const QStringList &arguments)
{
    // Each status line reaches a pipe or a log at once.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const Options options = parseOptions(arguments);
    if (!options.error.isEmpty()) {
        writeTo(stderr, options.error + QStringLiteral("\nMit --hilfe erfahren Sie mehr.\n"));
        return 2;
    }
    if (options.help) {
        writeTo(stdout, CommandLineUsage());
        return 0;
    }

    const QString settingsFile
        = options.settingsFile.isEmpty() ? kol::SharedIniFileName() : options.settingsFile;
    if (!QFileInfo(settingsFile).isFile()) {
        writeTo(stderr, QStringLiteral("Die Einstellungsdatei %1 wurde nicht gefunden.\n").arg(settingsFile));
        return 2;
    }
    const kol::ProfileIni ini(settingsFile);
    TBackupRun::Lists lists { readList(ini, QStringLiteral("me_Einzel")),
        readList(ini, QStringLiteral("me_Dir")), readList(ini, QStringLiteral("me_Ext")),
        readList(ini, QStringLiteral("me_Blacklist")) };
    const QString zielDir
        = kol::IncludeBackslash(ini.ReadString(kSection, QStringLiteral("ed_ZielDir"), QString()));

    // The backup folder is checked as before leaving the first page of the window.
    if (!kol::DirExists(zielDir)) {
        writeTo(stderr,
            terminalText(
                QStringLiteral("Das Verzeichnis\r") + zielDir + QStringLiteral("\rwurde nicht gefunden."))
                + QLatin1Char('\n'));
        return 2;
    }
    if (!options.preview && !kol::CheckTargetDirectory(zielDir, false)) {
        writeTo(stderr,
            terminalText(QStringLiteral("Sie haben keine Schreibrechte für das Verzeichnis\r") + zielDir)
                + QLatin1Char('\n'));
        return 2;
    }

    QFile protocol;
    if (!options.protocolFile.isEmpty()) {
        protocol.setFileName(options.protocolFile);
        if (!protocol.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            writeTo(stderr,
                QStringLiteral("Das Protokoll %1 kann nicht geschrieben werden: %2\n")
                    .arg(options.protocolFile, protocol.errorString()));
            return 2;
        }
    }
    auto log = [&](const QString &text) {
        const QString line = printable(text);
        writeTo(stdout, line + QLatin1Char('\n'));
        if (protocol.isOpen())
            protocol.write((line + QLatin1Char('\n')).toUtf8());
    };
    auto stamp = [] { return kol::DateTimeToStr(kol::Now()); };
    if (protocol.isOpen())
        protocol.write((QStringLiteral("Beginn ") + stamp() + QLatin1Char('\n')).toUtf8());

    g_cancelRequested = 0;
    installCancelHandlers();
    TerminalProgress progress;
    QStringList unreadable;
    TBackupRun run(std::move(lists), zielDir);
    run.preview = options.preview;
    run.isCancelled = [] { return g_cancelRequested != 0; };
    run.onStep = [&] { progress.Step(); };
    run.onRestart = [&](qsizetype count) { progress.Restart(count); };
    run.onStatusLine = [&](const QString &line) {
        progress.Clear();
        log(line);
    };
    run.onUnreadable = [&](const QString &path, const QString &reason) {
        unreadable << printable(path) + QStringLiteral(" (") + reason + QLatin1Char(')');
    };
    // A message the run would show in a window (a backup folder that cannot be made) goes to stderr; the
    // run goes on, and its exit code tells that not everything was saved.
    bool messageShown = false;
    struct RestoreMessages
    {
        kol::MessageHandler old;
        ~RestoreMessages() { kol::SetMessageHandler(std::move(old)); }
    } restoreMessages { kol::SetMessageHandler([&](const kol::MessageRequest &request) {
        progress.Clear();
        writeTo(stderr, terminalText(request.text) + QLatin1Char('\n'));
        messageShown = true;
        return request.defaultResult;
    }) };

    int n = 0;
    try {
        n = run.SichernListen();
    } catch (const kol::EAbort &) {
        progress.Clear();
        return 3;
    } catch (const kol::Exception &e) {
        progress.Clear();
        writeTo(stderr, terminalText(e.Message()) + QLatin1Char('\n'));
        if (protocol.isOpen())
            protocol.write(
                (terminalText(e.Message()) + QStringLiteral("\nEnde ") + stamp() + QLatin1Char('\n'))
                    .toUtf8());
        return 2;
    }
    progress.Clear();
    QStringList closing = TBackupRun::ClosingLines(n);
    if (options.preview)
        closing[1] = kol::CountWithNoun(n, QStringLiteral("Datei würde"), QStringLiteral("Dateien würden"))
            + QStringLiteral(" gesichert.");
    for (const QString &line : closing)
        log(line);
    if (protocol.isOpen())
        protocol.write((QStringLiteral("Ende ") + stamp() + QLatin1Char('\n')).toUtf8());

    if (!unreadable.isEmpty()) {
        writeTo(stderr, QStringLiteral("Nicht lesbar:\n"));
        for (const QString &line : unreadable)
            writeTo(stderr, QStringLiteral("  ") + line + QLatin1Char('\n'));
    }
    std::fflush(stdout);
    if (g_cancelRequested)
        return 3;
    if (messageShown)
        return 2;
    return unreadable.isEmpty() ? 0 : 1;
}
