#include "cli/BackupCommandLine.h"

#include "engine/BackupJob.h"
#include "engine/BackupRun.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "settings/Mev_ini.h"
#include "sys/kox_sys.h"
#include "text/kox_str.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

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
};

const QString kSettingsOption = QStringLiteral("einstellungen");
const QString kProtocolOption = QStringLiteral("protokoll");

// The options with Qt's parser; every message stays German. Arguments beginning with "/" are the
// window's switches (/Systemdatum=...) and are let through.
std::optional<Options> parseOptions(const QStringList &arguments, QString &error)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption run(QStringLiteral("sichern"));
    const QCommandLineOption preview(QStringLiteral("vorschau"));
    const QCommandLineOption help(
        QStringList { QStringLiteral("h"), QStringLiteral("hilfe"), QStringLiteral("help") });
    const QCommandLineOption settings(kSettingsOption, QString(), QStringLiteral("DATEI"));
    const QCommandLineOption protocol(kProtocolOption, QString(), QStringLiteral("DATEI"));
    parser.addOptions({ run, preview, help, settings, protocol });
    if (!parser.parse(QStringList { QStringLiteral("Pelomar") } + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString name = unknown.first();
            error = QStringLiteral("Unbekannte Option: ")
                + (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        } else {
            error = QStringLiteral("Die Option %1 braucht einen Dateinamen.").arg(arguments.last());
        }
        return std::nullopt;
    }
    for (const QString &a : parser.positionalArguments()) {
        if (!a.startsWith(QLatin1Char('/'))) {
            error = QStringLiteral("Unbekanntes Argument: %1").arg(a);
            return std::nullopt;
        }
    }
    for (const QCommandLineOption *valued : { &settings, &protocol }) {
        if (parser.isSet(*valued) && parser.value(*valued).isEmpty()) {
            error = QStringLiteral("Die Option --%1 braucht einen Dateinamen.").arg(valued->names().first());
            return std::nullopt;
        }
    }
    Options o;
    o.run = parser.isSet(run);
    o.preview = parser.isSet(preview);
    o.help = parser.isSet(help);
    o.settingsFile = parser.value(settings);
    o.protocolFile = parser.value(protocol);
    if (!o.help && !o.run && !o.preview) {
        error = QStringLiteral("Bitte --sichern oder --vorschau angeben.");
        return std::nullopt;
    }
    return o;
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

// Where the lines of a run go: standard output, and the protocol file with its begin and end lines.
class LogWriter
{
public:
    bool Open(const QString &protocolFile, QString &error)
    {
        if (protocolFile.isEmpty())
            return true;
        m_protocol.setFileName(protocolFile);
        if (!m_protocol.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            error = QStringLiteral("Das Protokoll %1 kann nicht geschrieben werden: %2\n")
                        .arg(protocolFile, m_protocol.errorString());
            return false;
        }
        return true;
    }
    void Line(const QString &text)
    {
        const QString line = printable(text) + QLatin1Char('\n');
        writeTo(stdout, line);
        Protocol(line);
    }
    void Protocol(const QString &text)
    {
        if (m_protocol.isOpen())
            m_protocol.write(text.toUtf8());
    }
    void Stamp(const QString &word)
    {
        Protocol(word + QLatin1Char(' ') + kol::DateTimeToStr(kol::Now()) + QLatin1Char('\n'));
    }

private:
    QFile m_protocol;
};

// The command line's part of a run: status lines on standard output, messages on standard error.
class TerminalListener : public BackupListener
{
public:
    explicit TerminalListener(LogWriter &log)
        : m_log(log)
    { }

    bool CancelRequested() override { return g_cancelRequested != 0; }
    void FolderBegun(const QString &folder) override { line(folder); }
    void BackupFolderSkipped() override
    {
        line(QStringLiteral("(das Sicherungsverzeichnis wird übersprungen)"));
    }
    void FolderListed(qsizetype count) override { m_progress.Restart(count); }
    void FileStep() override { m_progress.Step(); }
    void FileCopied(const QString &target, bool) override { line(target); }
    void FolderNotCreated(const QString &folder) override
    {
        m_progress.Clear();
        writeTo(stderr,
            terminalText(QStringLiteral("Das Verzeichnis\r") + folder
                + QStringLiteral("\rkonnte nicht erstellt werden."))
                + QLatin1Char('\n'));
    }
    void Failed(const QString &error) override
    {
        m_progress.Clear();
        writeTo(stderr, terminalText(error) + QLatin1Char('\n'));
    }
    void ClearProgress() { m_progress.Clear(); }

private:
    void line(const QString &text)
    {
        m_progress.Clear();
        m_log.Line(text);
    }

    LogWriter &m_log;
    TerminalProgress m_progress;
};

ExitCode fail(const QString &message)
{
    writeTo(stderr, message);
    return ExitCode::Failed;
}

// The backup folder is checked as before leaving the first page of the window.
bool checkBackupFolder(const QString &zielDir, bool preview)
{
    if (!kol::DirExists(zielDir)) {
        fail(terminalText(
                 QStringLiteral("Das Verzeichnis\r") + zielDir + QStringLiteral("\rwurde nicht gefunden."))
            + QLatin1Char('\n'));
        return false;
    }
    if (!preview && !kol::CheckTargetDirectory(zielDir, false)) {
        fail(terminalText(QStringLiteral("Sie haben keine Schreibrechte für das Verzeichnis\r") + zielDir)
            + QLatin1Char('\n'));
        return false;
    }
    return true;
}

ExitCode runJob(const Options &options)
{
    const QString settingsFile
        = options.settingsFile.isEmpty() ? kol::SharedIniFileName() : options.settingsFile;
    if (!QFileInfo(settingsFile).isFile())
        return fail(QStringLiteral("Die Einstellungsdatei %1 wurde nicht gefunden.\n").arg(settingsFile));
    BackupJob job;
    {
        const kol::TmevIniFile ini(settingsFile);
        job = BackupJob::Load(ini);
    }
    if (!checkBackupFolder(job.zielDir, options.preview))
        return ExitCode::Failed;
    LogWriter log;
    QString error;
    if (!log.Open(options.protocolFile, error))
        return fail(error);

    log.Stamp(QStringLiteral("Beginn"));
    g_cancelRequested = 0;
    installCancelHandlers();
    TerminalListener listener(log);
    TBackupRun run(std::move(job));
    run.preview = options.preview;
    const RunResult result = run.Run(listener);
    listener.ClearProgress();
    for (const QString &line : result.ClosingLines())
        log.Line(line);
    log.Stamp(QStringLiteral("Ende"));
    // The list of what was left out follows the complete closing lines, also on a terminal.
    std::fflush(stdout);
    if (!result.unreadable.isEmpty()) {
        writeTo(stderr, QStringLiteral("Nicht lesbar:\n"));
        for (const QString &line : result.UnreadableLines())
            writeTo(stderr, QStringLiteral("  ") + printable(line) + QLatin1Char('\n'));
    }
    return result.Exit();
}

} // namespace

