// Message boxes, internal-error reports, window helpers and the module's start-up.

#include "sys/kox_sys.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "text/kox_str.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

namespace kol {

// Packs the arguments into a MessageRequest for ShowMessageBox and returns its result unchanged;
// left and top are the box position, and helpFile and helpContext are passed through as given.
int ShowMessageDialog(const QString &text, MsgDlgType type, MsgDlgButtons buttons, int helpContext, int left,
    int top, const QString &helpFile, int defaultResult)
{
    MessageRequest request;
    request.text = text;
    request.type = type;
    request.buttons = buttons;
    request.helpContext = helpContext;
    request.left = left;
    request.top = top;
    request.helpFile = helpFile;
    request.defaultResult = defaultResult;
    return ShowMessageBox(request);
}

int ShowMessageDialog(
    const QString &text, MsgDlgType type, MsgDlgButtons buttons, int helpContext, int defaultResult)
{
    // -1 for left and top and an empty help file fill the positional arguments the short form
    // leaves out.
    return ShowMessageDialog(text, type, buttons, helpContext, -1, -1, QString(), defaultResult);
}

void ErrorMessage(const QString &text)
{
    // The beep sounds before the box, and OK is the only button as well as the default result.
    Beep();
    ShowMessageDialog(text, MsgDlgType::Error, MsgDlgButton::Ok, 0, mrOk);
}

void InfoMessage(const QString &text)
{
    // 7 belongs to no button of this box, so OK is not the default button.
    ShowMessageDialog(text, MsgDlgType::Information, MsgDlgButton::Ok, 0, 7);
}

void InfoMessageFmt(const QString &format, const QVariantList &args)
{
    InfoMessage(Format(format, args));
}

void DirectoryNotFoundMessage(const QString &folder)
{
    // Each \r starts a new line, so the folder stands alone: for folder "D:\Daten" the box reads
    // "Das Verzeichnis", "D:\Daten", "wurde nicht gefunden.".
    ErrorMessage(QStringLiteral("Das Verzeichnis\r") + folder + QStringLiteral("\rwurde nicht gefunden."));
}

QString InternalErrorText(const QString &module, const QString &text)
{
    // Builds the text only; the header names the module, and the blank lines from the double \r
    // set the caller's text apart from the closing request.
    return QStringLiteral("Interner Fehler im Modul [") + module + QStringLiteral("]\r\r") + text
        + QStringLiteral("\r") + QStringLiteral("\r")
        + QStringLiteral("Benachrichtigen Sie bitte Ihren Systemadministrator.");
}

void InternalError(const QString &module, const QString &text)
{
    // The report is copied before the box is shown, so it is already in the clipboard while the
    // box says so.
    const QString report = InternalErrorText(module, text);
    CopyTextToClipboard(report);
    ErrorMessage(report + QStringLiteral("\r\r")
        + QStringLiteral("Die Fehlernachricht wurde ins Clipboard (Zwischenablage) kopiert."));
    // InternalError never returns normally; code after the call runs only if EAbort is caught.
    throw EAbort();
}

void CopyTextToClipboard(const QString &text)
{
    // Without a GUI application object there is no clipboard to write to.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void MaximizeForm(QWidget *form)
{
    // A null form is ignored.
    if (!form)
        return;
    // Leaving the maximised state first makes the window system place the window anew.
    const Qt::WindowStates state = form->windowState();
    if (state & Qt::WindowMaximized)
        form->setWindowState(state & ~Qt::WindowMaximized);
    // Minimised and full-screen are cleared so the maximised flag takes effect; any other state
    // flags are kept.
    form->setWindowState((state & ~(Qt::WindowMinimized | Qt::WindowFullScreen)) | Qt::WindowMaximized);
}

void StretchToParent(QWidget *control)
{
    if (!control || !control->parentWidget())
        return;
    const QRect client = control->parentWidget()->contentsRect();
    const int offset = control->x() - client.left();
    // The gap between the parent's content edge and the control's left side is kept on the right
    // too: content left 2, width 400 and control x 10 give offset 8 and width 384; the height
    // stays.
    control->resize(client.width() - offset - offset, control->height());
}

// Defined with the folder functions.
void DetectDeveloperMachine();

void InitializeKoxSys()
{
    // The date format and separator are set before the developer check runs.
    FormatSettings &settings = GlobalFormatSettings();
    settings.shortDateFormat = QStringLiteral("dd.mm.yyyy");
    settings.dateSeparator = QLatin1Char('.');
    DetectDeveloperMachine();
}

} // namespace kol
