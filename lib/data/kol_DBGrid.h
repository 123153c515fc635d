#pragma once

// The data grid: a table view over the data set of a data source, with column objects (field, title,
// width, visible, read-only, colour), options as the data-aware controls know them, cell colouring by
// an event, and a column stream that saves and restores the column layout.
//
// Column stream format (UTF-8 text, lines end with "\n", fields separated by one TAB):
//
//   KolGridColumns<TAB>1
//   Count<TAB><n>
//   Column<TAB><field><TAB><title><TAB><width><TAB><visible 1|0><TAB><read-only 1|0><TAB><colour>
//   ... n Column lines in column order
//
// In <field> and <title> a backslash is written "\\", a TAB "\t", a line feed "\n" and a carriage
// return "\r". <title> is empty when the column shows its field name; <colour> is empty for the grid's
// colour, else "#aarrggbb". Loading a stream that does not start with the first line above, or whose
// Column lines do not match the count, raises EReadError and leaves the columns unchanged.

#include "platform/Exceptions.h"

#include <QColor>
#include <QFlags>
#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace kol {

class TDataSet;
class TDataSource;
class TDBGrid;
class TDBGridColumns;
class TGridDataLink;
class TGridModel;
class TGridDelegate;

enum class TDBGridOption {
    dgEditing = 0x1,
    dgAlwaysShowEditor = 0x2,
    dgTitles = 0x4,
    dgIndicator = 0x8,
    dgColumnResize = 0x10, // also lets the user move columns
    dgColLines = 0x20, // column and row lines are drawn together: either option shows both
    dgRowLines = 0x40,
    dgTabs = 0x80,
    dgRowSelect = 0x100,
    dgAlwaysShowSelection = 0x200,
    dgConfirmDelete = 0x400,
    dgCancelOnExit = 0x800,
    dgMultiSelect = 0x1000,
};
Q_DECLARE_FLAGS(TDBGridOptions, TDBGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDBGridOptions)

// The options of a new grid: editing, titles, indicator, column resize, column and row lines, tabs,
// confirm delete, cancel on exit.
TDBGridOptions DefaultDBGridOptions();

enum class TGridDrawStateFlag { gdSelected = 0x1, gdFocused = 0x2 };
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

class TColumn
{
public:
    static constexpr int DefaultWidth = 64;

    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    // The title shown; the field name while no title was set.
    QString Title() const { return m_title.isEmpty() ? m_fieldName : m_title; }
    bool TitleIsDefault() const { return m_title.isEmpty(); }
    void SetTitle(const QString &title);
    int Width() const { return m_width; }
    void SetWidth(int width);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    // Background of the column's cells; invalid: the grid's colour.
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);
    // Position in the column collection.
    int Index() const;
    TDBGrid *Grid() const;

private:
    friend class TDBGridColumns;
    explicit TColumn(TDBGridColumns *owner)
        : m_owner(owner)
    { }
    void Changed();

    TDBGridColumns *m_owner;
    QString m_fieldName;
    QString m_title;
    int m_width = DefaultWidth;
    bool m_visible = true;
    bool m_readOnly = false;
    QColor m_color;
};

class TDBGridColumns
{
public:
    explicit TDBGridColumns(TDBGrid *grid);
    ~TDBGridColumns();
    TDBGridColumns(const TDBGridColumns &) = delete;
    TDBGridColumns &operator=(const TDBGridColumns &) = delete;

    TDBGrid *Grid() const { return m_grid; }
    int Count() const { return static_cast<int>(m_items.size()); }
    TColumn *Items(int index) const;
    TColumn *operator[](int index) const { return Items(index); }
    // Adding makes the collection the caller's own: it is no longer rebuilt from the fields.
    TColumn *Add();
    void Delete(int index);
    void Clear();
    // Moves a column to another position.
    void Move(int from, int to);
    // False while the columns are the ones built from the data set's fields.
    bool Customized() const { return m_customized; }
    // Back to one column per field of the data set (none without an active data set).
    void RebuildColumns();

