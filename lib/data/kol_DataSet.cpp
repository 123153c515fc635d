/*
 * Runs a data set over one table of a Qt SQL connection through a QSqlTableModel in manual-submit
 * mode, keeping a cursor row with Bof and Eof flags. It reads all rows at once, holds edits in the
 * model's cache and writes them with submitAll on Post. Each change goes through Notify to the
 * attached data sources. A source first updates its own state, then forwards the event to its
 * links, then calls its data change handler. A detail data set reaches its master's source through
 * a TMasterLink and re-filters and re-reads on every master change or scroll. ModelChange raises
 * m_changingModel around model changes so that MoveTo ignores cursor moves made meanwhile.
 */
#include "data/kol_DataSet.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>

namespace kol {

// Lets a detail data set follow the cursor of its master.
class TMasterLink : public TDataLink
{
public:
    explicit TMasterLink(TDataSet *detail)
        : m_detail(detail)
    { }

protected:
    // Also reached when the master's source is destroyed, because SourceDestroyed reports the loss
    // of activity through ActiveChanged.
    void ActiveChanged() override { m_detail->MasterScrolled(); }
    // TMasterLink does not override DataSetScrolled, whose default calls this, so every cursor
    // move of the master also re-filters the detail.
    void DataSetChanged() override { m_detail->MasterScrolled(); }

private:
    // Not owned: the detail owns this link through m_masterLink.
    TDataSet *m_detail;
};

namespace {

// Scope guard that raises a counter and lowers it again even when an exception leaves the scope.
// Nesting adds up: Post running Reselect holds the counter at 2, then 1, then 0.
struct ModelChange
{
    explicit ModelChange(int &counter)
        : m_counter(counter)
    {
        ++m_counter;
    }
    ~ModelChange() { --m_counter; }
    int &m_counter;
};

// Some drivers leave the message blank, and the raised error text should never end in an empty
// line.
QString ErrorText(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unbekannter Fehler") : text;
}

// QSqlTableModel fetches rows lazily in chunks. Fetching until nothing is left makes rowCount the
// full count, which RecordCount, Last and the clamping in SetRow rely on.
void FetchAll(QSqlTableModel *model)
{
    while (model->canFetchMore())
        model->fetchMore();
}

} // namespace

// ---- TDataSet -------------------------------------------------------------------------------------

TDataSet::TDataSet(QObject *parent)
    : QObject(parent)
{ }

// Iterates over a copy because SetDataSet(nullptr) calls RemoveSource, which changes m_sources
// during the loop.
TDataSet::~TDataSet()
{
    const auto sources = m_sources;
    for (TDataSource *source : sources)
        source->SetDataSet(nullptr);
    m_masterLink.reset();
}

// Closes first so that an open model never belongs to a connection other than the one named; the
// same name leaves an open data set open.
void TDataSet::SetConnectionName(const QString &name)
{
    if (name == m_connectionName)
        return;
    Close();
    m_connectionName = name;
}

// Same rule as for the connection: a new table name closes the data set.
void TDataSet::SetTableName(const QString &name)
{
    if (name == m_tableName)
        return;
    Close();
    m_tableName = name;
}

// The guard is taken before the early return. Opening builds the model and checks the table before
// m_model is replaced, so a failed open leaves the data set closed.
void TDataSet::SetActive(bool active)
{
    const ModelChange change(m_changingModel);
    if (active == Active())
        return;
    if (active) {
        // Looks the connection up without opening it, so a failure to open can be reported with
        // the driver's own error.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (!db.isValid())
            throw EDatabaseError(
                QStringLiteral("Die Datenbankverbindung \"%1\" gibt es nicht.").arg(m_connectionName));
        if (!db.isOpen() && !db.open())
            throw EDatabaseError(QStringLiteral("Die Datenbank kann nicht geöffnet werden:\r%1")
                                     .arg(ErrorText(db.lastError())));
        auto *model = new QSqlTableModel(this, db);
        model->setEditStrategy(QSqlTableModel::OnManualSubmit);
        model->setTable(m_tableName);
        // An empty record means setTable found no fields under that name.
        if (m_tableName.isEmpty() || model->record().isEmpty()) {
            delete model;
            throw EDatabaseError(QStringLiteral("Die Tabelle \"%1\" gibt es nicht.").arg(m_tableName));
        }
        delete m_model;
        m_model = model;
        // The filter is set before the first select, so a detail data set never reads rows outside
        // its master's row.
        ApplyMasterFilter();
        if (!m_model->select()) {
            const QString text = ErrorText(m_model->lastError());
            delete m_model;
            m_model = nullptr;
            throw EDatabaseError(
                QStringLiteral("Die Tabelle \"%1\" kann nicht gelesen werden:\r%2").arg(m_tableName, text));
        }
        FetchAll(m_model);
        // With 3 rows the cursor is on row 0 with Bof true and Eof false. With 0 rows it is -1 and
        // both flags are true.
        m_row = m_model->rowCount() > 0 ? 0 : -1;
        m_bof = true;
        m_eof = m_row < 0;
        m_modified = false;
        SetState(TDataSetState::dsBrowse);
        Notify(TDataEvent::DataSetChange);
    } else {
        // Drops cached inserts and edits so that closing never writes them.
        if (m_model)
            m_model->revertAll();
        m_row = -1;
        m_bof = m_eof = true;
        m_modified = false;
        SetState(TDataSetState::dsInactive);
        // Sources hear of the close while the model still exists. RecordCount already returns 0
        // because the state is inactive.
        Notify(TDataEvent::DataSetChange);
        delete m_model;
        m_model = nullptr;
    }
}

int TDataSet::RecordCount() const
{
    // A model that still exists does not count once the data set is inactive.
    return (m_model && Active()) ? m_model->rowCount() : 0;
}

TDataSource *TDataSet::MasterSource() const
{
    return m_masterLink ? m_masterLink->DataSource() : nullptr;
}

// The link is created on first use and dropped with a null source. MasterScrolled then applies the
// new filter at once if the data set is open.
void TDataSet::SetMasterSource(TDataSource *source)
{
    if (source == MasterSource())
        return;
    if (!source) {
        m_masterLink.reset();
    } else {
        if (!m_masterLink)
            m_masterLink = std::make_unique<TMasterLink>(this);
        m_masterLink->SetDataSource(source);
    }
    MasterScrolled();
}

// Either name left empty turns the master filter off, as ApplyMasterFilter shows.
void TDataSet::SetMasterLink(const QString &detailField, const QString &masterField)
{
    m_detailField = detailField;
    m_masterField = masterField;
    MasterScrolled();
}

// There are three outcomes. Without a master or a field pair, the filter is cleared and all rows
// show. When the master has no current row or the detail field is unknown, "0 = 1" matches
// nothing. Otherwise the detail field must equal the master's current value.
void TDataSet::ApplyMasterFilter()
{
    if (!m_model)
        return;
    TDataSource *master = MasterSource();
    if (!master || m_detailField.isEmpty() || m_masterField.isEmpty()) {
        m_model->setFilter(QString());
        return;
    }
    TDataSet *masterSet = master->DataSet();
    const bool hasRow = masterSet && masterSet->Active() && masterSet->CurrentRow() >= 0;
    // A copy of the model's field carries its type, so formatValue formats the master's value as
    // that field's type; setting the copy's value does not touch the model.
    QSqlField field = m_model->record().field(m_detailField);
    if (!hasRow || field.name().isEmpty()) {
        m_model->setFilter(QStringLiteral("0 = 1"));
        return;
    }
    // The master's value goes through the driver's own quoting, never into the text as it stands.
    QSqlDriver *driver = m_model->database().driver();
    field.setValue(masterSet->FieldValue(m_masterField));
    m_model->setFilter(QStringLiteral("%1 = %2").arg(
        driver->escapeIdentifier(m_detailField, QSqlDriver::FieldName), driver->formatValue(field)));
}

// Pending edits of the detail are cancelled, not posted, before the rows change under them. The
// cursor then goes back to the first row. While the data set is closed this does nothing, because
// SetActive applies the filter on open.
void TDataSet::MasterScrolled()
{
    const ModelChange change(m_changingModel);
    if (!Active())
        return;
    if (Editing())
        Cancel();
    ApplyMasterFilter();
    m_model->select();
    FetchAll(m_model);
    m_row = m_model->rowCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = m_row < 0;
    Notify(TDataEvent::DataSetChange);
}

void TDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Die Datenmenge \"%1\" ist nicht geöffnet.").arg(m_tableName));
}

