/*
 * Keeps an INI settings file parsed in memory and reloads it only when the file on disk has
 * changed, judged by a stamp of its existence, size and times (plus inode and device outside
 * Windows). Every read and write goes through document(), which compares the current stamp with
 * the stored one and rereads the file when they differ or when the file changed too close to the
 * moment it was read. Outside an update each write is flushed at once by commitSingle, and the new
 * stamp is then trusted as our own write. BeginUpdate and EndUpdate nest through a depth counter,
 * so many writes share one loaded copy and one flush, while CancelUpdate drops the copy so the
 * next access rereads the disk. Typed values, widget-named sections and a lazily created
 * process-wide instance are all layered on ReadString and WriteString.
 */
#include "settings/Mev_ini.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/ProfileIni.h"
#include "settings/mev_SHFolder.h"
#include "text/kox_str.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMetaObject>
#include <QWidget>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include <optional>

namespace kol {

namespace {

// What identifies one state of the file on disk; a different stamp means the file must be read anew.
struct FileStamp
{
    // A missing file leaves every field at zero, so two stamps of a missing file compare equal and
    // cause no reload.
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    // Set only by the stat branch; on Windows inode and device stay 0 and play no part in the
    // comparison.
    quint64 inode = 0;
    quint64 device = 0;
    // The defaulted comparison checks every field, so a change in any one of them counts as a
    // different file state.
    bool operator==(const FileStamp &) const = default;
};

// POSIX builds call stat on the name encoded once in the constructor, so no check re-encodes it;
// Windows builds use QFileInfo on the plain name. If stat fails, the result is the default stamp
// with exists false.
FileStamp stampOf(const QString &fileName, const QByteArray &encodedName)
{
    FileStamp s;
#ifndef Q_OS_WIN
    Q_UNUSED(fileName);
    struct stat st;
    if (::stat(encodedName.constData(), &st) != 0)
        return s;
    s.exists = true;
    s.size = st.st_size;
    // Converted to nanoseconds so it can be compared with wallClockNs; 12 s plus 500 ns gives
    // 12000000500.
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.inode = st.st_ino;
    s.device = st.st_dev;
#else
    Q_UNUSED(encodedName);
    const QFileInfo info(fileName);
    if (!info.exists())
        return s;
    s.exists = true;
    s.size = info.size();
    // QDateTime offers milliseconds only, so these values are multiples of 1000000 ns; birthTime
    // fills the ctimeNs slot here.
    s.mtimeNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    s.ctimeNs = info.birthTime().toMSecsSinceEpoch() * 1000000;
#endif
    return s;
}

// Used by document(): a copy loaded at wall time T stays suspect while mtime + 30000000 ns >= T.
constexpr qint64 kRacyNs = 30 * 1000000; // above the tick of coarse file system clocks

qint64 wallClockNs()
{
    // Milliseconds scaled to nanoseconds, the unit of FileStamp times, so loadedAtNs can be
    // compared with mtimeNs.
    return QDateTime::currentMSecsSinceEpoch() * 1000000;
}

// Returns 0..15 for a hex digit of either case and -1 otherwise; integer parsing and binary
// decoding both stop on -1.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// A 32-bit integer: decimal with optional sign, or hexadecimal after "0x"/"0X" (more than two characters)
// or "$", up to 8 digits (so $FFFFFFFF is -1).
std::optional<int> parseInteger(const QString &text)
{
    QStringView t(text);
    // A bare "0x" is not taken as hex; it falls through to the decimal path and fails on the 'x'.
    // A bare "$" is hex with no digits and fails below.
    const bool hex0x = t.size() > 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X');
    const bool hexDollar = !t.isEmpty() && t[0] == u'$';
    if (hex0x || hexDollar) {
        const QStringView digits = t.mid(hex0x ? 2 : 1);
        if (digits.isEmpty())
            return std::nullopt;
        quint64 v = 0;
        for (QChar c : digits) {
            const int h = hexDigit(c);
            if (h < 0)
                return std::nullopt;
            v = v * 16 + quint64(h);
            // The limit applies to the value, not the digit count, so leading zeros pass:
            // "$000000001" gives 1, while "$100000000" fails.
            if (v > 0xFFFFFFFFull)
                return std::nullopt;
        }
        // Going through quint32 lets the upper half wrap to negative values: "$FFFFFFFF" becomes
        // 4294967295 and then -1.
        return int(quint32(v));
    }
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        i = 1;
    }
    if (i == t.size())
        return std::nullopt;
    qint64 v = 0;
    for (; i < t.size(); ++i) {
        const char16_t u = t[i].unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        v = v * 10 + (u - u'0');
        // The limit allows one more than INT_MAX so that "-2147483648" can be negated to INT_MIN;
        // "+2147483648" passes here but is rejected after the sign is applied.
        if (v > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v > 2147483647LL)
        return std::nullopt;
    return int(v);
}

// Trimmed text is split at its first blank into a date part and a time part. Text without a blank
// is tried as a date, then as a time. Empty text, or either half failing to parse, returns false
// and leaves result untouched.
bool tryStrToDateTime(const QString &text, TDateTime &result)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    TDateTime date = 0, time = 0;
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank > 0) {
        if (!TryStrToDate(t.left(blank), date) || !TryStrToTime(t.mid(blank + 1), time))
            return false;
        // For a negative date the time is subtracted rather than added: date -1 and time 0.25 give
        // -1.25, date 2 and time 0.25 give 2.25.
        result = date < 0 ? date - time : date + time;
        return true;
    }
    if (TryStrToDate(t, date)) {
        result = date;
        return true;
    }
    if (TryStrToTime(t, time)) {
        result = time;
        return true;
    }
    return false;
}

