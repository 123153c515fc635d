/*
 * Saves the state of a form's controls to an INI file and loads it back, along with single values,
 * string lists, menus, tool bars and window geometry. A table of ParameterRow entries is built
 * once and can be extended through RegisterParameterRow. For each control class it says how to
 * write and read that control. Speichern and Laden walk the owner's child objects, pick the
 * matching rows and filter by tag. They then run each row's save or load, followed by the
 * SpeicherComponent or LadeComponent hook. Every call uses its own INI object on FDateiName or the
 * shared one, wraps writes in TmevIniUpdate and reads in a batch, and stores lists as numbered
 * keys that end at the first missing entry.
 */
#include "settings/kox_Parameter.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/MemoLines.h"
#include "settings/Mev_ini.h"
#include "settings/kox_RadioGroup.h"
#include "sys/kox_sys.h"
#include "text/kox_str.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFont>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <vector>

namespace kol {

namespace {

// Used by Speichern and Laden when the parent gives no section name; the single-value and list
// methods use GetSectionName instead and do nothing when it is empty.
const QString kStandardSection = QStringLiteral("Standard");
// Dynamic property on the form that holds its TFormAlign as an int; a form that never went through
// SetFormAlign reads 0 from it.
const char kAlignProperty[] = "kolAlign";

// The marker is also the default for a missing list entry, so ReadListEntry can tell the end of a
// list from a stored value.
QString EndMarker()
{
    return QString::fromUtf16(kListEndMarker);
}

// ---- Rows of Qt's own classes ---------------------------------------------------------------------------

template <class T> bool Is(const QObject *o)
{
    // qobject_cast also accepts subclasses, so a row for a Qt class takes every control derived
    // from it as well.
    return qobject_cast<const T *>(o) != nullptr;
}

// Wraps typed save and load functions into a ParameterRow: matches tests the class, and the
// wrappers cast the QObject back to T. The cast holds because the walk calls them only for objects
// that matches accepted. containsParts defaults to true, which keeps the walk out of the control's
// children.
template <class T>
ParameterRow Row(const QString &name, const std::function<void(TmevIniFile &, const QString &, T *)> &save,
    const std::function<void(TmevIniFile &, const QString &, T *)> &load, bool containsParts = true)
{
    ParameterRow row;
    row.name = name;
    row.matches = [](const QObject *o) { return Is<T>(o); };
    row.save = [save](TkolParameter &, TmevIniFile &ini, const QString &section, QObject *c) {
        save(ini, section, qobject_cast<T *>(c));
    };
    row.load = [load](TkolParameter &, TmevIniFile &ini, const QString &section, QObject *c) {
        load(ini, section, qobject_cast<T *>(c));
    };
    row.containsParts = containsParts;
    return row;
}

// A tool button's key: its own name, or that of the action it was created for.
QString ToolButtonName(const QToolButton *button)
{
    // The callers skip a button whose key comes out empty, so a button with neither name is
    // neither saved nor loaded.
    if (!button->objectName().isEmpty())
        return button->objectName();
    if (const QAction *action = button->defaultAction())
        return action->objectName();
    return QString();
}

QList<QToolButton *> ToolBarButtons(const QToolBar *bar)
{
    QList<QToolButton *> buttons;
    // Only actions shown as a QToolButton count; separators and other embedded widgets give no
    // button and are left out.
    for (QAction *action : bar->actions()) {
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
            buttons.append(button);
    }
    return buttons;
}

void SaveToolBar(TmevIniFile &ini, const QString &section, const QToolBar *bar)
{
    for (const QToolButton *button : ToolBarButtons(bar)) {
        const QString name = ToolButtonName(button);
        if (!name.isEmpty())
            ini.WriteBool(section, name, button->isChecked());
    }
}

void LoadToolBar(const TmevIniFile &ini, const QString &section, QToolBar *bar)
{
    for (QToolButton *button : ToolBarButtons(bar)) {
        const QString name = ToolButtonName(button);
        if (!name.isEmpty())
            button->setChecked(ini.ReadBool(section, name, button->isChecked()));
    }
}

// A speed button is a checkable tool button of its own; the buttons of a tool bar belong to the bar's row.
bool IsSpeedButton(const QObject *o)
{
    const auto *button = qobject_cast<const QToolButton *>(o);
    // Excluding buttons whose parent is a tool bar keeps them from being written twice: once by
    // this row under their object name and once by the QToolBar row.
    return button && button->isCheckable() && !qobject_cast<const QToolBar *>(button->parent());
}

// The table, in the order in which the rows are tried. Library controls add theirs at start-up.
std::vector<ParameterRow> BuiltInRows()
{
    // When a control matches several rows, all of them run in this table order, unless one of them
    // names another in its replaces list.
    std::vector<ParameterRow> rows;

    // Memo: every line under Name_i; loading clears and reads up to the first missing line.
    rows.push_back(Row<QPlainTextEdit>(
        QStringLiteral("QPlainTextEdit"),
        [](TmevIniFile &ini, const QString &section, QPlainTextEdit *memo) {
            SaveNumberedLines(ini, section, memo->objectName(), MemoLines(memo));
        },
        [](TmevIniFile &ini, const QString &section, QPlainTextEdit *memo) {
            SetMemoLines(memo, LoadNumberedLines(ini, section, memo->objectName()));
        }));

    // Edits (also the text, mask and button edits): the text.
    rows.push_back(Row<QLineEdit>(
        QStringLiteral("QLineEdit"),
        [](TmevIniFile &ini, const QString &section, QLineEdit *edit) {
            ini.WriteString(section, edit->objectName(), edit->text());
        },
        [](TmevIniFile &ini, const QString &section, QLineEdit *edit) {
            // The current text is the default, so a key missing from the file leaves the edit as
            // it is; the other rows below follow the same rule with their own values.
            edit->setText(ini.ReadString(section, edit->objectName(), edit->text()));
        }));

    // Date edit: the date.
    rows.push_back(Row<QDateEdit>(
        QStringLiteral("QDateEdit"),
        [](TmevIniFile &ini, const QString &section, QDateEdit *edit) {
            ini.WriteDate(section, edit->objectName(), FromQDate(edit->date()));
        },
        [](TmevIniFile &ini, const QString &section, QDateEdit *edit) {
            // FromQDate and ToQDate convert between QDate and the TDateTime form that WriteDate
            // and ReadDate take.
            edit->setDate(ToQDate(ini.ReadDate(section, edit->objectName(), FromQDate(edit->date()))));
        }));

    // Currency edit: the value as floating-point number.
    rows.push_back(Row<QDoubleSpinBox>(
        QStringLiteral("QDoubleSpinBox"),
        [](TmevIniFile &ini, const QString &section, QDoubleSpinBox *edit) {
            ini.WriteFloat(section, edit->objectName(), edit->value());
        },
        [](TmevIniFile &ini, const QString &section, QDoubleSpinBox *edit) {
            edit->setValue(ini.ReadFloat(section, edit->objectName(), edit->value()));
        }));

    // Spin edit: the value as integer.
    rows.push_back(Row<QSpinBox>(
        QStringLiteral("QSpinBox"),
        [](TmevIniFile &ini, const QString &section, QSpinBox *edit) {
            ini.WriteInteger(section, edit->objectName(), edit->value());
        },
        [](TmevIniFile &ini, const QString &section, QSpinBox *edit) {
            edit->setValue(ini.ReadInteger(section, edit->objectName(), edit->value()));
        }));

    // Radio group and combo box: the item index (-1 for none).
    rows.push_back(Row<TkolRadioGroup>(
        QStringLiteral("TkolRadioGroup"),
        [](TmevIniFile &ini, const QString &section, TkolRadioGroup *group) {
            ini.WriteInteger(section, group->objectName(), group->ItemIndex());
        },
        [](TmevIniFile &ini, const QString &section, TkolRadioGroup *group) {
            group->SetItemIndex(ini.ReadInteger(section, group->objectName(), group->ItemIndex()));
        }));
    rows.push_back(Row<QComboBox>(
        QStringLiteral("QComboBox"),
        [](TmevIniFile &ini, const QString &section, QComboBox *box) {
            ini.WriteInteger(section, box->objectName(), box->currentIndex());
        },
        [](TmevIniFile &ini, const QString &section, QComboBox *box) {
            // A stored -1 clears the selection, the same value currentIndex reports when nothing
            // is selected.
            box->setCurrentIndex(ini.ReadInteger(section, box->objectName(), box->currentIndex()));
        }));

    // Check box and radio button: the checked state.
    rows.push_back(Row<QCheckBox>(
        QStringLiteral("QCheckBox"),
        [](TmevIniFile &ini, const QString &section, QCheckBox *box) {
            ini.WriteBool(section, box->objectName(), box->isChecked());
        },
        [](TmevIniFile &ini, const QString &section, QCheckBox *box) {
            box->setChecked(ini.ReadBool(section, box->objectName(), box->isChecked()));
        }));
    rows.push_back(Row<QRadioButton>(
        QStringLiteral("QRadioButton"),
        [](TmevIniFile &ini, const QString &section, QRadioButton *button) {
            ini.WriteBool(section, button->objectName(), button->isChecked());
        },
        [](TmevIniFile &ini, const QString &section, QRadioButton *button) {
            button->setChecked(ini.ReadBool(section, button->objectName(), button->isChecked()));
        }));

    // Speed button: the down state of a checkable tool button outside a tool bar.
    ParameterRow speed = Row<QToolButton>(
        QStringLiteral("SpeedButton"),
        [](TmevIniFile &ini, const QString &section, QToolButton *button) {
            ini.WriteBool(section, button->objectName(), button->isChecked());
        },
        [](TmevIniFile &ini, const QString &section, QToolButton *button) {
            button->setChecked(ini.ReadBool(section, button->objectName(), button->isChecked()));
        });
    // The override narrows the QToolButton match to speed buttons; Row's cast in save and load
    // still holds because IsSpeedButton also checks the class.
    speed.matches = IsSpeedButton;
    rows.push_back(speed);

    // List box: the item index under Name, the items under Name_i.
    rows.push_back(Row<QListWidget>(
        QStringLiteral("QListWidget"),
        [](TmevIniFile &ini, const QString &section, QListWidget *list) {
            const QString name = list->objectName();
            // currentRow is -1 when no row is current, and that value is what gets stored.
            ini.WriteInteger(section, name, list->currentRow());
            QStringList items;
            items.reserve(list->count());
            for (int i = 0; i < list->count(); ++i)
                items.append(list->item(i)->text());
            SaveNumberedLines(ini, section, name, items);
        },
        [](TmevIniFile &ini, const QString &section, QListWidget *list) {
            const QString name = list->objectName();
            // The row that was current before clearing is the default for the stored index, so a
            // file without it reselects the same position in the reloaded items.
            const int before = list->currentRow();
            list->clear();
            list->addItems(LoadNumberedLines(ini, section, name));
            list->setCurrentRow(ini.ReadInteger(section, name, before));
        }));

    // Tool bar: the down state of every tool button on it, under the button's name. Its children are the
    // form's controls, so the walk enters it.
    rows.push_back(Row<QToolBar>(
        QStringLiteral("QToolBar"),
        [](TmevIniFile &ini, const QString &section, QToolBar *bar) { SaveToolBar(ini, section, bar); },
        [](TmevIniFile &ini, const QString &section, QToolBar *bar) { LoadToolBar(ini, section, bar); },
        false));

    return rows;
}

std::vector<ParameterRow> &Rows()
{
    // A function-local static, built from BuiltInRows on first use and afterwards changed only by
    // RegisterParameterRow, so rows registered at start-up stay for every later walk.
    static std::vector<ParameterRow> rows = BuiltInRows();
    return rows;
}

// The file of one call: an own INI object on DateiName, or the shared one (never released).
class FileScope
{
public:
    // A DateiName that is blank after TrimBlank means the shared INI file. Any other name gets a
    // TmevIniFile owned by this scope and released with it.
    explicit FileScope(const QString &dateiName)
    {
        if (!TrimBlank(dateiName).isEmpty())
            m_own = std::make_unique<TmevIniFile>(dateiName);
    }
    TmevIniFile &ini() const { return m_own ? *m_own : SharedIniFile(); }

private:
    std::unique_ptr<TmevIniFile> m_own;
};

// Many reads on one loaded copy of the file. Ends the update without dropping what an enclosing update of
// the same file holds (a read changes nothing, so nothing is written).
class ReadBatch
{
public:
    explicit ReadBatch(TmevIniFile &ini)
        : m_ini(ini)
    {
        // The destructor ends the update begun here; copying is deleted so one update cannot be
        // ended twice.
        m_ini.BeginUpdate();
    }
    ~ReadBatch()
    {
        // If EndUpdate throws, the update is ended with CancelUpdate instead of letting that
        // exception leave the destructor.
        try {
            m_ini.EndUpdate();
        } catch (...) {
            m_ini.CancelUpdate();
        }
    }
    ReadBatch(const ReadBatch &) = delete;
    ReadBatch &operator=(const ReadBatch &) = delete;

private:
    TmevIniFile &m_ini;
};

} // namespace

// ---- Registry --------------------------------------------------------------------------------------------

void RegisterParameterRow(const ParameterRow &row, const QString &insertBefore)
{
    // A row whose name is already in the table replaces that entry in place, keeping its position
    // and ignoring insertBefore. Otherwise it goes before the first row named insertBefore, or at
    // the end when insertBefore is empty or names no row. A walk already running is not affected,
    // since it works on a copy.
    std::vector<ParameterRow> &rows = Rows();
    for (ParameterRow &existing : rows) {
        if (existing.name == row.name) {
            existing = row;
            return;
        }
    }
    auto pos = rows.end();
    if (!insertBefore.isEmpty()) {
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            if (it->name == insertBefore) {
                pos = it;
                break;
            }
        }
    }
    rows.insert(pos, row);
}

