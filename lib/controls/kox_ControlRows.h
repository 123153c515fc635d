#pragma once

// The parameter store's rows for the key combo box and the directory chooser: the key under the control's
// name and, with kolPAR_Save_Keys, every entry as "key;text;" under Name_Keys_00, Name_Keys_01, ...

namespace kol {

// Registers both rows with the parameter store (library start-up; calling it again changes nothing).
void RegisterKeyComboRows();

} // namespace kol
