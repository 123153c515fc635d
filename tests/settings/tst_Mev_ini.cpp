/*
 * Tests TmevIniFile, the settings-file class, against files in a fresh temporary directory for
 * each slot: raw files are made with TestTree, read through the class, and written files are
 * compared byte for byte. initTestCase fixes the process-wide format settings to dotted dates,
 * colon times and comma decimals, which every stored text below assumes; floatsArePlainNumbersOnly
 * changes the separators per row and restores them. The form-aware mev members derive section
 * names from a widget's class, so Tam_Main and the namespaced TRahmen are used as window classes.
 * init redirects HOME and the XDG folders into the temporary directory so the shared file lands
 * there, and cleanup releases that shared instance.
 */
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/ProfileIni.h"
#include "settings/Mev_ini.h"
#include "settings/mev_SHFolder.h"
#include "support/TestTree.h"
#include "text/kox_str.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace kol;
using kol::test::TestTree;
using namespace Qt::StringLiterals;

// A window class of the program, as its settings sections name it.
class Tam_Main : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

namespace Pelomar {
// A class inside a namespace: sectionNames shows that the namespace is left out of its section
// name, and boundsOfFrameAreSizeOnly uses it as a child widget.
class TRahmen : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};
} // namespace Pelomar

class tst_Mev_ini : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void integerReading_data();
    void integerReading();
    void booleanReading_data();
    void booleanReading();
    void writtenForms();
    void dateTimeAndFloatRoundTrip();
    void unparsableValuesGiveDefaults_data();
    void unparsableValuesGiveDefaults();
    void binaryStream();
    void longValueIsReadWhole();
    void floatsArePlainNumbersOnly_data();
    void floatsArePlainNumbersOnly();

    void sectionNames();
    void formAwareMembers();
    void mevReadInteger_data();
    void mevReadInteger();
    void stringLists();
    void stringListCounts_data();
    void stringListCounts();
    void boundsOfNormalAndMaximizedForm();
    void fixedDialogIsNotMaximized();
    void boundsOfFrameAreSizeOnly();

    void writeErrorNamesTheFile();
    void updateIsOneCommit();
    void fileChangedOutsideIsReadAnew();
    void sharedIniFile_data();
    void sharedIniFile();

private:
    // Replaced by init for each slot, so every slot starts without a file; QTemporaryDir removes
    // the directory when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    // Copy of the format settings as they were at start, taken before initTestCase changes them.
    FormatSettings m_savedSettings;
};

void tst_Mev_ini::initTestCase()
{
    // Day.month.year with dots, colon times, comma decimals and dot grouping: the stored forms in
    // writtenForms, such as 15.04.2016, 09:05:07 and 1234,5, follow from these.
    m_savedSettings = GlobalFormatSettings();
    FormatSettings fs = m_savedSettings;
    fs.shortDateFormat = QStringLiteral("dd.mm.yyyy");
    fs.dateSeparator = QLatin1Char('.');
    fs.longTimeFormat = QStringLiteral("hh:nn:ss");
    fs.timeSeparator = QLatin1Char(':');
    fs.decimalSeparator = QLatin1Char(',');
    fs.thousandSeparator = QLatin1Char('.');
    SetGlobalFormatSettings(fs);
}

void tst_Mev_ini::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = m_dir->filePath(QStringLiteral("test.ini"));
    const QString root = m_dir->path();
    // Pointing HOME and the XDG folders into the temporary directory keeps the shared file of
    // sharedIniFile there; the folders need not exist yet.
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/home/.local/share")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/home/.config")));
}

void tst_Mev_ini::cleanup()
{
    // Drops the shared instance so the next slot builds it anew from its own environment and
    // application path.
    ReleaseSharedIniFile();
    SetApplicationFilePath(QString());
}

