#include "window/ds_Main.h"

#include "engine/BackupRun.h"

#include "controls/kox_DirectoryKeyComboBox.h"
#include "controls/mevWizard.h"
#include "platform/MemoLines.h"
#include "progress/kox_Tacho.h"
#include "settings/kox_Parameter.h"
#include "sys/kox_sys.h"
#include "sys/mevBox.h"
#include "text/kox_str.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <climits>

namespace {

constexpr int kSettingsTag = 99;
const QString kVersionText = QStringLiteral("2016.04.15");

QStringList localFilesOf(const QMimeData *mime)
{
    QStringList names;
    if (!mime || !mime->hasUrls())
        return names;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            names << url.toLocalFile();
    }
    return names;
}

QGroupBox *groupBox(QWidget *parent, const QString &name, const QString &caption)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    return box;
}

TMemo *listMemo(QGroupBox *box, const QString &name)
{
    auto *memo = new TMemo(box);
    memo->setObjectName(name);
    // Tab moves to the next control: a tab character in a path or an extension is never meant.
    memo->setTabChangesFocus(true);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(memo);
    return memo;
}

} // namespace

// ---- TMemo ------------------------------------------------------------------------------------------

TMemo::TMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TMemo::DragAcceptFiles(bool accept)
{
    FAcceptFiles = accept;
}

QStringList TMemo::Lines() const
{
    return kol::MemoLines(this);
}

void TMemo::AddLine(const QString &line)
{
    AddLines(QStringList { line });
}

void TMemo::AddLines(const QStringList &lines)
{
    // The same text as kol::MemoAddLines gives, without reading the whole text back for every call: a
    // backup run appends one line per copied file, and reading it back made the run quadratic.
    // Whether the text ends in a line break is read from the last block: an empty last block follows a
    // break (or is the empty text); a non-empty one ends in a break only with a separator character.
    if (lines.isEmpty())
        return;
    const QString last = document()->lastBlock().text();
    bool endsWithBreak = true;
    if (!last.isEmpty()) {
        switch (last.back().unicode()) {
        case u'\n':
        case QChar::LineSeparator:
        case QChar::ParagraphSeparator:
        case 0xfdd0: // frame start and end marks, read back as line breaks
        case 0xfdd1:
            break;
        default:
            endsWithBreak = false;
        }
    }
    QString add = kol::TextOfLines(lines);
    if (!endsWithBreak)
        add.prepend(QLatin1Char('\n'));
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(add);
    if (QScrollBar *bar = verticalScrollBar())
        bar->setValue(bar->maximum());
}

void TMemo::DropFiles(const QStringList &names)
{
    for (const QString &name : names) {
        switch (FkolTag) {
        case 1:
            if (kol::FileExistsMsg(name, false))
                AddLine(name);
            break;
        case 2:
            if (kol::FileExistsMsg(name, false))
                AddLine(kol::FilePathOf(name));
            else if (kol::DirExistsMsg(name, false))
                AddLine(name);
            break;
        case 3:
            if (kol::FileExistsMsg(name, false))
                AddLine(kol::FileExtOf(name));
            break;
        default:
            break;
        }
    }
}

void TMemo::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasUrls()) {
        // Files are taken only by a registered memo, never pasted as text.
        if (FAcceptFiles && !localFilesOf(e->mimeData()).isEmpty())
            e->acceptProposedAction();
        else
            e->ignore();
        return;
    }
    if (FAcceptFiles) {
        e->ignore();
        return;
    }
    QPlainTextEdit::dragEnterEvent(e);
}

void TMemo::dragMoveEvent(QDragMoveEvent *e)
{
    if (e->mimeData()->hasUrls() || FAcceptFiles) {
        if (FAcceptFiles && !localFilesOf(e->mimeData()).isEmpty())
            e->acceptProposedAction();
        else
            e->ignore();
        return;
    }
    QPlainTextEdit::dragMoveEvent(e);
}

void TMemo::dropEvent(QDropEvent *e)
{
    if (e->mimeData()->hasUrls() || FAcceptFiles) {
        const QStringList names = localFilesOf(e->mimeData());
        if (!FAcceptFiles || names.isEmpty()) {
            e->ignore();
            return;
        }
        e->acceptProposedAction();
        kol::Guarded([&] { DropFiles(names); });
        return;
    }
    QPlainTextEdit::dropEvent(e);
}

