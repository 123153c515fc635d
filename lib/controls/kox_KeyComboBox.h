#pragma once

// A drop-down combo box over pairs of a key and a text: the user sees and picks texts, the program reads
// and sets keys. With type-ahead over the texts, an optional "[nicht zugeordnet]" entry, navigation,
// a one-slot push and pop of the key, integer and fixed-point views of the key.

#include <QComboBox>
#include <QString>
#include <QStringList>

#include <functional>

class QFocusEvent;
class QKeyEvent;
class QResizeEvent;

namespace kol {

// The largest number of lines the drop-down list shows; never used below 8.
extern int KeyComboDropDownMax;

// Module start-up (called by InitializeLibrary): sets KeyComboDropDownMax to 8.
void InitializeKeyComboBox();

struct TkolKeyString
{
    QString k; // the key
    QString s; // the text
};

using TkolKeyComboBoxDo = std::function<bool(int aIndex, const QString &aKey, const QString &aText)>;

class TkolKeyComboBox : public QComboBox
{
    Q_OBJECT

public:
    using NotifyEvent = std::function<void(QObject *sender)>;

    explicit TkolKeyComboBox(QWidget *parent = nullptr);
    ~TkolKeyComboBox() override;

    // ---- Properties
    const QString &ErsterEintrag() const { return FErsterEintrag; }
    void SetErsterEintrag(const QString &value);
    bool Wraparound() const { return FWraparound; }
    void SetWraparound(bool value) { FWraparound = value; }
    const QString &Key() const { return fKey; }
    void SetKey(const QString &value);
    // How keys (and, in the change processing, texts) are compared: without regard to case for text keys
    // (the default); the path choosers compare path keys as the file system does.
    Qt::CaseSensitivity KeyCaseSensitivity() const { return m_keyCaseSensitivity; }
    void SetKeyCaseSensitivity(Qt::CaseSensitivity value) { m_keyCaseSensitivity = value; }
    int KeyAsInteger() const;
    void SetKeyAsInteger(int value);
    double KeyAsCurrency() const; // rounded to four decimals
    void SetKeyAsCurrency(double value);
    const QStringList &KeyList() const { return fKeyList; }
    QStringList Items() const; // the texts, by position
    bool kolPAR_Save_Keys() const { return FkolPAR_Save_Keys; }
    void SetkolPAR_Save_Keys(bool value) { FkolPAR_Save_Keys = value; }
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int value) { setMaxVisibleItems(value); }
    bool kolEnabled() const { return FkolEnabled; }
    void SetkolEnabled(bool value);
    bool IsNull() const { return fKey.isEmpty(); }
    QString Text() const; // what the text field shows
    const QString &SuchString() const { return fSuchString; }

    // ---- Events
    const NotifyEvent &OnChange() const { return FOnChange; }
    void SetOnChange(NotifyEvent handler) { FOnChange = std::move(handler); }
    const NotifyEvent &OnEnter() const { return FOnEnter; }
    void SetOnEnter(NotifyEvent handler) { FOnEnter = std::move(handler); }
    const NotifyEvent &OnExit() const { return FOnExit; }
    void SetOnExit(NotifyEvent handler) { FOnExit = std::move(handler); }

    // ---- Adding and clearing (no change notification)
    virtual void Clear();
    virtual void AddKey(const QString &aKey, const QString &aText);
    virtual void AddKeyInt(int aKey, const QString &aText);
    void AddKeyString(const TkolKeyString &aKeyString);
    void AddKeyNZ(const QString &aKey);
    void AddKeyIntNZ();
    void AddKeyDplMinutenHH_MM(int aMinuten);

    // ---- Lookups (the selection does not change)
    bool KeyExists(const QString &aKey) const;
    bool KeyExists(int aKey) const;
    QString GetText(const QString &aKey) const;
    QString TextToKey(const QString &aText) const;
    int TextToKeyInt(const QString &aText) const;
    int Count() const { return int(fKeyList.size()); }
    QString GetFirstKey() const;
    QString GetSecondKey() const;
    QString GetFirstKeyNZ() const;
    int GetSecondKeyAsinteger() const;
    int GetSecondKeyWennNurEinEintragAsinteger() const;
    QString GetAllKeysAsSemikolonString() const;
    QString GetSQLFilterAsInteger(const QString &aFeldName) const;
    bool ForEachKeyDo(const TkolKeyComboBoxDo &aDoIt) const;

    // ---- Changing texts (no change notification)
    void SetText(const QString &aKey, const QString &aText);
    void SetKeyBez(const QString &aKey, const QString &aBez);
    void SetKeyAsIntegerBez(int aID, const QString &aBez);

    // ---- Selecting
    bool SelectKey(const QString &aKey);
    bool SelectKey(int aKey);
    void FirstKey();
    void FirstKeyOhneOnChange();
    void SecondKey();
    void LastKey();
    void FirstKeyWennNurEinEintrag(bool aMitOnChange);
    void SecondKeyWennNurEinEintrag(bool aMitOnChange);
    bool NextKey();
    bool PrevKey();
    bool CurrentKey();
    void PushKey();
    void PopKeyOderFirstKey();
    void ResetSuchString();
    void kolBeginUpdate();
    void kolEndUpdate();

    // Raises OnChange unless updating.
    void NotifyChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // The change processing: the key follows the text field, then OnChange (also while updating).
    virtual void Change();

private:
    int IndexOfKey(const QString &key) const;
    int IndexOfText(const QString &text) const; // first equal text (KeyCaseSensitivity)
    int SearchFromTop(const QString &s);
    int SearchCyclic(const QString &s);
    void KeyPressChar(QChar c);
    void SyncIndexKeepingText(int index);
    void ShowEntry(int index);
    void ShowFreeText(const QString &text);
    void CollapseSelection();
    void RaiseEvent(const NotifyEvent &handler);

    QString fKey;
    QStringList fKeyList;
    QString FErsterEintrag;
    QString fSuchString;
    int fSuchPos = 0;
    bool FWraparound = false;
    bool FkolEnabled = true;
    bool FkolUpdating = false;
    bool FkolPAR_Save_Keys = false;
    QString fPushPopKey;
    NotifyEvent FOnChange;
    NotifyEvent FOnEnter;
    NotifyEvent FOnExit;
    Qt::CaseSensitivity m_keyCaseSensitivity = Qt::CaseInsensitive;
};

} // namespace kol
