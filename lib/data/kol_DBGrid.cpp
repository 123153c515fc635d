/*
 * A data-aware table view. TDBGrid shows a data set's model through a proxy that supplies column
 * titles, a record indicator and edit flags, and through a delegate that colours cells and writes
 * edits back through the data set. A data link forwards data set notifications to the grid.
 * TDBGridColumns holds the title, width, visibility, read-only flag and colour of each field; each
 * real change reaches ApplyColumns, which maps header sections to columns and then reorders, hides
 * and sizes those sections. SyncCurrent and CurrentRowChanged keep the grid row and the data set
 * row in step, with m_syncing breaking the loop between them. m_applying stops header signals from
 * writing back into the columns while columns are applied or the model is swapped.
 */
#include "data/kol_DBGrid.h"

#include "data/kol_DataSet.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QPointer>
#include <QSaveFile>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTextStream>

namespace kol {

// ---- internal classes ---------------------------------------------------------------------------

class TGridDataLink : public TDataLink
{
public:
    // Forwards every data link notification to the grid. The grid owns this link through m_link
    // and resets it in its destructor before detaching the model.
    explicit TGridDataLink(TDBGrid *grid)
        : m_grid(grid)
    { }

protected:
    // Activation is handled like a data set change, which attaches or detaches the source model.
    void ActiveChanged() override { m_grid->LinkActiveChanged(); }
    void DataSetChanged() override { m_grid->LinkDataSetChanged(); }
    void EditingChanged() override { m_grid->LinkEditingChanged(); }
    // A scroll in the data set moves the grid's current index to the data set's row.
    void DataSetScrolled() override { m_grid->SyncCurrent(); }
    // Only a repaint is needed, because cell values are read from the model.
    void RecordChanged() override { m_grid->viewport()->update(); }

private:
    TDBGrid *m_grid;
};

// Titles from the columns, the record indicator, and cells that cannot be edited.
class TGridModel : public QIdentityProxyModel
{
public:
    // Parented to the grid, so Qt deletes it together with the grid.
    explicit TGridModel(TDBGrid *grid)
        : QIdentityProxyModel(grid)
        , m_grid(grid)
    { }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (!sourceModel())
            return {};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            // Sections whose field has no column give -1 and fall back to the model's own header
            // text.
            const int col = m_grid->DataColumnOfSection(section);
            if (col >= 0)
                return m_grid->Columns().Items(col)->Title();
            return QIdentityProxyModel::headerData(section, orientation, role);
        }
        if (orientation == Qt::Vertical && role == Qt::DisplayRole) {
            TDataSet *ds = m_grid->DataSet();
            // Only the data set's current row gets an indicator; every other row shows an empty
            // string instead of the model's row number. The mapping is dsEdit to "I", dsInsert to
            // "*", and any other state to the arrow.
            if (!ds || section != ds->CurrentRow())
                return QString();
            switch (ds->State()) {
            case TDataSetState::dsEdit:
                return QStringLiteral("I");
            case TDataSetState::dsInsert:
                return QStringLiteral("*");
            default:
                return QStringLiteral("\u25B6");
            }
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        TDataSet *ds = m_grid->DataSet();
        const int col = m_grid->DataColumnOfSection(index.column());
        // A cell is editable only when all of these hold: the data set can modify, the grid is not
        // read-only, dgEditing is set, the section maps to a column, and that column is not
        // read-only. Unmapped sections (col -1) are never editable.
        const bool editable = ds && ds->CanModify() && !m_grid->ReadOnly()
            && m_grid->Options().testFlag(TDBGridOption::dgEditing) && col >= 0
            && !m_grid->Columns().Items(col)->ReadOnly();
        if (!editable)
            f &= ~Qt::ItemIsEditable;
        return f;
    }

    // Emits a change for the full header ranges so that titles and the indicator repaint. Each
    // range is guarded by its count because an empty model would give the invalid range 0..-1.
    void RefreshHeaders()
    {
        if (!sourceModel())
            return;
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        if (rowCount() > 0)
            emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }

private:
    TDBGrid *m_grid;
};

