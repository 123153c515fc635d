/*
 * Keeps a key list that runs parallel to Qt's item list: key i belongs to item i, and every change
 * to one list is made to the other under a KeepDisplay guard. fKey is the selected key; it is
 * empty while the field shows free text such as FErsterEintrag. SetKey changes only the display
 * and raises no event. Edits and picks by the user go through Change, which derives the key from
 * the shown text and always raises OnChange. The Select and navigation methods raise it through
 * NotifyChange, which is silent between kolBeginUpdate and kolEndUpdate.
 */
#include "controls/kox_KeyComboBox.h"

#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "text/kox_date.h"
#include "text/kox_str.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QResizeEvent>

#include <cmath>

namespace kol {

// One value shared by every box; the constructor and AddKey read it.
int KeyComboDropDownMax = 8;

void InitializeKeyComboBox()
{
    KeyComboDropDownMax = 8;
}

namespace {

const QString kNichtZugeordnet = QStringLiteral("[nicht zugeordnet]");

QString upperOf(const QString &text)
{
    return QLocale().toUpper(text);
}

// A decimal integer, 0 when the text is not one.
int decimalOrZero(const QString &text)
{
    bool ok = false;
    // Text that is not a whole number, or is out of int range, fails the conversion: "1.5" gives
    // 0.
    const int v = text.toInt(&ok, 10);
    return ok ? v : 0;
}

// Keeps the combo box's current index and shown text while its list is changed: Qt would select the
// first entry added to an empty list and refresh the field when the current entry's text changes.
class KeepDisplay
{
public:
    explicit KeepDisplay(QComboBox *box)
        : m_box(box)
        , m_index(box->currentIndex())
        , m_text(box->currentText())
    { }
    ~KeepDisplay()
    {
        // An index beyond the shortened list becomes -1: after clear() with entry 2 shown there is
        // no entry 2. The text is checked afterwards because setCurrentIndex rewrites the field.
        if (m_box->currentIndex() != m_index)
            m_box->setCurrentIndex(m_index < m_box->count() ? m_index : -1);
        if (m_box->currentText() != m_text)
            m_box->setEditText(m_text);
    }
    KeepDisplay(const KeepDisplay &) = delete;
    KeepDisplay &operator=(const KeepDisplay &) = delete;

private:
    QComboBox *m_box;
    int m_index;
    QString m_text;
};

} // namespace

TkolKeyComboBox::TkolKeyComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setCompleter(nullptr); // no auto-completion: the type-ahead is our own
    setInsertPolicy(NoInsert); // the entries change only through AddKey
    // Entries are identified by key, so equal texts are allowed.
    setDuplicatesEnabled(true); // texts may repeat
    // qMax keeps a zero or negative global from setting an empty drop-down.
    setMaxVisibleItems(qMax(1, KeyComboDropDownMax));
    // The user picked an entry from the list, or edited the text field.
    connect(this, &QComboBox::activated, this, [this](int) { Change(); });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &) { Change(); });
}

TkolKeyComboBox::~TkolKeyComboBox() = default;

// ---- Properties ---------------------------------------------------------------------------------

void TkolKeyComboBox::SetErsterEintrag(const QString &value)
{
    if (value == FErsterEintrag)
        return;
    FErsterEintrag = value;
    // Replaces the shown text whatever key is selected; fKey stays as it is.
    setEditText(value);
}

void TkolKeyComboBox::SetKey(const QString &value)
{
    const QString v = TrimBlank(value);
    const int i = IndexOfKey(v);
    if (i >= 0) {
        // With the default case setting, SetKey("abc") finds the entry keyed "ABC" but stores
        // "abc".
        fKey = v; // in the letter case it was given
        ShowEntry(i);
    } else if (v.isEmpty()) {
        // An empty key selects the entry keyed "0" (as AddKeyIntNZ adds) when there is one. A
        // non-empty unknown key changes neither fKey nor the display.
        const int j = IndexOfKey(QStringLiteral("0"));
        if (j >= 0) {
            fKey = QStringLiteral("0");
            ShowEntry(j);
        } else {
            fKey.clear();
            ShowFreeText(FErsterEintrag);
        }
    }
}

int TkolKeyComboBox::KeyAsInteger() const
{
    return decimalOrZero(fKey);
}

void TkolKeyComboBox::SetKeyAsInteger(int value)
{
    SetKey(QString::number(value));
}

