#pragma once

// The program's settings file: an INI file with the profile-function rules (lib/platform/ProfileIni.h),
// the value encodings every settings writer uses, and members that address a form or frame by a section
// named after its class.

#include "platform/DateTime.h"

#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;
class QWidget;

namespace kol {

class ProfileIni;

// Vendor folder below the application-data folder, and the optional program folder below it.
inline const QString SettingsVendorFolder = QStringLiteral("Velmora");
inline const QString SettingsProgramFolder = QString();

// An INI file on a file name. Constructing it does not touch the disk. Outside an update every write is on
// disk before it returns; reads keep the parsed file as long as the file on disk is unchanged.
//
// Value encodings:
//   text      unchanged
//   integer   decimal ("-" for negative); read: decimal, or hexadecimal after "0x"/"0X" (more than two
//             characters) or "$"; anything that is not a 32-bit integer gives the default
//   boolean   "1" / "0"; read as integer, non-zero is true ("Ja" gives the default)
//   date      the process-wide short date format (15.04.2016); time: the long time format;
//   date+time date, blank, time (time left out at midnight); float: up to 15 significant digits with the
//             process-wide decimal separator; read: only a plain number in that format (sign, digits,
//             decimal separator, exponent; no group separators, no "nan" or "inf"), else the default
//   binary    two uppercase hex digits per byte from the stream's position to its end
// A write that fails raises EIniFileException "In <full path> kann nicht geschrieben werden".
class TmevIniFile
{
public:
    explicit TmevIniFile(const QString &fileName);
    ~TmevIniFile(); // an unfinished update is dropped
    TmevIniFile(const TmevIniFile &) = delete;
    TmevIniFile &operator=(const TmevIniFile &) = delete;

    const QString &FileName() const;

    // ---- base operations --------------------------------------------------------------------------
    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    void WriteString(const QString &section, const QString &ident, const QString &value);
    // The same, the value inside one pair of quotes whatever it holds (the reader drops them).
    void WriteString(const QString &section, const QString &ident, const QString &value, bool forceQuotes);
    // Whether the stored value stands inside one pair of enclosing quotes.
    bool IsQuoted(const QString &section, const QString &ident) const;
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    void WriteInteger(const QString &section, const QString &ident, int value);
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    void WriteBool(const QString &section, const QString &ident, bool value);
    TDateTime ReadDate(const QString &section, const QString &ident, TDateTime defaultValue) const;
    void WriteDate(const QString &section, const QString &ident, TDateTime value);
    TDateTime ReadTime(const QString &section, const QString &ident, TDateTime defaultValue) const;
    void WriteTime(const QString &section, const QString &ident, TDateTime value);
    TDateTime ReadDateTime(const QString &section, const QString &ident, TDateTime defaultValue) const;
    void WriteDateTime(const QString &section, const QString &ident, TDateTime value);
    double ReadFloat(const QString &section, const QString &ident, double defaultValue) const;
    void WriteFloat(const QString &section, const QString &ident, double value);
    // Decodes the stored hex pairs into the stream at its position; the number of bytes written.
    int ReadBinaryStream(const QString &section, const QString &ident, QIODevice *stream) const;
    void WriteBinaryStream(const QString &section, const QString &ident, QIODevice *stream);

    void ReadSection(const QString &section, QStringList &keys) const; // key names
    void ReadSections(QStringList &sections) const; // section names
    void ReadSectionValues(const QString &section, QStringList &lines) const; // key=value lines
    bool SectionExists(const QString &section) const; // at least one key
    bool ValueExists(const QString &section, const QString &ident) const;
    void EraseSection(const QString &section); // a missing section or file is no error
    void DeleteKey(const QString &section, const QString &ident); // never raises
    void UpdateFile(); // writes a pending update (same as EndUpdate inside one); else nothing to do

    // ---- update: many reads and writes on one loaded copy, written in one commit ------------------
    // BeginUpdate loads the file once; until EndUpdate all reads and writes work in memory. EndUpdate
    // writes every change in one commit (nothing if nothing changed) and raises the write error; on error
    // the file on disk is unchanged. CancelUpdate drops the changes. Calls nest; the outermost counts.
    void BeginUpdate();
    void EndUpdate();
    void CancelUpdate();
    bool Updating() const;

    // ---- form-aware family: the section of a form or frame is "_" + class name + "_" ---------------
    // The class name is the widget's C++ class without namespace (Tam_Main gives "_Tam_Main_").
    static QString mevSection(const QWidget *formOrFrame);
    // mevSection + "__" + subName ("_Tam_Main___Liste").
    static QString mevBuildSectionName(const QWidget *formOrFrame, const QString &subName);

