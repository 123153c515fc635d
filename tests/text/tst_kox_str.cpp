/*
 * Qt Test suite for the kox_str text helpers: padding and fixed widths, space trimming, Windows
 * and POSIX path splitting, separator-delimited fields, yes/no words, locale-dependent number
 * formatting and parsing, font text conversion, hex scrambling and command-line switch lookup.
 * Most tests are data-driven: a *_data slot builds rows, often with the helper's result already
 * computed, and the slot of the same name fetches and compares them. Tests that depend on the
 * locale or on the command-line parameters set that global state themselves. cleanup restores the
 * system locale and clears the parameters after each test, so no setting carries over.
 */
#include "text/kox_str.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"

#include <QFont>
#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace kol;

// Registers PathStyle with Qt's meta-type system so it can be a QTest data column and be read back
// with QFETCH in paths().
Q_DECLARE_METATYPE(kol::PathStyle)

namespace {

// Builds a QString from a UTF-16 literal; rows with umlauts, ß or other non-ASCII letters use it
// to pass that text to the tested function.
QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Switches the process-wide format settings to German conventions, where a dot groups thousands
// and a comma marks decimals; cleanup puts the system locale back afterwards.
void useGermanLocale()
{
    SetGlobalFormatSettings(FormatSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany)));
}

// Switches the process-wide format settings to United States English; used to show that
// StrToAmount strips dots whatever the locale.
void useEnglishLocale()
{
    SetGlobalFormatSettings(FormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates)));
}

} // namespace

// Qt Test runs these private slots in declaration order; each slot ending in _data fills a table
// that the slot of the same name without the suffix reads row by row.
class TestKoxStr : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test, so a parameter list set by commandLine or has8X6Switch
    // and a locale set by the German or English helper never reach the next test.
    void cleanup()
    {
        SetCommandLineParameters(std::nullopt);
        SetGlobalFormatSettings(FormatSettings::FromLocale(QLocale::system()));
    }

    void fillAndWidth_data();
    void fillAndWidth();
    void blanks_data();
    void blanks();
    void sameTrimmedText_data();
    void sameTrimmedText();
    void characters_data();
    void characters();
    void paths_data();
    void paths();
    void replaceAll_data();
    void replaceAll();
    void fields_data();
    void fields();
    void fieldInts_data();
    void fieldInts();
    void makeAndCount_data();
    void makeAndCount();
    void keyTextPairRoundTrip();
    void yesNoWords_data();
    void yesNoWords();
    void countsInGermanLocale_data();
    void countsInGermanLocale();
    void strToAmount_data();
    void strToAmount();
    void strToAmountRemovesDotsInEveryLocale();
    void numberFields_data();
    void numberFields();
    void fontToText();
    void textToFont();
    void textToFontAddsStyles();
    void textToFontRaisesOnBadField_data();
    void textToFontRaisesOnBadField();
    void textToFontIgnoresEmptyTextAndMissingFont();
    void scrambleRoundTrip_data();
    void scrambleRoundTrip();
    void scrambleKnownValues_data();
    void scrambleKnownValues();
    void hexDigitValue_data();
    void hexDigitValue();
    void commandLine_data();
    void commandLine();
    void has8X6Switch_data();
    void has8X6Switch();
};

// Each row: what the function gave, and what it must give.
void TestKoxStr::fillAndWidth_data()
{
    // The helpers run while the table is built, so each row stores a finished result; a helper
    // that throws shows up in fillAndWidth_data, not in fillAndWidth.
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    const QChar star = QLatin1Char('*');
    const QChar zero = QLatin1Char('0');

    QTest::newRow("pad right blank") << PadRightBlank(u"ab"_s, 4) << u"ab  "_s;
    QTest::newRow("pad right blank already long") << PadRightBlank(u"abcde"_s, 4) << u"abcde"_s;
    // A width of 0 or below leaves the text as it is, and padding never shortens text that is
    // already longer.
    QTest::newRow("pad right blank width 0") << PadRightBlank(u"ab"_s, 0) << u"ab"_s;
    QTest::newRow("pad right blank negative width") << PadRightBlank(u"ab"_s, -3) << u"ab"_s;
    QTest::newRow("pad left blank") << PadLeftBlank(u"ab"_s, 5) << u"   ab"_s;
    QTest::newRow("pad left blank empty") << PadLeftBlank(u""_s, 2) << u"  "_s;
    QTest::newRow("pad right char") << PadRightChar(u"7"_s, star, 3) << u"7**"_s;
    // PadLeftChar takes the width before the fill character, the opposite order from PadRightChar.
    QTest::newRow("pad left char") << PadLeftChar(u"7"_s, 3, star) << u"**7"_s;
    QTest::newRow("pad left char long") << PadLeftChar(u"1234"_s, 3, star) << u"1234"_s;
    QTest::newRow("pad left zero") << PadLeftZero(u"42"_s, 5) << u"00042"_s;
    QTest::newRow("pad left zero equal") << PadLeftZero(u"42"_s, 2) << u"42"_s;
    QTest::newRow("repeat minus 80") << RepeatChar(QLatin1Char('-'), 80) << QString(80, QLatin1Char('-'));
    // A zero or negative count yields an empty string.
    QTest::newRow("repeat zero count") << RepeatChar(QLatin1Char('='), 0) << "";
    QTest::newRow("repeat negative count") << RepeatChar(QLatin1Char('='), -2) << "";
    // The spare fill character goes on the left: width 5 minus length 2 leaves 3, split as 2 left
    // and 1 right; width 6 leaves 4, split evenly; width 3 puts the single extra character on the
    // left.
    QTest::newRow("center odd difference goes left") << CenterChar(u"ab"_s, 5, star) << u"**ab*"_s;
    QTest::newRow("center even difference") << CenterChar(u"ab"_s, 6, star) << u"**ab**"_s;
    QTest::newRow("center one more") << CenterChar(u"ab"_s, 3, star) << u"*ab"_s;
    QTest::newRow("center already long") << CenterChar(u"abcdef"_s, 3, star) << u"abcdef"_s;
    QTest::newRow("center empty") << CenterChar(u""_s, 3, star) << u"***"_s;
    // CenterBlank uses the same split with spaces: 4 - 1 = 3 gives two spaces before x and one
    // after.
    QTest::newRow("center blank") << CenterBlank(u"x"_s, 4) << u"  x "_s;
    // FixWidthLeft always returns exactly the width: shorter text is padded on the right, longer
    // text keeps its first characters, and a width of 0 or below gives an empty string.
    QTest::newRow("fix left pads") << FixWidthLeft(u"ab"_s, 4, star) << u"ab**"_s;
    QTest::newRow("fix left cuts") << FixWidthLeft(u"abcdef"_s, 3, star) << u"abc"_s;
    QTest::newRow("fix left width 0") << FixWidthLeft(u"abc"_s, 0, star) << u""_s;
    QTest::newRow("fix left negative width") << FixWidthLeft(u"abc"_s, -1, star) << u""_s;
    // FixWidthRight pads on the left but, like FixWidthLeft, keeps the first characters when
    // cutting, so 'abcdef' at width 3 is 'abc', not 'def'.
    QTest::newRow("fix right pads") << FixWidthRight(u"7"_s, 3, zero) << u"007"_s;
    QTest::newRow("fix right cuts the end") << FixWidthRight(u"abcdef"_s, 3, zero) << u"abc"_s;
    QTest::newRow("fix right width 0") << FixWidthRight(u"abc"_s, 0, zero) << u""_s;
    // IntToStr2 zero-fills to at least two characters and never truncates; 0 becomes '00', while
    // -5 comes back as '-5' with no zero inserted.
    QTest::newRow("int2 one digit") << IntToStr2(5) << "05";
    QTest::newRow("int2 seven") << IntToStr2(7) << "07";
    QTest::newRow("int2 two digits") << IntToStr2(12) << "12";
    QTest::newRow("int2 three digits") << IntToStr2(100) << "100";
    QTest::newRow("int2 123") << IntToStr2(123) << "123";
    QTest::newRow("int2 negative") << IntToStr2(-5) << "-5";
    QTest::newRow("int2 zero") << IntToStr2(0) << "00";
    // IntToStr4 does the same to four characters: 99 becomes 0099 and 12345 keeps all five digits.
    QTest::newRow("int4 year") << IntToStr4(2016) << "2016";
    QTest::newRow("int4 99") << IntToStr4(99) << "0099";
    QTest::newRow("int4 five digits") << IntToStr4(12345) << "12345";
}