// A null widget gives an empty name. Otherwise the part after the last "::" is kept, so
// "kol::Tam_Main" gives "Tam_Main".
QString className(const QWidget *widget)
{
    if (!widget)
        return QString();
    QString name = QString::fromLatin1(widget->metaObject()->className());
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    if (colons >= 0)
        name = name.mid(colons + 2);
    return name;
}

int windowStateOrdinal(const QWidget *form)
{
    const Qt::WindowStates state = form->windowState();
    // Minimized is checked first, so a window flagged both minimized and maximized reports 1.
    if (state & Qt::WindowMinimized)
        return 1;
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return 2;
    return 0;
}

bool isSizeable(const QWidget *form)
{
    // A window is not sizeable if it carries the fixed-size dialog hint or if its minimum and
    // maximum sizes are equal.
    if (form->windowFlags() & Qt::MSWindowsFixedSizeDialogHint)
        return false;
    return form->minimumSize() != form->maximumSize();
}

// These key names are what already stored files contain; renaming one makes earlier stored bounds
// unreadable.
const QString kState = QStringLiteral("form_mev_state");
const QString kWidth = QStringLiteral("form_mev_weite");
const QString kHeight = QStringLiteral("form_mev_hoehe");
const QString kLeft = QStringLiteral("form_mev_links");
const QString kTop = QStringLiteral("form_mev_oben");

} // namespace

struct TmevIniFile::Data
{
    QString fileName;
    QByteArray encodedName;
    // A null copy means the next document() call reads the file anew; commitSingle and
    // CancelUpdate reset it for that reason.
    std::unique_ptr<ProfileIni> doc;
    FileStamp stamp;
    qint64 loadedAtNs = 0; // wall clock when the stamp was taken
    bool ownWrite = false; // the stamp is that of our own last commit, whose contents we hold
    // The nesting depth of BeginUpdate calls; commits and disk checks are skipped while it is
    // above zero.
    int updateDepth = 0;
};

// Only stores the name and its encoded form; the file is first read by the first call that goes
// through document().
TmevIniFile::TmevIniFile(const QString &fileName)
    : d(std::make_unique<Data>())
{
    d->fileName = fileName;
    d->encodedName = QFile::encodeName(fileName);
}