// Draws the cells with the grid's colours and writes edited values through the data set.
class TGridDelegate : public QStyledItemDelegate
{
public:
    explicit TGridDelegate(TDBGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    { }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        TGridDrawState state;
        if (option->state.testFlag(QStyle::State_Selected))
            state |= TGridDrawStateFlag::gdSelected;
        if (index == m_grid->currentIndex() && m_grid->hasFocus())
            state |= TGridDrawStateFlag::gdFocused;
        // m_drawingRow holds the painted row only while CellColors runs and is reset to -1 right
        // after.
        m_grid->m_drawingRow = index.row();
        const auto [background, text]
            = m_grid->CellColors(m_grid->DataColumnOfSection(index.column()), state);
        m_grid->m_drawingRow = -1;
        // An invalid colour keeps the style default. The text colour is set for both Text and
        // HighlightedText, so a selected cell keeps the colour the handler chose.
        if (background.isValid())
            option->backgroundBrush = QBrush(background);
        if (text.isValid()) {
            option->palette.setColor(QPalette::Text, text);
            option->palette.setColor(QPalette::HighlightedText, text);
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        // Reads the value from the editor's user property; an editor without one writes nothing.
        // An unchanged value is skipped, so opening and closing an editor does not put the data
        // set into edit state. The model argument is ignored because writes go through WriteCell.
        const QByteArray name = editor->metaObject()->userProperty().name();
        if (name.isEmpty())
            return;
        const QVariant value = editor->property(name.constData());
        if (value == index.data(Qt::EditRole))
            return;
        m_grid->WriteCell(index.row(), index.column(), value);
    }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Commit and close at once, then let the grid see the key as it sees every other.
                QPointer<TDBGrid> grid = m_grid;
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                if (grid)
                    grid->EditorKeyDown(key->key(), key->modifiers());
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TDBGrid *m_grid;
};

namespace {

// The first token of the header line. It is followed by a tab and format version 1.
const QString StreamMagic = QStringLiteral("KolGridColumns");

// Escapes backslash, tab, newline and carriage return, so a value can never split a field or a
// line. For example, a tab inside "a<tab>b" becomes a backslash followed by t.
QString Escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

// The inverse of Escape. It returns false on a trailing lone backslash or an unknown escape, and
// in that case out may already be partly filled.
bool Unescape(const QString &text, QString *out)
{
    out->clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\\') {
            *out += c;
            continue;
        }
        if (++i >= text.size())
            return false;
        switch (text.at(i).unicode()) {
        case u'\\':
            *out += u'\\';
            break;
        case u't':
            *out += u'\t';
            break;
        case u'n':
            *out += u'\n';
            break;
        case u'r':
            *out += u'\r';
            break;
        default:
            return false;
        }
    }
    return true;
}

// Holds one parsed line, so every line can be checked before any existing column is replaced.
struct ColumnData
{
    QString field, title;
    int width = TColumn::DefaultWidth;
    bool visible = true, readOnly = false;
    QColor color;
};

} // namespace

// Applied by the TDBGrid constructor. dgRowSelect, dgMultiSelect, dgAlwaysShowEditor and
// dgAlwaysShowSelection stay off.
TDBGridOptions DefaultDBGridOptions()
{
    return TDBGridOption::dgEditing | TDBGridOption::dgTitles | TDBGridOption::dgIndicator
        | TDBGridOption::dgColumnResize | TDBGridOption::dgColLines | TDBGridOption::dgRowLines
        | TDBGridOption::dgTabs | TDBGridOption::dgConfirmDelete | TDBGridOption::dgCancelOnExit;
}

// ---- TColumn ------------------------------------------------------------------------------------

void TColumn::SetFieldName(const QString &name)
{
    // Each setter returns early on an equal value, so Changed, and with it a full ApplyColumns,
    // runs only on a real change.
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    Changed();
}

void TColumn::SetTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    Changed();
}