void TestKoxStr::fillAndWidth()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestKoxStr::blanks_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    // Tabs and newlines are not blank for these helpers; in every row only spaces are removed.
    QTest::newRow("trim right") << TrimRightBlank(u"  a b  "_s) << u"  a b"_s;
    QTest::newRow("trim left") << TrimLeftBlank(u"  a b  "_s) << u"a b  "_s;
    QTest::newRow("trim both") << TrimBlank(u"  a b  "_s) << u"a b"_s;
    QTest::newRow("trim only spaces") << TrimBlank(u"    "_s) << u""_s;
    QTest::newRow("trim empty") << TrimBlank(u""_s) << u""_s;
    QTest::newRow("leading tab is not blank") << TrimBlank(u"\t a "_s) << u"\t a"_s;
    QTest::newRow("trailing newline is not blank") << TrimBlank(u" a\n"_s) << u"a\n"_s;
    QTest::newRow("trim right keeps tab") << TrimRightBlank(u"a\t "_s) << u"a\t"_s;
    // CutAtLastBlank ignores the final character, finds the last space before it and keeps
    // everything up to and including that space; with no such space it drops just the final
    // character. Example: in 'ab cd ' the trailing space is skipped and the space at index 2 is
    // found, giving 'ab '.
    QTest::newRow("cut at last blank") << CutAtLastBlank(u"das ist gut"_s) << u"das ist "_s;
    QTest::newRow("cut ignores last character blank") << CutAtLastBlank(u"ab cd "_s) << u"ab "_s;
    QTest::newRow("cut without blank drops last char") << CutAtLastBlank(u"abcdef"_s) << u"abcde"_s;
    QTest::newRow("cut blank at first position") << CutAtLastBlank(u" abc"_s) << u" "_s;
    // The only space in 'abc ' sits in the ignored final position, so the no-space rule applies
    // and only that last character is removed.
    QTest::newRow("cut only trailing blank") << CutAtLastBlank(u"abc "_s) << u"abc"_s;
    // Single-character and empty inputs both come back empty.
    QTest::newRow("cut one character") << CutAtLastBlank(u"a"_s) << u""_s;
    QTest::newRow("cut one blank") << CutAtLastBlank(u" "_s) << u""_s;
    QTest::newRow("cut empty") << CutAtLastBlank(u""_s) << u""_s;
}

void TestKoxStr::blanks()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestKoxStr::sameTrimmedText_data()
{
    // a and b are compared in both orders; isBlankA is the expected IsBlank result for a alone.
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::addColumn<bool>("isBlankA");

    // The comparison ignores surrounding spaces and letter case, so ' .TMP ' equals '.tmp'; the
    // dot itself still has to match.
    QTest::newRow("extension with blanks and case") << " .TMP "
                                                    << ".tmp" << true << false;
    QTest::newRow("extension without dot differs") << "tmp"
                                                   << ".tmp" << false << false;
    // Case folding covers umlauts too: 'ÄRGER' matches ' ärger' once the leading space is trimmed.
    QTest::newRow("umlauts fold") << s(u"ÄRGER") << s(u" ärger") << true << false;
    QTest::newRow("tab is not trimmed") << "\tx"
                                        << "x" << false << false;
    // Empty and all-space strings are equal after trimming and both count as blank; two tabs are
    // neither blank nor equal to empty text.
    QTest::newRow("both empty") << ""
                                << "   " << true << true;
    QTest::newRow("tabs are not blank") << "\t\t"
                                        << "" << false << false;
    QTest::newRow("spaces are blank") << "   "
                                      << "x" << false << true;
}

void TestKoxStr::sameTrimmedText()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QFETCH(bool, isBlankA);
    // Checking both argument orders shows the comparison is symmetric, and NotSameTrimmedText must
    // be its exact negation in every row.
    QCOMPARE(SameTrimmedText(a, b), same);
    QCOMPARE(SameTrimmedText(b, a), same);
    QCOMPARE(NotSameTrimmedText(a, b), !same);
    QCOMPARE(IsBlank(a), isBlankA);
}

