#pragma once

namespace kol {

// Runs the start-up code of every library module once, before any window exists, in this order:
// the base form's Return-key exclusions, the roaming marker of the data folder, the date module's
// today, the key combo box's drop-down maximum, the system helpers (date format, developer machine),
// then the parameter store rows of the library's controls.
void InitializeLibrary();

} // namespace kol