void TColumn::SetWidth(int width)
{
    // Negative widths are clamped to 0.
    width = qMax(0, width);
    if (width == m_width)
        return;
    m_width = width;
    Changed();
}

void TColumn::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    Changed();
}

void TColumn::SetReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    Changed();
}

void TColumn::SetColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Changed();
}

// A linear search through the owning collection; it gives -1 if the column is not found there.
int TColumn::Index() const
{
    for (int i = 0; i < m_owner->Count(); ++i) {
        if (m_owner->Items(i) == this)
            return i;
    }
    return -1;
}

TDBGrid *TColumn::Grid() const
{
    return m_owner->Grid();
}

void TColumn::Changed()
{
    m_owner->Changed();
}

// ---- TDBGridColumns -------------------------------------------------------------------------------

TDBGridColumns::TDBGridColumns(TDBGrid *grid)
    : m_grid(grid)
{ }

TDBGridColumns::~TDBGridColumns() = default;

// An out-of-range index gives nullptr. CellColors and the resize handler pass -1 for unmapped
// sections and rely on this.
TColumn *TDBGridColumns::Items(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}

TColumn *TDBGridColumns::Add()
{
    // Marks the set as customized, so LinkDataSetChanged will not replace it with default columns
    // when the data set changes.
    m_customized = true;
    m_items.push_back(std::unique_ptr<TColumn>(new TColumn(this)));
    Changed();
    return m_items.back().get();
}

void TDBGridColumns::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_customized = true;
    m_items.erase(m_items.begin() + index);
    Changed();
}

void TDBGridColumns::Clear()
{
    m_items.clear();
    // With customized cleared, the next attached data set gets default columns again.
    m_customized = false;
    Changed();
}

void TDBGridColumns::Move(int from, int to)
{
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    // The item is erased first, then inserted into the shortened vector, so it ends up at index
    // to. For example, moving from 0 to 2 in [A,B,C] gives [B,C,A].
    auto item = std::move(m_items[static_cast<size_t>(from)]);
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, std::move(item));
    Changed();
}

void TDBGridColumns::RebuildColumns()
{
    // An inactive or missing data set gives an empty field list, which leaves no columns.
    TDataSet *ds = m_grid ? m_grid->DataSet() : nullptr;
    m_customized = false;
    BuildDefault(ds && ds->Active() ? ds->FieldNames() : QStringList());
}

void TDBGridColumns::BuildDefault(const QStringList &fields)
{
    // m_updating suppresses Changed while the list is filled, so ApplyColumns runs once at the
    // end. Field names are set directly rather than through the setters, and m_customized is left
    // as it is.
    ++m_updating;
    m_items.clear();
    for (const QString &field : fields) {
        m_items.push_back(std::unique_ptr<TColumn>(new TColumn(this)));
        m_items.back()->m_fieldName = field;
    }
    --m_updating;
    Changed();
}

void TDBGridColumns::Changed()
{
    // The grid's resize handler raises m_updating, so a width dragged by the user is stored
    // without applying the columns again.
    if (m_updating == 0 && m_grid)
        m_grid->ApplyColumns();
}

void TDBGridColumns::SaveToStream(QIODevice *device) const
{
    QByteArray out;
    QTextStream stream(&out, QIODevice::WriteOnly);
    stream.setEncoding(QStringConverter::Utf8);
    // The format is a header line, then "Count" and N, then one line per column with seven
    // tab-separated fields: Column, escaped field name, escaped title, width, visible 0/1,
    // read-only 0/1, and the colour as #AARRGGBB or empty.
    stream << StreamMagic << '\t' << 1 << '\n';
    stream << "Count\t" << Count() << '\n';
    for (const auto &c : m_items) {
        stream << "Column\t" << Escape(c->m_fieldName) << '\t' << Escape(c->m_title) << '\t' << c->m_width
               << '\t' << (c->m_visible ? 1 : 0) << '\t' << (c->m_readOnly ? 1 : 0) << '\t'
               << (c->m_color.isValid() ? c->m_color.name(QColor::HexArgb) : QString()) << '\n';
    }
    stream.flush();
    // The whole buffer is written at once, and a short write throws EWriteError.
    if (device->write(out) != out.size())
        throw EWriteError(QStringLiteral("Die Spaltenbeschreibung kann nicht geschrieben werden."));
}