QStringList ParameterRowNames()
{
    // Names come back in the order the rows are tried.
    QStringList names;
    for (const ParameterRow &row : Rows())
        names.append(row.name);
    return names;
}

TFormAlign FormAlign(const QWidget *form)
{
    if (!form)
        return TFormAlign::None;
    // Casts the stored int back to TFormAlign; an unset property gives 0.
    return TFormAlign(form->property(kAlignProperty).toInt());
}

void SetFormAlign(QWidget *form, TFormAlign align)
{
    if (!form)
        return;
    // The alignment is recorded even for child widgets and when no screen is known, so FormAlign
    // and SpeicherFormPosSize see it; only top-level windows are moved.
    form->setProperty(kAlignProperty, int(align));
    if (align == TFormAlign::None || !form->isWindow())
        return;
    const QScreen *screen = form->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const int width = qMin(form->width(), area.width());
    // The form is docked at the top of the available area with full height, and its width is kept
    // but clamped to the area. Example: area x 0..1919, form 600 wide, Right gives left = 1919 + 1
    // - 600 = 1320.
    const int left = align == TFormAlign::Left ? area.left() : area.right() + 1 - width;
    form->move(left, area.top());
    form->resize(width, area.height());
}

void WriteListEntry(TmevIniFile &ini, const QString &section, const QString &key, const QString &value)
{
    // The fourth argument is set only for a value equal to the end marker; ReadListEntry then
    // checks IsQuoted to accept such a value as a real entry.
    ini.WriteString(section, key, value, value == EndMarker());
}

