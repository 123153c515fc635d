// The log memo: table rows in plain, HTML and pipe form, paragraphs with wrapping, rulers, protocol frames
// with their duration, progress marks, the silent switch, the text helpers, the numbered log files in the
// documents folder, the context menu and a save and load through the parameter store.

#include "controls/kox_Memo.h"
#include "kol/kol.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/ProfileIni.h"
#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"
#include "support/LibraryEnvironment.h"
#include "support/TestSupport.h"
#include "support/TestTree.h"
#include "sys/kox_sys.h"
#include "text/kox_date.h"
#include "text/kox_str.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

using namespace kol;

namespace {

// Builds n blanks; the expected table rows spell out their padding with it, so a change in column
// width shows up as a changed count here.
QString sp(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Builds a run of n copies of c; the expected rulers use it, for example 80 '=' signs for the
// frame of a fresh memo.
QString line(QChar c, int n)
{
    return QString(n, c);
}

// Decodes the raw bytes as UTF-8, so a saved line such as "Größe" compares equal to the literal in
// the test.
QString readFile(const QString &path)
{
    return QString::fromUtf8(kol::test::TestTree::readFile(path));
}

// An empty form class; the store test reads back a section named exactly "Tam_Log", so that
// section name matches this class name.
class Tam_Log : public QWidget
{
    Q_OBJECT

public:
    explicit Tam_Log(QWidget *parent = nullptr)
        : QWidget(parent)
    { }
};

} // namespace

// Each slot builds its own TkolMemo, so no lines, layout or silent flag carry over from one slot
// to the next; only m_env is shared.
class tst_kox_Memo : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase; saveToDocuments also checks that the documents folder lies
    // below its Home(), so the save tests write only into the test home.
    kol::test::LibraryEnvironment m_env;

private slots:
    void initTestCase()
    {
        // The start parameter fixes today's date at 15.04.2016; InitializeKoxDate follows Start,
        // and the compare checks that Heute then returns that fixed date.
        QVERIFY(m_env.Start(QStringList { QStringLiteral("/Systemdatum=15.04.2016") }));
        InitializeKoxDate();
        QCOMPARE(Heute(), EncodeDate(2016, 4, 15));
    }