void tst_Mev_ini::integerReading_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << QByteArray("42") << 42;
    QTest::newRow("negative") << QByteArray("-7") << -7;
    QTest::newRow("plus sign") << QByteArray("+5") << 5;
    QTest::newRow("blanks around") << QByteArray("  12  ") << 12;
    // Hex is accepted after 0x, 0X or a dollar sign, with upper or lower digits.
    QTest::newRow("0x hex") << QByteArray("0x1F") << 31;
    QTest::newRow("0X hex, lower digits") << QByteArray("0Xff") << 255;
    QTest::newRow("dollar hex") << QByteArray("$FF") << 255;
    // Eight hex digits fill all 32 bits and read as the signed value, so FFFFFFFF gives -1; a
    // ninth digit overflows to the default.
    QTest::newRow("dollar hex all bits") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483647 - 1);
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
    // One above the largest int is out of range and gives the default -99, as does every malformed
    // text below; only blanks at the ends are allowed.
    QTest::newRow("too large") << QByteArray("2147483648") << -99;
    QTest::newRow("hex too long") << QByteArray("$100000000") << -99;
    QTest::newRow("0x alone") << QByteArray("0x") << -99;
    QTest::newRow("dollar alone") << QByteArray("$") << -99;
    QTest::newRow("trailing letters") << QByteArray("12a") << -99;
    QTest::newRow("bad hex digit") << QByteArray("0x1G") << -99;
    QTest::newRow("sign alone") << QByteArray("-") << -99;
    QTest::newRow("inner blank") << QByteArray("1 2") << -99;
    QTest::newRow("yes word") << QByteArray("Ja") << -99;
    QTest::newRow("empty") << QByteArray("") << -99;
    // Even with the comma as decimal separator, 1,5 is no integer.
    QTest::newRow("float") << QByteArray("1,5") << -99;
}

void tst_Mev_ini::integerReading()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, expected);
    QVERIFY(TestTree::createFile(m_file, "[S]\nWert=" + stored + "\n"));
    TmevIniFile ini(m_file);
    // -99 is the default, so the rows expecting -99 are the ones that fail to parse.
    QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("Wert"), -99), expected);
}

void tst_Mev_ini::booleanReading_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");
    QTest::newRow("1") << QByteArray("b=1") << false << true;
    QTest::newRow("0") << QByteArray("b=0") << true << false;
    // Any integer other than 0 counts as true, negative ones included.
    QTest::newRow("2 is true") << QByteArray("b=2") << false << true;
    QTest::newRow("-1 is true") << QByteArray("b=-1") << false << true;
    // Text that is no integer gives the default, so both defaults are tried to show that nothing
    // is derived from the word.
    QTest::newRow("Ja gives default true") << QByteArray("b=Ja") << true << true;
    QTest::newRow("Ja gives default false") << QByteArray("b=Ja") << false << false;
    QTest::newRow("empty gives default") << QByteArray("b=") << true << true;
    QTest::newRow("missing gives default") << QByteArray("c=1") << true << true;
}

void tst_Mev_ini::booleanReading()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    QVERIFY(TestTree::createFile(m_file, "[S]\n" + line + "\n"));
    TmevIniFile ini(m_file);
    QCOMPARE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("b"), defaultValue), expected);
}

void tst_Mev_ini::writtenForms()
{
    TmevIniFile ini(m_file);
    QVERIFY(!QFileInfo::exists(m_file)); // constructing touches nothing
    // Written as UTF-8 and without quotes, since the value has no blank at either end.
    ini.WriteString(QStringLiteral("Tam_Main"), QStringLiteral("Text"), QStringLiteral("ä b"));
    ini.WriteInteger(QStringLiteral("Tam_Main"), QStringLiteral("Neg"), -5);
    ini.WriteBool(QStringLiteral("Tam_Main"), QStringLiteral("Ja"), true);
    ini.WriteBool(QStringLiteral("Tam_Main"), QStringLiteral("Nein"), false);
    ini.WriteDate(QStringLiteral("Tam_Main"), QStringLiteral("Datum"), EncodeDate(2016, 4, 15));
    ini.WriteTime(QStringLiteral("Tam_Main"), QStringLiteral("Zeit"), EncodeTime(9, 5, 7));
    ini.WriteDateTime(
        QStringLiteral("Tam_Main"), QStringLiteral("DZ"), EncodeDate(2016, 4, 15) + EncodeTime(10, 30, 0));
    // A date time at exactly midnight is stored with its date part only.
    ini.WriteDateTime(QStringLiteral("Tam_Main"), QStringLiteral("Mitternacht"), EncodeDate(2016, 4, 15));
    ini.WriteFloat(QStringLiteral("Tam_Main"), QStringLiteral("Zahl"), 1234.5);
    // One third is stored with 15 significant digits and the comma separator; 1234.5 gets no group
    // separator.
    ini.WriteFloat(QStringLiteral("Tam_Main"), QStringLiteral("Drittel"), 1.0 / 3.0);
    // Keys stay in the order written, booleans are 1 and 0, and there are no blank lines between
    // entries.
    QCOMPARE(TestTree::readFile(m_file),
        QByteArray("[Tam_Main]\nText=\xC3\xA4 b\nNeg=-5\nJa=1\nNein=0\nDatum=15.04.2016\n"
                   "Zeit=09:05:07\nDZ=15.04.2016 10:30:00\nMitternacht=15.04.2016\n"
                   "Zahl=1234,5\nDrittel=0,333333333333333\n"));
}