TmevIniFile::~TmevIniFile() = default;

const QString &TmevIniFile::FileName() const
{
    return d->fileName;
}

ProfileIni &TmevIniFile::document() const
{
    // Inside an update the loaded copy is used without a stat, so pending changes in memory are
    // never replaced by a reload.
    if (d->doc && d->updateDepth > 0)
        return *d->doc;
    const FileStamp now = stampOf(d->fileName, d->encodedName);
    // A file changed within the timestamp granularity of the moment it was read may change again without
    // a new timestamp; such a copy is trusted only once the file is older than that.
    const bool racy = !d->ownWrite && now.exists && now.mtimeNs + kRacyNs >= d->loadedAtNs;
    // With kRacyNs at 30 ms: loaded at 1000 ms with an mtime of 980 ms gives 1010 >= 1000, so the
    // copy is racy and is reread on each access. After a reload at 1020 ms, 1010 >= 1020 is false
    // and the copy is kept. A file just written by us skips this test.
    if (!d->doc || !(now == d->stamp) || racy) {
        // A fresh copy comes from disk, not from our own write, so it must pass the racy test on
        // later calls.
        d->ownWrite = false;
        d->loadedAtNs = wallClockNs();
        d->doc = std::make_unique<ProfileIni>(d->fileName);
        d->stamp = now;
    }
    return *d->doc;
}

// Takes the stamp after a flush, so the file we just wrote does not trigger a reload of the copy
// that produced it. loadedAtNs is left as it was.
void TmevIniFile::trustOwnWrite()
{
    d->stamp = stampOf(d->fileName, d->encodedName);
    d->ownWrite = true;
}

void TmevIniFile::commitSingle()
{
    // Inside an update the change stays in memory until the outermost EndUpdate.
    if (d->updateDepth > 0)
        return;
    try {
        // Only a flush after a change takes a new stamp; otherwise the earlier stamp and its racy
        // state stay as they were.
        const bool writes = d->doc->Modified();
        d->doc->Flush();
        if (writes)
            trustOwnWrite();
    } catch (...) {
        // The exception is passed on to the caller after the copy is dropped.
        d->doc.reset(); // the copy in memory no longer matches the file
        throw;
    }
}

// ---- base operations ------------------------------------------------------------------------------

QString TmevIniFile::ReadString(
    const QString &section, const QString &ident, const QString &defaultValue) const
{
    return document().ReadString(section, ident, defaultValue);
}

void TmevIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    document().WriteString(section, ident, value);
    commitSingle();
}

void TmevIniFile::WriteString(
    const QString &section, const QString &ident, const QString &value, bool forceQuotes)
{
    document().WriteString(section, ident, value, forceQuotes);
    commitSingle();
}

bool TmevIniFile::IsQuoted(const QString &section, const QString &ident) const
{
    return document().IsQuoted(section, ident);
}

int TmevIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    // A missing key gives an empty string, which never parses, so the default is returned, as it
    // is for any text that is not a 32-bit integer.
    return parseInteger(ReadString(section, ident, QString())).value_or(defaultValue);
}

void TmevIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

bool TmevIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    // The default is turned into 1 or 0, so a missing or unparsable value returns defaultValue
    // unchanged; "Ja" yields the default, "2" yields true.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TmevIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

TDateTime TmevIniFile::ReadDate(const QString &section, const QString &ident, TDateTime defaultValue) const
{
    TDateTime result = 0;
    const QString text = ReadString(section, ident, QString());
    // Empty text returns the default without calling the date parser.
    return !text.isEmpty() && TryStrToDate(text, result) ? result : defaultValue;
}

void TmevIniFile::WriteDate(const QString &section, const QString &ident, TDateTime value)
{
    WriteString(section, ident, DateToStr(value));
}

TDateTime TmevIniFile::ReadTime(const QString &section, const QString &ident, TDateTime defaultValue) const
{
    TDateTime result = 0;
    const QString text = ReadString(section, ident, QString());
    return !text.isEmpty() && TryStrToTime(text, result) ? result : defaultValue;
}