void TestKoxStr::characters_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    const QChar bs = QLatin1Char('\\');

    QTest::newRow("first char") << QString(FirstChar(u"abc"_s)) << u"a"_s;
    // On empty text both FirstChar and LastChar return the null QChar.
    QTest::newRow("first char of empty is NUL") << QString(FirstChar(u""_s)) << QString(QChar());
    QTest::newRow("last char") << QString(LastChar(u"abc"_s)) << u"c"_s;
    QTest::newRow("last char of empty is NUL") << QString(LastChar(u""_s)) << QString(QChar());
    // RemoveTrailingChar drops at most one matching character, so a doubled backslash keeps one;
    // text that does not end in the character comes back unchanged.
    QTest::newRow("remove trailing of empty") << RemoveTrailingChar(u""_s, bs) << u""_s;
    QTest::newRow("remove trailing drive root") << RemoveTrailingChar(u"D:\\"_s, bs) << u"D:"_s;
    QTest::newRow("remove trailing absent") << RemoveTrailingChar(u"D:"_s, bs) << u"D:"_s;
    QTest::newRow("remove trailing only one")
        << RemoveTrailingChar(u"C:\\Backup\\\\"_s, bs) << u"C:\\Backup\\"_s;
    // EnsureTrailingChar appends only when the character is not already last; on empty text the
    // result is the character alone.
    QTest::newRow("ensure trailing of empty") << EnsureTrailingChar(u""_s, bs) << u"\\"_s;
    QTest::newRow("ensure trailing appends") << EnsureTrailingChar(u"C:\\a"_s, bs) << u"C:\\a\\"_s;
    QTest::newRow("ensure trailing present") << EnsureTrailingChar(u"C:\\a\\"_s, bs) << u"C:\\a\\"_s;
}

void TestKoxStr::characters()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestKoxStr::paths_data()
{
    // Each row gives the style to parse with, a path, and the expected results of five path
    // helpers in column order.
    QTest::addColumn<PathStyle>("style");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("withSeparator");
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("nameOnly");
    QTest::addColumn<QString>("afterColon");

    const PathStyle w = PathStyle::Windows;
    const PathStyle p = PathStyle::Posix;
    // Windows style treats backslash as the separator and the drive colon as an extra boundary:
    // the folder part keeps its trailing backslash and TextAfterColon drops the 'C:' prefix.
    QTest::newRow("win file") << w << "C:\\a\\b.txt"
                              << "C:\\a\\b.txt\\"
                              << "C:\\a\\"
                              << ".txt"
                              << "b"
                              << "\\a\\b.txt";
    // 'C:b' has no backslash, so the colon alone ends the folder part, giving 'C:' and the name
    // 'b'.
    QTest::newRow("win drive relative") << w << "C:b"
                                        << "C:b\\"
                                        << "C:"
                                        << ""
                                        << "b"
                                        << "b";
    // Only the last dot starts the extension, so 'archiv.tar.gz' splits into 'archiv.tar' and
    // '.gz'.
    QTest::newRow("win two extensions") << w << "C:\\Daten\\archiv.tar.gz"
                                        << "C:\\Daten\\archiv.tar.gz\\"
                                        << "C:\\Daten\\"
                                        << ".gz"
                                        << "archiv.tar"
                                        << "\\Daten\\archiv.tar.gz";
    // A dot in a folder name is not an extension, because the extension is looked for only after
    // the last separator.
    QTest::newRow("win dot in folder only") << w << "C:\\Daten.alt\\readme"
                                            << "C:\\Daten.alt\\readme\\"
                                            << "C:\\Daten.alt\\"
                                            << ""
                                            << "readme"
                                            << "\\Daten.alt\\readme";
    // A dot before the colon likewise belongs to the drive part, so 'a.b:c' has no extension.
    QTest::newRow("win dot before colon") << w << "a.b:c"
                                          << "a.b:c\\"
                                          << "a.b:"
                                          << ""
                                          << "c"
                                          << "c";
    QTest::newRow("win program") << w << "C:\\x\\Prog.exe"
                                 << "C:\\x\\Prog.exe\\"
                                 << "C:\\x\\"
                                 << ".exe"
                                 << "Prog"
                                 << "\\x\\Prog.exe";
    QTest::newRow("win upper extension") << w << "x.TXT"
                                         << "x.TXT\\"
                                         << ""
                                         << ".TXT"
                                         << "x"
                                         << "x.TXT";
    // For '.ini' the whole name is the extension and the name part is empty; the POSIX hidden-file
    // row gives the same split.
    QTest::newRow("win dot file") << w << ".ini"
                                  << ".ini\\"
                                  << ""
                                  << ".ini"
                                  << ""
                                  << ".ini";
    QTest::newRow("win several dots") << w << "a.b.c"
                                      << "a.b.c\\"
                                      << ""
                                      << ".c"
                                      << "a.b"
                                      << "a.b.c";
    // A path that already ends in a separator gets no second one, and its name and extension are
    // empty.
    QTest::newRow("win folder") << w << "C:\\Users\\"
                                << "C:\\Users\\"
                                << "C:\\Users\\"
                                << ""
                                << ""
                                << "\\Users\\";
    // For a UNC path the last backslash ends the folder part; with no colon TextAfterColon returns
    // the text whole.
    QTest::newRow("win unc") << w << "\\\\srv\\share"
                             << "\\\\srv\\share\\"
                             << "\\\\srv\\"
                             << ""
                             << "share"
                             << "\\\\srv\\share";
    // Empty input stays empty for every helper; IncludeBackslash adds no separator to it.
    QTest::newRow("win empty") << w << ""
                               << ""
                               << ""
                               << ""
                               << ""
                               << "";
    // Under Windows style a forward slash is an ordinary character, so 'a/b' is the name part.
    QTest::newRow("win slash is no separator") << w << "a/b.c"
                                               << "a/b.c\\"
                                               << ""
                                               << ".c"
                                               << "a/b"
                                               << "a/b.c";

    // POSIX style uses only '/' as separator, and IncludeBackslash appends '/'; in every POSIX row
    // TextAfterColon returns the path unchanged.
    QTest::newRow("posix file") << p << "/home/a/b.txt"
                                << "/home/a/b.txt/"
                                << "/home/a/"
                                << ".txt"
                                << "b"
                                << "/home/a/b.txt";
    // A colon has no special meaning under POSIX, so it stays in the name.
    QTest::newRow("posix colon is part of the name") << p << "/tmp/a:b.txt"
                                                     << "/tmp/a:b.txt/"
                                                     << "/tmp/"
                                                     << ".txt"
                                                     << "a:b"
                                                     << "/tmp/a:b.txt";
    QTest::newRow("posix dot in folder only") << p << "/d.alt/readme"
                                              << "/d.alt/readme/"
                                              << "/d.alt/"
                                              << ""
                                              << "readme"
                                              << "/d.alt/readme";
    QTest::newRow("posix folder") << p << "/home/"
                                  << "/home/"
                                  << "/home/"
                                  << ""
                                  << ""
                                  << "/home/";
    QTest::newRow("posix hidden file") << p << "/home/.profile"
                                       << "/home/.profile/"
                                       << "/home/"
                                       << ".profile"
                                       << ""
                                       << "/home/.profile";
    QTest::newRow("posix backslash is part of the name") << p << "a\\b.c"
                                                         << "a\\b.c/"
                                                         << ""
                                                         << ".c"
                                                         << "a\\b"
                                                         << "a\\b.c";
    // With neither '/' nor a dot, this Windows-looking text is one bare name under POSIX style.
    QTest::newRow("posix drive text comes back whole") << p << "C:\\Users\\x"
                                                       << "C:\\Users\\x/"
                                                       << ""
                                                       << ""
                                                       << "C:\\Users\\x"
                                                       << "C:\\Users\\x";
    QTest::newRow("posix empty") << p << ""
                                 << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "";
}

