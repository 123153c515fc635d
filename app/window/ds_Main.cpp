#include "window/ds_Main.h"

#include "engine/BackupRun.h"
#include "window/DesktopNotification.h"

#include "controls/kox_DirectoryKeyComboBox.h"
#include "controls/mevWizard.h"
#include "platform/MemoLines.h"
#include "progress/kox_Tacho.h"
#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"
#include "sys/kox_sys.h"
#include "sys/mevBox.h"
#include "text/kox_str.h"

#include "platform/Application.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"

#include "platform/Dialogs.h"
#include "platform/PathEncoding.h"
#include "platform/Shell.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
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
    QString add;
    if (m_showLine) {
        QStringList shown;
        shown.reserve(lines.size());
        for (const QString &line : lines)
            shown << m_showLine(line);
        add = kol::TextOfLines(shown);
    } else {
        add = kol::TextOfLines(lines);
    }
    if (!endsWithBreak)
        add.prepend(QLatin1Char('\n'));
    const int firstBlock = document()->blockCount() - 1;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(add);
    if (m_fitRulers)
        FitRulers(firstBlock);
    if (QScrollBar *bar = verticalScrollBar())
        bar->setValue(bar->maximum());
}

bool TMemo::IsRuler(const QString &line)
{
    if (line.size() < 10 || (line.front() != u'-' && line.front() != u'='))
        return false;
    for (const QChar c : line) {
        if (c != line.front())
            return false;
    }
    return true;
}

void TMemo::SetFitRulers(bool fit)
{
    m_fitRulers = fit;
    m_rulerWidth = -1;
    if (fit)
        FitRulers(0);
}

void TMemo::FitRulers(int firstBlock)
{
    // The ruler keeps its text; only its characters are drawn closer together where the log is narrower
    // than the line.
    const int room = viewport()->width() - 2 * int(document()->documentMargin()) - 4;
    m_rulerWidth = viewport()->width();
    const QFontMetricsF fm(font());
    for (QTextBlock block = document()->findBlockByNumber(qMax(0, firstBlock)); block.isValid();
         block = block.next()) {
        // Most lines are paths: their first character decides without copying the line.
        const QChar first = document()->characterAt(block.position());
        if (block.length() <= 10 || (first != u'-' && first != u'='))
            continue;
        const QString text = block.text();
        if (!IsRuler(text))
            continue;
        const qreal natural = fm.horizontalAdvance(text);
        qreal percent = 100;
        if (room > 0 && natural > room)
            percent = qMax<qreal>(1, std::floor(100.0 * room / natural));
        const QTextCharFormat current
            = block.begin() != block.end() ? block.begin().fragment().charFormat() : QTextCharFormat();
        if (current.fontLetterSpacingType() == QFont::PercentageSpacing
            && qFuzzyCompare(current.fontLetterSpacing(), percent))
            continue;
        QTextCharFormat format;
        format.setFontLetterSpacingType(QFont::PercentageSpacing);
        format.setFontLetterSpacing(percent);
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
    }
}

void TMemo::resizeEvent(QResizeEvent *e)
{
    QPlainTextEdit::resizeEvent(e);
    if (m_fitRulers && viewport()->width() != m_rulerWidth)
        FitRulers(0);
}