// ---- TFolderButtonBar --------------------------------------------------------------------------------

TFolderButtonBar::TFolderButtonBar(QWidget *parent)
    : QWidget(parent)
{ }

QToolButton *TFolderButtonBar::AddButton(QAction *action, const QString &name, bool rowEnd)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    button->setAutoRaise(false);
    button->setStyleSheet(QStringLiteral("QToolButton { padding: 0px 1px; }"));
    // A caption wider than the fixed button is set a little narrower rather than cut.
    QFont font = button->font();
    for (int size = font.pointSize(); size > 6; --size) {
        if (QFontMetrics(font).horizontalAdvance(action->text()) <= kButtonWidth - 6)
            break;
        font.setPointSize(size - 1);
    }
    button->setFont(font);
    FButtons.append(button);
    FRowEnds.append(rowEnd);
    return button;
}

void TFolderButtonBar::ArrangeFor(int width)
{
    int x = 0;
    int y = 0;
    for (int i = 0; i < FButtons.size(); ++i) {
        if (x > 0 && x + kButtonWidth > width) {
            x = 0;
            y += kButtonHeight;
        }
        FButtons.at(i)->move(x, y);
        x += kButtonWidth;
        if (FRowEnds.at(i) && i + 1 < FButtons.size()) {
            x = 0;
            y += kButtonHeight;
        }
    }
    const int height = FButtons.isEmpty() ? 0 : y + kButtonHeight;
    resize(qMax(width, kButtonWidth), height);
}

// ---- Tam_Main --------------------------------------------------------------------------------------

Tam_Main::Tam_Main(QWidget *parent)
    : kol::TMevForm(parent)
{
    setObjectName(QStringLiteral("am_Main"));
    setWindowTitle(QStringLiteral("am_Main"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);

    BuildWindow();

    resize(545, 757);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(545 / 2, 757 / 2));
    }

    SetOnAfterCreate([this](kol::TMevForm *) { MevFormAfterCreate(); });
    SetOnDestroy([this](kol::TMevForm *) { MevFormDestroy(); });
    SetOnResize([this](kol::TMevForm *) { MevFormResize(); });
}

Tam_Main::~Tam_Main()
{
    DoDestroy();
}

void Tam_Main::BuildWindow()
{
    wz = new kol::TmevWizard(this);
    wz->setObjectName(QStringLiteral("wz"));
    wz_1 = new kol::TmevWizardPage(wz);
    wz_1->setObjectName(QStringLiteral("wz_1"));
    wz_2 = new kol::TmevWizardPage(wz);
    wz_2->setObjectName(QStringLiteral("wz_2"));
    wz->BtnNext()->SetLast_Caption(QStringLiteral("Sichern"));
    wz->BtnNext()->SetLast_TAction(true);
    wz->SetOnLastAction([this](kol::TmevWizard *) { wzLastAction(); });
    wz_1->SetOnChanging([this](kol::TmevWizardPage *, bool &allow) { wz_1Changing(allow); });
    wz_2->SetOnChangeBack([this](kol::TmevWizardPage *) { wz_2ChangeBack(); });

    BuildActions();
    BuildPage1();
    BuildPage2();

    PAR = new kol::TkolParameter(this);
    PAR->setObjectName(QStringLiteral("PAR"));
    PAR->SetTagInclusive(kSettingsTag);
    PAR->SetTagExclusive(0);
    PAR->SetFormPosSizeSave(true);
    PAR->SetOnBeforeLaden([this](QObject *) { PARBeforeLaden(); });
    PAR->SetOnAfterLaden([this](QObject *) { SetGeaendert(false); });
    PAR->SetOnAfterSpeichern([this](QObject *) { SetGeaendert(false); });

    sl = new kol::TStringListBox(this);
    sl->setObjectName(QStringLiteral("sl"));

    tacho = new kol::TkolTacho(this);
    tacho->setObjectName(QStringLiteral("tacho"));
}

