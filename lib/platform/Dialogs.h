#pragma once

#include <QColor>
#include <QFlags>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kol {

// The kinds of the message dialog; the titles are "Warnung", "Fehler", "Informationen", "Bestätigen".
enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };

enum class MsgDlgButton {
    Yes = 0x1,
    No = 0x2,
    Ok = 0x4,
    Cancel = 0x8,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
    All = 0x80,
    NoToAll = 0x100,
    YesToAll = 0x200,
    Help = 0x400,
    Close = 0x800,
};
Q_DECLARE_FLAGS(MsgDlgButtons, MsgDlgButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgDlgButtons)

// Modal results, numbered as the original platform numbers them.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrHelp = 9,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

int ModalResultOf(MsgDlgButton button);
QString MsgDlgTitle(MsgDlgType type);

struct MessageRequest
{
    QString text; // a "\r" is a line break
    MsgDlgType type = MsgDlgType::Information;
    MsgDlgButtons buttons = MsgDlgButton::Ok;
    int helpContext = 0;
    int left = -1; // both negative: centred on the main window
    int top = -1;
    QString helpFile;
    int defaultResult = mrOk; // each button whose result equals it is the default button
};

struct OpenFileRequest
{
    QString title;
    QString filter; // "description|pattern|description|pattern..."
    QString fileName;
    QString initialDir;
    QString defaultExt;
};

struct PickFolderRequest
{
    QString title;
    QString initialDir;
    QString rootDir;
};

struct ColorRequest
{
    QColor color;
    QList<QColor> customColors; // 16 entries
};

struct ColorAnswer
{
    QColor color;
    QList<QColor> customColors;
};

using MessageHandler = std::function<int(const MessageRequest &)>;
using OpenFileHandler = std::function<std::optional<QString>(const OpenFileRequest &)>;
using PickFolderHandler = std::function<std::optional<QString>(const PickFolderRequest &)>;
using ColorHandler = std::function<std::optional<ColorAnswer>(const ColorRequest &)>;
using BeepHandler = std::function<void()>;

// The dialogs: each goes through one replaceable function. Without a handler set, the real dialogs run.
int ShowMessageBox(const MessageRequest &request);
std::optional<QString> ShowOpenFileDialog(const OpenFileRequest &request); // full path of the file
std::optional<QString> ShowPickFolderDialog(const PickFolderRequest &request);
std::optional<ColorAnswer> ShowColorDialog(const ColorRequest &request);
void Beep();

// Seams for tests; each returns the handler it replaces. An empty handler restores the real dialog.
MessageHandler SetMessageHandler(MessageHandler handler);
OpenFileHandler SetOpenFileHandler(OpenFileHandler handler);
PickFolderHandler SetPickFolderHandler(PickFolderHandler handler);
ColorHandler SetColorHandler(ColorHandler handler);
BeepHandler SetBeepHandler(BeepHandler handler);

// Converts a filter "desc|pattern|desc|pattern" into Qt's "desc (pattern);;..." form.
QString QtFilterOf(const QString &filter);

} // namespace kol
