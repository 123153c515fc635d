#include "controls/kox_FileKeyComboBox.h"

#include "controls/kox_ControlRows.h"
#include "settings/kox_Parameter.h"
#include "sys/kox_sys.h"
#include "text/kox_str.h"

namespace kol {

TkolFileKeyComboBox::TkolFileKeyComboBox(QWidget *parent)
    : TkolPathKeyComboBox(QStringLiteral("Datei wählen"), parent)
    , FkolDlgJoker(QStringLiteral("*.*"))
    , FkolDlgCaption(QStringLiteral("Datei öffnen"))
{ }

TkolFileKeyComboBox::~TkolFileKeyComboBox() = default;

QString TkolFileKeyComboBox::Key() const
{
    return fcb->Key();
}

void TkolFileKeyComboBox::SetKey(const QString &value)
{
    // The combo box selects trimmed keys, so the entry is added in the form it can be selected in; an
    // empty key only clears the selection.
    const QString path = TrimBlank(value);
    if (!path.isEmpty() && !fcb->KeyExists(path))
        fcb->AddKey(path, path);
    fcb->SetKey(path);
}

void TkolFileKeyComboBox::AddFile(const QString &aFile)
{
    fcb->AddKey(aFile, aFile);
}

void TkolFileKeyComboBox::Browse()
{
    QString file = fcb->Key();
    if (!PickFile(FkolDlgCaption, file, FkolDlgJoker))
        return;
    fcb->AddKey(file, file);
    fcb->SelectKey(file);
}

void RegisterFileKeyComboRow()
{
    RegisterParameterRow(
        KeyComboRow<TkolFileKeyComboBox>(QStringLiteral("TkolFileKeyComboBox")), QStringLiteral("QDateEdit"));
}

} // namespace kol