void Tam_Main::BuildActions()
{
    auto action = [this](const char *name, const QString &caption, const std::function<QString()> &folder) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        if (folder) {
            connect(a, &QAction::triggered, this,
                [this, folder] { kol::Guarded([&] { ExplorerStarten(folder()); }); });
        }
        return a;
    };
    ax_EigeneDateien
        = action("ax_EigeneDateien", QStringLiteral("Eigene Dokumente"), kol::MyDocumentsDirectory);
    ax_EigeneBilder = action("ax_EigeneBilder", QStringLiteral("Eigene Bilder"), kol::MyPicturesDirectory);
    ax_EigeneMusik = action("ax_EigeneMusik", QStringLiteral("Eigene Musik"), kol::MyMusicDirectory);
    ax_EigeneVideos = action("ax_EigeneVideos", QStringLiteral("Eigene Videos"), kol::MyVideosDirectory);
    ax_Anwendungsdaten
        = action("ax_Anwendungsdaten", QStringLiteral("Anwendungsdaten"), kol::AppDataDirectory);
    ax_VirtualStore = action("ax_VirtualStore", QStringLiteral("Virtual Store"), kol::VirtualStoreDirectory);
    ax_TempDir = action("ax_TempDir", QStringLiteral("Temporäre Dateien"), kol::TempDirectory);
    ax_AlleLaufwerke = action("ax_AlleLaufwerke", QStringLiteral("Alle Laufwerke"), {});
    connect(ax_AlleLaufwerke, &QAction::triggered, this, [] {
        kol::Guarded([] {
            kol::kolDateiStarten(kol::WindowsDirectory() + QStringLiteral("EXPLORER.EXE"),
                QStringLiteral("/n, /e, /select, c:\\"), QString(), true);
        });
    });
    ax_Standardwerte = action("ax_Standardwerte", QStringLiteral("Standardwerte"), {});
    ax_Standardwerte->setProperty("Category", QStringLiteral("Config"));
}

