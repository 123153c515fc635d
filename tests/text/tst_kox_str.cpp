#include "text/kox_str.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"

#include <QFont>
#include <QLocale>
#include <QTest>

using namespace kol;

Q_DECLARE_METATYPE(kol::PathStyle)

namespace {

QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

void useGermanLocale()
{
    SetGlobalFormatSettings(FormatSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany)));
}

void useEnglishLocale()
{
    SetGlobalFormatSettings(FormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates)));
}

} // namespace

class TestKoxStr : public QObject
{
    Q_OBJECT

private slots:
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
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    const QChar star = QLatin1Char('*');
    const QChar zero = QLatin1Char('0');

    QTest::newRow("pad right blank") << PadRightBlank("ab", 4) << "ab  ";
    QTest::newRow("pad right blank already long") << PadRightBlank("abcde", 4) << "abcde";
    QTest::newRow("pad right blank width 0") << PadRightBlank("ab", 0) << "ab";
    QTest::newRow("pad right blank negative width") << PadRightBlank("ab", -3) << "ab";
    QTest::newRow("pad left blank") << PadLeftBlank("ab", 5) << "   ab";
    QTest::newRow("pad left blank empty") << PadLeftBlank("", 2) << "  ";
    QTest::newRow("pad right char") << PadRightChar("7", star, 3) << "7**";
    QTest::newRow("pad left char") << PadLeftChar("7", 3, star) << "**7";
    QTest::newRow("pad left char long") << PadLeftChar("1234", 3, star) << "1234";
    QTest::newRow("pad left zero") << PadLeftZero("42", 5) << "00042";
    QTest::newRow("pad left zero equal") << PadLeftZero("42", 2) << "42";
    QTest::newRow("repeat minus 80") << RepeatChar(QLatin1Char('-'), 80) << QString(80, QLatin1Char('-'));
    QTest::newRow("repeat zero count") << RepeatChar(QLatin1Char('='), 0) << "";
    QTest::newRow("repeat negative count") << RepeatChar(QLatin1Char('='), -2) << "";
    QTest::newRow("center odd difference goes left") << CenterChar("ab", 5, star) << "**ab*";
    QTest::newRow("center even difference") << CenterChar("ab", 6, star) << "**ab**";
    QTest::newRow("center one more") << CenterChar("ab", 3, star) << "*ab";
    QTest::newRow("center already long") << CenterChar("abcdef", 3, star) << "abcdef";
    QTest::newRow("center empty") << CenterChar("", 3, star) << "***";
    QTest::newRow("center blank") << CenterBlank("x", 4) << "  x ";
    QTest::newRow("fix left pads") << FixWidthLeft("ab", 4, star) << "ab**";
    QTest::newRow("fix left cuts") << FixWidthLeft("abcdef", 3, star) << "abc";
    QTest::newRow("fix left width 0") << FixWidthLeft("abc", 0, star) << "";
    QTest::newRow("fix left negative width") << FixWidthLeft("abc", -1, star) << "";
    QTest::newRow("fix right pads") << FixWidthRight("7", 3, zero) << "007";
    QTest::newRow("fix right cuts the end") << FixWidthRight("abcdef", 3, zero) << "abc";
    QTest::newRow("fix right width 0") << FixWidthRight("abc", 0, zero) << "";
    QTest::newRow("int2 one digit") << IntToStr2(5) << "05";
    QTest::newRow("int2 seven") << IntToStr2(7) << "07";
    QTest::newRow("int2 two digits") << IntToStr2(12) << "12";
    QTest::newRow("int2 three digits") << IntToStr2(100) << "100";
    QTest::newRow("int2 123") << IntToStr2(123) << "123";
    QTest::newRow("int2 negative") << IntToStr2(-5) << "-5";
    QTest::newRow("int2 zero") << IntToStr2(0) << "00";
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