void TDBGridColumns::LoadFromStream(QIODevice *device)
{
    // Every line is validated before anything changes, so any error throws EReadError and leaves
    // the current columns untouched.
    const QString text = QString::fromUtf8(device->readAll());
    QStringList lines = text.split(u'\n');
    // The final newline written by SaveToStream leaves an empty last piece, which is dropped here.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const auto bad = [] { return EReadError(QStringLiteral("Die Spaltenbeschreibung ist fehlerhaft.")); };
    if (lines.size() < 2 || lines[0] != StreamMagic + QStringLiteral("\t1"))
        throw bad();
    const QStringList countLine = lines[1].split(u'\t');
    bool ok = false;
    const int count
        = countLine.size() == 2 && countLine[0] == QLatin1String("Count") ? countLine[1].toInt(&ok) : -1;
    // The line count must match exactly. For example, Count 3 needs 5 lines, so extra or missing
    // lines are rejected.
    if (!ok || count < 0 || lines.size() != count + 2)
        throw bad();
    std::vector<ColumnData> data;
    for (int i = 0; i < count; ++i) {
        const QStringList f = lines[i + 2].split(u'\t');
        if (f.size() != 7 || f[0] != QLatin1String("Column"))
            throw bad();
        ColumnData d;
        bool okWidth = false;
        d.width = f[3].toInt(&okWidth);
        if (!Unescape(f[1], &d.field) || !Unescape(f[2], &d.title) || !okWidth || d.width < 0)
            throw bad();
        // Any value other than "1" counts as false rather than as an error.
        d.visible = f[4] == QLatin1String("1");
        d.readOnly = f[5] == QLatin1String("1");
        // An empty colour field means no colour, which stays an invalid QColor.
        if (!f[6].isEmpty()) {
            d.color = QColor::fromString(f[6]);
            if (!d.color.isValid())
                throw bad();
        }
        data.push_back(d);
    }
    // The columns are replaced in one batch. Customized is set so the loaded layout survives later
    // data set changes, and Changed runs once.
    ++m_updating;
    m_items.clear();
    for (const ColumnData &d : data) {
        auto column = std::unique_ptr<TColumn>(new TColumn(this));
        column->m_fieldName = d.field;
        column->m_title = d.title;
        column->m_width = d.width;
        column->m_visible = d.visible;
        column->m_readOnly = d.readOnly;
        column->m_color = d.color;
        m_items.push_back(std::move(column));
    }
    m_customized = true;
    --m_updating;
    Changed();
}

void TDBGridColumns::SaveToFile(const QString &fileName) const
{
    // QSaveFile replaces the target only on commit. If SaveToStream throws, the commit is skipped
    // and the old file is kept.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Die Datei \"%1\" kann nicht erstellt werden.").arg(fileName));
    SaveToStream(&file);
    if (!file.commit())
        throw EWriteError(QStringLiteral("In die Datei \"%1\" kann nicht geschrieben werden.").arg(fileName));
}

void TDBGridColumns::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden.").arg(fileName));
    LoadFromStream(&file);
}

// ---- TDBGrid ------------------------------------------------------------------------------------

