// The parameter store: round trips of every control class of Qt, the tag filter, the events, the
// "Standard" section, window geometry, damaged settings files, and the typed value helpers.

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/MemoLines.h"
#include "platform/ProfileIni.h"
#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"
#include "settings/kox_RadioGroup.h"
#include "support/TestTree.h"
#include "sys/kox_sys.h"
#include "text/kox_str.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kol;
using kol::test::TestTree;
using namespace Qt::StringLiterals;

// A form of the program: its class name is the section.
class Tfrm_Test : public QWidget
{
    Q_OBJECT

public:
    explicit Tfrm_Test(QWidget *parent = nullptr)
        : QWidget(parent)
    { }
};

// A store that records what its hooks see.
class RecordingStore : public TkolParameter
{
public:
    using TkolParameter::TkolParameter;
    // Null unless a test points it at its own list; then each hook appends one line per call. The
    // list belongs to the test and must outlive every Speichern and Laden of this store.
    QStringList *events = nullptr;

protected:
    // Runs during the walk of Speichern for each matching component, between the before-hook and
    // OnSpeichern. It writes the marker key "<name>_hook" = "x", whether or not events is set, so
    // a later load can show that the write reached the file.
    void SpeicherComponent(TmevIniFile &ini, QObject *component, const QString &section) override
    {
        if (events)
            events->append(QStringLiteral("SpeicherComponent:%1:%2").arg(section, component->objectName()));
        ini.WriteString(section, component->objectName() + QStringLiteral("_hook"), QStringLiteral("x"));
    }
    // Reads back the marker that SpeicherComponent wrote and uses "-" when the key is missing. A
    // recorded "ed_A=x" therefore proves that the value written during the save was on disk at
    // load time.
    void LadeComponent(TmevIniFile &ini, QObject *component, const QString &section) override
    {
        if (events)
            events->append(QStringLiteral("LadeComponent:%1:%2=%3")
                               .arg(section, component->objectName(),
                                   ini.ReadString(section, component->objectName() + QStringLiteral("_hook"),
                                       QStringLiteral("-"))));
    }
};

// Every control class the store knows, each with Tag 99, and one untagged edit.
struct AllControls
{
    // Declared first, so it is destroyed last. It owns everything below: each control is put into
    // its layout or given it as parent, and the store is its child, so destroying the form deletes
    // them all and no member deletes anything.
    Tfrm_Test form;
    // The store is a child of the form, which gives it the section name "Tfrm_Test" and the set of
    // children that the walk visits.
    TkolParameter *par;
    QPlainTextEdit *memo;
    QLineEdit *edit;
    // Tag 0 does not match SetTagInclusive(99), so this edit must never be written and must keep
    // its text through a load.
    QLineEdit *untagged;
    QDateEdit *date;
    QDoubleSpinBox *currency;
    QSpinBox *spin;
    TkolRadioGroup *radioGroup;
    QComboBox *combo;
    QCheckBox *check;
    QRadioButton *radioA;
    QRadioButton *radioB;
    // A checkable QToolButton. Among the names ParameterRowNames must contain, rowsAreOneTable
    // lists a row called "SpeedButton".
    QToolButton *speed;
    QListWidget *list;
    // The toolbar itself is tagged 99. Its two checkable actions carry object names, which serve
    // as their keys in the section.
    QToolBar *toolBar;
    QAction *toolBold;
    QAction *toolItalic;
    // Added with tag 0, yet the edit on its page is tagged 99 and is still saved and loaded. The
    // walk reaches tagged controls inside an untagged container.
    QTabWidget *pages;
    QLineEdit *editOnPage;

    // Sets the object name, which becomes the key in the ini file, and the tag, which defaults to
    // the 99 that the store includes. Adding the widget to the form's layout reparents it to the
    // form, so the form owns it. The layout must already exist.
    template <class T> T *add(T *w, const char *name, int tag = 99)
    {
        w->setObjectName(QString::fromLatin1(name));
        SetTag(w, tag);
        form.layout()->addWidget(w);
        return w;
    }

    AllControls()
    {
        // The layout has to exist before the first add: form.layout() returns null until one is
        // set, and add calls addWidget on it.
        new QVBoxLayout(&form);
        par = new TkolParameter(&form);
        // Only tag 99 matches. Per the tagFilter rows, tag 0 and tag 98 do not.
        par->SetTagInclusive(99);
        memo = add(new QPlainTextEdit, "me_Lines");
        edit = add(new QLineEdit, "ed_Text");
        untagged = add(new QLineEdit, "ed_Untagged", 0);
        date = add(new QDateEdit, "de_Datum");
        // An explicit range covering 2016 and 2020, the dates the tests set and load.
        date->setDateRange(QDate(1900, 1, 1), QDate(2100, 12, 31));
        currency = add(new QDoubleSpinBox, "ce_Betrag");
        // QDoubleSpinBox defaults to 0 to 99.99, which would clamp 1234.5 and 3.5 is fine but
        // 1234.5 is not. The range makes the round trip of 1234.5 observable.
        currency->setRange(-1e6, 1e6);
        spin = add(new QSpinBox, "se_Anzahl");
        // QSpinBox defaults to 0 to 99, which would clamp -42 to 0.
        spin->setRange(-1000, 1000);
        radioGroup = add(new TkolRadioGroup, "rg_Art");
        radioGroup->SetItems({ QStringLiteral("eins"), QStringLiteral("zwei"), QStringLiteral("drei") });
        combo = add(new QComboBox, "cb_Auswahl");
        combo->addItems({ QStringLiteral("rot"), QStringLiteral("gelb"), QStringLiteral("blau") });
        check = add(new QCheckBox, "chk_Aktiv");
        radioA = add(new QRadioButton, "rb_A");
        radioB = add(new QRadioButton, "rb_B");
        // A starts checked, so loading B as checked must also uncheck A. Both buttons share the
        // form as parent, which makes them auto-exclusive.
        radioA->setChecked(true);
        speed = add(new QToolButton, "sb_Fett");
        speed->setCheckable(true);
        list = add(new QListWidget, "lb_Liste");
        toolBar = add(new QToolBar, "tb_Werkzeuge");
        toolBold = toolBar->addAction(QStringLiteral("F"));
        toolBold->setObjectName(QStringLiteral("tbn_Bold"));
        toolBold->setCheckable(true);
        toolItalic = toolBar->addAction(QStringLiteral("K"));
        toolItalic->setObjectName(QStringLiteral("tbn_Italic"));
        toolItalic->setCheckable(true);
        pages = add(new QTabWidget, "pc_Seiten", 0);
        auto *page = new QWidget;
        new QVBoxLayout(page);
        // The edit sits inside a page that addTab hands to the tab widget. It ends up several
        // levels below the form, under a tab widget with tag 0.
        editOnPage = new QLineEdit(page);
        editOnPage->setObjectName(QStringLiteral("ed_OnPage"));
        SetTag(editOnPage, 99);
        page->layout()->addWidget(editOnPage);
        pages->addTab(page, QStringLiteral("Seite"));
    }
};

