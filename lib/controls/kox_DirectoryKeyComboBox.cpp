/*
 * Turns the path key combo box into a directory chooser: paths are stored as given, Key() returns
 * them with a trailing separator added, and Browse() adds the picked folder and selects it.
 */
#include "controls/kox_DirectoryKeyComboBox.h"

#include "sys/kox_sys.h"
#include "text/kox_str.h"

namespace kol {

TkolDirectoryKeyComboBox::TkolDirectoryKeyComboBox(QWidget *parent)
    : TkolPathKeyComboBox(QStringLiteral("Verzeichnis wählen"), parent)
{ }

TkolDirectoryKeyComboBox::~TkolDirectoryKeyComboBox() = default;

QString TkolDirectoryKeyComboBox::Key() const
{
    return IncludeBackslash(fcb->Key());
}

void TkolDirectoryKeyComboBox::SetKey(const QString &value)
{
    fcb->SetKey(value);
}

void TkolDirectoryKeyComboBox::AddDirectory(const QString &aDir)
{
    fcb->AddKey(aDir, aDir);
}

void TkolDirectoryKeyComboBox::Browse()
{
    QString dir = fcb->Key(); // the stored form, without the separator that Key() adds
    // A cancelled picker leaves the list and the selection unchanged.
    if (!PickDirectory(dir))
        return;
    fcb->AddKey(dir, dir);
    fcb->SelectKey(dir);
}

} // namespace kol