void TestKoxStr::paths()
{
    QFETCH(PathStyle, style);
    QFETCH(QString, path);
    QFETCH(QString, withSeparator);
    QFETCH(QString, filePath);
    QFETCH(QString, ext);
    QFETCH(QString, nameOnly);
    QFETCH(QString, afterColon);
    // Every helper here gets the style explicitly, so Windows rows are checked on any host.
    QCOMPARE(IncludeBackslash(path, style), withSeparator);
    QCOMPARE(FilePathOf(path, style), filePath);
    QCOMPARE(FileExtOf(path, style), ext);
    QCOMPARE(FileNameOnly(path, style), nameOnly);
    QCOMPARE(TextAfterColon(path, style), afterColon);
    // This system's style is POSIX.
    if (style == PathStyle::Posix) {
        // The overloads without a style argument must match the explicit POSIX calls above for
        // every POSIX row.
        QCOMPARE(IncludeBackslash(path), withSeparator);
        QCOMPARE(FilePathOf(path), filePath);
        QCOMPARE(FileExtOf(path), ext);
        QCOMPARE(FileNameOnly(path), nameOnly);
        QCOMPARE(TextAfterColon(path), afterColon);
    }
}

void TestKoxStr::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");

    // ReplaceAll replaces every match, and an empty replacement deletes the matches.
    QTest::newRow("every occurrence") << "a.b.c"
                                      << "."
                                      << ","
                                      << "a,b,c";
    QTest::newRow("deletion") << "1.234.567"
                              << "."
                              << ""
                              << "1234567";
    QTest::newRow("case sensitive") << "Abc abc"
                                    << "abc"
                                    << "x"
                                    << "Abc x";
    // Scanning resumes after each inserted replacement, so inserted text is never matched again:
    // 'aa' with 'a' replaced by 'aa' gives four a's.
    QTest::newRow("no rescan of inserted text") << "aa"
                                                << "a"
                                                << "aa"
                                                << "aaaa";
    // Matches are taken left to right without overlap: in 'aaa' the first two a's become 'b' and
    // the remaining single 'a' cannot match.
    QTest::newRow("left to right without overlap") << "aaa"
                                                   << "aa"
                                                   << "b"
                                                   << "ba";
    QTest::newRow("empty search") << "abc"
                                  << ""
                                  << "x"
                                  << "abc";
    QTest::newRow("not found") << "abc"
                               << "z"
                               << "x"
                               << "abc";
    QTest::newRow("empty text") << ""
                                << "a"
                                << "b"
                                << "";
}

void TestKoxStr::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceAll(text, search, replacement), expected);
}

void TestKoxStr::fields_data()
{
    // GetListField reads ';'-separated fields counted from 0; fields() reruns each row with
    // GetField and '|'.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");

    // The text ends without a separator, yet its last field 'x' is still index 2; index 3 and
    // higher give empty text.
    QTest::newRow("field 0") << "4711; Meier ;x" << 0 << "4711";
    QTest::newRow("field 1 trimmed") << "4711; Meier ;x" << 1 << "Meier";
    QTest::newRow("last field without separator") << "4711; Meier ;x" << 2 << "x";
    QTest::newRow("beyond the end") << "4711; Meier ;x" << 3 << "";
    QTest::newRow("far beyond the end") << "4711; Meier ;x" << 99 << "";
    // Field 0 is returned untrimmed while later fields lose their surrounding spaces: ' a ;b'
    // gives ' a ' for index 0 but 'b' for index 1, and text without a separator comes back whole
    // as field 0.
    QTest::newRow("field 0 keeps spaces") << " a ;b" << 0 << " a ";
    QTest::newRow("field 1 after spaced field 0") << " a ;b" << 1 << "b";
    QTest::newRow("after trailing separator") << "a;b;" << 2 << "";
    QTest::newRow("empty text field 0") << "" << 0 << "";
    QTest::newRow("empty text field 1") << "" << 1 << "";
    QTest::newRow("no separator field 0 whole") << " x " << 0 << " x ";
    QTest::newRow("no separator field 1") << "x" << 1 << "";
    // A negative index yields empty text, just like an index past the end.
    QTest::newRow("negative index") << "a;b" << -1 << "";
    QTest::newRow("empty middle field") << "a;;c" << 1 << "";
    // Trimming removes spaces only, so the tab before 'b' stays while the trailing space goes.
    QTest::newRow("tab kept in field 1") << "a;\tb ;c" << 1 << "\tb";
}

void TestKoxStr::fields()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, expected);
    QCOMPARE(GetListField(text, index), expected);
    // Any separator works the same way.
    QString piped = text;
    // No row contains '|', so the replacement maps each separator one to one and the expected
    // fields stay the same.
    piped.replace(QLatin1Char(';'), QLatin1Char('|'));
    QCOMPARE(GetField(piped, QLatin1Char('|'), index), expected);
}

void TestKoxStr::fieldInts_data()
{
    // GetListFieldInt returns the field as an int, or the supplied default (-1 here) when it
    // cannot be converted.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expected");

    QTest::newRow("field 0") << "12;34;x" << 0 << 12;
    // Spaces around the number are trimmed before conversion, as GetListField does.
    QTest::newRow("field 1 trimmed") << "12; 34 ;x" << 1 << 34;
    QTest::newRow("negative number") << "-7;" << 0 << -7;
    // Anything that is not a whole number in int range falls back to the default: letters, a
    // missing or empty field, a decimal comma, or 99999999999, which is beyond a 32-bit int.
    QTest::newRow("not a number gives default") << "12;34;x" << 2 << -1;
    QTest::newRow("missing field gives default") << "12;34" << 5 << -1;
    QTest::newRow("empty field gives default") << "12;;3" << 1 << -1;
    QTest::newRow("decimal fraction gives default") << "1,5;" << 0 << -1;
    QTest::newRow("too large gives default") << "99999999999;" << 0 << -1;
}