QString StatusLineShown(const QString &line, const QString &targetFolder)
{
    QString shown = line;
    const QChar separator = kol::SeparatorOf(kol::PathStyle::Native);
    if (targetFolder.endsWith(separator) && shown.size() > targetFolder.size()
        && shown.at(targetFolder.size()) == separator && shown.startsWith(targetFolder))
        shown.remove(targetFolder.size(), 1);
    // A name that is not valid text carries lone surrogates (one per byte that is not UTF-8); a control
    // character would break the line.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown.at(i);
        if (c.isHighSurrogate() && i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() || c.unicode() < 0x20 || c.unicode() == 0x7f)
            shown[i] = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

void TMemo::DropFiles(const QStringList &names)
{
    for (const QString &name : names) {
        switch (FkolTag) {
        case DropAdds::File:
            if (kol::FileExistsMsg(name, false))
                AddLine(name);
            break;
        case DropAdds::Folder:
            if (kol::FileExistsMsg(name, false))
                AddLine(kol::FilePathOf(name));
            else if (kol::DirExistsMsg(name, false))
                AddLine(name);
            break;
        case DropAdds::Extension:
            if (kol::FileExistsMsg(name, false))
                AddLine(kol::FileExtOf(name));
            break;
        case DropAdds::Nothing:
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
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::StrongFocus);
    FButtons.append(button);
    FRowEnds.append(rowEnd);
    return button;
}

QSize TFolderButtonBar::ButtonSize() const
{
    // One font for all captions (the window's); the buttons grow instead of the text shrinking.
    QSize size(kButtonWidth, kButtonHeight);
    for (const QToolButton *button : FButtons)
        size = size.expandedTo(button->sizeHint());
    return size;
}

void TFolderButtonBar::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        ArrangeFor(width());
}

void TFolderButtonBar::ArrangeFor(int width)
{
    const QSize button = ButtonSize();
    int x = 0;
    int y = 0;
    for (int i = 0; i < FButtons.size(); ++i) {
        if (x > 0 && x + button.width() > width) {
            x = 0;
            y += button.height();
        }
        FButtons.at(i)->setFixedSize(button);
        FButtons.at(i)->move(x, y);
        x += button.width();
        if (FRowEnds.at(i) && i + 1 < FButtons.size()) {
            x = 0;
            y += button.height();
        }
    }
    const int height = FButtons.isEmpty() ? 0 : y + button.height();
    resize(qMax(width, button.width()), height);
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

    UpdateMinimumSize();
    resize(545, 757);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(545 / 2, 757 / 2));
    }
    ClampToScreen();

    // Escape acts as the wizard's cancel button.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("sc_Escape"));
    connect(escape, &QShortcut::activated, this, [this] {
        QPushButton *cancel = wz->BtnCancel()->Button();
        if (cancel->isVisible() && cancel->isEnabled())
            cancel->click();
    });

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
            connect(a, &QAction::triggered, this, [this, a, folder] {
                kol::Guarded([&] {
                    if (a->property("kolAnlegen").toBool())
                        BenutzerVerzeichnisStarten(folder());
                    else
                        ExplorerStarten(folder());
                });
            });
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
#ifdef Q_OS_WIN
    connect(ax_AlleLaufwerke, &QAction::triggered, this, [] {
        kol::Guarded([] {
            kol::kolDateiStarten(kol::WindowsDirectory() + QStringLiteral("EXPLORER.EXE"),
                QStringLiteral("/n, /e, /select, c:\\"), QString(), true);
        });
    });
#else
    // The file manager on the root folder; the virtual store exists only on Windows.
    connect(ax_AlleLaufwerke, &QAction::triggered, this,
        [this] { kol::Guarded([this] { ExplorerStarten(QStringLiteral("/")); }); });
    ax_VirtualStore->setEnabled(false);
    ax_VirtualStore->setToolTip(QStringLiteral("Den Virtual Store gibt es nur unter Windows."));
    // The user's own folders are offered to be created when they are missing.
    for (QAction *a :
        { ax_EigeneDateien, ax_EigeneBilder, ax_EigeneMusik, ax_EigeneVideos, ax_Anwendungsdaten })
        a->setProperty("kolAnlegen", true);
#endif
    ax_Standardwerte = action("ax_Standardwerte", QStringLiteral("Standardwerte"), {});
    ax_Standardwerte->setProperty("Category", QStringLiteral("Config"));
}