void tst_Mev_ini::dateTimeAndFloatRoundTrip()
{
    TmevIniFile ini(m_file);
    const TDateTime date = EncodeDate(2016, 4, 15);
    const TDateTime stamp = date + EncodeTime(23, 59, 58);
    ini.WriteDate(QStringLiteral("S"), QStringLiteral("d"), date);
    ini.WriteTime(QStringLiteral("S"), QStringLiteral("t"), EncodeTime(7, 8, 9));
    ini.WriteDateTime(QStringLiteral("S"), QStringLiteral("dt"), stamp);
    ini.WriteDateTime(QStringLiteral("S"), QStringLiteral("mid"), date);
    ini.WriteFloat(QStringLiteral("S"), QStringLiteral("f"), -0.125);
    TmevIniFile again(m_file);
    QCOMPARE(again.ReadDate(QStringLiteral("S"), QStringLiteral("d"), 0), date);
    // Times are compared within a tenth of a second rather than exactly.
    QVERIFY(qAbs(again.ReadTime(QStringLiteral("S"), QStringLiteral("t"), 0) - EncodeTime(7, 8, 9))
        < kOneSecond / 10);
    QVERIFY(qAbs(again.ReadDateTime(QStringLiteral("S"), QStringLiteral("dt"), 0) - stamp) < kOneSecond / 10);
    // The midnight value stored as a bare date reads back as the same value.
    QCOMPARE(again.ReadDateTime(QStringLiteral("S"), QStringLiteral("mid"), 0), date);
    QCOMPARE(again.ReadFloat(QStringLiteral("S"), QStringLiteral("f"), 0), -0.125);
    // The stored form follows the process-wide decimal separator only.
    again.WriteString(QStringLiteral("S"), QStringLiteral("punkt"), QStringLiteral("1.5"));
    QCOMPARE(again.ReadFloat(QStringLiteral("S"), QStringLiteral("punkt"), 9.0), 9.0);
}

void tst_Mev_ini::unparsableValuesGiveDefaults_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("word") << QByteArray("morgen");
    // A date that does not exist is refused rather than rolled over into March.
    QTest::newRow("31 February") << QByteArray("31.02.2016");
    QTest::newRow("25 o'clock") << QByteArray("25:00:00");
    QTest::newRow("four date parts") << QByteArray("1.2.3.4");
    QTest::newRow("date with bad time") << QByteArray("15.04.2016 xx");
}

void tst_Mev_ini::unparsableValuesGiveDefaults()
{
    QFETCH(QByteArray, stored);
    QVERIFY(TestTree::createFile(m_file, "[S]\nv=" + stored + "\n"));
    TmevIniFile ini(m_file);
    // Each reader is tried on the same text with its own default; a missing key also gives the
    // default.
    QCOMPARE(ini.ReadDate(QStringLiteral("S"), QStringLiteral("v"), 777.0), 777.0);
    QCOMPARE(ini.ReadTime(QStringLiteral("S"), QStringLiteral("v"), 0.25), 0.25);
    QCOMPARE(ini.ReadDateTime(QStringLiteral("S"), QStringLiteral("v"), 777.5), 777.5);
    QCOMPARE(ini.ReadFloat(QStringLiteral("S"), QStringLiteral("v"), 3.5), 3.5);
    QCOMPARE(ini.ReadDate(QStringLiteral("S"), QStringLiteral("fehlt"), 777.0), 777.0);
}

void tst_Mev_ini::binaryStream()
{
    TmevIniFile ini(m_file);
    QBuffer source;
    // Writing starts at the stream's current position, so seeking to 1 leaves out the first byte;
    // the four remaining bytes are stored as eight upper-case hex digits.
    source.setData(QByteArray("\x01\x00\xAB\x10\xFF", 5));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QVERIFY(source.seek(1)); // from the current position to the end
    ini.WriteBinaryStream(QStringLiteral("S"), QStringLiteral("bin"), &source);
    QCOMPARE(
        ini.ReadString(QStringLiteral("S"), QStringLiteral("bin"), QString()), QStringLiteral("00AB10FF"));

    QBuffer target;
    target.setData(QByteArray("xy"));
    QVERIFY(target.open(QIODevice::ReadWrite));
    QVERIFY(target.seek(1)); // written at the current position
    // The decoded bytes go to the target's current position, overwriting y and growing the buffer,
    // and the byte count 4 is returned.
    QCOMPARE(ini.ReadBinaryStream(QStringLiteral("S"), QStringLiteral("bin"), &target), 4);
    QCOMPARE(target.data(), QByteArray("x\x00\xAB\x10\xFF", 5));

    QBuffer empty;
    QVERIFY(empty.open(QIODevice::ReadWrite));
    // A missing key and an empty value both give 0 and leave the stream empty.
    QCOMPARE(ini.ReadBinaryStream(QStringLiteral("S"), QStringLiteral("fehlt"), &empty), 0);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("leer"), QString());
    QCOMPARE(ini.ReadBinaryStream(QStringLiteral("S"), QStringLiteral("leer"), &empty), 0);
    QCOMPARE(empty.size(), 0);
}