bool IsCommandLineInvocation(const QStringList &arguments)
{
    for (const QString &a : arguments) {
        if (a.startsWith(QLatin1String("--")) || a == QLatin1String("-h") || a == QLatin1String("-?"))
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
        "Die Einstellungsdatei ist %1.\n"
        "\n"
        "  --sichern               die gespeicherte Sicherung ausführen\n"
        "  --vorschau              nur anzeigen, welche Dateien gesichert würden; nichts wird\n"
        "                          kopiert oder angelegt\n"
        "  --einstellungen DATEI   eine andere Einstellungsdatei lesen\n"
        "  --protokoll DATEI       die Meldungen mit Beginn und Ende an DATEI anhängen\n"
        "  -h, --hilfe, --help     diesen Text anzeigen\n"
        "\n"
        "Eine Sicherung endet mit der Zahl der gesicherten Dateien; nach einem Abbruch folgt\n"
        "\"Die Sicherung wurde abgebrochen.\", nach einem Fehler steht statt der Zahl \"Die Sicherung\n"
        "wurde wegen eines Fehlers beendet: \" und der Fehler. Versteckte Einträge werden gezählt, das\n"
        "Sicherungsverzeichnis selbst wird nie mitgesichert, und die Kopien behalten die Rechte ihrer\n"
        "Quellen. Vor dem Ende werden alle Kopien auf den Datenträger geschrieben.\n"
        "\n"
        "Rückgabewerte: 0 alles geprüft, 1 einige Quellen waren nicht lesbar (nach der\n"
        "Zusammenfassung aufgelistet), 2 die Sicherung konnte nicht beginnen oder endete mit einem\n"
        "Fehler, 3 abgebrochen (SIGINT oder SIGTERM).\n")
        .arg(kol::SharedIniFileName());
}

int RunBackupCommandLine(const QStringList &arguments)
{
    // Each status line reaches a pipe or a log at once.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QString error;
    const std::optional<Options> options = parseOptions(arguments, error);
    if (!options) {
        writeTo(stderr, error + QStringLiteral("\nMit --hilfe erfahren Sie mehr.\n"));
        return int(ExitCode::Failed);
    }
    if (options->help) {
        writeTo(stdout, CommandLineUsage());
        return int(ExitCode::Ok);
    }
    return int(runJob(*options));
}