    QTest::newRow("trim right") << TrimRightBlank("  a b  ") << "  a b";
    QTest::newRow("trim left") << TrimLeftBlank("  a b  ") << "a b  ";
    QTest::newRow("trim both") << TrimBlank("  a b  ") << "a b";
    QTest::newRow("trim only spaces") << TrimBlank("    ") << "";
    QTest::newRow("trim empty") << TrimBlank("") << "";
    QTest::newRow("leading tab is not blank") << TrimBlank("\t a ") << "\t a";
    QTest::newRow("trailing newline is not blank") << TrimBlank(" a\n") << "a\n";
    QTest::newRow("trim right keeps tab") << TrimRightBlank("a\t ") << "a\t";
    QTest::newRow("cut at last blank") << CutAtLastBlank("das ist gut") << "das ist ";
    QTest::newRow("cut ignores last character blank") << CutAtLastBlank("ab cd ") << "ab ";
    QTest::newRow("cut without blank drops last char") << CutAtLastBlank("abcdef") << "abcde";
    QTest::newRow("cut blank at first position") << CutAtLastBlank(" abc") << " ";
    QTest::newRow("cut only trailing blank") << CutAtLastBlank("abc ") << "abc";
    QTest::newRow("cut one character") << CutAtLastBlank("a") << "";
    QTest::newRow("cut one blank") << CutAtLastBlank(" ") << "";
    QTest::newRow("cut empty") << CutAtLastBlank("") << "";
}

void TestKoxStr::blanks()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestKoxStr::sameTrimmedText_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::addColumn<bool>("isBlankA");

    QTest::newRow("extension with blanks and case") << " .TMP "
                                                    << ".tmp" << true << false;
    QTest::newRow("extension without dot differs") << "tmp"
                                                   << ".tmp" << false << false;
    QTest::newRow("umlauts fold") << s(u"ÄRGER") << s(u" ärger") << true << false;
    QTest::newRow("tab is not trimmed") << "\tx"
                                        << "x" << false << false;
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

    QTest::newRow("first char") << QString(FirstChar("abc")) << "a";
    QTest::newRow("first char of empty is NUL") << QString(FirstChar("")) << QString(QChar());
    QTest::newRow("last char") << QString(LastChar("abc")) << "c";
    QTest::newRow("last char of empty is NUL") << QString(LastChar("")) << QString(QChar());
    QTest::newRow("remove trailing of empty") << RemoveTrailingChar("", bs) << "";
    QTest::newRow("remove trailing drive root") << RemoveTrailingChar("D:\\", bs) << "D:";
    QTest::newRow("remove trailing absent") << RemoveTrailingChar("D:", bs) << "D:";
    QTest::newRow("remove trailing only one") << RemoveTrailingChar("C:\\Backup\\\\", bs) << "C:\\Backup\\";
    QTest::newRow("ensure trailing of empty") << EnsureTrailingChar("", bs) << "\\";
    QTest::newRow("ensure trailing appends") << EnsureTrailingChar("C:\\a", bs) << "C:\\a\\";
    QTest::newRow("ensure trailing present") << EnsureTrailingChar("C:\\a\\", bs) << "C:\\a\\";
}

