// The parameter store's rows of the key combo box and the directory chooser: the key, the saved entries
// and the folder history survive a save and a load through a real settings file.

#include "controls/kox_DirectoryKeyComboBox.h"
#include "controls/kox_KeyComboBox.h"
#include "kol/kol.h"
#include "platform/Application.h"
#include "platform/ProfileIni.h"
#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"
#include "support/LibraryEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTest>

using namespace kol;
using namespace Qt::StringLiterals;

// Empty form widget whose class name is the section the tests read, m_section.
class Tam_Probe : public QWidget
{
    Q_OBJECT

public:
    explicit Tam_Probe(QWidget *parent = nullptr)
        : QWidget(parent)
    { }
};

class tst_kox_ControlRows : public QObject
{
    Q_OBJECT

private:
    kol::test::LibraryEnvironment m_env;
    const QString m_section = QStringLiteral("Tam_Probe");

    // Keys of the form's section. Tests compare them as ordered lists, so the order they are
    // written in matters.
    QStringList keys() const { return ProfileIni(SharedIniFileName()).ReadSection(m_section); }
    // Raw bytes, used to check the exact quoted and escaped form of a line. The result is empty if
    // the file cannot be opened.
    QByteArray fileBytes() const
    {
        QFile f(SharedIniFileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString value(const QString &key) const
    {
        // Returns "<missing>" for an absent key, so it cannot be confused with an empty value.
        return ProfileIni(SharedIniFileName()).ReadString(m_section, key, QStringLiteral("<missing>"));
    }

    // The store only handles controls tagged 99. The helpers below create controls with that tag.
    static TkolParameter *store(QWidget *form)
    {
        auto *par = new TkolParameter(form);
        par->SetTagInclusive(99);
        return par;
    }
    // saveKeys decides whether the entry list is written as well as the selected key.
    static TkolKeyComboBox *keyCombo(QWidget *form, bool saveKeys)
    {
        auto *box = new TkolKeyComboBox(form);
        box->setObjectName(QStringLiteral("cb_Art"));
        SetTag(box, 99);
        box->SetkolPAR_Save_Keys(saveKeys);
        return box;
    }
    // The chooser always writes its folder history.
    static TkolDirectoryKeyComboBox *chooser(QWidget *form)
    {
        auto *dir = new TkolDirectoryKeyComboBox(form);
        dir->setObjectName(QStringLiteral("ed_ZielDir"));
        SetTag(dir, 99);
        dir->SetkolPAR_Save_Keys(true);
        return dir;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_env.Start());
        QVERIFY(ParameterRowNames().contains(QStringLiteral("TkolKeyComboBox")));
        QVERIFY(ParameterRowNames().contains(QStringLiteral("TkolDirectoryKeyComboBox")));
    }

    // The shared file is released before it is deleted, so each test begins without a settings
    // file.
    void init()
    {
        ReleaseSharedIniFile();
        QFile::remove(SharedIniFileName());
    }

    // Without saved keys, loading keeps the combo box's current list and only selects the key. The
    // text therefore comes from the new entry "Zwanzig neu".
    void keyOnlyWithoutSaveKeys()
    {
        {
            Tam_Probe form;
            auto *par = store(&form);
            auto *box = keyCombo(&form, false);
            box->AddKey(QStringLiteral("10"), QStringLiteral("zehn"));
            box->AddKey(QStringLiteral("20"), QStringLiteral("zwanzig"));
            box->SetKey(QStringLiteral("20"));
            par->Speichern();
        }
        // The key, not the item index of the combo box beneath.
        QCOMPARE(keys(), QStringList({ QStringLiteral("cb_Art") }));
        QCOMPARE(value(QStringLiteral("cb_Art")), QStringLiteral("20"));

        Tam_Probe form;
        auto *par = store(&form);
        auto *box = keyCombo(&form, false);
        box->AddKey(QStringLiteral("20"), QStringLiteral("Zwanzig neu"));
        box->AddKey(QStringLiteral("30"), QStringLiteral("dreißig"));
        par->Laden();
        QCOMPARE(box->KeyList(), QStringList({ QStringLiteral("20"), QStringLiteral("30") }));
        QCOMPARE(box->Key(), QStringLiteral("20"));
        QCOMPARE(box->Text(), QStringLiteral("Zwanzig neu"));
    }

    // With saved keys, each entry gets its own row, cb_Art_Keys_00 to _02, as "key;text;". Loading
    // replaces the existing list, so "alt" disappears.
    void entriesSurviveWithSaveKeys()
    {
        {
            Tam_Probe form;
            auto *par = store(&form);
            auto *box = keyCombo(&form, true);
            box->AddKey(QStringLiteral("1"), QStringLiteral("Text eins"));
            box->AddKey(QStringLiteral(" a;b "), QStringLiteral("c;d"));
            box->AddKey(QStringLiteral("3"), QStringLiteral("drei"));
            box->SetKey(QStringLiteral("3"));
            par->Speichern();
        }
        QCOMPARE(keys(),
            QStringList({ QStringLiteral("cb_Art"), QStringLiteral("cb_Art_Keys_00"),
                QStringLiteral("cb_Art_Keys_01"), QStringLiteral("cb_Art_Keys_02") }));
        QCOMPARE(value(QStringLiteral("cb_Art_Keys_00")), QStringLiteral("1;Text eins;"));
        // A ";" inside key or text, or blanks at their ends: the entry is written escaped, in quotes.
        QVERIFY(fileBytes().contains("cb_Art_Keys_01=\" a%3Bb ;c%3Bd;\"\n"));

        Tam_Probe form;
        auto *par = store(&form);
        auto *box = keyCombo(&form, true);
        box->AddKey(QStringLiteral("alt"), QStringLiteral("verschwindet"));
        par->Laden();
        QCOMPARE(box->KeyList(),
            QStringList({ QStringLiteral("1"), QStringLiteral(" a;b "), QStringLiteral("3") }));
        QCOMPARE(box->Items(),
            QStringList({ QStringLiteral("Text eins"), QStringLiteral("c;d"), QStringLiteral("drei") }));
        QCOMPARE(box->Key(), QStringLiteral("3"));
        QCOMPARE(box->Text(), QStringLiteral("drei"));
    }

    // Each row puts one entry between two plain ones and gives its exact stored line. Plain
    // entries stay unquoted. A ";" makes the whole line quoted and escaped as %3B. When quoting is
    // needed, a % in the text is escaped too, as %25. Blanks or a tab at the ends cause quoting
    // without escaping. "@#@", an empty text and surrounding quotes stay unquoted.
    void entriesReadBackExactly_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("stored"); // the entry's line after "="
        QTest::newRow("plain entry in the list format")
            << u"/daten/x/"_s << u"/daten/x/"_s << QByteArray("/daten/x/;/daten/x/;");
        QTest::newRow("folder holding ;")
            << u"/daten/a;b/"_s << u"/daten/a;b/"_s << QByteArray("\"/daten/a%3Bb/;/daten/a%3Bb/;\"");
        QTest::newRow("percent without ; stays plain")
            << u"/daten/50%/"_s << u"50%"_s << QByteArray("/daten/50%/;50%;");
        QTest::newRow("escape text itself with ;")
            << u"/a%3B;b/"_s << u"t"_s << QByteArray("\"/a%253B%3Bb/;t;\"");
        // chopped(1) drops the final "/", so the folder ends in a blank.
        QTest::newRow("folder ending in a blank")
            << u"/daten/x /"_s.chopped(1) << u"x "_s << QByteArray("\"/daten/x ;x ;\"");
        QTest::newRow("leading tab") << u"\tk"_s << u"t"_s << QByteArray("\"\tk;t;\"");
        QTest::newRow("end marker as key") << u"@#@"_s << u"@#@"_s << QByteArray("@#@;@#@;");
        QTest::newRow("empty text") << u"k"_s << QString() << QByteArray("k;;");
        QTest::newRow("quotes around the key") << u"\"k\""_s << u"t"_s << QByteArray("\"k\";t;");
    }