    void freshMemo()
    {
        TkolMemo memo;
        QVERIFY(memo.isLeer());
        QCOMPARE(memo.Count(), 0);
        QVERIFY(!memo.kolSilent());
        // The start-up layout has two columns, 40 wide left-aligned and 20 wide right-aligned,
        // with the tacho mark "*" and no wrapping in the widget itself.
        QCOMPARE(memo.TabsAnz(), 2);
        // A fresh memo reports 80 here, yet setting the same "40;20;" explicitly yields 62 (see
        // the start-up layout row below); so the rulers of an untouched memo are 80 wide.
        QCOMPARE(memo.TabsGesamtWeite(), 80);
        QCOMPARE(memo.TabsXWeite(), QStringLiteral("40;20;"));
        QCOMPARE(memo.TabsXAusrichtung(), QStringLiteral("L;R;"));
        QCOMPARE(memo.TachoChar(), QStringLiteral("*"));
        QCOMPARE(memo.lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(memo.HTML().isEmpty());
        QVERIFY(memo.Morvan().isEmpty());
    }

    // The total is the sum of each width plus one separating blank; for example "40;20;" gives 41
    // + 21 = 62.
    void setPrintTabsX_data()
    {
        QTest::addColumn<QString>("widths");
        QTest::addColumn<QString>("alignments");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("total");
        QTest::newRow("the start-up layout") << "40;20;"
                                             << "L;R;" << 2 << 62;
        // The field "x" is no number, so it counts as 20; the total is 11 + 21 + 6 = 38 for three
        // columns.
        QTest::newRow("a width that is no number counts 20") << "10;x;5;"
                                                             << "L;" << 3 << 11 + 21 + 6;
        // The column count follows the longer list; the three columns without a width each count
        // 20, so the total is 3 × 21 = 63.
        QTest::newRow("more alignments than widths") << ""
                                                     << "L;R;C;" << 3 << 63;
        QTest::newRow("widths alone") << "10;5;"
                                      << "" << 2 << 17;
        // With neither list there are no columns, and Strich then draws an empty ruler of length
        // 0.
        QTest::newRow("nothing") << ""
                                 << "" << 0 << 0;
    }

    void setPrintTabsX()
    {
        QFETCH(QString, widths);
        QFETCH(QString, alignments);
        QFETCH(int, count);
        QFETCH(int, total);
        TkolMemo memo;
        memo.SetPrintTabsX(widths, alignments);
        QCOMPARE(memo.TabsAnz(), count);
        QCOMPARE(memo.TabsGesamtWeite(), total);
        // Strich draws a '-' ruler exactly as wide as the layout's total, so the ruler follows
        // every layout change.
        memo.Strich();
        QCOMPARE(memo.LastLine(), line(QLatin1Char('-'), total));
    }

    // One PrintlnX row yields three forms: plain (each field padded or cut to its width plus one
    // blank), HTML (escaped, never cut) and pipe (padded between '|' signs, never cut, not
    // escaped).
    void printlnX_data()
    {
        QTest::addColumn<QString>("widths");
        QTest::addColumn<QString>("alignments");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("pipe");

        // Traced: "Name" in 10 left gives "Name" and 6 blanks plus the separator; "42" in 5 right
        // gives 3 blanks, "42" and the separator; together that is "Name", 10 blanks and then "42
        // ".
        QTest::newRow("left and right")
            << "10;5;"
            << "L;R;"
            << "Name;42;" << u"Name"_s + sp(10) + u"42 "_s << "<tr><td>Name</td><td>42</td></tr>"
            << "|Name      |   42|";
        // The plain line keeps the leading characters even in a right-aligned column: "12345" in 3
        // becomes "123"; the pipe row then simply runs wider than the widths.
        QTest::newRow("too long: cut in the plain line only") << "5;3;"
                                                              << "L;R;"
                                                              << "Abcdefgh;12345;"
                                                              << "Abcde 123 "
                                                              << "<tr><td>Abcdefgh</td><td>12345</td></tr>"
                                                              << "|Abcdefgh|12345|";
        QTest::newRow("centred with C") << "6;"
                                        << "C;"
                                        << "ab;"
                                        << "  ab   "
                                        << "<tr><td>ab</td></tr>"
                                        << "|  ab  |";
        // With Z, "abc" in width 6 leaves 3 spare blanks: 2 go left and 1 goes right, giving "|
        // abc |", and the plain form adds the separator.
        QTest::newRow("centred with Z, extra blank left") << "6;"
                                                          << "Z;"
                                                          << "abc;"
                                                          << "  abc  "
                                                          << "<tr><td>abc</td></tr>"
                                                          << "|  abc |";
        // A centred field wider than its column is kept whole, in the plain form as well: "abcd"
        // in width 2 becomes "abcd ".
        QTest::newRow("centred never cuts") << "2;"
                                            << "C;"
                                            << "abcd;"
                                            << "abcd "
                                            << "<tr><td>abcd</td></tr>"
                                            << "|abcd|";
        // The second field has no width of its own, so it gets 20, left-aligned: "b" plus 19
        // blanks in the pipe row, and plus the separator in the plain row.
        QTest::newRow("columns beyond the widths: 20 left")
            << "5;"
            << "L;"
            << "a;b;" << u"a     b"_s + sp(20) << u"<tr><td>a</td><td>b</td></tr>"_s
            << u"|a    |b"_s + sp(19) + u"|"_s;
        // A last field without a closing ';' is still taken as a field.
        QTest::newRow("without the final semicolon") << "5;"
                                                     << "L;"
                                                     << "abc"
                                                     << "abc   "
                                                     << "<tr><td>abc</td></tr>"
                                                     << "|abc  |";
        // Only the first field keeps its surrounding blanks (" a " padded to 5); later fields are
        // trimmed, here " b " to "b", in all three forms.
        QTest::newRow("first field untrimmed, others trimmed") << "5;5;"
                                                               << "L;L;"
                                                               << " a ; b ;"
                                                               << " a    b     "
                                                               << "<tr><td> a </td><td>b</td></tr>"
                                                               << "| a   |b    |";
        // The plain line is cut to 10 characters ("Müller & <"); HTML escapes the whole text, and
        // the pipe row keeps it unescaped and uncut.
        QTest::newRow("HTML escaped") << "10;"
                                      << "L;"
                                      << "Müller & <Söhne>;"
                                      << "Müller & < "
                                      << "<tr><td>M&uuml;ller &amp; &lt;S&ouml;hne&gt;</td></tr>"
                                      << "|Müller & <Söhne>|";
        // An empty row still counts as one empty field: 5 blanks plus the separator, an empty cell
        // and "|     |".
        QTest::newRow("empty row") << "5;"
                                   << "L;"
                                   << "" << sp(6) << "<tr><td></td></tr>"
                                   << "|     |";
    }

    void printlnX()
    {
        QFETCH(QString, widths);
        QFETCH(QString, alignments);
        QFETCH(QString, row);
        QFETCH(QString, plain);
        QFETCH(QString, html);
        QFETCH(QString, pipe);
        TkolMemo memo;
        memo.SetPrintTabsX(widths, alignments);
        // Each PrintlnX call adds exactly one entry to each of the three lists, so Lines, HTML and
        // Morvan stay index-aligned for table rows.
        memo.PrintlnX(row);
        QCOMPARE(memo.Lines(), QStringList { plain });
        QCOMPARE(memo.HTML(), QStringList { html });
        QCOMPARE(memo.Morvan(), QStringList { pipe });
    }

    // These overloads use the start-up layout: the label goes into 40 columns on the left and the
    // value is right-aligned in 20.
    void printlnXOverloads()
    {
        TkolMemo memo;
        memo.PrintlnX(QStringLiteral("Anzahl"), 7);
        memo.PrintlnX(QStringLiteral("Name"), QStringLiteral("Wert"));
        memo.PrintlnXDat(QStringLiteral("Tag"), EncodeDate(2016, 4, 4));
        memo.PrintlnX(QStringLiteral("Betrag"), 1234.5);
        memo.PrintlnXInt6(QStringLiteral("Dateien"), 12345);
        memo.PrintlnXFloat84(QStringLiteral("Faktor"), 1.5);
        const QStringList pipes = memo.Morvan();
        QCOMPARE(pipes.size(), 6);
        // "Anzahl" has 6 characters plus 34 blanks, which fills 40; the value "7" is preceded by
        // 19 blanks, which fills 20.
        QCOMPARE(pipes.at(0), u"|Anzahl"_s + sp(34) + u"|"_s + sp(19) + u"7|"_s);
        QCOMPARE(pipes.at(1), u"|Name"_s + sp(36) + u"|"_s + sp(16) + u"Wert|"_s);
        // A date value is written as dd.mm.yyyy and right-aligned like any other value.
        QCOMPARE(pipes.at(2), u"|Tag"_s + sp(37) + u"|"_s + sp(10) + u"04.04.2016|"_s);
        // The formatted numbers, trimmed as table fields are.
        QCOMPARE(memo.HTML().at(3),
            u"<tr><td>Betrag</td><td>"_s + TrimBlank(FormatAmount10(1234.5)) + u"</td></tr>"_s);
        QCOMPARE(memo.HTML().at(4),
            u"<tr><td>Dateien</td><td>"_s + TrimBlank(FormatCount6(12345)) + u"</td></tr>"_s);
        QCOMPARE(memo.HTML().at(5),
            u"<tr><td>Faktor</td><td>"_s + TrimBlank(Format(QStringLiteral("%8.4n"), { 1.5 }))
                + u"</td></tr>"_s);
        // The plain line is 41 + 21 = 62 characters long, not the 80 that TabsGesamtWeite reports
        // for a fresh memo.
        QCOMPARE(memo.Lines().at(3).size(), 62);
    }

    // Each line of the text becomes one PrintlnX row in the start-up layout; a row with one field
    // gets only the first cell, as in "|c" followed by 39 blanks and "|".
    void printlnXMemoAsString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pipes");
        const QString a = u"|a"_s + sp(39) + u"|"_s + sp(19) + u"b|"_s;
        const QString c = u"|c"_s + sp(39) + u"|"_s;
        const QString d = u"|d"_s + sp(39) + u"|"_s;
        // Both CRLF and LF split the text; "  c " is trimmed to "c", because lines after the first
        // lose their outer blanks.
        QTest::newRow("carriage return and line feed") << "a;b\r\n  c \r\nd" << QStringList { a, c, d };
        QTest::newRow("line feed") << "a;b\n  c \nd" << QStringList { a, c, d };
        QTest::newRow("first line keeps its blanks")
            << u"  x\ny"_s << QStringList { u"|  x"_s + sp(37) + u"|"_s, u"|y"_s + sp(39) + u"|"_s };
        // A trailing line break leaves one empty last line, which becomes an empty row of 40
        // blanks.
        QTest::newRow("final line break gives an empty row") << "d\r\n"
                                                             << QStringList { d, u"|"_s + sp(40) + u"|"_s };
    }

