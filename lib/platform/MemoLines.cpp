/*
 * Converts between plain text and a list of lines, and reads, replaces and appends the lines of a
 * QPlainTextEdit through those two conversions. LinesOfText and TextOfLines mirror each other: a
 * final line break ends the last line instead of adding an empty one, and a non-empty list is
 * always written with a final break. Each memo helper does nothing when given a null editor.
 */
#include "platform/MemoLines.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace kol {

QStringList LinesOfText(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\n" splits into "a" and ""; dropping the final empty piece leaves one line, while "\n"
    // splits into two empty pieces and keeps one.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString TextOfLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return QString();
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QStringList MemoLines(const QPlainTextEdit *memo)
{
    // Block by block, as typed: the plain-text export would turn no-break spaces into spaces and line
    // and paragraph separators into line breaks.
    QStringList lines;
    if (!memo)
        return lines;
    const QTextDocument *document = memo->document();
    lines.reserve(document->blockCount());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines << block.text();
    // A document with text ending in a line break has an empty last block, which is dropped here
    // for the same reason as in LinesOfText; an empty document yields no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void SetMemoLines(QPlainTextEdit *memo, const QStringList &lines)
{
    if (memo)
        memo->setPlainText(TextOfLines(lines));
}

void MemoAddLines(QPlainTextEdit *memo, const QStringList &lines)
{
    if (!memo || lines.isEmpty())
        return;
    QString add = TextOfLines(lines);
    const QString current = memo->toPlainText();
    // Without this break, the first added line would be joined onto the last existing line when
    // the text does not end in a line break.
    if (!current.isEmpty() && !current.endsWith(QLatin1Char('\n')))
        add.prepend(QLatin1Char('\n'));
    QTextCursor cursor(memo->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(add);
    // Scrolls to the bottom so that the added lines are visible.
    if (QScrollBar *bar = memo->verticalScrollBar())
        bar->setValue(bar->maximum());
}

void MemoAddLine(QPlainTextEdit *memo, const QString &line)
{
    MemoAddLines(memo, QStringList { line });
}

void MemoClear(QPlainTextEdit *memo)
{
    if (memo)
        memo->clear();
}

} // namespace kol