// StateChange is sent only when the state really changes.
void TDataSet::SetState(TDataSetState state)
{
    if (state == m_state)
        return;
    m_state = state;
    Notify(TDataEvent::StateChange);
}

// A handler may attach or detach sources. The copy keeps the loop valid, and the contains check
// skips sources detached earlier in the same round.
void TDataSet::Notify(TDataEvent event)
{
    const auto sources = m_sources;
    for (TDataSource *source : sources) {
        if (m_sources.contains(source))
            source->DataEvent(event);
    }
}

// Clamps into the row range: with 5 rows, 9 becomes 4 and -3 becomes 0; with 0 rows any row
// becomes -1. Callers in this file pass false and send their own Scroll.
void TDataSet::SetRow(int row, bool notify)
{
    const int count = RecordCount();
    row = count == 0 ? -1 : qBound(0, row, count - 1);
    const bool moved = row != m_row;
    m_row = row;
    if (notify && moved)
        Notify(TDataEvent::Scroll);
}

// CheckBrowseMode posts or cancels a pending edit before the move. Scroll is sent even when the
// cursor was already on row 0.
void TDataSet::First()
{
    CheckActive();
    CheckBrowseMode();
    SetRow(0, false);
    m_bof = true;
    m_eof = RecordCount() == 0;
    Notify(TDataEvent::Scroll);
}

