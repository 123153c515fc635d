#pragma once

// The program's one window: a two-page wizard. Page 1 holds the backup folder, the important-folder
// buttons and the four lists; page 2 the status log, and its last-page button "Sichern" runs the backup.

#include "settings/MevForm.h"

#include <QPlainTextEdit>
#include <QStringList>

#include <functional>

class QAction;
class QCheckBox;
class QGroupBox;
class QSpinBox;
class QSplitter;
class QToolButton;
struct BackupJob;

namespace kol {
class TkolDirectoryKeyComboBox;
class TkolParameter;
class TkolTacho;
class TmevWizard;
class TmevWizardPage;
class TStringListBox;
} // namespace kol

// The window's memo: a plain-text memo that, once registered as a drop target, takes files and folders
// dropped from the desktop's file manager. FkolTag says what a drop adds.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TMemo(QWidget *parent = nullptr);

    // What a dropped item adds: the file, the folder (a file's own folder) or the file's extension.
    enum class DropAdds { Nothing = 0, File = 1, Folder = 2, Extension = 3 };
    DropAdds FkolTag = DropAdds::Nothing;

    // Registers the memo as a drop target for files (file drops are refused until then).
    void DragAcceptFiles(bool accept);
    bool AcceptsFileDrops() const { return FAcceptFiles; }
    // Handles the dropped items in order, by FkolTag.
    void DropFiles(const QStringList &names);

    QStringList Lines() const;
    void AddLine(const QString &line);
    void AddLines(const QStringList &lines);

    // How an appended line is shown (the status log shows a line differently from the text it is
    // given); empty: as it is.
    void SetShowLine(std::function<QString(const QString &)> showLine) { m_showLine = std::move(showLine); }
    // Lines of one repeated '-' or '=' are drawn no wider than the memo, whatever their length.
    void SetFitRulers(bool fit);
    static bool IsRuler(const QString &line);

protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void FitRulers(int firstBlock);

    bool FAcceptFiles = false;
    bool m_fitRulers = false;
    int m_rulerWidth = -1;
    std::function<QString(const QString &)> m_showLine;
};

// A status line as the status log shows it: the separator doubled where the backup folder and the
// source path are joined is shown once, and names that are not valid text show the replacement
// character. targetFolder: the backup folder with its trailing separator.
QString StatusLineShown(const QString &line, const QString &targetFolder);

// The important-folder buttons: fixed-size buttons in rows that wrap when the bar is too narrow.
class TFolderButtonBar : public QWidget
{
    Q_OBJECT

public:
    explicit TFolderButtonBar(QWidget *parent = nullptr);
    // A button; rowEnd: the row ends after it.
    QToolButton *AddButton(QAction *action, const QString &name, bool rowEnd);
    // Lays the buttons out for the given width and takes the height they need.
    void ArrangeFor(int width);
    // All buttons share one size: at least 99 x 21, and as large as the widest caption needs.
    QSize ButtonSize() const;

    static constexpr int kButtonWidth = 99;
    static constexpr int kButtonHeight = 21;

protected:
    void changeEvent(QEvent *e) override;

private:
    QList<QToolButton *> FButtons;
    QList<bool> FRowEnds;
};

class Tam_Main : public kol::TMevForm
{
    Q_OBJECT

public:
    explicit Tam_Main(QWidget *parent = nullptr);
    ~Tam_Main() override;

    kol::TmevWizard *wz;
    kol::TmevWizardPage *wz_1;
    kol::TmevWizardPage *wz_2;
    QGroupBox *gb_Ziel;
    QGroupBox *gb_Ext;
    TMemo *me_Ext;
    QGroupBox *gb_Dir;
    TMemo *me_Dir;
    QGroupBox *gb_Einzel;
    TMemo *me_Einzel;
    QSplitter *sp_Listen; // its handles are Splitter1 to Splitter3
    QGroupBox *gb_Status;
    TMemo *me_Status;
    kol::TkolParameter *PAR;
    kol::TStringListBox *sl;
    QGroupBox *gb_Blacklist;
    TMemo *me_Blacklist;
    kol::TkolDirectoryKeyComboBox *ed_ZielDir;
    QGroupBox *gb_WichtigeVerzeichnisse;
    TFolderButtonBar *tb_WichtigeDateien;
    QAction *ax_EigeneDateien;
    QAction *ax_EigeneBilder;
    QAction *ax_EigeneMusik;
    QAction *ax_EigeneVideos;
    QAction *ax_Anwendungsdaten;
    QAction *ax_VirtualStore;
    QAction *ax_TempDir;
    QAction *ax_AlleLaufwerke;
    QAction *ax_Standardwerte;
    kol::TkolTacho *tacho;
    QCheckBox *cb_Versionen; // "Ersetzte Dateien aufbewahren"
    QSpinBox *se_VersionenTage; // how many days kept copies stay

    bool Geaendert() const { return FGeaendert; }

    // The smallest size of the window: it fits a screen of 1024 x 700 with its frame. The width grows with
    // the longest caption of a list.
    static constexpr int kMinWidth = 320;
    static constexpr int kMinHeight = 520;
    // Moves and shrinks the window so that it lies, with its frame, inside the available area of the
    // screen it opens on.
    void ClampToScreen();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void BuildWindow();
    void BuildPage1();
    void BuildPage2();
    void BuildActions();

    // Handlers
    void MevFormAfterCreate();
    void MevFormDestroy();
    void MevFormResize();
    void wz_1Changing(bool &AllowChange);
    void wz_2ChangeBack();
    void wzLastAction();
    void PARBeforeLaden();

    // The backup run
    void Sichern();
    BackupJob JobOfControls() const;

    void SetGeaendert(bool value);
    void ExplorerStarten(const QString &folder);
    // Opens one of the user's folders; offers to create it when it is missing.
    void BenutzerVerzeichnisStarten(const QString &folder);
    void ShareListHeight();
    bool FrameKnown() const;
    void UpdateMinimumSize();
    void ClampWhenFramed();
    void SetTabOrderOfPages();

    bool FGeaendert = false;
    bool FRunning = false; // a run is on the stack: nothing it uses may go away
    bool FCloseAfterRun = false; // the window was closed during the run and closes when it ends
    bool m_listHeightsMoved = false;
    int m_frameChecks = 0;
};