double TkolKeyComboBox::KeyAsCurrency() const
{
    // The fixed format reads the same in every locale; a key written in the locale's format by an older
    // version is still read as before.
    double value = 0.0;
    // Example: "1.23456" reads as 1.23456, and rounding gives round(12345.6)/10000 = 1.2346.
    if (!TryStrToFloatFixed(fKey, value))
        value = StrToAmount(fKey);
    return std::round(value * 10000.0) / 10000.0;
}

void TkolKeyComboBox::SetKeyAsCurrency(double value)
{
    const QString fixed = FloatToStrFixed(value);
    const QString local = FloatToStr(value);
    // Entries added in the locale's format by older code are still found.
    SetKey(!KeyExists(fixed) && KeyExists(local) ? local : fixed);
}

QStringList TkolKeyComboBox::Items() const
{
    QStringList texts;
    texts.reserve(count());
    for (int i = 0; i < count(); ++i)
        texts.append(itemText(i));
    return texts;
}

void TkolKeyComboBox::SetkolEnabled(bool value)
{
    if (value == FkolEnabled)
        return;
    FkolEnabled = value;
    setEnabled(value);
}

QString TkolKeyComboBox::Text() const
{
    return currentText();
}

// ---- Adding and clearing ------------------------------------------------------------------------

void TkolKeyComboBox::Clear()
{
    {
        // The guard's scope ends before fKey is cleared, so the empty list leaves index -1 and the
        // field then shows FErsterEintrag.
        KeepDisplay keep(this);
        clear();
        fKeyList.clear();
    }
    fKey.clear();
    ShowFreeText(FErsterEintrag);
}

void TkolKeyComboBox::AddKey(const QString &aKey, const QString &aText)
{
    // A key already present (per KeyCaseSensitivity) is ignored, and its text is not updated.
    if (IndexOfKey(aKey) >= 0)
        return;
    {
        KeepDisplay keep(this);
        // The key goes in before the item so that both lists keep the same indexes; the guard
        // stops Qt from selecting the first item added to an empty list.
        fKeyList.append(aKey);
        addItem(aText);
    }
    // Shows the new entry when its key already equals fKey exactly, for example an empty key added
    // while nothing is selected.
    if (fKey == aKey)
        ShowEntry(Count() - 1);
    // Raises a global that was set below 8 back to 8.
    if (KeyComboDropDownMax < 8)
        KeyComboDropDownMax = 8;
    // Example: 3 entries give 3 lines; 20 entries give KeyComboDropDownMax lines.
    SetDropDownCount(qMin(Count(), KeyComboDropDownMax));
}

void TkolKeyComboBox::AddKeyInt(int aKey, const QString &aText)
{
    AddKey(QString::number(aKey), aText);
}

void TkolKeyComboBox::AddKeyString(const TkolKeyString &aKeyString)
{
    AddKey(aKeyString.k, aKeyString.s);
}

void TkolKeyComboBox::AddKeyNZ(const QString &aKey)
{
    // Set directly, since SetErsterEintrag would also overwrite the field.
    FErsterEintrag = kNichtZugeordnet; // stored without refreshing the field
    AddKey(aKey, kNichtZugeordnet);
}

void TkolKeyComboBox::AddKeyIntNZ()
{
    AddKeyNZ(QStringLiteral("0"));
}

void TkolKeyComboBox::AddKeyDplMinutenHH_MM(int aMinuten)
{
    AddKeyInt(aMinuten, MinutenAsHH_MM(aMinuten));
}

// ---- Lookups ------------------------------------------------------------------------------------

int TkolKeyComboBox::IndexOfKey(const QString &key) const
{
    for (int i = 0; i < fKeyList.size(); ++i) {
        // The first match wins.
        if (QString::compare(fKeyList.at(i), key, m_keyCaseSensitivity) == 0)
            return i;
    }
    return -1;
}

int TkolKeyComboBox::IndexOfText(const QString &text) const
{
    for (int i = 0; i < count(); ++i) {
        if (QString::compare(itemText(i), text, m_keyCaseSensitivity) == 0)
            return i;
    }
    return -1;
}

bool TkolKeyComboBox::KeyExists(const QString &aKey) const
{
    return IndexOfKey(aKey) >= 0;
}

bool TkolKeyComboBox::KeyExists(int aKey) const
{
    return KeyExists(QString::number(aKey));
}