    void printlnXMemoAsString()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pipes);
        TkolMemo memo;
        memo.PrintlnXMemoAsString(text);
        QCOMPARE(memo.Morvan(), pipes);
        // One memo line per input line, including the empty last one.
        QCOMPARE(memo.Count(), pipes.size());
    }

    void htmlEscape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::newRow("plain") << "abc"
                               << "abc";
        QTest::newRow("ampersand first") << "ä&ö"
                                         << "&auml;&amp;&ouml;";
        // The ampersand is escaped as well, so text that already holds an entity comes out escaped
        // twice.
        QTest::newRow("an entity is escaped again") << "&amp;"
                                                    << "&amp;amp;";
        // A straight double quote becomes &rdquo;, not &quot;; the low opening quote in the next
        // row becomes &ldquo;.
        QTest::newRow("markup and quotes") << "<b>\"x\"</b>"
                                           << "&lt;b&gt;&rdquo;x&rdquo;&lt;/b&gt;";
        QTest::newRow("German quotes") << "„Zitat\""
                                       << "&ldquo;Zitat&rdquo;";
        QTest::newRow("all signs")
            << "äöüßÄÖÜ©®§™»«¶èé"
            << "&auml;&ouml;&uuml;&szlig;&Auml;&Ouml;&Uuml;&copy;&reg;&sect;&trade;&raquo;"
               "&laquo;&para;&egrave;&eacute;";
    }

    void htmlEscape()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QCOMPARE(HtmlEscape(text), html);
    }

    // Println splits the text at ';' into paragraphs and wraps each one to the first width plus
    // one; the HTML list grows cumulatively, with each entry holding all paragraphs so far, while
    // Morvan gets the raw paragraph.
    void println_data()
    {
        QTest::addColumn<QString>("widths");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("html");
        QTest::addColumn<QStringList>("morvan");
        // The limit is 11, and a line ends with its blank: "Das ist ein " would be 12, so the
        // first line is "Das ist "; "ein langer " is exactly 11 and fits.
        QTest::newRow("wrapped at blanks")
            << "10;" << u"Das ist ein langer Satz;kurz"_s
            << QStringList { u"Das ist "_s, u"ein langer "_s, u"Satz"_s, u"kurz"_s }
            << QStringList { u"<p>Das ist ein langer Satz</p>"_s,
                   u"<p>Das ist ein langer Satz</p><p>kurz</p>"_s }
            << QStringList { u"Das ist ein langer Satz"_s, u"kurz"_s };
        // A word with no blank is cut hard at 11 characters: "abcdefghijk" and then "lmno".
        QTest::newRow("a word longer than the line")
            << "10;" << u"abcdefghijklmno"_s << QStringList { u"abcdefghijk"_s, u"lmno"_s }
            << QStringList { u"<p>abcdefghijklmno</p>"_s } << QStringList { u"abcdefghijklmno"_s };
        // Exactly 11 characters fit the limit of width + 1 and stay on one line.
        QTest::newRow("exactly the width")
            << "10;" << u"12345678901"_s << QStringList { u"12345678901"_s }
            << QStringList { u"<p>12345678901</p>"_s } << QStringList { u"12345678901"_s };
        // An empty paragraph adds no plain line but still adds "<p></p>" and an empty Morvan
        // entry, so here Lines has 2 entries against 3 in the other lists.
        QTest::newRow("empty paragraph: no line")
            << "10;" << u"a;;b"_s << QStringList { u"a"_s, u"b"_s }
            << QStringList { u"<p>a</p>"_s, u"<p>a</p><p></p>"_s, u"<p>a</p><p></p><p>b</p>"_s }
            << QStringList { u"a"_s, u""_s, u"b"_s };
        QTest::newRow("escaped") << "10;" << u"Ä<b>"_s << QStringList { u"Ä<b>"_s }
                                 << QStringList { u"<p>&Auml;&lt;b&gt;</p>"_s } << QStringList { u"Ä<b>"_s };
        // With no widths there is no first width, and the paragraph is written without wrapping.
        QTest::newRow("no width: no wrapping")
            << "" << u"abc def ghi"_s << QStringList { u"abc def ghi"_s }
            << QStringList { u"<p>abc def ghi</p>"_s } << QStringList { u"abc def ghi"_s };
    }

    void println()
    {
        QFETCH(QString, widths);
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, html);
        QFETCH(QStringList, morvan);
        TkolMemo memo;
        memo.SetPrintTabsX(widths, QString());
        memo.Println(text);
        QCOMPARE(memo.Lines(), lines);
        QCOMPARE(memo.HTML(), html);
        QCOMPARE(memo.Morvan(), morvan);
    }

    // Each line is found from the first width + 1 characters of the rest; the lines are those of cutting
    // at the last blank from the whole rest, as the reference below does.
    void printlnWrapsLikeCuttingTheWholeText_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        // Builds a fixed pseudo-random text for a seed: each word has 0 to 22 copies of one letter
        // (cycling a to z), followed by 0 to 3 blanks, so empty words, runs of blanks and words
        // that touch all occur, and the same text appears on every run.
        const auto words = [](int seed, int count) {
            QString t;
            quint32 x = quint32(seed) * 2654435761u + 1;
            for (int i = 0; i < count; ++i) {
                x = x * 1103515245u + 12345u;
                const int len = int((x >> 16) % 23);
                t += QString(len, QChar(u'a' + i % 26));
                x = x * 1103515245u + 12345u;
                t += QString(int((x >> 16) % 3) + ((x >> 20) % 5 == 0 ? 0 : 1), QLatin1Char(' '));
            }
            return t;
        };
        QTest::newRow("words, width 10") << 10 << words(1, 200);
        QTest::newRow("words, width 80") << 80 << words(2, 600);
        // Width 1 means lines of at most 2 characters, so nearly every word is cut hard.
        QTest::newRow("words, width 1") << 1 << words(3, 40);
        QTest::newRow("words, width 5") << 5 << words(4, 100);
        QTest::newRow("one long word") << 80 << QString(1000, QLatin1Char('x'));
        // The first 11 characters "0123456789 " end on a blank and form one full line.
        QTest::newRow("blank right after the width") << 10 << u"0123456789 abc"_s;
        // The first 11 characters run into "abcdef", so the line is cut back to "012345678 ",
        // which has 10 characters.
        QTest::newRow("blank at the width") << 10 << u"012345678 abcdef"_s;
        QTest::newRow("leading blanks") << 10 << u"     abcdefghij klm"_s;
        // Only blanks, with a limit of 5: 17 blanks give lines of 5, 5, 5 and 2.
        QTest::newRow("only blanks") << 4 << QString(17, QLatin1Char(' '));
        QTest::newRow("long word between short ones")
            << 10 << u"ab "_s + QString(35, QLatin1Char('y')) + u" cd e"_s;
    }

    void printlnWrapsLikeCuttingTheWholeText()
    {
        QFETCH(int, width);
        QFETCH(QString, text);
        QStringList expected;
        const int total = width + 1; // one column: its width and the blank after it
        for (QString f = text; !f.isEmpty();) {
            QString t = f;
            // Cuts back until the piece fits the limit; the loop relies on each CutAtLastBlank
            // call shortening t, including for a text without any blank, as in the one long word
            // row.
            while (t.size() > total)
                t = CutAtLastBlank(t);
            expected.append(t);
            // Continues right after the piece that was taken; nothing is trimmed between pieces,
            // so joining the lines gives back the text.
            f = f.mid(t.size());
        }
        TkolMemo memo;
        memo.SetPrintTabsX(QString::number(width) + QLatin1Char(';'), QString());
        memo.Println(text);
        QCOMPARE(memo.Lines(), expected);
        QCOMPARE(memo.Lines().join(QString()), text); // nothing lost, nothing doubled
    }

    // AddAnfang puts text in front of the last line and AddEnde puts it behind, each with a
    // separating blank; an AddEnde of only blanks leaves the line as it was.
    void plainOutput()
    {
        TkolMemo memo;
        memo.AddAnfang(QStringLiteral("mitte"));
        memo.AddAnfang(QStringLiteral("vorn"));
        memo.AddEnde(QStringLiteral("hinten"));
        memo.Nachsilbe(QStringLiteral("ok"));
        memo.AddEnde(QStringLiteral("  "));
        QCOMPARE(memo.Lines(), QStringList { QStringLiteral("vorn mitte hinten ok") });
        // Each of these calls adds its own line: the number as text, a "FEHLER: " prefix, the "
        // gestartet." and " beendet." suffixes, and an empty line from CRLF.
        memo.Add(42);
        memo.AddFehler(QStringLiteral("kaputt"));
        memo.AddGestartet(QStringLiteral("Sicherung"));
        memo.AddBeendet(QStringLiteral("Sicherung"));
        memo.CRLF();
        // "42" is already present and is skipped; "NEU" matches "neu" regardless of case, so only
        // "neu" is added.
        memo.AddIfNotExists(QStringLiteral("42"));
        memo.AddIfNotExists(QStringLiteral("neu"));
        memo.AddIfNotExists(QStringLiteral("NEU")); // letter case ignored
        memo.AddStrings({ QStringLiteral("x"), QStringLiteral("y") });
        QCOMPARE(memo.Lines(),
            (QStringList { u"vorn mitte hinten ok"_s, u"42"_s, u"FEHLER: kaputt"_s, u"Sicherung gestartet."_s,
                u"Sicherung beendet."_s, u""_s, u"neu"_s, u"x"_s, u"y"_s }));
        QCOMPARE(memo.Count(), 9);

        TkolMemo empty;
        empty.AddEnde(QStringLiteral("a"));
        empty.Clear();
        // On a memo with no lines, Nachsilbe starts a new line with its text instead of appending.
        empty.Nachsilbe(QStringLiteral("b"));
        QCOMPARE(empty.Lines(), QStringList { QStringLiteral("b") });
    }

    void typedTextWithoutFinalLineBreak()
    {
        TkolMemo memo;
        // Text typed without a final line break counts as 2 lines; AddEnde extends the typed last
        // line, and Add then starts a new line after it rather than merging into it.
        memo.setPlainText(QStringLiteral("a\nb"));
        QCOMPARE(memo.Count(), 2);
        QCOMPARE(memo.LastLine(), QStringLiteral("b"));
        memo.AddEnde(QStringLiteral("c"));
        memo.Add(QStringLiteral("d"));
        QCOMPARE(memo.Lines(), (QStringList { u"a"_s, u"b c"_s, u"d"_s }));
    }

    void rulersAndHeading()
    {
        TkolMemo memo;
        // H1 writes a '=' ruler, the title and a '-' ruler, each 80 wide for a fresh memo.
        memo.H1(QStringLiteral("Titel"));
        QCOMPARE(memo.Lines(),
            (QStringList { line(QLatin1Char('='), 80), u"Titel"_s, line(QLatin1Char('-'), 80) }));
    }

    void protocolFrame()
    {
        // FixedClock pins the current time, and AdvanceMSecs moves it forward, so the duration in
        // the frame is exact.
        test::FixedClock clock(QDateTime(QDate(2016, 4, 15), QTime(10, 0, 0)));
        TkolMemo memo;
        memo.ProkollAnfang(QStringLiteral("Lauf"));
        clock.AdvanceMSecs(90 * 1000);
        // The closing frame is '=', the text, '-', "Dauer hh:mm:ss" and '='; 90 seconds after the
        // start gives 00:01:30.
        memo.ProkollEnde(QStringLiteral("Fertig"));
        const QString eq = line(QLatin1Char('='), 80);
        QCOMPARE(memo.Lines(),
            (QStringList {
                eq, u"Lauf"_s, eq, eq, u"Fertig"_s, line(QLatin1Char('-'), 80), u"Dauer 00:01:30"_s, eq }));

        // The start is taken also while silent.
        TkolMemo silent;
        silent.SetkolSilent(true);
        // Nothing is written while silent, but the start time is still recorded: 3723 s = 1 h 2
        // min 3 s gives "Dauer 01:02:03" once the memo speaks again.
        silent.ProkollAnfang(QStringLiteral("Lauf"));
        QVERIFY(silent.isLeer());
        clock.AdvanceMSecs(3723 * 1000);
        silent.SetkolSilent(false);
        silent.ProkollEnde(QStringLiteral("Fertig"));
        QVERIFY(silent.Lines().contains(QStringLiteral("Dauer 01:02:03")));
    }

    void rotor()
    {
        TkolMemo memo;
        memo.RotorSkip(); // with no lines: starts
        QCOMPARE(memo.Lines(), QStringList { QStringLiteral("|") });
        QStringList marks;
        for (int i = 0; i < 4; ++i) {
            memo.RotorSkip();
            marks << memo.LastLine();
        }
        QCOMPARE(marks, (QStringList { u"/"_s, u"-"_s, u"\\"_s, u"|"_s }));
        QCOMPARE(memo.Count(), 1);
        memo.Add(QStringLiteral("Text"));
        // The cycle keeps its place across other output: after '|' comes '/', and it overwrites
        // "Text".
        memo.RotorSkip(); // replaces whatever the last line held
        QCOMPARE(memo.Lines(), (QStringList { u"|"_s, u"/"_s }));
        // RotorStop ends the rotor line by adding an empty line after it.
        memo.RotorStop();
        QCOMPARE(memo.Lines(), (QStringList { u"|"_s, u"/"_s, u""_s }));
    }

    void tacho()
    {
        TkolMemo memo;
        memo.TachoSkip(); // nothing without lines
        QVERIFY(memo.isLeer());
        // A width of 3 gives a limit of 4 marks per line.
        memo.SetPrintTabsX(QStringLiteral("3;"), QString()); // 4 marks per line
        memo.TachoStart();
        for (int i = 0; i < 4; ++i)
            memo.TachoSkip();
        memo.TachoStop();
        // A start, four skips and a stop give one full line of four marks and a second line
        // holding a single mark.
        QCOMPARE(memo.Lines(), (QStringList { u"****"_s, u"*"_s }));

        TkolMemo full;
        // The last line already holds 80 marks, the total of a fresh memo, so the next mark starts
        // a new line.
        full.Add(line(QLatin1Char('*'), 80));
        full.TachoSkip();
        QCOMPARE(full.Lines(), (QStringList { line(QLatin1Char('*'), 80), u"*"_s }));
    }

    // Each row names one operation done while silent and the lines expected afterwards; HTML and
    // Morvan must stay unchanged in every row.
    void silentMode_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("lines"); // after the operation; the memo holds "x" before
        const QStringList unchanged { QStringLiteral("x") };
        // These operations leave the lines untouched while silent, Clear included.
        for (const char *op : { "Add", "AddInt", "AddFehler", "AddGestartet", "AddBeendet", "AddAnfang",
                 "AddEnde", "CRLF", "Strich", "DStrich", "H1", "ProkollAnfang", "ProkollEnde", "PrintlnX",
                 "PrintlnXInt", "PrintlnXDat", "PrintlnXMemoAsString", "Println", "RotorStart", "RotorSkip",
                 "RotorStop", "Clear" })
            QTest::newRow(op) << QString::fromLatin1(op) << unchanged;
        // These operations still write while silent: AddIfNotExists skips "x" and adds "y",
        // TachoStart adds a line "*", TachoSkip appends to "x", and Nachsilbe makes "x n".
        QTest::newRow("AddIfNotExists") << u"AddIfNotExists"_s << QStringList { u"x"_s, u"y"_s };
        QTest::newRow("AddStrings") << u"AddStrings"_s << QStringList { u"x"_s, u"y"_s, u"z"_s };
        QTest::newRow("TachoStart") << u"TachoStart"_s << QStringList { u"x"_s, u"*"_s };
        QTest::newRow("TachoSkip") << u"TachoSkip"_s << QStringList { u"x*"_s };
        QTest::newRow("Nachsilbe replaces") << u"Nachsilbe"_s << QStringList { u"x n"_s };
    }

    void silentMode()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, lines);
        const std::map<QString, std::function<void(TkolMemo &)>> ops {
            { u"Add"_s, [](TkolMemo &m) { m.Add(QStringLiteral("y")); } },
            { u"AddInt"_s, [](TkolMemo &m) { m.Add(5); } },
            { u"AddFehler"_s, [](TkolMemo &m) { m.AddFehler(QStringLiteral("y")); } },
            { u"AddGestartet"_s, [](TkolMemo &m) { m.AddGestartet(QStringLiteral("y")); } },
            { u"AddBeendet"_s, [](TkolMemo &m) { m.AddBeendet(QStringLiteral("y")); } },
            { u"AddAnfang"_s, [](TkolMemo &m) { m.AddAnfang(QStringLiteral("y")); } },
            { u"AddEnde"_s, [](TkolMemo &m) { m.AddEnde(QStringLiteral("y")); } },
            { u"CRLF"_s, [](TkolMemo &m) { m.CRLF(); } },
            { u"Strich"_s, [](TkolMemo &m) { m.Strich(); } },
            { u"DStrich"_s, [](TkolMemo &m) { m.DStrich(); } },
            { u"H1"_s, [](TkolMemo &m) { m.H1(QStringLiteral("y")); } },
            { u"ProkollAnfang"_s, [](TkolMemo &m) { m.ProkollAnfang(QStringLiteral("y")); } },
            { u"ProkollEnde"_s, [](TkolMemo &m) { m.ProkollEnde(QStringLiteral("y")); } },
            { u"PrintlnX"_s, [](TkolMemo &m) { m.PrintlnX(QStringLiteral("y;z;")); } },
            { u"PrintlnXInt"_s, [](TkolMemo &m) { m.PrintlnX(QStringLiteral("y"), 3); } },
            { u"PrintlnXDat"_s,
                [](TkolMemo &m) { m.PrintlnXDat(QStringLiteral("y"), EncodeDate(2016, 1, 1)); } },
            { u"PrintlnXMemoAsString"_s,
                [](TkolMemo &m) { m.PrintlnXMemoAsString(QStringLiteral("y\nz")); } },
            { u"Println"_s, [](TkolMemo &m) { m.Println(QStringLiteral("y;z")); } },
            { u"RotorStart"_s, [](TkolMemo &m) { m.RotorStart(); } },
            { u"RotorSkip"_s, [](TkolMemo &m) { m.RotorSkip(); } },
            { u"RotorStop"_s, [](TkolMemo &m) { m.RotorStop(); } },
            { u"Clear"_s, [](TkolMemo &m) { m.Clear(); } },
            { u"AddIfNotExists"_s,
                [](TkolMemo &m) {
                    m.AddIfNotExists(QStringLiteral("x"));
                    m.AddIfNotExists(QStringLiteral("y"));
                } },
            { u"AddStrings"_s,
                [](TkolMemo &m) {
                    m.AddStrings({ QStringLiteral("y"), QStringLiteral("z") });
                } },
            { u"TachoStart"_s, [](TkolMemo &m) { m.TachoStart(); } },
            { u"TachoSkip"_s, [](TkolMemo &m) { m.TachoSkip(); } },
            { u"Nachsilbe"_s, [](TkolMemo &m) { m.Nachsilbe(QStringLiteral("n")); } },
        };
        TkolMemo memo;
        memo.Add(QStringLiteral("x"));
        // A width of 1 gives 2 marks per line, so the TachoSkip row fills "x" out to "x*".
        memo.SetPrintTabsX(QStringLiteral("1;"), QString());
        // Puts one row into HTML and Morvan; setPlainText then resets only the visible text to the
        // single line "x", so the snapshots below hold those earlier entries.
        memo.PrintlnX(QStringLiteral("a"));
        memo.setPlainText(QStringLiteral("x\n"));
        const QStringList html = memo.HTML();
        const QStringList morvan = memo.Morvan();
        memo.SetkolSilent(true);
        QVERIFY(memo.kolSilent());
        // std::map::at throws for a name with no lambda, so every data row must have a matching
        // entry in ops.
        ops.at(operation)(memo);
        QCOMPARE(memo.Lines(), lines);
        QCOMPARE(memo.HTML(), html);
        QCOMPARE(memo.Morvan(), morvan);
    }

    void clearEmptiesTheShadowLists()
    {
        TkolMemo memo;
        memo.PrintlnX(QStringLiteral("a;b;"));
        memo.Println(QStringLiteral("c"));
        QCOMPARE(memo.HTML().size(), 2);
        // Clear empties the HTML and Morvan lists along with the visible lines.
        memo.Clear();
        QVERIFY(memo.isLeer());
        QVERIFY(memo.HTML().isEmpty());
        QVERIFY(memo.Morvan().isEmpty());
    }

    // Each non-blank line is trimmed of blanks, put in double quotes and joined with one blank;
    // blank-only lines are dropped.
    void asStartparameter_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("parameters");
        QTest::newRow("a path with a blank and an empty line")
            << QStringList { u"C:\\a b"_s, u""_s } << u"\"C:\\a b\""_s;
        QTest::newRow("trimmed and joined") << QStringList { u"  a  "_s, u"b c"_s } << u"\"a\" \"b c\""_s;
        QTest::newRow("blank lines only") << QStringList { u""_s, u"   "_s } << u""_s;
        // Trimming removes blanks only, so the tab stays inside the quotes.
        QTest::newRow("a tab is not blank") << QStringList { u"\tx"_s } << u"\"\tx\""_s;
    }

    void asStartparameter()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, parameters);
        TkolMemo memo;
        memo.AddStrings(lines);
        QCOMPARE(memo.asStartparameter(), parameters);
    }

    void sortStrings()
    {
        TkolMemo memo;
        memo.SortStrings(); // nothing to sort
        QVERIFY(memo.isLeer());
        memo.AddStrings({ u"b"_s, u"A"_s, u"C"_s, u"a"_s });
        memo.SortStrings();
        // The lowercased compare allows either order of "A" and "a"; "b" before "C" shows that
        // letter case is ignored, since a case-sensitive sort puts "C" first.
        QCOMPARE(memo.Lines().join(QLatin1Char(',')).toLower(), QStringLiteral("a,a,b,c"));
        QCOMPARE(memo.Lines().at(2), QStringLiteral("b"));
        QCOMPARE(memo.Lines().at(3), QStringLiteral("C"));
    }

    void fontSizeAndTop()
    {
        TkolMemo memo;
        memo.kolSetFontSize(14);
        QCOMPARE(memo.font().pointSize(), 14);
        memo.AddStrings({ u"a"_s, u"b"_s, u"c"_s });
        // GotoTop moves the cursor to position 0, the very start of the text.
        memo.GotoTop();
        QCOMPARE(memo.textCursor().position(), 0);
    }

    // The first log is Logfile.txt; after that, the lowest free four-digit number is used, so a
    // gap like _0001 is filled before _0003.
    void saveToDocuments_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("written");
        QTest::newRow("no log yet") << QStringList {} << "Logfile.txt";
        QTest::newRow("Logfile.txt present") << QStringList { u"Logfile.txt"_s } << u"Logfile_0001.txt"_s;
        QTest::newRow("two present") << QStringList { u"Logfile.txt"_s, u"Logfile_0001.txt"_s }
                                     << "Logfile_0002.txt";
        QTest::newRow("the first free number")
            << QStringList { u"Logfile.txt"_s, u"Logfile_0002.txt"_s } << u"Logfile_0001.txt"_s;
    }

    void saveToDocuments()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, written);
        const QString documents = MyDocumentsDirectory();
        QVERIFY(documents.startsWith(m_env.Home()));
        // Removes and recreates the folder so each row starts with exactly its listed files; names
        // are appended directly, which needs documents to end with a separator.
        QDir(documents).removeRecursively();
        QVERIFY(QDir().mkpath(documents));
        for (const QString &name : present) {
            QFile file(documents + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("alt");
        }
        TkolMemo memo;
        memo.AddStrings({ QStringLiteral("Zeile 1"), QStringLiteral("Größe") });
        // The returned value is the full path that was written; each line is followed by "\n", and
        // the file is UTF-8.
        QCOMPARE(memo.kolSaveToEigeneDateieDir(), documents + written);
        QCOMPARE(readFile(documents + written), QStringLiteral("Zeile 1\nGröße\n"));
        // The files that were already there keep their contents "alt".
        for (const QString &name : present)
            QCOMPARE(readFile(documents + name), QStringLiteral("alt"));
    }

    void saveFailsWithAFileError()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QByteArray oldHome = qgetenv("HOME");
        // MyDocumentsDirectory is derived from HOME when called, so pointing HOME at a temporary
        // folder moves the documents folder there.
        qputenv("HOME", home.path().toUtf8());
        const QString documents = MyDocumentsDirectory();
        // A file where the documents folder belongs: nothing can be created below it.
        QFile blocker(QDir::cleanPath(documents));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TkolMemo memo;
        memo.Add(QStringLiteral("a"));
        bool raised = false;
        try {
            memo.kolSaveToEigeneDateieDir();
        } catch (const EFCreateError &e) {
            // Only an EFCreateError whose message names Logfile.txt counts.
            raised = e.Message().contains(QStringLiteral("Logfile.txt"));
        }
        // HOME is restored before QVERIFY, which returns from the slot when it fails.
        qputenv("HOME", oldHome);
        QVERIFY(raised);
    }

    void contextMenu()
    {
        // On a machine that is not a developer machine the menu is expected to hold exactly these
        // two entries.
        QVERIFY(!IsDeveloperMachine());
        // The script counts beeps, and the copy-all entry is expected to beep once.
        test::DialogScript script;
        TkolMemo memo;
        QStringList captions;
        for (QAction *item : memo.PopupMenu()->actions())
            captions << item->text();
        QCOMPARE(captions, (QStringList { u"Alles Markieren"_s, u"Alles ins Clipboard"_s }));
        QAction *markAll = memo.PopupMenu()->actions().at(0);
        QCOMPARE(markAll->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));

        memo.AddStrings({ QStringLiteral("a"), QStringLiteral("b") });
        markAll->trigger();
        QCOMPARE(memo.textCursor().selectionStart(), 0);
        // QTextDocument counts a final paragraph separator, so the selection of all the text ends
        // one before characterCount().
        QCOMPARE(memo.textCursor().selectionEnd(), memo.document()->characterCount() - 1);

        memo.PopupMenu()->actions().at(1)->trigger();
        // Each line goes to the clipboard with CRLF, the last line included.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a\r\nb\r\n"));
        QCOMPARE(script.Beeps(), 1);
    }

    void contextMenuEntries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("shortcut");
        // The shortcut text is parsed with German key names (Strg, Umsch, Entf) as well as English
        // ones; an empty text gives no shortcut.
        QTest::newRow("German control") << "Strg+A" << QKeySequence(Qt::CTRL | Qt::Key_A);
        QTest::newRow("German shift and delete") << "Umsch+Entf" << QKeySequence(Qt::SHIFT | Qt::Key_Delete);
        QTest::newRow("English") << "Ctrl+S" << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("none") << "" << QKeySequence();
    }

    void contextMenuEntries()
    {
        QFETCH(QString, text);
        QFETCH(QKeySequence, shortcut);
        TkolMemo memo;
        int clicks = 0;
        // The new entry is appended at the end of the popup menu, and triggering it calls the
        // lambda once.
        QAction *item = memo.ErzeugePUEintrag(QStringLiteral("Eintrag"), text, [&] { ++clicks; });
        QCOMPARE(memo.PopupMenu()->actions().last(), item);
        QCOMPARE(item->text(), QStringLiteral("Eintrag"));
        QCOMPARE(item->shortcut(), shortcut);
        item->trigger();
        QCOMPARE(clicks, 1);
    }

    void saveAndLoadThroughTheStore()
    {
        // The store lists TkolMemo among its parameter row names.
        QVERIFY(ParameterRowNames().contains(QStringLiteral("TkolMemo")));
        // Releases the shared ini file and deletes it, so the section read below holds only what
        // this save wrote.
        ReleaseSharedIniFile();
        QFile::remove(SharedIniFileName());
        const QString section = QStringLiteral("Tam_Log");
        {
            Tam_Log form;
            auto *par = new TkolParameter(&form);
            // The parameter object and the memo carry the same tag 99.
            par->SetTagInclusive(99);
            auto *memo = new TkolMemo(&form);
            memo->setObjectName(QStringLiteral("me_Log"));
            SetTag(memo, 99);
            memo->AddStrings(
                { QStringLiteral("eins"), QStringLiteral("  zwei  "), QString(), QStringLiteral("drei") });
            // The memo is saved one line per key, named after the object name plus a running index
            // from 0, the empty line included; the form and its children are destroyed at the end
            // of the block, before the file is read back.
            par->Speichern();
        }
        ProfileIni ini(SharedIniFileName());
        QCOMPARE(ini.ReadSection(section),
            (QStringList { u"me_Log_0"_s, u"me_Log_1"_s, u"me_Log_2"_s, u"me_Log_3"_s }));

        Tam_Log form;
        auto *par = new TkolParameter(&form);
        par->SetTagInclusive(99);
        auto *memo = new TkolMemo(&form);
        memo->setObjectName(QStringLiteral("me_Log"));
        SetTag(memo, 99);
        memo->Add(QStringLiteral("vorher"));
        // Laden replaces the line "vorher" with the stored lines, keeping the inner blanks and the
        // empty line unchanged.
        par->Laden();
        QCOMPARE(memo->Lines(), (QStringList { u"eins"_s, u"  zwei  "_s, u""_s, u"drei"_s })); // exactly
    }
};

// initTestCase runs before every other slot, so the fixed date is in place for all of them.
QTEST_MAIN(tst_kox_Memo)
#include "tst_kox_Memo.moc"
