#include "kol.h"

// Each module's start-up function is declared in its own header.
#include "kox_sys.h"

namespace kol {

void InitializeLibrary()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // 1. base form: Return-key exclusions            (MevForm)
    // 2. per-user data folder: roaming marker          (mev_SHFolder)
    // 3. date module: the effective today              (kox_date)
    // 4. key combo box: drop-down maximum              (kox_KeyComboBox)
    // 5. system helpers: date format, developer machine
    InitializeKoxSys();
    // 6. parameter store rows of the library's controls
}

} // namespace kol
