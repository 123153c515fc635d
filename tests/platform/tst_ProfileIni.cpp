/*
 * Qt Test cases for ProfileIni and the free profile functions. They cover how an INI file's
 * encoding and line ends are detected and kept on write, how values are trimmed, unquoted and
 * quoted so they read back, and case-insensitive lookup where the first duplicate wins. They also
 * cover where new keys and sections land, all-or-nothing commits with German error messages, and
 * survival of garbage input. Files are built with TestTree::createFile in a fresh temporary folder
 * made by init(), and results are checked byte for byte with TestTree::readFile. A ProfileIni
 * object keeps WriteString and EraseSection changes in memory until Flush, while each free
 * function reads or rewrites the file in one call.
 */
#include "platform/Exceptions.h"
#include "platform/ProfileIni.h"
#include "support/TestTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

using namespace kol;
using kol::test::TestTree;
using namespace Qt::StringLiterals;

namespace {
// Builds a UTF-16 file image: a BOM in the chosen byte order, then each 16-bit code unit of the
// text as two bytes. For "A" little-endian gives FF FE 41 00 and big-endian gives FE FF 00 41;
// characters outside the BMP are already two QChars in a QString, so they come out as two units.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (QChar c : text) {
        // Splits the code unit into its high and low byte, so the two appends below only differ in
        // which byte goes first.
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    }
    return out;
}

// Makes a folder unwritable while it lives: permission bits for a normal user, the immutable flag for root
// (who ignores permission bits). Active() is false where neither works.
class LockedFolder
{
public:
    // Tries to lock at construction so the lock lasts exactly as long as the object, and the
    // destructor undoes it even when a QVERIFY or QSKIP leaves the test early.
    explicit LockedFolder(const QString &folder)
        : m_folder(folder)
    {
#ifdef Q_OS_LINUX
        // Root bypasses permission bits, so only the immutable attribute stops it from creating or
        // renaming files in the folder.
        if (::geteuid() == 0) {
            // The descriptor is kept open after a successful open, because the destructor needs it
            // to clear the flag again.
            m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            // Reads the current attribute flags first and ORs the immutable bit in, so the other
            // attributes of the folder stay as they were.
            if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags |= FS_IMMUTABLE_FL;
                m_active = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
            }
            // Returns whether or not the ioctl worked, so root never falls back to permission bits
            // that would not stop it; m_active then stays false and the caller skips.
            return;
        }
#endif
#ifndef Q_OS_WIN
        // Owner read and execute without write: the folder can still be listed and its files
        // opened, but no file can be created, renamed or removed in it. On Windows nothing is
        // tried and Active() stays false.
        m_active = QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
#endif
    }
    // Undoes whichever lock the constructor tried, so QTemporaryDir can delete the folder and its
    // files afterwards.
    ~LockedFolder()
    {
#ifdef Q_OS_LINUX
        // A non-negative descriptor means the root path was taken, even if setting the flag
        // failed; clearing a flag that was never set does no harm.
        if (m_fd >= 0) {
            int flags = 0;
            if (::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
            }
            ::close(m_fd);
            // Returns so the permission reset below runs only on the non-root path.
            return;
        }
#endif
        // Restores owner read, write and execute, which is enough for the folder to be emptied and
        // removed.
        QFile::setPermissions(
            m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    bool Active() const
    {
        return m_active;
    }

private:
    QString m_folder;
    // Stays -1 unless the root path opened the folder; the destructor uses it to choose how to
    // unlock.
    int m_fd = -1;
    // True only when the lock really took effect; a test must skip rather than rely on an unlocked
    // folder.
    bool m_active = false;
};

} // namespace

// Each private slot is one test; slots ending in _data supply the rows for the slot of the same
// name.
class tst_ProfileIni : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void windows1252WithCrlfIsReadAndKeptOnWrite();
    void utf16WithBomIsReadAndKeptOnWrite_data();
    void utf16WithBomIsReadAndKeptOnWrite();
    void utf8WithBomKeepsItsBom();
    void newFileIsUtf8WithLf();
    void characterOutsideCodePageTurnsFileIntoUtf8();

    void valuesAreTrimmedAndUnquoted_data();
    void valuesAreTrimmedAndUnquoted();
    void longValueIsReadBackCut();
    void valuesReadBackExactly_data();
    void valuesReadBackExactly();
    void namesThatCannotBeReadBackAreRefused_data();
    void namesThatCannotBeReadBackAreRefused();
    void unusualNamesReadBack_data();
    void unusualNamesReadBack();
    void fileNotUtf8IsDecodedWholeAsWindows1252_data();
    void fileNotUtf8IsDecodedWholeAsWindows1252();
    void windows1252TextThatLooksLikeUtf8IsWrittenAsUtf8();
    void everyLineEndEndsALineAndIsKept_data();
    void everyLineEndEndsALineAndIsKept();

    void duplicatesAndLetterCase();
    void newKeyGoesToEndOfItsSectionAndNewSectionToEndOfFile();
    void existingKeyIsReplacedInPlace();
    void deleteKeyAndEraseSection();
    void erasingMissingSectionTouchesNothing();
    void sectionAndKeyLists();
    void lineBreaksInValuesDoNotSplitLines();

    void writeWithoutWritableFolderRaisesGermanError_data();
    void writeWithoutWritableFolderRaisesGermanError();
    void unreadableExistingFileIsNeverReplaced();
    void failedCommitLeavesFileAsItWas();

    void batchWritesOnlyOnFlush();
    void freeFunctionsReadAndWriteTheFile();

    void garbageNeverCrashesAndYieldsDefaults_data();
    void garbageNeverCrashesAndYieldsDefaults();

private:
    // Held by pointer so each init() can replace it; the old QTemporaryDir is destroyed then,
    // which deletes its folder and files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Joins a name to the current test's folder, so every test can reuse names like "ansi.ini"
    // without seeing files left by another test.
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

