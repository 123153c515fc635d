#pragma once

// Edit fields with a button inside their right edge that opens a dialog: TmevFileEdit picks a file with
// the file-open dialog, TmevDirectoryEdit a folder with the folder picker (settings in TmevDirectoryDlg).
// Both can write the chosen path back with a leading well-known folder replaced by its environment
// variable (%APPDATA%\Programm\x.ini), so that a stored path stays valid for other users and machines.

#include <QFlags>
#include <QLineEdit>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QEvent;
class QResizeEvent;
struct QMetaObject;

namespace kol {

// ---- Folding paths into environment variables -----------------------------------------------------

// The variables FoldEnvironmentStrings tries, in this order: "%ALLUSERSPROFILE%", "%APPDATA%",
// "%CommonProgramFiles%", "%CommonProgramFiles(x86)%", "%CommonProgramW6432%", "%LOCALAPPDATA%",
// "%ProgramData%", "%ProgramFiles%", "%ProgramFiles(x86)%", "%ProgramW6432%", "%TEMP%", "%USERPROFILE%".
const QStringList &EnvironmentStringNames();

// The path with a leading well-known folder replaced by its variable. For each variable in table order:
// a variable that expands to nothing (not set) is skipped; when its value, ignoring case, begins the
// trimmed path with a separator appended, the first occurrence of the value in the path is replaced by the
// variable's name. Each replacement works on the result of the previous ones; only a text prefix is
// compared, not a folder boundary.
QString FoldEnvironmentStrings(const QString &path);

// ---- Dialog components ----------------------------------------------------------------------------

// A dialog the button edits create and own; Execute shows it modally and tells whether the user confirmed.
class TCommonDialog : public QObject
{
    Q_OBJECT

public:
    explicit TCommonDialog(QObject *owner = nullptr);
    ~TCommonDialog() override;
    virtual bool Execute() = 0;
};

// The file-open dialog (through the dialog seam).
class TOpenDialog : public TCommonDialog
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TOpenDialog(QObject *owner = nullptr);
    ~TOpenDialog() override;

    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &value) { FTitle = value; }
    // "description|pattern|description|pattern..."
    const QString &Filter() const { return FFilter; }
    void SetFilter(const QString &value) { FFilter = value; }
    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &value) { FFileName = value; }
    const QString &InitialDir() const { return FInitialDir; }
    void SetInitialDir(const QString &value) { FInitialDir = value; }
    const QString &DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const QString &value) { FDefaultExt = value; }

    // On confirmation FileName is the chosen file.
    bool Execute() override;

private:
    QString FTitle;
    QString FFilter;
    QString FFileName;
    QString FInitialDir;
    QString FDefaultExt;
};

// ---- The button edit ------------------------------------------------------------------------------

class TmevCustomButtonedEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TmevCustomButtonedEdit(QWidget *parent = nullptr);
    ~TmevCustomButtonedEdit() override;

    // The button inside the right edge (object name "RightButton"); it is enabled while the edit is.
    QAbstractButton *RightButton() const;
    // The button's pictures: normal, disabled, hot.
    const QList<QPixmap> &Images() const { return FImage; }
    // The picture the button shows now: 0 normal, 1 disabled, 2 hot (mouse over it).
    int ButtonImageIndex() const;
    // The dialog component, named after its class without the leading letter ("OpenDialog"); none in
    // the base class. When it is deleted while the edit lives on, a new one takes its place.
    TCommonDialog *DialogComponent() const { return FDialog; }

    // Runs when the button is clicked: BeforeExecute, the dialog, and AfterExecute when confirmed.
    virtual void ButtonClick();

protected:
    // The dialog class to create (a TCommonDialog with an invokable constructor taking the owner).
    virtual const QMetaObject *DialogClass() const;
    virtual void BeforeExecute();
    virtual void AfterExecute();
    // The button's three pictures; the base class has none.
    virtual QList<QPixmap> CreateImages();
    // Loads the pictures name + "0", "1", "2" from the resources, magenta (255, 0, 255) transparent,
    // each sized like the first.
    static QList<QPixmap> LoadImages(const QString &name);

    // Creates the pictures and the dialog through the virtual functions above. A C++ constructor does not
    // reach a subclass's overrides, so every concrete edit calls this at the end of its constructor.
    void InitButtonEdit();

    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void CreateDialog();
    void DropDialog();
    void PlaceButton();

    QList<QPixmap> FImage;
    QPointer<TCommonDialog> FDialog;
    QAbstractButton *m_button;
};