void TestKoxStr::fieldInts()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(int, expected);
    QCOMPARE(GetListFieldInt(text, index, -1), expected);
    QString piped = text;
    // '#' replaces ';' so GetFieldInt with an explicit separator is checked on the same rows.
    piped.replace(QLatin1Char(';'), QLatin1Char('#'));
    QCOMPARE(GetFieldInt(piped, QLatin1Char('#'), index, -1), expected);
}

void TestKoxStr::makeAndCount_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    // MakeField trims spaces, turns each separator inside the value into a space so the value
    // cannot split into two fields, and appends one separator; MakeListField does the same with
    // ';'.
    QTest::newRow("make list field replaces separator") << MakeListField(u"a;b"_s) << u"a b;"_s;
    QTest::newRow("make field trims") << MakeField(u"a;b "_s, QLatin1Char(';')) << u"a b;"_s;
    // Even empty input yields a separator, so every value still takes up one field.
    QTest::newRow("make field empty") << MakeField(u""_s, QLatin1Char(';')) << u";"_s;
    QTest::newRow("make field other separator") << MakeField(u" x|y "_s, QLatin1Char('|')) << u"x y|"_s;
    // Only spaces are trimmed; a leading tab is kept.
    QTest::newRow("make list field keeps tab") << MakeListField(u"\tx"_s) << u"\tx;"_s;
    // CountChar counts occurrences of one character; CountListSeparators counts ';', two in
    // '4711;Meier;'.
    QTest::newRow("count char") << QString::number(CountChar(u"a;b;c;"_s, QLatin1Char(';'))) << u"3"_s;
    QTest::newRow("count char none") << QString::number(CountChar(u"abc"_s, QLatin1Char(';'))) << u"0"_s;
    QTest::newRow("count list separators")
        << QString::number(CountListSeparators(u"4711;Meier;"_s)) << u"2"_s;
    // JoinNonEmpty trims both parts and puts the separator between them only when both are
    // non-blank; a blank part is dropped, and two blank parts give empty text.
    QTest::newRow("join both") << JoinNonEmpty(u" a "_s, u"b "_s, u", "_s) << u"a, b"_s;
    QTest::newRow("join first only") << JoinNonEmpty(u"a"_s, u"  "_s, u", "_s) << u"a"_s;
    QTest::newRow("join second only") << JoinNonEmpty(u""_s, u" b"_s, u", "_s) << u"b"_s;
    QTest::newRow("join none") << JoinNonEmpty(u" "_s, u""_s, u", "_s) << u""_s;
}

void TestKoxStr::makeAndCount()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestKoxStr::keyTextPairRoundTrip()
{
    // Stores a key and a text as two list fields; the ';' inside 'Meier; Sohn' becomes a space,
    // leaving two spaces that GetListField keeps because it trims only the ends of a field.
    const QString stored = MakeListField(u"4711"_s) + MakeListField(u"Meier; Sohn"_s);
    QCOMPARE(stored, QStringLiteral("4711;Meier  Sohn;"));
    QCOMPARE(GetListField(stored, 0), QStringLiteral("4711"));
    QCOMPARE(GetListField(stored, 1), QStringLiteral("Meier  Sohn"));
    // After the trailing separator there is no third field, so index 2 reads as empty; a null
    // QString compares equal to that empty result.
    QCOMPARE(GetListField(stored, 2), QString());
}

void TestKoxStr::yesNoWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isTrue");
    QTest::addColumn<int>("boolDef"); // 0 false, 1 true, -1 the default

    // Recognised true words are J, ja, true and wahr in any letter case, and false words are N,
    // nein, false and falsch. 'yes' and '1' count only for TextIsTrue, and neither function
    // recognises 'no' or '0'.
    QTest::newRow("J") << "J" << true << 1;
    QTest::newRow("ja lower") << "ja" << true << 1;
    QTest::newRow("Ja") << "Ja" << true << 1;
    QTest::newRow("true") << "True" << true << 1;
    QTest::newRow("wahr") << "wahr" << true << 1;
    QTest::newRow("yes only for TextIsTrue") << "yes" << true << -1;
    QTest::newRow("1 only for TextIsTrue") << "1" << true << -1;
    QTest::newRow("N") << "n" << false << 0;
    QTest::newRow("Nein") << "Nein" << false << 0;
    QTest::newRow("false") << "FALSE" << false << 0;
    QTest::newRow("falsch") << "Falsch" << false << 0;
    QTest::newRow("no is unknown") << "no" << false << -1;
    QTest::newRow("0 is unknown") << "0" << false << -1;
    // Neither function trims, so surrounding spaces make a recognised word unknown.
    QTest::newRow("leading blank not trimmed") << " JA" << false << -1;
    QTest::newRow("trailing blank not trimmed") << "nein " << false << -1;
    QTest::newRow("empty") << "" << false << -1;
    QTest::newRow("only ASCII upper-casing") << s(u"jä") << false << -1;
}

void TestKoxStr::yesNoWords()
{
    QFETCH(QString, text);
    QFETCH(bool, isTrue);
    QFETCH(int, boolDef);
    QCOMPARE(TextIsTrue(text), isTrue);
    // Calling TextToBoolDef with both defaults separates recognised words, which give the same
    // answer twice, from unknown text, which returns the default.
    QCOMPARE(TextToBoolDef(text, false), boolDef == -1 ? false : bool(boolDef));
    QCOMPARE(TextToBoolDef(text, true), boolDef == -1 ? true : bool(boolDef));
    // BoolToJaNein output must be read back correctly by both parsers; this is checked again with
    // every row.
    QCOMPARE(BoolToJaNein(true), QStringLiteral("Ja"));
    QCOMPARE(BoolToJaNein(false), QStringLiteral("Nein"));
    QVERIFY(TextIsTrue(BoolToJaNein(true)));
    QVERIFY(!TextToBoolDef(BoolToJaNein(false), true));
}