void Tam_Main::BuildPage1()
{
    auto *page = new QVBoxLayout(wz_1);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    gb_Ziel = groupBox(wz_1, QStringLiteral("gb_Ziel"), QStringLiteral("Zie&lverzeichnis wählen"));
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
        wz_1, QStringLiteral("gb_WichtigeVerzeichnisse"), QStringLiteral("W&ichtige Verzeichnisse"));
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
        QStringLiteral("&Dateierweiterungen, die nicht gesichert werden sollen"));
    me_Ext = listMemo(gb_Ext, QStringLiteral("me_Ext"));
    gb_Dir = groupBox(
        sp_Listen, QStringLiteral("gb_Dir"), QStringLiteral("&Verzeichnisse, die gesichert werden sollen"));
    me_Dir = listMemo(gb_Dir, QStringLiteral("me_Dir"));
    gb_Einzel = groupBox(sp_Listen, QStringLiteral("gb_Einzel"),
        QStringLiteral("&Einzeldateien, die Gesichert werden sollen"));
    me_Einzel = listMemo(gb_Einzel, QStringLiteral("me_Einzel"));
    gb_Blacklist = groupBox(sp_Listen, QStringLiteral("gb_Blacklist"),
        QStringLiteral("Dateien und &Pfade die folgende Zeichenkette enthalten werden nicht mit "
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
    sp_Listen->installEventFilter(this);
    connect(sp_Listen, &QSplitter::splitterMoved, this, [this] { m_listHeightsMoved = true; });
    page->addWidget(sp_Listen, 1);

    for (TMemo *memo : { me_Einzel, me_Dir, me_Ext, me_Blacklist })
        kol::SetTag(memo, kSettingsTag);
    connect(me_Einzel, &QPlainTextEdit::textChanged, this, [this] { SetGeaendert(true); });
    connect(me_Dir, &QPlainTextEdit::textChanged, this, [this] { SetGeaendert(true); });
    connect(me_Ext, &QPlainTextEdit::textChanged, this, [this] { SetGeaendert(true); });
    connect(me_Blacklist, &QPlainTextEdit::textChanged, this, [this] { SetGeaendert(true); });

    for (TMemo *memo : { me_Einzel, me_Dir, me_Ext, me_Blacklist }) {
        memo->setTabChangesFocus(true);
        memo->setMinimumHeight(40);
    }
    // The "..." button of the backup folder is reached with the keyboard too.
    ed_ZielDir->BrowseButton()->setFocusPolicy(Qt::StrongFocus);
}

void Tam_Main::SetTabOrderOfPages()
{
    // Tab order of the boxes: target with its "..." button and the kept versions, folders, extensions,
    // single files, fragments, the eight important folders (the wizard puts its buttons after the page's
    // controls).
    QList<QWidget *> chain = { ed_ZielDir->ComboBox(), ed_ZielDir->BrowseButton(), cb_Versionen,
        se_VersionenTage, me_Dir, me_Ext, me_Einzel, me_Blacklist };
    for (QToolButton *button : tb_WichtigeDateien->findChildren<QToolButton *>())
        chain << button;
    for (int i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain.at(i), chain.at(i + 1));
}

void Tam_Main::BuildPage2()
{
    auto *page = new QVBoxLayout(wz_2);
    page->setContentsMargins(0, 0, 0, 0);
    gb_Status = groupBox(wz_2, QStringLiteral("gb_Status"), QStringLiteral("&Meldungen"));
    me_Status = listMemo(gb_Status, QStringLiteral("me_Status"));
    me_Status->setUndoRedoEnabled(false);
    // The log is read, selected and copied, never typed into; the keyboard cursor stays visible.
    me_Status->setReadOnly(true);
    me_Status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    me_Status->setTabChangesFocus(true);
    me_Status->SetShowLine([this](const QString &line) {
        QString target = ed_ZielDir->Key();
        const QChar separator = kol::SeparatorOf(kol::PathStyle::Native);
        if (!target.isEmpty() && !target.endsWith(separator))
            target += separator;
        return StatusLineShown(line, target);
    });
    me_Status->SetFitRulers(true);
    page->addWidget(gb_Status);
    SetTabOrderOfPages();
}

bool Tam_Main::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Resize && (watched == gb_Ziel || watched == gb_WichtigeVerzeichnisse))
        MevFormResize();
    if (e->type() == QEvent::Resize && watched == sp_Listen)
        ShareListHeight();
    // Another font changes the buttons' size and the height of the box's title: laid out again once all
    // controls have the new font.
    if (e->type() == QEvent::FontChange && watched == gb_WichtigeVerzeichnisse)
        QMetaObject::invokeMethod(
            this,
            [this] {
                UpdateMinimumSize();
                MevFormResize();
            },
            Qt::QueuedConnection);
    return kol::TMevForm::eventFilter(watched, e);
}

void Tam_Main::keyPressEvent(QKeyEvent *e)
{
    // Enter presses the focused button; on the last page it starts "Sichern" unless a memo has the focus.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        QWidget *focus = QApplication::focusWidget();
        if (auto *button = qobject_cast<QAbstractButton *>(focus); button && isAncestorOf(button)) {
            if (button->isEnabled())
                button->click();
            e->accept();
            return;
        }
        if (wz->ActivePage() == wz_2 && !qobject_cast<QPlainTextEdit *>(focus)) {
            QPushButton *next = wz->BtnNext()->Button();
            if (next->isVisible() && next->isEnabled())
                next->click();
            e->accept();
            return;
        }
    }
    kol::TMevForm::keyPressEvent(e);
}

