/*
 * Implements helpers that replace the library's dialog, beep and clock seams and its per-user
 * folders for a test. Each constructor installs a lambda that captures this and keeps the handler
 * it replaced, and the destructor puts that handler back. So nested objects must end in reverse
 * order of creation, and none may outlive the test that uses it.
 */
#include "TestSupport.h"

#include "platform/Application.h"

#include <QDir>

namespace kol::test {

DialogScript::DialogScript()
{
    // Records every message, then answers with the front of the queue; an empty queue falls back
    // to the request's own default result.
    m_oldMessage = SetMessageHandler([this](const MessageRequest &r) {
        m_messages.append(r);
        m_events.append(QStringLiteral("message:") + MsgDlgTitle(r.type) + QLatin1Char(':') + r.text);
        if (m_messageAnswers.empty())
            return r.defaultResult;
        const int answer = m_messageAnswers.front();
        m_messageAnswers.pop_front();
        return answer;
    });
    // An empty queue cancels the dialog with nullopt; a queued nullopt also cancels.
    m_oldOpenFile = SetOpenFileHandler([this](const OpenFileRequest &r) -> std::optional<QString> {
        m_openFiles.append(r);
        m_events.append(QStringLiteral("openfile"));
        if (m_fileAnswers.empty())
            return std::nullopt;
        auto a = m_fileAnswers.front();
        m_fileAnswers.pop_front();
        return a;
    });
    m_oldPickFolder = SetPickFolderHandler([this](const PickFolderRequest &r) -> std::optional<QString> {
        m_pickFolders.append(r);
        m_events.append(QStringLiteral("pickfolder"));
        if (m_folderAnswers.empty())
            return std::nullopt;
        auto a = m_folderAnswers.front();
        m_folderAnswers.pop_front();
        return a;
    });
    m_oldColor = SetColorHandler([this](const ColorRequest &r) -> std::optional<ColorAnswer> {
        m_colors.append(r);
        m_events.append(QStringLiteral("color"));
        if (m_colorAnswers.empty())
            return std::nullopt;
        auto a = m_colorAnswers.front();
        m_colorAnswers.pop_front();
        return a;
    });
    // Beeps only count and log; the beep handler returns nothing.
    m_oldBeep = SetBeepHandler([this] {
        ++m_beeps;
        m_events.append(QStringLiteral("beep"));
    });
}

DialogScript::~DialogScript()
{
    // Puts back the handlers saved in the constructor.
    SetMessageHandler(std::move(m_oldMessage));
    SetOpenFileHandler(std::move(m_oldOpenFile));
    SetPickFolderHandler(std::move(m_oldPickFolder));
    SetColorHandler(std::move(m_oldColor));
    SetBeepHandler(std::move(m_oldBeep));
}

// Clears the records and the beep count but keeps any queued answers.
void DialogScript::Clear()
{
    m_messages.clear();
    m_openFiles.clear();
    m_pickFolders.clear();
    m_colors.clear();
    m_events.clear();
    m_beeps = 0;
}

FixedClock::FixedClock(const QDateTime &start)
    : m_now(start)
{
    // The clock returns m_now as it stands at each call, so Set and AdvanceMSecs take effect at
    // once.
    m_old = SetClock([this] { return m_now; });
}

FixedClock::~FixedClock()
{
    SetClock(std::move(m_old));
}

void UseHomeFolder(const QString &home, const QString &program)
{
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/share")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toLocal8Bit());
    qputenv("TMPDIR", (home + QStringLiteral("/tmp")).toLocal8Bit());
    // Only tmp is created; share and config are left for whatever code needs them.
    QDir().mkpath(home + QStringLiteral("/tmp"));
    SetApplicationFilePath(home + QStringLiteral("/bin/") + program);
    // Clears the parameters; Start sets its own afterwards.
    SetCommandLineParameters(QStringList());
}

} // namespace kol::test