    QString mevReadString(
        const QWidget *formOrFrame, const QString &ident, const QString &defaultValue) const;
    void mevWriteString(const QWidget *formOrFrame, const QString &ident, const QString &value);
    // The default when max > 0 and the value is negative or above max.
    int mevReadInteger(const QWidget *formOrFrame, const QString &ident, int defaultValue, int max) const;
    // The default when the value is negative or above max, also for max <= 0 (max 0 accepts only 0).
    int mevReadInteger(const QString &section, const QString &ident, int max, int defaultValue) const;
    void mevWriteInteger(const QWidget *formOrFrame, const QString &ident, int value);
    bool mevReadBool(const QWidget *formOrFrame, const QString &ident, bool defaultValue) const;
    void mevWriteBool(const QWidget *formOrFrame, const QString &ident, bool value);
    TDateTime mevReadDate(const QWidget *formOrFrame, const QString &ident, TDateTime defaultValue) const;
    void mevWriteDate(const QWidget *formOrFrame, const QString &ident, TDateTime value);
    TDateTime mevReadTime(const QWidget *formOrFrame, const QString &ident, TDateTime defaultValue) const;
    void mevWriteTime(const QWidget *formOrFrame, const QString &ident, TDateTime value);
    TDateTime mevReadDateTime(const QWidget *formOrFrame, const QString &ident, TDateTime defaultValue) const;
    void mevWriteDateTime(const QWidget *formOrFrame, const QString &ident, TDateTime value);
    double mevReadFloat(const QWidget *formOrFrame, const QString &ident, double defaultValue) const;
    void mevWriteFloat(const QWidget *formOrFrame, const QString &ident, double value);
    int mevReadBinaryStream(const QWidget *formOrFrame, const QString &ident, QIODevice *stream) const;
    void mevWriteBinaryStream(const QWidget *formOrFrame, const QString &ident, QIODevice *stream);
    void mevReadSection(const QWidget *formOrFrame, QStringList &keys) const;
    void mevReadSectionValues(const QWidget *formOrFrame, QStringList &lines) const;
    void mevEraseSection(const QWidget *formOrFrame);
    void mevDeleteKey(const QWidget *formOrFrame, const QString &ident);
    bool mevValueExists(const QWidget *formOrFrame, const QString &ident) const;
    bool mevSectionExists(const QWidget *formOrFrame) const;

    // A list under one name: name + "_count", then name + "_Line_" + i. Writing deletes no former keys;
    // reading clears the list and reads exactly "_count" lines (none for a count <= 0).
    void mevReadStrings(const QWidget *formOrFrame, const QString &name, QStringList &lines) const;
    void mevWriteStrings(const QWidget *formOrFrame, const QString &name, const QStringList &lines);

    // Window bounds: "form_mev_state" (0 normal, 1 minimized, 2 maximized) of the control's window;
    // "form_mev_weite"/"form_mev_hoehe" and, unless onlySize, "form_mev_links"/"form_mev_oben", written
    // only while the window is in the normal state. Reading sets the geometry in one call and maximizes a
    // sizeable window whose stored state is 2.
    void mevWriteBounds(QWidget *control, const QString &section, bool onlySize);
    void mevReadBounds(QWidget *control, const QString &section, bool onlySize) const;
    // A form: the same in its mevSection.
    void mevWriteBounds(QWidget *form, bool onlySize);
    void mevReadBounds(QWidget *form, bool onlySize) const;
    // A frame: the same in its mevSection, size only.
    void mevWriteBounds(QWidget *frame);
    void mevReadBounds(QWidget *frame) const;
    // A section name given without the flag is a mistake (it would convert to the flag).
    void mevWriteBounds(QWidget *, const char *) = delete;
    void mevReadBounds(QWidget *, const char *) const = delete;

    struct Data;

private:
    ProfileIni &document() const; // the loaded copy, reloaded when the file changed
    void commitSingle(); // outside an update: write the change at once
    void trustOwnWrite(); // after a commit: the copy in memory is what the file holds

    std::unique_ptr<Data> d;
};

// Keeps an update open for its lifetime: Commit() writes it; leaving without Commit() drops it.
class TmevIniUpdate
{
public:
    explicit TmevIniUpdate(TmevIniFile &file);
    ~TmevIniUpdate();
    TmevIniUpdate(const TmevIniUpdate &) = delete;
    TmevIniUpdate &operator=(const TmevIniUpdate &) = delete;
    void Commit();

private:
    TmevIniFile &m_file;
    bool m_open = true;
};

// The process's settings file, created on first use and owned by this module (never release it):
// GetUserDataFolder(SettingsProgramFolder, SettingsVendorFolder) + FileNameOnly(executable) + ".ini".
// The first call creates the folder, not the file.
TmevIniFile &SharedIniFile();
// Full path of the shared settings file (computed on first use).
QString SharedIniFileName();
// Releases the shared file and forgets its name (program end; tests use it to start over).
void ReleaseSharedIniFile();

} // namespace kol
