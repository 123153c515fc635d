/*
 * Runs Pelomar without its window in one of three modes: listing the kept states of a source file,
 * restoring one of them, or running (or previewing) the backup job saved in the settings file.
 * RunBackupCommandLine parses the arguments into an Options record and hands it to listVersions,
 * restoreFile or runJob. Each mode first loads the job and checks the backup folder. A run then
 * opens the optional protocol and installs SIGINT/SIGTERM handlers that set g_cancelRequested,
 * which TerminalListener reports to TBackupRun as a cancel. Status lines go to standard output,
 * errors to standard error, with every path escaped by printable.
 */
#include "cli/BackupCommandLine.h"

#include "engine/BackupJob.h"
#include "engine/BackupRun.h"
#include "engine/BackupVersions.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "settings/Mev_ini.h"
#include "sys/kox_sys.h"
#include "text/kox_str.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

// Set only by onCancelSignal and read by TerminalListener::CancelRequested; volatile sig_atomic_t
// is the type a handler may write. runJob resets it to 0 before installing the handlers.
volatile std::sig_atomic_t g_cancelRequested = 0;

extern "C" void onCancelSignal(int)
{
    g_cancelRequested = 1;
}

void installCancelHandlers()
{
    // Zero-initialised, so no flags are set beyond SA_RESTART below.
    struct sigaction action = {};
    action.sa_handler = onCancelSignal;
    action.sa_flags = SA_RESTART; // a cancel ends the run where it asks for one, never a call in a copy
    // An empty mask blocks no other signals while the handler runs.
    sigemptyset(&action.sa_mask);
    // The previous handlers are not kept (nullptr), so both signals stay bound to onCancelSignal
    // after the run.
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Converts to the local 8-bit encoding and writes the raw bytes: no newline is added and nothing
// is flushed here.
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
    // The result is at least as long as the input, since each character becomes itself or an
    // escape of 2 or 4 characters.
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Example: U+0001 becomes "\x01", and a byte 0xE9 kept as U+DCE9 becomes "\xe9" (0xDCE9 -
        // 0xDC00 = 0xE9, two lower-case hex digits).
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
    // The callers build messages with '\r' as the line separator. For example, "Das
    // Verzeichnis\r/a<newline>b\rkonnte..." gives three lines, the middle one printed as "/a\nb".
    QStringList lines = text.split(QLatin1Char('\r'));
    for (QString &line : lines)
        line = printable(line);
    return lines.join(QLatin1Char('\n'));
}

// The parsed command line. Strings are empty and flags false when the option is absent.
struct Options
{
    bool run = false;
    // --sichern and --vorschau may both be set; runJob reads only preview, so the pair gives a
    // preview.
    bool preview = false;
    bool help = false;
    QString settingsFile;
    QString protocolFile;
    QString versionsOf; // --versionen: the source file whose states are listed
    QString restore; // --wiederherstellen: the source file to restore
    QString stand; // --stand: the time whose state is restored (empty: the backup copy)
    QString restoreTo; // --nach: where to (empty: the source file itself)
    bool overwrite = false; // --ueberschreiben
    bool oneAfterTheOther = false; // --nacheinander
};

// The option names are kept as constants, shared by parseOptions and the usage text.
const QString kSettingsOption = QStringLiteral("einstellungen");
const QString kProtocolOption = QStringLiteral("protokoll");
// Used both to parse --stand and to print times in stateLine, so a time shown by --versionen can
// be passed back to --stand as it stands.
const QString kStandFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

// The options with Qt's parser; every message stays German. Arguments beginning with "/" are the
// window's switches (/Systemdatum=...) and are let through.
std::optional<Options> parseOptions(const QStringList &arguments, QString &error)
{
    QCommandLineParser parser;
    // "-sichern" is taken as "--sichern"; "-h" still matches because "h" is a name of the help
    // option.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption run(QStringLiteral("sichern"));
    const QCommandLineOption preview(QStringLiteral("vorschau"));
    const QCommandLineOption help(
        QStringList { QStringLiteral("h"), QStringLiteral("hilfe"), QStringLiteral("help") });
    const QCommandLineOption settings(kSettingsOption, QString(), QStringLiteral("DATEI"));
    const QCommandLineOption protocol(kProtocolOption, QString(), QStringLiteral("DATEI"));
    const QCommandLineOption versions(QStringLiteral("versionen"), QString(), QStringLiteral("DATEI"));
    const QCommandLineOption restore(QStringLiteral("wiederherstellen"), QString(), QStringLiteral("DATEI"));
    const QCommandLineOption stand(QStringLiteral("stand"), QString(), QStringLiteral("ZEIT"));
    const QCommandLineOption restoreTo(QStringLiteral("nach"), QString(), QStringLiteral("ZIEL"));
    const QCommandLineOption overwrite(QStringLiteral("ueberschreiben"));
    const QCommandLineOption oneAfterTheOther(QStringLiteral("nacheinander"));
    parser.addOptions({ run, preview, help, settings, protocol, versions, restore, stand, restoreTo,
        overwrite, oneAfterTheOther });
    // Qt's parser treats its first element as the program name, so a placeholder is put in front
    // of the real arguments.
    if (!parser.parse(QStringList { QStringLiteral("Pelomar") } + arguments)) {
        // Unknown names are reported first. Any other parse failure is taken as a value missing
        // after the last argument.
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString &name = unknown.first();
            // A one-letter name is shown with one dash, any other with two: "x" gives "-x", "foo"
            // gives "--foo".
            error = QStringLiteral("Unbekannte Option: ")
                + (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        } else if (arguments.last() == QLatin1String("--stand")) {
            error = QStringLiteral("Die Option --stand braucht eine Zeit (TT.MM.JJJJ hh:nn:ss).");
        } else {
            // The last argument already carries its dashes, so "--protokoll" at the end gives "Die
            // Option --protokoll braucht einen Dateinamen."
            error = QStringLiteral("Die Option %1 braucht einen Dateinamen.").arg(arguments.last());
        }
        return std::nullopt;
    }
    // Positionals beginning with "/" are the window's switches and pass; any other positional is
    // an error.
    for (const QString &a : parser.positionalArguments()) {
        if (!a.startsWith(QLatin1Char('/'))) {
            error = QStringLiteral("Unbekanntes Argument: %1").arg(a);
            return std::nullopt;
        }
    }
    // Catches values given as empty, e.g. "--protokoll=". --stand is not in this list, so an empty
    // time passes and restoreFile treats it as absent.
    for (const QCommandLineOption *valued : { &settings, &protocol, &versions, &restore, &restoreTo }) {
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
    o.versionsOf = parser.value(versions);
    o.restore = parser.value(restore);
    o.stand = parser.value(stand);
    o.restoreTo = parser.value(restoreTo);
    o.overwrite = parser.isSet(overwrite);
    o.oneAfterTheOther = parser.isSet(oneAfterTheOther);
    // With --hilfe none of the following checks runs, so help is shown even beside conflicting
    // options.
    if (!o.help) {
        // Backup and preview count as one mode. For example, "--versionen a --sichern" gives 2,
        // which is an error.
        const int modes = int(o.run || o.preview) + int(parser.isSet(versions)) + int(parser.isSet(restore));
        if (modes > 1) {
            error = QStringLiteral("Bitte nur eines von --sichern, --vorschau, --versionen und "
                                   "--wiederherstellen angeben.");
            return std::nullopt;
        }
        // Each of these options is meaningful only with --wiederherstellen; alone or with another
        // mode it is rejected.
        for (const QCommandLineOption *only : { &stand, &restoreTo, &overwrite }) {
            if (parser.isSet(*only) && !parser.isSet(restore)) {
                error = QStringLiteral("Die Option --%1 gilt nur mit --wiederherstellen.")
                            .arg(only->names().first());
                return std::nullopt;
            }
        }
        // Exactly one mode was asked for; with none, control goes on to the check below.
        if (modes == 1)
            return o;
    }
    // Reached without help only when no mode was given. For example, "Pelomar --nacheinander"
    // alone ends here with an error.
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
    // Drawing is enabled only when standard error is a terminal. Otherwise Step just counts, and
    // Clear has nothing to erase.
    TerminalProgress()
        : m_enabled(::isatty(STDERR_FILENO) == 1)
    {
        m_clock.start();
    }
    // Called once per listed folder: the count and the clock of the estimate start anew for each
    // folder.
    void Restart(qsizetype max)
    {
        m_max = max;
        m_position = 0;
        m_phase.start();
    }
    void Step()
    {
        ++m_position;
        // The 200 ms threshold gives at most five redraws a second. m_clock runs from
        // construction, so the first line appears 200 ms after the listener is made.
        if (!m_enabled || m_clock.elapsed() < 200)
            return;
        m_clock.restart();
        // The leading '\r' returns to the start of the line, so each update overwrites the
        // previous one.
        QString line = QStringLiteral("\r%1 / %2").arg(m_position).arg(m_max);
        if (m_max > 0 && m_position > 0) {
            // Remaining seconds = elapsed ms × files left ÷ files done ÷ 1000. For example, 10,000
            // ms for 50 of 200 files gives 10000 × 150 / 50 / 1000 = 30, shown as "00:00:30".
            const qint64 remaining = m_phase.elapsed() * (m_max - m_position) / m_position / 1000;
            line += QStringLiteral("  verbleibende Zeit = %1:%2:%3")
                        .arg(remaining / 3600, 2, 10, QLatin1Char('0'))
                        .arg(remaining / 60 % 60, 2, 10, QLatin1Char('0'))
                        .arg(remaining % 60, 2, 10, QLatin1Char('0'));
        }
        // The trailing spaces cover what is left of a longer previous line.
        writeTo(stderr, line + QStringLiteral("   "));
        m_dirty = true;
    }
    // Blanks 70 columns and returns the cursor. Callers clear before writing any other line, so
    // text never lands on the end of the progress line.
    void Clear()
    {
        if (m_dirty)
            writeTo(stderr, QStringLiteral("\r%1\r").arg(QString(70, QLatin1Char(' '))));
        m_dirty = false;
    }

private:
    bool m_enabled;
    // True while a progress line stands on the terminal and has not been erased.
    bool m_dirty = false;
    qsizetype m_max = 0;
    qsizetype m_position = 0;
    // m_clock throttles the redraws; m_phase measures the current folder for the estimate.
    QElapsedTimer m_clock;
    QElapsedTimer m_phase;
};

// Where the lines of a run go: standard output, and the protocol file with its begin and end lines.
class LogWriter
{
public:
    // An empty name means no protocol, which is not an error. The file is appended to, so earlier
    // runs stay in it.
    bool Open(const QString &protocolFile, QString &error)
    {
        if (protocolFile.isEmpty())
            return true;
        m_protocol.setFileName(protocolFile);
        if (!m_protocol.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            // The message ends with a newline because fail writes it as given.
            error = QStringLiteral("Das Protokoll %1 kann nicht geschrieben werden: %2\n")
                        .arg(protocolFile, m_protocol.errorString());
            return false;
        }
        return true;
    }
    // The text is escaped once; the same line then goes to standard output and to the protocol.
    void Line(const QString &text)
    {
        const QString line = printable(text) + QLatin1Char('\n');
        writeTo(stdout, line);
        Protocol(line);
    }
    // The protocol gets UTF-8, while standard output gets the local encoding through writeTo.
    // Nothing is written when no protocol is open.
    void Protocol(const QString &text)
    {
        if (m_protocol.isOpen())
            m_protocol.write(text.toUtf8());
    }
    // Goes to the protocol only, not to standard output: "Beginn" or "Ende" followed by the
    // current time.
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
    // Holds a reference to log, which must outlive the listener. runJob declares the log first,
    // before the listener.
    TerminalListener(LogWriter &log, bool preview)
        : m_log(log)
        , m_preview(preview)
    { }

    // The run asks this before every file (the FileStep event), so a signal takes effect at the
    // next file.
    bool CancelRequested() override { return g_cancelRequested != 0; }
    void FolderBegun(const QString &folder) override { line(folder); }
    void BackupFolderSkipped() override
    {
        line(QStringLiteral("(das Sicherungsverzeichnis wird übersprungen)"));
    }
    void FolderListed(qsizetype count) override { m_progress.Restart(count); }
    void FileStep() override { m_progress.Step(); }
    // Only notes the kept version. TBackupRun calls FileCopied for the same target right after
    // VersionKept, and there the note becomes the line's suffix.
    void VersionKept(const QString &, const QString &) override { m_versionKept = true; }
    void FileCopied(const QString &target, bool) override
    {
        // For example, "/backup/a.txt" becomes "/backup/a.txt (alte Fassung aufbewahrt)", or with
        // "würde" in a preview; the flag is then reset for the next file.
        line(m_versionKept ? target + TBackupRun::VersionKeptSuffix(m_preview) : target);
        m_versionKept = false;
    }
    // The progress line is cleared first, so the message starts at the beginning of a line.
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
    // Public so that runJob can erase the last progress line before it prints the closing lines.
    void ClearProgress() { m_progress.Clear(); }

private:
    void line(const QString &text)
    {
        m_progress.Clear();
        m_log.Line(text);
    }

    LogWriter &m_log;
    TerminalProgress m_progress;
    bool m_preview;
    // Set by VersionKept and reset by the next FileCopied.
    bool m_versionKept = false; // the next copied file kept its old copy
};

// Writes the message exactly as given (callers add the newline) and returns ExitCode::Failed. Some
// callers ignore the return value and use it only to print.
ExitCode fail(const QString &message)
{
    writeTo(stderr, message);
    return ExitCode::Failed;
}

// The backup folder is checked as before leaving the first page of the window.
bool checkBackupFolder(const QString &zielDir, bool preview)
{
    // The folder must exist in every mode.
    if (!kol::DirExists(zielDir)) {
        fail(terminalText(
                 QStringLiteral("Das Verzeichnis\r") + zielDir + QStringLiteral("\rwurde nicht gefunden."))
            + QLatin1Char('\n'));
        return false;
    }
    // The write check is skipped in a preview (nothing is written) and for --versionen and
    // --wiederherstellen, which pass true.
    if (!preview && !kol::CheckTargetDirectory(zielDir, false)) {
        fail(terminalText(QStringLiteral("Sie haben keine Schreibrechte für das Verzeichnis\r") + zielDir)
            + QLatin1Char('\n'));
        return false;
    }
    return true;
}

// The job of the saved settings, or of --einstellungen; nothing (after the message) when there is none.
std::optional<BackupJob> loadJob(const Options &options)
{
    // Without --einstellungen, the shared settings file of the window is read.
    const QString settingsFile
        = options.settingsFile.isEmpty() ? kol::SharedIniFileName() : options.settingsFile;
    // A missing path or a folder gives the message and no job.
    if (!QFileInfo(settingsFile).isFile()) {
        fail(QStringLiteral("Die Einstellungsdatei %1 wurde nicht gefunden.\n").arg(settingsFile));
        return std::nullopt;
    }
    const kol::TmevIniFile ini(settingsFile);
    return BackupJob::Load(ini);
}

ExitCode runJob(const Options &options)
{
    // The job is loaded and the backup folder checked before the protocol is opened, so these
    // failures add nothing to the protocol.
    std::optional<BackupJob> loaded = loadJob(options);
    if (!loaded)
        return ExitCode::Failed;
    BackupJob job = std::move(*loaded);
    // --nacheinander overrides the setting [Sicherung] KopienGleichzeitig for this run only.
    if (options.oneAfterTheOther)
        job.kopienGleichzeitig = 1;
    if (!checkBackupFolder(job.zielDir, options.preview))
        return ExitCode::Failed;
    LogWriter log;
    QString error;
    if (!log.Open(options.protocolFile, error))
        return fail(error);

    // The "Beginn" stamp is written only once the run is sure to start.
    log.Stamp(QStringLiteral("Beginn"));
    // The flag is reset before the handlers are installed; a signal from here on cancels this run.
    g_cancelRequested = 0;
    installCancelHandlers();
    TerminalListener listener(log, options.preview);
    // The job is moved into the run; job is not used after this line.
    TBackupRun run(std::move(job));
    run.preview = options.preview;
    // Run reports failure and cancel to the listener before it returns.
    const RunResult result = run.Run(listener);
    // The last progress line is erased so the closing lines start on a clean line.
    listener.ClearProgress();
    for (const QString &line : result.ClosingLines())
        log.Line(line);
    // "Ende" follows the closing lines in the protocol.
    log.Stamp(QStringLiteral("Ende"));
    // The list of what was left out follows the complete closing lines, also on a terminal.
    std::fflush(stdout);
    // The unreadable sources go to standard error only, not to the protocol.
    if (!result.unreadable.isEmpty()) {
        writeTo(stderr, QStringLiteral("Nicht lesbar:\n"));
        for (const QString &line : result.UnreadableLines())
            writeTo(stderr, QStringLiteral("  ") + printable(line) + QLatin1Char('\n'));
    }
    // The run's result decides the exit code.
    return result.Exit();
}

// A source file as the run names it: an absolute path.
QString sourcePathOf(const QString &argument)
{
    // Resolved against the working folder and cleaned: "./a/../b.txt" in /home/u becomes
    // "/home/u/b.txt".
    return QDir::cleanPath(QDir::current().absoluteFilePath(argument));
}

// The states of a source file in the backup folder of the job, newest first.
QList<BackupVersions::State> statesOf(const BackupJob &job, const QString &source)
{
    // The target is mapped as the run maps it. Dropping the zielDir prefix gives the path relative
    // to the backup folder, which BackupVersions::StatesOf expects.
    const QString target = TBackupRun(job).TargetPathOf(source);
    return BackupVersions::StatesOf(job.zielDir, target.mid(job.zielDir.size()));
}

QString timeText(const QDateTime &time)
{
    // Shown in local time and in the same form that --stand accepts.
    return time.toLocalTime().toString(kStandFormat);
}

// One line of the list: the run that replaced the state ("aktuell" for the backup copy), the file's
// modification time, its size and its path.
QString stateLine(const BackupVersions::State &s)
{
    // "aktuell" is padded to 19 characters, the width of "dd.MM.yyyy hh:mm:ss", so the columns of
    // all lines align.
    return QStringLiteral("%1  geändert %2  %3 Bytes  %4")
        .arg(s.current ? QStringLiteral("aktuell").leftJustified(19) : timeText(s.runTime),
            timeText(s.fileTime), kol::Format(QStringLiteral("%.0n"), { double(s.size) }), printable(s.path));
}

ExitCode listVersions(const Options &options)
{
    // true: listing only reads the backup folder, so no write right is needed.
    const std::optional<BackupJob> job = loadJob(options);
    if (!job || !checkBackupFolder(job->zielDir, true))
        return ExitCode::Failed;
    const QString source = sourcePathOf(options.versionsOf);
    const QList<BackupVersions::State> states = statesOf(*job, source);
    // No state at all gives a message and ExitCode::Failed.
    if (states.isEmpty()) {
        return fail(
            terminalText(QStringLiteral("Von %1 gibt es in %2 keine Sicherung.").arg(source, job->zielDir))
            + QLatin1Char('\n'));
    }
    writeTo(stdout, QStringLiteral("Gesicherte Stände von %1, der neueste zuerst:\n").arg(printable(source)));
    for (const BackupVersions::State &s : states)
        writeTo(stdout, stateLine(s) + QLatin1Char('\n'));
    return ExitCode::Ok;
}

ExitCode restoreFile(const Options &options)
{
    const std::optional<BackupJob> job = loadJob(options);
    if (!job || !checkBackupFolder(job->zielDir, true))
        return ExitCode::Failed;
    // Resolved as in listVersions, so both modes find the same states for the same argument.
    const QString source = sourcePathOf(options.restore);
    const QList<BackupVersions::State> states = statesOf(*job, source);
    std::optional<BackupVersions::State> state;
    if (options.stand.isEmpty()) {
        // Without --stand, only the current backup copy is restored, and it must be the first
        // state. Kept old versions alone are not enough.
        if (!states.isEmpty() && states.first().current)
            state = states.first();
        if (!state) {
            return fail(
                terminalText(
                    QStringLiteral("Von %1 gibt es in %2 keine Sicherungskopie.").arg(source, job->zielDir))
                + QLatin1Char('\n'));
        }
    } else {
        // The time must match kStandFormat exactly after trimming; anything else is reported with
        // the text as given.
        const QDateTime at = QDateTime::fromString(options.stand.trimmed(), kStandFormat);
        if (!at.isValid()) {
            return fail(QStringLiteral("Die Zeit \"%1\" ist nicht in der Form TT.MM.JJJJ hh:nn:ss.\n")
                            .arg(options.stand));
        }
        // Picks, from the listed states, the one BackupVersions::StateAt finds for that time.
        state = BackupVersions::StateAt(states, at);
        if (!state) {
            return fail(terminalText(QStringLiteral("Von %1 gibt es in %2 keinen Stand vom %3.")
                                         .arg(source, job->zielDir, timeText(at)))
                + QLatin1Char('\n'));
        }
    }
    // Without --nach, the file is restored over its own source path.
    QString target = options.restoreTo.isEmpty() ? source : sourcePathOf(options.restoreTo);
    // An existing folder given as --nach receives the file under its source name.
    if (!options.restoreTo.isEmpty() && QFileInfo(target).isDir())
        target = kol::IncludeBackslash(target) + QFileInfo(source).fileName();
    const QFileInfo existing(target);
    // A folder at the target is refused even with --ueberschreiben.
    if (existing.isDir())
        return fail(terminalText(QStringLiteral("%1 ist ein Verzeichnis.").arg(target)) + QLatin1Char('\n'));
    // isSymLink is checked too: a link whose target is missing reports exists() false but still
    // stands at the path.
    if ((existing.exists() || existing.isSymLink()) && !options.overwrite) {
        return fail(terminalText(QStringLiteral("Die Datei %1 gibt es schon. Mit --ueberschreiben wird sie "
                                                "ersetzt.")
                                     .arg(target))
            + QLatin1Char('\n'));
    }
    // The parent folder of the target is created if needed.
    if (!kol::CreateDirectoryPath(kol::FilePathOf(target), false)) {
        return fail(terminalText(QStringLiteral("Das Verzeichnis\r") + kol::FilePathOf(target)
                        + QStringLiteral("\rkonnte nicht erstellt werden."))
            + QLatin1Char('\n'));
    }
    try {
        // The file is copied with its time; a kol::Exception becomes the error message and exit
        // code 2.
        kol::CopyFileKeepDate(state->path, target);
    } catch (const kol::Exception &e) {
        return fail(terminalText(e.Message()) + QLatin1Char('\n'));
    }
    writeTo(stdout,
        QStringLiteral("%1 wurde wiederhergestellt aus %2\n").arg(printable(target), printable(state->path)));
    return ExitCode::Ok;
}

} // namespace

// Only "--" options, "-h" and "-?" select the command line; a "/" switch alone opens the window.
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
    // %1 is filled with the shared settings file name, the one loadJob reads without
    // --einstellungen.
    return QStringLiteral(
        "Aufruf: Pelomar [--sichern] [--vorschau] [--nacheinander] [--einstellungen DATEI]\n"
        "                [--protokoll DATEI]\n"
        "        Pelomar --versionen DATEI [--einstellungen DATEI]\n"
        "        Pelomar --wiederherstellen DATEI [--stand \"TT.MM.JJJJ hh:nn:ss\"] [--nach ZIEL]\n"
        "                [--ueberschreiben] [--einstellungen DATEI]\n"
        "\n"
        "Ohne Optionen öffnet Pelomar sein Fenster. Mit --sichern sichert es ohne Fenster die\n"
        "Dateien und Verzeichnisse, die im Fenster eingetragen und gespeichert wurden.\n"
        "Die Einstellungsdatei ist %1.\n"
        "\n"
        "  --sichern               die gespeicherte Sicherung ausführen\n"
        "  --vorschau              nur anzeigen, welche Dateien gesichert würden; nichts wird\n"
        "                          kopiert oder angelegt\n"
        "  --nacheinander          eine Datei nach der anderen kopieren (sonst mehrere zugleich,\n"
        "                          eine je Prozessorkern; in der Einstellungsdatei:\n"
        "                          [Sicherung] KopienGleichzeitig=1)\n"
        "  --einstellungen DATEI   eine andere Einstellungsdatei lesen\n"
        "  --protokoll DATEI       die Meldungen mit Beginn und Ende an DATEI anhängen\n"
        "  --versionen DATEI       die Sicherungskopie von DATEI und ihre aufbewahrten alten\n"
        "                          Fassungen auflisten (Zeit der Sicherung, die sie ersetzt hat,\n"
        "                          Größe, Pfad), die neueste zuerst\n"
        "  --wiederherstellen DATEI  die Sicherungskopie von DATEI mit ihrer Zeit zurückkopieren\n"
        "  --stand ZEIT            statt der Sicherungskopie den Stand, der zu dieser Zeit in der\n"
        "                          Sicherung galt (\"TT.MM.JJJJ hh:nn:ss\", wie --versionen sie zeigt)\n"
        "  --nach ZIEL             nach ZIEL (Datei oder Verzeichnis) statt nach DATEI\n"
        "  --ueberschreiben        eine vorhandene Datei ersetzen (sonst wird nichts überschrieben)\n"
        "  -h, --hilfe, --help     diesen Text anzeigen\n"
        "\n"
        "Eine Sicherung endet mit der Zahl der gesicherten Dateien; nach einem Abbruch folgt\n"
        "\"Die Sicherung wurde abgebrochen.\", nach einem Fehler steht statt der Zahl \"Die Sicherung\n"
        "wurde wegen eines Fehlers beendet: \" und der Fehler. Versteckte Einträge werden gezählt, das\n"
        "Sicherungsverzeichnis selbst wird nie mitgesichert, und die Kopien behalten die Rechte ihrer\n"
        "Quellen. Vor dem Ende werden alle Kopien auf den Datenträger geschrieben.\n"
        "\n"
        "Ist im Fenster \"Ersetzte Dateien aufbewahren\" eingeschaltet, wird eine Kopie, die ersetzt\n"
        "wird, vorher in den Ordner Pelomar-Versionen im Sicherungsverzeichnis verschoben (ein Ordner\n"
        "je Sicherung, benannt nach ihrem Beginn); ihre Zeile endet dann mit \"(alte Fassung\n"
        "aufbewahrt)\". Ordner, die älter als die eingestellten Tage sind, werden am Ende einer\n"
        "vollständigen Sicherung gelöscht.\n"
        "\n"
        "Rückgabewerte: 0 alles geprüft, 1 einige Quellen waren nicht lesbar (nach der\n"
        "Zusammenfassung aufgelistet), 2 die Sicherung konnte nicht beginnen oder endete mit einem\n"
        "Fehler, 3 abgebrochen (SIGINT oder SIGTERM). --versionen und --wiederherstellen geben 0\n"
        "zurück, wenn es gelang, sonst 2 (auch, wenn das Ziel schon da ist und --ueberschreiben fehlt).\n")
        .arg(kol::SharedIniFileName());
}

int RunBackupCommandLine(const QStringList &arguments)
{
    // Each status line reaches a pipe or a log at once.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QString error;
    const std::optional<Options> options = parseOptions(arguments, error);
    // A parse error is printed with a hint to --hilfe and ends with ExitCode::Failed.
    if (!options) {
        writeTo(stderr, error + QStringLiteral("\nMit --hilfe erfahren Sie mehr.\n"));
        return int(ExitCode::Failed);
    }
    // Help takes precedence over every mode.
    if (options->help) {
        writeTo(stdout, CommandLineUsage());
        return int(ExitCode::Ok);
    }
    // Since parseOptions allows at most one mode, the order of these tests only decides which
    // function runs.
    if (!options->versionsOf.isEmpty())
        return int(listVersions(*options));
    if (!options->restore.isEmpty())
        return int(restoreFile(*options));
    return int(runJob(*options));
}
