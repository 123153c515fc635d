/*
 * Implements the log memo on a plain text edit whose document is the only store of lines. Every
 * output method ends in AppendLine or ReplaceLastLine, which keep one block per line plus an empty
 * closing block; both then call AfterOutput to scroll to the end and limit repaints. Prefix,
 * suffix and progress-mark methods rewrite the last line instead of adding one, so they depend on
 * LastLine and isLeer reading that same layout. Table rows from PrintlnX and paragraphs from
 * Println also fill the fHTML and fMorvan shadow lists, which only Clear empties. RegisterMemoRow
 * lets the parameter store save and load the lines.
 */
#include "controls/kox_Memo.h"

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/MemoLines.h"
#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"
#include "sys/kox_sys.h"
#include "text/kox_date.h"
#include "text/kox_str.h"

#include <QAction>
#include <QCollator>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace kol {

namespace {

// Field separator of the semicolon lists used by the table and paragraph output.
const QChar kSemicolon = QLatin1Char(';');

// A short-cut text in German or English key names ("Strg+A", "Umsch+Entf", "Ctrl+A").
QKeySequence ShortCutOf(const QString &text)
{
    // An empty text gives an empty sequence, so a menu item created without a short cut gets none.
    if (text.isEmpty())
        return QKeySequence();
    // Each pair maps a German key name to the English name that QKeySequence parses; names not in
    // the table pass through unchanged.
    static const std::pair<const char16_t *, const char16_t *> kGerman[] = {
        { u"Strg", u"Ctrl" },
        { u"Umsch", u"Shift" },
        { u"Entf", u"Del" },
        { u"Einfg", u"Ins" },
        { u"Pos1", u"Home" },
        { u"Ende", u"End" },
        { u"Bild auf", u"PgUp" },
        { u"Bild ab", u"PgDown" },
        { u"Rücktaste", u"Backspace" },
        { u"Eingabe", u"Return" },
    };
    // For example "Umsch + Entf" splits into "Umsch " and " Entf", which are trimmed, mapped to
    // "Shift" and "Del", and rejoined as "Shift+Del".
    QStringList parts = text.split(QLatin1Char('+'));
    for (QString &part : parts) {
        const QString trimmed = TrimBlank(part);
        part = trimmed;
        for (const auto &[german, english] : kGerman) {
            // Compared without regard to case, so "STRG" also maps to "Ctrl"; the first matching
            // pair wins.
            if (trimmed.compare(QString::fromUtf16(german), Qt::CaseInsensitive) == 0) {
                part = QString::fromUtf16(english);
                break;
            }
        }
    }
    // PortableText is the locale-independent form, so the English names parse the same whatever
    // the system language.
    return QKeySequence::fromString(parts.join(QLatin1Char('+')), QKeySequence::PortableText);
}

} // namespace

QString HtmlEscape(const QString &text)
{
    // The ampersand must come first: replacing it later would turn the "&" of entities already
    // inserted into "&amp;".
    static const std::pair<const char16_t *, const char16_t *> kReplacements[] = {
        { u"&", u"&amp;" },
        { u"ä", u"&auml;" },
        { u"ö", u"&ouml;" },
        { u"ü", u"&uuml;" },
        { u"ß", u"&szlig;" },
        { u"Ä", u"&Auml;" },
        { u"Ö", u"&Ouml;" },
        { u"Ü", u"&Uuml;" },
        { u"<", u"&lt;" },
        { u">", u"&gt;" },
        { u"©", u"&copy;" },
        { u"®", u"&reg;" },
        { u"§", u"&sect;" },
        { u"™", u"&trade;" },
        { u"»", u"&raquo;" },
        { u"«", u"&laquo;" },
        { u"¶", u"&para;" },
        { u"„", u"&ldquo;" },
        { u"\"", u"&rdquo;" },
        { u"è", u"&egrave;" },
        { u"é", u"&eacute;" },
    };
    // Replacements run in table order, each one on the result of the previous one.
    QString out = text;
    for (const auto &[search, replacement] : kReplacements)
        out = ReplaceAll(out, QString::fromUtf16(search), QString::fromUtf16(replacement));
    return out;
}

// ---- Construction --------------------------------------------------------------------------------------

