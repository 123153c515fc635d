#pragma once

// The lines of a memo (QPlainTextEdit) as the library counts them: the text split at line breaks, where
// a final line break ends the last line instead of starting an empty one. So "" has no line, "a" and
// "a\n" have one, and "\n" is one empty line. Adding a line always ends it with a line break.

#include <QStringList>

class QPlainTextEdit;

namespace kol {

QStringList MemoLines(const QPlainTextEdit *memo);
void SetMemoLines(QPlainTextEdit *memo, const QStringList &lines);
void MemoAddLine(QPlainTextEdit *memo, const QString &line);
void MemoAddLines(QPlainTextEdit *memo, const QStringList &lines);
void MemoClear(QPlainTextEdit *memo);

QStringList LinesOfText(const QString &text);
QString TextOfLines(const QStringList &lines);

} // namespace kol