void TmevIniFile::WriteTime(const QString &section, const QString &ident, TDateTime value)
{
    WriteString(section, ident, TimeToStr(value));
}

TDateTime TmevIniFile::ReadDateTime(
    const QString &section, const QString &ident, TDateTime defaultValue) const
{
    TDateTime result = 0;
    return tryStrToDateTime(ReadString(section, ident, QString()), result) ? result : defaultValue;
}

void TmevIniFile::WriteDateTime(const QString &section, const QString &ident, TDateTime value)
{
    WriteString(section, ident, DateTimeToStr(value));
}

double TmevIniFile::ReadFloat(const QString &section, const QString &ident, double defaultValue) const
{
    double result = 0;
    const QString text = ReadString(section, ident, QString());
    return !text.isEmpty() && TryStrToFloat(text, result) ? result : defaultValue;
}

void TmevIniFile::WriteFloat(const QString &section, const QString &ident, double value)
{
    WriteString(section, ident, FloatToStr(value));
}

int TmevIniFile::ReadBinaryStream(const QString &section, const QString &ident, QIODevice *stream) const
{
    const QString text = ReadString(section, ident, QString());
    // A null stream or an empty value writes nothing and returns 0.
    if (text.isEmpty() || !stream)
        return 0;
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    // Pairs are decoded left to right; a trailing odd character is ignored. For example "0A1Bz9"
    // writes 0x0A and 0x1B and returns 2.
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int hi = hexDigit(text.at(i)), lo = hexDigit(text.at(i + 1));
        if (hi < 0 || lo < 0)
            break; // the pairs up to the first one that is not hexadecimal
        bytes.append(char(hi * 16 + lo));
    }
    if (bytes.isEmpty())
        return 0;
    const qint64 written = stream->write(bytes);
    // A failing write (-1) is reported as 0 bytes.
    return written < 0 ? 0 : int(written);
}

void TmevIniFile::WriteBinaryStream(const QString &section, const QString &ident, QIODevice *stream)
{
    // readAll takes the bytes from the current position to the end; a null stream stores an empty
    // value, so the key still exists.
    const QByteArray bytes = stream ? stream->readAll() : QByteArray();
    WriteString(section, ident, QString::fromLatin1(bytes.toHex().toUpper()));
}

void TmevIniFile::ReadSection(const QString &section, QStringList &keys) const
{
    keys = document().ReadSection(section);
}

void TmevIniFile::ReadSections(QStringList &sections) const
{
    sections = document().ReadSections();
}

void TmevIniFile::ReadSectionValues(const QString &section, QStringList &lines) const
{
    lines = document().ReadSectionValues(section);
}

bool TmevIniFile::SectionExists(const QString &section) const
{
    return document().SectionExists(section);
}

bool TmevIniFile::ValueExists(const QString &section, const QString &ident) const
{
    return document().ValueExists(section, ident);
}

void TmevIniFile::EraseSection(const QString &section)
{
    document().EraseSection(section);
    commitSingle();
}

void TmevIniFile::DeleteKey(const QString &section, const QString &ident)
{
    // Only EIniFileException is swallowed; if it came from the flush, commitSingle has already
    // dropped the copy, so the next access rereads the disk.
    try {
        document().DeleteKey(section, ident);
        commitSingle();
    } catch (const EIniFileException &) {
        // deleting a key reports nothing
    }
}

// Inside an update this flushes pending changes but keeps the update open. On failure the whole
// update is cancelled, at every nesting level, before rethrowing, so a later EndUpdate by the
// caller does nothing.
void TmevIniFile::UpdateFile()
{
    if (d->updateDepth > 0 && d->doc) {
        try {
            const bool writes = d->doc->Modified();
            d->doc->Flush();
            if (writes)
                trustOwnWrite();
        } catch (...) {
            CancelUpdate();
            throw;
        }
    }
}

// ---- update -----------------------------------------------------------------------------------------