// On an empty data set SetRow yields -1 and both flags end true.
void TDataSet::Last()
{
    CheckActive();
    CheckBrowseMode();
    SetRow(RecordCount() - 1, false);
    m_eof = true;
    m_bof = RecordCount() == 0;
    Notify(TDataEvent::Scroll);
}

// At the end the cursor stays put and only Eof is set. With 3 rows on row 2, Next leaves row 2
// with Eof true and Bof false.
void TDataSet::Next()
{
    CheckActive();
    CheckBrowseMode();
    if (m_row < RecordCount() - 1) {
        SetRow(m_row + 1, false);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
        m_bof = RecordCount() == 0;
    }
    Notify(TDataEvent::Scroll);
}

// The mirror of Next: at row 0 the cursor stays and Bof is set.
void TDataSet::Prior()
{
    CheckActive();
    CheckBrowseMode();
    if (m_row > 0) {
        SetRow(m_row - 1, false);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
        m_eof = RecordCount() == 0;
    }
    Notify(TDataEvent::Scroll);
}

// Cursor moves that views make while the model is being changed are ignored. A row equal to the
// cursor is ignored before any pending edit is posted. Scroll goes out only when clamping still
// leaves a different row.
void TDataSet::MoveTo(int row)
{
    CheckActive();
    if (row == m_row || m_changingModel > 0)
        return;
    CheckBrowseMode();
    const int old = m_row;
    SetRow(row, false);
    if (m_row != old) {
        m_bof = false;
        m_eof = false;
        Notify(TDataEvent::Scroll);
    }
}

// Only a primary key of exactly one column counts. A composite key or no key gives -1, which makes
// Reselect fall back to the row number.
int TDataSet::KeyColumn() const
{
    if (!m_model)
        return -1;
    const QSqlIndex key = m_model->primaryKey();
    if (key.count() != 1)
        return -1;
    return m_model->record().indexOf(key.fieldName(0));
}

QVariant TDataSet::CurrentKey() const
{
    const int column = KeyColumn();
    if (column < 0 || m_row < 0)
        return {};
    return m_model->data(m_model->index(m_row, column), Qt::EditRole);
}

// Re-reads all rows and looks for the key by a linear scan, otherwise keeps the fallback row
// clamped. Bof survives only when it was set and the cursor stayed on row 0. Eof survives only
// when it was set and the cursor is on the new last row. The caller sends the notification.
void TDataSet::Reselect(const QVariant &key, int fallbackRow)
{
    const ModelChange change(m_changingModel);
    const bool wasBof = m_bof;
    const bool wasEof = m_eof;
    const int oldRow = m_row;
    m_model->select();
    FetchAll(m_model);
    int row = fallbackRow;
    const int column = KeyColumn();
    if (column >= 0 && key.isValid() && !key.isNull()) {
        for (int r = 0; r < m_model->rowCount(); ++r) {
            if (m_model->data(m_model->index(r, column), Qt::EditRole) == key) {
                row = r;
                break;
            }
        }
    }
    SetRow(row, false);
    const int count = RecordCount();
    m_bof = count == 0 || (wasBof && m_row == 0 && oldRow == 0);
    m_eof = count == 0 || (wasEof && m_row == count - 1);
}