QString TkolKeyComboBox::GetText(const QString &aKey) const
{
    const int i = IndexOfKey(aKey);
    return i >= 0 ? itemText(i) : QString();
}

QString TkolKeyComboBox::TextToKey(const QString &aText) const
{
    for (int i = 0; i < count(); ++i) {
        // Texts are matched with SameTrimmedText, not by KeyCaseSensitivity; with repeated texts
        // the first entry's key is returned.
        if (SameTrimmedText(itemText(i), aText))
            return fKeyList.at(i);
    }
    return QString();
}

int TkolKeyComboBox::TextToKeyInt(const QString &aText) const
{
    return decimalOrZero(TextToKey(aText));
}

QString TkolKeyComboBox::GetFirstKey() const
{
    return fKeyList.isEmpty() ? QString() : fKeyList.at(0);
}

QString TkolKeyComboBox::GetSecondKey() const
{
    return fKeyList.size() < 2 ? QString() : fKeyList.at(1);
}

QString TkolKeyComboBox::GetFirstKeyNZ() const
{
    QString first = GetFirstKey();
    // Skips a leading entry keyed empty or "0": keys "0","7" give "7"; a lone "0" gives "0".
    if ((first.isEmpty() || first == QLatin1String("0")) && Count() >= 2)
        return GetSecondKey();
    return first;
}

int TkolKeyComboBox::GetSecondKeyAsinteger() const
{
    return decimalOrZero(GetSecondKey());
}

int TkolKeyComboBox::GetSecondKeyWennNurEinEintragAsinteger() const
{
    return Count() == 2 ? decimalOrZero(GetSecondKey()) : 0;
}

QString TkolKeyComboBox::GetAllKeysAsSemikolonString() const
{
    QString result;
    for (const QString &key : fKeyList)
        result += MakeListField(key);
    return result;
}

QString TkolKeyComboBox::GetSQLFilterAsInteger(const QString &aFeldName) const
{
    const int id = KeyAsInteger();
    // A key of 0, or one that is not a number, gives no filter; key 5 with field "ID" gives
    // "ID=5".
    if (id == 0)
        return QString();
    return aFeldName + QLatin1Char('=') + QString::number(id);
}

bool TkolKeyComboBox::ForEachKeyDo(const TkolKeyComboBoxDo &aDoIt) const
{
    bool all = true;
    // Every entry is visited even after a callback returns false.
    for (int i = 0; i < Count(); ++i) {
        if (!aDoIt(i, fKeyList.at(i), itemText(i)))
            all = false;
    }
    return all;
}

// ---- Changing texts -----------------------------------------------------------------------------

void TkolKeyComboBox::SetText(const QString &aKey, const QString &aText)
{
    const int i = IndexOfKey(aKey);
    if (i < 0)
        return;
    {
        // The guard stops Qt from refreshing the field; the field follows only when aKey equals
        // fKey exactly.
        KeepDisplay keep(this);
        setItemText(i, aText);
    }
    if (fKey == aKey)
        setEditText(aText);
}

void TkolKeyComboBox::SetKeyBez(const QString &aKey, const QString &aBez)
{
    for (int i = 0; i < Count(); ++i) {
        // Keys are matched here with SameTrimmedText, and only the first match is renamed.
        if (SameTrimmedText(fKeyList.at(i), aKey)) {
            {
                KeepDisplay keep(this);
                setItemText(i, aBez);
            }
            if (fKey == aKey)
                setEditText(aBez);
            return;
        }
    }
}

void TkolKeyComboBox::SetKeyAsIntegerBez(int aID, const QString &aBez)
{
    SetKeyBez(QString::number(aID), aBez);
}

// ---- Selecting ----------------------------------------------------------------------------------

bool TkolKeyComboBox::SelectKey(const QString &aKey)
{
    const int i = IndexOfKey(aKey);
    if (i < 0)
        return false;
    // Uses the stored spelling of the key, not the one passed in.
    SetKey(fKeyList.at(i));
    NotifyChange();
    return true;
}

bool TkolKeyComboBox::SelectKey(int aKey)
{
    return SelectKey(QString::number(aKey));
}

void TkolKeyComboBox::FirstKey()
{
    FirstKeyOhneOnChange();
    NotifyChange();
}

void TkolKeyComboBox::FirstKeyOhneOnChange()
{
    if (Count() > 0)
        SetKey(fKeyList.at(0));
}

