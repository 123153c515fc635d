#include "controls/kox_ControlRows.h"

#include "controls/kox_DirectoryKeyComboBox.h"
#include "controls/kox_KeyComboBox.h"

namespace kol {

QString KeyComboEntryKey(const QString &name, int index)
{
    return name + QStringLiteral("_Keys_") + IntToStr2(index);
}

void RegisterKeyComboRows()
{
    RegisterParameterRow(
        KeyComboRow<TkolKeyComboBox>(QStringLiteral("TkolKeyComboBox")), QStringLiteral("QDateEdit"));
    RegisterParameterRow(KeyComboRow<TkolDirectoryKeyComboBox>(QStringLiteral("TkolDirectoryKeyComboBox")),
        QStringLiteral("QDateEdit"));
}

} // namespace kol