TDBGrid::TDBGrid(QWidget *parent)
    : QTableView(parent)
    , m_link(std::make_unique<TGridDataLink>(this))
    , m_columns(std::make_unique<TDBGridColumns>(this))
{
    // The proxy and delegate are parented to the grid, so Qt deletes them with it.
    m_proxy = new TGridModel(this);
    m_delegate = new TGridDelegate(this);
    setModel(m_proxy);
    setItemDelegate(m_delegate);
    // m_applying is raised while the proxy resets, so the header's resize and move signals during
    // the reset are not written into the columns. Afterwards the columns are applied again and the
    // current row is synced.
    connect(m_proxy, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_applying = true; });
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] {
        m_applying = false;
        ApplyColumns();
        SyncCurrent();
    });
    // User navigation moves the data set; an invalid index, such as the one after a reset, is
    // ignored.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current, const QModelIndex &) {
            if (current.isValid())
                CurrentRowChanged(current.row());
        });
    QHeaderView *header = horizontalHeader();
    header->setDefaultSectionSize(TColumn::DefaultWidth);
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (m_applying)
            return;
        // A user resize stores the width in the mapped column. m_updating is raised around the
        // setter so ApplyColumns does not run again for it.
        if (TColumn *c = m_columns->Items(DataColumnOfSection(logical))) {
            ++m_columns->m_updating;
            c->SetWidth(size);
            --m_columns->m_updating;
        }
    });
    connect(header, &QHeaderView::sectionMoved, this, [this](int, int, int) {
        if (m_applying)
            return;
        // The user moved a column: the collection takes the visual order of the shown columns.
        QHeaderView *h = horizontalHeader();
        std::vector<std::unique_ptr<TColumn>> ordered;
        std::vector<bool> taken(m_columns->m_items.size(), false);
        for (int v = 0; v < h->count(); ++v) {
            const int col = DataColumnOfSection(h->logicalIndex(v));
            if (col >= 0 && !taken[static_cast<size_t>(col)]) {
                taken[static_cast<size_t>(col)] = true;
                ordered.push_back(std::move(m_columns->m_items[static_cast<size_t>(col)]));
            }
        }
        // Columns that have no shown section keep their relative order and move to the end. For
        // example, with [A,B,C], C unmatched, and B dragged before A, the result is [B,A,C].
        for (size_t i = 0; i < taken.size(); ++i) {
            if (!taken[i])
                ordered.push_back(std::move(m_columns->m_items[i]));
        }
        m_columns->m_items = std::move(ordered);
        ApplyColumns();
    });
    SetOptions(DefaultDBGridOptions());
}

TDBGrid::~TDBGrid()
{
    // The proxy is disconnected first so that detaching the model below cannot run the reset
    // lambdas on a grid being destroyed. The link is reset before the model is detached, so no
    // notifications arrive in between.
    disconnect(m_proxy, nullptr, this, nullptr);
    m_link.reset();
    m_proxy->setSourceModel(nullptr);
}

TDataSource *TDBGrid::DataSource() const
{
    return m_link->DataSource();
}

void TDBGrid::SetDataSource(TDataSource *source)
{
    // LinkDataSetChanged is called directly so the new data set's model is attached at once.
    m_link->SetDataSource(source);
    LinkDataSetChanged();
}

TDataSet *TDBGrid::DataSet() const
{
    return m_link->DataSet();
}

void TDBGrid::SetOptions(TDBGridOptions options)
{
    m_options = options;
    ApplyOptions();
}

void TDBGrid::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    ApplyOptions();
}

QColor TDBGrid::Color() const
{
    return palette().color(QPalette::Base);
}

