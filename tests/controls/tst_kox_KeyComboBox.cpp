/*
 * Tests TkolKeyComboBox, an editable combo box whose entries pair a key with a shown text. The
 * first group fills a box through AddKey and its variants, then checks how SetKey, the integer,
 * currency and minute views, lookups, navigation and push/pop select entries, and when OnChange
 * fires, as recorded by watch into a ChangeLog. The typing group uses Window, a shown form with a
 * second button, so key events, focus moves and clipboard paste go through the real widget and its
 * type-ahead search string. Tests that change the global format settings restore them before any
 * QCOMPARE, because a failing comparison returns at once and would otherwise leave other tests
 * running with changed separators.
 */
#include "controls/kox_KeyComboBox.h"
#include "kol/kol.h"
#include "platform/FormatSettings.h"
#include "support/LibraryEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

using namespace kol;

namespace {

// One key/text pair. The Q_DECLARE_METATYPE below lets a QList of these serve as a data column.
struct Entry
{
    QString key;
    QString text;
};

// What the OnChange handler saw: one entry per call, the key at the time of the call.
struct ChangeLog
{
    QStringList keys;
    int count() const { return int(keys.size()); }
};

// Adds the entries in list order, so an entry's position in the list is its index in the box.
void fill(TkolKeyComboBox &box, const QList<Entry> &entries)
{
    for (const Entry &e : entries)
        box.AddKey(e.key, e.text);
}

// Checks that each call comes from the box itself and records the key at the moment of the call,
// so tests can verify both the number and the order of notifications. A failing QCOMPARE here
// returns only from the lambda, but the test is still marked as failed.
void watch(TkolKeyComboBox &box, ChangeLog &log)
{
    box.SetOnChange([&box, &log](QObject *sender) {
        QCOMPARE(sender, static_cast<QObject *>(&box));
        log.keys.append(box.Key());
    });
}

// Keys "1" to "3". Two of the texts start with "B", which the search tests need.
QList<Entry> fruits()
{
    return { { QStringLiteral("1"), QStringLiteral("Apfel") },
        { QStringLiteral("2"), QStringLiteral("Banane") }, { QStringLiteral("3"), QStringLiteral("Birne") } };
}

// A shown, active window holding the combo box and a second control to move the focus to.
struct Window
{
    QWidget w;
    TkolKeyComboBox *box;
    QPushButton *other;
    Window()
    {
        auto *layout = new QVBoxLayout(&w);
        box = new TkolKeyComboBox(&w);
        box->setObjectName(QStringLiteral("cb_Test"));
        other = new QPushButton(QStringLiteral("Weiter"), &w);
        other->setObjectName(QStringLiteral("bt_Other"));
        layout->addWidget(box);
        layout->addWidget(other);
        w.show();
        // Activation is only requested here. Tests that rely on focus wait for it with
        // qWaitForWindowActive.
        w.activateWindow();
    }
};

// Qt's letter key codes equal the upper-case code points, so 'b' becomes Qt::Key_B and Ü becomes
// Qt::Key_Udiaeresis. The character itself goes along as the event text.
void typeChar(QWidget *w, QChar c)
{
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

} // namespace

Q_DECLARE_METATYPE(Entry)

class TestKeyComboBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void construction();
    void addKeyIgnoresKeysDifferingInCase();
    void addKeyShowsTextOnlyForTheCurrentKey();
    void dropDownCountFollowsEntries_data();
    void dropDownCountFollowsEntries();
    void dropDownMaximumNeverBelowEight();
    void keySetter_data();
    void keySetter();
    void clearShowsErsterEintrag();
    void ersterEintragShownAtOnce();
    void nichtZugeordnet();
    void integerAndCurrencyViews_data();
    void integerAndCurrencyViews();
    void currencyWrittenInLocaleFormat();
    void currencyReadsBackInEveryLocale_data();
    void currencyReadsBackInEveryLocale();
    void keyCaseSensitivity_data();
    void keyCaseSensitivity();
    void minutesView();
    void lookups();
    void firstKeyNZ_data();
    void firstKeyNZ();
    void sqlFilter_data();
    void sqlFilter();
    void allKeysAsSemikolonString();
    void forEachKeyDoVisitsAll();
    void changingTexts();
    void navigation();
    void notifications_data();
    void notifications();
    void currentKeyWithEmptyKey();
    void pushAndPop();
    void kolEnabledMirrorsEnabled();

    void incrementalSearch();
    void cyclicSearch_data();
    void cyclicSearch();
    void searchIgnoresLetterCase();
    void backspaceClearsSearch();
    void focusEntryResetsSearch();
    void characterAbove255ReachesField_data();
    void characterAbove255ReachesField();
    void pastedTextDecidesKey_data();
    void pastedTextDecidesKey();
    void leavingAfterPasteRaisesNothing();
    void arrowKeyPicksEntry();
    void changeProcessingIgnoresUpdating();
    void resizeCollapsesSelection();

private:
    kol::test::LibraryEnvironment m_env;
};

void TestKeyComboBox::initTestCase()
{
    QVERIFY(m_env.Start());
    // Later tests compare drop-down counts against this starting value of 8.
    QCOMPARE(KeyComboDropDownMax, 8);
}

void TestKeyComboBox::construction()
{
    TkolKeyComboBox box;
    QVERIFY(box.isEditable());
    // There is no completer and no insert policy, so typed text neither completes nor adds
    // entries. Search is done by the box's own type-ahead.
    QVERIFY(box.completer() == nullptr);
    QCOMPARE(box.insertPolicy(), QComboBox::NoInsert);
    QCOMPARE(box.Count(), 0);
    QVERIFY(box.Key().isEmpty());
    QVERIFY(box.IsNull());
    QVERIFY(!box.Wraparound());
    QVERIFY(box.kolEnabled());
    QVERIFY(!box.kolPAR_Save_Keys());
    QCOMPARE(box.DropDownCount(), 8);
    QVERIFY(box.Text().isEmpty());
}

// Key comparison ignores case by default. A second key differing only in case is dropped, and the
// first entry keeps its own case and text.
void TestKeyComboBox::addKeyIgnoresKeysDifferingInCase()
{
    TkolKeyComboBox box;
    box.AddKey(QStringLiteral("c:\\a\\"), QStringLiteral("erster"));
    box.AddKey(QStringLiteral("C:\\A\\"), QStringLiteral("zweiter"));
    QCOMPARE(box.Count(), 1);
    QCOMPARE(box.KeyList(), QStringList { QStringLiteral("c:\\a\\") });
    QCOMPARE(box.Items(), QStringList { QStringLiteral("erster") });
    // Texts may repeat.
    box.AddKey(QStringLiteral("b"), QStringLiteral("erster"));
    QCOMPARE(box.Count(), 2);
    QCOMPARE(box.count(), 2);
}

