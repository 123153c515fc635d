/*
 * Encodes and decodes the stored entries of key combo boxes and registers their parameter rows.
 * KeyComboEntryValue chooses between the plain list-field form and an escaped form that must be
 * written quoted. ParseKeyComboEntry reverses whichever form its quoted flag names, so writer and
 * reader must agree on that flag.
 */
#include "controls/kox_ControlRows.h"

#include "controls/kox_DirectoryKeyComboBox.h"
#include "controls/kox_KeyComboBox.h"

namespace kol {

QString KeyComboEntryKey(const QString &name, int index)
{
    return name + QStringLiteral("_Keys_") + IntToStr2(index);
}

namespace {

QString escapeField(const QString &field)
{
    QString out = field;
    // '%' must be escaped first; otherwise the '%' of a '%3B' just written would turn into
    // '%253B'.
    out.replace(QLatin1Char('%'), QLatin1String("%25"));
    out.replace(QLatin1Char(';'), QLatin1String("%3B"));
    return out;
}

QString unescapeField(QStringView field)
{
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Only '%25' and '%3B' (with either case of B) are decoded; any other '%', and a '%' with
        // fewer than two characters after it, is copied as it stands.
        if (field[i] == u'%' && i + 2 < field.size()) {
            const QStringView code = field.mid(i + 1, 2);
            if (code == u"25") {
                out += QLatin1Char('%');
                i += 2;
                continue;
            }
            if (code.compare(u"3B", Qt::CaseInsensitive) == 0) {
                out += QLatin1Char(';');
                i += 2;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

} // namespace

QString KeyComboEntryValue(const QString &key, const QString &text, bool &forceQuotes)
{
    const QString keyField = MakeListField(key), textField = MakeListField(text);
    // A leading tab would be dropped by the reader of the plain form.
    forceQuotes = keyField != key + QLatin1Char(';') || textField != text + QLatin1Char(';')
        || key.startsWith(QLatin1Char('\t'));
    // The plain form is used when MakeListField only appended ';' to each part. A key such as
    // 'a;b' fails that test and is written as 'a%3Bb;' followed by the escaped text and ';'.
    if (!forceQuotes)
        return keyField + textField;
    return escapeField(key) + QLatin1Char(';') + escapeField(text) + QLatin1Char(';');
}

void ParseKeyComboEntry(const QString &entry, bool quoted, QString &key, QString &text)
{
    if (!quoted) {
        key = GetListField(entry, 0);
        text = GetListField(entry, 1);
        return;
    }
    // In the quoted form the key runs to the first ';' and the text to the second; escaping
    // ensures neither part holds a raw ';'.
    const qsizetype first = entry.indexOf(QLatin1Char(';'));
    // With no ';' at all, the whole entry, decoded, is the key and the text is empty.
    if (first < 0) {
        key = unescapeField(entry);
        text.clear();
        return;
    }
    qsizetype second = entry.indexOf(QLatin1Char(';'), first + 1);
    // A missing second ';' lets the text run to the end of the entry.
    if (second < 0)
        second = entry.size();
    key = unescapeField(QStringView(entry).left(first));
    text = unescapeField(QStringView(entry).mid(first + 1, second - first - 1));
}

void RegisterKeyComboRows()
{
    RegisterParameterRow(
        KeyComboRow<TkolKeyComboBox>(QStringLiteral("TkolKeyComboBox")), QStringLiteral("QDateEdit"));
    RegisterParameterRow(KeyComboRow<TkolDirectoryKeyComboBox>(QStringLiteral("TkolDirectoryKeyComboBox")),
        QStringLiteral("QDateEdit"));
}

} // namespace kol
