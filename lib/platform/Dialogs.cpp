/*
 * Implements the library's dialogs as thin dispatchers. Each public Show function first calls its
 * test handler if one is installed; otherwise it builds the real Qt dialog, parented to
 * MainForm(). The handlers live in function-local statics, and the Set functions swap them through
 * one exchange helper that hands back the previous handler, so a test can restore it. Message
 * boxes map the MsgDlgButton flags onto Qt buttons through a fixed table and turn the clicked
 * button back into a modal result number.
 */
#include "platform/Dialogs.h"

#include "platform/Application.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace kol {

namespace {

MessageHandler &messageHandler()
{
    static MessageHandler h;
    return h;
}
OpenFileHandler &openFileHandler()
{
    static OpenFileHandler h;
    return h;
}
PickFolderHandler &pickFolderHandler()
{
    static PickFolderHandler h;
    return h;
}
ColorHandler &colorHandler()
{
    static ColorHandler h;
    return h;
}
BeepHandler &beepHandler()
{
    static BeepHandler h;
    return h;
}

// Moves the old handler out before installing the new one, so the caller receives the replaced
// function itself.
template <class H> H exchange(H &slot, H handler)
{
    H old = std::move(slot);
    slot = std::move(handler);
    return old;
}

// Pairs a library button with the Qt button that shows it; a non-null customText adds a text
// button with AcceptRole instead of a standard one.
struct ButtonInfo
{
    MsgDlgButton button;
    QMessageBox::StandardButton standard;
    const char *customText; // for buttons Qt has no standard button for
};

// Each of the twelve MsgDlgButton flags has exactly one row, and realMessageBox adds the requested
// buttons in this row order.
const ButtonInfo kButtons[] = {
    { MsgDlgButton::Yes, QMessageBox::Yes, nullptr },
    { MsgDlgButton::No, QMessageBox::No, nullptr },
    { MsgDlgButton::Ok, QMessageBox::Ok, nullptr },
    { MsgDlgButton::Cancel, QMessageBox::Cancel, nullptr },
    { MsgDlgButton::Abort, QMessageBox::Abort, nullptr },
    { MsgDlgButton::Retry, QMessageBox::Retry, nullptr },
    { MsgDlgButton::Ignore, QMessageBox::Ignore, nullptr },
    { MsgDlgButton::All, QMessageBox::NoButton, "&Alle" },
    { MsgDlgButton::NoToAll, QMessageBox::NoToAll, nullptr },
    { MsgDlgButton::YesToAll, QMessageBox::YesToAll, nullptr },
    { MsgDlgButton::Help, QMessageBox::Help, nullptr },
    { MsgDlgButton::Close, QMessageBox::Close, nullptr },
};

// Custom gets no icon, as does any value not listed.
QMessageBox::Icon iconOf(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning:
        return QMessageBox::Warning;
    case MsgDlgType::Error:
        return QMessageBox::Critical;
    case MsgDlgType::Information:
        return QMessageBox::Information;
    case MsgDlgType::Confirmation:
        return QMessageBox::Question;
    case MsgDlgType::Custom:
        break;
    }
    return QMessageBox::NoIcon;
}

// Each added button is remembered beside its modal result, because a custom text button has no
// standard button value that could be read back after exec.
int realMessageBox(const MessageRequest &request)
{
    QWidget *owner = MainForm();
    QMessageBox box(owner);
    box.setIcon(iconOf(request.type));
    box.setWindowTitle(MsgDlgTitle(request.type));
    QString text = request.text;
    // Every "\r" becomes "\n", so a "\r\n" pair gives two line breaks.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    QList<QPair<QAbstractButton *, int>> results;
    for (const ButtonInfo &info : kButtons) {
        if (!request.buttons.testFlag(info.button))
            continue;
        QPushButton *b = info.customText
            ? box.addButton(QString::fromUtf8(info.customText), QMessageBox::AcceptRole)
            : box.addButton(info.standard);
        const int result = ModalResultOf(info.button);
        // The match is on results, not flags: with defaultResult mrOk the Ok button is the
        // default, and if no shown button has that result, none is marked default here.
        b->setDefault(result == request.defaultResult);
        b->setAutoDefault(result == request.defaultResult);
        results.append({ b, result });
    }
    // Only a given coordinate is applied. The other one is centred on the owner's frame, or on the
    // primary screen when there is no main window, with an 800x600 area as last fallback. For
    // example, left 100 and top -1 give x 100 with y centred.
    if (request.left >= 0 || request.top >= 0) {
        box.adjustSize();
        QRect area = owner ? owner->frameGeometry()
                           : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                               : QRect(0, 0, 800, 600));
        QPoint pos = area.center() - QPoint(box.width() / 2, box.height() / 2);
        if (request.left >= 0)
            pos.setX(request.left);
        if (request.top >= 0)
            pos.setY(request.top);
        box.move(pos);
    }
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    for (const auto &[button, result] : results) {
        if (button == clicked)
            return result;
    }
    // The box was closed without a listed button, for example by the window's close control; this
    // counts as mrCancel when Cancel was offered and as mrNone otherwise.
    return request.buttons.testFlag(MsgDlgButton::Cancel) ? int(mrCancel) : int(mrNone);
}

} // namespace