// AddKey never selects. The field text changes only when the added key equals the current key,
// which includes the empty key when nothing is selected.
void TestKeyComboBox::addKeyShowsTextOnlyForTheCurrentKey()
{
    TkolKeyComboBox box;
    box.SetErsterEintrag(QStringLiteral("bitte wählen"));
    // Adding to an empty list selects nothing and leaves the field alone.
    box.AddKey(QStringLiteral("1"), QStringLiteral("Eins"));
    QCOMPARE(box.Text(), QStringLiteral("bitte wählen"));
    QVERIFY(box.Key().isEmpty());
    QCOMPARE(box.currentIndex(), -1);

    box.SetKey(QStringLiteral("1"));
    QCOMPARE(box.Text(), QStringLiteral("Eins"));
    box.AddKey(QStringLiteral("2"), QStringLiteral("Zwei"));
    QCOMPARE(box.Text(), QStringLiteral("Eins"));
    QCOMPARE(box.Key(), QStringLiteral("1"));

    // The current key (here: none, the empty key) added as an entry shows its text.
    TkolKeyComboBox empty;
    empty.SetErsterEintrag(QStringLiteral("bitte wählen"));
    empty.AddKey(QString(), QStringLiteral("(leer)"));
    QCOMPARE(empty.Text(), QStringLiteral("(leer)"));
}

void TestKeyComboBox::dropDownCountFollowsEntries_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("expected");
    QTest::newRow("one entry") << 1 << 1;
    QTest::newRow("three entries") << 3 << 3;
    QTest::newRow("eight entries") << 8 << 8;
    QTest::newRow("twenty entries show eight lines") << 20 << 8;
}

// The drop-down shows as many lines as there are entries, up to 8. For example, 20 entries give 8
// lines.
void TestKeyComboBox::dropDownCountFollowsEntries()
{
    QFETCH(int, entries);
    QFETCH(int, expected);
    TkolKeyComboBox box;
    for (int i = 0; i < entries; ++i)
        box.AddKeyInt(i, QStringLiteral("Eintrag %1").arg(i));
    QCOMPARE(box.DropDownCount(), expected);
    QCOMPARE(box.maxVisibleItems(), expected);
}

void TestKeyComboBox::dropDownMaximumNeverBelowEight()
{
    // Although the maximum is set to 3 before the box is filled, the test expects 8 both after
    // filling and after InitializeKeyComboBox, so later tests again see 8.
    KeyComboDropDownMax = 3;
    TkolKeyComboBox box;
    for (int i = 0; i < 12; ++i)
        box.AddKeyInt(i, QString::number(i));
    QCOMPARE(KeyComboDropDownMax, 8);
    QCOMPARE(box.DropDownCount(), 8);
    InitializeKeyComboBox();
    QCOMPARE(KeyComboDropDownMax, 8);
}

void TestKeyComboBox::keySetter_data()
{
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");

    // Without a "0" key, an empty value selects nothing and shows ErsterEintrag. withZero adds a
    // "0" entry, which the empty value selects instead.
    const QList<Entry> plain = { { QStringLiteral("abc"), QStringLiteral("Alpha") },
        { QStringLiteral("def"), QStringLiteral("Delta") } };
    const QList<Entry> withZero = { { QStringLiteral("0"), QStringLiteral("[nicht zugeordnet]") },
        { QStringLiteral("7"), QStringLiteral("Sieben") } };
    QTest::newRow("exact key") << plain << QString() << "def"
                               << "def"
                               << "Delta";
    QTest::newRow("other letter case keeps the given case") << plain << QString() << "ABC"
                                                            << "ABC"
                                                            << "Alpha";
    QTest::newRow("surrounding spaces are trimmed") << plain << QString() << "  def "
                                                    << "def"
                                                    << "Delta";
    // Only spaces are trimmed: "\tdef" stays unknown, so the earlier key "abc" and its text
    // remain.
    QTest::newRow("tab is not trimmed, unknown key changes nothing") << plain << "abc"
                                                                     << "\tdef"
                                                                     << "abc"
                                                                     << "Alpha";
    QTest::newRow("unknown key changes nothing") << plain << "def"
                                                 << "xyz"
                                                 << "def"
                                                 << "Delta";
    QTest::newRow("empty without 0 shows ErsterEintrag")
        << plain << "def" << QString() << QString() << "Erster";
    QTest::newRow("blanks only count as empty") << plain << "def"
                                                << "   " << QString() << "Erster";
    QTest::newRow("empty selects the entry with key 0") << withZero << "7" << QString() << "0"
                                                        << "[nicht zugeordnet]";
}

void TestKeyComboBox::keySetter()
{
    QFETCH(QList<Entry>, entries);
    QFETCH(QString, before);
    QFETCH(QString, value);
    QFETCH(QString, key);
    QFETCH(QString, text);

    TkolKeyComboBox box;
    ChangeLog log;
    watch(box, log);
    box.SetErsterEintrag(QStringLiteral("Erster"));
    fill(box, entries);
    // An empty "before" means no key is selected beforehand.
    if (!before.isEmpty())
        box.SetKey(before);
    box.SetKey(value);
    QCOMPARE(box.Key(), key);
    QCOMPARE(box.Text(), text);
    // IsNull reports exactly whether the resulting key is empty.
    QCOMPARE(box.IsNull(), key.isEmpty());
    QCOMPARE(log.count(), 0); // the setter raises no OnChange
}

void TestKeyComboBox::clearShowsErsterEintrag()
{
    TkolKeyComboBox box;
    ChangeLog log;
    watch(box, log);
    box.SetErsterEintrag(QStringLiteral("keine Auswahl"));
    fill(box, fruits());
    box.SetKey(QStringLiteral("2"));
    // Clear leaves no key and no entries. The field falls back to ErsterEintrag, without a
    // notification.
    box.Clear();
    QCOMPARE(box.Count(), 0);
    QCOMPARE(box.count(), 0);
    QVERIFY(box.KeyList().isEmpty());
    QVERIFY(box.Key().isEmpty());
    QCOMPARE(box.Text(), QStringLiteral("keine Auswahl"));
    QCOMPARE(log.count(), 0);
}

void TestKeyComboBox::ersterEintragShownAtOnce()
{
    TkolKeyComboBox box;
    fill(box, fruits());
    box.SetKey(QStringLiteral("2"));
    box.SetErsterEintrag(QStringLiteral("Obst"));
    // Setting a new ErsterEintrag replaces the field text even while key "2" stays selected.
    QCOMPARE(box.Text(), QStringLiteral("Obst")); // whatever is selected
    QCOMPARE(box.Key(), QStringLiteral("2"));
    box.SetKey(QStringLiteral("3"));
    // The second call passes the value that is already set, so the field keeps "Birne" from the
    // SetKey before it.
    box.SetErsterEintrag(QStringLiteral("Obst")); // unchanged value: nothing happens
    QCOMPARE(box.Text(), QStringLiteral("Birne"));
}

