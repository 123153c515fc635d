#pragma once

// Test helpers: a script that answers the library's dialogs, and a fixed clock.

#include "platform/DateTime.h"
#include "platform/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace kol::test {

// Installs itself as the handler of every dialog seam while it lives. Each request is recorded in
// order; answers are taken from the queues (a message box without a queued answer returns its
// default result; a file or folder dialog without one is cancelled).
class DialogScript
{
public:
    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript &) = delete;
    DialogScript &operator=(const DialogScript &) = delete;

    void QueueMessageAnswer(int modalResult) { m_messageAnswers.push_back(modalResult); }
    void QueueOpenFile(std::optional<QString> answer) { m_fileAnswers.push_back(std::move(answer)); }
    void QueuePickFolder(std::optional<QString> answer) { m_folderAnswers.push_back(std::move(answer)); }
    void QueueColor(std::optional<ColorAnswer> answer) { m_colorAnswers.push_back(std::move(answer)); }

    const QList<MessageRequest> &Messages() const { return m_messages; }
    const QList<OpenFileRequest> &OpenFileRequests() const { return m_openFiles; }
    const QList<PickFolderRequest> &PickFolderRequests() const { return m_pickFolders; }
    const QList<ColorRequest> &ColorRequests() const { return m_colors; }
    int Beeps() const { return m_beeps; }
    // Everything in order: "beep", "message:<title>:<text>", "openfile", "pickfolder", "color".
    const QStringList &Events() const { return m_events; }
    void Clear();

private:
    std::deque<int> m_messageAnswers;
    std::deque<std::optional<QString>> m_fileAnswers;
    std::deque<std::optional<QString>> m_folderAnswers;
    std::deque<std::optional<ColorAnswer>> m_colorAnswers;
    QList<MessageRequest> m_messages;
    QList<OpenFileRequest> m_openFiles;
    QList<PickFolderRequest> m_pickFolders;
    QList<ColorRequest> m_colors;
    QStringList m_events;
    int m_beeps = 0;
    MessageHandler m_oldMessage;
    OpenFileHandler m_oldOpenFile;
    PickFolderHandler m_oldPickFolder;
    ColorHandler m_oldColor;
    BeepHandler m_oldBeep;
};

// Sets the clock to a fixed, adjustable time while it lives.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime &start);
    ~FixedClock();
    void Set(const QDateTime &now) { m_now = now; }
    void AdvanceMSecs(qint64 ms) { m_now = m_now.addMSecs(ms); }
    QDateTime Current() const { return m_now; }

private:
    QDateTime m_now;
    Clock m_old;
};

// Points the per-user folders (HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, TMPDIR) into home, and makes the
// running program look like home/bin/<program> started without parameters: its settings file and
// temporary folder then lie below home. Call before kol::InitializeLibrary().
void UseHomeFolder(const QString &home, const QString &program);

} // namespace kol::test