// Runs before each test, giving it an empty, valid folder.
void tst_ProfileIni::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// A file in Windows-1252 with CRLF line ends must read as the expected text, and a later write
// must add its line in the same code page and with the same line end, leaving every old byte as it
// was.
void tst_ProfileIni::windows1252WithCrlfIsReadAndKeptOnWrite()
{
    const QString file = path(QStringLiteral("ansi.ini"));
    QVERIFY(TestTree::createFile(file,
        QByteArray("[Tam_Main]\r\nName=M\xFC"
                   "ller\r\nPreis=5 \x80\r\nQuote=\x84"
                   "Hallo\x93\r\n")));

    ProfileIni ini(file);
    QCOMPARE(ini.ReadString(QStringLiteral("Tam_Main"), QStringLiteral("Name"), QString()),
        QStringLiteral("Müller"));
    // Section and key are given in other letter case here, so this checks that lookup ignores
    // case.
    QCOMPARE(ini.ReadString(QStringLiteral("tam_main"), QStringLiteral("preis"), QString()),
        QStringLiteral("5 €"));
    QCOMPARE(ini.ReadString(QStringLiteral("Tam_Main"), QStringLiteral("Quote"), QString()),
        QStringLiteral("„Hallo“"));

    // "Köln" fits the code page, so the file is not converted; the new key goes after the last key
    // of the section.
    ini.WriteString(QStringLiteral("Tam_Main"), QStringLiteral("Ort"), QStringLiteral("Köln"));
    ini.Flush();
    QCOMPARE(TestTree::readFile(file),
        QByteArray("[Tam_Main]\r\nName=M\xFC"
                   "ller\r\nPreis=5 \x80\r\nQuote=\x84"
                   "Hallo\x93\r\nOrt=K\xF6"
                   "ln\r\n"));
}

void tst_ProfileIni::utf16WithBomIsReadAndKeptOnWrite_data()
{
    QTest::addColumn<bool>("bigEndian");
    QTest::newRow("UTF-16LE") << false;
    QTest::newRow("UTF-16BE") << true;
}

// Runs once per byte order; the file starts with a BOM and must keep that BOM, byte order and CRLF
// after a write.
void tst_ProfileIni::utf16WithBomIsReadAndKeptOnWrite()
{
    QFETCH(bool, bigEndian);
    const QString file = path(QStringLiteral("wide.ini"));
    QVERIFY(
        TestTree::createFile(file, utf16(QStringLiteral("[Straße]\r\nPfad=C:\\Übung\\日本\r\n"), bigEndian)));

    ProfileIni ini(file);
    // "STRASSE" does not match "Straße": letter case is ignored, but ß is not treated as "SS".
    QCOMPARE(ini.ReadString(QStringLiteral("STRASSE"), QStringLiteral("Pfad"), QStringLiteral("?")),
        QStringLiteral("?")); // case folding is not a spelling change
    // "STRAßE" differs from "Straße" only in letter case, so it matches and returns the value with
    // non-Latin characters intact.
    QCOMPARE(ini.ReadString(QStringLiteral("STRAßE"), QStringLiteral("pfad"), QString()),
        QStringLiteral("C:\\Übung\\日本"));

    ini.WriteString(QStringLiteral("Straße"), QStringLiteral("Neu"), QStringLiteral("ä"));
    ini.Flush();
    // The whole file is compared, so this fails if the BOM, the byte order or the CRLF line ends
    // are not kept.
    QCOMPARE(TestTree::readFile(file),
        utf16(QStringLiteral("[Straße]\r\nPfad=C:\\Übung\\日本\r\nNeu=ä\r\n"), bigEndian));
}

void tst_ProfileIni::utf8WithBomKeepsItsBom()
{
    const QString file = path(QStringLiteral("bom.ini"));
    // UTF-8 with a BOM and LF line ends; the expected result keeps the BOM at the start and writes
    // the new value in UTF-8.
    QVERIFY(TestTree::createFile(file, QByteArray("\xEF\xBB\xBF[A]\nx=\xC3\xA4\n")));
    ProfileIni ini(file);
    QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("x"), QString()), QStringLiteral("ä"));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("€"));
    ini.Flush();
    QCOMPARE(TestTree::readFile(file), QByteArray("\xEF\xBB\xBF[A]\nx=\xC3\xA4\ny=\xE2\x82\xAC\n"));
}

// Neither the constructor nor WriteString may create a file; only Flush does, and a file made from
// nothing is UTF-8 without a BOM with LF line ends.
void tst_ProfileIni::newFileIsUtf8WithLf()
{
    const QString file = path(QStringLiteral("neu.ini"));
    ProfileIni ini(file);
    QVERIFY(!QFileInfo::exists(file));
    ini.WriteString(QStringLiteral("Tam_Main"), QStringLiteral("me_Dir_0"), QStringLiteral("/home/jürgen"));
    QVERIFY(!QFileInfo::exists(file)); // nothing on disk before the flush
    ini.Flush();
    QCOMPARE(TestTree::readFile(file), QByteArray("[Tam_Main]\nme_Dir_0=/home/j\xC3\xBCrgen\n"));
}

// Writing a character the Windows-1252 code page cannot hold must convert the whole file to UTF-8.
// The old "Müller" line is re-encoded too, so the file has one encoding, and CRLF stays.
void tst_ProfileIni::characterOutsideCodePageTurnsFileIntoUtf8()
{
    const QString file = path(QStringLiteral("ansi.ini"));
    QVERIFY(TestTree::createFile(file,
        QByteArray("[S]\r\nName=M\xFC"
                   "ller\r\n")));
    WritePrivateProfileString(
        QStringLiteral("S"), QStringLiteral("Griechisch"), QStringLiteral("Ωμέγα"), file);
    QCOMPARE(TestTree::readFile(file),
        QByteArray("[S]\r\nName=M\xC3\xBCller\r\nGriechisch=\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1\r\n"));
    // After the conversion both the old and the new value still read back as the same text.
    QCOMPARE(GetPrivateProfileString(QStringLiteral("S"), QStringLiteral("Name"), QString(), file),
        QStringLiteral("Müller"));
    QCOMPARE(GetPrivateProfileString(QStringLiteral("S"), QStringLiteral("Griechisch"), QString(), file),
        QStringLiteral("Ωμέγα"));
}