void TestKoxStr::characters()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestKoxStr::paths_data()
{
    QTest::addColumn<PathStyle>("style");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("withSeparator");
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("nameOnly");
    QTest::addColumn<QString>("afterColon");

    const PathStyle w = PathStyle::Windows;
    const PathStyle p = PathStyle::Posix;
    QTest::newRow("win file") << w << "C:\\a\\b.txt"
                              << "C:\\a\\b.txt\\"
                              << "C:\\a\\"
                              << ".txt"
                              << "b"
                              << "\\a\\b.txt";
    QTest::newRow("win drive relative") << w << "C:b"
                                        << "C:b\\"
                                        << "C:"
                                        << ""
                                        << "b"
                                        << "b";
    QTest::newRow("win two extensions") << w << "C:\\Daten\\archiv.tar.gz"
                                        << "C:\\Daten\\archiv.tar.gz\\"
                                        << "C:\\Daten\\"
                                        << ".gz"
                                        << "archiv.tar"
                                        << "\\Daten\\archiv.tar.gz";
    QTest::newRow("win dot in folder only") << w << "C:\\Daten.alt\\readme"
                                            << "C:\\Daten.alt\\readme\\"
                                            << "C:\\Daten.alt\\"
                                            << ""
                                            << "readme"
                                            << "\\Daten.alt\\readme";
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
    QTest::newRow("win folder") << w << "C:\\Users\\"
                                << "C:\\Users\\"
                                << "C:\\Users\\"
                                << ""
                                << ""
                                << "\\Users\\";
    QTest::newRow("win unc") << w << "\\\\srv\\share"
                             << "\\\\srv\\share\\"
                             << "\\\\srv\\"
                             << ""
                             << "share"
                             << "\\\\srv\\share";
    QTest::newRow("win empty") << w << ""
                               << ""
                               << ""
                               << ""
                               << ""
                               << "";
    QTest::newRow("win slash is no separator") << w << "a/b.c"
                                               << "a/b.c\\"
                                               << ""
                                               << ".c"
                                               << "a/b"
                                               << "a/b.c";

    QTest::newRow("posix file") << p << "/home/a/b.txt"
                                << "/home/a/b.txt/"
                                << "/home/a/"
                                << ".txt"
                                << "b"
                                << "/home/a/b.txt";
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
    QCOMPARE(IncludeBackslash(path, style), withSeparator);
    QCOMPARE(FilePathOf(path, style), filePath);
    QCOMPARE(FileExtOf(path, style), ext);
    QCOMPARE(FileNameOnly(path, style), nameOnly);
    QCOMPARE(TextAfterColon(path, style), afterColon);
    // This system's style is POSIX.
    if (style == PathStyle::Posix) {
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
    QTest::newRow("no rescan of inserted text") << "aa"
                                                << "a"
                                                << "aa"
                                                << "aaaa";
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
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");

    QTest::newRow("field 0") << "4711; Meier ;x" << 0 << "4711";
    QTest::newRow("field 1 trimmed") << "4711; Meier ;x" << 1 << "Meier";
    QTest::newRow("last field without separator") << "4711; Meier ;x" << 2 << "x";
    QTest::newRow("beyond the end") << "4711; Meier ;x" << 3 << "";
    QTest::newRow("far beyond the end") << "4711; Meier ;x" << 99 << "";
    QTest::newRow("field 0 keeps spaces") << " a ;b" << 0 << " a ";
    QTest::newRow("field 1 after spaced field 0") << " a ;b" << 1 << "b";
    QTest::newRow("after trailing separator") << "a;b;" << 2 << "";
    QTest::newRow("empty text field 0") << "" << 0 << "";
    QTest::newRow("empty text field 1") << "" << 1 << "";
    QTest::newRow("no separator field 0 whole") << " x " << 0 << " x ";
    QTest::newRow("no separator field 1") << "x" << 1 << "";
    QTest::newRow("negative index") << "a;b" << -1 << "";
    QTest::newRow("empty middle field") << "a;;c" << 1 << "";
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
    piped.replace(QLatin1Char(';'), QLatin1Char('|'));
    QCOMPARE(GetField(piped, QLatin1Char('|'), index), expected);
}

void TestKoxStr::fieldInts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expected");

    QTest::newRow("field 0") << "12;34;x" << 0 << 12;
    QTest::newRow("field 1 trimmed") << "12; 34 ;x" << 1 << 34;
    QTest::newRow("negative number") << "-7;" << 0 << -7;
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
    piped.replace(QLatin1Char(';'), QLatin1Char('#'));
    QCOMPARE(GetFieldInt(piped, QLatin1Char('#'), index, -1), expected);
}