void TestKoxStr::countsInGermanLocale_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // CountWithNoun uses the singular only for exactly 1; 0, 2 and -1 take the plural, and the
    // count carries German thousands dots.
    QTest::newRow("noun one") << "noun" << 1.0 << "1 Datei wurde";
    QTest::newRow("noun zero") << "noun" << 0.0 << "0 Dateien wurden";
    QTest::newRow("noun two") << "noun" << 2.0 << "2 Dateien wurden";
    QTest::newRow("noun thousands") << "noun" << 1234.0 << "1.234 Dateien wurden";
    QTest::newRow("noun millions") << "noun" << 1234567.0 << "1.234.567 Dateien wurden";
    QTest::newRow("noun minus one is plural") << "noun" << -1.0 << "-1 Dateien wurden";
    // FormatCount6 right-aligns in six characters, thousands dots included, and widens rather than
    // cuts when the number needs more.
    QTest::newRow("count6 small") << "count6" << 42.0 << "    42";
    QTest::newRow("count6 thousands") << "count6" << 1234.0 << " 1.234";
    QTest::newRow("count6 wider than 6") << "count6" << 1234567.0 << "1.234.567";
    // FormatAmount10 gives two decimals after a comma, rounds 0.126 up to 0,13, right-aligns in
    // ten characters and also widens for longer amounts.
    QTest::newRow("amount10") << "amount10" << 1234.5 << "  1.234,50";
    QTest::newRow("amount10 rounds") << "amount10" << 0.126 << "      0,13";
    QTest::newRow("amount10 negative") << "amount10" << -5.0 << "     -5,00";
    QTest::newRow("amount10 wider") << "amount10" << 12345678.9 << "12.345.678,90";
}

void TestKoxStr::countsInGermanLocale()
{
    QFETCH(QString, which);
    QFETCH(double, value);
    QFETCH(QString, expected);
    useGermanLocale();
    QString actual;
    // Results are computed here, after the locale switch; the data slot runs earlier and would
    // format with whatever locale was active then.
    if (which == u"noun")
        actual = CountWithNoun(qint64(value), u"Datei wurde"_s, u"Dateien wurden"_s);
    else if (which == u"count6")
        actual = FormatCount6(qint64(value));
    else
        actual = FormatAmount10(value);
    QCOMPARE(actual, expected);
}

void TestKoxStr::strToAmount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    // Under German settings dots are removed and the comma is the decimal mark, so '1.234,50'
    // becomes 1234.5.
    QTest::newRow("thousands and decimals") << "1.234,50" << 1234.5;
    QTest::newRow("decimal comma") << "12,5" << 12.5;
    QTest::newRow("integer") << "42" << 42.0;
    QTest::newRow("negative") << "-3,25" << -3.25;
    // Surrounding spaces are ignored; text that does not parse, including a lone sign or two
    // commas, gives 0 rather than an error.
    QTest::newRow("surrounding blanks") << "  7,5 " << 7.5;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks") << "   " << 0.0;
    QTest::newRow("plus alone") << " + " << 0.0;
    QTest::newRow("minus alone") << "-" << 0.0;
    QTest::newRow("not a number") << "abc" << 0.0;
    QTest::newRow("two commas") << "1,2,3" << 0.0;
    // Every dot is stripped before conversion, so '12.5' is read as 125, not 12.5.
    QTest::newRow("dot removed before conversion") << "12.5" << 125.0;
}

void TestKoxStr::strToAmount()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    useGermanLocale();
    QCOMPARE(StrToAmount(text), expected);
}

void TestKoxStr::strToAmountRemovesDotsInEveryLocale()
{
    // With US English settings dots are still stripped, so '12.5' gives 125, and '1,5' does not
    // parse and gives 0.
    useEnglishLocale();
    QCOMPARE(StrToAmount(u"12.5"_s), 125.0);
    QCOMPARE(StrToAmount(u"12"_s), 12.0);
    QCOMPARE(StrToAmount(u"1,5"_s), 0.0);
}

void TestKoxStr::numberFields_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    // ReplaceNumberField writes the value, zero-padded to the width, over the characters at a
    // 1-based position: in 'Nr0001x', position 3 with width 4 covers '0001', which becomes '0042'.
    // A wider value grows the text instead of being cut.
    QTest::newRow("replace in the middle") << ReplaceNumberField(u"Nr0001x"_s, 3, 4, 42) << u"Nr0042x"_s;
    QTest::newRow("replace grows the text") << ReplaceNumberField(u"Nr9999"_s, 3, 4, 10000) << u"Nr10000"_s;
    QTest::newRow("replace at the start") << ReplaceNumberField(u"12ab"_s, 1, 2, 7) << u"07ab"_s;
    // A position past the end appends the padded number right after the text, with no gap: 'ab'
    // becomes 'ab03'.
    QTest::newRow("replace beyond the end") << ReplaceNumberField(u"ab"_s, 5, 2, 3) << u"ab03"_s;
    // IncrementNumberField reads the field at the same 1-based position and width, adds 1 and
    // writes it back the same way, so '@kol9999' grows to '@kol10000'.
    QTest::newRow("increment probe name") << IncrementNumberField(u"@kol0000"_s, 5, 4) << u"@kol0001"_s;
    QTest::newRow("increment carries") << IncrementNumberField(u"@kol0009"_s, 5, 4) << u"@kol0010"_s;
    QTest::newRow("increment past width") << IncrementNumberField(u"@kol9999"_s, 5, 4) << u"@kol10000"_s;
    // A field that is not a number counts as 0, as does a field beyond the end of empty text,
    // which therefore gives '0001'.
    QTest::newRow("increment non number counts as 0")
        << IncrementNumberField(u"@kolabcd"_s, 5, 4) << u"@kol0001"_s;
    QTest::newRow("increment empty text") << IncrementNumberField(u""_s, 1, 4) << u"0001"_s;
    // Characters after the field are kept: in 'a12b' the field at position 2 with width 2 is '12',
    // giving 'a13b'.
    QTest::newRow("increment keeps the tail") << IncrementNumberField(u"a12b"_s, 2, 2) << u"a13b"_s;
}

void TestKoxStr::numberFields()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
    // IntMax and IntMin get a negative argument; these checks run once per row.
    QCOMPARE(IntMax(3, -4), 3);
    QCOMPARE(IntMin(3, -4), -4);
}

void TestKoxStr::fontToText()
{
    // The text has the form family;size;style mask;colour. A null font gives Arial, 10, no style
    // and colour 0, with a trailing separator that text from a real font lacks.
    QCOMPARE(FontToText(nullptr), QStringLiteral("Arial;10;0;0;"));

    QFont font(QStringLiteral("Courier New"), 12);
    // The colour argument goes into the last field as given.
    QCOMPARE(FontToText(&font, 255), QStringLiteral("Courier New;12;0;255"));
    font.setBold(true);
    font.setUnderline(true);
    // Bold is 1 in the mask, as textToFontAddsStyles shows, so bold plus underline gives 5 and
    // underline is 4.
    QCOMPARE(FontToText(&font, -16777208), QStringLiteral("Courier New;12;5;-16777208"));
    font.setBold(false);
    font.setItalic(true);
    font.setStrikeOut(true);
    // Underline is still set from before, so 14 covers underline together with italic and
    // strike-out; with no colour argument the last field is 0.
    QCOMPARE(FontToText(&font), QStringLiteral("Courier New;12;14;0"));
}