// Rows pair the raw text after "=" with what a read returns. Blanks and tabs around the value are
// dropped, then one matching pair of enclosing quotes, either double or single, is removed. A lone
// quote, a quote at only one end or mismatched quotes stay as they are.
void tst_ProfileIni::valuesAreTrimmedAndUnquoted_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blanks around") << QByteArray("   a b   ") << QStringLiteral("a b");
    QTest::newRow("tabs around") << QByteArray("\ta b\t") << QStringLiteral("a b");
    QTest::newRow("double quotes") << QByteArray("\"  a  \"") << QStringLiteral("  a  ");
    QTest::newRow("single quotes") << QByteArray("'x'") << QStringLiteral("x");
    QTest::newRow("quotes inside blanks") << QByteArray("  \"q\"  ") << QStringLiteral("q");
    // Only the outer pair goes: ""x"" becomes "x" with its own quotes, not x.
    QTest::newRow("only one pair dropped") << QByteArray("\"\"x\"\"") << QStringLiteral("\"x\"");
    // An empty pair gives an empty string, not the default; the key exists.
    QTest::newRow("empty quotes") << QByteArray("\"\"") << QString();
    QTest::newRow("mixed quotes stay") << QByteArray("\"x'") << QStringLiteral("\"x'");
    QTest::newRow("lone quote stays") << QByteArray("\"") << QStringLiteral("\"");
    QTest::newRow("opening quote only") << QByteArray("\"abc") << QStringLiteral("\"abc");
    QTest::newRow("quote in the middle") << QByteArray("a\"b") << QStringLiteral("a\"b");
    QTest::newRow("equals sign in value") << QByteArray("a=b") << QStringLiteral("a=b");
    QTest::newRow("empty") << QByteArray("") << QString();
}

// The key is stored as "  key  " and looked up as "KEY", so the name is trimmed and matched
// without regard to case before the value rules apply.
void tst_ProfileIni::valuesAreTrimmedAndUnquoted()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, expected);
    const QString file = path(QStringLiteral("q.ini"));
    QVERIFY(TestTree::createFile(file, "[S]\n  key  =" + stored + "\n"));
    const QString value = GetPrivateProfileString(
        QStringLiteral("S"), QStringLiteral("KEY"), QStringLiteral("default"), file);
    QCOMPARE(value, expected);
}

void tst_ProfileIni::longValueIsReadBackCut()
{
    // A long value as the profile functions wrote it (unquoted) reads back with 2047 characters.
    const QString file = path(QStringLiteral("long.ini"));
    // Builds 3000 letters cycling a to z, so a cut at the wrong place would show up as a different
    // letter sequence.
    QString value;
    for (int i = 0; i < 3000; ++i)
        value += QChar(u'a' + i % 26);
    QVERIFY(TestTree::createFile(file, "[S]\r\nLang=" + value.toUtf8() + "\r\n"));
    const QString read
        = GetPrivateProfileString(QStringLiteral("S"), QStringLiteral("Lang"), QString(), file);
    // An unquoted value is cut to its first 2047 characters on read; the quoted rows in
    // valuesReadBackExactly show how longer values survive.
    QCOMPARE(read.size(), 2047);
    QCOMPARE(read, value.left(2047));
}

// Rows pair a value with the exact bytes a write must put after "K=". A value is quoted only when
// the read rules would otherwise change it: blanks or tabs at an end, matching quotes at both
// ends, or more than 2047 characters. A lone quote, a quote at one end or mismatched quotes read
// back unchanged, so they are written unquoted.
void tst_ProfileIni::valuesReadBackExactly_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("stored"); // what stands after "K="
    const auto letters = [](int n) {
        QString v;
        for (int i = 0; i < n; ++i)
            v += QChar(u'a' + i % 26);
        return v;
    };
    QTest::newRow("plain text stays unquoted") << u"a b"_s << QByteArray("a b");
    QTest::newRow("path with blank inside") << u"/home/a b/"_s << QByteArray("/home/a b/");
    QTest::newRow("blanks at both ends") << u" b "_s << QByteArray("\" b \"");
    QTest::newRow("path ending in a blank") << u"/daten/x "_s << QByteArray("\"/daten/x \"");
    QTest::newRow("leading tab") << u"\tx"_s << QByteArray("\"\tx\"");
    // A value already in double quotes gets one more pair, because reading strips exactly one
    // pair.
    QTest::newRow("enclosing double quotes") << u"\"zitat\""_s << QByteArray("\"\"zitat\"\"");
    QTest::newRow("enclosing single quotes") << u"'x'"_s << QByteArray("\"'x'\"");
    QTest::newRow("empty quotes") << u"\"\""_s << QByteArray("\"\"\"\"");
    // A single quote character is not stripped on read, so it needs no quoting.
    QTest::newRow("a lone quote") << u"\""_s << QByteArray("\"");
    QTest::newRow("quote at one end") << u"\"abc"_s << QByteArray("\"abc");
    QTest::newRow("different quotes at the ends") << u"\"x'"_s << QByteArray("\"x'");
    // An empty value is written as "K=" with nothing after it.
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("end marker") << u"@#@"_s << QByteArray("@#@");
    QTest::newRow("umlauts") << u"Maß €"_s << QByteArray("Ma\xC3\x9F \xE2\x82\xAC");
    // 2047 is the largest length that reads back uncut, so it stays unquoted; from 2048 characters
    // on the quotes let the full value come back.
    QTest::newRow("2047 characters stay unquoted") << letters(2047) << letters(2047).toUtf8();
    QTest::newRow("2048 characters") << letters(2048) << "\"" + letters(2048).toUtf8() + "\"";
    QTest::newRow("path of 3009 characters") << letters(3009) << "\"" + letters(3009).toUtf8() + "\"";
    QTest::newRow("path of 4095 characters") << letters(4095) << "\"" + letters(4095).toUtf8() + "\"";
}