void TestKoxStr::makeAndCount_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    QTest::newRow("make list field replaces separator") << MakeListField("a;b") << "a b;";
    QTest::newRow("make field trims") << MakeField("a;b ", QLatin1Char(';')) << "a b;";
    QTest::newRow("make field empty") << MakeField("", QLatin1Char(';')) << ";";
    QTest::newRow("make field other separator") << MakeField(" x|y ", QLatin1Char('|')) << "x y|";
    QTest::newRow("make list field keeps tab") << MakeListField("\tx") << "\tx;";
    QTest::newRow("count char") << QString::number(CountChar("a;b;c;", QLatin1Char(';'))) << "3";
    QTest::newRow("count char none") << QString::number(CountChar("abc", QLatin1Char(';'))) << "0";
    QTest::newRow("count list separators") << QString::number(CountListSeparators("4711;Meier;")) << "2";
    QTest::newRow("join both") << JoinNonEmpty(" a ", "b ", ", ") << "a, b";
    QTest::newRow("join first only") << JoinNonEmpty("a", "  ", ", ") << "a";
    QTest::newRow("join second only") << JoinNonEmpty("", " b", ", ") << "b";
    QTest::newRow("join none") << JoinNonEmpty(" ", "", ", ") << "";
}

void TestKoxStr::makeAndCount()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestKoxStr::keyTextPairRoundTrip()
{
    const QString stored = MakeListField("4711") + MakeListField("Meier; Sohn");
    QCOMPARE(stored, QStringLiteral("4711;Meier  Sohn;"));
    QCOMPARE(GetListField(stored, 0), QStringLiteral("4711"));
    QCOMPARE(GetListField(stored, 1), QStringLiteral("Meier  Sohn"));
    QCOMPARE(GetListField(stored, 2), QString());
}

void TestKoxStr::yesNoWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isTrue");
    QTest::addColumn<int>("boolDef"); // 0 false, 1 true, -1 the default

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
    QCOMPARE(TextToBoolDef(text, false), boolDef == -1 ? false : bool(boolDef));
    QCOMPARE(TextToBoolDef(text, true), boolDef == -1 ? true : bool(boolDef));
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

    QTest::newRow("noun one") << "noun" << 1.0 << "1 Datei wurde";
    QTest::newRow("noun zero") << "noun" << 0.0 << "0 Dateien wurden";
    QTest::newRow("noun two") << "noun" << 2.0 << "2 Dateien wurden";
    QTest::newRow("noun thousands") << "noun" << 1234.0 << "1.234 Dateien wurden";
    QTest::newRow("noun millions") << "noun" << 1234567.0 << "1.234.567 Dateien wurden";
    QTest::newRow("noun minus one is plural") << "noun" << -1.0 << "-1 Dateien wurden";
    QTest::newRow("count6 small") << "count6" << 42.0 << "    42";
    QTest::newRow("count6 thousands") << "count6" << 1234.0 << " 1.234";
    QTest::newRow("count6 wider than 6") << "count6" << 1234567.0 << "1.234.567";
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
    if (which == u"noun")
        actual = CountWithNoun(qint64(value), "Datei wurde", "Dateien wurden");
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

    QTest::newRow("thousands and decimals") << "1.234,50" << 1234.5;
    QTest::newRow("decimal comma") << "12,5" << 12.5;
    QTest::newRow("integer") << "42" << 42.0;
    QTest::newRow("negative") << "-3,25" << -3.25;
    QTest::newRow("surrounding blanks") << "  7,5 " << 7.5;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks") << "   " << 0.0;
    QTest::newRow("plus alone") << " + " << 0.0;
    QTest::newRow("minus alone") << "-" << 0.0;
    QTest::newRow("not a number") << "abc" << 0.0;
    QTest::newRow("two commas") << "1,2,3" << 0.0;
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
    useEnglishLocale();
    QCOMPARE(StrToAmount("12.5"), 125.0);
    QCOMPARE(StrToAmount("12"), 12.0);
    QCOMPARE(StrToAmount("1,5"), 0.0);
}

