#pragma once

// Reader and writer of INI files with the rules of the Windows private-profile functions:
// - "[section]" lines open sections, "key=value" lines hold values; names compare without regard to case;
// - reading drops blanks (spaces, tabs) around a value and one pair of enclosing quotes (" or '),
//   and cuts an unquoted value to 2047 characters; a missing file, section or key gives the default;
// - writing quotes a value only where the reader would change it, so every value reads back exactly
//   (a quoted value is read whole, also beyond 2047 characters);
// - with duplicate sections or keys the first occurrence counts (it is read and replaced);
// - a new key goes to the end of its section, a new section to the end of the file;
// - erasing a section removes every occurrence of it; erasing a missing one changes nothing;
// - files are read as UTF-16 with BOM (LE/BE), UTF-8 with or without BOM, and
//   a file that is not valid UTF-8 as a whole entirely as Windows-1252; CR, LF and CRLF all end a line;
//   an existing file keeps its encoding and line ends, a new file is UTF-8 with LF;
// - every change reaches the disk through one QSaveFile commit, so a crash never leaves half a file.
// A write that fails raises EIniFileException "In <full path> kann nicht geschrieben werden".

#include <QString>
#include <QStringList>

#include <memory>

namespace kol {

// The most characters a value is read back with (the profile functions' buffer of 2048 with terminator).
constexpr int kMaxProfileValueLength = 2047;

// One INI file held in memory: loaded once at construction, changed in memory, written with Flush().
// Use it to do many reads or a whole save as one commit (all or nothing).
class ProfileIni
{
public:
    // Loads the file; a missing, unreadable or garbled file gives an empty or partial document, never an
    // error.
    explicit ProfileIni(const QString &fileName);
    ~ProfileIni();
    ProfileIni(const ProfileIni &) = delete;
    ProfileIni &operator=(const ProfileIni &) = delete;

    const QString &FileName() const;
    // Reads the file anew; pending changes are dropped.
    void Reload();

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    bool ValueExists(const QString &section, const QString &key) const;
    // The key names of the section (first occurrence of each, in file order).
    QStringList ReadSection(const QString &section) const;
    // key + "=" + value (read as ReadString reads it) for each key of the section.
    QStringList ReadSectionValues(const QString &section) const;
    // All section names (first spelling of each, in file order), also those without keys.
    QStringList ReadSections() const;
    bool SectionExists(const QString &section) const; // a header without keys counts as absent

    // Whether the stored value stands inside one pair of enclosing quotes (which the reader drops).
    bool IsQuoted(const QString &section, const QString &key) const;

    // Changes in memory; line breaks in names and values are written as blanks. A value that the reader
    // would change (blanks at its ends, enclosing quotes, more than 2047 characters) is written inside one
    // pair of double quotes, so that it reads back exactly; forceQuotes quotes any value. A key name that
    // begins with "[" or ";", or a section name holding "]", raises EIniFileException (IniNameErrorText):
    // it could not be read back.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteString(const QString &section, const QString &key, const QString &value, bool forceQuotes);
    void DeleteKey(const QString &section, const QString &key);
    void EraseSection(const QString &section);

    bool Modified() const;
    // Writes the document in one QSaveFile commit if it was changed; raises EIniFileException on failure
    // (the file on disk then stays as it was).
    void Flush();

    // The serialized form, as Flush() would write it (for checks).
    QByteArray ToBytes() const;

    struct Data;

private:
    std::unique_ptr<Data> d;
};

// Single-call counterparts of the profile functions; each one reads the file and, if it writes, commits.
QString GetPrivateProfileString(
    const QString &section, const QString &key, const QString &defaultValue, const QString &fileName);
void WritePrivateProfileString(
    const QString &section, const QString &key, const QString &value, const QString &fileName);
void DeletePrivateProfileKey(const QString &section, const QString &key, const QString &fileName);
void ErasePrivateProfileSection(const QString &section, const QString &fileName);
QStringList GetPrivateProfileSectionKeys(const QString &section, const QString &fileName);
QStringList GetPrivateProfileSectionNames(const QString &fileName);

// The error text of a key or section name that could not be read back.
QString IniNameErrorText(const QString &fileName, const QString &name);

// The error text of a file that cannot be written: "In <full path> kann nicht geschrieben werden".
QString IniWriteErrorText(const QString &fileName);

} // namespace kol