// Each slot runs between init and cleanup. Values reach the disk only through the shared ini, or
// an own file set with SetDateiName, and the tests read them back with fresh ProfileIni objects.
class tst_kox_Parameter : public QObject
{
    Q_OBJECT

private:
    // A temporary home for the whole run. initTestCase points HOME and the XDG folders into it, so
    // the shared ini never lands in the user's real folders.
    QTemporaryDir m_home;
    // The path is derived from the environment set in initTestCase. sharedFileLivesInTheDataFolder
    // shows that it lies under XDG_DATA_HOME.
    QString sharedFile() const { return SharedIniFileName(); }
    QString fileText(const QString &path) const { return QString::fromUtf8(TestTree::readFile(path)); }
    // Opens a fresh ProfileIni on each call, so it reflects the file as it is on disk at that
    // moment. The key order is the file's order, which keysStandInTheOrderOfTheForm relies on.
    QStringList keysOf(const QString &section) const { return ProfileIni(sharedFile()).ReadSection(section); }
    // Returns "<missing>" for an absent key, so an absent key can be told apart from one whose
    // value is empty.
    QString valueOf(const QString &section, const QString &key) const
    {
        return ProfileIni(sharedFile()).ReadString(section, key, QStringLiteral("<missing>"));
    }

private slots:
    // The environment must be set before anything computes the shared file name, which is why this
    // runs once, ahead of every test.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toUtf8());
        // The base name of this path becomes the base name of the shared ini, as the first test
        // checks.
        SetApplicationFilePath(m_home.path() + QStringLiteral("/Pelomar"));
        InitializeKoxSys(); // dates as dd.mm.yyyy
    }

    // Releases the shared ini and then removes it, so each test starts with no file and carries no
    // state over from the test before it.
    void init()
    {
        ReleaseSharedIniFile();
        QFile::remove(sharedFile());
        // An empty list, so no switch such as /8x6 is active unless a test sets it. switch800x600
        // relies on this.
        SetCommandLineParameters(QStringList());
        SetMainForm(nullptr);
    }

    void cleanup()
    {
        // QtTest runs cleanup even when a failed comparison returns early from the test, so the
        // command line and the main form set by switch800x600 never reach the next test.
        SetCommandLineParameters(std::nullopt);
        SetMainForm(nullptr);
    }

    // The shared file lies in a folder under XDG_DATA_HOME and is named after the application
    // path. SetDateiName overrides it, and the folder is the text up to and including the last
    // slash: "/tmp/other.ini" gives "/tmp/".
    void sharedFileLivesInTheDataFolder()
    {
        AllControls c;
        QCOMPARE(c.par->GetIniDateiName(), m_home.path() + QStringLiteral("/data/Velmora/Pelomar.ini"));
        QCOMPARE(c.par->GetIniVerzeichnis(), m_home.path() + QStringLiteral("/data/Velmora/"));
        // IniDateiName must be known to the meta-object, so it can be called by name, as
        // invokeMethod does below.
        QCOMPARE(c.par->metaObject()->indexOfMethod("IniDateiName()") >= 0, true);
        QString viaName;
        QVERIFY(QMetaObject::invokeMethod(c.par, "IniDateiName", Q_RETURN_ARG(QString, viaName)));
        QCOMPARE(viaName, c.par->GetIniDateiName());
        c.par->SetDateiName(QStringLiteral("/tmp/other.ini"));
        QCOMPARE(c.par->GetIniDateiName(), QStringLiteral("/tmp/other.ini"));
        QCOMPARE(c.par->GetIniVerzeichnis(), QStringLiteral("/tmp/"));
    }

    // The first block saves and then destroys its form. The second AllControls starts from new
    // widgets with other values, so only the file can carry the saved state across.
    void roundTripOfEveryControlClass()
    {
        {
            AllControls c;
            // The empty middle line must survive; a list reader that stopped at empty lines would
            // lose the third line.
            SetMemoLines(c.memo, { QStringLiteral("erste"), QString(), QStringLiteral("dritte Zeile") });
            c.edit->setText(QStringLiteral("Hallo Welt"));
            c.untagged->setText(QStringLiteral("nie gespeichert"));
            c.date->setDate(QDate(2016, 4, 15));
            c.currency->setValue(1234.5);
            c.spin->setValue(-42);
            c.radioGroup->SetItemIndex(2);
            c.combo->setCurrentIndex(1);
            c.check->setChecked(true);
            c.radioB->setChecked(true);
            c.speed->setChecked(true);
            c.list->addItems({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
            c.list->setCurrentRow(1);
            c.toolItalic->setChecked(true);
            c.editOnPage->setText(QStringLiteral("auf der Seite"));
            // At this point the untagged edit holds text, so the missing key below shows that the
            // filter kept it out.
            c.par->Speichern();
        }
        const QString s = QStringLiteral("Tfrm_Test");
        // The date is written as dd.mm.yyyy because initTestCase called InitializeKoxSys.
        QCOMPARE(valueOf(s, QStringLiteral("de_Datum")), QStringLiteral("15.04.2016"));
        // The walk writes check boxes and radio buttons as "1"/"0" and a radio group as its item
        // index: B was checked, so rb_A is "0", and index 2 is stored as "2".
        QCOMPARE(valueOf(s, QStringLiteral("chk_Aktiv")), QStringLiteral("1"));
        QCOMPARE(valueOf(s, QStringLiteral("rb_A")), QStringLiteral("0"));
        QCOMPARE(valueOf(s, QStringLiteral("rg_Art")), QStringLiteral("2"));
        QCOMPARE(valueOf(s, QStringLiteral("ed_Untagged")), QStringLiteral("<missing>"));
        // A list widget is stored one key per item as name_index: the items a, b, c give
        // lb_Liste_0 to lb_Liste_2, with "c" at index 2.
        QCOMPARE(valueOf(s, QStringLiteral("lb_Liste_2")), QStringLiteral("c"));
        // Inner parts of controls (the spin box's edit, the tab bar) are no components of their own.
        for (const QString &key : keysOf(s))
            QVERIFY2(!key.startsWith(QLatin1String("qt_")) && !key.isEmpty(), qPrintable(key));

        // Different values before the load, so each comparison below can only pass if Laden
        // overwrote them.
        AllControls c;
        c.edit->setText(QStringLiteral("vorher"));
        SetMemoLines(c.memo, { QStringLiteral("Platzhalter") });
        c.untagged->setText(QStringLiteral("bleibt"));
        // The untagged edit keeps "bleibt", and the one-line placeholder in the memo is replaced
        // by the three saved lines.
        c.par->Laden();
        QCOMPARE(MemoLines(c.memo),
            QStringList({ QStringLiteral("erste"), QString(), QStringLiteral("dritte Zeile") }));
        QCOMPARE(c.edit->text(), QStringLiteral("Hallo Welt"));
        QCOMPARE(c.untagged->text(), QStringLiteral("bleibt"));
        QCOMPARE(c.date->date(), QDate(2016, 4, 15));
        // An exact comparison: 1234.5 survives the trip through text unchanged.
        QCOMPARE(c.currency->value(), 1234.5);
        QCOMPARE(c.spin->value(), -42);
        QCOMPARE(c.radioGroup->ItemIndex(), 2);
        QCOMPARE(c.combo->currentIndex(), 1);
        QVERIFY(c.check->isChecked());
        QVERIFY(c.radioB->isChecked());
        QVERIFY(!c.radioA->isChecked());
        QVERIFY(c.speed->isChecked());
        QCOMPARE(c.list->count(), 3);
        QCOMPARE(c.list->item(2)->text(), QStringLiteral("c"));
        // The current row is restored along with the items: row 1, saved separately from the item
        // keys.
        QCOMPARE(c.list->currentRow(), 1);
        // Bold was never checked and italic was, so each action is restored on its own from its
        // object name.
        QVERIFY(!c.toolBold->isChecked());
        QVERIFY(c.toolItalic->isChecked());
        // Restored although its tab widget has tag 0, which shows that the walk descends into
        // untagged children.
        QCOMPARE(c.editOnPage->text(), QStringLiteral("auf der Seite"));
    }

    // Geometry keys come first, in a fixed order, followed by the memo lines in the order the
    // memos were created. An empty memo writes no key at all, which is why me_Dir is absent.
    void keysStandInTheOrderOfTheForm()
    {
        Tfrm_Test form;
        auto *par = new TkolParameter(&form);
        par->SetTagInclusive(99);
        par->SetFormPosSizeSave(true);
        form.setGeometry(30, 40, 500, 400);
        // Creation order is me_Ext, me_Dir, me_Einzel. me_Dir is left empty.
        const char *names[] = { "me_Ext", "me_Dir", "me_Einzel" };
        for (const char *name : names) {
            auto *memo = new QPlainTextEdit(&form);
            memo->setObjectName(QString::fromLatin1(name));
            SetTag(memo, 99);
        }
        SetMemoLines(form.findChild<QPlainTextEdit *>(QStringLiteral("me_Ext")),
            { QStringLiteral(".tmp"), QStringLiteral(".bak") });
        SetMemoLines(
            form.findChild<QPlainTextEdit *>(QStringLiteral("me_Einzel")), { QStringLiteral("/a.txt") });
        par->Speichern();
        // Seven geometry keys, then me_Ext_0 and me_Ext_1 for the two lines of me_Ext, then
        // me_Einzel_0. Nothing appears for the empty me_Dir.
        QCOMPARE(keysOf(QStringLiteral("Tfrm_Test")),
            QStringList({ QStringLiteral("__MAXIMIZED"), QStringLiteral("__ALIGNLEFT"),
                QStringLiteral("__ALIGNRIGHT"), QStringLiteral("__TOP"), QStringLiteral("__LEFT"),
                QStringLiteral("__WIDTH"), QStringLiteral("__HEIGHT"), QStringLiteral("me_Ext_0"),
                QStringLiteral("me_Ext_1"), QStringLiteral("me_Einzel_0") }));
        // The window was never maximized, so the flag is "0", and the width is the 500 set by
        // setGeometry.
        QCOMPARE(valueOf(QStringLiteral("Tfrm_Test"), QStringLiteral("__MAXIMIZED")), QStringLiteral("0"));
        QCOMPARE(valueOf(QStringLiteral("Tfrm_Test"), QStringLiteral("__WIDTH")), QStringLiteral("500"));
    }

    // The rows spell out the filter. With both tags 0, nothing matches, not even tag 0. A nonzero
    // inclusive tag matches itself. A nonzero exclusive tag lets every other tag through. When
    // both are set, a tag passes if it equals the inclusive one or differs from the exclusive one.
    void tagFilter_data()
    {
        QTest::addColumn<int>("inclusive");
        QTest::addColumn<int>("exclusive");
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("matches");
        QTest::newRow("both tags 0: nothing, not even tag 0") << 0 << 0 << 0 << false;
        QTest::newRow("both tags 0: nothing, tag 99") << 0 << 0 << 99 << false;
        QTest::newRow("inclusive 99: tag 99") << 99 << 0 << 99 << true;
        QTest::newRow("inclusive 99: tag 0 not") << 99 << 0 << 0 << false;
        QTest::newRow("inclusive 99: tag 98 not") << 99 << 0 << 98 << false;
        QTest::newRow("exclusive 5: tag 0 included") << 0 << 5 << 0 << true;
        QTest::newRow("exclusive 5: tag 7 included") << 0 << 5 << 7 << true;
        QTest::newRow("exclusive 5: tag 5 left out") << 0 << 5 << 5 << false;
        // Inclusive 5 and exclusive 5 on tag 5: the inclusive test is applied first, so the tag
        // matches.
        QTest::newRow("both: inclusive tag wins over exclusive") << 5 << 5 << 5 << true;
        QTest::newRow("both: other tag passes the exclusive test") << 99 << 5 << 1 << true;
        // The inclusive test compares for equality on any nonzero value, negatives included: -1
        // matches -1.
        QTest::newRow("negative inclusive") << -1 << 0 << -1 << true;
    }

    // Checks TagMatches directly, then shows that a real save writes the edit exactly when
    // TagMatches says so.
    void tagFilter()
    {
        QFETCH(int, inclusive);
        QFETCH(int, exclusive);
        QFETCH(int, tag);
        QFETCH(bool, matches);
        Tfrm_Test form;
        auto *par = new TkolParameter(&form);
        par->SetTagInclusive(inclusive);
        par->SetTagExclusive(exclusive);
        QCOMPARE(par->TagMatches(tag), matches);

        // The walk saves exactly the matching controls.
        auto *edit = new QLineEdit(QStringLiteral("Wert"), &form);
        edit->setObjectName(QStringLiteral("ed_Probe"));
        SetTag(edit, tag);
        // Writes ed_Probe = "Wert" on a match. Otherwise the key stays absent, and valueOf reports
        // "<missing>".
        par->Speichern();
        QCOMPARE(valueOf(QStringLiteral("Tfrm_Test"), QStringLiteral("ed_Probe")),
            matches ? QStringLiteral("Wert") : QStringLiteral("<missing>"));
    }

    // Even when no control matches, Speichern clears the form's section and leaves every other
    // section alone. Turning geometry on afterwards fills the section with the seven geometry
    // keys.
    void bothTagsZeroStillErasesTheSection()
    {
        Tfrm_Test form;
        // No tag is set on the store or on the edit, so the walk writes nothing for the edit.
        auto *par = new TkolParameter(&form);
        auto *edit = new QLineEdit(QStringLiteral("Wert"), &form);
        edit->setObjectName(QStringLiteral("ed_Probe"));
        WritePrivateProfileString(
            QStringLiteral("Tfrm_Test"), QStringLiteral("alt"), QStringLiteral("1"), sharedFile());
        WritePrivateProfileString(
            QStringLiteral("Andere"), QStringLiteral("bleibt"), QStringLiteral("1"), sharedFile());
        // The stale key "alt" must vanish from Tfrm_Test, while "Andere" keeps "bleibt".
        par->Speichern();
        QCOMPARE(keysOf(QStringLiteral("Tfrm_Test")), QStringList());
        QCOMPARE(valueOf(QStringLiteral("Andere"), QStringLiteral("bleibt")), QStringLiteral("1"));
        par->SetFormPosSizeSave(true);
        par->Speichern();
        // Seven keys: __MAXIMIZED, __ALIGNLEFT, __ALIGNRIGHT, __TOP, __LEFT, __WIDTH and __HEIGHT,
        // as listed in keysStandInTheOrderOfTheForm.
        QCOMPARE(keysOf(QStringLiteral("Tfrm_Test")).size(), 7);
    }

    // Traces one save and one load through the hooks. The order is BeforeSpeichern, the component
    // walk, OnSpeichern, AfterSpeichern. For a load it is BeforeLaden, the component hook,
    // OnLaden, AfterLaden.
    void eventsComeInTheirOrder()
    {
        Tfrm_Test form;
        auto *par = new RecordingStore(&form);
        QStringList events;
        par->events = &events;
        par->SetTagInclusive(99);
        auto *edit = new QLineEdit(&form);
        edit->setObjectName(QStringLiteral("ed_A"));
        SetTag(edit, 99);
        auto text = [edit] { return edit->text(); };
        // The sender is the store itself. The value written here is gone after the save, because
        // the section is cleared after this hook runs; see the "-" checked below.
        par->SetOnBeforeSpeichern([&](QObject *sender) {
            QCOMPARE(sender, par);
            events << QStringLiteral("BeforeSpeichern");
            par->SpeicherVar(QStringLiteral("vorher"), QStringLiteral("weg"));
        });
        // By the time OnSpeichern fires, the walk's values are already on disk: the fresh
        // ProfileIni read inside the hook finds "gespeichert".
        par->SetOnSpeichern([&](QObject *) {
            events << QStringLiteral("Speichern");
            // Saved controls are on disk when the save reports itself done.
            events << QStringLiteral("disk:") + valueOf(QStringLiteral("Tfrm_Test"), QStringLiteral("ed_A"));
        });
        // A value written in the after-hook survives, since no later clearing of the section
        // follows it.
        par->SetOnAfterSpeichern([&](QObject *) {
            events << QStringLiteral("AfterSpeichern");
            par->SpeicherVar(QStringLiteral("nachher"), QStringLiteral("bleibt"));
        });
        // The before-hook sees the edit's text before any control is loaded. OnLaden and
        // OnAfterLaden see the loaded text.
        par->SetOnBeforeLaden([&](QObject *) { events << QStringLiteral("BeforeLaden:") + text(); });
        par->SetOnLaden([&](QObject *) { events << QStringLiteral("Laden:") + text(); });
        par->SetOnAfterLaden([&](QObject *) { events << QStringLiteral("AfterLaden:") + text(); });

        edit->setText(QStringLiteral("gespeichert"));
        par->Speichern();
        QCOMPARE(events,
            QStringList({ QStringLiteral("BeforeSpeichern"),
                QStringLiteral("SpeicherComponent:Tfrm_Test:ed_A"), QStringLiteral("Speichern"),
                QStringLiteral("disk:gespeichert"), QStringLiteral("AfterSpeichern") }));
        // "vorher" was wiped by the clearing that follows the before-hook; "nachher", written
        // after the walk, remains.
        QCOMPARE(par->LadeVar(QStringLiteral("vorher"), QStringLiteral("-")), QStringLiteral("-"));
        QCOMPARE(par->LadeVar(QStringLiteral("nachher")), QStringLiteral("bleibt"));

        events.clear();
        // The text changes before the load, so the events can show which value each hook saw.
        edit->setText(QStringLiteral("geändert"));
        par->Laden();
        // BeforeLaden still shows "geändert". The component hook reads the marker "x". From
        // OnLaden on, the edit holds "gespeichert".
        QCOMPARE(events,
            QStringList(
                { QStringLiteral("BeforeLaden:geändert"), QStringLiteral("LadeComponent:Tfrm_Test:ed_A=x"),
                    QStringLiteral("Laden:gespeichert"), QStringLiteral("AfterLaden:gespeichert") }));
    }

    // When the owner is a plain QObject, GetSectionName is empty and the walk falls back to the
    // section "Standard". The helpers use no fallback: with an empty section they neither write
    // nor read anything.
    void withoutFormTheSectionIsStandard()
    {
        QObject owner;
        auto *par = new RecordingStore(&owner);
        QStringList events;
        par->events = &events;
        par->SetTagInclusive(99);
        // A plain QObject child is still visited by the walk. Only the hook's key appears for it,
        // so no row writes a key of its own for a plain QObject.
        auto *component = new QObject(&owner);
        component->setObjectName(QStringLiteral("dm_Daten"));
        SetTag(component, 99);
        QCOMPARE(par->GetSectionName(), QString());
        WritePrivateProfileString(
            QStringLiteral("Standard"), QStringLiteral("alt"), QStringLiteral("1"), sharedFile());
        par->Speichern();
        // "alt" was erased by the save, and the plain QObject added only its hook key.
        QCOMPARE(keysOf(QStringLiteral("Standard")), QStringList({ QStringLiteral("dm_Daten_hook") }));
        par->Laden();
        QCOMPARE(events,
            QStringList({ QStringLiteral("SpeicherComponent:Standard:dm_Daten"),
                QStringLiteral("LadeComponent:Standard:dm_Daten=x") }));
        // The helpers have no such fallback.
        par->SpeicherVar(QStringLiteral("wert"), 5);
        QCOMPARE(keysOf(QStringLiteral("Standard")), QStringList({ QStringLiteral("dm_Daten_hook") }));
        // With the section given explicitly, the three-argument LadeVar does reach "Standard" and
        // reads the marker "x".
        QCOMPARE(
            par->LadeVar(QStringLiteral("Standard"), QStringLiteral("dm_Daten_hook"), QStringLiteral("d")),
            QStringLiteral("x"));
        // The two-argument form uses the empty section name and so returns the default "d".
        QCOMPARE(par->LadeVar(QStringLiteral("dm_Daten_hook"), QStringLiteral("d")), QStringLiteral("d"));
        QStringList list { QStringLiteral("alt") };
        par->LadeStrings(QStringLiteral("x"), &list);
        // Even when nothing is read, LadeStrings empties the list it is given.
        QCOMPARE(list, QStringList());
    }

    // A store without a parent does nothing: no hook fires and no file is created. An exclusive
    // tag of 5 would let almost any tag through, so the tag filter is not what stops it.
    void withoutOwnerNothingHappens()
    {
        TkolParameter par;
        par.SetTagExclusive(5);
        bool fired = false;
        par.SetOnBeforeSpeichern([&](QObject *) { fired = true; });
        par.SetOnBeforeLaden([&](QObject *) { fired = true; });
        par.Speichern();
        par.Laden();
        QVERIFY(!fired);
        QVERIFY(!QFile::exists(sharedFile()));
    }

    // Lines that a reader of hand-written files would alter come back unchanged when the store
    // wrote them itself: surrounding blanks, quotes, an "@#@" line, empty lines and lines longer
    // than 2047 characters. filesOfOlderVersionsLoadUnchanged shows how such files are read.
    void memoLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("loaded");
        // 3000 characters, more than the 2047 at which hand-written lines are cut.
        const QString longLine(3000, QLatin1Char('x'));
        QTest::newRow("plain lines") << QStringList { QStringLiteral("a"), QStringLiteral("b") }
                                     << QStringList { QStringLiteral("a"), QStringLiteral("b") };
        QTest::newRow("empty line stays") << QStringList { QStringLiteral("a"), QString(),
            QStringLiteral("c") } << QStringList { QStringLiteral("a"), QString(), QStringLiteral("c") };
        QTest::newRow("blanks around a line stay")
            << QStringList { QStringLiteral("  a b  ") } << QStringList { QStringLiteral("  a b  ") };
        QTest::newRow("line @#@ does not end the list")
            << QStringList { QStringLiteral("a"), QStringLiteral("@#@"), QStringLiteral("c") }
            << QStringList { QStringLiteral("a"), QStringLiteral("@#@"), QStringLiteral("c") };
        QTest::newRow("long line comes back whole") << QStringList { longLine } << QStringList { longLine };
        const QStringList mixed { u"a"_s, u" b "_s, u""_s, u"@#@"_s, u"c"_s, u"\"zitat\""_s, u"'x'"_s,
            u"/pfad mit blank /"_s, u" @#@"_s, u"\t"_s };
        QTest::newRow("blanks, quotes, empty lines and the end marker") << mixed << mixed;
        // An empty memo must also load as empty, replacing the placeholder.
        QTest::newRow("no lines") << QStringList() << QStringList();
    }

    // The memo is saved, overwritten with a placeholder and loaded again. The loaded lines must
    // equal the expected column exactly, so a load that did nothing would fail.
    void memoLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, loaded);
        Tfrm_Test form;
        auto *par = new TkolParameter(&form);
        par->SetTagInclusive(99);
        auto *memo = new QPlainTextEdit(&form);
        memo->setObjectName(QStringLiteral("me_Liste"));
        SetTag(memo, 99);
        SetMemoLines(memo, lines);
        par->Speichern();
        SetMemoLines(memo, { QStringLiteral("Platzhalter") });
        par->Laden();
        QCOMPARE(MemoLines(memo), loaded);
    }

    // Eight lines followed by five: since each save clears the section first, only me_Liste_0 to
    // me_Liste_4 remain, and nothing from the earlier keys 5 to 7 turns up in a load.
    void shorterMemoLeavesNoStaleKeys()
    {
        Tfrm_Test form;
        auto *par = new TkolParameter(&form);
        par->SetTagInclusive(99);
        auto *memo = new QPlainTextEdit(&form);
        memo->setObjectName(QStringLiteral("me_Liste"));
        SetTag(memo, 99);
        SetMemoLines(memo, QStringList(8, QStringLiteral("x")));
        par->Speichern();
        SetMemoLines(memo, QStringList(5, QStringLiteral("y")));
        par->Speichern();
        // Five keys, not eight.
        QCOMPARE(keysOf(QStringLiteral("Tfrm_Test")).size(), 5);
        SetMemoLines(memo, {});
        par->Laden();
        QCOMPARE(MemoLines(memo), QStringList(5, QStringLiteral("y")));
    }

    // Files written directly in CRLF ini form load by fixed rules. A line "@#@" ends the list,
    // surrounding blanks and quotes are dropped, a line is cut to 2047 characters, and a missing
    // index ends the list.
    void filesOfOlderVersionsLoadUnchanged_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("lines");
        const QByteArray longLine(3000, 'x');
        // The list stops at me_Liste_1 = "@#@", so only "a" loads and "c" is never reached.
        QTest::newRow("@#@ written as a line ends the list")
            << QByteArray("[Tfrm_Test]\r\nme_Liste_0=a\r\nme_Liste_1=@#@\r\nme_Liste_2=c\r\n")
            << QStringList { u"a"_s };
        // "  a b  " loads as "a b" and "\"zitat\"" as "zitat".
        QTest::newRow("blanks and quotes are dropped")
            << QByteArray("[Tfrm_Test]\r\nme_Liste_0=  a b  \r\nme_Liste_1=\"zitat\"\r\n")
            << QStringList { u"a b"_s, u"zitat"_s };
        // 3000 'x' load as 2047 'x'.
        QTest::newRow("long line is cut to 2047")
            << QByteArray("[Tfrm_Test]\r\nme_Liste_0=" + longLine + "\r\n")
            << QStringList { QString(2047, QLatin1Char('x')) };
        // Index 1 is missing, so the read stops after index 0 and the "c" at index 2 is never
        // loaded.
        QTest::newRow("gap ends the list")
            << QByteArray("[Tfrm_Test]\r\nme_Liste_0=a\r\nme_Liste_2=c\r\n") << QStringList { u"a"_s };
    }

    void filesOfOlderVersionsLoadUnchanged()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, lines);
        QVERIFY(TestTree::createFile(sharedFile(), content));
        Tfrm_Test form;
        auto *par = new TkolParameter(&form);
        par->SetTagInclusive(99);
        auto *memo = new QPlainTextEdit(&form);
        memo->setObjectName(QStringLiteral("me_Liste"));
        SetTag(memo, 99);
        par->Laden();
        QCOMPARE(MemoLines(memo), lines);
    }

    // With no shared file, the load still runs its events. List controls become empty, since a
    // missing list reads as no lines, while controls holding a single value keep what they had,
    // since their keys are missing.
    void firstLoadWithoutFileGivesDefaults()
    {
        AllControls c;
        SetMemoLines(c.memo, { QStringLiteral("Platzhalter") });
        c.list->addItems({ QStringLiteral("a") });
        c.edit->setText(QStringLiteral("bleibt"));
        c.spin->setValue(7);
        int after = 0;
        // Counts how often AfterLaden fires; the check below expects exactly once, even though
        // there was no file.
        c.par->SetOnAfterLaden([&](QObject *) { ++after; });
        c.par->Laden();
        QCOMPARE(after, 1);
        QCOMPARE(MemoLines(c.memo), QStringList());
        QCOMPARE(c.list->count(), 0);
        QCOMPARE(c.edit->text(), QStringLiteral("bleibt"));
        QCOMPARE(c.spin->value(), 7);
        QVERIFY(!QFile::exists(sharedFile())); // loading writes nothing
    }

    // Each row gives the file content and the memo lines expected after loading it. Controls
    // holding a single value must keep their preset values in every row.
    void damagedFileGivesDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("memo");
        QTest::newRow("binary garbage")
            << QByteArray("\x00\x01\xff\xfe\x80garbage\x00[[[=\n\x7f", 20) << QStringList();
        // The last line holds only a key name with no '=', so only me_Lines_0 loads and the memo
        // becomes ["abc"].
        QTest::newRow("truncated in a key")
            << QByteArray("[Tfrm_Test]\nme_Lines_0=abc\nme_Lines_1") << QStringList { QStringLiteral("abc") };
        QTest::newRow("truncated in the header") << QByteArray("[Tfrm_Te") << QStringList();
        // Each value is unreadable for its control: a word for a number, "Ja" for a check box, 31
        // February, a non-number for an amount, and an empty combo index. All of them must leave
        // the control as it was.
        QTest::newRow("values of the wrong kind") << QByteArray(
            "[Tfrm_Test]\nse_Anzahl=viele\nchk_Aktiv=Ja\nde_Datum=31.02.2016\nce_Betrag=x1\ncb_Auswahl=\n")
                                                  << QStringList();
        QTest::newRow("empty file") << QByteArray() << QStringList();
    }

    // Creates the shared file's folder, writes the damaged content into the file, loads, and then
    // saves over it.
    void damagedFileGivesDefaults()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, memo);
        QDir().mkpath(QFileInfo(sharedFile()).path());
        QVERIFY(TestTree::createFile(sharedFile(), content));
        AllControls c;
        // A placeholder, so the comparison shows what the load put into the memo: the row's lines,
        // or empty.
        SetMemoLines(c.memo, { QStringLiteral("Platzhalter") });
        c.spin->setValue(7);
        c.check->setChecked(true);
        c.date->setDate(QDate(2020, 1, 2));
        c.currency->setValue(3.5);
        c.combo->setCurrentIndex(2);
        c.par->Laden();
        QCOMPARE(MemoLines(c.memo), memo);
        // Every control holding a single value keeps what it was given above: 7, checked, 2
        // January 2020, 3.5 and index 2.
        QCOMPARE(c.spin->value(), 7);
        QVERIFY(c.check->isChecked());
        QCOMPARE(c.date->date(), QDate(2020, 1, 2));
        QCOMPARE(c.currency->value(), 3.5);
        QCOMPARE(c.combo->currentIndex(), 2);
        // A save over the damaged file works.
        c.par->Speichern();
        // Saving over the damaged file writes the spin box's value 7 as usual.
        QCOMPARE(valueOf(QStringLiteral("Tfrm_Test"), QStringLiteral("se_Anzahl")), QStringLiteral("7"));
    }

    // With its own file set, a load of a missing file does nothing at all: no events fire and the
    // lists are not cleared. With the shared file, firstLoadWithoutFileGivesDefaults shows the
    // opposite. Saves go only to the own file.
    void ownFile()
    {
        QTemporaryDir dir;
        const QString own = dir.filePath(QStringLiteral("eigene.ini"));
        AllControls c;
        c.par->SetDateiName(own);
        int events = 0;
        c.par->SetOnBeforeLaden([&](QObject *) { ++events; });
        c.par->SetOnAfterLaden([&](QObject *) { ++events; });
        SetMemoLines(c.memo, { QStringLiteral("Platzhalter") });
        // Unlike the shared-file case, the placeholder stays and the counter remains at 0.
        c.par->Laden(); // no such file: nothing at all
        QCOMPARE(events, 0);
        QCOMPARE(MemoLines(c.memo), QStringList({ QStringLiteral("Platzhalter") }));

        c.edit->setText(QStringLiteral("eigen"));
        c.par->Speichern();
        QVERIFY(QFile::exists(own));
        // The shared file is not created, because the save went only to the own path.
        QVERIFY(!QFile::exists(sharedFile()));
        QCOMPARE(
            GetPrivateProfileString(QStringLiteral("Tfrm_Test"), QStringLiteral("ed_Text"), QString(), own),
            QStringLiteral("eigen"));
        c.edit->clear();
        c.par->Laden();
        // Two events, BeforeLaden and AfterLaden, now that the own file exists.
        QCOMPARE(events, 2);
        QCOMPARE(c.edit->text(), QStringLiteral("eigen"));

        // Blanks only mean the shared file.
        c.par->SetDateiName(QStringLiteral("   "));
        c.par->Speichern();
        QVERIFY(QFile::exists(sharedFile()));
    }

    // A save that throws in the middle of the walk leaves the file byte for byte as it was and
    // skips AfterSpeichern. Once the failing object is gone, the next save succeeds.
    void failedSaveLeavesTheFileAsItWas()
    {
        // A row that fails in the middle of the walk.
        ParameterRow failing;
        failing.name = QStringLiteral("TestFailingRow");
        // Reads a dynamic property, so the row matches only objects that carry failOnSave = true
        // and never the other controls.
        failing.matches = [](const QObject *o) { return o->property("failOnSave").toBool(); };
        failing.save = [](TkolParameter &, TmevIniFile &, const QString &, QObject *) {
            throw EWriteError(QStringLiteral("Schreibfehler"));
        };
        RegisterParameterRow(failing);

        Tfrm_Test form;
        auto *par = new TkolParameter(&form);
        par->SetTagInclusive(99);
        auto *memo = new QPlainTextEdit(&form);
        memo->setObjectName(QStringLiteral("me_A"));
        SetTag(memo, 99);
        SetMemoLines(memo, { QStringLiteral("alt") });
        // The first save writes "alt" and fixes the baseline text of the file.
        par->Speichern();
        const QString before = fileText(sharedFile());

        auto *bad = new QObject(&form);
        bad->setObjectName(QStringLiteral("bad"));
        bad->setProperty("failOnSave", true);
        SetTag(bad, 99);
        // The memo changes, so even a partial write before the throw would show up as a difference
        // in the file text.
        SetMemoLines(memo, { QStringLiteral("neu") });
        bool after = false;
        par->SetOnAfterSpeichern([&](QObject *) { after = true; });
        // The exception from the row comes out of Speichern unchanged, as EWriteError.
        QVERIFY_THROWS_EXCEPTION(EWriteError, par->Speichern());
        QVERIFY(!after);
        // Even the clearing of the section did not reach the disk.
        QCOMPARE(fileText(sharedFile()), before);
        // Deleting the object removes it from the form's children, so the next walk no longer
        // meets it.
        delete bad;
        par->Speichern();
        QVERIFY(after);
        QCOMPARE(valueOf(QStringLiteral("Tfrm_Test"), QStringLiteral("me_A_0")), QStringLiteral("neu"));
    }

    // When the file name is a folder, the save throws EIniFileException whose message names that
    // path, and AfterSpeichern is never called.
    void unwritableFileRaisesTheWriteError()
    {
        QTemporaryDir dir;
        Tfrm_Test form;
        auto *par = new TkolParameter(&form);
        par->SetTagInclusive(99);
        par->SetFormPosSizeSave(true);
        // A folder where the file should be: it cannot be written.
        par->SetDateiName(dir.path());
        bool after = false;
        par->SetOnAfterSpeichern([&](QObject *) { after = true; });
        try {
            par->Speichern();
            QFAIL("no error raised");
        } catch (const EIniFileException &e) {
            // The expected message is formed from the folder's path, the same path passed to
            // SetDateiName.
            QCOMPARE(e.Message(), QStringLiteral("In %1 kann nicht geschrieben werden").arg(dir.path()));
        }
        QVERIFY(!after);
    }

    // Position and size saved by one form are restored into a new form of the same class, which
    // starts at 0,0 and 200 by 200. A store owned by a non-window widget writes no geometry.
    void windowGeometry()
    {
        {
            Tfrm_Test form;
            auto *par = new TkolParameter(&form);
            par->SetFormPosSizeSave(true);
            form.setGeometry(50, 60, 420, 310);
            par->Speichern();
        }
        Tfrm_Test form;
        auto *par = new TkolParameter(&form);
        par->SetFormPosSizeSave(true);
        form.setGeometry(0, 0, 200, 200);
        par->Laden();
        QCOMPARE(form.pos(), QPoint(50, 60));
        QCOMPARE(form.size(), QSize(420, 310));
        QVERIFY(!(form.windowState() & Qt::WindowMaximized));

        // A store whose owner is not a window keeps no geometry.
        QWidget inner(&form);
        // The owner is a child widget of the form, not a window. Its section would be "QWidget",
        // and that section stays empty.
        auto *innerPar = new TkolParameter(&inner);
        innerPar->SetFormPosSizeSave(true);
        innerPar->Speichern();
        QCOMPARE(keysOf(QStringLiteral("QWidget")), QStringList());
    }

    // The second save, made while maximized, replaces the full geometry of the first with only the
    // maximized flag and the two align flags. Top, left, width and height vanish because the
    // section is cleared on each save.
    void maximizedWindowStoresNoBounds()
    {
        {
            Tfrm_Test form;
            auto *par = new TkolParameter(&form);
            par->SetFormPosSizeSave(true);
            form.setGeometry(50, 60, 420, 310);
            par->Speichern();
            form.setWindowState(Qt::WindowMaximized);
            par->Speichern();
        }
        QCOMPARE(keysOf(QStringLiteral("Tfrm_Test")),
            QStringList({ QStringLiteral("__MAXIMIZED"), QStringLiteral("__ALIGNLEFT"),
                QStringLiteral("__ALIGNRIGHT") }));
        // Maximized is stored as "1", and loading it into a new form maximizes that form.
        QCOMPARE(valueOf(QStringLiteral("Tfrm_Test"), QStringLiteral("__MAXIMIZED")), QStringLiteral("1"));
        Tfrm_Test form;
        auto *par = new TkolParameter(&form);
        par->SetFormPosSizeSave(true);
        par->Laden();
        QVERIFY(form.windowState() & Qt::WindowMaximized);
    }

    // A window aligned to the left stores the align flags and its width only, with no top, left or
    // height. Another form of the same class loads both the alignment and the width of 300.
    void alignedWindowStoresItsWidth()
    {
        Tfrm_Test form;
        auto *par = new TkolParameter(&form);
        par->SetFormPosSizeSave(true);
        form.resize(300, 200);
        SetFormAlign(&form, TFormAlign::Left);
        par->Speichern();
        QCOMPARE(keysOf(QStringLiteral("Tfrm_Test")),
            QStringList({ QStringLiteral("__MAXIMIZED"), QStringLiteral("__ALIGNLEFT"),
                QStringLiteral("__ALIGNRIGHT"), QStringLiteral("__WIDTH") }));
        QCOMPARE(valueOf(QStringLiteral("Tfrm_Test"), QStringLiteral("__ALIGNLEFT")), QStringLiteral("1"));
        Tfrm_Test other;
        auto *otherPar = new TkolParameter(&other);
        otherPar->SetFormPosSizeSave(true);
        otherPar->Laden();
        QCOMPARE(FormAlign(&other), TFormAlign::Left);
        QCOMPARE(other.width(), 300);
    }

    // The /8x6 switch is active. The file holds a width of 1000 and a maximized flag, and the form
    // starts maximized.
    void switch800x600()
    {
        SetCommandLineParameters(QStringList { QStringLiteral("/8x6") });
        QVERIFY(Has8X6Switch());
        WritePrivateProfileString(
            QStringLiteral("Tfrm_Test"), QStringLiteral("__WIDTH"), QStringLiteral("1000"), sharedFile());
        WritePrivateProfileString(
            QStringLiteral("Tfrm_Test"), QStringLiteral("__MAXIMIZED"), QStringLiteral("1"), sharedFile());

        Tfrm_Test form;
        auto *par = new TkolParameter(&form);
        par->SetFormPosSizeSave(true);
        par->SetTagInclusive(99);
        auto *memo = new QPlainTextEdit(&form);
        memo->setObjectName(QStringLiteral("me_A"));
        SetTag(memo, 99);
        form.setWindowState(Qt::WindowMaximized);
        // No main form yet: the switch applies.
        par->Laden();
        QCOMPARE(form.size(), QSize(800, 600));
        QVERIFY(!(form.windowState() & Qt::WindowMaximized));

        // The form becomes the main form; cleanup resets this after the test.
        SetMainForm(&form);
        form.resize(640, 480);
        SetMemoLines(memo, { QStringLiteral("Liste") });
        par->Speichern();
        // The main form's geometry is not saved; its lists are.
        QCOMPARE(keysOf(QStringLiteral("Tfrm_Test")), QStringList({ QStringLiteral("me_A_0") }));

        // Another window than the main form keeps its geometry.
        Tfrm_Test dialog;
        auto *dialogPar = new TkolParameter(&dialog);
        dialogPar->SetFormPosSizeSave(true);
        dialog.resize(333, 222);
        // The dialog has the same class, so it writes into the same "Tfrm_Test" section, and its
        // width 333 is stored.
        dialogPar->Speichern();
        QCOMPARE(valueOf(QStringLiteral("Tfrm_Test"), QStringLiteral("__WIDTH")), QStringLiteral("333"));
        dialog.resize(100, 100);
        dialogPar->Laden();
        // The dialog gets back its saved size of 333 by 222, with the switch still active.
        QCOMPARE(dialog.size(), QSize(333, 222));
    }

    // Every built-in row must appear by name. Registering a name twice keeps a single entry, and
    // passing "QComboBox" as the second argument places the row directly in front of that row.
    void rowsAreOneTable()
    {
        const QStringList names = ParameterRowNames();
        for (const char *name :
            { "QPlainTextEdit", "QLineEdit", "QDateEdit", "QDoubleSpinBox", "QSpinBox", "TkolRadioGroup",
                "QComboBox", "QCheckBox", "QRadioButton", "SpeedButton", "QListWidget", "QToolBar" })
            QVERIFY2(names.contains(QString::fromLatin1(name)), name);
        // Registering a row again replaces it in place; insertBefore puts a new one ahead.
        ParameterRow row;
        row.name = QStringLiteral("TestRow");
        // Matches no object, so this row never changes what the other tests save or load.
        row.matches = [](const QObject *) { return false; };
        RegisterParameterRow(row, QStringLiteral("QComboBox"));
        RegisterParameterRow(row, QStringLiteral("QComboBox"));
        const QStringList after = ParameterRowNames();
        QCOMPARE(after.count(QStringLiteral("TestRow")), 1);
        // The new row's index plus one equals the index of QComboBox, so it stands directly in
        // front of it.
        QCOMPARE(after.indexOf(QStringLiteral("TestRow")) + 1, after.indexOf(QStringLiteral("QComboBox")));
    }

    // ---- value helpers ----------------------------------------------------------------------------------

    void singleValues()
    {
        // The store has no tags set; the helpers write to the form's section regardless of the tag
        // filter.
        Tfrm_Test form;
        auto *par = new TkolParameter(&form);
        par->SpeicherVar(QStringLiteral("Text"), "Hallo");
        par->SpeicherVar(QStringLiteral("Zahl"), -17);
        // The helpers write booleans as "Ja" and "Nein", unlike the "1" and "0" of the walk.
        par->SpeicherVar(QStringLiteral("Schalter"), true);
        par->SpeicherVar(QStringLiteral("Aus"), false);
        // A date with three quarters of a day added. Only the date is stored, as "15.04.2016", so
        // LadeVarDate returns the plain day without the 0.75.
        par->SpeicherVar(QStringLiteral("Datum"), EncodeDate(2016, 4, 15) + 0.75);
        par->SpeicherVar(QStringLiteral("Andere"), QStringLiteral("Wert"), QStringLiteral("x"));
        par->SpeicherVar(QStringLiteral("Andere"), QStringLiteral("Nummer"), 3);
        par->SpeicherVar(QStringLiteral("Andere"), QStringLiteral("Flag"), true);
        // An empty name writes nothing: the form's section ends up with exactly five keys, Text,
        // Zahl, Schalter, Aus and Datum.
        par->SpeicherVar(QString(), QStringLiteral("leerer Name"));
        const QString s = QStringLiteral("Tfrm_Test");
        QCOMPARE(valueOf(s, QStringLiteral("Text")), QStringLiteral("Hallo"));
        QCOMPARE(valueOf(s, QStringLiteral("Zahl")), QStringLiteral("-17"));
        QCOMPARE(valueOf(s, QStringLiteral("Schalter")), QStringLiteral("Ja"));
        QCOMPARE(valueOf(s, QStringLiteral("Aus")), QStringLiteral("Nein"));
        QCOMPARE(valueOf(s, QStringLiteral("Datum")), QStringLiteral("15.04.2016"));
        QCOMPARE(valueOf(QStringLiteral("Andere"), QStringLiteral("Flag")), QStringLiteral("Ja"));
        QCOMPARE(keysOf(s).size(), 5);

        QCOMPARE(par->LadeVar(QStringLiteral("Text")), QStringLiteral("Hallo"));
        QCOMPARE(par->LadeVar(QStringLiteral("fehlt"), QStringLiteral("d")), QStringLiteral("d"));
        // An empty name reads nothing either and returns the default.
        QCOMPARE(par->LadeVar(QString(), QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(par->LadeVar(QStringLiteral("Andere"), QStringLiteral("Wert"), QStringLiteral("d")),
            QStringLiteral("x"));
        QCOMPARE(par->LadeVarInt(QStringLiteral("Zahl"), 0), -17);
        // "Hallo" is not a number, so the default 9 comes back.
        QCOMPARE(par->LadeVarInt(QStringLiteral("Text"), 9), 9);
        QCOMPARE(par->LadeVarInt(QStringLiteral("Andere"), QStringLiteral("Nummer"), 0), 3);
        QCOMPARE(par->LadeVarBool(QStringLiteral("Andere"), QStringLiteral("Flag"), false), true);
        QCOMPARE(par->LadeVarDate(QStringLiteral("Datum"), 0), EncodeDate(2016, 4, 15));
        // Text that is not a date gives back the default 5.0.
        QCOMPARE(par->LadeVarDate(QStringLiteral("Text"), 5.0), 5.0);
        QCOMPARE(par->LadeVarDate(QStringLiteral("fehlt"), EncodeDate(2001, 2, 3)), EncodeDate(2001, 2, 3));

        // NZ: a blank text or 0 leaves the former value.
        par->SpeicherVarNZ(QStringLiteral("Text"), "   ");
        par->SpeicherVarNZ(QStringLiteral("Zahl"), 0);
        QCOMPARE(par->LadeVar(QStringLiteral("Text")), QStringLiteral("Hallo"));
        QCOMPARE(par->LadeVarInt(QStringLiteral("Zahl"), 0), -17);
        par->SpeicherVarNZ(QStringLiteral("Text"), " neu ");
        par->SpeicherVarNZ(QStringLiteral("Zahl"), 4);
        QCOMPARE(par->LadeVar(QStringLiteral("Text")), QStringLiteral(" neu ")); // read back as written
        QCOMPARE(par->LadeVarInt(QStringLiteral("Zahl"), 0), 4);
    }

    // Stored values and the boolean they must read as. "1", "Ja" and "wahr" read as true; "0",
    // "Nein" and an empty value read as false. Only a missing key returns the default.
    void ladeVarBool_data()
    {
        QTest::addColumn<QString>("stored"); // "<none>": no key
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("result");
        QTest::newRow("1 of the walk") << QStringLiteral("1") << false << true;
        QTest::newRow("0 of the walk") << QStringLiteral("0") << true << false;
        // An empty value is still a present key, so the default true is not used and the result is
        // false.
        QTest::newRow("empty value") << QString() << true << false;
        QTest::newRow("Nein") << QStringLiteral("Nein") << true << false;
        QTest::newRow("Ja") << QStringLiteral("Ja") << false << true;
        QTest::newRow("wahr in lower case") << QStringLiteral("wahr") << false << true;
        QTest::newRow("missing key, default true") << QStringLiteral("<none>") << true << true;
        QTest::newRow("missing key, default false") << QStringLiteral("<none>") << false << false;
    }

    void ladeVarBool()
    {
        QFETCH(QString, stored);
        QFETCH(bool, defaultValue);
        QFETCH(bool, result);
        Tfrm_Test form;
        auto *par = new TkolParameter(&form);
        if (stored != QLatin1String("<none>"))
            WritePrivateProfileString(QStringLiteral("Tfrm_Test"), QStringLiteral("B"), stored, sharedFile());
        QCOMPARE(par->LadeVarBool(QStringLiteral("B"), defaultValue), result);
    }

    // Two key forms of the list helpers. With a name only, the keys are name_0 and name_1 in the
    // form's section. With a section and a name, the index is written with two digits: Pad_00,
    // Pad_01. Neither form reads the other's keys.
    void stringLists()
    {
        Tfrm_Test form;
        auto *par = new TkolParameter(&form);
        const QStringList list { QStringLiteral("eins"), QStringLiteral("zwei") };
        par->SpeicherStrings(QStringLiteral("Liste"), &list);
        par->SpeicherStrings(QStringLiteral("Tfrm_Test"), QStringLiteral("Pad"), &list);
        // A null list writes no key: no Liste2 entry appears below.
        par->SpeicherStrings(QStringLiteral("Liste2"), nullptr);
        QCOMPARE(keysOf(QStringLiteral("Tfrm_Test")),
            QStringList({ QStringLiteral("Liste_0"), QStringLiteral("Liste_1"), QStringLiteral("Pad_00"),
                QStringLiteral("Pad_01") }));
        // Starts with "alt", so the comparisons show that the list is replaced, not appended to.
        QStringList read { QStringLiteral("alt") };
        par->LadeStrings(QStringLiteral("Liste"), &read);
        QCOMPARE(read, list);
        par->LadeStrings(QStringLiteral("Tfrm_Test"), QStringLiteral("Pad"), &read);
        QCOMPARE(read, list);
        // The two key forms do not read each other's lists.
        par->LadeStrings(QStringLiteral("Pad"), &read);
        QCOMPARE(read, QStringList());
        par->LadeStrings(QStringLiteral("Tfrm_Test"), QStringLiteral("Liste"), &read);
        QCOMPARE(read, QStringList());
        // An empty section reads nothing and leaves the list empty.
        par->LadeStrings(QString(), QStringLiteral("Pad"), &read);
        QCOMPARE(read, QStringList());
    }

    // A second save must replace the first completely, whether the new list is shorter, empty or
    // longer. Entries with blanks, "@#@", an empty string or quotes must come back as written.
    void listHelpersReadBackWhatWasSaved_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::newRow("shorter list after a longer one")
            << QStringList { u"a"_s, u"b"_s, u"c"_s } << QStringList { u"x"_s };
        QTest::newRow("empty list after one") << QStringList { u"a"_s, u"b"_s } << QStringList();
        QTest::newRow("longer list after a shorter one")
            << QStringList { u"a"_s } << QStringList { u"x"_s, u"y"_s, u"z"_s };
        QTest::newRow("entries the reader would change") << QStringList { u"a"_s, u"b"_s, u"c"_s,
            u"d"_s } << QStringList { u" b "_s, u"@#@"_s, u""_s, u"\"q\""_s };
    }

    // Saves both lists through both key forms into the same section, then expects to read back the
    // second list. The key count of twice its length proves that no keys of the first list remain:
    // a three-item list followed by a one-item list leaves 2 keys.
    void listHelpersReadBackWhatWasSaved()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        Tfrm_Test form;
        auto *par = new TkolParameter(&form);
        QStringList read;
        for (const QStringList *list : { &first, &second }) {
            par->SpeicherStrings(u"Liste"_s, list);
            par->SpeicherStrings(u"Tfrm_Test"_s, u"Pad"_s, list);
        }
        par->LadeStrings(u"Liste"_s, &read);
        QCOMPARE(read, second);
        par->LadeStrings(u"Tfrm_Test"_s, u"Pad"_s, &read);
        QCOMPARE(read, second);
        QCOMPARE(keysOf(u"Tfrm_Test"_s).size(), 2 * second.size());
    }

    // Only actions with the inclusive tag 7 are saved; "fremd" with tag 0 and the separator are
    // skipped, leaving mi_Zuletzt_0 and _1. Loading creates actions in the menu that carry tag 7,
    // are parented to the menu and call the given handler with the triggered action as sender.
    void menuItems()
    {
        Tfrm_Test form;
        auto *par = new TkolParameter(&form);
        par->SetTagInclusive(7);
        QMenu menu;
        menu.setObjectName(QStringLiteral("mi_Zuletzt"));
        for (const char *caption : { "eins.txt", "fremd", "zwei.txt" }) {
            QAction *a = menu.addAction(QString::fromLatin1(caption));
            // Only "fremd" gets tag 0; both ".txt" entries get 7.
            SetTag(a, qstrcmp(caption, "fremd") == 0 ? 0 : 7);
        }
        menu.addSeparator();
        par->SpeicherMenuItems(&menu);
        QCOMPARE(keysOf(QStringLiteral("Tfrm_Test")),
            QStringList({ QStringLiteral("mi_Zuletzt_0"), QStringLiteral("mi_Zuletzt_1") }));

        QMenu loaded;
        loaded.setObjectName(QStringLiteral("mi_Zuletzt"));
        QStringList clicked;
        // Relies on the store passing the triggered action as sender, and reads its caption.
        auto onClick = [&](QObject *sender) { clicked << qobject_cast<QAction *>(sender)->text(); };
        par->LadeMenuItems(&loaded, onClick, true);
        par->LadeMenuItems(&loaded, onClick, true);
        // Two loads leave four actions, and index 2 holds the first saved caption again: each load
        // adds the two saved items.
        QCOMPARE(loaded.actions().size(), 4);
        QCOMPARE(loaded.actions().at(2)->text(), QStringLiteral("eins.txt"));
        QCOMPARE(Tag(loaded.actions().at(1)), 7);
        QCOMPARE(loaded.actions().at(1)->parent(), &loaded);
        QCOMPARE(loaded.actions().at(1)->property("AutoHotkeys").toBool(), true);
        loaded.actions().at(1)->trigger();
        QCOMPARE(clicked, QStringList({ QStringLiteral("zwei.txt") }));
    }

    // Checked states of named toolbar actions; widths and heights of a panel; a font together with
    // a colour; and the active tab, each stored under keys derived from object names.
    void toolBarSizesFontsPages()
    {
        Tfrm_Test form;
        auto *par = new TkolParameter(&form);
        QToolBar bar;
        QAction *bold = bar.addAction(QStringLiteral("F"));
        bold->setObjectName(QStringLiteral("tbn_Bold"));
        bold->setCheckable(true);
        bold->setChecked(true);
        QAction *unnamed = bar.addAction(QStringLiteral("?"));
        unnamed->setCheckable(true);
        par->SpeicherToolBar(&bar);
        // Only the named action gets a key; the unnamed one is skipped.
        QCOMPARE(keysOf(QStringLiteral("Tfrm_Test")), QStringList({ QStringLiteral("tbn_Bold") }));
        QCOMPARE(valueOf(QStringLiteral("Tfrm_Test"), QStringLiteral("tbn_Bold")), QStringLiteral("1"));
        bold->setChecked(false);
        par->LadeToolBar(&bar);
        QVERIFY(bold->isChecked());

        QWidget panel(&form);
        panel.setObjectName(QStringLiteral("pn_Links"));
        panel.resize(50, 80);
        // The keys are the object name followed by "__WIDTH" and "__HEIGHT".
        par->SpeicherWidth(&panel);
        par->SpeicherHeight(&panel);
        QCOMPARE(
            valueOf(QStringLiteral("Tfrm_Test"), QStringLiteral("pn_Links__WIDTH")), QStringLiteral("50"));
        panel.resize(200, 200);
        // With 120 the width becomes 120, and with 10 it becomes the stored 50. In these two cases
        // the second argument acts as a lower bound on the stored width.
        par->LadeWidth(&panel, 120);
        par->LadeHeight(&panel);
        QCOMPARE(panel.size(), QSize(120, 80));
        panel.resize(200, 200);
        par->LadeWidth(&panel, 10);
        QCOMPARE(panel.width(), 50);

        QFont font(QStringLiteral("Courier New"), 14);
        font.setBold(true);
        // Stores the family, size, bold flag and the colour 255. LadeFont sets all four again, the
        // colour through the int pointer.
        par->SpeicherFont(QStringLiteral("Schrift"), &font, 255);
        QFont readFont(QStringLiteral("Arial"), 9);
        int color = 0;
        par->LadeFont(QStringLiteral("Schrift"), &readFont, &color);
        QCOMPARE(readFont.family(), QStringLiteral("Courier New"));
        QCOMPARE(readFont.pointSize(), 14);
        QVERIFY(readFont.bold());
        QCOMPARE(color, 255);
        // A font value whose size field is not a number: LadeFont keeps the font's size of 9.
        par->SpeicherVar(QStringLiteral("Kaputt"), QStringLiteral("Arial;groß;x;y;"));
        QFont kept(QStringLiteral("Arial"), 9);
        par->LadeFont(QStringLiteral("Kaputt"), &kept);
        QCOMPARE(kept.pointSize(), 9);

        QTabWidget tabs;
        tabs.setObjectName(QStringLiteral("pc_Seiten"));
        for (int i = 0; i < 3; ++i)
            tabs.addTab(new QWidget, QString::number(i));
        tabs.setCurrentIndex(2);
        par->SpeicherActivePageIndex(&tabs);
        tabs.setCurrentIndex(1);
        // The page index is keyed by the tab widget's object name, so this widget returns to index
        // 2.
        par->LadeActivePageIndex(&tabs);
        QCOMPARE(tabs.currentIndex(), 2);
        QTabWidget other;
        other.setObjectName(QStringLiteral("pc_Andere"));
        for (int i = 0; i < 3; ++i)
            other.addTab(new QWidget, QString::number(i));
        other.setCurrentIndex(2);
        // No key exists for pc_Andere, and the load sets index 0 instead of leaving it at 2.
        par->LadeActivePageIndex(&other);
        QCOMPARE(other.currentIndex(), 0);
    }

    // The stored text does not contain the password and has the length checked below. Loading with
    // the same key gives the password back, and a missing key gives an empty string.
    void passwords()
    {
        Tfrm_Test form;
        auto *par = new TkolParameter(&form);
        par->SpeicherPasswort(
            QStringLiteral("Kennwort"), QStringLiteral("geheim"), QStringLiteral("Schlüssel"));
        const QString stored = valueOf(QStringLiteral("Tfrm_Test"), QStringLiteral("Kennwort"));
        QVERIFY(!stored.contains(QLatin1String("geheim")));
        QCOMPARE(stored.size(), 12);
        QCOMPARE(par->LadePasswort(QStringLiteral("Kennwort"), QStringLiteral("Schlüssel")),
            QStringLiteral("geheim"));
        QCOMPARE(par->LadePasswort(QStringLiteral("fehlt"), QStringLiteral("Schlüssel")), QString());
    }

    // The helpers write to and read from the file set by SetDateiName, never the shared one. When
    // that name is a folder, SpeicherVar throws EIniFileException, as Speichern does.
    void helpersUseTheOwnFile()
    {
        QTemporaryDir dir;
        const QString own = dir.filePath(QStringLiteral("eigene.ini"));
        Tfrm_Test form;
        auto *par = new TkolParameter(&form);
        par->SetDateiName(own);
        par->SpeicherVar(QStringLiteral("A"), 1);
        QCOMPARE(GetPrivateProfileString(QStringLiteral("Tfrm_Test"), QStringLiteral("A"), QString(), own),
            QStringLiteral("1"));
        QVERIFY(!QFile::exists(sharedFile()));
        QCOMPARE(par->LadeVarInt(QStringLiteral("A"), 0), 1);
        par->SetDateiName(dir.path()); // a folder: cannot be written
        QVERIFY_THROWS_EXCEPTION(EIniFileException, par->SpeicherVar(QStringLiteral("A"), 2));
    }
};

// With QtWidgets included, QTEST_MAIN creates a QApplication, which the widgets need, and runs
// every private slot in order, with init and cleanup around each one.
QTEST_MAIN(tst_kox_Parameter)
#include "tst_kox_Parameter.moc"
