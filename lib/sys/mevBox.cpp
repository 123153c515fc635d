/*
 * A named list of strings whose storage belongs to the base class and is reached only through
 * List(), which throws when no list exists. The base constructor creates no list; TStringListBox
 * creates one in its constructor, so its methods always find storage. A sorted flag changes the
 * rules: switching it on sorts the list and drops duplicates, Add then inserts at the sorted place
 * and ignores repeats, and SetString and Insert throw. Index errors and the missing list are
 * reported as Exception with German texts.
 */
#include "sys/mevBox.h"

#include "platform/Exceptions.h"

#include <algorithm>

namespace kol {

namespace {

// Shared by SetString and Insert, the two operations that would break the sorted order.
const QString kSortedListError = QStringLiteral("Operation für sortierte Listen nicht zulässig");

} // namespace

TmevCustomBox::TmevCustomBox(QObject *owner)
    : QObject(owner)
{ }

TmevCustomBox::~TmevCustomBox() = default;

// Every access goes through here, so a box whose list was never created fails with the component's
// objectName in the message rather than dereferencing null.
QStringList &TmevCustomBox::List() const
{
    if (!FStrings)
        throw Exception(QStringLiteral("Die Liste der Komponente %1 wurde nicht erzeugt.").arg(objectName()));
    return *FStrings;
}

// count is the exclusive upper bound; Insert passes size + 1 so that appending at the end is
// allowed.
void TmevCustomBox::CheckIndex(int index, int count) const
{
    if (index < 0 || index >= count)
        throw Exception(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
}

void TmevCustomBox::SetSorted(bool value)
{
    FSorted = value;
    if (!value)
        return;
    QStringList &list = List();
    std::sort(list.begin(), list.end());
    // std::unique only removes adjacent repeats, which is why the sort comes first; e.g. b, a, b
    // becomes a, b, b and then a, b.
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

void TmevCustomBox::Clear()
{
    List().clear();
}

QString TmevCustomBox::GetString(int index) const
{
    const QStringList &list = List();
    CheckIndex(index, int(list.size()));
    return list.at(index);
}

void TmevCustomBox::SetString(int index, const QString &value)
{
    QStringList &list = List();
    // The sorted check comes after List(), so a missing list is reported before the sorted-list
    // error.
    if (FSorted)
        throw Exception(kSortedListError);
    CheckIndex(index, int(list.size()));
    list[index] = value;
}

int TmevCustomBox::Count() const
{
    return int(List().size());
}

TStringListBox::TStringListBox(QObject *owner)
    : TmevCustomBox(owner)
{
    CreateStrings();
}

void TStringListBox::CreateStrings()
{
    FStrings = std::make_unique<QStringList>();
}

void TStringListBox::SetStrings(const QStringList &strings)
{
    QStringList &list = List();
    // Assigning the list to itself is skipped; otherwise the copy replaces the contents and is
    // re-sorted when sorted mode is on.
    if (&strings == &list)
        return;
    list = strings;
    if (FSorted)
        SetSorted(true);
}

int TStringListBox::Add(const QString &s)
{
    QStringList &list = List();
    if (!FSorted) {
        list.append(s);
        return int(list.size()) - 1;
    }
    // lower_bound relies on the list being sorted; e.g. in a, c, e adding d lands at 3, and adding
    // c returns 1 without inserting.
    const auto place = std::lower_bound(list.begin(), list.end(), s);
    const int index = int(place - list.begin());
    if (place != list.end() && *place == s)
        return index; // already there
    list.insert(index, s);
    return index;
}

void TStringListBox::Insert(int index, const QString &s)
{
    QStringList &list = List();
    if (FSorted)
        throw Exception(kSortedListError);
    // Index may equal the count, e.g. 3 in a list of three appends at the end.
    CheckIndex(index, int(list.size()) + 1);
    list.insert(index, s);
}

void TStringListBox::Delete(int index)
{
    QStringList &list = List();
    CheckIndex(index, int(list.size()));
    list.removeAt(index);
}

int TStringListBox::IndexOf(const QString &s) const
{
    return int(List().indexOf(s));
}

void TStringListBox::Remove(const QString &s)
{
    const int index = IndexOf(s);
    if (index >= 0)
        Delete(index);
}

} // namespace kol