    void SaveToStream(QIODevice *device) const;
    void LoadFromStream(QIODevice *device);
    // Raise EFCreateError / EFOpenError when the file cannot be written or read.
    void SaveToFile(const QString &fileName) const;
    void LoadFromFile(const QString &fileName);

private:
    friend class TColumn;
    friend class TDBGrid;
    void Changed();
    void BuildDefault(const QStringList &fields);

    TDBGrid *m_grid;
    std::vector<std::unique_ptr<TColumn>> m_items;
    bool m_customized = false;
    int m_updating = 0;
};

class TDBGrid : public QTableView
{
    Q_OBJECT
public:
    using DrawColumnCellEvent = std::function<void(
        TDBGrid *grid, int dataCol, TColumn *column, TGridDrawState state, QColor &background, QColor &text)>;
    using KeyDownEvent = std::function<void(TDBGrid *grid, int &key, Qt::KeyboardModifiers modifiers)>;
    using KeyPressEvent = std::function<void(TDBGrid *grid, QChar &key)>;
    using NotifyEvent = std::function<void(QObject *sender)>;

    explicit TDBGrid(QWidget *parent = nullptr);
    ~TDBGrid() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const;

    TDBGridOptions Options() const { return m_options; }
    void SetOptions(TDBGridOptions options);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    // The background of the cells.
    QColor Color() const;
    void SetColor(const QColor &color);

    TDBGridColumns &Columns() { return *m_columns; }
    const TDBGridColumns &Columns() const { return *m_columns; }

    // The column (index into Columns) shown in a model column of the view; -1 for none.
    int DataColumnOfSection(int section) const;
    // The model column (view section) that shows a column; -1 when its field does not exist.
    int SectionOfDataColumn(int dataCol) const;
    // The colours a cell of a data column is drawn with in a row, in the given draw state: the column's
    // colour (or the grid's), then whatever OnDrawColumnCell decides. An invalid colour: the default.
    std::pair<QColor, QColor> CellColors(int dataCol, TGridDrawState state) const;
    // The data set row (0-based) whose cell is being drawn, so that a colour handler can read that row's
    // values; -1 outside drawing.
    int DrawingRow() const { return m_drawingRow; }

    // Raised while a cell is drawn; may change its background and text colour.
    const DrawColumnCellEvent &OnDrawColumnCell() const { return m_onDrawColumnCell; }
    void SetOnDrawColumnCell(DrawColumnCellEvent handler);
    // Raised first for every key the grid gets (also Return from an open cell editor); a handler that
    // sets key to 0 consumes it.
    const KeyDownEvent &OnKeyDown() const { return m_onKeyDown; }
    void SetOnKeyDown(KeyDownEvent handler) { m_onKeyDown = std::move(handler); }
    // Raised for keys that produce a character; setting it to the null character consumes it.
    const KeyPressEvent &OnKeyPress() const { return m_onKeyPress; }
    void SetOnKeyPress(KeyPressEvent handler) { m_onKeyPress = std::move(handler); }
    const NotifyEvent &OnDblClick() const { return m_onDblClick; }
    void SetOnDblClick(NotifyEvent handler) { m_onDblClick = std::move(handler); }

    // Internal: the delegate hands on the Return that closes a cell editor.
    void EditorKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Internal: a cell editor wrote a value.
    void WriteCell(int row, int section, const QVariant &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class TGridDataLink;
    friend class TDBGridColumns;
    friend class TGridDelegate;
    void LinkActiveChanged();
    void LinkDataSetChanged();
    void LinkEditingChanged();
    void ApplyColumns();
    void ApplyOptions();
    void SyncCurrent();
    void CurrentRowChanged(int row);
    bool HandleKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void ConnectModel();

    std::unique_ptr<TGridDataLink> m_link;
    std::unique_ptr<TDBGridColumns> m_columns;
    TGridModel *m_proxy = nullptr;
    TGridDelegate *m_delegate = nullptr;
    std::vector<int> m_sectionMap; // model column -> column index, -1 for none
    TDBGridOptions m_options;
    bool m_readOnly = false;
    bool m_applying = false;
    bool m_syncing = false;
    int m_drawingRow = -1;
    DrawColumnCellEvent m_onDrawColumnCell;
    KeyDownEvent m_onKeyDown;
    KeyPressEvent m_onKeyPress;
    NotifyEvent m_onDblClick;
};

} // namespace kol