void tst_Mev_ini::longValueIsReadWhole()
{
    TmevIniFile ini(m_file);
    const QString value = QString(2000, QLatin1Char('a')) + QString(1000, QLatin1Char('b'));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("lang"), value);
    // A value written through the class reads back whole at 3000 characters.
    QCOMPARE(TmevIniFile(m_file).ReadString(QStringLiteral("S"), QStringLiteral("lang"), QString()), value);
    // Written by another program with the profile functions' limit: cut as they read it.
    QVERIFY(TestTree::createFile(m_file, "[S]\nlang=" + value.toUtf8() + "\n"));
    QCOMPARE(TmevIniFile(m_file).ReadString(QStringLiteral("S"), QStringLiteral("lang"), QString()),
        value.left(2047));
}

void tst_Mev_ini::floatsArePlainNumbersOnly_data()
{
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<double>("expected"); // 3.5 is the default
    QTest::addColumn<double>("amount"); // StrToAmount: dots dropped, 0 on failure
    QTest::newRow("comma: decimal") << u","_s << QByteArray("1,5") << 1.5 << 1.5;
    QTest::newRow("comma: exponent") << u","_s << QByteArray("-2,5E3") << -2500.0 << -2500.0;
    // ReadFloat accepts no grouping, so 1.234,5 gives the default 3.5, while StrToAmount drops the
    // dots and reads 1234.5.
    QTest::newRow("comma: group separator") << u","_s << QByteArray("1.234,5") << 3.5 << 1234.5;
    // Named special values and overflow are refused by both readers.
    QTest::newRow("comma: nan") << u","_s << QByteArray("nan") << 3.5 << 0.0;
    QTest::newRow("comma: inf") << u","_s << QByteArray("inf") << 3.5 << 0.0;
    QTest::newRow("comma: -inf") << u","_s << QByteArray("-inf") << 3.5 << 0.0;
    QTest::newRow("comma: overflow") << u","_s << QByteArray("1e999") << 3.5 << 0.0;
    // StrToAmount drops dots even when the dot is the decimal separator, so 1.5 gives 15 there.
    QTest::newRow("dot: decimal") << u"."_s << QByteArray("1.5") << 1.5 << 15.0;
    // Commas are not accepted as grouping here, so both readers fail on 1,234.
    QTest::newRow("dot: German decimal is no group") << u"."_s << QByteArray("1,234") << 3.5 << 0.0;
    QTest::newRow("dot: group and decimal") << u"."_s << QByteArray("1,234.5") << 3.5 << 0.0;
    QTest::newRow("dot: NaN") << u"."_s << QByteArray("NaN") << 3.5 << 0.0;
    QTest::newRow("dot: infinity") << u"."_s << QByteArray("infinity") << 3.5 << 0.0;
    QTest::newRow("dot: blank inside") << u"."_s << QByteArray("1 234") << 3.5 << 0.0;
    QTest::newRow("dot: sign only") << u"."_s << QByteArray("-") << 3.5 << 0.0;
    QTest::newRow("dot: exponent without digits") << u"."_s << QByteArray("2e") << 3.5 << 0.0;
    // A number may begin with the separator: .5 is 0.5 for ReadFloat and 5 for StrToAmount.
    QTest::newRow("dot: leading separator") << u"."_s << QByteArray(".5") << 0.5 << 5.0;
}

void tst_Mev_ini::floatsArePlainNumbersOnly()
{
    QFETCH(QString, decimal);
    QFETCH(QByteArray, stored);
    QFETCH(double, expected);
    QFETCH(double, amount);
    const FormatSettings saved = GlobalFormatSettings();
    FormatSettings fs = saved;
    fs.decimalSeparator = decimal.at(0);
    // The group separator is set to the other sign, so each row has both separators defined.
    fs.thousandSeparator = decimal == u","_s ? QLatin1Char('.') : QLatin1Char(',');
    SetGlobalFormatSettings(fs);
    QVERIFY(TestTree::createFile(m_file, "[S]\nv=" + stored + "\n"));
    const double read = TmevIniFile(m_file).ReadFloat(QStringLiteral("S"), QStringLiteral("v"), 3.5);
    const double readAmount = StrToAmount(QString::fromLatin1(stored));
    // Restored before any QCOMPARE, since a failing compare returns at once and would leave the
    // settings changed for later rows.
    SetGlobalFormatSettings(saved);
    QCOMPARE(read, expected);
    QCOMPARE(readAmount, amount);
}

