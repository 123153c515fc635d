// Wrapping in the log memo: Println of long paragraphs (default width 80).
//   1 MB of words in one paragraph, 100,000 characters, one word of 10,000 characters;
//   for comparison, the same lines found by cutting at the last blank from the whole rest (without the
//   memo) for 40,000 characters.
// Run with QT_QPA_PLATFORM=offscreen (or on a real display).

#include "controls/kox_Memo.h"
#include "kol/kol.h"
#include "text/kox_str.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

QString words(qsizetype size)
{
    QString text;
    text.reserve(size);
    quint32 x = 12345;
    while (text.size() < size) {
        x = x * 1103515245u + 12345u;
        text += QString(int(1 + (x >> 16) % 12), QChar(u'a' + int(x >> 8) % 26));
        text += QLatin1Char(' ');
    }
    text.truncate(size);
    return text;
}

void printlnCase(const char *name, const QString &text)
{
    kol::TkolMemo memo;
    QElapsedTimer timer;
    timer.start();
    memo.Println(text);
    const qint64 ns = timer.nsecsElapsed();
    std::printf("%-40s %9lld characters, %6d lines in %9.1f ms\n", name, static_cast<long long>(text.size()),
        memo.Count(), ns / 1e6);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kol::InitializeLibrary();

    printlnCase("Println, 1 MB of words", words(1024 * 1024));
    printlnCase("Println, 100,000 characters of words", words(100000));
    printlnCase("Println, one word of 10,000 characters", QString(10000, QLatin1Char('x')));

    // The lines cut from the whole rest each time, as Println did before.
    const QString text = words(40000);
    QElapsedTimer timer;
    timer.start();
    int lines = 0;
    for (QString f = text; !f.isEmpty(); ++lines) {
        QString t = f;
        while (t.size() > 80)
            t = kol::CutAtLastBlank(t);
        f = f.mid(t.size());
    }
    std::printf("%-40s %9lld characters, %6d lines in %9.1f ms\n", "cut from the whole rest (no memo)",
        static_cast<long long>(text.size()), lines, timer.nsecsElapsed() / 1e6);
    return 0;
}
