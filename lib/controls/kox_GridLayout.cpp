/*
 * Saves and restores a data grid's column layout in two places: the column collection as a stream
 * file beside the settings file, and each column's width and visibility as keys in an INI section.
 * The overloads that take an INI object and a section do the work. The store-only overloads take
 * the section from the store, skip everything when it is empty, and pick the INI file through
 * StoreFile. Speicher_GridLayout and Lade_GridLayout first join the section onto the prefix.
 * Loading reads the file before the keys, so the keys decide width and visibility.
 */
#include "controls/kox_GridLayout.h"

#include "data/kol_DBGrid.h"
#include "platform/Exceptions.h"
#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"
#include "text/kox_str.h"

#include <QBuffer>
#include <QFileInfo>

#include <memory>

namespace kol {

namespace {

QString GridName(const TDBGrid *grid)
{
    return grid->objectName();
}

QString WidthKey(const QString &prefix, const TDBGrid *grid, int i)
{
    // Example: prefix "Main_Liste", grid "gridA", column 3 gives "Main_Liste_gridA_Width_" +
    // IntToStr2(3); saving and loading must use the same prefix and object name.
    return prefix + QStringLiteral("_") + GridName(grid) + QStringLiteral("_Width_") + IntToStr2(i);
}

QString VisibleKey(const QString &prefix, const TDBGrid *grid, int i)
{
    return prefix + QStringLiteral("_") + GridName(grid) + QStringLiteral("_Visible_") + IntToStr2(i);
}

// The file of one helper call: an own INI object on the store's DateiName, or the shared one.
class StoreFile
{
public:
    explicit StoreFile(const TkolParameter &store)
    {
        // A DateiName that is blank after TrimBlank means the shared file; otherwise the own
        // object lives only as long as this StoreFile, that is, one helper call.
        if (!TrimBlank(store.DateiName()).isEmpty())
            m_own = std::make_unique<TmevIniFile>(store.DateiName());
    }
    // The reference is valid only while this StoreFile exists.
    TmevIniFile &ini() const { return m_own ? *m_own : SharedIniFile(); }

private:
    std::unique_ptr<TmevIniFile> m_own;
};

QString EffectivePrefix(const TkolParameter &store, const QString &prefix)
{
    // Example, as the header gives it: section "Main" with prefix "Liste" gives "Main_Liste"; with
    // an empty prefix the result is "Main".
    return JoinNonEmpty(store.GetSectionName(), prefix, QStringLiteral("_"));
}

} // namespace

QString GridLayoutFileName(const TkolParameter &store, const QString &prefix, const TDBGrid *grid)
{
    // The "grid" fallback is for the file name only; the width and visibility keys keep the empty
    // name.
    const QString gridName = GridName(grid).isEmpty() ? QStringLiteral("grid") : GridName(grid);
    const QFileInfo ini(store.GetIniDateiName());
    // Example: settings file "app.v2.ini", prefix "P", grid "g" gives the folder +
    // "app.v2_P_g.dat", since completeBaseName drops only the last suffix.
    return store.GetIniVerzeichnis() + ini.completeBaseName() + QStringLiteral("_") + prefix
        + QStringLiteral("_") + gridName + QStringLiteral(".dat");
}

void SpeicherGridColumns(
    TkolParameter &store, TmevIniFile &ini, const QString &section, const QString &prefix, TDBGrid *grid)
{
    if (!grid)
        return;
    const TDBGridColumns &columns = grid->Columns();
    // A grid with one column or none writes no file, and a file from an earlier save is left as it
    // is.
    if (columns.Count() > 1)
        columns.SaveToFile(GridLayoutFileName(store, prefix, grid));
    for (int i = 0; i < columns.Count(); ++i) {
        ini.WriteInteger(section, WidthKey(prefix, grid, i), columns[i]->Width());
        ini.WriteString(section, VisibleKey(prefix, grid, i), BoolToJaNein(columns[i]->Visible()));
    }
}

void LadeGridColumns(const TkolParameter &store, const TmevIniFile &ini, const QString &section,
    const QString &prefix, TDBGrid *grid)
{
    if (!grid)
        return;
    const QString fileName = GridLayoutFileName(store, prefix, grid);
    // Without the file, no keys are read either.
    if (!QFileInfo(fileName).isFile())
        return;
    TDBGridColumns &columns = grid->Columns();
    // A snapshot of the current columns in memory, so that either failure path below can put them
    // back.
    QByteArray kept;
    {
        QBuffer buffer(&kept);
        buffer.open(QIODevice::WriteOnly);
        columns.SaveToStream(&buffer);
    }
    const auto restore = [&] {
        QBuffer buffer(&kept);
        buffer.open(QIODevice::ReadOnly);
        columns.LoadFromStream(&buffer);
    };
    try {
        columns.LoadFromFile(fileName);
        if (columns.Count() <= 1)
            restore();
    } catch (const Exception &) {
        // A reading helper never fails: a damaged or unreadable layout leaves the columns as they were.
        restore();
    }
    // Runs after a load or a restore; each key falls back to the column's current value, so a
    // missing key changes nothing.
    for (int i = 0; i < columns.Count(); ++i) {
        TColumn *c = columns[i];
        c->SetWidth(ini.ReadInteger(section, WidthKey(prefix, grid, i), c->Width()));
        c->SetVisible(
            TextIsTrue(ini.ReadString(section, VisibleKey(prefix, grid, i), BoolToJaNein(c->Visible()))));
    }
}

void SpeicherGridColumns(TkolParameter &store, const QString &prefix, TDBGrid *grid)
{
    const QString section = store.GetSectionName();
    // No section means neither the file nor the keys are touched.
    if (section.isEmpty())
        return;
    StoreFile file(store);
    SpeicherGridColumns(store, file.ini(), section, prefix, grid);
}

void LadeGridColumns(const TkolParameter &store, const QString &prefix, TDBGrid *grid)
{
    const QString section = store.GetSectionName();
    if (section.isEmpty())
        return;
    StoreFile file(store);
    LadeGridColumns(store, file.ini(), section, prefix, grid);
}

void Speicher_GridLayout(TkolParameter &store, const QString &prefix, TDBGrid *grid)
{
    SpeicherGridColumns(store, EffectivePrefix(store, prefix), grid);
}

void Lade_GridLayout(const TkolParameter &store, const QString &prefix, TDBGrid *grid)
{
    LadeGridColumns(store, EffectivePrefix(store, prefix), grid);
}

} // namespace kol