void Tam_Main::BuildPage1()
{
    auto *page = new QVBoxLayout(wz_1);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    gb_Ziel = groupBox(wz_1, QStringLiteral("gb_Ziel"), QStringLiteral("Zielverzeichnis wählen"));
    gb_Ziel->setFixedHeight(49);
    ed_ZielDir = new kol::TkolDirectoryKeyComboBox(gb_Ziel);
    ed_ZielDir->setObjectName(QStringLiteral("ed_ZielDir"));
    ed_ZielDir->setFrameShape(QFrame::NoFrame);
    ed_ZielDir->setGeometry(2, 18, 541, 25);
    ed_ZielDir->SetkolPAR_Save_Keys(true);
    kol::SetTag(ed_ZielDir, kSettingsTag);
    gb_Ziel->installEventFilter(this);
    page->addWidget(gb_Ziel);

    // Keeping replaced copies, below the backup folder. The row is moved to the end of the page's
    // children when the page is built, so that the settings walk writes its keys after the lists and
    // older settings files keep their order.
    auto *versionen = new QWidget(wz_1);
    versionen->setObjectName(QStringLiteral("pn_Versionen"));
    // Like the lists, the row never keeps the window from being made narrow.
    versionen->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto *versionenRow = new QHBoxLayout(versionen);
    versionenRow->setContentsMargins(6, 2, 6, 2);
    cb_Versionen = new QCheckBox(QStringLiteral("Ersetzte Dateien aufbewahren"), versionen);
    cb_Versionen->setObjectName(QStringLiteral("cb_Versionen"));
    se_VersionenTage = new QSpinBox(versionen);
    se_VersionenTage->setObjectName(QStringLiteral("se_VersionenTage"));
    se_VersionenTage->setRange(BackupJob::kVersionenTageMin, BackupJob::kVersionenTageMax);
    se_VersionenTage->setValue(BackupJob::kVersionenTageDefault);
    se_VersionenTage->setEnabled(false);
    auto *versionenTage = new QLabel(QStringLiteral("Tage"), versionen);
    versionenTage->setBuddy(se_VersionenTage);
    versionenRow->addWidget(cb_Versionen);
    versionenRow->addWidget(se_VersionenTage);
    versionenRow->addWidget(versionenTage);
    versionenRow->addStretch(1);
    connect(cb_Versionen, &QCheckBox::toggled, se_VersionenTage, &QWidget::setEnabled);
    kol::SetTag(cb_Versionen, kSettingsTag);
    kol::SetTag(se_VersionenTage, kSettingsTag);
    page->addWidget(versionen);
    const auto versionenLast = qScopeGuard([versionen] { versionen->raise(); });

    gb_WichtigeVerzeichnisse = groupBox(
        wz_1, QStringLiteral("gb_WichtigeVerzeichnisse"), QStringLiteral("Wichtige Verzeichnisse"));
    gb_WichtigeVerzeichnisse->setFixedHeight(64);
    tb_WichtigeDateien = new TFolderButtonBar(gb_WichtigeVerzeichnisse);
    tb_WichtigeDateien->setObjectName(QStringLiteral("tb_WichtigeDateien"));
    tb_WichtigeDateien->move(2, 15);
    const QList<QAction *> actions = { ax_EigeneDateien, ax_EigeneBilder, ax_EigeneMusik, ax_EigeneVideos,
        ax_Anwendungsdaten, ax_VirtualStore, ax_TempDir, ax_AlleLaufwerke };
    for (int i = 0; i < actions.size(); ++i)
        tb_WichtigeDateien->AddButton(actions.at(i), QStringLiteral("ToolButton%1").arg(i + 1), i == 3);
    gb_WichtigeVerzeichnisse->installEventFilter(this);
    page->addWidget(gb_WichtigeVerzeichnisse);

    sp_Listen = new QSplitter(Qt::Vertical, wz_1);
    sp_Listen->setObjectName(QStringLiteral("sp_Listen"));
    sp_Listen->setHandleWidth(3);
    sp_Listen->setChildrenCollapsible(false);
    gb_Ext = groupBox(sp_Listen, QStringLiteral("gb_Ext"),
        QStringLiteral("Dateierweiterungen, die nicht gesichert werden sollen"));
    me_Ext = listMemo(gb_Ext, QStringLiteral("me_Ext"));
    gb_Dir = groupBox(
        sp_Listen, QStringLiteral("gb_Dir"), QStringLiteral("Verzeichnisse, die gesichert werden sollen"));
    me_Dir = listMemo(gb_Dir, QStringLiteral("me_Dir"));
    gb_Einzel = groupBox(
        sp_Listen, QStringLiteral("gb_Einzel"), QStringLiteral("Einzeldateien, die Gesichert werden sollen"));
    me_Einzel = listMemo(gb_Einzel, QStringLiteral("me_Einzel"));
    gb_Blacklist = groupBox(sp_Listen, QStringLiteral("gb_Blacklist"),
        QStringLiteral("Dateien und Pfade die folgende Zeichenkette enthalten werden nicht mit "
                       "gesichert"));
    me_Blacklist = listMemo(gb_Blacklist, QStringLiteral("me_Blacklist"));
    // From top to bottom: single files, folders, extensions, fragments.
    for (QGroupBox *box : { gb_Einzel, gb_Dir, gb_Ext, gb_Blacklist })
        sp_Listen->addWidget(box);
    // The settings walk follows the children's order (their stacking order, which does not matter for
    // boxes side by side): extensions, folders, single files, fragments.
    for (QGroupBox *box : { gb_Ext, gb_Dir, gb_Einzel, gb_Blacklist })
        box->raise();
    for (int i = 0; i < 3; ++i)
        sp_Listen->handle(i + 1)->setObjectName(QStringLiteral("Splitter%1").arg(i + 1));
    sp_Listen->setStretchFactor(0, 0);
    sp_Listen->setStretchFactor(1, 0);
    sp_Listen->setStretchFactor(2, 0);
    sp_Listen->setStretchFactor(3, 1);
    sp_Listen->setSizes({ 120, 120, 120, 200 });
    page->addWidget(sp_Listen, 1);

    for (TMemo *memo : { me_Einzel, me_Dir, me_Ext, me_Blacklist })
        kol::SetTag(memo, kSettingsTag);
    connect(me_Einzel, &QPlainTextEdit::textChanged, this, [this] { SetGeaendert(true); });
    connect(me_Dir, &QPlainTextEdit::textChanged, this, [this] { SetGeaendert(true); });
    connect(me_Ext, &QPlainTextEdit::textChanged, this, [this] { SetGeaendert(true); });
    connect(me_Blacklist, &QPlainTextEdit::textChanged, this, [this] { SetGeaendert(true); });

    // Tab order of the boxes: target, folders, extensions, single files, fragments, important folders.
    setTabOrder(ed_ZielDir, me_Dir);
    setTabOrder(me_Dir, me_Ext);
    setTabOrder(me_Ext, me_Einzel);
    setTabOrder(me_Einzel, me_Blacklist);
}