void TestKeyComboBox::nichtZugeordnet()
{
    TkolKeyComboBox box;
    // AddKeyIntNZ adds key "0" with the text "[nicht zugeordnet]" and also makes that text the
    // ErsterEintrag, without writing it to the field.
    box.AddKeyIntNZ();
    QCOMPARE(box.ErsterEintrag(), QStringLiteral("[nicht zugeordnet]"));
    QVERIFY(box.Text().isEmpty()); // stored without refreshing the field
    box.AddKeyInt(5, QStringLiteral("Fünf"));
    QCOMPARE(box.KeyList(), (QStringList { QStringLiteral("0"), QStringLiteral("5") }));
    QCOMPARE(box.GetText(QStringLiteral("0")), QStringLiteral("[nicht zugeordnet]"));
    box.SetKeyAsInteger(5);
    QCOMPARE(box.Text(), QStringLiteral("Fünf"));
    box.SetKey(QString());
    QCOMPARE(box.Key(), QStringLiteral("0"));
    QCOMPARE(box.Text(), QStringLiteral("[nicht zugeordnet]"));
    QCOMPARE(box.KeyAsInteger(), 0);

    TkolKeyComboBox other;
    // AddKeyNZ uses the given key instead of "0" but the same text. After Clear, the field shows
    // that text as its ErsterEintrag.
    other.AddKeyNZ(QStringLiteral("-"));
    QCOMPARE(other.GetText(QStringLiteral("-")), QStringLiteral("[nicht zugeordnet]"));
    other.Clear();
    QCOMPARE(other.Text(), QStringLiteral("[nicht zugeordnet]"));
}

// Traced rows: with a comma decimal and dot thousands, "1.234,567891" reads as 1234.567891 and is
// rounded to four decimals, giving 1234.5679. "12.5" also reads as 12.5 in either locale. Under a
// dot locale, "1,5" reads as 0. The integer view is 0 for anything that is not a plain decimal
// integer within 32 bits.
void TestKeyComboBox::integerAndCurrencyViews_data()
{
    QTest::addColumn<QChar>("decimalSeparator");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("asInteger");
    QTest::addColumn<double>("asCurrency");
    const QChar comma(u',');
    const QChar dot(u'.');
    QTest::newRow("integer") << comma << "42" << 42 << 42.0;
    QTest::newRow("negative") << comma << "-7" << -7 << -7.0;
    QTest::newRow("decimal comma is no integer") << comma << "12,5" << 0 << 12.5;
    QTest::newRow("thousands dots, rounded to four decimals") << comma << "1.234,567891" << 0 << 1234.5679;
    QTest::newRow("not a number") << comma << "abc" << 0 << 0.0;
    QTest::newRow("hex is not decimal") << comma << "$1F" << 0 << 0.0;
    QTest::newRow("beyond 32 bits") << comma << "99999999999" << 0 << 99999999999.0;
    QTest::newRow("dot locale: the fixed format") << dot << "12.5" << 0 << 12.5;
    QTest::newRow("comma locale: the fixed format") << comma << "12.5" << 0 << 12.5;
    QTest::newRow("dot locale: a group separator is no number") << dot << "1,5" << 0 << 0.0;
    QTest::newRow("not a number: nan") << dot << "nan" << 0 << 0.0;
    QTest::newRow("not a number: inf") << comma << "inf" << 0 << 0.0;
}

void TestKeyComboBox::integerAndCurrencyViews()
{
    QFETCH(QChar, decimalSeparator);
    QFETCH(QString, key);
    QFETCH(int, asInteger);
    QFETCH(double, asCurrency);
    const FormatSettings saved = GlobalFormatSettings();
    FormatSettings settings = saved;
    settings.decimalSeparator = decimalSeparator;
    // The thousands separator is always the other of comma and dot, so the two never coincide.
    settings.thousandSeparator = decimalSeparator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    SetGlobalFormatSettings(settings);
    TkolKeyComboBox box;
    box.AddKey(key, QStringLiteral("Wert"));
    box.SetKey(key);
    const QString gotKey = box.Key();
    const int gotInteger = box.KeyAsInteger();
    const double gotCurrency = box.KeyAsCurrency();
    SetGlobalFormatSettings(saved);
    QCOMPARE(gotKey, key);
    QCOMPARE(gotInteger, asInteger);
    QCOMPARE(gotCurrency, asCurrency);
}

// Under a comma decimal, 2.5 selects the key "2,5". A whole 3.0 selects "3", without any decimals.
void TestKeyComboBox::currencyWrittenInLocaleFormat()
{
    const FormatSettings saved = GlobalFormatSettings();
    FormatSettings german = saved;
    german.decimalSeparator = QLatin1Char(',');
    german.thousandSeparator = QLatin1Char('.');
    SetGlobalFormatSettings(german);
    TkolKeyComboBox box;
    box.AddKey(QStringLiteral("2,5"), QStringLiteral("zweieinhalb"));
    box.AddKey(QStringLiteral("3"), QStringLiteral("drei"));
    box.SetKeyAsCurrency(2.5);
    const QString key = box.Key();
    const QString text = box.Text();
    const double back = box.KeyAsCurrency();
    box.SetKeyAsCurrency(3.0);
    const QString whole = box.Key();
    SetGlobalFormatSettings(saved);
    QCOMPARE(key, QStringLiteral("2,5"));
    QCOMPARE(text, QStringLiteral("zweieinhalb"));
    QCOMPARE(back, 2.5);
    QCOMPARE(whole, QStringLiteral("3"));
}

void TestKeyComboBox::currencyReadsBackInEveryLocale_data()
{
    QTest::addColumn<QChar>("writeSeparator");
    QTest::addColumn<QChar>("readSeparator");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("key");
    const QChar comma(u','), dot(u'.');
    QTest::newRow("C: 1.5") << dot << dot << 1.5 << "1.5";
    QTest::newRow("German to C: 1.5") << comma << dot << 1.5 << "1.5";
    QTest::newRow("C to German: 1.5") << dot << comma << 1.5 << "1.5";
    QTest::newRow("German: 1234.5678") << comma << comma << 1234.5678 << "1234.5678";
    QTest::newRow("C: -0.25") << dot << dot << -0.25 << "-0.25";
    QTest::newRow("C to German: 0.0001") << dot << comma << 0.0001 << "0.0001";
    QTest::newRow("whole number") << comma << dot << 3.0 << "3";
}

void TestKeyComboBox::currencyReadsBackInEveryLocale()
{
    QFETCH(QChar, writeSeparator);
    QFETCH(QChar, readSeparator);
    QFETCH(double, value);
    QFETCH(QString, key);
    const FormatSettings saved = GlobalFormatSettings();
    const auto use = [&](QChar separator) {
        FormatSettings settings = saved;
        settings.decimalSeparator = separator;
        settings.thousandSeparator = separator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
        SetGlobalFormatSettings(settings);
    };
    TkolKeyComboBox box;
    box.AddKey(QStringLiteral("0"), QStringLiteral("null"));
    box.AddKey(key, QStringLiteral("Betrag"));
    use(writeSeparator);
    box.SetKeyAsCurrency(value);
    const QString written = box.Key();
    use(readSeparator);
    const double read = box.KeyAsCurrency();
    SetGlobalFormatSettings(saved);
    QCOMPARE(written, key);
    QCOMPARE(read, value);
}