// CheckBrowseMode runs first, so a pending edit is posted or dropped before the re-read.
void TDataSet::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    Reselect(CurrentKey(), m_row);
    Notify(TDataEvent::DataSetChange);
}

// On an empty data set editing means inserting the first record. m_modified is cleared here, so
// CheckBrowseMode cancels an edit in which no field was set.
void TDataSet::Edit()
{
    CheckActive();
    if (Editing())
        return;
    if (!CanModify())
        throw EDatabaseError(
            QStringLiteral("Die Datenmenge \"%1\" kann nicht geändert werden.").arg(m_tableName));
    if (RecordCount() == 0) {
        Insert();
        return;
    }
    m_modified = false;
    SetState(TDataSetState::dsEdit);
}

// The new cache row goes before the cursor row, or at row 0 when there is none. A detail gets its
// link field filled from the master's current value so the row stays inside the filter.
void TDataSet::Insert()
{
    const ModelChange change(m_changingModel);
    CheckActive();
    CheckBrowseMode();
    if (!CanModify())
        throw EDatabaseError(
            QStringLiteral("Die Datenmenge \"%1\" kann nicht geändert werden.").arg(m_tableName));
    const int row = qMax(m_row, 0);
    if (!m_model->insertRow(row))
        throw EDatabaseError(
            QStringLiteral("In die Datenmenge \"%1\" kann nicht eingefügt werden.").arg(m_tableName));
    m_row = row;
    m_bof = m_eof = false;
    m_modified = false;
    SetState(TDataSetState::dsInsert);
    TDataSource *master = MasterSource();
    if (master && master->DataSet() && master->DataSet()->Active() && !m_detailField.isEmpty()) {
        m_model->setData(
            m_model->index(m_row, FieldIndex(m_detailField)), master->DataSet()->FieldValue(m_masterField));
    }
    Notify(TDataEvent::DataSetChange);
}

// The cursor is moved to the last row before the new row is added after it.
void TDataSet::Append()
{
    const ModelChange change(m_changingModel);
    CheckActive();
    CheckBrowseMode();
    SetRow(RecordCount() - 1, false);
    if (!CanModify())
        throw EDatabaseError(
            QStringLiteral("Die Datenmenge \"%1\" kann nicht geändert werden.").arg(m_tableName));
    const int row = RecordCount();
    if (!m_model->insertRow(row))
        throw EDatabaseError(
            QStringLiteral("In die Datenmenge \"%1\" kann nicht eingefügt werden.").arg(m_tableName));
    m_row = row;
    m_bof = m_eof = false;
    m_modified = false;
    SetState(TDataSetState::dsInsert);
    Notify(TDataEvent::DataSetChange);
}

// The key is taken before submitAll. When submitAll fails the error is raised and the state stays
// edit or insert with the cache intact.
void TDataSet::Post()
{
    const ModelChange change(m_changingModel);
    CheckActive();
    if (!Editing())
        return;
    const bool inserting = m_state == TDataSetState::dsInsert;
    const int row = m_row;
    QVariant key = CurrentKey();
    if (!m_model->submitAll())
        throw EDatabaseError(QStringLiteral("Der Datensatz kann nicht gespeichert werden:\r%1")
                                 .arg(ErrorText(m_model->lastError())));
    // A new row whose key was left null gets its key from the database. With the QSQLITE driver
    // the id is read back so that Reselect can find the new record rather than falling back to the
    // old row number.
    if (inserting && key.isNull() && KeyColumn() >= 0
        && m_model->database().driverName() == QLatin1String("QSQLITE")) {
        QSqlQuery query(m_model->database());
        if (query.exec(QStringLiteral("SELECT last_insert_rowid()")) && query.next())
            key = query.value(0);
    }
    Reselect(key, row);
    m_modified = false;
    SetState(TDataSetState::dsBrowse);
    Notify(TDataEvent::DataSetChange);
}

