#pragma once

// Free functions on texts. Blank means the space character U+0020 only; positions count from 1.

#include "platform/PathEncoding.h"

#include <QChar>
#include <QString>

class QFont;

namespace kol {

// Fill and width
QString PadRightBlank(const QString &text, int width);
QString PadLeftBlank(const QString &text, int width);
QString PadRightChar(const QString &text, QChar fill, int width);
QString PadLeftChar(const QString &text, int width, QChar fill);
QString PadLeftZero(const QString &text, int width);
QString RepeatChar(QChar fill, int count);
QString CenterChar(const QString &text, int width, QChar fill);
QString CenterBlank(const QString &text, int width);
QString FixWidthLeft(const QString &text, int width, QChar fill);
QString FixWidthRight(const QString &text, int width, QChar fill);
QString IntToStr2(qint64 value);
QString IntToStr4(qint64 value);

// Blanks
QString TrimRightBlank(const QString &text);
QString TrimLeftBlank(const QString &text);
QString TrimBlank(const QString &text);
bool IsBlank(const QString &text);
bool SameTrimmedText(const QString &a, const QString &b);
bool NotSameTrimmedText(const QString &a, const QString &b);
QString CutAtLastBlank(const QString &text);

// Characters and paths. The path functions read separators in the given style (default: this system's).
QChar FirstChar(const QString &text);
QChar LastChar(const QString &text);
QString RemoveTrailingChar(const QString &text, QChar c);
QString IncludeBackslash(const QString &path, PathStyle style = PathStyle::Native);
QString EnsureTrailingChar(const QString &text, QChar c);
QString FilePathOf(const QString &path, PathStyle style = PathStyle::Native);
QString FileExtOf(const QString &path, PathStyle style = PathStyle::Native);
QString FileNameOnly(const QString &path, PathStyle style = PathStyle::Native);
// Windows: the text after the first ":". POSIX has no drives: the text comes back whole.
QString TextAfterColon(const QString &text, PathStyle style = PathStyle::Native);
QString ReplaceAll(const QString &text, const QString &search, const QString &replacement);

// Separated fields
QString GetField(const QString &text, QChar separator, int index);
QString GetListField(const QString &text, int index);
int GetFieldInt(const QString &text, QChar separator, int index, int defaultValue);
int GetListFieldInt(const QString &text, int index, int defaultValue);
QString MakeField(const QString &text, QChar separator);
QString MakeListField(const QString &text);
int CountChar(const QString &text, QChar c);
int CountListSeparators(const QString &text);
QString JoinNonEmpty(const QString &a, const QString &b, const QString &separator);

// Yes/no words
QString BoolToJaNein(bool value);
bool TextIsTrue(const QString &text);
bool TextToBoolDef(const QString &text, bool defaultValue);

// Numbers
int IntMax(int a, int b);
int IntMin(int a, int b);
QString CountWithNoun(qint64 count, const QString &singular, const QString &plural);
QString FormatCount6(qint64 value);
QString FormatAmount10(double value);
double StrToAmount(const QString &text);
QString ReplaceNumberField(const QString &text, int position, int width, qint64 value);
QString IncrementNumberField(const QString &text, int position, int width);

// Settings formats. The font's colour is kept beside the font as an integer (system colours negative).
QString FontToText(const QFont *font, int color = 0);
// Applies the text to the font and the colour; raises EConvertError on a field that is not an integer.
void TextToFont(const QString &text, QFont *font, int *color);
QString ScrambleToHex(const QString &text, const QString &key);
QString UnscrambleFromHex(const QString &hex, const QString &key);
int HexDigitValue(QChar c);

// Command line (the parameters without the program path)
bool ParamPresent(const QString &prefix);
QString ParamValue(const QString &prefix);
bool Has8X6Switch();

} // namespace kol
