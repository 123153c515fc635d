#include "kol/kol.h"

// Each module's start-up function is declared in its own header.
#include "controls/kox_BrowserPanel.h"
#include "controls/kox_ColorButton.h"
#include "controls/kox_ControlRows.h"
#include "controls/kox_DatumButton.h"
#include "controls/kox_FileKeyComboBox.h"
#include "controls/kox_Groupbox.h"
#include "controls/kox_KeyComboBox.h"
#include "controls/kox_Memo.h"
#include "controls/mevButtonEdit.h"
#include "settings/MevForm.h"
#include "settings/mev_SHFolder.h"
#include "sys/kox_sys.h"
#include "text/kox_date.h"

namespace kol {

void InitializeLibrary()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // 1. base form: Return-key exclusions            (MevForm)
    InitializeMevForm();
    // 2. per-user data folder: roaming marker          (mev_SHFolder)
    InitializeSHFolder();
    // 3. date module: the effective today              (kox_date)
    InitializeKoxDate();
    // 4. key combo box: drop-down maximum              (kox_KeyComboBox)
    InitializeKeyComboBox();
    // 5. system helpers: date format, developer machine
    InitializeKoxSys();
    // 6. parameter store rows of the library's controls
    RegisterKeyComboRows();
    RegisterFileKeyComboRow();
    RegisterButtonEditRows();
    RegisterColorButtonRow();
    RegisterGroupboxRow();
    RegisterDatumButtonRow();
    RegisterMemoRow();
    RegisterBrowserPanelRow();
}

} // namespace kol
