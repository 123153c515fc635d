#include "kol.h"

// Each module's start-up function is declared in its own header.
#include "MevForm.h"
#include "kox_BrowserPanel.h"
#include "kox_ColorButton.h"
#include "kox_ControlRows.h"
#include "kox_DatumButton.h"
#include "kox_FileKeyComboBox.h"
#include "kox_Groupbox.h"
#include "kox_Memo.h"
#include "kox_KeyComboBox.h"
#include "kox_date.h"
#include "kox_sys.h"
#include "mevButtonEdit.h"
#include "mev_SHFolder.h"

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