void tst_ProfileIni::valuesReadBackExactly()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, stored);
    const QString file = path(QStringLiteral("genau.ini"));
    WritePrivateProfileString(u"S"_s, u"K"_s, value, file);
    // The file did not exist before, so it is new UTF-8 with LF, and the section and key appear in
    // the spelling given.
    QCOMPARE(TestTree::readFile(file), "[S]\nK=" + stored + "\n");
    QCOMPARE(GetPrivateProfileString(u"S"_s, u"K"_s, u"fehlt"_s, file), value);
    // Replacing a value in place follows the same rule.
    WritePrivateProfileString(u"S"_s, u"K"_s, u"x"_s, file);
    WritePrivateProfileString(u"S"_s, u"K"_s, value, file);
    QCOMPARE(GetPrivateProfileString(u"S"_s, u"K"_s, u"fehlt"_s, file), value);
}

// Names that would be read back as something else must be refused. A key starting with "[" would
// look like a header, and a key starting with ";" would look like a comment, even after leading
// blanks. A section name holding "]" would end its header early.
void tst_ProfileIni::namesThatCannotBeReadBackAreRefused_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("key in brackets") << u"S"_s << u"[k]"_s;
    QTest::newRow("key beginning with [") << u"S"_s << u"[k"_s;
    QTest::newRow("key beginning with ;") << u"S"_s << u";k"_s;
    QTest::newRow("key beginning with blanks and ;") << u"S"_s << u"  ;k"_s;
    QTest::newRow("section holding ]") << u"a]b"_s << u"k"_s;
    QTest::newRow("section in brackets") << u"[S]"_s << u"k"_s;
}

// Writing must throw EIniFileException before touching the file. The message starts with "In " and
// the absolute path and contains "ist ungültig".
void tst_ProfileIni::namesThatCannotBeReadBackAreRefused()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    const QString file = path(QStringLiteral("namen.ini"));
    const QByteArray before("[S]\nalt=1\n");
    QVERIFY(TestTree::createFile(file, before));
    try {
        WritePrivateProfileString(section, key, u"v"_s, file);
        QFAIL("the name was accepted");
    } catch (const EIniFileException &e) {
        QVERIFY2(
            e.Message().startsWith(u"In "_s + QFileInfo(file).absoluteFilePath()), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(u"ist ungültig"_s), qPrintable(e.Message()));
    }
    // A byte-for-byte comparison with the old content shows that nothing at all was written, not
    // even the section.
    QCOMPARE(TestTree::readFile(file), before); // nothing written, the file does not grow
}

// These names look odd but cannot be misread: "[" or ";" inside a key, or at the start of a
// section name, which sits after the header's own "[".
void tst_ProfileIni::unusualNamesReadBack_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("bracket inside a key") << u"S"_s << u"k[1]"_s;
    QTest::newRow("semicolon inside a key") << u"S"_s << u"a;b"_s;
    QTest::newRow("section beginning with [") << u"[x"_s << u"k"_s;
    QTest::newRow("semicolon in a section") << u";S"_s << u"k"_s;
}

void tst_ProfileIni::unusualNamesReadBack()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    const QString file = path(QStringLiteral("namen.ini"));
    WritePrivateProfileString(section, key, u"1"_s, file);
    // A second key after the odd one checks that the odd line did not swallow or hide the line
    // after it.
    WritePrivateProfileString(section, u"danach"_s, u"2"_s, file);
    QCOMPARE(GetPrivateProfileString(section, key, QString(), file), u"1"_s);
    QCOMPARE(GetPrivateProfileString(section, u"danach"_s, QString(), file), u"2"_s);
    const qsizetype size = TestTree::readFile(file).size();
    // "1" and "3" have the same length, so an equal file size shows that the line was replaced
    // rather than a new one appended.
    WritePrivateProfileString(section, key, u"3"_s, file); // replaced in place, the file does not grow
    QCOMPARE(TestTree::readFile(file).size(), size);
}

// Every row reads the same file. Because one line is not valid UTF-8, the whole file is decoded as
// Windows-1252, even the lines whose byte pairs would be valid UTF-8 on their own.
void tst_ProfileIni::fileNotUtf8IsDecodedWholeAsWindows1252_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // Bytes C0-DF followed by 80-BF would be one UTF-8 letter; in a Windows-1252 file they are two.
    QTest::newRow("sharp s and euro") << u"A"_s << u"Maß€"_s;
    QTest::newRow("sharp s and no-break space") << u"B"_s << u"Gruß\u00A0Max"_s;
    QTest::newRow("capital A grave and quote") << u"C"_s << u"\u00C0\u2018x"_s;
    QTest::newRow("lone umlaut") << u"D"_s << u"Müller"_s;
}

// After reading, a write of an ASCII value must keep the code page: the old bytes stay unchanged
// and only "E=neu" with CRLF is appended.
void tst_ProfileIni::fileNotUtf8IsDecodedWholeAsWindows1252()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QString file = path(QStringLiteral("ansi.ini"));
    const QByteArray bytes("[S]\r\nA=Ma\xDF\x80\r\nB=Gru\xDF\xA0Max\r\nC=\xC0\x91x\r\nD=M\xFCller\r\n");
    QVERIFY(TestTree::createFile(file, bytes));
    QCOMPARE(GetPrivateProfileString(u"S"_s, key, QString(), file), expected);
    // The next save keeps the text and the code page.
    WritePrivateProfileString(u"S"_s, u"E"_s, u"neu"_s, file);
    QCOMPARE(TestTree::readFile(file), bytes + "E=neu\r\n");
    // Reading again after the save returns the same text, so the save did not re-encode the old
    // lines.
    QCOMPARE(GetPrivateProfileString(u"S"_s, key, QString(), file), expected);
}