bool ReadListEntry(const TmevIniFile &ini, const QString &section, const QString &key, QString &value)
{
    const QString end = EndMarker();
    // A missing key returns the marker as default, and IsQuoted tells apart a stored value equal
    // to the marker. The list therefore ends only at a missing key or an unquoted marker.
    value = ini.ReadString(section, key, end);
    return value != end || ini.IsQuoted(section, key);
}

namespace {

template <class KeyOf>
void SaveLines(TmevIniFile &ini, const QString &section, const QStringList &lines, KeyOf keyOf)
{
    // keyOf maps an index to its key, and lines are written from index 0 so that LoadLines, which
    // stops at the first gap, reads them all. Example: five old entries and three new lines write
    // keys 0 to 2, then delete 3 and 4, and stop at the missing 5.
    for (qsizetype i = 0; i < lines.size(); ++i)
        WriteListEntry(ini, section, keyOf(i), lines.at(i));
    // The entries of a former, longer list would be read back after the new ones.
    for (qsizetype i = lines.size(); ini.ValueExists(section, keyOf(i)); ++i)
        ini.DeleteKey(section, keyOf(i));
}

template <class KeyOf> QStringList LoadLines(const TmevIniFile &ini, const QString &section, KeyOf keyOf)
{
    QStringList lines;
    QString line;
    // Stops at the first index that ReadListEntry rejects, so keys after a gap are never read; a
    // section without the first key gives an empty list.
    for (qsizetype i = 0; ReadListEntry(ini, section, keyOf(i), line); ++i)
        lines.append(line);
    return lines;
}

} // namespace

