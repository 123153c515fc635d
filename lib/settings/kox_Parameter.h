#pragma once

// The parameter store: saves the state of its owner's tagged controls into the settings file and restores
// it, optionally with the owner window's position, size and state, and offers typed helpers with which a
// form keeps further values, lists, menus, tool-bar states, sizes, fonts, page indexes and scrambled
// passwords in its section.
//
// Which classes are saved, and how, is a table of rows (a class test, a save and a load). This module
// carries the rows of Qt's own classes; every library control registers its own row at library start-up
// through RegisterParameterRow().

#include "platform/DateTime.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QFont;
class QMenu;
class QTabWidget;
class QToolBar;
class QWidget;

namespace kol {

class TmevIniFile;
class TkolParameter;

// ---- The class table ----------------------------------------------------------------------------------

// Saves or loads one component in the given section of the file in use.
using ParameterRowIo
    = std::function<void(TkolParameter &store, TmevIniFile &ini, const QString &section, QObject *component)>;

struct ParameterRow
{
    QString name; // names the row, e.g. "QPlainTextEdit" or "TkolKeyComboBox"
    std::function<bool(const QObject *)> matches; // the class test (the class or one derived from it)
    ParameterRowIo save;
    ParameterRowIo load;
    // Rows that do not apply to a component that this row matches (e.g. a key combo box is not saved as
    // the QComboBox it derives from).
    QStringList replaces;
    // The component's child objects are parts of it, not components of the form: the walk does not
    // enter them. False for containers such as a tool bar whose children are the form's own controls.
    bool containsParts = true;
};

// Adds a row; a row of the same name is replaced in place. With insertBefore naming a row, the new row is
// tried before that one, else after all others. Rows are tried in table order and each one that matches
// applies on its own.
void RegisterParameterRow(const ParameterRow &row, const QString &insertBefore = QString());
// The names of the rows in table order.
QStringList ParameterRowNames();

// A form's alignment at the left or right edge of the screen (the dynamic property "kolAlign").
enum class TFormAlign { None, Left, Right };
TFormAlign FormAlign(const QWidget *form);
// Stores the alignment; a window is placed at that edge of its screen's available area, full height.
void SetFormAlign(QWidget *form, TFormAlign align);

// ---- The store -----------------------------------------------------------------------------------------

class TkolParameter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString DateiName READ DateiName WRITE SetDateiName)
    Q_PROPERTY(int TagExclusive READ TagExclusive WRITE SetTagExclusive)
    Q_PROPERTY(int TagInclusive READ TagInclusive WRITE SetTagInclusive)
    Q_PROPERTY(bool FormPosSizeSave READ FormPosSizeSave WRITE SetFormPosSizeSave)

