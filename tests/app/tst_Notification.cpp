// A run that took longer than half a minute ends with a desktop notification; a short one does not. The
// test runs on a private session bus (dbus-run-session) with a small notification service of its own.

#include "MainWindowFixture.h"

#include "controls/kox_DirectoryKeyComboBox.h"
#include "controls/mevWizard.h"
#include "platform/DateTime.h"
#include "support/LibraryEnvironment.h"
#include "support/TestSupport.h"
#include "support/TestTree.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using kol::test::DialogScript;
using kol::test::TestTree;

// Records every notification it is sent, as the desktop's service would show it.
class RecordingNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList summaries;
    QStringList senders;

public slots:
    uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
        const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(replacesId);
        Q_UNUSED(icon);
        Q_UNUSED(body);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        Q_UNUSED(timeout);
        senders << appName;
        summaries << summary;
        return uint(summaries.size());
    }
};

class TestNotification : public QObject
{
    Q_OBJECT

private:
    kol::test::LibraryEnvironment m_env;
    RecordingNotifications m_service;
    QPointer<Tam_Main> m_window;
    QString m_src;
    QString m_dst;

    // A run whose clock moves on by the given seconds at every look.
    void runWithClockStep(int secondsPerLook)
    {
        QDateTime now(QDate(2026, 12, 13), QTime(8, 0));
        kol::SetClock([&now, secondsPerLook] {
            now = now.addSecs(secondsPerLook);
            return now;
        });
        DialogScript script;
        QVERIFY(kol::test::OpenMainWindow(m_window));
        m_window->ed_ZielDir->AddKey(m_dst + u'/', m_dst + u'/');
        m_window->ed_ZielDir->SetKey(m_dst + u'/');
        m_window->me_Dir->setPlainText(m_src + u'\n');
        QTest::mouseClick(m_window->wz->BtnNext()->Button(), Qt::LeftButton);
        QTest::mouseClick(m_window->wz->BtnNext()->Button(), Qt::LeftButton);
        kol::SetClock({});
        QVERIFY(kol::test::CloseMainWindow(m_window));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_env.Start());
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            QSKIP("no session bus (the test runs under dbus-run-session where dbus-daemon is installed)");
        if (bus.interface()->isServiceRegistered(u"org.freedesktop.Notifications"_s))
            QSKIP("a real notification service runs on this bus; the test needs a private one");
        QVERIFY(bus.registerObject(
            u"/org/freedesktop/Notifications"_s, &m_service, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(u"org.freedesktop.Notifications"_s));
        m_src = m_env.Home() + u"/src"_s;
        m_dst = m_env.Home() + u"/backup"_s;
        QVERIFY(TestTree::createFile(m_src + u"/a.txt"_s, "a"));
        QVERIFY(TestTree::createFile(m_src + u"/b.txt"_s, "b"));
        QVERIFY(TestTree::createDir(m_dst));
    }

    void longRunTellsTheDesktop()
    {
        m_service.summaries.clear();
        runWithClockStep(31);
        // The two files and the settings file, saved first because a list was edited.
        QTRY_COMPARE(m_service.summaries, QStringList { u"Pelomar: 3 Dateien wurden gesichert."_s });
        QCOMPARE(m_service.senders, QStringList { u"Pelomar"_s });
    }

    void shortRunStaysQuiet()
    {
        m_service.summaries.clear();
        runWithClockStep(0);
        // A message sent now would arrive within this round trip to the bus.
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(
            u"org.freedesktop.Notifications"_s));
        QCoreApplication::processEvents();
        QCOMPARE(m_service.summaries, QStringList());
    }
};

QTEST_MAIN(TestNotification)
#include "tst_Notification.moc"