void TestKeyComboBox::keyCaseSensitivity_data()
{
    QTest::addColumn<bool>("caseSensitive");
    QTest::newRow("text keys ignore case") << false;
    QTest::newRow("path keys compare exactly") << true;
}

// By default keys differing only in case are one key. With case sensitivity on, "/Fotos/" and
// "/fotos/" are two separate entries.
void TestKeyComboBox::keyCaseSensitivity()
{
    QFETCH(bool, caseSensitive);
    TkolKeyComboBox box;
    QCOMPARE(box.KeyCaseSensitivity(), Qt::CaseInsensitive); // the default
    box.SetKeyCaseSensitivity(caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    box.AddKey(QStringLiteral("/Fotos/"), QStringLiteral("/Fotos/"));
    box.AddKey(QStringLiteral("/fotos/"), QStringLiteral("/fotos/"));
    QCOMPARE(box.Count(), caseSensitive ? 2 : 1);
    QCOMPARE(box.SelectKey(QStringLiteral("/fotos/")), true);
    // Ignoring case, the entry is the one stored first, in its own letter case.
    QCOMPARE(box.Key(), caseSensitive ? QStringLiteral("/fotos/") : QStringLiteral("/Fotos/"));
    QCOMPARE(box.currentText(), caseSensitive ? QStringLiteral("/fotos/") : QStringLiteral("/Fotos/"));
    QCOMPARE(box.KeyExists(QStringLiteral("/FOTOS/")), !caseSensitive);
}

// Each key is the number of minutes, and the text is hours and minutes. Hours do not wrap at 24:
// 1500 gives "25:00", and 90 gives "01:30".
void TestKeyComboBox::minutesView()
{
    TkolKeyComboBox box;
    box.AddKeyDplMinutenHH_MM(90);
    box.AddKeyDplMinutenHH_MM(5);
    box.AddKeyDplMinutenHH_MM(1500);
    QCOMPARE(
        box.KeyList(), (QStringList { QStringLiteral("90"), QStringLiteral("5"), QStringLiteral("1500") }));
    QCOMPARE(box.Items(),
        (QStringList { QStringLiteral("01:30"), QStringLiteral("00:05"), QStringLiteral("25:00") }));

    box.SetKeyAsInteger(5);
    QCOMPARE(box.Key(), QStringLiteral("5"));
    QCOMPARE(box.Text(), QStringLiteral("00:05"));
    // A number that is not a key leaves the selection unchanged.
    box.SetKeyAsInteger(6); // not a key
    QCOMPARE(box.Key(), QStringLiteral("5"));
}

void TestKeyComboBox::lookups()
{
    TkolKeyComboBox box;
    box.AddKey(QStringLiteral("Ab"), QStringLiteral(" Apfel "));
    box.AddKey(QStringLiteral("17"), QStringLiteral("Banane"));
    box.AddKey(QStringLiteral("x"), QStringLiteral("banane"));
    box.SetKey(QStringLiteral("17"));

    // KeyExists ignores case but does not trim. An integer argument is compared through its
    // decimal text.
    QVERIFY(box.KeyExists(QStringLiteral("ab")));
    QVERIFY(box.KeyExists(17));
    QVERIFY(!box.KeyExists(18));
    QVERIFY(!box.KeyExists(QStringLiteral(" ab"))); // no trimming
    QCOMPARE(box.GetText(QStringLiteral("AB")), QStringLiteral(" Apfel "));
    QVERIFY(box.GetText(QStringLiteral("zz")).isEmpty());
    // TextToKey trims and ignores case, and returns the first entry whose text matches. The text "
    // Apfel " is stored with spaces and still matches "APFEL".
    QCOMPARE(box.TextToKey(QStringLiteral("APFEL")), QStringLiteral("Ab")); // trimmed, case ignored
    QCOMPARE(box.TextToKey(QStringLiteral("BANANE ")), QStringLiteral("17")); // the first one
    QVERIFY(box.TextToKey(QStringLiteral("Kirsche")).isEmpty());
    QCOMPARE(box.TextToKeyInt(QStringLiteral("banane")), 17);
    // TextToKeyInt gives 0 when the matching key, here "Ab", is not a number.
    QCOMPARE(box.TextToKeyInt(QStringLiteral("Apfel")), 0);
    QCOMPARE(box.GetFirstKey(), QStringLiteral("Ab"));
    QCOMPARE(box.GetSecondKey(), QStringLiteral("17"));
    QCOMPARE(box.GetSecondKeyAsinteger(), 17);
    // The WennNurEinEintrag variant gives the second key only for exactly two entries. With three
    // it gives 0. In the second box it gives 0 for the lone "0" entry and 33 once "0" and 33 are
    // both present.
    QCOMPARE(box.GetSecondKeyWennNurEinEintragAsinteger(), 0); // three entries
    QCOMPARE(box.Key(), QStringLiteral("17")); // lookups do not select

    TkolKeyComboBox two;
    QVERIFY(two.GetFirstKey().isEmpty());
    QVERIFY(two.GetSecondKey().isEmpty());
    two.AddKeyIntNZ();
    QVERIFY(two.GetSecondKey().isEmpty());
    QCOMPARE(two.GetSecondKeyWennNurEinEintragAsinteger(), 0);
    two.AddKeyInt(33, QStringLiteral("Dreiunddreißig"));
    QCOMPARE(two.GetSecondKeyWennNurEinEintragAsinteger(), 33);
}

// The first key is skipped when it is "0" or empty and a second entry exists. An entry list of
// only "0" still yields "0".
void TestKeyComboBox::firstKeyNZ_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no entries") << QStringList() << QString();
    QTest::newRow("first is a real key") << QStringList { u"5"_s, u"6"_s } << u"5"_s;
    QTest::newRow("first is 0, second taken") << QStringList { u"0"_s, u"6"_s } << u"6"_s;
    QTest::newRow("first is empty, second taken") << QStringList { u""_s, u"6"_s } << u"6"_s;
    QTest::newRow("only 0 stays 0") << QStringList { u"0"_s } << u"0"_s;
}

void TestKeyComboBox::firstKeyNZ()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, expected);
    TkolKeyComboBox box;
    for (const QString &k : keys)
        box.AddKey(k, QStringLiteral("Text ") + k);
    QCOMPARE(box.GetFirstKeyNZ(), expected);
}

// A nonzero integer key gives "field=value". Zero and non-numeric keys give an empty filter.
void TestKeyComboBox::sqlFilter_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("number") << "42"
                            << "ID=42";
    QTest::newRow("zero") << "0" << QString();
    QTest::newRow("not a number") << "abc" << QString();
    QTest::newRow("negative") << "-3"
                              << "ID=-3";
}