void tst_ProfileIni::windows1252TextThatLooksLikeUtf8IsWrittenAsUtf8()
{
    // The only byte that made the file not UTF-8 is replaced: "Maß€" in Windows-1252 is valid UTF-8.
    const QString file = path(QStringLiteral("ansi.ini"));
    // The file is Windows-1252 only because of the one byte in "Müller"; replacing that value
    // removes the only invalid byte.
    QVERIFY(TestTree::createFile(file, "[S]\r\nA=M\xFCller\r\n"));
    WritePrivateProfileString(u"S"_s, u"A"_s, u"Maß€"_s, file);
    QCOMPARE(GetPrivateProfileString(u"S"_s, u"A"_s, QString(), file), u"Maß€"_s);
    // Expected in UTF-8, because the new text encoded in Windows-1252 would be valid UTF-8 and a
    // later read would decode it as different text.
    QCOMPARE(TestTree::readFile(file), QByteArray("[S]\r\nA=Ma\xC3\x9F\xE2\x82\xAC\r\n"));
}

void tst_ProfileIni::everyLineEndEndsALineAndIsKept_data()
{
    QTest::addColumn<QByteArray>("eol");
    QTest::newRow("CR") << QByteArray("\r");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CRLF") << QByteArray("\r\n");
}

// Runs for a lone CR, a lone LF and CRLF. Each must end a line when reading, and the new key "d"
// must go after "b" and before "[T]", using the same line end as the file.
void tst_ProfileIni::everyLineEndEndsALineAndIsKept()
{
    QFETCH(QByteArray, eol);
    const QString file = path(QStringLiteral("zeilen.ini"));
    const QByteArray bytes = "[S]" + eol + "a=1" + eol + "b=2" + eol + "[T]" + eol + "c=3" + eol;
    QVERIFY(TestTree::createFile(file, bytes));
    QCOMPARE(GetPrivateProfileString(u"S"_s, u"a"_s, QString(), file), u"1"_s);
    QCOMPARE(GetPrivateProfileString(u"S"_s, u"b"_s, QString(), file), u"2"_s);
    QCOMPARE(GetPrivateProfileString(u"T"_s, u"c"_s, QString(), file), u"3"_s);
    WritePrivateProfileString(u"S"_s, u"d"_s, u"4"_s, file);
    QCOMPARE(TestTree::readFile(file),
        "[S]" + eol + "a=1" + eol + "b=2" + eol + "d=4" + eol + "[T]" + eol + "c=3" + eol);
}

// Two sections differ only in case and the first one also holds a key twice in different case.
// Only the first section and its first key count for reads, lists and writes, while erasing
// removes every copy.
void tst_ProfileIni::duplicatesAndLetterCase()
{
    const QString file = path(QStringLiteral("dup.ini"));
    QVERIFY(TestTree::createFile(file,
        "[Tam_Main]\nme_Dir_0=erste\nME_DIR_0=zweite\n[TAM_MAIN]\nme_dir_0=dritte\nNurHier=4\n"
        "[Andere]\nx=1\n"));
    ProfileIni ini(file);
    // The first section and the first key of a name count.
    QCOMPARE(ini.ReadString(QStringLiteral("tam_main"), QStringLiteral("Me_Dir_0"), QString()),
        QStringLiteral("erste"));
    // "NurHier" sits only in the second, duplicate section, which is ignored, so the default comes
    // back.
    QCOMPARE(ini.ReadString(QStringLiteral("Tam_Main"), QStringLiteral("NurHier"), QStringLiteral("def")),
        QStringLiteral("def"));
    // Each section name is listed once, in the spelling of its first header and in file order.
    QCOMPARE(ini.ReadSections(), (QStringList { QStringLiteral("Tam_Main"), QStringLiteral("Andere") }));
    QCOMPARE(ini.ReadSection(QStringLiteral("TAM_main")), QStringList { QStringLiteral("me_Dir_0") });

    // The write replaces only the first "me_Dir_0" of the first section; the later copies are kept
    // byte for byte.
    ini.WriteString(QStringLiteral("TAM_MAIN"), QStringLiteral("me_dir_0"), QStringLiteral("neu"));
    ini.Flush();
    QCOMPARE(TestTree::readFile(file),
        QByteArray("[Tam_Main]\nme_Dir_0=neu\nME_DIR_0=zweite\n[TAM_MAIN]\n"
                   "me_dir_0=dritte\nNurHier=4\n[Andere]\nx=1\n"));

    // Erasing removes every occurrence, so no stale duplicate comes to light afterwards.
    ini.EraseSection(QStringLiteral("tam_MAIN"));
    ini.Flush();
    QCOMPARE(TestTree::readFile(file), QByteArray("[Andere]\nx=1\n"));
    // A new ProfileIni reads the file on disk again, so this checks the flushed bytes and not the
    // in-memory state.
    QCOMPARE(ProfileIni(file).ReadString(
                 QStringLiteral("Tam_Main"), QStringLiteral("NurHier"), QStringLiteral("-")),
        QStringLiteral("-"));
}

// New keys go right after the last key of their section, before any blank line, and new sections
// go at the end of the file. "a" finds "[A]" regardless of case, and "C" goes last even though it
// was written before "b2". The leading comment and the blank line are kept.
void tst_ProfileIni::newKeyGoesToEndOfItsSectionAndNewSectionToEndOfFile()
{
    const QString file = path(QStringLiteral("order.ini"));
    QVERIFY(TestTree::createFile(file, "; Kommentar\n[A]\na1=1\n\n[B]\nb1=2\n"));
    ProfileIni ini(file);
    ini.WriteString(QStringLiteral("a"), QStringLiteral("a2"), QStringLiteral("3"));
    ini.WriteString(QStringLiteral("C"), QStringLiteral("c1"), QStringLiteral("4"));
    ini.WriteString(QStringLiteral("B"), QStringLiteral("b2"), QStringLiteral("5"));
    ini.Flush();
    QCOMPARE(
        TestTree::readFile(file), QByteArray("; Kommentar\n[A]\na1=1\na2=3\n\n[B]\nb1=2\nb2=5\n[C]\nc1=4\n"));
}

