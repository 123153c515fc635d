#pragma once

// A non-visual component that owns one string list; forms keep lists such as the files of a folder in it.

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace kol {

// Base of the list components: owns the list created by CreateStrings and forwards to it.
class TmevCustomBox : public QObject
{
    Q_OBJECT

public:
    explicit TmevCustomBox(QObject *owner = nullptr);
    ~TmevCustomBox() override;

    // A sorted list keeps its entries in order: Add puts a new entry in its place and ignores a text
    // that is already there; Insert and SetString are not allowed then.
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);

    void Clear();
    QString GetString(int index) const;
    void SetString(int index, const QString &value);
    int Count() const;

protected:
    // The creation step: a derived class creates the owned list in FStrings. A derived constructor
    // calls it, because a constructor of this class cannot reach the derived one.
    virtual void CreateStrings() = 0;
    // The list; raises a German error when it has not been created.
    QStringList &List() const;
    void CheckIndex(int index, int count) const;

    std::unique_ptr<QStringList> FStrings;
    bool FSorted = false;
};

class TStringListBox : public TmevCustomBox
{
    Q_OBJECT

public:
    explicit TStringListBox(QObject *owner = nullptr);

    QStringList &Strings() { return List(); }
    const QStringList &Strings() const { return List(); }
    void SetStrings(const QStringList &strings); // copies the entries

    int Add(const QString &s);
    void Insert(int index, const QString &s);
    void Delete(int index);
    int IndexOf(const QString &s) const;
    void Remove(const QString &s);

protected:
    void CreateStrings() override;
};

} // namespace kol