bool Tam_Main::FrameKnown() const
{
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    return !frame.isNull() && frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0
        && frame.bottom() >= 0 && frame.left() <= 100 && frame.top() <= 100 && frame.right() <= 100
        && frame.bottom() <= 100;
}

void Tam_Main::ClampWhenFramed()
{
    // Once the window manager's frame is known, the window is fitted again with its real size. The frame
    // arrives after the window is shown, not always with a move of the window, and the window manager
    // may place the window once more when it frames it: looked at for the first five seconds.
    if (isVisible() && FrameKnown()) {
        const QScreen *screen = QGuiApplication::screenAt(geometry().center());
        const QRect area = (screen ? screen : this->screen())->availableGeometry();
        if (!area.contains(frameGeometry()))
            ClampToScreen();
    }
    if (m_frameChecks++ < 100)
        QTimer::singleShot(50, this, [this] { ClampWhenFramed(); });
}

void Tam_Main::ShareListHeight()
{
    // Until the user moves a splitter: the three upper lists 120 pixels each and the fragment list the
    // rest, or, where that leaves the fragment list less than the others, all four share the height.
    if (m_listHeightsMoved)
        return;
    const int room = sp_Listen->height() - 3 * sp_Listen->handleWidth();
    if (room <= 0)
        return;
    QList<int> sizes;
    if (room - 3 * 120 >= 120) {
        sizes = { 120, 120, 120, room - 3 * 120 };
    } else {
        const int share = room / 4;
        sizes = { share, share, share, room - 3 * share };
    }
    if (sp_Listen->sizes() != sizes)
        sp_Listen->setSizes(sizes);
}

void Tam_Main::UpdateMinimumSize()
{
    // No narrower than the longest caption of a list, so that no caption is cut.
    int width = kMinWidth;
    for (QGroupBox *box :
        { gb_Ziel, gb_WichtigeVerzeichnisse, gb_Einzel, gb_Dir, gb_Ext, gb_Blacklist, gb_Status }) {
        QString title = box->title();
        title.remove(QLatin1Char('&'));
        width = qMax(width, QFontMetrics(box->font()).horizontalAdvance(title) + 16);
    }
    setMinimumSize(width, kMinHeight);
}

void Tam_Main::ClampToScreen()
{
    if (isMaximized() || isFullScreen())
        return;
    QScreen *screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame the window manager adds; before it is known, room for a usual title bar and border.
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
        outer.bottom() - inner.bottom());
    // Margins of a frame still being built can be anything; such are not taken.
    if (!FrameKnown())
        frame = QMargins();
    const QString platform = QGuiApplication::platformName();
    if (frame.isNull() && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        frame = QMargins(4, 30, 4, 4);
    const int width = qMax(minimumWidth(), qMin(this->width(), area.width() - frame.left() - frame.right()));
    const int height
        = qMax(minimumHeight(), qMin(this->height(), area.height() - frame.top() - frame.bottom()));
    if (width != this->width() || height != this->height())
        resize(width, height);
    const int outerWidth = width + frame.left() + frame.right();
    const int outerHeight = height + frame.top() + frame.bottom();
    // pos() of a window is the top left corner of its frame.
    const int left = qBound(area.left(), x(), qMax(area.left(), area.right() + 1 - outerWidth));
    const int top = qBound(area.top(), y(), qMax(area.top(), area.bottom() + 1 - outerHeight));
    if (left != x() || top != y())
        move(left, top);
}