void TestKeyComboBox::sqlFilter()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    TkolKeyComboBox box;
    box.AddKey(key, QStringLiteral("x"));
    box.SetKey(key);
    QCOMPARE(box.GetSQLFilterAsInteger(QStringLiteral("ID")), expected);
}

void TestKeyComboBox::allKeysAsSemikolonString()
{
    TkolKeyComboBox box;
    QVERIFY(box.GetAllKeysAsSemikolonString().isEmpty());
    box.AddKey(QStringLiteral("a;b"), QStringLiteral("erster"));
    box.AddKey(QStringLiteral("c"), QStringLiteral("zweiter"));
    // Each key is followed by ";". A ";" inside a key becomes a space, so "a;b" and "c" give "a
    // b;c;".
    QCOMPARE(box.GetAllKeysAsSemikolonString(), QStringLiteral("a b;c;"));
}

// An empty list counts as success. The visitor is called for every entry even after a false
// return, and the overall result is false if any call returned false.
void TestKeyComboBox::forEachKeyDoVisitsAll()
{
    TkolKeyComboBox box;
    QVERIFY(box.ForEachKeyDo([](int, const QString &, const QString &) { return false; }));
    fill(box, fruits());
    QStringList seen;
    const bool all = box.ForEachKeyDo([&seen](int i, const QString &k, const QString &t) {
        seen.append(QStringLiteral("%1:%2:%3").arg(i).arg(k, t));
        return i != 1; // the second call fails
    });
    QVERIFY(!all);
    QCOMPARE(seen, (QStringList { u"0:1:Apfel"_s, u"1:2:Banane"_s, u"2:3:Birne"_s }));
    QVERIFY(box.ForEachKeyDo([](int, const QString &, const QString &) { return true; }));
}

void TestKeyComboBox::changingTexts()
{
    TkolKeyComboBox box;
    ChangeLog log;
    watch(box, log);
    fill(box, fruits());
    box.SetKey(QStringLiteral("2"));

    // SetText changes the stored text. The field follows only when the given key is the current
    // one.
    box.SetText(QStringLiteral("3"), QStringLiteral("Birnen"));
    QCOMPARE(box.GetText(QStringLiteral("3")), QStringLiteral("Birnen"));
    QCOMPARE(box.Text(), QStringLiteral("Banane")); // not the current key
    box.SetText(QStringLiteral("2"), QStringLiteral("Bananen"));
    QCOMPARE(box.Text(), QStringLiteral("Bananen"));
    box.SetText(QStringLiteral("9"), QStringLiteral("Neun")); // not a key: nothing
    QCOMPARE(box.Count(), 3);

    // SetKeyBez trims the given key before comparing it, so " 1 " still finds the entry "1".
    box.SetKeyBez(QStringLiteral(" 1 "), QStringLiteral("Äpfel")); // trimmed comparison
    QCOMPARE(box.GetText(QStringLiteral("1")), QStringLiteral("Äpfel"));
    QCOMPARE(box.Text(), QStringLiteral("Bananen"));
    box.SetKeyAsIntegerBez(2, QStringLiteral("Banane"));
    QCOMPARE(box.Text(), QStringLiteral("Banane"));
    QCOMPARE(box.Items(), (QStringList { u"Äpfel"_s, u"Banane"_s, u"Birnen"_s }));

    // The field follows only when the current key equals the given key exactly.
    TkolKeyComboBox cased;
    cased.AddKey(QStringLiteral("abc"), QStringLiteral("klein"));
    cased.SetKey(QStringLiteral("ABC"));
    // The current key was set as "ABC", while the entry's key is "abc". Only SetText with exactly
    // "ABC" updates the field.
    cased.SetText(QStringLiteral("abc"), QStringLiteral("geändert"));
    QCOMPARE(cased.GetText(QStringLiteral("abc")), QStringLiteral("geändert"));
    QCOMPARE(cased.Text(), QStringLiteral("klein"));
    cased.SetText(QStringLiteral("ABC"), QStringLiteral("nochmal"));
    QCOMPARE(cased.Text(), QStringLiteral("nochmal"));
    QCOMPARE(log.count(), 0);
}

void TestKeyComboBox::navigation()
{
    TkolKeyComboBox box;
    ChangeLog log;
    watch(box, log);
    QVERIFY(!box.NextKey()); // empty list
    QVERIFY(!box.PrevKey());
    QCOMPARE(log.count(), 0);

    fill(box, fruits());
    // PrevKey needs a current key. NextKey without one selects the first entry.
    QVERIFY(!box.PrevKey()); // no current key
    QVERIFY(box.NextKey()); // without a current key: the first entry
    QCOMPARE(box.Key(), QStringLiteral("1"));
    QVERIFY(box.NextKey());
    QVERIFY(box.NextKey());
    QCOMPARE(box.Key(), QStringLiteral("3"));
    QCOMPARE(box.Text(), QStringLiteral("Birne"));
    QVERIFY(!box.NextKey()); // never wraps
    QCOMPARE(box.Key(), QStringLiteral("3"));
    QVERIFY(box.PrevKey());
    QCOMPARE(box.Key(), QStringLiteral("2"));
    QCOMPARE(log.keys, (QStringList { u"1"_s, u"2"_s, u"3"_s, u"2"_s }));

    box.FirstKey();
    QCOMPARE(box.Key(), QStringLiteral("1"));
    box.LastKey();
    QCOMPARE(box.Key(), QStringLiteral("3"));
    box.SecondKey();
    QCOMPARE(box.Key(), QStringLiteral("2"));
    box.FirstKeyOhneOnChange();
    QCOMPARE(box.Key(), QStringLiteral("1"));
    // FirstKey, LastKey and SecondKey each notify. FirstKeyOhneOnChange selects without notifying,
    // so the log ends at "2".
    QCOMPARE(log.keys, (QStringList { u"1"_s, u"2"_s, u"3"_s, u"2"_s, u"1"_s, u"3"_s, u"2"_s }));

    QVERIFY(box.SelectKey(QStringLiteral("3")));
    QVERIFY(!box.SelectKey(QStringLiteral("4")));
    QCOMPARE(box.Key(), QStringLiteral("3"));
    QVERIFY(box.SelectKey(2));
    QCOMPARE(box.Text(), QStringLiteral("Banane"));
    // Two more notifications, one for SelectKey("3") and one for SelectKey(2). The missing key "4"
    // changes nothing and is silent, which gives 9.
    QCOMPARE(log.count(), 9);

    // SelectKey takes the letter case stored in the list.
    TkolKeyComboBox cased;
    cased.AddKey(QStringLiteral("Abc"), QStringLiteral("x"));
    QVERIFY(cased.SelectKey(QStringLiteral("aBC")));
    QCOMPARE(cased.Key(), QStringLiteral("Abc"));
}