void TkolKeyComboBox::SecondKey()
{
    if (Count() >= 2)
        SetKey(fKeyList.at(1));
    // Notifies even when there is no second entry.
    NotifyChange();
}

void TkolKeyComboBox::LastKey()
{
    if (Count() > 0)
        SetKey(fKeyList.last());
    NotifyChange();
}

void TkolKeyComboBox::FirstKeyWennNurEinEintrag(bool aMitOnChange)
{
    // Returns without notifying unless there is exactly one entry; SecondKeyWennNurEinEintrag
    // below notifies on request whatever the count.
    if (Count() != 1)
        return;
    SetKey(fKeyList.at(0));
    if (aMitOnChange)
        NotifyChange();
}

void TkolKeyComboBox::SecondKeyWennNurEinEintrag(bool aMitOnChange)
{
    if (Count() == 2)
        SetKey(fKeyList.at(1));
    if (aMitOnChange)
        NotifyChange();
}

bool TkolKeyComboBox::NextKey()
{
    // An unknown fKey gives -1, so NextKey moves to the first entry; with an empty list -1 >= -1
    // returns false.
    const int i = IndexOfKey(fKey);
    if (i >= Count() - 1)
        return false;
    SetKey(fKeyList.at(i + 1));
    NotifyChange();
    return true;
}

bool TkolKeyComboBox::PrevKey()
{
    const int i = IndexOfKey(fKey);
    // -1 or 0 means there is no previous entry, so nothing changes.
    if (i <= 0)
        return false;
    SetKey(fKeyList.at(i - 1));
    NotifyChange();
    return true;
}

bool TkolKeyComboBox::CurrentKey()
{
    const int i = IndexOfKey(fKey);
    // Re-shows the current key, or empty free text when it is unknown; the result is always true.
    if (i >= 0)
        ShowEntry(i);
    else
        ShowFreeText(QString());
    NotifyChange();
    return true;
}

void TkolKeyComboBox::PushKey()
{
    fPushPopKey = fKey;
}

void TkolKeyComboBox::PopKeyOderFirstKey()
{
    // A blank pushed key does nothing, not even FirstKey. A found key is set without notifying,
    // while the FirstKey path notifies.
    if (IsBlank(fPushPopKey))
        return;
    if (KeyExists(fPushPopKey))
        SetKey(fPushPopKey);
    else
        FirstKey();
}

void TkolKeyComboBox::ResetSuchString()
{
    fSuchString.clear();
}

void TkolKeyComboBox::kolBeginUpdate()
{
    // A flag, not a counter: in nested pairs the first kolEndUpdate ends updating.
    FkolUpdating = true;
}

void TkolKeyComboBox::kolEndUpdate()
{
    FkolUpdating = false;
}

void TkolKeyComboBox::NotifyChange()
{
    if (!FkolUpdating)
        RaiseEvent(FOnChange);
}

void TkolKeyComboBox::RaiseEvent(const NotifyEvent &handler)
{
    if (handler)
        Guarded([&] { handler(this); });
}

// ---- Display ------------------------------------------------------------------------------------

void TkolKeyComboBox::ShowEntry(int index)
{
    // Each setter runs only on a difference; the text is compared after setCurrentIndex because
    // that call rewrites the field.
    if (currentIndex() != index)
        setCurrentIndex(index);
    if (currentText() != itemText(index))
        setEditText(itemText(index));
}

void TkolKeyComboBox::ShowFreeText(const QString &text)
{
    if (currentIndex() != -1)
        setCurrentIndex(-1);
    if (currentText() != text)
        setEditText(text);
}

void TkolKeyComboBox::CollapseSelection()
{
    if (QLineEdit *edit = lineEdit()) {
        edit->deselect();
        edit->setCursorPosition(0);
    }
}

// ---- Type-ahead and change processing -----------------------------------------------------------

