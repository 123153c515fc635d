#pragma once

// The parameter store's rows for the key combo box and the path choosers built on it: the key under the
// control's name and, with kolPAR_Save_Keys, every entry as "key;text;" under Name_Keys_00,
// Name_Keys_01, ...

#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"
#include "text/kox_str.h"

#include <QString>
#include <QStringList>

namespace kol {

// Registers the rows of the key combo box and the directory chooser with the parameter store (library
// start-up; calling it again changes nothing).
void RegisterKeyComboRows();

// The key of entry index of the control name: name + "_Keys_" + two digits.
QString KeyComboEntryKey(const QString &name, int index);

// One entry as stored: "key;text;" (MakeListField) where that gives key and text back; else, for a key
// or text that holds ";" or blanks at its ends, the two untrimmed with "%" and ";" written as "%25" and
// "%3B", each followed by ";", the whole inside quotes (forceQuotes says so). A quoted entry never comes
// from the plain form, which ends with ";".
QString KeyComboEntryValue(const QString &key, const QString &text, bool &forceQuotes);
// Key and text of a stored entry; quoted tells whether it stood inside quotes.
void ParseKeyComboEntry(const QString &entry, bool quoted, QString &key, QString &text);

// The row for a control class T that offers kolPAR_Save_Keys(), Key(), SetKey(), KeyList(), Items(),
// Clear() and AddKey(); each chooser registers its own from its module.
template <class T> void SaveKeyCombo(TmevIniFile &ini, const QString &section, T *box)
{
    const QString name = box->objectName();
    ini.WriteString(section, name, box->Key());
    if (!box->kolPAR_Save_Keys())
        return;
    const QStringList &keys = box->KeyList();
    const QStringList texts = box->Items();
    for (int i = 0; i < keys.size(); ++i) {
        const QString text = i < texts.size() ? texts.at(i) : QString();
        bool quoted = false;
        const QString entry = KeyComboEntryValue(keys.at(i), text, quoted);
        ini.WriteString(section, KeyComboEntryKey(name, i), entry, quoted);
    }
}

template <class T> void LoadKeyCombo(const TmevIniFile &ini, const QString &section, T *box)
{
    const QString name = box->objectName();
    if (box->kolPAR_Save_Keys()) {
        box->Clear();
        QString entry, key, text;
        for (int i = 0; ReadListEntry(ini, section, KeyComboEntryKey(name, i), entry); ++i) {
            ParseKeyComboEntry(entry, ini.IsQuoted(section, KeyComboEntryKey(name, i)), key, text);
            box->AddKey(key, text);
        }
    }
    box->SetKey(ini.ReadString(section, name, box->Key()));
}

template <class T> ParameterRow KeyComboRow(const QString &name)
{
    ParameterRow row;
    row.name = name;
    row.matches = [](const QObject *o) { return qobject_cast<const T *>(o) != nullptr; };
    row.save = [](TkolParameter &, TmevIniFile &ini, const QString &section, QObject *c) {
        SaveKeyCombo(ini, section, qobject_cast<T *>(c));
    };
    row.load = [](TkolParameter &, TmevIniFile &ini, const QString &section, QObject *c) {
        LoadKeyCombo(ini, section, qobject_cast<T *>(c));
    };
    // Its key is its state, not the item index of the combo box it is built on.
    row.replaces = { QStringLiteral("QComboBox") };
    row.containsParts = true;
    return row;
}

} // namespace kol