public:
    using NotifyEvent = std::function<void(QObject *sender)>;

    // The owner is the form or frame whose children are saved.
    explicit TkolParameter(QObject *owner = nullptr);
    ~TkolParameter() override;

    // ---- Events, fired synchronously inside Laden and Speichern
    const NotifyEvent &OnBeforeLaden() const { return FOnBeforeLaden; }
    void SetOnBeforeLaden(NotifyEvent handler) { FOnBeforeLaden = std::move(handler); }
    const NotifyEvent &OnLaden() const { return FOnLaden; }
    void SetOnLaden(NotifyEvent handler) { FOnLaden = std::move(handler); }
    const NotifyEvent &OnAfterLaden() const { return FOnAfterLaden; }
    void SetOnAfterLaden(NotifyEvent handler) { FOnAfterLaden = std::move(handler); }
    const NotifyEvent &OnBeforeSpeichern() const { return FOnBeforeSpeichern; }
    void SetOnBeforeSpeichern(NotifyEvent handler) { FOnBeforeSpeichern = std::move(handler); }
    const NotifyEvent &OnSpeichern() const { return FOnSpeichern; }
    void SetOnSpeichern(NotifyEvent handler) { FOnSpeichern = std::move(handler); }
    const NotifyEvent &OnAfterSpeichern() const { return FOnAfterSpeichern; }
    void SetOnAfterSpeichern(NotifyEvent handler) { FOnAfterSpeichern = std::move(handler); }

    // ---- Properties
    // A separate settings file; empty or blanks only: the shared settings file.
    const QString &DateiName() const { return FDateiName; }
    void SetDateiName(const QString &value) { FDateiName = value; }
    int TagExclusive() const { return FTagExclusive; }
    void SetTagExclusive(int value) { FTagExclusive = value; }
    int TagInclusive() const { return FTagInclusive; }
    void SetTagInclusive(int value) { FTagInclusive = value; }
    bool FormPosSizeSave() const { return FFormPosSizeSave; }
    void SetFormPosSizeSave(bool value) { FFormPosSizeSave = value; }

    // ---- The walk
    // Restores the owner's tagged controls (and, with FormPosSizeSave, the window geometry).
    void Laden();
    // Erases the section and writes the owner's tagged controls; the file is written in one commit, so a
    // failure leaves the former file as it was. Raises EIniFileException when it cannot be written.
    void Speichern();

    // The owner's class name if the owner is a form or frame (a widget), else empty.
    QString GetSectionName() const;
    // DateiName if it is not empty, else the shared settings file's name.
    QString GetIniDateiName() const;
    Q_INVOKABLE QString IniDateiName() const { return GetIniDateiName(); }
    // The folder of GetIniDateiName() with its trailing separator.
    QString GetIniVerzeichnis() const;
    // Both tags 0: nothing matches; else tag == TagInclusive (when not 0), or tag != TagExclusive (when
    // not 0).
    bool TagMatches(int tag) const;

    // Window geometry in the given section: "__MAXIMIZED", "__ALIGNLEFT", "__ALIGNRIGHT" and, unless
    // maximized, "__WIDTH" (aligned) or "__TOP", "__LEFT", "__WIDTH", "__HEIGHT". Started with the
    // 800 x 600 switch, the main form's geometry is neither saved nor read (it is set to 800 x 600).
    void SpeicherFormPosSize(TmevIniFile &ini, const QString &section);
    void LadeFormPosSize(TmevIniFile &ini, const QString &section);

    // ---- Single values in the store's section (none without a section or with an empty name)
    QString LadeVar(const QString &section, const QString &name, const QString &defaultValue) const;
    QString LadeVar(const QString &name, const QString &defaultValue) const;
    QString LadeVar(const QString &name) const;
    int LadeVarInt(const QString &section, const QString &name, int defaultValue) const;
    int LadeVarInt(const QString &name, int defaultValue) const;
    // "Ja"/"Nein" as well as "1"/"0" (TextIsTrue).
    bool LadeVarBool(const QString &section, const QString &name, bool defaultValue) const;
    bool LadeVarBool(const QString &name, bool defaultValue) const;
    TDateTime LadeVarDate(const QString &name, TDateTime defaultValue) const;

    void SpeicherVar(const QString &section, const QString &name, const QString &value);
    void SpeicherVar(const QString &section, const QString &name, const char *value);
    void SpeicherVar(const QString &section, const QString &name, int value);
    void SpeicherVar(const QString &section, const QString &name, bool value); // "Ja" / "Nein"
    void SpeicherVar(const QString &name, const QString &value);
    void SpeicherVar(const QString &name, const char *value);
    void SpeicherVar(const QString &name, int value);
    void SpeicherVar(const QString &name, bool value);
    void SpeicherVar(const QString &name, TDateTime value); // the date part, short date format
    // Only a text that is not blank, only an integer that is not 0.
    void SpeicherVarNZ(const QString &name, const QString &value);
    void SpeicherVarNZ(const QString &name, const char *value);
    void SpeicherVarNZ(const QString &name, int value);

    // ---- Lists: name + "_" + i (the memo keys); with a section name + "_" + IntToStr2(i).
    // Saving deletes the entries of a former, longer list; loading reads until the first missing entry.
    // Every entry reads back as saved (blanks, quotes, the end marker "@#@" itself).
    void SpeicherStrings(const QString &name, const QStringList *list);
    void SpeicherStrings(const QString &section, const QString &name, const QStringList *list);
    void LadeStrings(const QString &name, QStringList *list) const;
    void LadeStrings(const QString &section, const QString &name, QStringList *list) const;

    // ---- Menus: the captions of the menu's actions whose Tag passes TagMatches (separators left out),
    // under the menu's object name. Loading appends one new action per caption, owned by the menu, with
    // the click handler (sender: the action), Tag = TagInclusive and the dynamic property "AutoHotkeys".
    void SpeicherMenuItems(QMenu *menu);
    void LadeMenuItems(QMenu *menu, const NotifyEvent &onClick, bool autoHotkeys);

    // ---- Tool bars: the checked state of every named tool button ("1"/"0"); a button created for an
    // action without a name of its own is named after the action.
    void SpeicherToolBar(QToolBar *bar);
    void LadeToolBar(QToolBar *bar);

    // ---- Sizes: name + "__HEIGHT" / "__WIDTH"
    void SpeicherHeight(QWidget *control);
    void SpeicherWidth(QWidget *control);
    void LadeHeight(QWidget *control);
    void LadeWidth(QWidget *control, int minWidth);

    // ---- Fonts (FontToText / TextToFont; the colour is kept beside the font)
    void SpeicherFont(const QString &name, const QFont *font, int color = 0);
    void LadeFont(const QString &name, QFont *font, int *color = nullptr);

    // ---- Page controls: the current index under the tab widget's name (default 0)
    void SpeicherActivePageIndex(QTabWidget *pageControl);
    void LadeActivePageIndex(QTabWidget *pageControl);

    // ---- Scrambled passwords (ScrambleToHex / UnscrambleFromHex with the caller's key)
    void SpeicherPasswort(const QString &name, const QString &password, const QString &key);
    QString LadePasswort(const QString &name, const QString &key) const;