// revertAll drops a cached insert row, so the cursor is clamped again. A cancelled append on row 3
// of 3 rows ends on row 2.
void TDataSet::Cancel()
{
    const ModelChange change(m_changingModel);
    CheckActive();
    if (!Editing())
        return;
    m_model->revertAll();
    SetRow(m_row, false);
    if (RecordCount() == 0)
        m_bof = m_eof = true;
    m_modified = false;
    SetState(TDataSetState::dsBrowse);
    Notify(TDataEvent::DataSetChange);
}

// m_modified is set only by SetFieldValue.
void TDataSet::CheckBrowseMode()
{
    if (!Editing())
        return;
    if (m_modified)
        Post();
    else
        Cancel();
}

// In insert state deleting means dropping the unposted row. A failed remove or submit is reverted
// in the cache before the error is raised.
void TDataSet::Delete()
{
    const ModelChange change(m_changingModel);
    CheckActive();
    if (m_state == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (Editing())
        Cancel();
    if (RecordCount() == 0)
        throw EDatabaseError(QStringLiteral("Die Datenmenge \"%1\" ist leer.").arg(m_tableName));
    if (!CanModify())
        throw EDatabaseError(
            QStringLiteral("Die Datenmenge \"%1\" kann nicht geändert werden.").arg(m_tableName));
    const int row = m_row;
    if (!m_model->removeRow(row) || !m_model->submitAll()) {
        const QString text = ErrorText(m_model->lastError());
        m_model->revertAll();
        throw EDatabaseError(QStringLiteral("Der Datensatz kann nicht gelöscht werden:\r%1").arg(text));
    }
    // No key is passed, so the cursor keeps its row number, clamped. Deleting row 2 of 3 rows
    // leaves it on row 1.
    Reselect(QVariant(), row);
    Notify(TDataEvent::DataSetChange);
}

QStringList TDataSet::FieldNames() const
{
    QStringList names;
    if (!m_model)
        return names;
    const QSqlRecord record = m_model->record();
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

int TDataSet::FieldIndex(const QString &fieldName) const
{
    return m_model ? m_model->record().indexOf(fieldName) : -1;
}

QVariant TDataSet::FieldValue(const QString &fieldName) const
{
    return FieldValue(FieldIndex(fieldName));
}

QVariant TDataSet::FieldValue(int fieldIndex) const
{
    if (!m_model || m_row < 0 || fieldIndex < 0)
        return {};
    return m_model->data(m_model->index(m_row, fieldIndex), Qt::EditRole);
}

// An unknown name on an open data set raises an error naming the field. On a closed one the index
// overload raises the not-open error instead.
void TDataSet::SetFieldValue(const QString &fieldName, const QVariant &value)
{
    const int index = FieldIndex(fieldName);
    if (index < 0 && Active())
        throw EDatabaseError(QStringLiteral("Das Feld \"%1\" gibt es nicht.").arg(fieldName));
    SetFieldValue(index, value);
}

// Every successful write marks the record modified, so a later cursor move posts it.
void TDataSet::SetFieldValue(int fieldIndex, const QVariant &value)
{
    CheckActive();
    if (!Editing())
        throw EDatabaseError(QStringLiteral("Die Datenmenge ist nicht im Bearbeitungs- oder Einfügemodus."));
    if (fieldIndex < 0 || fieldIndex >= m_model->columnCount())
        throw EDatabaseError(QStringLiteral("Das Feld Nr. %1 gibt es nicht.").arg(fieldIndex));
    if (!m_model->setData(m_model->index(m_row, fieldIndex), value, Qt::EditRole))
        throw EDatabaseError(QStringLiteral("Der Wert kann nicht übernommen werden."));
    m_modified = true;
    Notify(TDataEvent::RecordChange);
}

// Duplicates are ignored, so each source hears each event once.
void TDataSet::AddSource(TDataSource *source)
{
    if (!m_sources.contains(source))
        m_sources.append(source);
}

void TDataSet::RemoveSource(TDataSource *source)
{
    m_sources.removeAll(source);
}

// ---- TDataSource ----------------------------------------------------------------------------------

TDataSource::TDataSource(QObject *parent)
    : QObject(parent)
{ }

// Handlers are cleared before teardown. Each link is told through a copy of the list and forgets
// this source, so its own destructor does not call back into it.
TDataSource::~TDataSource()
{
    if (m_dataSet)
        m_dataSet->RemoveSource(this);
    m_dataSet = nullptr;
    m_onStateChange = nullptr;
    m_onDataChange = nullptr;
    const auto links = m_links;
    for (TDataLink *link : links)
        link->SourceDestroyed();
}

// Moves the registration to the new data set, then reports the new state and a DataSetChange so
// that linked controls reload.
void TDataSource::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->RemoveSource(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->AddSource(this);
    UpdateState();
    DataEvent(TDataEvent::DataSetChange);
}

// A disabled source reports the inactive state to its links whatever the data set does.
void TDataSource::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    UpdateState();
    DataEvent(TDataEvent::DataSetChange);
}

// The handler is copied before the call, so a handler that replaces itself does not destroy the
// function that is running.
void TDataSource::UpdateState()
{
    const TDataSetState state = (m_enabled && m_dataSet) ? m_dataSet->State() : TDataSetState::dsInactive;
    if (state == m_state)
        return;
    m_state = state;
    if (m_onStateChange) {
        const StateChangeEvent handler = m_onStateChange;
        Guarded([&] { handler(this); });
    }
}

// The source's own state is updated first, so links that read State() in UpdateFlags see the new
// value. The data change handler runs for every event except StateChange.
void TDataSource::DataEvent(TDataEvent event)
{
    if (event == TDataEvent::StateChange)
        UpdateState();
    const auto links = m_links;
    for (TDataLink *link : links) {
        if (m_links.contains(link))
            link->Event(event);
    }
    if (event != TDataEvent::StateChange && m_onDataChange) {
        const StateChangeEvent handler = m_onDataChange;
        Guarded([&] { handler(this); });
    }
}

void TDataSource::AddLink(TDataLink *link)
{
    if (!m_links.contains(link))
        m_links.append(link);
}

void TDataSource::RemoveLink(TDataLink *link)
{
    m_links.removeAll(link);
}

// ---- TDataLink ------------------------------------------------------------------------------------

TDataLink::TDataLink() = default;

// Detaches so that the source never calls a destroyed link.
TDataLink::~TDataLink()
{
    if (m_source)
        m_source->RemoveLink(this);
}

TDataSet *TDataLink::DataSet() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

// When the link is active both before and after, UpdateFlags reports nothing. DataSetChanged then
// tells the control that the data behind it are different.
void TDataLink::SetDataSource(TDataSource *source)
{
    if (source == m_source)
        return;
    if (m_source)
        m_source->RemoveLink(this);
    m_source = source;
    if (m_source)
        m_source->AddLink(this);
    const bool wasActive = m_active;
    UpdateFlags(true);
    if (wasActive == m_active && m_active)
        DataSetChanged();
}

// The active change is reported before the editing change. Going from inactive straight to edit
// calls ActiveChanged, then EditingChanged.
void TDataLink::UpdateFlags(bool notify)
{
    const TDataSetState state = m_source ? m_source->State() : TDataSetState::dsInactive;
    const bool active = state != TDataSetState::dsInactive;
    const bool editing = state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
    const bool activeChanged = active != m_active;
    const bool editingChanged = editing != m_editing;
    m_active = active;
    m_editing = editing;
    if (!notify)
        return;
    if (activeChanged)
        ActiveChanged();
    if (editingChanged)
        EditingChanged();
}

// Flags are refreshed before dispatch, so overrides see the current Active and Editing values.
void TDataLink::Event(TDataEvent event)
{
    UpdateFlags(true);
    switch (event) {
    case TDataEvent::StateChange:
        break;
    case TDataEvent::DataSetChange:
        DataSetChanged();
        break;
    case TDataEvent::Scroll:
        DataSetScrolled();
        break;
    case TDataEvent::RecordChange:
        RecordChanged();
        break;
    }
}

void TDataLink::SourceDestroyed()
{
    m_source = nullptr;
    UpdateFlags(true);
}

} // namespace kol