void Tam_Main::BuildPage2()
{
    auto *page = new QVBoxLayout(wz_2);
    page->setContentsMargins(0, 0, 0, 0);
    gb_Status = groupBox(wz_2, QStringLiteral("gb_Status"), QStringLiteral("Meldungen"));
    me_Status = listMemo(gb_Status, QStringLiteral("me_Status"));
    me_Status->setUndoRedoEnabled(false);
    page->addWidget(gb_Status);
}

bool Tam_Main::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Resize && (watched == gb_Ziel || watched == gb_WichtigeVerzeichnisse))
        MevFormResize();
    return kol::TMevForm::eventFilter(watched, e);
}

void Tam_Main::MevFormAfterCreate()
{
    setWindowTitle(kol::FileNameOnly(kol::ApplicationFilePath()) + QStringLiteral(" ") + kVersionText
        + QStringLiteral(" auf ") + kol::LocalComputerName());
    me_Einzel->DragAcceptFiles(true);
    me_Dir->DragAcceptFiles(true);
    me_Ext->DragAcceptFiles(true);
    me_Einzel->FkolTag = 1;
    me_Dir->FkolTag = 2;
    me_Ext->FkolTag = 3;
    for (TMemo *memo : { me_Einzel, me_Dir, me_Ext })
        memo->setAcceptDrops(true);
    PAR->Laden();
}

void Tam_Main::MevFormDestroy()
{
    kol::Guarded([this] { PAR->Speichern(); });
}

void Tam_Main::MevFormResize()
{
    if (!ed_ZielDir || !tb_WichtigeDateien)
        return;
    kol::StretchToParent(ed_ZielDir);
    const int top = qMax(15, gb_WichtigeVerzeichnisse->contentsRect().top());
    tb_WichtigeDateien->move(2, top);
    tb_WichtigeDateien->ArrangeFor(gb_WichtigeVerzeichnisse->width() - 4);
    gb_WichtigeVerzeichnisse->setFixedHeight(tb_WichtigeDateien->height() + 20);
}

void Tam_Main::PARBeforeLaden()
{
    me_Ext->clear();
    me_Dir->clear();
    me_Einzel->clear();
    me_Status->clear();
}

void Tam_Main::SetGeaendert(bool value)
{
    FGeaendert = value;
}

void Tam_Main::ExplorerStarten(const QString &folder)
{
    kol::kolDateiStarten(kol::WindowsDirectory() + QStringLiteral("EXPLORER.EXE"), folder, QString(), true);
}

// ---- The backup run -----------------------------------------------------------------------------------

void Tam_Main::wz_1Changing(bool &AllowChange)
{
    AllowChange = false;
    const QString key = ed_ZielDir->Key();
    if (kol::CheckTargetDirectory(key, true))
        AllowChange = true;
    else
        ed_ZielDir->setFocus();
}

void Tam_Main::wz_2ChangeBack()
{
    wz->BtnCancel()->SetCaption(QStringLiteral("Abbrechen"));
}