class TmevFileEdit : public TmevCustomButtonedEdit
{
    Q_OBJECT

public:
    explicit TmevFileEdit(QWidget *parent = nullptr);
    ~TmevFileEdit() override;

    TOpenDialog *Dialog() const;
    QString FileName() const { return text(); }
    void SetFileName(const QString &value) { setText(value); }
    bool UseEnvironmentStrings() const { return FUseEnvironmentStrings; }
    void SetUseEnvironmentStrings(bool value) { FUseEnvironmentStrings = value; }

protected:
    const QMetaObject *DialogClass() const override;
    // The folder of the text becomes the dialog's initial folder when it exists.
    void BeforeExecute() override;
    // The text becomes the chosen file (folded with UseEnvironmentStrings).
    void AfterExecute() override;
    QList<QPixmap> CreateImages() override;

private:
    bool FUseEnvironmentStrings = false;
};

// ---- The folder edit ------------------------------------------------------------------------------

enum TBrowseForFolderOption : unsigned {
    bifBrowseForComputer = 0x1,
    bifBrowseForPrinter = 0x2,
    bifDontGoBelowDomain = 0x4,
    bifReturnFSAncestors = 0x8,
    bifReturnOnlyFSDirs = 0x10,
    bifStatusText = 0x20,
    bifBrowseIncludeURLS = 0x40,
    bifEditBox = 0x80,
    bifNewDialogStyle = 0x100,
    bifNoNewFolderButton = 0x200,
    bifNoTranslateTargets = 0x400,
    bifShareable = 0x800,
    bifUseNewUI = 0x1000,
    bifUAHint = 0x2000,
    bifBrowseIncludeFiles = 0x4000,
};
Q_DECLARE_FLAGS(TBrowseForFolderOptions, TBrowseForFolderOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TBrowseForFolderOptions)

// The settings of the folder picker of a TmevDirectoryEdit.
class TmevDirectoryDlg
{
public:
    // The options a folder edit starts with.
    static constexpr TBrowseForFolderOptions DefaultOptions()
    {
        return TBrowseForFolderOptions(bifNewDialogStyle | bifReturnOnlyFSDirs);
    }

    const QString &Caption() const { return FDialogCaption; }
    void SetCaption(const QString &value) { FDialogCaption = value; }
    TBrowseForFolderOptions Options() const { return FBrowseOptions; }
    // Stores value; bifBrowseIncludeURLS brings bifUseNewUI and bifBrowseIncludeFiles along,
    // bifShareable brings bifNewDialogStyle.
    void SetOptions(TBrowseForFolderOptions value);
    // Options are kept with the settings only when they differ from DefaultOptions().
    bool OptionsStored() const { return FBrowseOptions != DefaultOptions(); }
    const QString &RootDir() const { return FRootDir; }
    void SetRootDir(const QString &value) { FRootDir = value; }

    // Copies caption, options and root folder.
    void Assign(const TmevDirectoryDlg &source);

private:
    QString FDialogCaption;
    TBrowseForFolderOptions FBrowseOptions;
    QString FRootDir;
};

class TmevDirectoryEdit : public TmevCustomButtonedEdit
{
    Q_OBJECT

public:
    explicit TmevDirectoryEdit(QWidget *parent = nullptr);
    ~TmevDirectoryEdit() override;

    TmevDirectoryDlg *Dialog() { return &Fdlg; }
    const TmevDirectoryDlg *Dialog() const { return &Fdlg; }
    // Copies caption, options and root folder of value.
    void SetDialog(const TmevDirectoryDlg &value) { Fdlg.Assign(value); }
    QString Directory() const { return text(); }
    void SetDirectory(const QString &value) { setText(value); }
    bool UseEnvironmentStrings() const { return FUseEnvironmentStrings; }
    void SetUseEnvironmentStrings(bool value) { FUseEnvironmentStrings = value; }

    // Opens the folder picker on RootDir (not on the folder in the edit) with Caption as its title; the
    // chosen folder becomes the text (folded with UseEnvironmentStrings).
    void ButtonClick() override;

protected:
    QList<QPixmap> CreateImages() override;

private:
    TmevDirectoryDlg Fdlg;
    bool FUseEnvironmentStrings = false;
};

// The parameter store's row of the file edit (library start-up): its text, and on loading the folder of
// the text as the initial folder of its dialog. The folder edit is saved by the row of all edits.
void RegisterButtonEditRows();

} // namespace kol
