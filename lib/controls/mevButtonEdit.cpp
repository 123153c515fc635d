/*
 * Supplies a line edit with a picture button inside its right edge, file and folder variants of
 * it, and a parameter-store row for the file variant. InitButtonEdit asks the virtual CreateImages
 * for up to three pictures (normal, disabled, hot), creates a dialog object of the class named by
 * the virtual DialogClass as a child of the edit, and places the button, reserving its width as
 * the text's right margin. A click runs BeforeExecute, the dialog's Execute and, only when that
 * returns true, AfterExecute; TmevDirectoryEdit's ButtonClick shows a folder picker itself
 * instead. Both variants can fold the chosen path back into environment-variable names before it
 * becomes the text.
 */
#include "controls/mevButtonEdit.h"

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"
#include "sys/kox_sys.h"
#include "text/kox_str.h"

#include <QAbstractButton>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionFrame>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this helper stays outside kol.
static void initButtonEditResources()
{
    // The pictures live in this static library; make sure its resources are registered.
    Q_INIT_RESOURCE(mevButtonEdit);
}

namespace kol {

namespace {

// The longest expansion the system hands back (a full path of the platform's maximum length).
constexpr int kMaxExpansion = 259;

// The button inside the edit's right edge: draws the picture of its state, nothing else.
class EditButton : public QAbstractButton
{
public:
    // NoFocus keeps the keyboard focus in the edit when the button is clicked; WA_Hover delivers
    // the hover events that set m_hot.
    explicit EditButton(TmevCustomButtonedEdit *edit)
        : QAbstractButton(edit)
        , m_edit(edit)
    {
        setObjectName(QStringLiteral("RightButton"));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setAttribute(Qt::WA_Hover);
    }

    // Index into the edit's picture list: disabled wins over hover, so a disabled button under the
    // pointer still shows picture 1.
    int ImageIndex() const
    {
        if (!isEnabled())
            return 1;
        return m_hot ? 2 : 0;
    }

    QSize sizeHint() const override
    {
        const QList<QPixmap> &images = m_edit->Images();
        // With no pictures loaded the button is sized as for 16 x 16; a 16 x 16 picture gives a 22
        // x 20 hint, of which PlaceButton uses only the width.
        const QSize image
            = images.isEmpty() ? QSize(16, 16) : images.first().deviceIndependentSize().toSize();
        return QSize(image.width() + 6, image.height() + 4);
    }

protected:
    bool event(QEvent *e) override
    {
        // Plain and hover enter/leave events both switch the hot state; update repaints with the
        // changed picture, and every event still reaches the base class.
        switch (e->type()) {
        case QEvent::Enter:
        case QEvent::HoverEnter:
            m_hot = true;
            update();
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
            m_hot = false;
            update();
            break;
        default:
            break;
        }
        return QAbstractButton::event(e);
    }