void tst_Mev_ini::sectionNames()
{
    Tam_Main form;
    Pelomar::TRahmen frame;
    // The section is the bare class name between underscores, without namespace;
    // mevBuildSectionName appends two underscores and the name, so _Tam_Main_ plus __ plus Liste.
    QCOMPARE(TmevIniFile::mevSection(&form), QStringLiteral("_Tam_Main_"));
    QCOMPARE(TmevIniFile::mevSection(&frame), QStringLiteral("_TRahmen_"));
    QCOMPARE(TmevIniFile::mevBuildSectionName(&form, QStringLiteral("Liste")),
        QStringLiteral("_Tam_Main___Liste"));
}

void tst_Mev_ini::formAwareMembers()
{
    Tam_Main form;
    TmevIniFile ini(m_file);
    QVERIFY(!ini.mevSectionExists(&form));
    // All mev writes for the form go to its section _Tam_Main_, created on the first write.
    ini.mevWriteString(&form, QStringLiteral("Name"), QStringLiteral("x"));
    ini.mevWriteInteger(&form, QStringLiteral("Zahl"), 7);
    ini.mevWriteBool(&form, QStringLiteral("An"), true);
    ini.mevWriteDate(&form, QStringLiteral("Datum"), EncodeDate(2016, 4, 15));
    ini.mevWriteFloat(&form, QStringLiteral("F"), 2.5);
    QCOMPARE(TestTree::readFile(m_file),
        QByteArray("[_Tam_Main_]\nName=x\nZahl=7\nAn=1\nDatum=15.04.2016\nF=2,5\n"));

    // Keys match without regard to case: name finds Name, and ZAHL below finds Zahl.
    QCOMPARE(ini.mevReadString(&form, QStringLiteral("name"), QString()), QStringLiteral("x"));
    QCOMPARE(ini.mevReadBool(&form, QStringLiteral("An"), false), true);
    QCOMPARE(ini.mevReadDate(&form, QStringLiteral("Datum"), 0), EncodeDate(2016, 4, 15));
    QCOMPARE(ini.mevReadFloat(&form, QStringLiteral("F"), 0), 2.5);
    QVERIFY(ini.mevSectionExists(&form));
    QVERIFY(ini.mevValueExists(&form, QStringLiteral("ZAHL")));
    QVERIFY(!ini.mevValueExists(&form, QStringLiteral("Fehlt")));
    QStringList keys;
    // mevReadSection gives the key names in file order, mevReadSectionValues the whole key=value
    // lines.
    ini.mevReadSection(&form, keys);
    QCOMPARE(keys,
        (QStringList { QStringLiteral("Name"), QStringLiteral("Zahl"), QStringLiteral("An"),
            QStringLiteral("Datum"), QStringLiteral("F") }));
    QStringList lines;
    ini.mevReadSectionValues(&form, lines);
    QCOMPARE(lines.first(), QStringLiteral("Name=x"));
    QCOMPARE(lines.size(), 5);

    ini.mevDeleteKey(&form, QStringLiteral("zahl"));
    QVERIFY(!ini.mevValueExists(&form, QStringLiteral("Zahl")));
    // Erasing the only section leaves an empty file.
    ini.mevEraseSection(&form);
    QVERIFY(!ini.mevSectionExists(&form));
    QCOMPARE(TestTree::readFile(m_file), QByteArray());

    // A header without keys counts as absent.
    QVERIFY(TestTree::createFile(m_file, "[_Tam_Main_]\n"));
    QVERIFY(!ini.mevSectionExists(&form));
}

void tst_Mev_ini::mevReadInteger_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("formResult");
    QTest::addColumn<int>("sectionResult");
    // default is 5 in both overloads
    QTest::newRow("max 0, large value") << QByteArray("500") << 0 << 500 << 5;
    QTest::newRow("max 0, negative value") << QByteArray("-3") << 0 << -3 << 5;
    QTest::newRow("max 0, zero") << QByteArray("0") << 0 << 0 << 0;
    QTest::newRow("max 10, in range") << QByteArray("10") << 10 << 10 << 10;
    QTest::newRow("max 10, above") << QByteArray("11") << 10 << 5 << 5;
    QTest::newRow("max 10, negative") << QByteArray("-1") << 10 << 5 << 5;
    QTest::newRow("max -1, anything") << QByteArray("3") << -1 << 3 << 5;
    QTest::newRow("not a number") << QByteArray("x") << 10 << 5 << 5;
}