TkolMemo::TkolMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // The font follows the parent's (the memo's own Courier New is overridden by the parent's font).
    fTachoChar = QStringLiteral("*");
    // Long table rows stay on one screen line and are reached with the always-on horizontal scroll
    // bar.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // A long log would otherwise keep every appended line a second time in the undo history.
    setUndoRedoEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Default layout of two columns, 40 wide on the left and 20 wide on the right; SetPrintTabsX
    // also sets fTabsGesamtWeite, which is overwritten a few lines below.
    SetPrintTabsX(QStringLiteral("40;20;"), QStringLiteral("L;R;"));

    // Owned by the memo as its Qt parent, so it is deleted with the memo.
    fPopupMenu = new QMenu(this);
    fPopupMenu->setObjectName(QStringLiteral("fPopupMenu"));
    // Replaces the total computed by SetPrintTabsX: rulers and paragraph wrapping use 80 columns
    // until SetPrintTabsX is called again.
    fTabsGesamtWeite = 80;

    QAction *markAll = ErzeugePUEintrag(
        QStringLiteral("Alles Markieren"), QStringLiteral("Strg+A"), [this] { selectAll(); });
    markAll->setObjectName(QStringLiteral("pu_AllesMarkieren"));
    QAction *copyAll = ErzeugePUEintrag(QStringLiteral("Alles ins Clipboard"), QString(), [this] {
        // Copies the current lines with CR LF after each one, then beeps as the only confirmation.
        CopyTextToClipboard(LinesAsClipboardText(Lines()));
        Beep();
    });
    copyAll->setObjectName(QStringLiteral("pu_AllesInsClipboard"));
    // Sorting and the two shadow-list copies are offered only where IsDeveloperMachine returns
    // true.
    if (IsDeveloperMachine()) {
        ErzeugePUEintrag(QStringLiteral("Zeilen Sortieren"), QString(), [this] {
            SortStrings();
        })->setObjectName(QStringLiteral("pu_ZeilenSortieren"));
        ErzeugePUEintrag(QStringLiteral("Alles im HTML-Format ins Clipboard"), QString(), [this] {
            // Copies the HTML rows and paragraphs collected since the last Clear, not the visible
            // text.
            CopyTextToClipboard(LinesAsClipboardText(fHTML));
        })->setObjectName(QStringLiteral("pu_HTMLInsClipboard"));
        ErzeugePUEintrag(QStringLiteral("Alles im Morvan-Format ins Clipboard"), QString(), [this] {
            CopyTextToClipboard(LinesAsClipboardText(fMorvan));
        })->setObjectName(QStringLiteral("pu_MorvanInsClipboard"));
    }
    FkolSilent = false;
    // Starts the clock that AfterOutput uses to space repaints at least 20 ms apart.
    fPaintTimer.start();
}

TkolMemo::~TkolMemo()
{
    fHTML.clear();
    fMorvan.clear();
}

QAction *TkolMemo::ErzeugePUEintrag(
    const QString &aCaption, const QString &aShortCut, std::function<void()> aOnClick)
{
    // The popup menu is the action's parent and owns it.
    auto *item = new QAction(aCaption, fPopupMenu);
    item->setShortcut(ShortCutOf(aShortCut));
    // The short cut fires only while the focus is in the memo or one of its children, not anywhere
    // else in the window.
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The handler is moved into the slot; an empty function makes the item do nothing, and the
    // call runs through Guarded.
    connect(item, &QAction::triggered, this, [onClick = std::move(aOnClick)] {
        if (onClick)
            Guarded([&] { onClick(); });
    });
    fPopupMenu->addAction(item);
    // So that the short cut works while the memo has the focus.
    addAction(item);
    return item;
}

void TkolMemo::contextMenuEvent(QContextMenuEvent *event)
{
    // popup returns at once instead of running a nested event loop; accepting the event keeps it
    // from reaching the parent.
    fPopupMenu->popup(event->globalPos());
    event->accept();
}