void Tam_Main::wzLastAction()
{
    wz->DisableLastAction(true);
    const auto afterRun = qScopeGuard([this] {
        wz->DisableLastAction(false);
        // A close asked for during the run, once the run is off the stack.
        if (FCloseAfterRun)
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
    Sichern();
}

namespace {

// The window's part of a run: the status log, the progress window and the information box of a folder
// that cannot be created. Status lines are appended in batches, at most five times a second and before
// the window takes input: every append lays out and scrolls the end of the log, which cost more than the
// copying of small files when done for each file.
class WindowRunListener : public BackupListener
{
public:
    WindowRunListener(TMemo &status, kol::TkolTacho &tacho)
        : m_status(status)
        , m_tacho(tacho)
    {
        m_sinceFlush.start();
    }

    bool CancelRequested() override { return m_tacho.Cancel(); }
    void FolderBegun(const QString &folder) override { m_pending << folder; }
    void BackupFolderSkipped() override
    {
        m_pending << QStringLiteral("(das Sicherungsverzeichnis wird übersprungen)");
    }
    void FolderListed(qsizetype count) override
    {
        Flush();
        m_tacho.Restart(int(qMin<qsizetype>(count, INT_MAX)));
    }
    void FileStep() override
    {
        flushWhenDue();
        m_tacho.Skip();
    }
    void VersionKept(const QString &, const QString &) override { m_versionKept = true; }
    void FileCopied(const QString &target, bool) override
    {
        m_pending << (m_versionKept ? target + TBackupRun::VersionKeptSuffix(false) : target);
        m_versionKept = false;
    }
    void FolderNotCreated(const QString &folder) override
    {
        Flush();
        kol::InfoMessage(
            QStringLiteral("Das Verzeichnis\r") + folder + QStringLiteral("\rkonnte nicht erstellt werden."));
    }
    // The window stays responsive while a large file is copied.
    void CopyProgress(qint64, qint64) override
    {
        flushWhenDue();
        kol::ProcessMessages();
    }

    void Flush()
    {
        if (!m_pending.isEmpty()) {
            m_status.AddLines(m_pending);
            m_pending.clear();
        }
        m_sinceFlush.restart();
    }

private:
    void flushWhenDue()
    {
        if (m_sinceFlush.elapsed() >= kFlushIntervalMs)
            Flush();
    }

    static constexpr qint64 kFlushIntervalMs = 200;
    TMemo &m_status;
    kol::TkolTacho &m_tacho;
    QStringList m_pending;
    QElapsedTimer m_sinceFlush;
    bool m_versionKept = false; // the next copied file kept its old copy
};

} // namespace

BackupJob Tam_Main::JobOfControls() const
{
    BackupJob job;
    job.zielDir = ed_ZielDir->Key();
    job.einzel = me_Einzel->Lines();
    job.dirs = me_Dir->Lines();
    job.ext = me_Ext->Lines();
    job.blacklist = me_Blacklist->Lines();
    job.versionen = cb_Versionen->isChecked();
    job.versionenTage = se_VersionenTage->value();
    return job;
}

void Tam_Main::Sichern()
{
    FRunning = true;
    const auto runEnded = qScopeGuard([this] { FRunning = false; });
    tacho->Start(true);
    auto stopProgress = qScopeGuard([this] { tacho->Stop(false); });
    WindowRunListener listener(*me_Status, *tacho);
    // The lists do not change during the run: the window takes no input while it goes on.
    BackupJob job = JobOfControls();
    RunResult result;
    if (FGeaendert) {
        try {
            PAR->Speichern();
            job.settingsFile = PAR->GetIniDateiName();
        } catch (const kol::Exception &e) {
            result.failed = true;
            result.error = e.Message();
        }
    }
    if (!result.failed) {
        TBackupRun run(std::move(job));
        run.fileList = &sl->Strings();
        result = run.Run(listener);
    }
    listener.Flush();
    stopProgress.dismiss();
    tacho->Stop(false);
    me_Status->AddLines(result.ClosingLines());
    if (!result.unreadable.isEmpty()) {
        QStringList lines { QStringLiteral("Nicht lesbar:") };
        for (const QString &line : result.UnreadableLines())
            lines << QStringLiteral("  ") + line;
        me_Status->AddLines(lines);
    }
    if (result.failed) {
        // The cancel button keeps its caption; the error reaches the user as any failed action does.
        throw kol::Exception(result.error);
    }
    wz->BtnCancel()->SetCaption(QStringLiteral("Beenden"));
}

void Tam_Main::closeEvent(QCloseEvent *e)
{
    if (!FRunning) {
        kol::TMevForm::closeEvent(e);
        return;
    }
    // Closing during a run is the progress window's cancel: the same question; the window closes when
    // the run has ended, written its closing lines and saved the settings.
    e->ignore();
    if (FCloseAfterRun)
        return;
    kol::MessageRequest request;
    request.text = QStringLiteral("Soll die Verarbeitung wirklich abgebrochen werden ?");
    request.type = kol::MsgDlgType::Confirmation;
    request.buttons = kol::MsgDlgButton::Yes | kol::MsgDlgButton::No;
    request.defaultResult = kol::mrYes;
    if (kol::ShowMessageBox(request) != kol::mrYes)
        return;
    tacho->SetAbbruch(true);
    FCloseAfterRun = true;
}