int ModalResultOf(MsgDlgButton button)
{
    switch (button) {
    case MsgDlgButton::Yes:
        return mrYes;
    case MsgDlgButton::No:
        return mrNo;
    case MsgDlgButton::Ok:
        return mrOk;
    case MsgDlgButton::Cancel:
        return mrCancel;
    case MsgDlgButton::Abort:
        return mrAbort;
    case MsgDlgButton::Retry:
        return mrRetry;
    case MsgDlgButton::Ignore:
        return mrIgnore;
    case MsgDlgButton::All:
        return mrAll;
    case MsgDlgButton::NoToAll:
        return mrNoToAll;
    case MsgDlgButton::YesToAll:
        return mrYesToAll;
    case MsgDlgButton::Help:
        return mrHelp;
    case MsgDlgButton::Close:
        return mrClose;
    }
    return mrNone;
}

QString MsgDlgTitle(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning:
        return QStringLiteral("Warnung");
    case MsgDlgType::Error:
        return QStringLiteral("Fehler");
    case MsgDlgType::Information:
        return QStringLiteral("Informationen");
    case MsgDlgType::Confirmation:
        return QStringLiteral("Bestätigen");
    case MsgDlgType::Custom:
        break;
    }
    // Custom, and any unlisted type, takes the application name as its title.
    return QCoreApplication::applicationName();
}

// Parts are taken two at a time, and a trailing description without a pattern is dropped. For
// example, "Text|*.txt;*.log|Alle|*.*" gives "Text (*.txt *.log);;Alle (*.*)". A filter with no
// "|" at all is passed through as one filter.
QString QtFilterOf(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    if (out.isEmpty() && !filter.isEmpty())
        out << filter;
    return out.join(QStringLiteral(";;"));
}

int ShowMessageBox(const MessageRequest &request)
{
    if (messageHandler())
        return messageHandler()(request);
    return realMessageBox(request);
}

std::optional<QString> ShowOpenFileDialog(const OpenFileRequest &request)
{
    if (openFileHandler())
        return openFileHandler()(request);
    QFileDialog dialog(MainForm(), request.title, request.initialDir, QtFilterOf(request.filter));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog, false);
    if (!request.defaultExt.isEmpty())
        dialog.setDefaultSuffix(request.defaultExt);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // Both a cancelled dialog and an accepted one with no selection give nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> ShowPickFolderDialog(const PickFolderRequest &request)
{
    if (pickFolderHandler())
        return pickFolderHandler()(request);
    // initialDir wins over rootDir, and the home folder is used when both are empty.
    QString start = request.initialDir.isEmpty() ? request.rootDir : request.initialDir;
    if (start.isEmpty())
        start = QDir::homePath(); // never the working folder
    const QString dir = QFileDialog::getExistingDirectory(MainForm(), request.title, start);
    if (dir.isEmpty())
        return std::nullopt;
    return dir;
}

std::optional<ColorAnswer> ShowColorDialog(const ColorRequest &request)
{
    if (colorHandler())
        return colorHandler()(request);
    // At most as many colours are copied as Qt keeps, so a shorter or longer list than Qt's count
    // is accepted.
    for (int i = 0; i < request.customColors.size() && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, request.customColors.at(i));
    const QColor chosen = QColorDialog::getColor(request.color, MainForm());
    ColorAnswer answer;
    // Custom colours are read from Qt's process-wide list after the dialog closes; a cancelled
    // dialog still returns nullopt and drops them from the answer.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        answer.customColors.append(QColorDialog::customColor(i));
    if (!chosen.isValid())
        return std::nullopt;
    answer.color = chosen;
    return answer;
}

void Beep()
{
    // A set beep handler replaces the system beep entirely.
    if (beepHandler()) {
        beepHandler()();
        return;
    }
    QApplication::beep();
}

MessageHandler SetMessageHandler(MessageHandler handler)
{
    return exchange(messageHandler(), std::move(handler));
}
OpenFileHandler SetOpenFileHandler(OpenFileHandler handler)
{
    return exchange(openFileHandler(), std::move(handler));
}
PickFolderHandler SetPickFolderHandler(PickFolderHandler handler)
{
    return exchange(pickFolderHandler(), std::move(handler));
}
ColorHandler SetColorHandler(ColorHandler handler)
{
    return exchange(colorHandler(), std::move(handler));
}
BeepHandler SetBeepHandler(BeepHandler handler)
{
    return exchange(beepHandler(), std::move(handler));
}

} // namespace kol