void TestKeyComboBox::notifications_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("updating");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("notifications");
    QTest::addColumn<QString>("key");

    // Traced rows: FirstKey and LastKey on an empty list still notify, with an empty key.
    // SecondKeyWennNurEinEintrag(true) notifies for two or three entries, although key "2" was
    // already selected. FirstKeyWennNurEinEintrag acts only for exactly one entry. SelectKey of a
    // missing key is silent and keeps "2".
    QTest::newRow("FirstKey on empty list notifies") << 0 << false << "FirstKey" << 1 << QString();
    QTest::newRow("FirstKey while updating is silent") << 3 << true << "FirstKey" << 0 << "1";
    QTest::newRow("SecondKey with one entry notifies") << 1 << false << "SecondKey" << 1 << QString();
    QTest::newRow("LastKey on empty list notifies") << 0 << false << "LastKey" << 1 << QString();
    QTest::newRow("SecondKeyWennNurEinEintrag(true), three entries")
        << 3 << false << "SecondNur(true)" << 1 << "2";
    QTest::newRow("SecondKeyWennNurEinEintrag(true), two entries")
        << 2 << false << "SecondNur(true)" << 1 << "2";
    QTest::newRow("SecondKeyWennNurEinEintrag(false), two entries")
        << 2 << false << "SecondNur(false)" << 0 << "2";
    QTest::newRow("FirstKeyWennNurEinEintrag(true), three entries")
        << 3 << false << "FirstNur(true)" << 0 << "2";
    QTest::newRow("FirstKeyWennNurEinEintrag(true), one entry") << 1 << false << "FirstNur(true)" << 1 << "1";
    QTest::newRow("FirstKeyWennNurEinEintrag(false), one entry")
        << 1 << false << "FirstNur(false)" << 0 << "1";
    QTest::newRow("SelectKey while updating is silent") << 3 << true << "SelectKey(3)" << 0 << "3";
    QTest::newRow("SelectKey of a missing key is silent") << 3 << false << "SelectKey(9)" << 0 << "2";
    QTest::newRow("CurrentKey notifies") << 3 << false << "CurrentKey" << 1 << "2";
    QTest::newRow("NextKey at the end is silent") << 2 << false << "NextKey" << 0 << "2";
}

void TestKeyComboBox::notifications()
{
    QFETCH(int, entries);
    QFETCH(bool, updating);
    QFETCH(QString, operation);
    QFETCH(int, notifications);
    QFETCH(QString, key);

    TkolKeyComboBox box;
    for (int i = 1; i <= entries; ++i)
        box.AddKeyInt(i, QStringLiteral("Eintrag %1").arg(i));
    // Key "2" is selected before watch is attached, so this setup never shows up in the log.
    if (entries >= 2)
        box.SetKey(QStringLiteral("2"));
    ChangeLog log;
    watch(box, log);
    // While updating is active, the selecting operations change the key without notifying.
    if (updating)
        box.kolBeginUpdate();
    if (operation == QLatin1String("FirstKey"))
        box.FirstKey();
    else if (operation == QLatin1String("SecondKey"))
        box.SecondKey();
    else if (operation == QLatin1String("LastKey"))
        box.LastKey();
    else if (operation == QLatin1String("SecondNur(true)"))
        box.SecondKeyWennNurEinEintrag(true);
    else if (operation == QLatin1String("SecondNur(false)"))
        box.SecondKeyWennNurEinEintrag(false);
    else if (operation == QLatin1String("FirstNur(true)"))
        box.FirstKeyWennNurEinEintrag(true);
    else if (operation == QLatin1String("FirstNur(false)"))
        box.FirstKeyWennNurEinEintrag(false);
    else if (operation == QLatin1String("SelectKey(3)"))
        box.SelectKey(3);
    else if (operation == QLatin1String("SelectKey(9)"))
        box.SelectKey(9);
    else if (operation == QLatin1String("CurrentKey"))
        QVERIFY(box.CurrentKey());
    else if (operation == QLatin1String("NextKey"))
        QVERIFY(!box.NextKey());
    else
        QFAIL("unknown operation");
    QCOMPARE(log.count(), notifications);
    QCOMPARE(box.Key(), key);

    // After kolEndUpdate the notifications come back; calls do not nest.
    box.kolBeginUpdate();
    box.kolEndUpdate();
    const int before = log.count();
    box.FirstKey();
    QCOMPARE(log.count(), before + 1);
}

// With nothing selected, CurrentKey clears the field, even though it showed ErsterEintrag, and
// notifies once.
void TestKeyComboBox::currentKeyWithEmptyKey()
{
    TkolKeyComboBox box;
    ChangeLog log;
    watch(box, log);
    box.SetErsterEintrag(QStringLiteral("Erster"));
    fill(box, fruits());
    QCOMPARE(box.Text(), QStringLiteral("Erster"));
    QVERIFY(box.CurrentKey());
    QVERIFY(box.Text().isEmpty());
    QCOMPARE(log.count(), 1);

    box.SetKey(QStringLiteral("3"));
    // Typing over the field does not change the key, and CurrentKey puts back the text of the
    // selected entry.
    box.setEditText(QStringLiteral("verschrieben"));
    QVERIFY(box.CurrentKey());
    QCOMPARE(box.Text(), QStringLiteral("Birne"));
    QCOMPARE(log.count(), 2);
}

void TestKeyComboBox::pushAndPop()
{
    TkolKeyComboBox box;
    ChangeLog log;
    watch(box, log);
    fill(box, fruits());
    box.SetKey(QStringLiteral("3"));
    // With no key pushed, popping neither selects nor notifies.
    box.PopKeyOderFirstKey(); // nothing pushed: nothing happens
    QCOMPARE(box.Key(), QStringLiteral("3"));
    QCOMPARE(log.count(), 0);

    box.PushKey();
    box.SetKey(QStringLiteral("1"));
    box.PopKeyOderFirstKey();
    QCOMPARE(box.Key(), QStringLiteral("3"));
    QCOMPARE(box.Text(), QStringLiteral("Birne"));
    QCOMPARE(log.count(), 0); // restored through the key setter

    // The pushed key is gone after clearing and refilling: the first entry is selected and notified.
    box.Clear();
    box.AddKey(QStringLiteral("7"), QStringLiteral("Kiwi"));
    box.AddKey(QStringLiteral("8"), QStringLiteral("Mango"));
    // The pushed "3" no longer exists after refilling, so the first entry is selected and this
    // path does notify.
    box.PopKeyOderFirstKey();
    QCOMPARE(box.Key(), QStringLiteral("7"));
    QCOMPARE(box.Text(), QStringLiteral("Kiwi"));
    QCOMPARE(log.keys, QStringList { QStringLiteral("7") });

    // An empty key pushed counts as nothing pushed.
    box.SetKey(QString());
    box.PushKey();
    box.SetKey(QStringLiteral("8"));
    box.PopKeyOderFirstKey();
    QCOMPARE(box.Key(), QStringLiteral("8"));
}