    // The neighbours "vorher" and "danach" place the entry at Keys_01 and show that reading it
    // back neither swallows nor splits the lines around it.
    void entriesReadBackExactly()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QByteArray, stored);
        {
            Tam_Probe form;
            auto *par = store(&form);
            auto *box = keyCombo(&form, true);
            box->AddKey(u"vorher"_s, u"v"_s);
            box->AddKey(key, text);
            box->AddKey(u"danach"_s, u"d"_s);
            par->Speichern();
        }
        QVERIFY2(
            fileBytes().contains(QByteArray("\ncb_Art_Keys_01=" + stored + "\n")), fileBytes().constData());
        Tam_Probe form;
        auto *par = store(&form);
        auto *box = keyCombo(&form, true);
        par->Laden();
        QCOMPARE(box->KeyList(), QStringList({ u"vorher"_s, key, u"danach"_s }));
        QCOMPARE(box->Items(), QStringList({ u"v"_s, text, u"d"_s }));
    }

    // A folder holding ";" is restored as the selected key, not cut at the separator.
    void folderWithSemicolonStaysTheKey()
    {
        const QString folder = u"/daten/a;b/"_s;
        {
            Tam_Probe form;
            auto *par = store(&form);
            auto *dir = chooser(&form);
            dir->AddDirectory(u"/daten/a b/"_s);
            dir->AddDirectory(folder);
            dir->SetKey(folder);
            par->Speichern();
        }
        Tam_Probe form;
        auto *par = store(&form);
        auto *dir = chooser(&form);
        par->Laden();
        QCOMPARE(dir->Key(), folder);
        QCOMPARE(dir->KeyList(), QStringList({ u"/daten/a b/"_s, folder }));
    }

    // Hand-written file with CRLF line endings and unquoted entries. An unquoted %3B is kept
    // literally, and the "@#@" row ends the list, so Keys_04 "/nie/" is not loaded.
    void entriesOfOlderVersionsLoadAsBefore()
    {
        // init deleted the file, so its folder is created before writing.
        QDir().mkpath(QFileInfo(SharedIniFileName()).path());
        QFile f(SharedIniFileName());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Tam_Probe]\r\ned_ZielDir=/daten/a b/\r\ned_ZielDir_Keys_00=/daten/x/;/daten/x/;\r\n"
                "ed_ZielDir_Keys_01=/daten/a b/;/daten/a "
                "b/;\r\ned_ZielDir_Keys_02=/media/50%3B/;/media/50%3B/;\r\n"
                "ed_ZielDir_Keys_03=@#@\r\ned_ZielDir_Keys_04=/nie/;/nie/;\r\n");
        f.close();
        Tam_Probe form;
        auto *par = store(&form);
        auto *dir = chooser(&form);
        par->Laden();
        QCOMPARE(dir->KeyList(), QStringList({ u"/daten/x/"_s, u"/daten/a b/"_s, u"/media/50%3B/"_s }));
        QCOMPARE(dir->Key(), u"/daten/a b/"_s);
    }

    // Form geometry is saved too, and other tagged controls come before and after the chooser.
    // This checks the row order and that loading replaces "/alt/" with the saved history.
    void directoryChooserWithItsHistory()
    {
        const QString a = QStringLiteral("/daten/sicherung/");
        const QString b = QStringLiteral("/media/usb/backup/");
        {
            Tam_Probe form;
            auto *par = store(&form);
            par->SetFormPosSizeSave(true);
            auto *me_Ext = new QPlainTextEdit(QStringLiteral(".tmp"), &form);
            me_Ext->setObjectName(QStringLiteral("me_Ext"));
            SetTag(me_Ext, 99);
            auto *dir = chooser(&form);
            auto *me_Dir = new QPlainTextEdit(QStringLiteral("/home/a"), &form);
            me_Dir->setObjectName(QStringLiteral("me_Dir"));
            SetTag(me_Dir, 99);
            dir->AddDirectory(a);
            dir->AddDirectory(b);
            dir->SetKey(b);
            par->Speichern();
        }
        // Geometry first, then the controls in the order the form created them.
        QCOMPARE(keys().mid(7),
            QStringList({ QStringLiteral("me_Ext_0"), QStringLiteral("ed_ZielDir"),
                QStringLiteral("ed_ZielDir_Keys_00"), QStringLiteral("ed_ZielDir_Keys_01"),
                QStringLiteral("me_Dir_0") }));
        QCOMPARE(value(QStringLiteral("ed_ZielDir")), b);
        QCOMPARE(value(QStringLiteral("ed_ZielDir_Keys_01")), b + QLatin1Char(';') + b + QLatin1Char(';'));

        Tam_Probe form;
        auto *par = store(&form);
        auto *dir = chooser(&form);
        dir->AddDirectory(QStringLiteral("/alt/"));
        dir->SetKey(QStringLiteral("/alt/"));
        par->Laden();
        QCOMPARE(dir->KeyList(), QStringList({ a, b }));
        QCOMPARE(dir->Items(), QStringList({ a, b }));
        QCOMPARE(dir->Key(), b);
    }

    // With exclusive tag 5, any control tagged otherwise would pass the filter. Only the chooser's
    // own rows may appear, not one for its inner combo box.
    void innerComboIsNoComponentOfTheForm()
    {
        Tam_Probe form;
        auto *par = new TkolParameter(&form);
        par->SetTagExclusive(5); // every tag but 5, so the inner combo box would pass the filter
        auto *dir = chooser(&form);
        dir->AddDirectory(QStringLiteral("/x/"));
        dir->SetKey(QStringLiteral("/x/"));
        par->Speichern();
        QCOMPARE(keys(), QStringList({ QStringLiteral("ed_ZielDir"), QStringLiteral("ed_ZielDir_Keys_00") }));
    }

    // Loading with no file clears both the history and the key, and does not create the file.
    void firstLoadWithoutFileEmptiesTheHistory()
    {
        Tam_Probe form;
        auto *par = store(&form);
        auto *dir = chooser(&form);
        dir->AddDirectory(QStringLiteral("/x/"));
        dir->SetKey(QStringLiteral("/x/"));
        par->Laden();
        QCOMPARE(dir->Count(), 0);
        QCOMPARE(dir->Key(), QString());
        QVERIFY(!QFile::exists(SharedIniFileName()));
    }

    // SetKey appends a separator to the key but not to the list entry, so after loading no entry
    // matches "/ohne/trenner/" and nothing is selected.
    void entryWithoutSeparatorIsNotSelectedAgain()
    {
        {
            Tam_Probe form;
            auto *par = store(&form);
            auto *dir = chooser(&form);
            dir->AddDirectory(QStringLiteral("/ohne/trenner"));
            dir->SetKey(QStringLiteral("/ohne/trenner"));
            QCOMPARE(dir->Key(), QStringLiteral("/ohne/trenner/"));
            par->Speichern();
        }
        QCOMPARE(value(QStringLiteral("ed_ZielDir")), QStringLiteral("/ohne/trenner/"));
        Tam_Probe form;
        auto *par = store(&form);
        auto *dir = chooser(&form);
        par->Laden();
        QCOMPARE(dir->KeyList(), QStringList({ QStringLiteral("/ohne/trenner") }));
        QCOMPARE(dir->Key(), QString());
    }
};

QTEST_MAIN(tst_kox_ControlRows)
#include "tst_kox_ControlRows.moc"