void TestKoxStr::textToFont()
{
    QFont font(QStringLiteral("Courier New"), 12);
    int color = 99;
    // Parsing the null-font text sets family and size, leaves no style on this plain font, and
    // overwrites colour 99 with 0.
    TextToFont(FontToText(nullptr), &font, &color);
    QCOMPARE(font.family(), QStringLiteral("Arial"));
    QCOMPARE(font.pointSize(), 10);
    QVERIFY(!font.bold() && !font.italic() && !font.underline() && !font.strikeOut());
    QCOMPARE(color, 0);

    // Round trip of a font with every style.
    QFont styled(QStringLiteral("Times"), 14);
    styled.setBold(true);
    styled.setItalic(true);
    styled.setUnderline(true);
    styled.setStrikeOut(true);
    QFont back;
    int backColor = 0;
    // A font with all four styles and a negative colour comes back unchanged from FontToText
    // followed by TextToFont.
    TextToFont(FontToText(&styled, -5), &back, &backColor);
    QCOMPARE(back.family(), QStringLiteral("Times"));
    QCOMPARE(back.pointSize(), 14);
    QVERIFY(back.bold() && back.italic() && back.underline() && back.strikeOut());
    QCOMPARE(backColor, -5);
}

void TestKoxStr::textToFontAddsStyles()
{
    QFont font(QStringLiteral("Arial"), 9);
    font.setItalic(true);
    int color = 0;
    TextToFont(QStringLiteral("Arial;9;1;0"), &font, &color);
    QVERIFY(font.bold());
    QVERIFY(font.italic()); // styles already on the font stay on
    TextToFont(QStringLiteral("Arial;9;0;0"), &font, &color);
    QVERIFY(font.bold() && font.italic()); // a 0 mask removes nothing
}

void TestKoxStr::textToFontRaisesOnBadField_data()
{
    // Each row has malformed font text, the expected German conversion-error message, and the
    // family, size and bold state expected after the error.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("bold");

    // The message quotes the field that failed to convert, even when that field is empty.
    QTest::newRow("empty size") << "Arial;;0;0" << s(u"'' ist kein gültiger Integerwert") << "Arial" << 12
                                << false;
    QTest::newRow("size not a number")
        << "Verdana;zwölf;1;0" << s(u"'zwölf' ist kein gültiger Integerwert") << "Verdana" << 12 << false;
    QTest::newRow("bad style") << "Arial;8;x;0" << s(u"'x' ist kein gültiger Integerwert") << "Arial" << 8
                               << false;
    // With only three fields the colour field is empty and fails after family, size and the bold
    // mask have been applied.
    QTest::newRow("missing colour") << "Arial;8;1" << s(u"'' ist kein gültiger Integerwert") << "Arial" << 8
                                    << true;
    QTest::newRow("bad colour") << "Arial;8;1;rot" << s(u"'rot' ist kein gültiger Integerwert") << "Arial"
                                << 8 << true;
}

void TestKoxStr::textToFontRaisesOnBadField()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, family);
    QFETCH(int, size);
    QFETCH(bool, bold);
    // The font starts as Courier New 12 and the colour as 77, so any value the failed call did not
    // touch can be recognised.
    QFont font(QStringLiteral("Courier New"), 12);
    int color = 77;
    try {
        TextToFont(text, &font, &color);
        // Reaching this line means TextToFont accepted bad text, which fails the row.
        QFAIL("no conversion error raised");
    } catch (const EConvertError &e) {
        QCOMPARE(e.Message(), message);
    }
    // Fields before the failing one are applied, the rest are not.
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pointSize(), size);
    QCOMPARE(font.bold(), bold);
    // In every row the colour keeps 77, including the two rows where only the colour field is bad.
    QCOMPARE(color, 77);
}

void TestKoxStr::textToFontIgnoresEmptyTextAndMissingFont()
{
    QFont font(QStringLiteral("Courier New"), 12);
    int color = 7;
    // An empty text changes neither the font nor the colour.
    TextToFont(QString(), &font, &color);
    QCOMPARE(font.family(), QStringLiteral("Courier New"));
    QCOMPARE(font.pointSize(), 12);
    QCOMPARE(color, 7);
    // With a null font pointer the text is not applied at all, so fields that would otherwise
    // raise are ignored and the colour stays unchanged.
    TextToFont(QStringLiteral("Arial;;x;y"), nullptr, &color); // must not raise
    QCOMPARE(color, 7);
}

void TestKoxStr::scrambleRoundTrip_data()
{
    // Each row is scrambled with its key and then unscrambled; the rows cover keys shorter and
    // longer than the text, Latin-1 letters, text identical to the key and empty text.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");

    QTest::newRow("ascii password") << "Geheim123!"
                                    << "Schluessel";
    QTest::newRow("key shorter than text") << "abcdefghijklmnop"
                                           << "xy";
    QTest::newRow("key longer than text") << "ab"
                                          << "langer Schluessel";
    QTest::newRow("latin1 characters") << s(u"Grüße ÄÖÜ ÿ") << s(u"käse");
    QTest::newRow("text equal to key gives zero bytes") << "abc"
                                                        << "abc";
    QTest::newRow("empty text") << ""
                                << "k";
}

void TestKoxStr::scrambleRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    const QString hex = ScrambleToHex(text, key);
    // Each character becomes exactly two hex digits, and only upper-case digits appear.
    QCOMPARE(hex.size(), text.size() * 2);
    for (QChar c : hex)
        QVERIFY2(QStringLiteral("0123456789ABCDEF").contains(c), qPrintable(hex));
    // Decoding with the same key must restore the text; the Latin-1 row shows that characters up
    // to ÿ survive the round trip.
    QCOMPARE(UnscrambleFromHex(hex, key), text);
}