void TDBGrid::SetColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void TDBGrid::ApplyOptions()
{
    const auto has = [this](TDBGridOption o) { return m_options.testFlag(o); };
    horizontalHeader()->setVisible(has(TDBGridOption::dgTitles));
    verticalHeader()->setVisible(has(TDBGridOption::dgIndicator));
    horizontalHeader()->setSectionResizeMode(
        has(TDBGridOption::dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    // dgColumnResize controls both resizing and moving of sections.
    horizontalHeader()->setSectionsMovable(has(TDBGridOption::dgColumnResize));
    // QTableView has one grid flag for both directions, so either line option turns on all lines.
    setShowGrid(has(TDBGridOption::dgColLines) || has(TDBGridOption::dgRowLines));
    setTabKeyNavigation(has(TDBGridOption::dgTabs));
    setSelectionBehavior(has(TDBGridOption::dgRowSelect) ? SelectRows : SelectItems);
    setSelectionMode(has(TDBGridOption::dgMultiSelect) ? ExtendedSelection : SingleSelection);
    // Edit triggers are set only when editing is allowed and the grid is not read-only;
    // dgAlwaysShowEditor also opens the editor when the current cell changes.
    if (has(TDBGridOption::dgEditing) && !m_readOnly) {
        EditTriggers triggers = DoubleClicked | EditKeyPressed | AnyKeyPressed;
        if (has(TDBGridOption::dgAlwaysShowEditor))
            triggers |= CurrentChanged | SelectedClicked;
        setEditTriggers(triggers);
    } else {
        setEditTriggers(NoEditTriggers);
    }
    QPalette p = palette();
    // Copying the active highlight into the inactive group keeps the selection looking the same
    // without focus. Otherwise the application's inactive colours are restored.
    if (has(TDBGridOption::dgAlwaysShowSelection)) {
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
            p.color(QPalette::Active, QPalette::HighlightedText));
    } else {
        const QPalette base = QApplication::palette(this);
        p.setColor(
            QPalette::Inactive, QPalette::Highlight, base.color(QPalette::Inactive, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
            base.color(QPalette::Inactive, QPalette::HighlightedText));
    }
    setPalette(p);
    viewport()->update();
}

int TDBGrid::DataColumnOfSection(int section) const
{
    // m_sectionMap has one entry per field or section; each holds a column index or -1.
    if (section < 0 || section >= static_cast<int>(m_sectionMap.size()))
        return -1;
    return m_sectionMap[static_cast<size_t>(section)];
}

int TDBGrid::SectionOfDataColumn(int dataCol) const
{
    // The inverse lookup, done as a linear search. It returns the first matching section, and -1
    // for a negative column.
    for (size_t s = 0; s < m_sectionMap.size(); ++s) {
        if (m_sectionMap[s] == dataCol && dataCol >= 0)
            return static_cast<int>(s);
    }
    return -1;
}

std::pair<QColor, QColor> TDBGrid::CellColors(int dataCol, TGridDrawState state) const
{
    QColor background;
    QColor text;
    TColumn *column = m_columns->Items(dataCol);
    // The column colour is skipped for selected cells so the selection highlight still shows. The
    // handler can override both colours, and an invalid colour means the default.
    if (column && column->Color().isValid() && !state.testFlag(TGridDrawStateFlag::gdSelected))
        background = column->Color();
    if (m_onDrawColumnCell) {
        try {
            m_onDrawColumnCell(const_cast<TDBGrid *>(this), dataCol, column, state, background, text);
        } catch (...) {
            HandleException();
        }
    }
    return { background, text };
}

void TDBGrid::SetOnDrawColumnCell(DrawColumnCellEvent handler)
{
    m_onDrawColumnCell = std::move(handler);
    // Repaints so the new handler takes effect at once.
    viewport()->update();
}

void TDBGrid::ApplyColumns()
{
    // A reentrancy guard, because moving and resizing sections below emits header signals.
    if (m_applying)
        return;
    m_applying = true;
    TDataSet *ds = DataSet();
    const QStringList fields = (m_proxy->sourceModel() && ds) ? ds->FieldNames() : QStringList();
    m_sectionMap.assign(static_cast<size_t>(fields.size()), -1);
    for (int c = 0; c < m_columns->Count(); ++c) {
        // Field names are matched without regard to case, as the database does.
        int field = -1;
        for (int f = 0; f < fields.size() && field < 0; ++f) {
            if (fields[f].compare(m_columns->Items(c)->FieldName(), Qt::CaseInsensitive) == 0)
                field = f;
        }
        // Only the first column that names a field gets its section. For example, with fields [ID,
        // NAME] and columns [name, id, x], the map is [1, 0] and x stays unmapped.
        if (field >= 0 && m_sectionMap[static_cast<size_t>(field)] < 0)
            m_sectionMap[static_cast<size_t>(field)] = c;
    }
    QHeaderView *header = horizontalHeader();
    // Sections are arranged only when the header has one section per field. Mapped sections take
    // the visual order of their columns, and invisible ones are hidden but still moved.
    if (header->count() == fields.size()) {
        int position = 0;
        for (int c = 0; c < m_columns->Count(); ++c) {
            const int section = SectionOfDataColumn(c);
            if (section < 0)
                continue;
            header->moveSection(header->visualIndex(section), position++);
            TColumn *column = m_columns->Items(c);
            header->setSectionHidden(section, !column->Visible());
            if (column->Visible())
                header->resizeSection(section, column->Width());
        }
        // Sections of fields that have no column are always hidden.
        for (int s = 0; s < fields.size(); ++s) {
            if (DataColumnOfSection(s) < 0)
                header->setSectionHidden(s, true);
        }
    }
    m_proxy->RefreshHeaders();
    viewport()->update();
    m_applying = false;
}

void TDBGrid::LinkActiveChanged()
{
    LinkDataSetChanged();
}

void TDBGrid::LinkDataSetChanged()
{
    TDataSet *ds = DataSet();
    // A source model is attached only when both the data set and the link are active.
    QAbstractItemModel *wanted = (ds && ds->Active() && m_link->Active()) ? ds->Model() : nullptr;
    if (m_proxy->sourceModel() != wanted) {
        // m_applying is raised around the swap. The reset lambda clears it and applies columns
        // itself, and it is cleared here again after the call.
        m_applying = true;
        m_proxy->setSourceModel(wanted);
        m_applying = false;
        // Default columns come only from a newly attached model, and only when the user has not
        // customized the columns.
        if (wanted && !m_columns->Customized()) {
            m_columns->BuildDefault(ds->FieldNames());
        }
    }
    ApplyColumns();
    SyncCurrent();
}

void TDBGrid::LinkEditingChanged()
{
    m_proxy->RefreshHeaders();
}

void TDBGrid::SyncCurrent()
{
    TDataSet *ds = DataSet();
    // m_syncing stops the loop in which setting the current index would call CurrentRowChanged,
    // which would move the data set again.
    if (!ds || !ds->Active() || !m_proxy->sourceModel() || m_syncing)
        return;
    const int row = ds->CurrentRow();
    // Headers are refreshed before the row check, so the indicator follows the data set even when
    // the row cannot be selected.
    m_proxy->RefreshHeaders();
    if (row < 0 || row >= m_proxy->rowCount())
        return;
    // The current column is kept when it is visible; otherwise the first visible section in visual
    // order is used. Nothing happens if no section is visible.
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0 || horizontalHeader()->isSectionHidden(column)) {
        column = -1;
        for (int v = 0; v < horizontalHeader()->count(); ++v) {
            const int logical = horizontalHeader()->logicalIndex(v);
            if (!horizontalHeader()->isSectionHidden(logical)) {
                column = logical;
                break;
            }
        }
    }
    if (column < 0)
        return;
    const QModelIndex index = m_proxy->index(row, column);
    if (index == currentIndex())
        return;
    m_syncing = true;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (m_options.testFlag(TDBGridOption::dgRowSelect))
        flags |= QItemSelectionModel::Rows;
    // With dgRowSelect the whole row is selected, matching the row selection behaviour set by
    // ApplyOptions.
    selectionModel()->setCurrentIndex(index, flags);
    scrollTo(index);
    m_syncing = false;
}

void TDBGrid::CurrentRowChanged(int row)
{
    TDataSet *ds = DataSet();
    if (m_syncing || !ds || !ds->Active())
        return;
    m_syncing = true;
    try {
        // MoveTo can throw or stay on the old row; both cases are handled below.
        ds->MoveTo(row);
    } catch (...) {
        HandleException();
    }
    m_syncing = false;
    // If the data set did not move, a queued SyncCurrent moves the grid back. It is queued because
    // this runs inside the selection model's signal, and QPointer covers a grid deleted before the
    // call runs.
    if (ds->CurrentRow() != row) {
        QPointer<TDBGrid> self = this;
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self)
                    self->SyncCurrent();
            },
            Qt::QueuedConnection);
    }
}

