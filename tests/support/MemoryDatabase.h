#pragma once

// A private in-memory SQLite database for the data tests: a connection of its own with a table "items"
// (id, name, qty), closed and removed again when the object goes. Header only: the tests that use it
// link Qt SQL through the data library.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kol::test {

class MemoryDatabase
{
public:
    // The columns of "items"; a test may ask for a name that must not be empty in the database.
    static constexpr const char *kColumns = "id INTEGER PRIMARY KEY, name TEXT, qty INTEGER";
    static constexpr const char *kColumnsNameRequired
        = "id INTEGER PRIMARY KEY, name TEXT NOT NULL, qty INTEGER";

    // The table holds the names given, in order, each with quantity 1.
    explicit MemoryDatabase(const QStringList &names = {}, const char *columns = kColumns)
    {
        static int counter = 0;
        m_name = QStringLiteral("tst_memorydb_%1").arg(++counter);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open())
            qFatal("cannot open the test database");
        Exec(QStringLiteral("CREATE TABLE items (%1)").arg(QLatin1String(columns)));
        for (const QString &n : names)
            Add(n);
    }
    ~MemoryDatabase()
    {
        {
            QSqlDatabase::database(m_name).close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // The table holds n rows named by Rows(n).
    explicit MemoryDatabase(int rows)
        : MemoryDatabase(Rows(rows))
    { }
    MemoryDatabase(const MemoryDatabase &) = delete;
    MemoryDatabase &operator=(const MemoryDatabase &) = delete;

    // "r0", "r1", ... : n row names.
    static QStringList Rows(int n)
    {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << QStringLiteral("r%1").arg(i);
        return out;
    }

    QString Name() const { return m_name; }
    void Exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        if (!q.exec(sql))
            qFatal("%s", qPrintable(q.lastError().text()));
    }
    void Add(const QString &name)
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.prepare(QStringLiteral("INSERT INTO items (name, qty) VALUES (?, 1)"));
        q.addBindValue(name);
        q.exec();
    }
    QString NameOf(int id)
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.exec(QStringLiteral("SELECT name FROM items WHERE id = %1").arg(id));
        return q.next() ? q.value(0).toString() : QString();
    }
    QStringList Names(const QString &table = QStringLiteral("items"))
    {
        QStringList out;
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.exec(QStringLiteral("SELECT name FROM %1 ORDER BY id").arg(table));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

private:
    QString m_name;
};

} // namespace kol::test