void SaveNumberedLines(
    TmevIniFile &ini, const QString &section, const QString &name, const QStringList &lines)
{
    // Keys are name_0, name_1 and so on, with QString::number for the index.
    const QString prefix = name + QLatin1Char('_');
    SaveLines(ini, section, lines, [&](qsizetype i) -> QString { return prefix + QString::number(i); });
}

QStringList LoadNumberedLines(const TmevIniFile &ini, const QString &section, const QString &name)
{
    const QString prefix = name + QLatin1Char('_');
    return LoadLines(ini, section, [&](qsizetype i) -> QString { return prefix + QString::number(i); });
}

void SaveNumberedLines2(
    TmevIniFile &ini, const QString &section, const QString &name, const QStringList &lines)
{
    const QString prefix = name + QLatin1Char('_');
    // Same scheme with IntToStr2 for the index, so lists written by this pair use different keys
    // from the plain pair and must be read back with LoadNumberedLines2.
    SaveLines(ini, section, lines, [&](qsizetype i) -> QString { return prefix + IntToStr2(i); });
}

QStringList LoadNumberedLines2(const TmevIniFile &ini, const QString &section, const QString &name)
{
    const QString prefix = name + QLatin1Char('_');
    return LoadLines(ini, section, [&](qsizetype i) -> QString { return prefix + IntToStr2(i); });
}

// ---- The store -------------------------------------------------------------------------------------------

TkolParameter::TkolParameter(QObject *owner)
    : QObject(owner)
{ }

TkolParameter::~TkolParameter() = default;

// Only a parent that is a top-level window counts; a parameter placed on an inner widget handles
// no geometry.
QWidget *TkolParameter::OwnerForm() const
{
    auto *widget = qobject_cast<QWidget *>(parent());
    return widget && widget->isWindow() ? widget : nullptr;
}

QString TkolParameter::GetSectionName() const
{
    // The section is the owner's class name without its namespace, so kol::TForm1 gives TForm1. A
    // parent that is not a widget gives an empty section, which makes the single-value and list
    // methods do nothing.
    const auto *owner = qobject_cast<const QWidget *>(parent());
    if (!owner)
        return QString();
    const QString className = QString::fromLatin1(owner->metaObject()->className());
    const qsizetype colons = className.lastIndexOf(QLatin1String("::"));
    return colons < 0 ? className : className.mid(colons + 2);
}

QString TkolParameter::SectionOrStandard() const
{
    const QString section = GetSectionName();
    return section.isEmpty() ? kStandardSection : section;
}

QString TkolParameter::GetIniDateiName() const
{
    return FDateiName.isEmpty() ? SharedIniFileName() : FDateiName;
}

QString TkolParameter::GetIniVerzeichnis() const
{
    return FilePathOf(GetIniDateiName());
}

bool TkolParameter::TagMatches(int tag) const
{
    // Both tags zero means nothing matches. Example with FTagInclusive 5 and FTagExclusive 7: tag
    // 5 gives true, tag 7 false, tag 0 true. With only FTagInclusive 5 set, tag 3 gives false.
    if (FTagExclusive == 0 && FTagInclusive == 0)
        return false;
    if (FTagInclusive != 0 && tag == FTagInclusive)
        return true;
    return FTagExclusive != 0 && tag != FTagExclusive;
}

