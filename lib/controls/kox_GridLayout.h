#pragma once

// Grid layouts in the parameter store: the column collection of a data grid in a layout file beside the
// settings file, and each column's width and visibility in the store's section.
//
// Layout file: the settings file's folder + its name without extension + "_" + prefix + "_" + the grid's
// object name ("grid" when it has none) + ".dat", in the column-stream format of TDBGridColumns
// (lib/data/kol_DBGrid.h). Keys per column i: prefix + "_" + grid name + "_Width_" + IntToStr2(i)
// (integer) and prefix + "_" + grid name + "_Visible_" + IntToStr2(i) ("Ja"/"Nein").

#include <QString>

namespace kol {

class TDBGrid;
class TkolParameter;
class TmevIniFile;

QString GridLayoutFileName(const TkolParameter &store, const QString &prefix, const TDBGrid *grid);

// Writes the layout file (only for a grid with more than one column), then every column's width and
// visibility into section of ini.
void SpeicherGridColumns(
    TkolParameter &store, TmevIniFile &ini, const QString &section, const QString &prefix, TDBGrid *grid);
// Nothing without a layout file. Otherwise loads the columns from it (a file that cannot be read, or one
// that leaves the grid with one column or none, puts the former columns back), then sets every column's
// width and visibility from the keys, defaults the current values.
void LadeGridColumns(const TkolParameter &store, const TmevIniFile &ini, const QString &section,
    const QString &prefix, TDBGrid *grid);

// The same in the store's section and file (its own DateiName or the shared settings file). Nothing
// without a section.
void SpeicherGridColumns(TkolParameter &store, const QString &prefix, TDBGrid *grid);
void LadeGridColumns(const TkolParameter &store, const QString &prefix, TDBGrid *grid);

// With the effective prefix: the store's section, or section + "_" + prefix.
void Speicher_GridLayout(TkolParameter &store, const QString &prefix, TDBGrid *grid);
void Lade_GridLayout(const TkolParameter &store, const QString &prefix, TDBGrid *grid);

} // namespace kol