void TkolKeyComboBox::keyPressEvent(QKeyEvent *event)
{
    // The key is consumed: Backspace restarts the search and never deletes text in the field.
    if (event->key() == Qt::Key_Backspace) {
        fSuchString.clear();
        CollapseSelection();
        event->accept();
        return;
    }
    const QString text = event->text();
    // Only the characters of the Latin-1 range drive the search; control characters (also the
    // Ctrl shortcuts such as paste), the Delete key and everything above 255 reach the text field.
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl or Meta without Alt is a shortcut; characters typed with Ctrl+Alt still search.
    const bool shortcut = (mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier);
    // Example: 'a' (97) searches; '€' (8364) goes to the field.
    if (!shortcut && text.size() == 1 && event->key() != Qt::Key_Delete && text.at(0).unicode() >= 32
        && text.at(0).unicode() <= 255) {
        event->accept();
        KeyPressChar(text.at(0));
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TkolKeyComboBox::KeyPressChar(QChar c)
{
    if (!FWraparound) {
        // Without wraparound the search text grows; trailing characters are dropped until it
        // matches. Entries "BERLIN","BONN": B finds BERLIN, O finds BONN, X gives "BOX", no match,
        // so back to "BO" (BONN again). A character that matches nothing alone empties the search.
        fSuchString += upperOf(QString(c));
        while (SearchFromTop(fSuchString) < 0 && !fSuchString.isEmpty())
            fSuchString.chop(1);
    } else {
        // With wraparound each key press searches for one character, starting after the last hit.
        fSuchString = upperOf(QString(c));
        SearchCyclic(fSuchString);
    }
}

int TkolKeyComboBox::SearchFromTop(const QString &s)
{
    if (s.isEmpty())
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (upperOf(itemText(i)).startsWith(s)) {
            // The typed prefix is selected so that further typing replaces only the rest; Change
            // then raises OnChange even while updating.
            SetKey(fKeyList.at(i));
            if (QLineEdit *edit = lineEdit())
                edit->setSelection(0, int(s.size()));
            Change();
            return i;
        }
    }
    return -1;
}

int TkolKeyComboBox::SearchCyclic(const QString &s)
{
    if (s.isEmpty())
        return -1;
    int hit = -1;
    // fSuchPos starts at 0, so the first search begins at entry 1. Entries "Anna","Adam","Bert": A
    // finds Adam; A again finds nothing after it and wraps to Anna.
    for (int i = fSuchPos + 1; i < count() && hit < 0; ++i) {
        if (upperOf(itemText(i)).startsWith(s))
            hit = i;
    }
    for (int i = 0; i < count() && hit < 0; ++i) {
        if (upperOf(itemText(i)).startsWith(s))
            hit = i;
    }
    if (hit < 0)
        return -1;
    SetKey(fKeyList.at(hit));
    fSuchPos = hit;
    Change();
    return hit;
}

void TkolKeyComboBox::Change()
{
    // Free text that matches no entry gives an empty key; with repeated texts the key of the first
    // such entry is taken.
    const int i = IndexOfText(currentText());
    fKey = i >= 0 ? fKeyList.at(i) : QString();
    if (i >= 0)
        SyncIndexKeepingText(i);
    RaiseEvent(FOnChange);
}

// Points Qt's current index at the entry the key now belongs to, keeping the text as typed; otherwise
// Qt would select that entry once more when the focus leaves and report it as a second change.
void TkolKeyComboBox::SyncIndexKeepingText(int index)
{
    QLineEdit *edit = lineEdit();
    if (!edit || currentIndex() == index)
        return;
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    const int selStart = edit->selectionStart();
    const int selLength = int(edit->selectedText().size());
    setCurrentIndex(index);
    if (edit->text() != text)
        edit->setText(text);
    // With no selection only the cursor is restored. A selection whose cursor sat at its start is
    // set backwards: start 0, length 3, cursor 0 gives setSelection(3, -3).
    if (selStart < 0)
        edit->setCursorPosition(cursor);
    else if (cursor == selStart)
        edit->setSelection(selStart + selLength, -selLength);
    else
        edit->setSelection(selStart, selLength);
}

// ---- Focus and size -----------------------------------------------------------------------------

void TkolKeyComboBox::focusInEvent(QFocusEvent *event)
{
    // Window activation and a closing pop-up do not count as entering, so the search survives them
    // and OnEnter is not raised.
    const bool entered
        = event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    if (entered)
        ResetSuchString();
    QComboBox::focusInEvent(event);
    if (entered)
        RaiseEvent(FOnEnter);
}

void TkolKeyComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        RaiseEvent(FOnExit);
}

void TkolKeyComboBox::resizeEvent(QResizeEvent *event)
{
    QComboBox::resizeEvent(event);
    // Leaves the field with no selection and the cursor at the start of the text.
    CollapseSelection();
}

} // namespace kol