void tst_ProfileIni::existingKeyIsReplacedInPlace()
{
    const QString file = path(QStringLiteral("replace.ini"));
    // The old line has blanks around "=" and a quoted value, which tells apart what a replace
    // keeps from what it rewrites.
    QVERIFY(TestTree::createFile(file, "[S]\r\nerst=1\r\nMitte = \"alt\"\r\nletzt=3\r\n"));
    WritePrivateProfileString(QStringLiteral("s"), QStringLiteral("MITTE"), QStringLiteral(" neu "), file);
    // The key's original spelling and the text up to "=" are kept, the old value and the blank
    // after "=" are dropped, and " neu " is quoted because of its edge blanks.
    QCOMPARE(TestTree::readFile(file), QByteArray("[S]\r\nerst=1\r\nMitte =\" neu \"\r\nletzt=3\r\n"));
    QCOMPARE(GetPrivateProfileString(QStringLiteral("S"), QStringLiteral("mitte"), QString(), file),
        QStringLiteral(" neu "));
}

void tst_ProfileIni::deleteKeyAndEraseSection()
{
    const QString file = path(QStringLiteral("del.ini"));
    QVERIFY(TestTree::createFile(file, "[A]\nx=1\ny=2\nX=3\n[B]\nz=4\n"));
    // Deletes both "x" and "X" in "[A]", so deletion, like erasing, removes every case-insensitive
    // match.
    DeletePrivateProfileKey(QStringLiteral("a"), QStringLiteral("x"), file);
    QCOMPARE(TestTree::readFile(file), QByteArray("[A]\ny=2\n[B]\nz=4\n"));
    // Erasing removes the header line and all of its keys.
    ErasePrivateProfileSection(QStringLiteral("B"), file);
    QCOMPARE(TestTree::readFile(file), QByteArray("[A]\ny=2\n"));
    QCOMPARE(GetPrivateProfileString(QStringLiteral("B"), QStringLiteral("z"), QStringLiteral("weg"), file),
        QStringLiteral("weg"));
}

// Erasing or deleting something that is not there must change nothing: no file is created, and
// existing bytes stay the same.
void tst_ProfileIni::erasingMissingSectionTouchesNothing()
{
    const QString missing = path(QStringLiteral("fehlt.ini"));
    ErasePrivateProfileSection(QStringLiteral("Tam_Main"), missing);
    QVERIFY(!QFileInfo::exists(missing));

    const QString file = path(QStringLiteral("da.ini"));
    const QByteArray content("[A]\r\nx=1\r\n");
    QVERIFY(TestTree::createFile(file, content));
    ErasePrivateProfileSection(QStringLiteral("Tam_Main"), file);
    DeletePrivateProfileKey(QStringLiteral("A"), QStringLiteral("fehlt"), file);
    QCOMPARE(TestTree::readFile(file), content);

    // Also in a folder that cannot be written: nothing to change, so no error.
    const QString blocker = path(QStringLiteral("datei"));
    QVERIFY(TestTree::createFile(blocker, "x"));
    ErasePrivateProfileSection(QStringLiteral("Tam_Main"), blocker + QStringLiteral("/sub.ini"));
}

void tst_ProfileIni::sectionAndKeyLists()
{
    const QString file = path(QStringLiteral("lists.ini"));
    // The file mixes a key before any header, an empty section, blanks and quotes around a value,
    // a line without "=" and a commented key, to show which lines count.
    QVERIFY(TestTree::createFile(
        file, "vorher=1\n[Leer]\n[Voll]\n  Eins = \"1\" \nohneGleich\n;kommentar=x\nZwei=2\n"));
    ProfileIni ini(file);
    QCOMPARE(ini.ReadSections(), (QStringList { QStringLiteral("Leer"), QStringLiteral("Voll") }));
    // Lists only lines with "=", in file order and original spelling; the comment line and
    // "ohneGleich" are left out.
    QCOMPARE(ini.ReadSection(QStringLiteral("voll")),
        (QStringList { QStringLiteral("Eins"), QStringLiteral("Zwei") }));
    // Values come trimmed and unquoted, so "  Eins = "1" " is listed as "Eins=1".
    QCOMPARE(ini.ReadSectionValues(QStringLiteral("Voll")),
        (QStringList { QStringLiteral("Eins=1"), QStringLiteral("Zwei=2") }));
    QVERIFY(ini.SectionExists(QStringLiteral("VOLL")));
    // "Leer" appears in ReadSections, but SectionExists needs at least one key.
    QVERIFY(!ini.SectionExists(QStringLiteral("Leer"))); // a header without keys
    QVERIFY(!ini.SectionExists(QStringLiteral("Nirgends")));
    QVERIFY(ini.ValueExists(QStringLiteral("Voll"), QStringLiteral("zwei")));
    QVERIFY(!ini.ValueExists(QStringLiteral("Voll"), QStringLiteral("ohneGleich")));
    QVERIFY(ini.ReadSection(QStringLiteral("")).isEmpty()); // keys before the first header belong nowhere
    // The free functions return the same lists as the object methods.
    QCOMPARE(GetPrivateProfileSectionNames(file), ini.ReadSections());
    QCOMPARE(
        GetPrivateProfileSectionKeys(QStringLiteral("Voll"), file), ini.ReadSection(QStringLiteral("Voll")));
}