void TestKoxStr::numberFields_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    QTest::newRow("replace in the middle") << ReplaceNumberField("Nr0001x", 3, 4, 42) << "Nr0042x";
    QTest::newRow("replace grows the text") << ReplaceNumberField("Nr9999", 3, 4, 10000) << "Nr10000";
    QTest::newRow("replace at the start") << ReplaceNumberField("12ab", 1, 2, 7) << "07ab";
    QTest::newRow("replace beyond the end") << ReplaceNumberField("ab", 5, 2, 3) << "ab03";
    QTest::newRow("increment probe name") << IncrementNumberField("@kol0000", 5, 4) << "@kol0001";
    QTest::newRow("increment carries") << IncrementNumberField("@kol0009", 5, 4) << "@kol0010";
    QTest::newRow("increment past width") << IncrementNumberField("@kol9999", 5, 4) << "@kol10000";
    QTest::newRow("increment non number counts as 0") << IncrementNumberField("@kolabcd", 5, 4) << "@kol0001";
    QTest::newRow("increment empty text") << IncrementNumberField("", 1, 4) << "0001";
    QTest::newRow("increment keeps the tail") << IncrementNumberField("a12b", 2, 2) << "a13b";
}

void TestKoxStr::numberFields()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
    QCOMPARE(IntMax(3, -4), 3);
    QCOMPARE(IntMin(3, -4), -4);
}

void TestKoxStr::fontToText()
{
    QCOMPARE(FontToText(nullptr), QStringLiteral("Arial;10;0;0;"));

    QFont font(QStringLiteral("Courier New"), 12);
    QCOMPARE(FontToText(&font, 255), QStringLiteral("Courier New;12;0;255"));
    font.setBold(true);
    font.setUnderline(true);
    QCOMPARE(FontToText(&font, -16777208), QStringLiteral("Courier New;12;5;-16777208"));
    font.setBold(false);
    font.setItalic(true);
    font.setStrikeOut(true);
    QCOMPARE(FontToText(&font), QStringLiteral("Courier New;12;14;0"));
}

void TestKoxStr::textToFont()
{
    QFont font(QStringLiteral("Courier New"), 12);
    int color = 99;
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
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("bold");

    QTest::newRow("empty size") << "Arial;;0;0" << s(u"'' ist kein gültiger Integerwert") << "Arial" << 12
                                << false;
    QTest::newRow("size not a number")
        << "Verdana;zwölf;1;0" << s(u"'zwölf' ist kein gültiger Integerwert") << "Verdana" << 12 << false;
    QTest::newRow("bad style") << "Arial;8;x;0" << s(u"'x' ist kein gültiger Integerwert") << "Arial" << 8
                               << false;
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
    QFont font(QStringLiteral("Courier New"), 12);
    int color = 77;
    try {
        TextToFont(text, &font, &color);
        QFAIL("no conversion error raised");
    } catch (const EConvertError &e) {
        QCOMPARE(e.Message(), message);
    }
    // Fields before the failing one are applied, the rest are not.
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pointSize(), size);
    QCOMPARE(font.bold(), bold);
    QCOMPARE(color, 77);
}

void TestKoxStr::textToFontIgnoresEmptyTextAndMissingFont()
{
    QFont font(QStringLiteral("Courier New"), 12);
    int color = 7;
    TextToFont(QString(), &font, &color);
    QCOMPARE(font.family(), QStringLiteral("Courier New"));
    QCOMPARE(font.pointSize(), 12);
    QCOMPARE(color, 7);
    TextToFont(QStringLiteral("Arial;;x;y"), nullptr, &color); // must not raise
    QCOMPARE(color, 7);
}

void TestKoxStr::scrambleRoundTrip_data()
{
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
    QCOMPARE(hex.size(), text.size() * 2);
    for (QChar c : hex)
        QVERIFY2(QStringLiteral("0123456789ABCDEF").contains(c), qPrintable(hex));
    QCOMPARE(UnscrambleFromHex(hex, key), text);
}