void TDBGrid::WriteCell(int row, int section, const QVariant &value)
{
    // Moves the data set to the edited row, enters edit state if needed, and sets the field by
    // section. The proxy is an identity model and the sections follow the field list, so a section
    // is the field index.
    Guarded([&] {
        TDataSet *ds = DataSet();
        if (!ds || !ds->Active())
            return;
        if (ds->CurrentRow() != row)
            ds->MoveTo(row);
        if (!ds->Editing())
            ds->Edit();
        ds->SetFieldValue(section, value);
    });
}

bool TDBGrid::HandleKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // If the handler leaves key at 0, the key counts as handled and no built-in action runs.
    if (m_onKeyDown) {
        try {
            m_onKeyDown(this, key, modifiers);
        } catch (...) {
            HandleException();
        }
        if (key == 0)
            return true;
    }
    TDataSet *ds = DataSet();
    if (!ds || !ds->Active())
        return false;
    const bool canEdit = !m_readOnly && ds->CanModify() && m_options.testFlag(TDBGridOption::dgEditing);
    // The keypad modifier is masked, so the keypad Insert and Delete keys behave like the main
    // ones.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    if (key == Qt::Key_Insert && mods == Qt::NoModifier && canEdit) {
        Guarded([&] { ds->Insert(); });
        return true;
    }
    // Ctrl+Delete needs only modify rights and a non-empty data set; it does not check dgEditing.
    if (key == Qt::Key_Delete && mods == Qt::ControlModifier && !m_readOnly && ds->CanModify()
        && !ds->IsEmpty()) {
        Guarded([&] {
            if (m_options.testFlag(TDBGridOption::dgConfirmDelete)) {
                MessageRequest request;
                request.text = QStringLiteral("Datensatz löschen?");
                request.type = MsgDlgType::Confirmation;
                request.buttons = MsgDlgButton::Ok | MsgDlgButton::Cancel;
                request.defaultResult = mrOk;
                if (ShowMessageBox(request) != mrOk)
                    return;
            }
            ds->Delete();
        });
        return true;
    }
    // Escape cancels an edit or an insert; otherwise it falls through to the table view.
    if (key == Qt::Key_Escape && ds->Editing()) {
        Guarded([&] { ds->Cancel(); });
        return true;
    }
    return false;
}