protected:
    // Called for every component that passed the filter, after the rows of its class.
    virtual void SpeicherComponent(TmevIniFile &ini, QObject *component, const QString &section);
    virtual void LadeComponent(TmevIniFile &ini, QObject *component, const QString &section);

private:
    QWidget *OwnerForm() const;
    QString SectionOrStandard() const;
    void Fire(const NotifyEvent &handler);
    template <class F> void WalkComponents(F &&f);

    NotifyEvent FOnBeforeLaden;
    NotifyEvent FOnLaden;
    NotifyEvent FOnAfterLaden;
    NotifyEvent FOnBeforeSpeichern;
    NotifyEvent FOnSpeichern;
    NotifyEvent FOnAfterSpeichern;
    QString FDateiName;
    int FTagExclusive = 0;
    int FTagInclusive = 0;
    bool FFormPosSizeSave = false;
};

// Shared by the walk's rows and the helpers.
// Lines under name + "_" + i; saving deletes the keys of former further lines, loading reads until the
// result of the sentinel default "@#@". Every line reads back exactly, also one that is "@#@" itself.
void SaveNumberedLines(
    TmevIniFile &ini, const QString &section, const QString &name, const QStringList &lines);
QStringList LoadNumberedLines(const TmevIniFile &ini, const QString &section, const QString &name);
// The same with the keys name + "_" + IntToStr2(i).
void SaveNumberedLines2(
    TmevIniFile &ini, const QString &section, const QString &name, const QStringList &lines);
QStringList LoadNumberedLines2(const TmevIniFile &ini, const QString &section, const QString &name);

// One entry of a numbered list. Writing quotes an entry that is the end marker, so that it does not end
// the list; reading gives false where the list ends: the key is missing or holds the marker unquoted (as
// the profile functions wrote it).
void WriteListEntry(TmevIniFile &ini, const QString &section, const QString &key, const QString &value);
bool ReadListEntry(const TmevIniFile &ini, const QString &section, const QString &key, QString &value);
// The sentinel default that ends a numbered list on loading.
inline constexpr char16_t kListEndMarker[] = u"@#@";

} // namespace kol