// Line breaks in a value must not start new lines in the file. Each CR and each LF becomes one
// blank, as the two blanks from "\r\n" show, so "[Boese]" never becomes a section.
void tst_ProfileIni::lineBreaksInValuesDoNotSplitLines()
{
    const QString file = path(QStringLiteral("lines.ini"));
    WritePrivateProfileString(
        QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("x\n[Boese]\r\nb=1"), file);
    QCOMPARE(GetPrivateProfileSectionNames(file), QStringList { QStringLiteral("S") });
    QCOMPARE(GetPrivateProfileString(QStringLiteral("S"), QStringLiteral("a"), QString(), file),
        QStringLiteral("x [Boese]  b=1"));
}

// Three ways the target cannot be written: its parent is a regular file, its parent folder does
// not exist, or the name itself is a folder.
void tst_ProfileIni::writeWithoutWritableFolderRaisesGermanError_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("parent is a regular file") << QStringLiteral("datei/Pelomar.ini");
    QTest::newRow("parent folder missing") << QStringLiteral("fehlt/Pelomar.ini");
    QTest::newRow("file name is a folder") << QStringLiteral("ordner");
}

// Each row must raise EIniFileException with exactly "In <absolute path> kann nicht geschrieben
// werden", both from the free function and from Flush on an object.
void tst_ProfileIni::writeWithoutWritableFolderRaisesGermanError()
{
    QFETCH(QString, fileName);
    // The blocking file and folder are made for every row, because each row gets a fresh folder
    // from init().
    QVERIFY(TestTree::createFile(path(QStringLiteral("datei")), "kein Ordner"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("ordner")));
    const QString file = path(fileName);
    const QString expected = QStringLiteral("In ") + QFileInfo(file).absoluteFilePath()
        + QStringLiteral(" kann nicht geschrieben werden");
    try {
        WritePrivateProfileString(QStringLiteral("Tam_Main"), QStringLiteral("x"), QStringLiteral("1"), file);
        QFAIL("no error raised");
    } catch (const EIniFileException &e) {
        QCOMPARE(e.Message(), expected);
    }
    // The batch form raises the same error on its one commit.
    ProfileIni ini(file);
    ini.WriteString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c"));
    QVERIFY_THROWS_EXCEPTION(EIniFileException, ini.Flush());
    // The blocking file must keep its content; a failed write must not replace it.
    QCOMPARE(TestTree::readFile(path(QStringLiteral("datei"))), QByteArray("kein Ordner"));
}

// A file that exists but cannot be read must make the write throw; otherwise the rewrite would
// replace its unread content with only the new key.
void tst_ProfileIni::unreadableExistingFileIsNeverReplaced()
{
#ifdef Q_OS_WIN
    QSKIP("permission bits are POSIX");
#else
    // Root can read the file despite the permission bits, so the test would prove nothing.
    if (::geteuid() == 0)
        QSKIP("root reads every file");
    const QString file = path(QStringLiteral("gesperrt.ini"));
    QVERIFY(TestTree::createFile(file, "[A]\nwichtig=1\n"));
    QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
    QVERIFY_THROWS_EXCEPTION(EIniFileException,
        WritePrivateProfileString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"), file));
    // Read permission is restored before the check, so the old content can be read and the folder
    // removed later.
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(TestTree::readFile(file), QByteArray("[A]\nwichtig=1\n"));
#endif
}

// With the folder locked, the file can still be read and opened, but a commit that needs a new
// file in that folder cannot finish. One erase and ten writes are batched, so a partial commit
// would show.
void tst_ProfileIni::failedCommitLeavesFileAsItWas()
{
    const QString folder = path(QStringLiteral("gesperrt"));
    QVERIFY(QDir().mkdir(folder));
    const QString file = folder + QStringLiteral("/Pelomar.ini");
    const QByteArray content("[Tam_Main]\r\nme_Dir_0=/daten\r\n[Rest]\r\nr=1\r\n");
    QVERIFY(TestTree::createFile(file, content));

    LockedFolder lock(folder);
    if (!lock.Active())
        QSKIP("no way to make a folder unwritable here");
    ProfileIni ini(file);
    ini.EraseSection(QStringLiteral("Tam_Main"));
    for (int i = 0; i < 10; ++i)
        ini.WriteString(
            QStringLiteral("Tam_Main"), QStringLiteral("me_Dir_%1").arg(i), QStringLiteral("neu"));
    try {
        ini.Flush();
        QFAIL("no error raised");
    } catch (const EIniFileException &e) {
        // The message uses the path as it was passed in, which here is built from the temporary
        // folder's path.
        QCOMPARE(
            e.Message(), QStringLiteral("In ") + file + QStringLiteral(" kann nicht geschrieben werden"));
    }
    // All or nothing: the old section is still complete, and no temporary file is left behind.
    QCOMPARE(TestTree::readFile(file), content);
    // Hidden files are listed too, so a dot-named file left by a failed commit would also be
    // found.
    QCOMPARE(
        QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("Pelomar.ini") });
    // The old value still reads back through the free function, not only as matching bytes.
    QCOMPARE(GetPrivateProfileString(QStringLiteral("Tam_Main"), QStringLiteral("me_Dir_0"), QString(), file),
        QStringLiteral("/daten"));
}