void tst_Mev_ini::mevReadInteger()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, max);
    QFETCH(int, formResult);
    QFETCH(int, sectionResult);
    QVERIFY(TestTree::createFile(m_file, "[_Tam_Main_]\nWert=" + stored + "\n[Frei]\nWert=" + stored + "\n"));
    Tam_Main form;
    TmevIniFile ini(m_file);
    QCOMPARE(ini.mevReadInteger(&form, QStringLiteral("Wert"), 5, max), formResult);
    QCOMPARE(ini.mevReadInteger(QStringLiteral("Frei"), QStringLiteral("Wert"), max, 5), sectionResult);
}

void tst_Mev_ini::stringLists()
{
    Tam_Main form;
    TmevIniFile ini(m_file);
    const QStringList five { QStringLiteral("a"), QStringLiteral(" b "), QString(), QStringLiteral("d"),
        QStringLiteral("e") };
    // The list is stored as a count key plus one key per line, numbered from 0; a value with
    // blanks at either end is quoted, an empty one is left empty.
    ini.mevWriteStrings(&form, QStringLiteral("Pfade"), five);
    QCOMPARE(TestTree::readFile(m_file),
        QByteArray("[_Tam_Main_]\nPfade_count=5\nPfade_Line_0=a\nPfade_Line_1=\" b \"\n"
                   "Pfade_Line_2=\nPfade_Line_3=d\nPfade_Line_4=e\n"));
    QStringList read { QStringLiteral("vorher") };
    // Reading replaces the former content of the list and finds the keys regardless of case.
    ini.mevReadStrings(&form, QStringLiteral("pfade"), read);
    QCOMPARE(read,
        (QStringList { QStringLiteral("a"), QStringLiteral(" b "), QString(), QStringLiteral("d"),
            QStringLiteral("e") }));

    // Three over five: the former keys 3 and 4 stay, the count limits the reading.
    ini.mevWriteStrings(
        &form, QStringLiteral("Pfade"), { QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z") });
    QVERIFY(ini.mevValueExists(&form, QStringLiteral("Pfade_Line_4")));
    ini.mevReadStrings(&form, QStringLiteral("Pfade"), read);
    QCOMPARE(read, (QStringList { QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z") }));
}

void tst_Mev_ini::stringListCounts_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");
    // A count of zero, below zero, missing or not a number gives an empty list even though a line
    // key exists.
    QTest::newRow("count 0") << QByteArray("L_count=0\nL_Line_0=a\n") << QStringList();
    QTest::newRow("negative count") << QByteArray("L_count=-2\nL_Line_0=a\n") << QStringList();
    QTest::newRow("missing count") << QByteArray("L_Line_0=a\n") << QStringList();
    QTest::newRow("count not a number") << QByteArray("L_count=viele\nL_Line_0=a\n") << QStringList();
    // Line keys missing up to the count become empty strings.
    QTest::newRow("count 3, only line 0") << QByteArray("L_count=3\nL_Line_0=erste\n")
                                          << QStringList { QStringLiteral("erste"), QString(), QString() };
}

void tst_Mev_ini::stringListCounts()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    QVERIFY(TestTree::createFile(m_file, "[_Tam_Main_]\n" + content));
    Tam_Main form;
    // Starts non-empty to show that reading clears it.
    QStringList read { QStringLiteral("alt") };
    TmevIniFile(m_file).mevReadStrings(&form, QStringLiteral("L"), read);
    QCOMPARE(read, expected);
}

void tst_Mev_ini::boundsOfNormalAndMaximizedForm()
{
    Tam_Main form;
    form.setGeometry(40, 50, 300, 200);
    TmevIniFile ini(m_file);
    // A normal window stores state 0, then width, height, left and top in this order.
    ini.mevWriteBounds(&form, false);
    QCOMPARE(TestTree::readFile(m_file),
        QByteArray("[_Tam_Main_]\nform_mev_state=0\nform_mev_weite=300\nform_mev_hoehe=200\n"
                   "form_mev_links=40\nform_mev_oben=50\n"));

    // Maximized: only the state; the last normal bounds stay.
    form.setGeometry(0, 0, 900, 700);
    form.setWindowState(Qt::WindowMaximized);
    // Maximized stores state 2 only, so the earlier size and position stay in the file.
    ini.mevWriteBounds(&form, false);
    QCOMPARE(ini.mevReadInteger(&form, QStringLiteral("form_mev_state"), -1, 0), 2);
    QCOMPARE(ini.mevReadInteger(&form, QStringLiteral("form_mev_weite"), -1, 0), 300);

    Tam_Main restored;
    restored.setGeometry(1, 2, 3, 4);
    // Reading applies the stored normal bounds and then the maximized state.
    ini.mevReadBounds(&restored, false);
    QCOMPARE(restored.geometry(), QRect(40, 50, 300, 200));
    QVERIFY(restored.windowState() & Qt::WindowMaximized);

    // Size only: the position is neither written nor read.
    Tam_Main sized;
    sized.setGeometry(5, 6, 120, 80);
    // With the size-only flag, left and top are skipped on writing and the current position is
    // kept on reading.
    ini.mevWriteBounds(&sized, QStringLiteral("Nur"), true);
    QVERIFY(!ini.ValueExists(QStringLiteral("Nur"), QStringLiteral("form_mev_links")));
    sized.setGeometry(7, 8, 10, 10);
    ini.mevReadBounds(&sized, QStringLiteral("Nur"), true);
    QCOMPARE(sized.geometry(), QRect(7, 8, 120, 80));
    QVERIFY(!(sized.windowState() & Qt::WindowMaximized));
}

void tst_Mev_ini::fixedDialogIsNotMaximized()
{
    QVERIFY(
        TestTree::createFile(m_file, "[Dlg]\nform_mev_state=2\nform_mev_weite=250\nform_mev_hoehe=150\n"));
    QDialog dialog;
    // A fixed-size dialog is not maximized even with state 2 stored; a resizable one is, and still
    // gets the stored size.
    dialog.setFixedSize(250, 150);
    TmevIniFile(m_file).mevReadBounds(&dialog, QStringLiteral("Dlg"), true);
    QVERIFY(!(dialog.windowState() & Qt::WindowMaximized));

    QDialog sizeable;
    TmevIniFile(m_file).mevReadBounds(&sizeable, QStringLiteral("Dlg"), true);
    QVERIFY(sizeable.windowState() & Qt::WindowMaximized);
    QCOMPARE(sizeable.geometry().size(), QSize(250, 150));
}

void tst_Mev_ini::boundsOfFrameAreSizeOnly()
{
    Tam_Main window;
    auto *frame = new Pelomar::TRahmen(&window);
    frame->setGeometry(10, 20, 111, 66);
    TmevIniFile ini(m_file);
    // For this child widget only state, width and height are written, without any size-only flag,
    // and reading keeps its position.
    ini.mevWriteBounds(frame);
    QCOMPARE(TestTree::readFile(m_file),
        QByteArray("[_TRahmen_]\nform_mev_state=0\nform_mev_weite=111\nform_mev_hoehe=66\n"));
    frame->setGeometry(10, 20, 5, 5);
    ini.mevReadBounds(frame);
    QCOMPARE(frame->geometry(), QRect(10, 20, 111, 66));
}

void tst_Mev_ini::writeErrorNamesTheFile()
{
    // A regular file used as the folder of the ini file makes every write fail; the message names
    // the full path.
    const QString blocker = m_dir->filePath(QStringLiteral("datei"));
    QVERIFY(TestTree::createFile(blocker, "x"));
    const QString file = blocker + QStringLiteral("/Pelomar.ini");
    const QString expected = QStringLiteral("In ") + file + QStringLiteral(" kann nicht geschrieben werden");
    TmevIniFile ini(file);
    const auto expectError = [&](const std::function<void()> &write) {
        try {
            write();
            QFAIL("no error raised");
        } catch (const EIniFileException &e) {
            QCOMPARE(e.Message(), expected);
        }
    };
    expectError([&] { ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")); });
    expectError([&] { ini.WriteBool(QStringLiteral("S"), QStringLiteral("k"), true); });
    Tam_Main form;
    expectError([&] { ini.mevWriteStrings(&form, QStringLiteral("L"), { QStringLiteral("a") }); });
    expectError([&] {
        // Inside an update the write is held back, so here the error comes from Commit.
        TmevIniUpdate update(ini);
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
        update.Commit();
    });
    // After the failed Commit the object is no longer in update mode.
    QVERIFY(!ini.Updating());
    ini.DeleteKey(QStringLiteral("S"), QStringLiteral("k")); // never raises
    ini.EraseSection(QStringLiteral("S")); // nothing to erase: no write, no error
    // Reading a file that cannot exist yields the default.
    QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("def")),
        QStringLiteral("def"));
}

void tst_Mev_ini::updateIsOneCommit()
{
    QVERIFY(TestTree::createFile(m_file, "[Tam_Main]\nme_Dir_0=alt\n[Rest]\nr=1\n"));
    TmevIniFile ini(m_file);
    {
        // Inside the update, reads see the pending changes while the file on disk stays as it was
        // until Commit.
        TmevIniUpdate update(ini);
        ini.EraseSection(QStringLiteral("Tam_Main"));
        for (int i = 0; i < 100; ++i)
            ini.WriteString(
                QStringLiteral("Tam_Main"), QStringLiteral("me_Dir_%1").arg(i), QString::number(i));
        QCOMPARE(ini.ReadString(QStringLiteral("Tam_Main"), QStringLiteral("me_Dir_0"), QString()),
            QStringLiteral("0"));
        QCOMPARE(TestTree::readFile(m_file), QByteArray("[Tam_Main]\nme_Dir_0=alt\n[Rest]\nr=1\n"));
        update.Commit();
    }
    QCOMPARE(
        GetPrivateProfileString(QStringLiteral("Tam_Main"), QStringLiteral("me_Dir_99"), QString(), m_file),
        QStringLiteral("99"));
    // The erased section is written again after the others, so the order becomes Rest, then
    // Tam_Main.
    QCOMPARE(GetPrivateProfileSectionNames(m_file),
        (QStringList { QStringLiteral("Rest"), QStringLiteral("Tam_Main") }));

    // Left without Commit (an error on the way): nothing is written, and the file reads as before.
    const QByteArray before = TestTree::readFile(m_file);
    try {
        TmevIniUpdate update(ini);
        ini.EraseSection(QStringLiteral("Tam_Main"));
        throw Exception(QStringLiteral("Abbruch"));
    } catch (const Exception &) { }
    QVERIFY(!ini.Updating());
    QCOMPARE(TestTree::readFile(m_file), before);
    // The discarded erase is not visible through the object either.
    QCOMPARE(ini.ReadString(QStringLiteral("Tam_Main"), QStringLiteral("me_Dir_5"), QString()),
        QStringLiteral("5"));
}

void tst_Mev_ini::fileChangedOutsideIsReadAnew()
{
    TmevIniFile ini(m_file);
    QVERIFY(TestTree::createFile(m_file, "[S]\nk=1\n"));
    QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("1"));
    QVERIFY(TestTree::createFile(m_file, "[S]\nk=2\n")); // same size, same moment
    // The class notices the new content even when size and time stamp match the earlier file.
    QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("2"));
    QVERIFY(QFile::remove(m_file));
    // Once the file is removed, reads give the default.
    QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("weg")),
        QStringLiteral("weg"));
    // A write keeps what another writer put there meanwhile.
    QVERIFY(TestTree::createFile(m_file, "[Fremd]\nf=1\n"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("3"));
    // The write merges into the file as it is now, adding section S after the other writer's
    // section.
    QCOMPARE(TestTree::readFile(m_file), QByteArray("[Fremd]\nf=1\n[S]\nk=3\n"));
}