void TestKoxStr::scrambleKnownValues_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    // 'A' (41) xor 'a' (61) = 20; 'B' (42) xor 'b' (62) = 20; 'C' (43) xor 'a' (61) = 22
    QTest::newRow("key cycles") << ScrambleToHex("ABC", "ab") << "202022";
    QTest::newRow("two upper-case digits")
        << ScrambleToHex(QString(QChar(0x0A)), QString(QChar(0xF0))) << "FA";
    QTest::newRow("high byte is lost") << ScrambleToHex(QString(QChar(0x2041)), "a") << "20";
    QTest::newRow("empty key scramble returns text") << ScrambleToHex("Klartext", "") << "Klartext";
    QTest::newRow("empty key unscramble returns input") << UnscrambleFromHex("4G", "") << "4G";
    QTest::newRow("bad digit gives empty") << UnscrambleFromHex("4G", "k") << "";
    QTest::newRow("bad digit after good pairs") << UnscrambleFromHex("202022Z0", "ab") << "";
    QTest::newRow("lower-case digits accepted") << UnscrambleFromHex("2a", QString(QChar(0))) << "*";
    QTest::newRow("final unpaired digit ignored") << UnscrambleFromHex("2020225", "ab") << "ABC";
    QTest::newRow("empty hex") << UnscrambleFromHex("", "ab") << "";
}

void TestKoxStr::scrambleKnownValues()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestKoxStr::hexDigitValue_data()
{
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
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("value");

    QTest::newRow("date switch any case")
        << QStringList { "/systemdatum=01.02.2016" } << "/Systemdatum=" << true << "01.02.2016";
    QTest::newRow("value is upper-cased") << QStringList { "/Name=abc" } << "/Name=" << true << "ABC";
    QTest::newRow("later parameter wins")
        << QStringList { "/Name=erst", "x", "/NAME=zweit" } << "/name=" << true << "ZWEIT";
    QTest::newRow("value trimmed") << QStringList { "/Name=  a b  " } << "/Name=" << true << "A B";
    QTest::newRow("sharp s folds to SS")
        << QStringList { s(u"/Größe=klein") } << s(u"/grÖsse=") << true << "KLEIN";
    QTest::newRow("umlaut prefix") << QStringList { s(u"/Äpfel=grün") } << s(u"/äpfel=") << true
                                   << s(u"GRÜN");
    QTest::newRow("only the start counts") << QStringList { "x/Name=abc" } << "/Name=" << false << "";
    QTest::newRow("switch without value") << QStringList { "/8x6" } << "/8X6" << true << "";
    QTest::newRow("empty prefix matches nothing") << QStringList { "abc" } << "" << false << "";
    QTest::newRow("no parameters") << QStringList {} << "/Name=" << false << "";
    QTest::newRow("parameter with blanks")
        << QStringList { "/Pfad=C:\\Eigene Dateien" } << "/pfad=" << true << "C:\\EIGENE DATEIEN";
}

void TestKoxStr::commandLine()
{
    QFETCH(QStringList, params);
    QFETCH(QString, prefix);
    QFETCH(bool, present);
    QFETCH(QString, value);
    SetCommandLineParameters(params);
    QCOMPARE(ParamPresent(prefix), present);
    QCOMPARE(ParamValue(prefix), value);
}

void TestKoxStr::has8X6Switch_data()
{
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<bool>("expected");

    QTest::newRow("slash form") << QStringList { "/8X6" } << true;
    QTest::newRow("plain form lower case") << QStringList { "8x6" } << true;
    QTest::newRow("with suffix") << QStringList { "/8x600" } << true;
    QTest::newRow("among others") << QStringList { "/a", "8X6=1" } << true;
    QTest::newRow("absent") << QStringList { "/800x600" } << false;
    QTest::newRow("none") << QStringList {} << false;
}

void TestKoxStr::has8X6Switch()
{
    QFETCH(QStringList, params);
    QFETCH(bool, expected);
    SetCommandLineParameters(params);
    QCOMPARE(Has8X6Switch(), expected);
}

QTEST_MAIN(TestKoxStr)
#include "tst_kox_str.moc"