// Erasing a section and writing 500 keys stays in memory until Flush; reads through the object see
// the pending state, and the file is written once.
void tst_ProfileIni::batchWritesOnlyOnFlush()
{
    const QString file = path(QStringLiteral("batch.ini"));
    QVERIFY(TestTree::createFile(file, "[Tam_Main]\nme_Dir_0=alt\nme_Dir_1=alt\n[Rest]\nr=1\n"));
    ProfileIni ini(file);
    ini.EraseSection(QStringLiteral("Tam_Main"));
    for (int i = 0; i < 500; ++i)
        ini.WriteString(QStringLiteral("Tam_Main"), QStringLiteral("me_Dir_%1").arg(i), QString::number(i));
    QVERIFY(ini.Modified());
    // Reads see the pending state; the disk still holds the old one.
    QCOMPARE(ini.ReadString(QStringLiteral("Tam_Main"), QStringLiteral("me_Dir_1"), QString()),
        QStringLiteral("1"));
    // The free function reads the disk, which still has the old value while changes are pending.
    QCOMPARE(GetPrivateProfileString(QStringLiteral("Tam_Main"), QStringLiteral("me_Dir_1"), QString(), file),
        QStringLiteral("alt"));
    ini.Flush();
    QVERIFY(!ini.Modified());
    ProfileIni again(file);
    // "Tam_Main" was erased and written again, so it is now a new section at the end, after
    // "Rest".
    QCOMPARE(again.ReadSections(), (QStringList { QStringLiteral("Rest"), QStringLiteral("Tam_Main") }));
    QCOMPARE(again.ReadSection(QStringLiteral("Tam_Main")).size(), 500);
    QCOMPARE(again.ReadString(QStringLiteral("Tam_Main"), QStringLiteral("me_Dir_499"), QString()),
        QStringLiteral("499"));
    // ToBytes gives the same bytes that the flush put on disk.
    QCOMPARE(again.ToBytes(), TestTree::readFile(file));
    // A flush without changes leaves the file alone.
    QVERIFY(QFile::remove(file));
    again.Flush();
    QVERIFY(!QFileInfo::exists(file));
}

// Missing file gives the default. Writing "b" and then "B" updates one key, and the new file is
// UTF-8 with LF.
void tst_ProfileIni::freeFunctionsReadAndWriteTheFile()
{
    const QString file = path(QStringLiteral("free.ini"));
    QCOMPARE(GetPrivateProfileString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("def"), file),
        QStringLiteral("def"));
    WritePrivateProfileString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("1"), file);
    WritePrivateProfileString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("2"), file);
    WritePrivateProfileString(QStringLiteral("C"), QStringLiteral("d"), QStringLiteral(""), file);
    QCOMPARE(TestTree::readFile(file), QByteArray("[A]\nb=2\n[C]\nd=\n"));
    // An empty value that exists returns an empty string, not the default.
    QCOMPARE(GetPrivateProfileString(QStringLiteral("C"), QStringLiteral("d"), QStringLiteral("def"), file),
        QString()); // present but empty is not missing
}

// Each row is malformed in a different way: BOM only, odd or cut UTF-16, NUL bytes, unfinished
// headers, bad UTF-8, lone CRs, one long line and random bytes.
void tst_ProfileIni::garbageNeverCrashesAndYieldsDefaults_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only UTF-8 BOM") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("only UTF-16 BOM") << QByteArray("\xFF\xFE");
    // The byte count is given because the data holds NUL bytes, which would otherwise end the
    // literal.
    QTest::newRow("UTF-16 BOM and odd byte") << QByteArray("\xFF\xFE[\x00S\x00]", 7);
    QTest::newRow("UTF-16BE truncated") << QByteArray("\xFE\xFF\x00[\x00", 5);
    QTest::newRow("NUL bytes") << QByteArray("\x00\x00[\x00]=\x00\n", 8);
    QTest::newRow("open bracket only") << QByteArray("[");
    QTest::newRow("header without close") << QByteArray("[S\nk");
    QTest::newRow("equals only") << QByteArray("=\n==\n= =");
    QTest::newRow("truncated UTF-8") << QByteArray("[S]\nk=\xE2\x82");
    QTest::newRow("lone continuation bytes") << QByteArray("\x80\x81\xBF[\xC0\xC1]\xFE\xFF");
    QTest::newRow("overlong and surrogate UTF-8")
        << QByteArray("[S]\na=\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80");
    QTest::newRow("lone CRs") << QByteArray("\r\r[S]\rk=1\r");
    QByteArray big(200000, 'x');
    // One invalid byte in a 200000-byte line makes the file fail UTF-8 decoding.
    big[1000] = '\xFF';
    QTest::newRow("long binary line") << big;
    QByteArray random;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    quint32 seed = 12345;
    for (int i = 0; i < 5000; ++i) {
        seed = seed * 1103515245 + 12345;
        // Takes bits from above the lowest 16 of each step as the next byte.
        random.append(char(seed >> 16));
    }
    QTest::newRow("random bytes") << random;
}

// Reading garbage must give defaults without crashing, and the file must still take a write that
// reads back afterwards.
void tst_ProfileIni::garbageNeverCrashesAndYieldsDefaults()
{
    QFETCH(QByteArray, content);
    const QString file = path(QStringLiteral("garbage.ini"));
    QVERIFY(TestTree::createFile(file, content));
    {
        ProfileIni ini(file);
        QCOMPARE(
            ini.ReadString(QStringLiteral("Tam_Main"), QStringLiteral("me_Dir_0"), QStringLiteral("@#@")),
            QStringLiteral("@#@"));
        // No row holds a "Tam_Main" section with a key, so none may report one.
        QVERIFY(!ini.SectionExists(QStringLiteral("Tam_Main")));
        // Results are not checked; these calls only have to finish without crashing on every row.
        ini.ReadSections();
        ini.ReadSectionValues(QStringLiteral("S"));
        // The file stays usable: a value written now is read back.
        ini.WriteString(QStringLiteral("Tam_Main"), QStringLiteral("me_Dir_0"), QStringLiteral("/daten"));
        ini.Flush();
    }
    // The flushed value must come back from the file whatever garbage was there before.
    QCOMPARE(GetPrivateProfileString(QStringLiteral("Tam_Main"), QStringLiteral("me_Dir_0"), QString(), file),
        QStringLiteral("/daten"));
}

// Generates main, which creates a QApplication-type object and runs every private slot of
// tst_ProfileIni.
QTEST_MAIN(tst_ProfileIni)
#include "tst_ProfileIni.moc"