    void paintEvent(QPaintEvent *) override
    {
        const QList<QPixmap> &images = m_edit->Images();
        const int index = ImageIndex();
        // A list shorter than the index draws nothing, so an edit without pictures shows an empty
        // button.
        if (index >= images.size())
            return;
        const QPixmap &pixmap = images.at(index);
        const QSize size = pixmap.deviceIndependentSize().toSize();
        QPoint at((width() - size.width()) / 2, (height() - size.height()) / 2);
        // One pixel down and right while pressed, for a pushed look.
        if (isDown())
            at += QPoint(1, 1);
        QPainter(this).drawPixmap(at, pixmap);
    }

private:
    TmevCustomButtonedEdit *m_edit;
    bool m_hot = false;
};

// Converts to ARGB32 so each pixel is one QRgb, scales to size when it is given and differs, then
// turns every pixel whose colour is pure magenta, whatever its alpha, fully transparent;
// 0xFFFF00FF becomes 0x00000000.
QPixmap Transparent(QImage image, const QSize &size)
{
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (size.isValid() && image.size() != size)
        image = image.scaled(size);
    const QRgb magenta = qRgb(255, 0, 255);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0x00FFFFFF) == (magenta & 0x00FFFFFF))
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace

// ---- Folding paths into environment variables -----------------------------------------------------

const QStringList &EnvironmentStringNames()
{
    // Each entry keeps its percent signs: FoldEnvironmentStrings strips them to read the variable
    // and inserts the entry whole.
    static const QStringList names = {
        QStringLiteral("%ALLUSERSPROFILE%"),
        QStringLiteral("%APPDATA%"),
        QStringLiteral("%CommonProgramFiles%"),
        QStringLiteral("%CommonProgramFiles(x86)%"),
        QStringLiteral("%CommonProgramW6432%"),
        QStringLiteral("%LOCALAPPDATA%"),
        QStringLiteral("%ProgramData%"),
        QStringLiteral("%ProgramFiles%"),
        QStringLiteral("%ProgramFiles(x86)%"),
        QStringLiteral("%ProgramW6432%"),
        QStringLiteral("%TEMP%"),
        QStringLiteral("%USERPROFILE%"),
    };
    return names;
}

// Walks the names in list order; a name whose value starts the path has the first case-insensitive
// occurrence of that value replaced by the name. Later names test the already folded text.
// Example: with TEMP set to C:\T, "C:\T\a.txt" becomes "%TEMP%\a.txt".
QString FoldEnvironmentStrings(const QString &path)
{
    QString result = path;
    for (const QString &name : EnvironmentStringNames()) {
        const QByteArray variable = name.mid(1, name.size() - 2).toLatin1();
        const QString expanded = qEnvironmentVariable(variable.constData());
        // Not set (or longer than the system would hand back): nothing to fold.
        if (expanded.isEmpty() || expanded.size() > kMaxExpansion)
            continue;
        // Trimming and lower-casing serve only the prefix test; the replacement works on result
        // itself, with indexOf ignoring case.
        const QString haystack = IncludeBackslash(TrimBlank(result).toLower());
        if (!haystack.startsWith(expanded.toLower()))
            continue;
        const qsizetype at = result.indexOf(expanded, 0, Qt::CaseInsensitive);
        if (at >= 0)
            result.replace(at, expanded.size(), name);
    }
    return result;
}

// ---- Dialog components ----------------------------------------------------------------------------

TCommonDialog::TCommonDialog(QObject *owner)
    : QObject(owner)
{ }

TCommonDialog::~TCommonDialog() = default;

TOpenDialog::TOpenDialog(QObject *owner)
    : TCommonDialog(owner)
{ }

TOpenDialog::~TOpenDialog() = default;

// Copies the settings into a request; a cancelled dialog returns false and leaves FFileName
// unchanged, otherwise the chosen file is stored.
bool TOpenDialog::Execute()
{
    OpenFileRequest request;
    request.title = FTitle;
    request.filter = FFilter;
    request.fileName = FFileName;
    request.initialDir = FInitialDir;
    request.defaultExt = FDefaultExt;
    const std::optional<QString> chosen = ShowOpenFileDialog(request);
    if (!chosen)
        return false;
    FFileName = *chosen;
    return true;
}

// ---- The button edit ------------------------------------------------------------------------------

TmevCustomButtonedEdit::TmevCustomButtonedEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_button(new EditButton(this))
{
    initButtonEditResources();
    connect(m_button, &QAbstractButton::clicked, this, [this] { Guarded([this] { ButtonClick(); }); });
    // Inside this base constructor the virtual calls resolve to the base versions (no pictures, no
    // dialog class), so each derived constructor calls InitButtonEdit again to get its own.
    InitButtonEdit();
}

TmevCustomButtonedEdit::~TmevCustomButtonedEdit()
{
    // Dropped here, while the edit is still whole, so the destroyed handler is cut before the
    // dialog goes.
    DropDialog();
}

QAbstractButton *TmevCustomButtonedEdit::RightButton() const
{
    return m_button;
}

int TmevCustomButtonedEdit::ButtonImageIndex() const
{
    // The static_cast holds because m_button is the EditButton made in the constructor.
    return static_cast<const EditButton *>(m_button)->ImageIndex();
}

// May run more than once: each run replaces the pictures and the dialog, dropping the old dialog
// first, and syncs the button's enabled state and place.
void TmevCustomButtonedEdit::InitButtonEdit()
{
    FImage = CreateImages();
    DropDialog();
    CreateDialog();
    m_button->setEnabled(isEnabled());
    m_button->setVisible(true);
    PlaceButton();
    m_button->update();
}

void TmevCustomButtonedEdit::CreateDialog()
{
    const QMetaObject *meta = DialogClass();
    if (!meta)
        return;
    // newInstance yields null unless the class has an invokable constructor taking a QObject
    // pointer; then there is simply no dialog.
    auto *dialog = qobject_cast<TCommonDialog *>(meta->newInstance(Q_ARG(QObject *, this)));
    if (!dialog)
        return;
    QString name = QString::fromLatin1(meta->className());
    // Example: "kol::TOpenDialog" gives ":TOpenDialog", the colon is removed, and mid(1) makes
    // "OpenDialog"; a name without "::" is kept whole, as lastIndexOf returns -1.
    name = name.mid(name.lastIndexOf(QLatin1String("::")) + 1); // without the namespace
    if (name.startsWith(QLatin1Char(':')))
        name.remove(0, 1);
    dialog->setObjectName(name.mid(1)); // TOpenDialog -> OpenDialog
    FDialog = dialog;
    // Deleted from outside while the edit lives on: a new one takes its place.
    connect(dialog, &QObject::destroyed, this, [this](QObject *gone) {
        // Only the death of the current dialog, or an already null pointer, makes a replacement.
        if (FDialog == gone || FDialog.isNull()) {
            FDialog = nullptr;
            CreateDialog();
        }
    });
}

void TmevCustomButtonedEdit::DropDialog()
{
    if (FDialog.isNull())
        return;
    TCommonDialog *dialog = FDialog;
    FDialog = nullptr;
    // Disconnected before delete so that the destroyed handler does not build a new dialog at
    // once.
    disconnect(dialog, &QObject::destroyed, this, nullptr);
    delete dialog;
}

const QMetaObject *TmevCustomButtonedEdit::DialogClass() const
{
    return nullptr;
}

void TmevCustomButtonedEdit::BeforeExecute()
{ }

void TmevCustomButtonedEdit::AfterExecute()
{ }

QList<QPixmap> TmevCustomButtonedEdit::CreateImages()
{
    return {};
}

// Reads the resources name0 to name2; missing ones are skipped rather than left as gaps, and every
// picture is scaled to the size of the first one found.
QList<QPixmap> TmevCustomButtonedEdit::LoadImages(const QString &name)
{
    initButtonEditResources();
    QList<QPixmap> images;
    QSize size;
    for (int i = 0; i < 3; ++i) {
        const QImage image(QStringLiteral(":/") + name + QString::number(i));
        if (image.isNull())
            continue;
        if (!size.isValid())
            size = image.size();
        images.append(Transparent(image, size));
    }
    return images;
}

void TmevCustomButtonedEdit::ButtonClick()
{
    // Without a dialog (no class given, or creation failed) the click does nothing.
    if (FDialog.isNull())
        return;
    BeforeExecute();
    if (FDialog->Execute())
        AfterExecute();
}

void TmevCustomButtonedEdit::PlaceButton()
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The button fills the height between the frame widths at the right. Example: a 100 x 24 edit
    // with frame 1 and button width 22 puts the button at (77, 1), 22 x 22, and the right text
    // margin keeps typed text from running under it.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    const int h = qMax(0, height() - 2 * frame);
    const int w = m_button->sizeHint().width();
    m_button->setGeometry(width() - frame - w, frame, w, h);
    const QMargins margins = textMargins();
    if (margins.right() != w)
        setTextMargins(margins.left(), margins.top(), w, margins.bottom());
}

void TmevCustomButtonedEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
        // The button follows the edit's enabled state, which switches it to the disabled picture.
        m_button->setEnabled(isEnabled());
        break;
    case QEvent::StyleChange:
    case QEvent::FontChange:
        PlaceButton();
        break;
    default:
        break;
    }
}

void TmevCustomButtonedEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    PlaceButton();
}

// ---- The file edit --------------------------------------------------------------------------------

TmevFileEdit::TmevFileEdit(QWidget *parent)
    : TmevCustomButtonedEdit(parent)
{
    InitButtonEdit();
}

TmevFileEdit::~TmevFileEdit() = default;

TOpenDialog *TmevFileEdit::Dialog() const
{
    // Null when there is no dialog or it is not a TOpenDialog.
    return qobject_cast<TOpenDialog *>(DialogComponent());
}

const QMetaObject *TmevFileEdit::DialogClass() const
{
    return &TOpenDialog::staticMetaObject;
}

void TmevFileEdit::BeforeExecute()
{
    TOpenDialog *dialog = Dialog();
    // Empty text leaves the dialog's initial folder as it is; otherwise the folder of the current
    // path is used only if it exists.
    if (!dialog || text().isEmpty())
        return;
    const QString folder = FilePathOf(text());
    if (!folder.isEmpty() && DirExists(folder))
        dialog->SetInitialDir(folder);
}

