// The main window on a real X server (Xvfb) with a real window manager (openbox) on short screens: the
// title bar and the wizard's buttons are on the screen. The test starts the server and the window manager
// and runs its own check again as a child process on that display; without Xvfb or openbox it skips.

#include "MainWindowFixture.h"
#include "window/ds_Main.h"

#include "controls/mevWizard.h"
#include "kol/kol.h"
#include "platform/ProfileIni.h"
#include "settings/Mev_ini.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr char kInnerVariable[] = "PELOMAR_TEST_UNTER_FENSTERVERWALTUNG";

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// An X server of its own on a free display number, ended with the object.
class XServer
{
public:
    ~XServer()
    {
        for (QProcess *p : { &m_wm, &m_server }) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000))
                    p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    // Empty on success, else why not.
    QString Start(const QSize &screen)
    {
        const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
        if (xvfb.isEmpty())
            return u"Xvfb is not installed"_s;
        const QString openbox = QStandardPaths::findExecutable(u"openbox"_s);
        if (openbox.isEmpty())
            return u"openbox is not installed (scripts/install-deps installs it)"_s;
        for (int n = 140; n < 190 && m_display.isEmpty(); ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
                || QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            m_server.start(xvfb,
                { QStringLiteral(":%1").arg(n), u"-screen"_s, u"0"_s,
                    QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), u"-nolisten"_s,
                    u"tcp"_s });
            if (!m_server.waitForStarted(5000))
                return u"Xvfb does not start: "_s + m_server.errorString();
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            QDeadlineTimer deadline(10000);
            while (
                !QFileInfo::exists(socket) && m_server.state() == QProcess::Running && !deadline.hasExpired())
                m_server.waitForFinished(50);
            if (QFileInfo::exists(socket) && m_server.state() == QProcess::Running)
                m_display = QStringLiteral(":%1").arg(n);
            else if (m_server.state() == QProcess::Running)
                m_server.kill();
        }
        if (m_display.isEmpty())
            return u"Xvfb could not open a display"_s;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, m_display);
        m_wm.setProcessEnvironment(env);
        // openbox runs the start-up command once it manages the screen.
        const QString ready = m_dir.filePath(u"bereit"_s);
        m_wm.start(openbox, { u"--sm-disable"_s, u"--startup"_s, u"touch "_s + ready });
        if (!m_wm.waitForStarted(5000))
            return u"openbox does not start"_s;
        QDeadlineTimer deadline(15000);
        while (!QFileInfo::exists(ready) && m_wm.state() == QProcess::Running && !deadline.hasExpired())
            m_wm.waitForFinished(50);
        if (!QFileInfo::exists(ready))
            return u"openbox did not get ready: "_s + QString::fromLocal8Bit(m_wm.readAllStandardError());
        return QString();
    }

    QString Display() const { return m_display; }

private:
    QProcess m_server;
    QProcess m_wm;
    QString m_display;
    QTemporaryDir m_dir;
};

} // namespace

class TestDesktopUnderWindowManager : public QObject
{
    Q_OBJECT

private slots:
    void windowFitsTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("saved"); // empty: first start
        QTest::newRow("1024x720, first start") << QSize(1024, 720) << QRect();
        QTest::newRow("1366x768, first start") << QSize(1366, 768) << QRect();
        QTest::newRow("1024x720, saved on a larger screen")
            << QSize(1024, 720) << QRect(300, 200, 1200, 1000);
    }

    // Runs the check below as a child process on a display of its own.
    void windowFitsTheScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QRect, saved);
        if (qEnvironmentVariableIsSet(kInnerVariable))
            QSKIP("the child process runs only the check");
        XServer x;
        const QString why = x.Start(screen);
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, x.Display());
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.insert(QString::fromLatin1(kInnerVariable), saved.isEmpty() ? u"-"_s : rectText(saved));
        env.remove(u"QT_SCALE_FACTOR"_s);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), { u"checkOnThisDisplay"_s });
        QVERIFY(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(u"PASS   : TestDesktopUnderWindowManager::checkOnThisDisplay()"_s),
            qPrintable(output));
    }

    // The check in the child: the main window framed by the window manager lies inside the screen.
    void checkOnThisDisplay()
    {
        if (!qEnvironmentVariableIsSet(kInnerVariable))
            QSKIP("runs only as the child of windowFitsTheScreen");
        QTemporaryDir home;
        QVERIFY(home.isValid());
        kol::test::UseHomeFolder(home.path(), u"Pelomar"_s);
        kol::InitializeLibrary();
        const QStringList saved = qEnvironmentVariable(kInnerVariable).split(QRegularExpression(u"[, x]"_s));
        if (saved.size() == 4) {
            kol::ProfileIni ini(kol::SharedIniFileName());
            const QString section = u"Tam_Main"_s;
            ini.WriteString(section, u"__LEFT"_s, saved.at(0));
            ini.WriteString(section, u"__TOP"_s, saved.at(1));
            ini.WriteString(section, u"__WIDTH"_s, saved.at(2));
            ini.WriteString(section, u"__HEIGHT"_s, saved.at(3));
            ini.Flush();
        }
        kol::test::DialogScript script;
        QPointer<Tam_Main> window;
        QVERIFY(kol::test::OpenMainWindow(window));
        Tam_Main *w = window;
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The window manager puts its frame around the window.
        QTRY_VERIFY_WITH_TIMEOUT(w->frameGeometry() != w->geometry(), 10000);
        const QRect area = w->screen()->availableGeometry();
        // The window fits itself in once its frame is known.
        QTRY_VERIFY2_WITH_TIMEOUT(area.contains(w->frameGeometry()),
            qPrintable(rectText(w->frameGeometry()) + u" in "_s + rectText(area)), 5000);
        QVERIFY(w->frameGeometry().top() >= area.top()); // the title bar
        // As tall as the screen lets it be, not shrunk to its minimum.
        QVERIFY2(w->frameGeometry().height() >= qMin(area.height(), 757) - 40,
            qPrintable(rectText(w->frameGeometry())));
        for (QPushButton *b :
            { w->wz->BtnBack()->Button(), w->wz->BtnNext()->Button(), w->wz->BtnCancel()->Button() }) {
            const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
            QVERIFY2(area.contains(r), qPrintable(b->text() + u" at "_s + rectText(r)));
        }
        QVERIFY(kol::test::CloseMainWindow(window));
    }
};

QTEST_MAIN(TestDesktopUnderWindowManager)
#include "tst_DesktopUnderWindowManager.moc"