void TDBGrid::EditorKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // The result is ignored, because the editor has already been closed and the key was consumed
    // by the delegate.
    HandleKeyDown(key, modifiers);
}

void TDBGrid::keyPressEvent(QKeyEvent *event)
{
    if (HandleKeyDown(event->key(), event->modifiers()))
        return;
    // The handler receives the first character of the typed text; if it sets that character to
    // null, the key is swallowed.
    if (m_onKeyPress && !event->text().isEmpty()) {
        QChar c = event->text().at(0);
        try {
            m_onKeyPress(this, c);
        } catch (...) {
            HandleException();
        }
        if (c.isNull())
            return;
    }
    QTableView::keyPressEvent(event);
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base handling, which can start an editor, runs before the user handler. The handler is
    // copied so that replacing m_onDblClick inside it does not destroy the running function.
    QTableView::mouseDoubleClickEvent(event);
    if (m_onDblClick) {
        const NotifyEvent handler = m_onDblClick;
        Guarded([&] { handler(this); });
    }
}

void TDBGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    TDataSet *ds = DataSet();
    // Only a pending insert that has no changes is cancelled on leaving the grid, and only when
    // dgCancelOnExit is set.
    if (!m_options.testFlag(TDBGridOption::dgCancelOnExit) || !ds || ds->State() != TDataSetState::dsInsert
        || ds->Modified())
        return;
    QWidget *focus = QApplication::focusWidget();
    // Focus moving to a child, such as a cell editor, does not count as leaving. A null focus
    // widget does count as leaving.
    if (focus && (focus == this || isAncestorOf(focus)))
        return;
    Guarded([&] { ds->Cancel(); });
}

} // namespace kol