void Tam_Main::MevFormAfterCreate()
{
    setWindowTitle(kol::FileNameOnly(kol::ApplicationFilePath()) + QStringLiteral(" ") + kVersionText
        + QStringLiteral(" auf ") + kol::LocalComputerName());
    me_Einzel->DragAcceptFiles(true);
    me_Dir->DragAcceptFiles(true);
    me_Ext->DragAcceptFiles(true);
    me_Einzel->FkolTag = TMemo::DropAdds::File;
    me_Dir->FkolTag = TMemo::DropAdds::Folder;
    me_Ext->FkolTag = TMemo::DropAdds::Extension;
    for (TMemo *memo : { me_Einzel, me_Dir, me_Ext })
        memo->setAcceptDrops(true);
    PAR->Laden();
    // A geometry saved on a larger screen (or a larger scale) must not leave the title bar or the
    // wizard's buttons off this screen.
    ClampToScreen();
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        ClampWhenFramed();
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
    gb_WichtigeVerzeichnisse->setFixedHeight(
        qMax(tb_WichtigeDateien->height() + 20, top + tb_WichtigeDateien->height() + 1));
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

#ifdef Q_OS_WIN
void Tam_Main::ExplorerStarten(const QString &folder)
{
    kol::kolDateiStarten(kol::WindowsDirectory() + QStringLiteral("EXPLORER.EXE"), folder, QString(), true);
}

void Tam_Main::BenutzerVerzeichnisStarten(const QString &folder)
{
    ExplorerStarten(folder);
}
#else
namespace {

QString OeffnenFehlerText(int code)
{
    switch (code) {
    case 2:
    case 3:
        return QStringLiteral("Das Verzeichnis existiert nicht.");
    case 5:
        return QStringLiteral("Der Zugriff auf das Verzeichnis wurde verweigert.");
    case 31:
        return QStringLiteral("Es ist kein Dateimanager eingerichtet, der Verzeichnisse öffnen kann.");
    default:
        return QStringLiteral("Unbekannter Fehler (%1).").arg(code);
    }
}

} // namespace

void Tam_Main::ExplorerStarten(const QString &folder)
{
    // The desktop's file manager on the folder; a failure names the folder and the reason in German.
    if (folder.isEmpty()) {
        kol::ErrorMessage(QStringLiteral("Das System nennt für diesen Knopf kein Verzeichnis."));
        return;
    }
    kol::ProcessMessages();
    kol::ShellRequest request;
    request.owner = this;
    request.operation = QStringLiteral("open");
    request.file = kol::WindowsDirectory() + QStringLiteral("EXPLORER.EXE");
    request.parameters = folder;
    const int code = kol::ShellLaunch(request);
    if (code >= 1 && code <= 32)
        kol::ErrorMessage(QStringLiteral("Das Verzeichnis\r%1\rkonnte nicht geöffnet werden:\r%2")
                              .arg(folder, OeffnenFehlerText(code)));
}

void Tam_Main::BenutzerVerzeichnisStarten(const QString &folder)
{
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        kol::MessageRequest question;
        question.text = QStringLiteral("Das Verzeichnis %1 existiert nicht. Soll es angelegt werden?")
                            .arg(QDir::toNativeSeparators(QDir::cleanPath(folder)));
        question.type = kol::MsgDlgType::Confirmation;
        question.buttons = kol::MsgDlgButton::Yes | kol::MsgDlgButton::No;
        question.defaultResult = kol::mrYes;
        if (kol::ShowMessageBox(question) != kol::mrYes)
            return;
        if (!QDir().mkpath(folder)) {
            kol::ErrorMessage(
                QStringLiteral("Das Verzeichnis\r%1\rkonnte nicht angelegt werden.").arg(folder));
            return;
        }
    }
    ExplorerStarten(folder);
}
#endif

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
    // A large file: its name and bytes in the progress window, which also keeps the window responsive.
    void CopyProgress(const QString &source, qint64 copied, qint64 total) override
    {
        flushWhenDue();
        m_tacho.DateiFortschritt(source, copied, total);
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
    if (const QString file = PAR->GetIniDateiName(); QFileInfo(file).isFile())
        job.kopienGleichzeitig = BackupJob::LoadKopienGleichzeitig(kol::TmevIniFile(file));
    return job;
}

void Tam_Main::Sichern()
{
    const QDateTime started = kol::CurrentDateTime();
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
    // A long run tells the desktop when it is done: the user may be working elsewhere.
    constexpr qint64 kLongRunSeconds = 30;
    if (started.secsTo(kol::CurrentDateTime()) > kLongRunSeconds) {
        const QString line = result.failed ? result.ClosingLines().first()
            : result.cancelled             ? QStringLiteral("Die Sicherung wurde abgebrochen.")
                                           : result.ClosingLines().at(1);
        NotifyDesktop(QStringLiteral("Pelomar: ") + line);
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