void TkolParameter::Fire(const NotifyEvent &handler)
{
    // A null handler is ignored, so events left unset are skipped.
    if (handler)
        handler(this);
}

// Called once for each named component that passes TagMatches, after its rows have run; here it
// does nothing.
void TkolParameter::SpeicherComponent(TmevIniFile &, QObject *, const QString &)
{ }

void TkolParameter::LadeComponent(TmevIniFile &, QObject *, const QString &)
{ }

// Calls f(component, rows) for the owner's components in Qt's child order (depth first): every named
// object below the owner except the inner parts of a control and the contents of other windows.
template <class F> void TkolParameter::WalkComponents(F &&f)
{
    // A copy, so that a row may register further rows without disturbing the walk.
    const std::vector<ParameterRow> rows = Rows();
    // walk recurses through std::function so the lambda can call itself. It starts at parent(),
    // whose own state is never passed to f; only its descendants are.
    std::function<void(QObject *)> walk = [&](QObject *object) {
        // A copy: a row's load may add or remove children of the object while the walk runs.
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
        const QObjectList children = object->children();
        for (QObject *child : children) {
            // A child window is skipped together with its whole subtree.
            if (child->isWidgetType() && static_cast<QWidget *>(child)->isWindow())
                continue;
            // Collects every row whose matches accepts the child, in table order, together with
            // the union of their replaces lists and whether any of them claims the child's parts.
            std::vector<const ParameterRow *> matching;
            QStringList replaced;
            bool parts = false;
            for (const ParameterRow &row : rows) {
                if (row.matches && row.matches(child)) {
                    matching.push_back(&row);
                    replaced += row.replaces;
                    parts = parts || row.containsParts;
                }
            }
            // A row named in any matching row's replaces list drops out, so a registered row can
            // stand in for a built-in one on the same control.
            std::erase_if(matching, [&](const ParameterRow *row) { return replaced.contains(row->name); });
            const QString name = child->objectName();
            // Unnamed children and objects whose name starts with qt_ get no callback. Their
            // children are still walked unless a row claims the parts.
            if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
                f(child, matching);
            // Any matching row with containsParts set keeps the walk out of this child's subtree;
            // the QToolBar row clears it, so the buttons inside a bar are visited.
            if (!parts)
                walk(child);
        }
    };
    walk(parent());
}

void TkolParameter::Speichern()
{
    // Without an owner there is nothing to walk, and no event fires.
    if (!parent())
        return;
    Fire(FOnBeforeSpeichern);
    const QString section = SectionOrStandard();
    FileScope file(FDateiName);
    TmevIniFile &ini = file.ini();
    {
        // Erase and write in memory, then one commit: a failure leaves the former file untouched.
        TmevIniUpdate update(ini);
        // Erasing first drops the keys of controls that are gone or now filtered out by tag. It
        // also drops any value SpeicherVar wrote to this section earlier; the FOnSpeichern
        // handlers, fired after the commit, can write such values again.
        ini.EraseSection(section);
        if (FFormPosSizeSave)
            SpeicherFormPosSize(ini, section);
        WalkComponents([&](QObject *component, const std::vector<const ParameterRow *> &rows) {
            // Components whose Tag fails TagMatches are left out entirely, hooks included. With
            // both tag fields zero, the section ends up holding only the geometry entries.
            if (!TagMatches(Tag(component)))
                return;
            for (const ParameterRow *row : rows) {
                if (row->save)
                    row->save(*this, ini, section, component);
            }
            SpeicherComponent(ini, component, section);
        });
        update.Commit();
    }
    // An exception out of the block above skips both remaining events.
    Fire(FOnSpeichern);
    Fire(FOnAfterSpeichern);
}

void TkolParameter::Laden()
{
    if (!parent())
        return;
    // A named file that does not exist ends the load before any event fires; a blank name uses the
    // shared file whether or not it exists.
    if (!TrimBlank(FDateiName).isEmpty() && !QFileInfo(FDateiName).isFile())
        return;
    Fire(FOnBeforeLaden);
    const QString section = SectionOrStandard();
    {
        FileScope file(FDateiName);
        TmevIniFile &ini = file.ini();
        // One read of the file for the whole walk.
        TmevIniUpdate update(ini);
        // Geometry is restored before the controls, the same order in which Speichern writes it.
        if (FFormPosSizeSave)
            LadeFormPosSize(ini, section);
        // Same walk and tag filter as Speichern, so a control is read only if it would also have
        // been written.
        WalkComponents([&](QObject *component, const std::vector<const ParameterRow *> &rows) {
            if (!TagMatches(Tag(component)))
                return;
            for (const ParameterRow *row : rows) {
                if (row->load)
                    row->load(*this, ini, section, component);
            }
            LadeComponent(ini, component, section);
        });
        update.Commit();
    }
    Fire(FOnLaden);
    Fire(FOnAfterLaden);
}

// ---- Window geometry -------------------------------------------------------------------------------------