void TmevIniFile::BeginUpdate()
{
    // The outermost begin loads or validates the copy once; later reads inside the update skip the
    // stat.
    if (d->updateDepth == 0)
        document();
    ++d->updateDepth;
}

void TmevIniFile::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored.
    if (d->updateDepth == 0)
        return;
    // The depth is already 0 when commitSingle runs, so the commit is not skipped, and a failing
    // commit leaves no update open.
    if (--d->updateDepth == 0)
        commitSingle();
}

void TmevIniFile::CancelUpdate()
{
    if (d->updateDepth == 0)
        return;
    // All nesting levels are dropped at once, not just one; outer EndUpdate calls then do nothing,
    // and the unwritten changes are lost with the copy.
    d->updateDepth = 0;
    d->doc.reset();
}

bool TmevIniFile::Updating() const
{
    return d->updateDepth > 0;
}

TmevIniUpdate::TmevIniUpdate(TmevIniFile &file)
    : m_file(file)
{
    m_file.BeginUpdate();
}

TmevIniUpdate::~TmevIniUpdate()
{
    // Leaving the scope without Commit, for example by an exception, cancels the update instead of
    // writing it.
    if (m_open)
        m_file.CancelUpdate();
}

void TmevIniUpdate::Commit()
{
    if (!m_open)
        return;
    // Cleared before EndUpdate so that if the commit throws, the destructor does not cancel a
    // second time.
    m_open = false;
    m_file.EndUpdate();
}

// ---- form-aware family ------------------------------------------------------------------------------

QString TmevIniFile::mevSection(const QWidget *formOrFrame)
{
    return Format(QStringLiteral("_%s_"), { className(formOrFrame) });
}

QString TmevIniFile::mevBuildSectionName(const QWidget *formOrFrame, const QString &subName)
{
    return Format(QStringLiteral("%s__%s"), { mevSection(formOrFrame), subName });
}

QString TmevIniFile::mevReadString(
    const QWidget *formOrFrame, const QString &ident, const QString &defaultValue) const
{
    return ReadString(mevSection(formOrFrame), ident, defaultValue);
}

void TmevIniFile::mevWriteString(const QWidget *formOrFrame, const QString &ident, const QString &value)
{
    WriteString(mevSection(formOrFrame), ident, value);
}

int TmevIniFile::mevReadInteger(
    const QWidget *formOrFrame, const QString &ident, int defaultValue, int max) const
{
    // A max of 0 or below turns the range check off. With max 3, a stored 5 or -1 gives the
    // default.
    const int value = ReadInteger(mevSection(formOrFrame), ident, defaultValue);
    if (max > 0 && (value < 0 || value > max))
        return defaultValue;
    return value;
}

// The argument order differs from the widget overload (max comes before defaultValue), and the
// range check always applies.
int TmevIniFile::mevReadInteger(const QString &section, const QString &ident, int max, int defaultValue) const
{
    const int value = ReadInteger(section, ident, defaultValue);
    if (value < 0 || value > max)
        return defaultValue;
    return value;
}

void TmevIniFile::mevWriteInteger(const QWidget *formOrFrame, const QString &ident, int value)
{
    WriteInteger(mevSection(formOrFrame), ident, value);
}

bool TmevIniFile::mevReadBool(const QWidget *formOrFrame, const QString &ident, bool defaultValue) const
{
    return ReadBool(mevSection(formOrFrame), ident, defaultValue);
}

void TmevIniFile::mevWriteBool(const QWidget *formOrFrame, const QString &ident, bool value)
{
    WriteBool(mevSection(formOrFrame), ident, value);
}

TDateTime TmevIniFile::mevReadDate(
    const QWidget *formOrFrame, const QString &ident, TDateTime defaultValue) const
{
    return ReadDate(mevSection(formOrFrame), ident, defaultValue);
}

void TmevIniFile::mevWriteDate(const QWidget *formOrFrame, const QString &ident, TDateTime value)
{
    WriteDate(mevSection(formOrFrame), ident, value);
}