void TmevFileEdit::AfterExecute()
{
    if (TOpenDialog *dialog = Dialog())
        setText(FUseEnvironmentStrings ? FoldEnvironmentStrings(dialog->FileName()) : dialog->FileName());
}

QList<QPixmap> TmevFileEdit::CreateImages()
{
    return LoadImages(QStringLiteral("FILE"));
}

// ---- The folder edit ------------------------------------------------------------------------------

void TmevDirectoryDlg::SetOptions(TBrowseForFolderOptions value)
{
    FBrowseOptions = value;
    // Some options bring others with them: URL browsing adds the new UI and file browsing,
    // shareable adds the new dialog style, so the stored value can hold more bits than were
    // passed.
    if (value & bifBrowseIncludeURLS)
        FBrowseOptions |= bifUseNewUI | bifBrowseIncludeFiles;
    if (value & bifShareable)
        FBrowseOptions |= bifNewDialogStyle;
}

void TmevDirectoryDlg::Assign(const TmevDirectoryDlg &source)
{
    // Options are copied as stored, already including what SetOptions added.
    FDialogCaption = source.FDialogCaption;
    FBrowseOptions = source.FBrowseOptions;
    FRootDir = source.FRootDir;
}

TmevDirectoryEdit::TmevDirectoryEdit(QWidget *parent)
    : TmevCustomButtonedEdit(parent)
{
    Fdlg.SetOptions(TmevDirectoryDlg::DefaultOptions());
    InitButtonEdit();
}

TmevDirectoryEdit::~TmevDirectoryEdit() = default;

void TmevDirectoryEdit::ButtonClick()
{
    PickFolderRequest request;
    request.title = Fdlg.Caption();
    request.rootDir = Fdlg.RootDir();
    // On its root, or the home folder: never the working folder.
    request.initialDir = Fdlg.RootDir().isEmpty() ? QDir::homePath() : Fdlg.RootDir();
    const std::optional<QString> chosen = ShowPickFolderDialog(request);
    if (!chosen)
        return;
    // Native separators first, so folding compares the path in the platform's own form.
    const QString folder = QDir::toNativeSeparators(*chosen);
    setText(FUseEnvironmentStrings ? FoldEnvironmentStrings(folder) : folder);
}

QList<QPixmap> TmevDirectoryEdit::CreateImages()
{
    return LoadImages(QStringLiteral("DIR"));
}

// ---- The parameter store's row --------------------------------------------------------------------

void RegisterButtonEditRows()
{
    // Saves each file edit's text under its object name in the given section; loading reads it
    // back and points the open dialog at that file's folder.
    ParameterRow row;
    row.name = QStringLiteral("TmevFileEdit");
    row.matches = [](const QObject *o) { return qobject_cast<const TmevFileEdit *>(o) != nullptr; };
    row.save = [](TkolParameter &, TmevIniFile &ini, const QString &section, QObject *c) {
        auto *edit = qobject_cast<TmevFileEdit *>(c);
        ini.WriteString(section, edit->objectName(), edit->text());
    };
    row.load = [](TkolParameter &, TmevIniFile &ini, const QString &section, QObject *c) {
        auto *edit = qobject_cast<TmevFileEdit *>(c);
        // The current text is the default when the key is missing.
        edit->setText(ini.ReadString(section, edit->objectName(), edit->text()));
        if (TOpenDialog *dialog = edit->Dialog())
            dialog->SetInitialDir(FilePathOf(edit->text()));
    };
    // The edit row's text, then the dialog's initial folder: one row does both in this order.
    row.replaces = { QStringLiteral("QLineEdit") };
    row.containsParts = true;
    RegisterParameterRow(row);
}

} // namespace kol