void TestKeyComboBox::kolEnabledMirrorsEnabled()
{
    TkolKeyComboBox box;
    box.SetkolEnabled(false);
    QVERIFY(!box.kolEnabled());
    QVERIFY(!box.isEnabled());
    box.SetkolEnabled(true);
    QVERIFY(box.isEnabled());
    box.SetkolPAR_Save_Keys(true);
    QVERIFY(box.kolPAR_Save_Keys());
}

// ---- Typing -------------------------------------------------------------------------------------

void TestKeyComboBox::incrementalSearch()
{
    // Each typed character is added in upper case to SuchString. The first entry whose text starts
    // with the search string is selected and notified, and the matched prefix is selected in the
    // entry's own letter case.
    Window win;
    TkolKeyComboBox &box = *win.box;
    fill(box, fruits());
    ChangeLog log;
    watch(box, log);
    QLineEdit *edit = box.lineEdit();

    QTest::keyClick(&box, 'b');
    QCOMPARE(box.Key(), QStringLiteral("2"));
    QCOMPARE(box.Text(), QStringLiteral("Banane"));
    QCOMPARE(edit->selectionStart(), 0);
    QCOMPARE(edit->selectedText(), QStringLiteral("B"));
    QCOMPARE(log.count(), 1);

    QTest::keyClick(&box, 'i');
    QCOMPARE(box.Key(), QStringLiteral("3"));
    QCOMPARE(edit->selectedText(), QStringLiteral("Bi"));
    QCOMPARE(box.SuchString(), QStringLiteral("BI"));
    QCOMPARE(log.count(), 2);

    // A character that matches nothing is dropped from the search. Birne is nevertheless selected
    // again and notified, so the log shows "3" twice.
    QTest::keyClick(&box, 'x'); // no match: dropped, Birne found again
    QCOMPARE(box.Key(), QStringLiteral("3"));
    QCOMPARE(box.Text(), QStringLiteral("Birne"));
    QCOMPARE(box.SuchString(), QStringLiteral("BI"));
    QCOMPARE(edit->selectedText(), QStringLiteral("Bi"));
    QCOMPARE(log.count(), 3);

    QTest::keyClick(&box, Qt::Key_Backspace);
    QVERIFY(box.SuchString().isEmpty());
    QTest::keyClick(&box, 'a');
    QCOMPARE(box.Key(), QStringLiteral("1"));
    QCOMPARE(box.Text(), QStringLiteral("Apfel")); // the typed characters never reach the field
    QCOMPARE(log.keys, (QStringList { u"2"_s, u"3"_s, u"3"_s, u"1"_s }));

    // A first character that matches nothing leaves everything as it was.
    QTest::keyClick(&box, Qt::Key_Backspace);
    // With an empty search string, a non-matching first character neither selects nor notifies.
    QTest::keyClick(&box, 'z');
    QVERIFY(box.SuchString().isEmpty());
    QCOMPARE(box.Key(), QStringLiteral("1"));
    QCOMPARE(log.count(), 4);
}

// With wraparound, each character starts a fresh search after the current entry and wraps at the
// end. Traced for "abab" over Apfel, Banane, Avocado, Birne: with nothing selected the search
// starts after index 0, so 'a' gives Avocado. Then 'b' gives Birne, 'a' wraps to Apfel, and 'b'
// gives Banane.
void TestKeyComboBox::cyclicSearch_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("selected");

    QTest::newRow("b cycles and wraps") << QStringList { u"Apfel"_s, u"Banane"_s, u"Birne"_s } << u"bbb"_s
                                        << QStringList { u"Banane"_s, u"Birne"_s, u"Banane"_s };
    QTest::newRow("first search starts after the first entry")
        << QStringList { u"Birne"_s, u"Apfel"_s } << u"b"_s << QStringList { u"Birne"_s };
    QTest::newRow("first letters alternate") << QStringList { u"Apfel"_s, u"Banane"_s, u"Avocado"_s,
        u"Birne"_s } << u"abab"_s << QStringList { u"Avocado"_s, u"Birne"_s, u"Apfel"_s, u"Banane"_s };
    QTest::newRow("no match keeps the position") << QStringList { u"Apfel"_s, u"Banane"_s,
        u"Birne"_s } << u"bzb"_s << QStringList { u"Banane"_s, u"Banane"_s, u"Birne"_s };
}

void TestKeyComboBox::cyclicSearch()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, typed);
    QFETCH(QStringList, selected);

    Window win;
    TkolKeyComboBox &box = *win.box;
    box.SetWraparound(true);
    for (int i = 0; i < texts.size(); ++i)
        box.AddKeyInt(i + 1, texts.at(i));
    ChangeLog log;
    watch(box, log);
    QStringList seen;
    for (QChar c : typed) {
        typeChar(&box, c);
        seen.append(box.Text());
        // In wraparound mode the search string holds only the last character typed.
        QCOMPARE(box.SuchString(), QString(c.toUpper()));
        QCOMPARE(box.GetText(box.Key()), box.Text());
    }
    QCOMPARE(seen, selected);
    // Every character notifies except 'z', which matches no text in these rows and is silent.
    QCOMPARE(log.count(), int(typed.size() - typed.count(QLatin1Char('z'))));
}

void TestKeyComboBox::searchIgnoresLetterCase()
{
    Window win;
    TkolKeyComboBox &box = *win.box;
    box.AddKey(QStringLiteral("ue"), QStringLiteral("übel"));
    box.AddKey(QStringLiteral("u"), QStringLiteral("Ufer"));
    // U+00DC matches the lower-case "ü" of "übel", since the search ignores letter case.
    typeChar(&box, QChar(0xDC)); // Ü
    QCOMPARE(box.Key(), QStringLiteral("ue"));
    typeChar(&box, QLatin1Char('B'));
    QCOMPARE(box.Key(), QStringLiteral("ue"));
    QCOMPARE(box.lineEdit()->selectedText(), QStringLiteral("üb"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, 'U');
    QCOMPARE(box.Key(), QStringLiteral("u"));
    // A space is a search character as well.
    box.AddKey(QStringLiteral("us"), QStringLiteral("U Bahn"));
    QTest::keyClick(&box, ' ');
    QCOMPARE(box.Key(), QStringLiteral("us"));
}

// Backspace empties the search string and collapses the selection to position 0. It is swallowed,
// so the field text, the key and the log stay unchanged.
void TestKeyComboBox::backspaceClearsSearch()
{
    Window win;
    TkolKeyComboBox &box = *win.box;
    fill(box, fruits());
    ChangeLog log;
    watch(box, log);
    QTest::keyClicks(&box, QStringLiteral("ba"));
    QCOMPARE(box.lineEdit()->selectedText(), QStringLiteral("Ba"));
    QCOMPARE(log.count(), 2);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QVERIFY(box.SuchString().isEmpty());
    QVERIFY(!box.lineEdit()->hasSelectedText());
    QCOMPARE(box.lineEdit()->cursorPosition(), 0);
    QCOMPARE(box.Text(), QStringLiteral("Banane")); // swallowed: the field keeps its text
    QCOMPARE(box.Key(), QStringLiteral("2"));
    QCOMPARE(log.count(), 2);
}

// Gaining focus empties the search string and raises OnEnter. Losing focus raises OnExit but keeps
// the search string until the next focus entry.
void TestKeyComboBox::focusEntryResetsSearch()
{
    Window win;
    QVERIFY(QTest::qWaitForWindowActive(&win.w));
    TkolKeyComboBox &box = *win.box;
    fill(box, fruits());
    int entered = 0;
    int exited = 0;
    box.SetOnEnter([&entered](QObject *) { ++entered; });
    box.SetOnExit([&exited](QObject *) { ++exited; });

    box.setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(box.hasFocus());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(&box)); // typing reaches the combo box
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("bi"));
    QCOMPARE(box.Key(), QStringLiteral("3"));
    QCOMPARE(box.SuchString(), QStringLiteral("BI"));

    win.other->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(win.other->hasFocus());
    QCOMPARE(exited, 1);
    QCOMPARE(box.SuchString(), QStringLiteral("BI")); // no time-out and no reset on leaving
    const int enteredBefore = entered;
    box.setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(box.hasFocus());
    QCOMPARE(entered, enteredBefore + 1);
    QVERIFY(box.SuchString().isEmpty());
    QTest::keyClick(QApplication::focusWidget(), 'a'); // "a" alone, not "bia"
    QCOMPARE(box.Key(), QStringLiteral("1"));

    // ResetSuchString empties it as well.
    QTest::keyClick(&box, 'p');
    QCOMPARE(box.SuchString(), QStringLiteral("AP"));
    box.ResetSuchString();
    QVERIFY(box.SuchString().isEmpty());
}

