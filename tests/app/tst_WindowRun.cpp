// A run in the real main window as a user meets it: closing the window during the run, list lines used
// as typed, Tab in the lists, and the sources that could not be read.

#include "MainWindowFixture.h"

#include "controls/kox_DirectoryKeyComboBox.h"
#include "controls/mevWizard.h"
#include "kol/kol.h"
#include "progress/kox_Tacho.h"
#include "settings/Mev_ini.h"
#include "support/LibraryEnvironment.h"
#include "support/TestSupport.h"
#include "support/TestTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using kol::test::DialogScript;
using kol::test::TestTree;

class TestWindowRun : public QObject
{
    Q_OBJECT

private:
    kol::test::LibraryEnvironment m_env;
    QString m_src;
    QString m_dst;
    QPointer<Tam_Main> m_window;

    QPushButton *nextButton() const { return m_window->wz->BtnNext()->Button(); }
    QString target(const QString &source) const { return m_dst + QLatin1Char('/') + source; }

    bool openWithBackupFolder()
    {
        if (!kol::test::OpenMainWindow(m_window))
            return false;
        m_window->ed_ZielDir->AddKey(m_dst + QLatin1Char('/'), m_dst + QLatin1Char('/'));
        m_window->ed_ZielDir->SetKey(m_dst + QLatin1Char('/'));
        return m_window->ed_ZielDir->Key() == m_dst + QLatin1Char('/');
    }

    // Next on page 1, then "Sichern" on page 2.
    void runBackup()
    {
        QTest::mouseClick(nextButton(), Qt::LeftButton);
        QCOMPARE(m_window->wz->ActivePageIndex(), 1);
        QTest::mouseClick(nextButton(), Qt::LeftButton);
    }

private slots:
    void initTestCase() { QVERIFY(m_env.Start()); }

    void init()
    {
        QFile::remove(kol::SharedIniFileName());
        m_src = m_env.Home() + u"/src"_s;
        m_dst = m_env.Home() + u"/backup"_s;
        QDir(m_src).removeRecursively();
        QDir(m_dst).removeRecursively();
        QDir().mkpath(m_src);
        QDir().mkpath(m_dst);
    }

    void cleanup()
    {
        DialogScript script; // closing saves; nothing may block
        QVERIFY(kol::test::CloseMainWindow(m_window));
    }

    // The title-bar close (or Alt+F4) while the progress window is open asks the progress window's
    // question; Ja ends the run after the file in hand, writes the closing lines, saves and closes.
    void closingDuringARun_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Ja") << int(kol::mrYes);
        QTest::newRow("Nein") << int(kol::mrNo);
    }
    void closingDuringARun()
    {
        QFETCH(int, answer);
        for (int i = 0; i < 300; ++i)
            QVERIFY(TestTree::createFile(m_src + u"/viele/f%1.txt"_s.arg(i), QByteArray(2000, 'x')));
        DialogScript script;
        QVERIFY(openWithBackupFolder());
        m_window->me_Dir->setPlainText(m_src + u"/viele\n"_s);
        QStringList statusAtClose;
        QTest::mouseClick(nextButton(), Qt::LeftButton);
        QCOMPARE(m_window->wz->ActivePageIndex(), 1);
        script.QueueMessageAnswer(answer);
        bool closed = false;
        QTimer::singleShot(0, this, [&] {
            QVERIFY(kol::TkolTacho::Form());
            closed = true;
            m_window->close(); // a real close event while the run is on the stack
            QVERIFY(m_window);
        });
        QPointer<Tam_Main> window = m_window;
        connect(window->me_Status, &QPlainTextEdit::textChanged, this,
            [&] { statusAtClose = window->me_Status->toPlainText().split(u'\n', Qt::SkipEmptyParts); });
        QTest::mouseClick(nextButton(), Qt::LeftButton);
        QVERIFY(closed);
        QCOMPARE(script.Messages().size(), 1);
        QCOMPARE(script.Messages().first().text, u"Soll die Verarbeitung wirklich abgebrochen werden ?"_s);
        const int copied = int(QDir(target(m_src + u"/viele"_s)).entryList(QDir::Files).size());
        if (answer == kol::mrYes) {
            QTRY_VERIFY(window.isNull());
            QVERIFY(copied < 300);
            QCOMPARE(statusAtClose.at(statusAtClose.size() - 2), u"Die Sicherung wurde abgebrochen."_s);
            // The settings were saved on the way out.
            kol::TmevIniFile ini(kol::SharedIniFileName());
            QCOMPARE(ini.ReadString(u"Tam_Main"_s, u"me_Dir_0"_s, QString()), m_src + u"/viele"_s);
        } else {
            QVERIFY(!window.isNull());
            QCOMPARE(copied, 300);
            // The 300 files and the settings file, saved first because a list was edited.
            QCOMPARE(statusAtClose.at(statusAtClose.size() - 2), u"301 Dateien wurden gesichert."_s);
            QCOMPARE(m_window->wz->BtnCancel()->Button()->text(), u"Beenden"_s);
        }
    }

    // A no-break space, a line separator: the line is the path as typed, for the run and the settings.
    void listLinesAreUsedAsTyped()
    {
        const QString odd = m_src + u"/Gruß\u00a0an\u2028Max.txt"_s;
        QVERIFY(TestTree::createFile(odd, "odd"));
        DialogScript script;
        QVERIFY(openWithBackupFolder());
        m_window->me_Einzel->setFocus();
        m_window->me_Einzel->insertPlainText(odd); // as pasted
        QCOMPARE(m_window->me_Einzel->Lines(), QStringList { odd });
        runBackup();
        QCOMPARE(script.Messages().size(), 0);
        QVERIFY(QFileInfo::exists(target(odd)));
        kol::TmevIniFile ini(kol::SharedIniFileName());
        QCOMPARE(ini.ReadString(u"Tam_Main"_s, u"me_Einzel_0"_s, QString()), odd);
    }

    void tabLeavesAListMemo()
    {
        QVERIFY(kol::test::OpenMainWindow(m_window));
        for (TMemo *memo :
            { m_window->me_Einzel, m_window->me_Dir, m_window->me_Ext, m_window->me_Blacklist }) {
            memo->setFocus();
            QTRY_VERIFY(memo->hasFocus());
            QTest::keyClick(memo, Qt::Key_Tab);
            QVERIFY2(!memo->hasFocus(), qPrintable(memo->objectName()));
            QVERIFY(!memo->toPlainText().contains(u'\t'));
        }
    }

    void unreadableSourcesAreListedInTheLog()
    {
        QVERIFY(TestTree::createFile(m_src + u"/da.txt"_s, "d"));
        const QString missing = m_src + u"/fehlt.txt"_s;
        DialogScript script;
        QVERIFY(openWithBackupFolder());
        m_window->me_Einzel->setPlainText(missing + u'\n' + m_src + u"/da.txt\n"_s + missing + u'\n');
        m_window->me_Dir->setPlainText(m_src + u"/nicht-da\n"_s);
        runBackup();
        const QStringList lines = m_window->me_Status->Lines();
        const qsizetype ruler = lines.lastIndexOf(QString(80, u'='));
        QVERIFY(ruler > 0);
        QCOMPARE(lines.mid(ruler + 1),
            QStringList({ u"Nicht lesbar:"_s, u"  "_s + missing + u" (Datei nicht gefunden)"_s,
                u"  "_s + m_src + u"/nicht-da (Verzeichnis nicht gefunden)"_s }));
    }
};

QTEST_MAIN(TestWindowRun)
#include "tst_WindowRun.moc"