void tst_Mev_ini::sharedIniFile_data()
{
    QTest::addColumn<QString>("executable");
    QTest::newRow("program without extension") << QStringLiteral("Pelomar");
    QTest::newRow("program with extension") << QStringLiteral("Pelomar.exe");
}

void tst_Mev_ini::sharedIniFile()
{
    QFETCH(QString, executable);
    const QString exeFolder = m_dir->filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(exeFolder));
    // The ini name comes from the program file name without its extension, so both rows expect the
    // same file.
    SetApplicationFilePath(exeFolder + QLatin1Char('/') + executable);
    InitializeSHFolder();
    // Released before first use so the shared instance is built from this row's application path.
    ReleaseSharedIniFile();

    const QString folder = m_dir->filePath(QStringLiteral("home/.local/share/Velmora"));
    const QString expected = folder + QStringLiteral("/Pelomar.ini");
    QVERIFY(!QFileInfo::exists(folder));
    TmevIniFile &shared = SharedIniFile();
    // The file sits in a vendor folder below XDG_DATA_HOME, named after the program.
    QCOMPARE(shared.FileName(), expected);
    QCOMPARE(SharedIniFileName(), expected);
    QVERIFY(QFileInfo(folder).isDir()); // the folder is created, the file is not
    QVERIFY(!QFileInfo::exists(expected));
    // Later calls return the same instance until it is released.
    QCOMPARE(&SharedIniFile(), &shared);

    shared.WriteString(
        QStringLiteral("Tam_Main"), QStringLiteral("ed_ZielDir"), QStringLiteral("/sicherung"));
    QCOMPARE(TestTree::readFile(expected), QByteArray("[Tam_Main]\ned_ZielDir=/sicherung\n"));
    QCOMPARE(SettingsVendorFolder, QStringLiteral("Velmora"));
    // The vendor folder is set and no program subfolder is used.
    QVERIFY(SettingsProgramFolder.isEmpty());
}

QTEST_MAIN(tst_Mev_ini)
#include "tst_Mev_ini.moc"