void TestKoxStr::scrambleKnownValues_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    // 'A' (41) xor 'a' (61) = 20; 'B' (42) xor 'b' (62) = 20; 'C' (43) xor 'a' (61) = 22
    QTest::newRow("key cycles") << ScrambleToHex(u"ABC"_s, u"ab"_s) << u"202022"_s;
    // 0x0A xor 0xF0 is 0xFA, written with upper-case digits.
    QTest::newRow("two upper-case digits")
        << ScrambleToHex(QString(QChar(0x0A)), QString(QChar(0xF0))) << "FA";
    // Only the low byte of each character is used: 0x2041 keeps 0x41, and 0x41 xor 0x61 ('a') is
    // 0x20.
    QTest::newRow("high byte is lost") << ScrambleToHex(QString(QChar(0x2041)), u"a"_s) << u"20"_s;
    // With an empty key neither direction converts: scrambling returns the plain text, and
    // unscrambling returns its input even when that input is not valid hex.
    QTest::newRow("empty key scramble returns text") << ScrambleToHex(u"Klartext"_s, u""_s) << u"Klartext"_s;
    QTest::newRow("empty key unscramble returns input") << UnscrambleFromHex(u"4G"_s, u""_s) << u"4G"_s;
    // Any invalid digit discards the whole result, including pairs already decoded before it.
    QTest::newRow("bad digit gives empty") << UnscrambleFromHex(u"4G"_s, u"k"_s) << u""_s;
    QTest::newRow("bad digit after good pairs") << UnscrambleFromHex(u"202022Z0"_s, u"ab"_s) << u""_s;
    QTest::newRow("lower-case digits accepted") << UnscrambleFromHex(u"2a"_s, QString(QChar(0))) << u"*"_s;
    // Decoding works on whole pairs; a trailing lone digit is dropped, so '2020225' still gives
    // 'ABC'.
    QTest::newRow("final unpaired digit ignored") << UnscrambleFromHex(u"2020225"_s, u"ab"_s) << u"ABC"_s;
    QTest::newRow("empty hex") << UnscrambleFromHex(u""_s, u"ab"_s) << u""_s;
}

void TestKoxStr::scrambleKnownValues()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestKoxStr::hexDigitValue_data()
{
    // HexDigitValue maps 0-9, A-F and a-f to 0 through 15 and everything else to 255.
    QTest::addColumn<QChar>("c");
    QTest::addColumn<int>("value");

    QTest::newRow("0") << QChar(u'0') << 0;
    QTest::newRow("9") << QChar(u'9') << 9;
    QTest::newRow("A") << QChar(u'A') << 10;
    QTest::newRow("F") << QChar(u'F') << 15;
    QTest::newRow("a") << QChar(u'a') << 10;
    QTest::newRow("f") << QChar(u'f') << 15;
    QTest::newRow("G") << QChar(u'G') << 255;
    QTest::newRow("g") << QChar(u'g') << 255;
    QTest::newRow("blank") << QChar(u' ') << 255;
    // Only ASCII digits and letters count; an Arabic-Indic digit and a fullwidth A both give 255.
    QTest::newRow("arabic-indic digit") << QChar(u'\u0663') << 255;
    QTest::newRow("fullwidth A") << QChar(u'\uFF21') << 255;
}

void TestKoxStr::hexDigitValue()
{
    QFETCH(QChar, c);
    QFETCH(int, value);
    QCOMPARE(HexDigitValue(c), value);
}

void TestKoxStr::commandLine_data()
{
    // Each row sets the parameter list, then asks ParamPresent and ParamValue about one prefix.
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("value");

    // The prefix must match the start of a parameter, ignoring case; ParamValue returns the rest
    // of that parameter, trimmed and upper-cased.
    QTest::newRow("date switch any case")
        << QStringList { u"/systemdatum=01.02.2016"_s } << u"/Systemdatum="_s << true << u"01.02.2016"_s;
    QTest::newRow("value is upper-cased")
        << QStringList { u"/Name=abc"_s } << u"/Name="_s << true << u"ABC"_s;
    // When several parameters match, the last one wins, whatever the case of its prefix.
    QTest::newRow("later parameter wins")
        << QStringList { u"/Name=erst"_s, u"x"_s, u"/NAME=zweit"_s } << u"/name="_s << true << u"ZWEIT"_s;
    QTest::newRow("value trimmed") << QStringList { u"/Name=  a b  "_s } << u"/Name="_s << true << u"A B"_s;
    // Matching folds ß to SS, so '/Größe=' is found by '/grÖsse='; umlauts in the prefix match
    // either case, and in the value they are upper-cased.
    QTest::newRow("sharp s folds to SS")
        << QStringList { s(u"/Größe=klein") } << s(u"/grÖsse=") << true << "KLEIN";
    QTest::newRow("umlaut prefix") << QStringList { s(u"/Äpfel=grün") } << s(u"/äpfel=") << true
                                   << s(u"GRÜN");
    // A prefix that appears later inside a parameter does not count.
    QTest::newRow("only the start counts")
        << QStringList { u"x/Name=abc"_s } << u"/Name="_s << false << u""_s;
    // A parameter equal to the prefix is present with an empty value.
    QTest::newRow("switch without value") << QStringList { u"/8x6"_s } << u"/8X6"_s << true << u""_s;
    // An empty prefix is never reported as present.
    QTest::newRow("empty prefix matches nothing") << QStringList { u"abc"_s } << u""_s << false << u""_s;
    QTest::newRow("no parameters") << QStringList {} << "/Name=" << false << "";
    QTest::newRow("parameter with blanks")
        << QStringList { u"/Pfad=C:\\Eigene Dateien"_s } << u"/pfad="_s << true << u"C:\\EIGENE DATEIEN"_s;
}

void TestKoxStr::commandLine()
{
    QFETCH(QStringList, params);
    QFETCH(QString, prefix);
    QFETCH(bool, present);
    QFETCH(QString, value);
    // Replaces the parameter list that the lookups read; cleanup clears it again with
    // std::nullopt.
    SetCommandLineParameters(params);
    QCOMPARE(ParamPresent(prefix), present);
    QCOMPARE(ParamValue(prefix), value);
}

void TestKoxStr::has8X6Switch_data()
{
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<bool>("expected");

    // A parameter starting with 8X6, in any case and with or without a leading slash, sets the
    // switch even with more characters after it, and it may sit anywhere in the list.
    QTest::newRow("slash form") << QStringList { u"/8X6"_s } << true;
    QTest::newRow("plain form lower case") << QStringList { u"8x6"_s } << true;
    QTest::newRow("with suffix") << QStringList { u"/8x600"_s } << true;
    QTest::newRow("among others") << QStringList { u"/a"_s, u"8X6=1"_s } << true;
    // '/800x600' does not contain the switch text, and an empty list never sets it.
    QTest::newRow("absent") << QStringList { u"/800x600"_s } << false;
    QTest::newRow("none") << QStringList {} << false;
}

void TestKoxStr::has8X6Switch()
{
    QFETCH(QStringList, params);
    QFETCH(bool, expected);
    SetCommandLineParameters(params);
    QCOMPARE(Has8X6Switch(), expected);
}

// QTEST_MAIN supplies main, which creates the Qt application and runs every test slot; the moc
// file included below holds the meta-object code for the Q_OBJECT class defined in this file.
QTEST_MAIN(TestKoxStr)
#include "tst_kox_str.moc"