// A character above U+00FF is not searched. It replaces the selected field text, and the key
// becomes the entry whose text equals the whole field, or empty when none does. One notification
// is raised either way.
void TestKeyComboBox::characterAbove255ReachesField_data()
{
    QTest::addColumn<QString>("entryText");
    QTest::addColumn<QString>("expectedKey");
    QTest::newRow("no entry with that text: key empty") << "Preis" << QString();
    QTest::newRow("text equals an entry: its key") << QStringLiteral("€") << "eur";
}

void TestKeyComboBox::characterAbove255ReachesField()
{
    QFETCH(QString, entryText);
    QFETCH(QString, expectedKey);
    Window win;
    TkolKeyComboBox &box = *win.box;
    box.AddKey(QStringLiteral("eur"), entryText);
    box.AddKey(QStringLiteral("x"), QStringLiteral("Andere"));
    box.SetKey(QStringLiteral("x"));
    box.lineEdit()->selectAll(); // the typed character replaces the whole text
    ChangeLog log;
    watch(box, log);
    // With Qt::Key_unknown, only the event text carries the character.
    QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QStringLiteral("€"), Qt::NoModifier);
    QCOMPARE(box.Text(), QStringLiteral("€"));
    QCOMPARE(box.Key(), expectedKey);
    QVERIFY(box.SuchString().isEmpty());
    QCOMPARE(log.count(), 1);
}

// Pasted text becomes the field text. The key is the entry whose text equals it exactly apart from
// letter case, with no trimming, or empty when none does. Exactly one notification follows.
void TestKeyComboBox::pastedTextDecidesKey_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expectedKey");
    QTest::newRow("equals no text") << "Kirsche" << QString();
    QTest::newRow("equals a text ignoring case") << "BIRNE"
                                                 << "3";
    QTest::newRow("surrounding spaces do not match") << " Birne" << QString();
}

void TestKeyComboBox::pastedTextDecidesKey()
{
    QFETCH(QString, pasted);
    QFETCH(QString, expectedKey);
    Window win;
    TkolKeyComboBox &box = *win.box;
    fill(box, fruits());
    box.SetKey(QStringLiteral("1"));
    ChangeLog log;
    watch(box, log);
    QApplication::clipboard()->setText(pasted);
    box.lineEdit()->selectAll();
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box.Text(), pasted);
    QCOMPARE(box.Key(), expectedKey);
    QCOMPARE(log.keys, QStringList { expectedKey });
}

// The paste already notified. Leaving the field afterwards must not raise a second OnChange or
// change the text.
void TestKeyComboBox::leavingAfterPasteRaisesNothing()
{
    Window win;
    QVERIFY(QTest::qWaitForWindowActive(&win.w));
    TkolKeyComboBox &box = *win.box;
    fill(box, fruits());
    box.SetKey(QStringLiteral("1"));
    box.setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(box.hasFocus());
    ChangeLog log;
    watch(box, log);
    QApplication::clipboard()->setText(QStringLiteral("Birne"));
    box.lineEdit()->selectAll();
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box.Key(), QStringLiteral("3"));
    win.other->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(win.other->hasFocus());
    QCOMPARE(log.keys, QStringList { QStringLiteral("3") });
    QCOMPARE(box.Text(), QStringLiteral("Birne"));
}

void TestKeyComboBox::arrowKeyPicksEntry()
{
    Window win;
    TkolKeyComboBox &box = *win.box;
    fill(box, fruits());
    box.SetKey(QStringLiteral("1"));
    ChangeLog log;
    watch(box, log);
    // An arrow key moves to the next entry and notifies once, with that entry's key.
    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(box.Text(), QStringLiteral("Banane"));
    QCOMPARE(box.Key(), QStringLiteral("2"));
    QCOMPARE(log.keys, QStringList { QStringLiteral("2") });
}

// kolBeginUpdate silences the selecting operations but not a user's type-ahead.
void TestKeyComboBox::changeProcessingIgnoresUpdating()
{
    Window win;
    TkolKeyComboBox &box = *win.box;
    fill(box, fruits());
    ChangeLog log;
    watch(box, log);
    box.kolBeginUpdate();
    QTest::keyClick(&box, 'b'); // the type-ahead still notifies
    QCOMPARE(box.Key(), QStringLiteral("2"));
    QCOMPARE(log.count(), 1);
    box.FirstKey(); // the selecting operations are silent
    QCOMPARE(log.count(), 1);
    box.kolEndUpdate();
}

// After a resize, the search selection is collapsed to position 0, possibly after a later event,
// hence QTRY_VERIFY. The key stays unchanged.
void TestKeyComboBox::resizeCollapsesSelection()
{
    Window win;
    TkolKeyComboBox &box = *win.box;
    fill(box, fruits());
    QTest::keyClicks(&box, QStringLiteral("ban"));
    QCOMPARE(box.lineEdit()->selectedText(), QStringLiteral("Ban"));
    box.resize(box.width() + 40, box.height());
    QTRY_VERIFY(!box.lineEdit()->hasSelectedText());
    QCOMPARE(box.lineEdit()->cursorPosition(), 0);
    QCOMPARE(box.Key(), QStringLiteral("2"));
}

QTEST_MAIN(TestKeyComboBox)
#include "tst_kox_KeyComboBox.moc"
