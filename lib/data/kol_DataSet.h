#pragma once

// The data layer of the data-aware controls: a data set over one table of a Qt SQL connection, data
// sources that hand a data set to controls, and data links through which a control hears of changes.
//
// A data set keeps a current row (its cursor) and a state. Changes go into the table model's cache while
// the data set is in edit or insert state and reach the database on Post; Cancel drops them. Moving the
// cursor while editing posts first, as users of the grid expect.

#include "platform/Exceptions.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QSqlTableModel;

namespace kol {

class TDataSource;
class TDataLink;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What a data set tells the data sources attached to it.
enum class TDataEvent {
    StateChange, // state (and with it the active or editing flag) changed
    DataSetChange, // the rows as a whole changed: opened, refreshed, posted, cancelled, deleted
    Scroll, // the cursor moved
    RecordChange, // a field of the current row changed
};

// A database error (open, post, delete, a change outside the edit state) with a German message.
class EDatabaseError : public Exception
{
public:
    using Exception::Exception;
};

class TDataSet : public QObject
{
    Q_OBJECT
public:
    explicit TDataSet(QObject *parent = nullptr);
    ~TDataSet() override;

    // The Qt SQL connection (QSqlDatabase connection name; empty: the default connection) and the table.
    QString ConnectionName() const { return m_connectionName; }
    void SetConnectionName(const QString &name);
    QString TableName() const { return m_tableName; }
    void SetTableName(const QString &name);

    bool Active() const { return m_state != TDataSetState::dsInactive; }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

    TDataSetState State() const { return m_state; }
    bool Editing() const { return m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert; }
    // True after First or when a Prior could not move; likewise Eof after Last or a failed Next.
    // Both are true on an empty or inactive data set.
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecordCount() const;
    // 0-based row of the cursor in the model; -1 when there is none.
    int CurrentRow() const { return m_row; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool CanModify() const { return Active() && !m_readOnly; }
    bool Modified() const { return m_modified; }

    // A detail data set follows the current row of its master: only rows whose MasterLinkDetailField
    // equals the master's MasterLinkMasterField are shown.
    TDataSource *MasterSource() const;
    void SetMasterSource(TDataSource *source);
    void SetMasterLink(const QString &detailField, const QString &masterField);

    void First();
    void Prior();
    void Next();
    void Last();
    // Moves the cursor to a row (clamped); posts pending changes first.
    void MoveTo(int row);
    // Re-reads the table and keeps the cursor on the same record when it still exists.
    void Refresh();
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // Posts a modified record, cancels an unmodified one.
    void CheckBrowseMode();

    QStringList FieldNames() const;
    int FieldIndex(const QString &fieldName) const; // -1 when the field does not exist
    QVariant FieldValue(const QString &fieldName) const;
    QVariant FieldValue(int fieldIndex) const;
    // Needs the edit or insert state (raises EDatabaseError otherwise).
    void SetFieldValue(const QString &fieldName, const QVariant &value);
    void SetFieldValue(int fieldIndex, const QVariant &value);

    // The model the data set works on; valid while the data set exists, filled while it is active.
    QSqlTableModel *Model() const { return m_model; }

    // Internal wiring between data sets, data sources and links.
    void AddSource(TDataSource *source);
    void RemoveSource(TDataSource *source);

private:
    void SetState(TDataSetState state);
    void Notify(TDataEvent event);
    void SetRow(int row, bool notify);
    void ApplyMasterFilter();
    void MasterScrolled();
    void Reselect(const QVariant &key, int fallbackRow);
    QVariant CurrentKey() const;
    int KeyColumn() const;
    void CheckActive() const;

    friend class TMasterLink;

    QString m_connectionName;
    QString m_tableName;
    QSqlTableModel *m_model = nullptr;
    TDataSetState m_state = TDataSetState::dsInactive;
    int m_row = -1;
    bool m_bof = true;
    bool m_eof = true;
    bool m_readOnly = false;
    bool m_modified = false;
    int m_changingModel = 0; // the model is being changed: views' cursor moves are not followed
    QList<TDataSource *> m_sources;
    std::unique_ptr<TDataLink> m_masterLink;
    QString m_detailField;
    QString m_masterField;
};

class TDataSource : public QObject
{
    Q_OBJECT
public:
    using StateChangeEvent = std::function<void(TDataSource *sender)>;

    explicit TDataSource(QObject *parent = nullptr);
    ~TDataSource() override;

    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *dataSet);
    // The data set's state; inactive without data set or while the source is disabled.
    TDataSetState State() const { return m_state; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);

    // Raised whenever State() changes.
    const StateChangeEvent &OnStateChange() const { return m_onStateChange; }
    void SetOnStateChange(StateChangeEvent handler) { m_onStateChange = std::move(handler); }
    const StateChangeEvent &OnDataChange() const { return m_onDataChange; }
    void SetOnDataChange(StateChangeEvent handler) { m_onDataChange = std::move(handler); }

    // Internal wiring.
    void AddLink(TDataLink *link);
    void RemoveLink(TDataLink *link);
    void DataEvent(TDataEvent event);

private:
    void UpdateState();

    QPointer<TDataSet> m_dataSet;
    TDataSetState m_state = TDataSetState::dsInactive;
    bool m_enabled = true;
    QList<TDataLink *> m_links;
    StateChangeEvent m_onStateChange;
    StateChangeEvent m_onDataChange;
};

// Connects a control to a data source. The control derives from it and overrides the notifications.
// A link whose data source is destroyed is detached and told so through ActiveChanged.
class TDataLink
{
public:
    TDataLink();
    virtual ~TDataLink();
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    TDataSource *DataSource() const { return m_source; }
    void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const;
    bool Active() const { return m_active; }
    bool Editing() const { return m_editing; }

protected:
    virtual void ActiveChanged() { }
    virtual void DataSetChanged() { }
    virtual void EditingChanged() { }
    virtual void DataSetScrolled() { DataSetChanged(); }
    virtual void RecordChanged() { }

private:
    friend class TDataSource;
    void Event(TDataEvent event);
    void UpdateFlags(bool notify);
    void SourceDestroyed();

    TDataSource *m_source = nullptr;
    bool m_active = false;
    bool m_editing = false;
};

} // namespace kol