QString TkolMemo::LinesAsClipboardText(const QStringList &lines)
{
    // Every line, the last one included, gets CR LF, so an empty list yields an empty text.
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// ---- Lines ---------------------------------------------------------------------------------------------
// The document holds every line followed by a line break, so its last block is empty; a text typed or
// set without a final line break ends with a filled block that is the last line.

QStringList TkolMemo::Lines() const
{
    return LinesOfText(toPlainText());
}

void TkolMemo::SetLines(const QStringList &lines)
{
    // Every line gets a closing line feed, so the document ends in the empty block that Count and
    // LastLine expect; an empty list clears the memo instead of leaving one blank line.
    setPlainText(lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

int TkolMemo::Count() const
{
    const QTextDocument *doc = document();
    const int blocks = doc->blockCount();
    // The empty last block is a terminator, not a line: "a\n\nb\n" has four blocks and counts 3,
    // and an empty memo has one empty block and counts 0.
    return doc->lastBlock().text().isEmpty() ? blocks - 1 : blocks;
}

bool TkolMemo::isLeer() const
{
    return Count() == 0;
}

QString TkolMemo::LastLine() const
{
    const QTextDocument *doc = document();
    QTextBlock block = doc->lastBlock();
    // Steps over the terminating block; previous() of the first block is invalid, so an empty memo
    // yields an empty string.
    if (block.text().isEmpty())
        block = block.previous();
    return block.isValid() ? block.text() : QString();
}

void TkolMemo::AppendLine(const QString &line)
{
    QTextDocument *doc = document();
    // A cursor of its own on the document, so appending neither uses nor moves the user's cursor
    // or selection.
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    QString add = line + QLatin1Char('\n');
    // A last block that holds text (typed without a closing line break) is closed first, so "abc"
    // followed by "x" becomes "abc\nx\n" instead of "abcx\n".
    if (!doc->lastBlock().text().isEmpty())
        add.prepend(QLatin1Char('\n'));
    cursor.insertText(add);
    AfterOutput();
}

void TkolMemo::ReplaceLastLine(const QString &line)
{
    QTextDocument *doc = document();
    QTextBlock block = doc->lastBlock();
    // The same terminator skip as in LastLine, so the line edited here is the one LastLine
    // returns.
    if (block.text().isEmpty())
        block = block.previous();
    if (!block.isValid()) {
        // An empty memo has no line to replace, so the line is appended instead.
        AppendLine(line);
        return;
    }
    QTextCursor cursor(block);
    // Selects to the end of the block, so insertText replaces exactly that line and keeps its line
    // break.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(line);
    AfterOutput();
}

void TkolMemo::AfterOutput()
{
    // Keeps the newest line in view after each output.
    if (QScrollBar *bar = verticalScrollBar())
        bar->setValue(bar->maximum());
    // A long log repaints at most every 20 ms, never once per line.
    if (isVisible() && fPaintTimer.elapsed() >= 20) {
        // repaint paints at once instead of queueing an update, so a long loop that never returns
        // to the event loop still shows its progress.
        viewport()->repaint();
        fPaintTimer.restart();
    }
}

// ---- Plain output --------------------------------------------------------------------------------------

void TkolMemo::Add(const QString &s)
{
    // While silent the line is dropped, not buffered.
    if (!FkolSilent)
        AppendLine(s);
}

void TkolMemo::Add(int i)
{
    Add(QString::number(i));
}

void TkolMemo::AddFehler(const QString &s)
{
    // Goes through Add, so error lines are suppressed while silent too.
    Add(QStringLiteral("FEHLER: ") + s);
}

void TkolMemo::AddGestartet(const QString &s)
{
    if (!FkolSilent)
        AppendLine(s + QStringLiteral(" gestartet."));
}

void TkolMemo::AddBeendet(const QString &s)
{
    if (!FkolSilent)
        AppendLine(s + QStringLiteral(" beendet."));
}

void TkolMemo::AddAnfang(const QString &s)
{
    if (FkolSilent)
        return;
    // On an empty memo the text becomes the first line; otherwise it is joined, with a blank as
    // the joining text, in front of the last line.
    if (isLeer())
        AppendLine(s);
    else
        ReplaceLastLine(JoinNonEmpty(s, LastLine(), QStringLiteral(" ")));
}

void TkolMemo::AddEnde(const QString &s)
{
    if (FkolSilent)
        return;
    if (isLeer())
        AppendLine(s);
    else
        ReplaceLastLine(JoinNonEmpty(LastLine(), s, QStringLiteral(" ")));
}

void TkolMemo::Nachsilbe(const QString &aNachsilbe)
{
    if (isLeer())
        Add(aNachsilbe);
    else
        ReplaceLastLine(JoinNonEmpty(LastLine(), aNachsilbe, QStringLiteral(" ")));
}

// Builds the whole line list on every call, so the cost grows with the length of the memo.
void TkolMemo::AddIfNotExists(const QString &s)
{
    // Looked up as the memo's line list does it: letter case ignored.
    if (!Lines().contains(s, Qt::CaseInsensitive))
        AppendLine(s);
}

void TkolMemo::AddStrings(const QStringList &aSL)
{
    for (const QString &line : aSL)
        AppendLine(line);
}

void TkolMemo::CRLF()
{
    // An empty line through Add, so it too is dropped while silent.
    Add(QString());
}

void TkolMemo::Strich()
{
    // A ruler as wide as fTabsGesamtWeite: 80 after construction, or the total set by the last
    // SetPrintTabsX call.
    Add(RepeatChar(QLatin1Char('-'), fTabsGesamtWeite));
}

void TkolMemo::DStrich()
{
    Add(RepeatChar(QLatin1Char('='), fTabsGesamtWeite));
}

void TkolMemo::H1(const QString &s)
{
    DStrich();
    Add(s);
    Strich();
}

void TkolMemo::ProkollAnfang(const QString &s)
{
    // ProkollEnde subtracts this start time; an end without a start measures from the initial 0.
    fProtokollStartZeitpunkt = Jetzt();
    DStrich();
    Add(s);
    DStrich();
}

void TkolMemo::ProkollEnde(const QString &s)
{
    fProtokollEndZeitpunkt = Jetzt();
    DStrich();
    Add(s);
    Strich();
    Add(QStringLiteral("Dauer ") + UhrzeitText(fProtokollEndZeitpunkt - fProtokollStartZeitpunkt));
    DStrich();
}

// ---- Progress marks ------------------------------------------------------------------------------------

void TkolMemo::TachoStart()
{
    // Starts a new line that holds just the mark; TachoSkip lengthens it.
    AppendLine(fTachoChar);
}

void TkolMemo::TachoSkip()
{
    // With no line to extend, the call is ignored rather than starting one.
    if (isLeer())
        return;
    const QString last = LastLine();
    // The last line grows by one mark while it is shorter than fTabsGesamtWeite; with the width 80
    // the line holds 80 marks, and the 81st mark opens a new line.
    if (last.size() < fTabsGesamtWeite)
        ReplaceLastLine(last + fTachoChar);
    else
        AppendLine(fTachoChar);
}

void TkolMemo::TachoStop()
{ }

void TkolMemo::RotorStart()
{
    // Resets the step so the sequence of marks starts again at "|".
    fRotorSchritt = 0;
    Add(QStringLiteral("|"));
}

void TkolMemo::RotorSkip()
{
    // An empty memo starts a rotor instead of lacking a line to replace.
    if (isLeer()) {
        RotorStart();
        return;
    }
    if (FkolSilent)
        return;
    static const char16_t *const kMarks[] = { u"|", u"/", u"-", u"\\" };
    // Cycles 0 to 3: starting from step 0, the calls show "/", "-", "\" and then "|" again.
    fRotorSchritt = (fRotorSchritt + 1) % 4;
    // Overwrites the whole last line, whatever it holds, with the mark.
    ReplaceLastLine(QString::fromUtf16(kMarks[fRotorSchritt]));
}

void TkolMemo::RotorStop()
{
    // Leaves the last mark where it is and appends an empty line after it.
    Add(QString());
}

// ---- Tables and paragraphs -----------------------------------------------------------------------------

void TkolMemo::SetPrintTabsX(const QString &aTabsXWeite, const QString &aTabsXAusrichtung)
{
    // The raw lists are kept; PrintlnX reads each column's width and alignment from them on every
    // row.
    fTabsXWeite = aTabsXWeite;
    fTabsXAusrichtung = aTabsXAusrichtung;
    // The column count is the larger of the two list counts.
    fTabsAnz = IntMax(CountListSeparators(aTabsXWeite), CountListSeparators(aTabsXAusrichtung));
    fTabsGesamtWeite = 0;
    for (int i = 0; i < fTabsAnz; ++i)
        fTabsGesamtWeite += GetListFieldInt(aTabsXWeite, i, 20) + 1;
}

void TkolMemo::PrintlnX(const QString &text)
{
    if (FkolSilent)
        return;
    // Makes sure the text ends with a separator, so "a;b" and "a;b;" give the same row.
    const QString s = EnsureTrailingChar(text, kSemicolon);
    // The row's own field count, not fTabsAnz, decides how many cells are written; a field with no
    // configured alignment is aligned left.
    const int n = CountListSeparators(s);
    QString plain;
    QString html = QStringLiteral("<tr>");
    // The pipe row starts with a bar and closes each cell with another one.
    QString pipe = QStringLiteral("|");
    for (int i = 0; i < n; ++i) {
        const QString f = GetListField(s, i);
        html += QStringLiteral("<td>") + HtmlEscape(f) + QStringLiteral("</td>");
        const int w = GetListFieldInt(fTabsXWeite, i, 20);
        const QString a = GetListField(fTabsXAusrichtung, i);
        if (a == QLatin1String("R")) {
            plain += FixWidthRight(f, w, QLatin1Char(' ')) + QLatin1Char(' ');
            pipe += PadLeftBlank(f, w) + QLatin1Char('|');
        } else if (a == QLatin1String("Z") || a == QLatin1String("C")) {
            plain += CenterBlank(f, w) + QLatin1Char(' ');
            pipe += CenterBlank(f, w) + QLatin1Char('|');
        } else {
            plain += FixWidthLeft(f, w, QLatin1Char(' ')) + QLatin1Char(' ');
            pipe += PadRightBlank(f, w) + QLatin1Char('|');
        }
    }
    html += QStringLiteral("</tr>");
    // The plain row and both shadow rows are added in the same call, so the shadow lists keep one
    // entry per table row.
    AppendLine(plain);
    fHTML.append(html);
    fMorvan.append(pipe);
}

void TkolMemo::PrintlnX(const QString &s, double amount)
{
    // A two-field row: the label, then the amount formatted by FormatAmount10.
    PrintlnX(s + kSemicolon + FormatAmount10(amount) + kSemicolon);
}

void TkolMemo::PrintlnX(const QString &s, int i)
{
    PrintlnX(s + kSemicolon + QString::number(i) + kSemicolon);
}

void TkolMemo::PrintlnX(const QString &s, const QString &s2)
{
    PrintlnX(s + kSemicolon + s2 + kSemicolon);
}

void TkolMemo::PrintlnXDat(const QString &s, TDateTime d)
{
    PrintlnX(s + kSemicolon + DateToStr(d) + kSemicolon);
}

void TkolMemo::PrintlnXInt6(const QString &s, int i)
{
    PrintlnX(s + kSemicolon + FormatCount6(i) + kSemicolon);
}

void TkolMemo::PrintlnXFloat84(const QString &s, double r)
{
    PrintlnX(s + kSemicolon + Format(QStringLiteral("%8.4n"), { r }) + kSemicolon);
}

void TkolMemo::PrintlnXMemoAsString(const QString &text)
{
    // Semicolons inside the text are hidden behind the placeholder so that they are not read as
    // separators while the text is split into lines.
    const QString placeholder = QStringLiteral("_ERSATZZEICHEN_");
    QString s = ReplaceAll(text, QStringLiteral(";"), placeholder);
    // CR LF is replaced before the lone line feed; the other order would leave a carriage return
    // at the end of every line.
    s = ReplaceAll(s, QStringLiteral("\r\n"), QStringLiteral(";"));
    // A text of this platform's memos breaks its lines with a line feed alone.
    s = ReplaceAll(s, QStringLiteral("\n"), QStringLiteral(";"));
    // Closes the final line so it is counted; each line of the text then becomes one PrintlnX
    // call.
    s += kSemicolon;
    const int n = CountListSeparators(s);
    for (int i = 0; i < n; ++i)
        PrintlnX(ReplaceAll(GetListField(s, i), placeholder, QStringLiteral(";")));
}

void TkolMemo::Println(const QString &text)
{
    if (FkolSilent)
        return;
    // Each field of the list becomes its own paragraph, wrapped to fTabsGesamtWeite.
    const QString s = EnsureTrailingChar(text, kSemicolon);
    const int n = CountListSeparators(s);
    QString html;
    for (int i = 0; i < n; ++i) {
        const QString field = GetListField(s, i);
        // Cutting at the last blank until the line fits depends only on the first width + 1 characters
        // of the rest: each line is found from those alone, so a long field wraps in linear time.
        qsizetype pos = 0;
        while (pos < field.size()) {
            QString t;
            // Without a width there is nothing to wrap to: the field stays one line.
            if (fTabsGesamtWeite <= 0 || field.size() - pos <= fTabsGesamtWeite) {
                t = field.mid(pos);
            } else {
                // Takes width + 1 characters, so a blank just after a word that fills the width is
                // still inside the piece.
                t = field.mid(pos, qsizetype(fTabsGesamtWeite) + 1);
                while (t.size() > fTabsGesamtWeite)
                    t = CutAtLastBlank(t);
            }
            AppendLine(t);
            // Advances by exactly the characters written, so no text is skipped or repeated
            // between pieces.
            pos += t.size();
        }
        html += QStringLiteral("<p>") + HtmlEscape(field) + QStringLiteral("</p>");
        fHTML.append(html);
        fMorvan.append(field);
    }
}

// ---- Other ---------------------------------------------------------------------------------------------

void TkolMemo::Clear()
{
    if (FkolSilent)
        return;
    // While silent the existing text is kept as well.
    clear();
    fHTML.clear();
    fMorvan.clear();
}

void TkolMemo::SortStrings()
{
    if (isLeer())
        return;
    QStringList lines = Lines();
    // Collates with the default locale, ignoring case; stable_sort keeps lines that compare equal
    // in their current order.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(lines.begin(), lines.end(),
        [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    // The earlier update state is restored rather than forced on, so a caller that had turned
    // updates off keeps them off.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    SetLines(lines);
    setUpdatesEnabled(updates);
}

void TkolMemo::GotoTop()
{
    // The text cursor and both scroll bars go to the start, so the view shows the beginning of the
    // first line.
    moveCursor(QTextCursor::Start);
    if (QScrollBar *bar = verticalScrollBar())
        bar->setValue(bar->minimum());
    if (QScrollBar *bar = horizontalScrollBar())
        bar->setValue(bar->minimum());
}

void TkolMemo::kolSetFontSize(int aFontSize)
{
    // Changes only the point size; family and style stay.
    QFont f = font();
    f.setPointSize(aFontSize);
    setFont(f);
}

QString TkolMemo::asStartparameter() const
{
    QString result;
    // For example "  a b ", "" and "c" give "\"a b\" \"c\"": blank lines are skipped and the final
    // trim removes the trailing blank.
    for (const QString &line : Lines()) {
        const QString trimmed = TrimBlank(line);
        if (trimmed.isEmpty())
            continue;
        result += QLatin1Char('"') + trimmed + QStringLiteral("\" ");
    }
    return TrimBlank(result);
}

QString TkolMemo::kolSaveToEigeneDateieDir()
{
    const QString folder = MyDocumentsDirectory();
    // The documents folder need not exist on every desktop.
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    // Logfile.txt is tried first; while a name exists, Logfile_ with IntToStr4 of 1, 2, ... is
    // tried next.
    QString name = folder + QStringLiteral("Logfile.txt");
    for (int i = 1; QFileInfo::exists(name); ++i)
        name = folder + QStringLiteral("Logfile_") + IntToStr4(i) + QStringLiteral(".txt");

    QFile file(name);
    // A file that cannot be opened raises EFCreateError with the system's error text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(
            Format(QStringLiteral("Datei %s kann nicht erstellt werden. %s"), { name, file.errorString() }));
#ifdef Q_OS_WIN
    // Line ends follow the platform, unlike the clipboard copy, which always uses CR LF.
    const QString lineEnd = QStringLiteral("\r\n");
#else
    const QString lineEnd = QStringLiteral("\n");
#endif
    QString text;
    for (const QString &line : Lines())
        text += line + lineEnd;
    // UTF-8, written without a byte order mark.
    const QByteArray bytes = text.toUtf8();
    // A short write or a failed flush raises EWriteError.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw EWriteError(
            Format(QStringLiteral("Fehler beim Schreiben der Datei %s. %s"), { name, file.errorString() }));
    return name;
}

// ---- Parameter store row -------------------------------------------------------------------------------

void RegisterMemoRow()
{
    ParameterRow row;
    row.name = QStringLiteral("TkolMemo");
    // qobject_cast also accepts subclasses, so the row matches every memo derived from TkolMemo.
    row.matches = [](const QObject *o) { return qobject_cast<const TkolMemo *>(o) != nullptr; };
    row.save = [](TkolParameter &, TmevIniFile &ini, const QString &section, QObject *c) {
        auto *memo = qobject_cast<TkolMemo *>(c);
        SaveNumberedLines(ini, section, memo->objectName(), memo->Lines());
    };
    row.load = [](TkolParameter &, TmevIniFile &ini, const QString &section, QObject *c) {
        auto *memo = qobject_cast<TkolMemo *>(c);
        // SetLines replaces the whole content, so loading discards whatever the memo held.
        memo->SetLines(LoadNumberedLines(ini, section, memo->objectName()));
    };
    // The same keys as the plain memo row, written once.
    row.replaces = { QStringLiteral("QPlainTextEdit") };
    row.containsParts = true;
    RegisterParameterRow(row);
}

} // namespace kol