TDateTime TmevIniFile::mevReadTime(
    const QWidget *formOrFrame, const QString &ident, TDateTime defaultValue) const
{
    return ReadTime(mevSection(formOrFrame), ident, defaultValue);
}

void TmevIniFile::mevWriteTime(const QWidget *formOrFrame, const QString &ident, TDateTime value)
{
    WriteTime(mevSection(formOrFrame), ident, value);
}

TDateTime TmevIniFile::mevReadDateTime(
    const QWidget *formOrFrame, const QString &ident, TDateTime defaultValue) const
{
    return ReadDateTime(mevSection(formOrFrame), ident, defaultValue);
}

void TmevIniFile::mevWriteDateTime(const QWidget *formOrFrame, const QString &ident, TDateTime value)
{
    WriteDateTime(mevSection(formOrFrame), ident, value);
}

double TmevIniFile::mevReadFloat(const QWidget *formOrFrame, const QString &ident, double defaultValue) const
{
    return ReadFloat(mevSection(formOrFrame), ident, defaultValue);
}

void TmevIniFile::mevWriteFloat(const QWidget *formOrFrame, const QString &ident, double value)
{
    WriteFloat(mevSection(formOrFrame), ident, value);
}

int TmevIniFile::mevReadBinaryStream(
    const QWidget *formOrFrame, const QString &ident, QIODevice *stream) const
{
    return ReadBinaryStream(mevSection(formOrFrame), ident, stream);
}

void TmevIniFile::mevWriteBinaryStream(const QWidget *formOrFrame, const QString &ident, QIODevice *stream)
{
    WriteBinaryStream(mevSection(formOrFrame), ident, stream);
}

void TmevIniFile::mevReadSection(const QWidget *formOrFrame, QStringList &keys) const
{
    ReadSection(mevSection(formOrFrame), keys);
}

void TmevIniFile::mevReadSectionValues(const QWidget *formOrFrame, QStringList &lines) const
{
    ReadSectionValues(mevSection(formOrFrame), lines);
}

void TmevIniFile::mevEraseSection(const QWidget *formOrFrame)
{
    EraseSection(mevSection(formOrFrame));
}

void TmevIniFile::mevDeleteKey(const QWidget *formOrFrame, const QString &ident)
{
    DeleteKey(mevSection(formOrFrame), ident);
}

bool TmevIniFile::mevValueExists(const QWidget *formOrFrame, const QString &ident) const
{
    QStringList keys;
    ReadSection(mevSection(formOrFrame), keys);
    // Compares against the section's key names without regard to case.
    return keys.contains(ident, Qt::CaseInsensitive);
}

bool TmevIniFile::mevSectionExists(const QWidget *formOrFrame) const
{
    return SectionExists(mevSection(formOrFrame));
}

void TmevIniFile::mevReadStrings(const QWidget *formOrFrame, const QString &name, QStringList &lines) const
{
    lines.clear();
    const QString section = mevSection(formOrFrame);
    // The count comes through document(), which may reload the copy before the lines are read.
    const int count = ReadInteger(section, name + QStringLiteral("_count"), 0);
    if (count <= 0)
        return;
    // One reference is kept for the loop, so all lines come from the same loaded copy; a missing
    // line reads as an empty string.
    ProfileIni &doc = document();
    for (int i = 0; i < count; ++i)
        lines.append(doc.ReadString(section, Format(QStringLiteral("%s_Line_%d"), { name, i }), QString()));
}

void TmevIniFile::mevWriteStrings(const QWidget *formOrFrame, const QString &name, const QStringList &lines)
{
    const QString section = mevSection(formOrFrame);
    // One commit for the whole list; inside an update of the caller it simply joins that one.
    BeginUpdate();
    try {
        // The count is written before the lines; lines beyond the new count from an earlier,
        // longer list stay in the file.
        WriteInteger(section, name + QStringLiteral("_count"), int(lines.size()));
        for (int i = 0; i < lines.size(); ++i)
            WriteString(section, Format(QStringLiteral("%s_Line_%d"), { name, i }), lines.at(i));
    } catch (...) {
        // Cancelling here also drops an update the caller had opened.
        CancelUpdate();
        throw;
    }
    EndUpdate();
}