void TkolParameter::SpeicherFormPosSize(TmevIniFile &ini, const QString &section)
{
    QWidget *form = OwnerForm();
    if (!form)
        return;
    // Under Has8X6Switch the main form's geometry is not stored at all, and since the section was
    // erased any older keys vanish; LadeFormPosSize gives that form a fixed size instead.
    if (Has8X6Switch() && form == MainForm())
        return;
    // Maximized forms store only the three flags; aligned forms also store their width, since
    // their position and height come from the screen.
    const bool maximized = form->windowState() & Qt::WindowMaximized;
    const TFormAlign align = FormAlign(form);
    ini.WriteBool(section, QStringLiteral("__MAXIMIZED"), maximized);
    ini.WriteBool(section, QStringLiteral("__ALIGNLEFT"), align == TFormAlign::Left);
    ini.WriteBool(section, QStringLiteral("__ALIGNRIGHT"), align == TFormAlign::Right);
    if (maximized)
        return;
    if (align != TFormAlign::None) {
        ini.WriteInteger(section, QStringLiteral("__WIDTH"), form->width());
        return;
    }
    ini.WriteInteger(section, QStringLiteral("__TOP"), form->y());
    ini.WriteInteger(section, QStringLiteral("__LEFT"), form->x());
    ini.WriteInteger(section, QStringLiteral("__WIDTH"), form->width());
    ini.WriteInteger(section, QStringLiteral("__HEIGHT"), form->height());
}