void TmevIniFile::mevWriteBounds(QWidget *control, const QString &section, bool onlySize)
{
    if (!control)
        return;
    const QRect bounds = control->geometry();
    const QWidget *form = control->window();
    // State, size and position are written in one commit.
    BeginUpdate();
    try {
        if (form) {
            const int state = windowStateOrdinal(form);
            WriteInteger(section, kState, state);
            // In a minimized or maximized state only the state is stored, so the last normal size
            // and position are kept; EndUpdate balances the BeginUpdate before the early return.
            if (state != 0) {
                EndUpdate();
                return;
            }
        }
        WriteInteger(section, kWidth, bounds.width());
        WriteInteger(section, kHeight, bounds.height());
        if (!onlySize) {
            WriteInteger(section, kLeft, bounds.left());
            WriteInteger(section, kTop, bounds.top());
        }
    } catch (...) {
        CancelUpdate();
        throw;
    }
    EndUpdate();
}

void TmevIniFile::mevReadBounds(QWidget *control, const QString &section, bool onlySize) const
{
    if (!control)
        return;
    // The current geometry serves as the default for every missing value, and with onlySize the
    // position stays as it is.
    const QRect bounds = control->geometry();
    QWidget *form = control->window();
    int left = bounds.left(), top = bounds.top();
    if (!onlySize) {
        left = ReadInteger(section, kLeft, left);
        top = ReadInteger(section, kTop, top);
    }
    const int width = ReadInteger(section, kWidth, bounds.width());
    const int height = ReadInteger(section, kHeight, bounds.height());
    control->setGeometry(left, top, width, height);
    // Only state 2 is acted on, and only for a sizeable window; the minimized flag is cleared so
    // the window shows maximized. A stored 1 restores nothing.
    if (form && isSizeable(form) && ReadInteger(section, kState, 0) == 2)
        form->setWindowState((form->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void TmevIniFile::mevWriteBounds(QWidget *form, bool onlySize)
{
    mevWriteBounds(form, mevSection(form), onlySize);
}

void TmevIniFile::mevReadBounds(QWidget *form, bool onlySize) const
{
    mevReadBounds(form, mevSection(form), onlySize);
}

// A frame always goes through the size-only path of the section-based overload.
void TmevIniFile::mevWriteBounds(QWidget *frame)
{
    mevWriteBounds(frame, mevSection(frame), true);
}

void TmevIniFile::mevReadBounds(QWidget *frame) const
{
    mevReadBounds(frame, mevSection(frame), true);
}

// ---- the shared settings file -----------------------------------------------------------------------

namespace {

struct SharedState
{
    QString fileName;
    std::unique_ptr<TmevIniFile> file;
};

SharedState &shared()
{
    // One instance per process, created on the first call and destroyed with the other statics at
    // program end.
    static SharedState state; // released at program end
    return state;
}

} // namespace

QString SharedIniFileName()
{
    SharedState &s = shared();
    // The name is computed once and cached; an empty cache after ReleaseSharedIniFile computes it
    // again.
    if (s.fileName.isEmpty())
        s.fileName = GetUserDataFolder(SettingsProgramFolder, SettingsVendorFolder)
            + FileNameOnly(ApplicationFilePath()) + QStringLiteral(".ini");
    return s.fileName;
}

TmevIniFile &SharedIniFile()
{
    SharedState &s = shared();
    // The file object is created on first use, with the cached name.
    if (!s.file)
        s.file = std::make_unique<TmevIniFile>(SharedIniFileName());
    return *s.file;
}

void ReleaseSharedIniFile()
{
    SharedState &s = shared();
    // References returned earlier by SharedIniFile refer to the destroyed object; the next call
    // creates a new one with a recomputed name.
    s.file.reset();
    s.fileName.clear();
}

} // namespace kol