void TkolParameter::LadeFormPosSize(TmevIniFile &ini, const QString &section)
{
    QWidget *form = OwnerForm();
    if (!form)
        return;
    // Applies to the main form, or to any form while there is no main form. Example: an 800x600
    // form on a 1920x1040 area at the origin is moved to (560, 220). A form that is already
    // visible keeps its position.
    if (Has8X6Switch() && (MainForm() == form || MainForm() == nullptr)) {
        const bool centre = !form->isVisible();
        form->setWindowState(
            form->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
        form->resize(800, 600);
        if (centre) {
            if (const QScreen *screen = form->screen()) {
                const QRect area = screen->availableGeometry();
                form->move(area.left() + (area.width() - form->width()) / 2,
                    area.top() + (area.height() - form->height()) / 2);
            }
        }
        return;
    }
    const bool maximizedNow = form->windowState() & Qt::WindowMaximized;
    // The form's current state is the default, so a file without the flag leaves a maximized form
    // maximized.
    if (ini.ReadBool(section, QStringLiteral("__MAXIMIZED"), maximizedNow)) {
        // Stay-on-top forms are maximized through the window state; all other forms go through
        // MaximizeForm.
        if (form->windowFlags() & Qt::WindowStaysOnTopHint)
            form->setWindowState(form->windowState() | Qt::WindowMaximized);
        else
            MaximizeForm(form);
        return;
    }
    const TFormAlign align = FormAlign(form);
    // Both flags are checked in turn, so if both are stored true the right alignment, applied
    // last, wins.
    if (ini.ReadBool(section, QStringLiteral("__ALIGNLEFT"), align == TFormAlign::Left))
        SetFormAlign(form, TFormAlign::Left);
    if (ini.ReadBool(section, QStringLiteral("__ALIGNRIGHT"), align == TFormAlign::Right))
        SetFormAlign(form, TFormAlign::Right);
    // Each coordinate is read with its current value as default, so a missing key keeps that
    // coordinate. For an aligned form only __WIDTH was saved, so top, left and height stay as
    // SetFormAlign set them and only the width is restored.
    form->move(form->x(), ini.ReadInteger(section, QStringLiteral("__TOP"), form->y()));
    form->move(ini.ReadInteger(section, QStringLiteral("__LEFT"), form->x()), form->y());
    form->resize(ini.ReadInteger(section, QStringLiteral("__WIDTH"), form->width()), form->height());
    form->resize(form->width(), ini.ReadInteger(section, QStringLiteral("__HEIGHT"), form->height()));
}

// ---- Single values ---------------------------------------------------------------------------------------

QString TkolParameter::LadeVar(const QString &section, const QString &name, const QString &defaultValue) const
{
    // An empty section or name returns the default without building a FileScope; otherwise each
    // call gets its own scope.
    if (section.isEmpty() || name.isEmpty())
        return defaultValue;
    FileScope file(FDateiName);
    return file.ini().ReadString(section, name, defaultValue);
}

QString TkolParameter::LadeVar(const QString &name, const QString &defaultValue) const
{
    // Uses GetSectionName, not the Standard fallback, so a parameter without a widget owner always
    // gets the default.
    return LadeVar(GetSectionName(), name, defaultValue);
}

QString TkolParameter::LadeVar(const QString &name) const
{
    return LadeVar(GetSectionName(), name, QString());
}

int TkolParameter::LadeVarInt(const QString &section, const QString &name, int defaultValue) const
{
    if (section.isEmpty() || name.isEmpty())
        return defaultValue;
    FileScope file(FDateiName);
    return file.ini().ReadInteger(section, name, defaultValue);
}

int TkolParameter::LadeVarInt(const QString &name, int defaultValue) const
{
    return LadeVarInt(GetSectionName(), name, defaultValue);
}

bool TkolParameter::LadeVarBool(const QString &section, const QString &name, bool defaultValue) const
{
    if (section.isEmpty() || name.isEmpty())
        return defaultValue;
    // Booleans are stored as the text from BoolToJaNein and read back through TextIsTrue, matching
    // SpeicherVar(bool).
    return TextIsTrue(LadeVar(section, name, BoolToJaNein(defaultValue)));
}

bool TkolParameter::LadeVarBool(const QString &name, bool defaultValue) const
{
    return LadeVarBool(GetSectionName(), name, defaultValue);
}

TDateTime TkolParameter::LadeVarDate(const QString &name, TDateTime defaultValue) const
{
    // The default goes in as text and is returned when the stored text does not parse as a date.
    if (GetSectionName().isEmpty() || name.isEmpty())
        return defaultValue;
    const QString text = LadeVar(name, DateToStr(defaultValue));
    TDateTime result = 0;
    return TryStrToDate(text, result) ? result : defaultValue;
}

void TkolParameter::SpeicherVar(const QString &section, const QString &name, const QString &value)
{
    // An empty section or name writes nothing.
    if (section.isEmpty() || name.isEmpty())
        return;
    FileScope file(FDateiName);
    file.ini().WriteString(section, name, value);
}

void TkolParameter::SpeicherVar(const QString &section, const QString &name, const char *value)
{
    SpeicherVar(section, name, QString::fromUtf8(value));
}

void TkolParameter::SpeicherVar(const QString &section, const QString &name, int value)
{
    if (section.isEmpty() || name.isEmpty())
        return;
    FileScope file(FDateiName);
    file.ini().WriteInteger(section, name, value);
}

void TkolParameter::SpeicherVar(const QString &section, const QString &name, bool value)
{
    // Written as BoolToJaNein text rather than through WriteBool, so LadeVarBool reads it back.
    SpeicherVar(section, name, BoolToJaNein(value));
}

void TkolParameter::SpeicherVar(const QString &name, const QString &value)
{
    SpeicherVar(GetSectionName(), name, value);
}

void TkolParameter::SpeicherVar(const QString &name, const char *value)
{
    SpeicherVar(GetSectionName(), name, QString::fromUtf8(value));
}

void TkolParameter::SpeicherVar(const QString &name, int value)
{
    SpeicherVar(GetSectionName(), name, value);
}

void TkolParameter::SpeicherVar(const QString &name, bool value)
{
    SpeicherVar(GetSectionName(), name, value);
}

void TkolParameter::SpeicherVar(const QString &name, TDateTime value)
{
    // DateOf drops the time of day, so only the date is stored.
    SpeicherVar(GetSectionName(), name, DateToStr(DateOf(value)));
}

void TkolParameter::SpeicherVarNZ(const QString &name, const QString &value)
{
    // A blank value is not written, so an earlier stored value stays in the file rather than being
    // cleared.
    if (!IsBlank(value))
        SpeicherVar(name, value);
}

void TkolParameter::SpeicherVarNZ(const QString &name, const char *value)
{
    SpeicherVarNZ(name, QString::fromUtf8(value));
}

void TkolParameter::SpeicherVarNZ(const QString &name, int value)
{
    // Likewise, zero leaves any earlier value in place.
    if (value != 0)
        SpeicherVar(name, value);
}

// ---- Lists -----------------------------------------------------------------------------------------------

void TkolParameter::SpeicherStrings(const QString &name, const QStringList *list)
{
    // Uses the QString::number key scheme, while the overload with an explicit section uses
    // IntToStr2; the two LadeStrings overloads follow the same split.
    const QString section = GetSectionName();
    if (!list || section.isEmpty())
        return;
    FileScope file(FDateiName);
    // The writes and the deletion of stale entries go into one update, committed at the end.
    TmevIniUpdate update(file.ini());
    SaveNumberedLines(file.ini(), section, name, *list);
    update.Commit();
}

void TkolParameter::SpeicherStrings(const QString &section, const QString &name, const QStringList *list)
{
    if (!list || section.isEmpty())
        return;
    FileScope file(FDateiName);
    TmevIniFile &ini = file.ini();
    TmevIniUpdate update(ini);
    SaveNumberedLines2(ini, section, name, *list);
    update.Commit();
}

void TkolParameter::LadeStrings(const QString &name, QStringList *list) const
{
    if (!list)
        return;
    // The list is cleared first, so a missing section leaves it empty rather than unchanged.
    list->clear();
    const QString section = GetSectionName();
    if (section.isEmpty())
        return;
    FileScope file(FDateiName);
    // One read of the file serves all entries, and the batch ends the update even if reading
    // throws.
    ReadBatch batch(file.ini());
    *list = LoadNumberedLines(file.ini(), section, name);
}

void TkolParameter::LadeStrings(const QString &section, const QString &name, QStringList *list) const
{
    if (!list)
        return;
    list->clear();
    if (section.isEmpty())
        return;
    FileScope file(FDateiName);
    TmevIniFile &ini = file.ini();
    ReadBatch batch(ini);
    *list = LoadNumberedLines2(ini, section, name);
}

// ---- Menus and tool bars ---------------------------------------------------------------------------------

void TkolParameter::SpeicherMenuItems(QMenu *menu)
{
    if (!menu)
        return;
    QStringList captions;
    for (const QAction *action : menu->actions()) {
        // Separators and actions whose tag fails TagMatches are left out. Items added by
        // LadeMenuItems carry FTagInclusive, so they pass again when that tag is set.
        if (!action->isSeparator() && TagMatches(Tag(action)))
            captions.append(action->text());
    }
    SpeicherStrings(menu->objectName(), &captions);
}

void TkolParameter::LadeMenuItems(QMenu *menu, const NotifyEvent &onClick, bool autoHotkeys)
{
    if (!menu)
        return;
    QStringList captions;
    LadeStrings(menu->objectName(), &captions);
    // Captions are appended after the menu's existing actions and nothing is removed, so a second
    // call adds them again.
    for (const QString &caption : std::as_const(captions)) {
        auto *action = new QAction(caption, menu);
        action->setProperty("AutoHotkeys", autoHotkeys);
        // Tagged so that SpeicherMenuItems picks these items up again.
        SetTag(action, FTagInclusive);
        if (onClick) {
            // The action is the context object, so the connection ends when the action is deleted;
            // onClick is captured by value and receives the clicked action.
            connect(action, &QAction::triggered, action,
                [onClick, action] { Guarded([&] { onClick(action); }); });
        }
        menu->addAction(action);
    }
}

void TkolParameter::SpeicherToolBar(QToolBar *bar)
{
    const QString section = GetSectionName();
    if (!bar || section.isEmpty())
        return;
    // Uses the ToolButtonName keys, the same ones the QToolBar row writes during Speichern.
    FileScope file(FDateiName);
    TmevIniUpdate update(file.ini());
    SaveToolBar(file.ini(), section, bar);
    update.Commit();
}

void TkolParameter::LadeToolBar(QToolBar *bar)
{
    const QString section = GetSectionName();
    if (!bar || section.isEmpty())
        return;
    FileScope file(FDateiName);
    ReadBatch batch(file.ini());
    LoadToolBar(file.ini(), section, bar);
}

// ---- Sizes, fonts, pages, passwords ----------------------------------------------------------------------

void TkolParameter::SpeicherHeight(QWidget *control)
{
    // The key is the object name plus __HEIGHT in the owner's section; with an empty object name
    // it is the same key as the form's own __HEIGHT entry.
    if (control)
        SpeicherVar(control->objectName() + QStringLiteral("__HEIGHT"), control->height());
}

void TkolParameter::SpeicherWidth(QWidget *control)
{
    if (control)
        SpeicherVar(control->objectName() + QStringLiteral("__WIDTH"), control->width());
}

void TkolParameter::LadeHeight(QWidget *control)
{
    if (!control)
        return;
    // The current height is the default, so a missing key keeps the size; the width is left as it
    // is.
    control->resize(
        control->width(), LadeVarInt(control->objectName() + QStringLiteral("__HEIGHT"), control->height()));
}

void TkolParameter::LadeWidth(QWidget *control, int minWidth)
{
    if (!control)
        return;
    const int width = LadeVarInt(control->objectName() + QStringLiteral("__WIDTH"), control->width());
    // The stored width is raised to minWidth: a stored 150 with minWidth 200 gives 200.
    control->resize(qMax(width, minWidth), control->height());
}

void TkolParameter::SpeicherFont(const QString &name, const QFont *font, int color)
{
    // FontToText packs font and colour into one text entry, which LadeFont reads back.
    SpeicherVar(name, FontToText(font, color));
}

void TkolParameter::LadeFont(const QString &name, QFont *font, int *color)
{
    if (!font)
        return;
    const QString text = LadeVar(name, QString());
    // A garbled entry leaves the font as it is.
    QFont changed = *font;
    // Without a colour pointer the colour is still parsed, into a local that is then dropped.
    int changedColor = color ? *color : 0;
    try {
        TextToFont(text, &changed, &changedColor);
    } catch (const EConvertError &) {
        return;
    }
    *font = changed;
    if (color)
        *color = changedColor;
}

void TkolParameter::SpeicherActivePageIndex(QTabWidget *pageControl)
{
    // Stored under the page control's plain object name in the owner's section.
    if (pageControl)
        SpeicherVar(pageControl->objectName(), pageControl->currentIndex());
}

void TkolParameter::LadeActivePageIndex(QTabWidget *pageControl)
{
    if (pageControl)
        pageControl->setCurrentIndex(LadeVarInt(pageControl->objectName(), 0));
}

void TkolParameter::SpeicherPasswort(const QString &name, const QString &password, const QString &key)
{
    // Stored as the hex text from ScrambleToHex with the given key; LadePasswort needs the same
    // key.
    SpeicherVar(name, ScrambleToHex(password, key));
}

QString TkolParameter::LadePasswort(const QString &name, const QString &key) const
{
    const QString text = LadeVar(name, QString());
    // A missing or empty entry gives an empty password without calling UnscrambleFromHex.
    return text.isEmpty() ? QString() : UnscrambleFromHex(text, key);
}

} // namespace kol
