#include "controls/kox_DirectoryKeyComboBox.h"
#include "kol/kol.h"
#include "support/LibraryEnvironment.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace kol;

namespace {

// The file name the open-file dialog returns when the user confirms inside folder.
QString confirmedIn(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("Verzeichnis wählen"));
}

QString withSeparator(const QString &folder)
{
    return QDir::cleanPath(folder) + QLatin1Char('/');
}

struct Chooser
{
    QWidget w;
    TkolDirectoryKeyComboBox *dir;
    int changes = 0;
    explicit Chooser(int width = 300)
    {
        auto *layout = new QVBoxLayout(&w);
        dir = new TkolDirectoryKeyComboBox(&w);
        dir->setObjectName(QStringLiteral("ed_ZielDir"));
        layout->addWidget(dir);
        layout->addStretch();
        w.resize(width, 120);
        w.show();
        dir->ComboBox()->SetOnChange([this](QObject *) { ++changes; });
    }
    QPushButton *button() const { return w.findChild<QPushButton *>(QStringLiteral("fbb")); }
    TkolKeyComboBox *combo() const { return w.findChild<TkolKeyComboBox *>(QStringLiteral("fcb")); }
};

} // namespace

class TestDirectoryKeyComboBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void construction();
    void browseWithEmptyList();
    void browseKeepsHistoryWithoutDuplicates();
    void browseExistingFolderInOtherCase();
    void cancelChangesNothing();
    void keyAddsTrailingSeparator_data();
    void keyAddsTrailingSeparator();
    void keySetterComparesWholeKeys();
    void pastedTextEmptiesKey();
    void delegatesToComboBox();
    void arranging_data();
    void arranging();

private:
    kol::test::LibraryEnvironment m_env;
};

void TestDirectoryKeyComboBox::initTestCase()
{
    QVERIFY(m_env.Start());
}

void TestDirectoryKeyComboBox::construction()
{
    Chooser c;
    QVERIFY(c.button() != nullptr);
    QVERIFY(c.combo() != nullptr);
    QCOMPARE(c.button()->text(), QStringLiteral("..."));
    QCOMPARE(c.button()->toolTip(), QStringLiteral("Verzeichnis wählen"));
    QVERIFY(!(c.button()->focusPolicy() & Qt::TabFocus));
    QCOMPARE(c.dir->frameShape(), QFrame::NoFrame);
    QCOMPARE(c.dir->Count(), 0);
    QVERIFY(c.dir->Key().isEmpty());
    QVERIFY(!c.dir->kolPAR_Save_Keys());
}

void TestDirectoryKeyComboBox::browseWithEmptyList()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString picked = tmp.filePath(QStringLiteral("Ziel"));
    QVERIFY(QDir().mkpath(picked));

    Chooser c;
    test::DialogScript script;
    script.QueueOpenFile(confirmedIn(picked));
    QTest::mouseClick(c.button(), Qt::LeftButton);

    QCOMPARE(script.OpenFileRequests().size(), 1);
    const OpenFileRequest &request = script.OpenFileRequests().first();
    QCOMPARE(request.fileName, QStringLiteral("Verzeichnis wählen")); // nothing but the words
    QVERIFY(request.initialDir.isEmpty());
    QCOMPARE(c.dir->Count(), 1);
    QCOMPARE(c.dir->Key(), withSeparator(picked));
    QCOMPARE(c.dir->Directory(), withSeparator(picked));
    QCOMPARE(c.dir->KeyList(), QStringList { withSeparator(picked) });
    QCOMPARE(c.dir->Items(), QStringList { withSeparator(picked) });
    QCOMPARE(c.combo()->Text(), withSeparator(picked));
    QCOMPARE(c.changes, 1);
}

void TestDirectoryKeyComboBox::browseKeepsHistoryWithoutDuplicates()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString a = tmp.filePath(QStringLiteral("a"));
    const QString b = tmp.filePath(QStringLiteral("b"));
    QVERIFY(QDir().mkpath(a));
    QVERIFY(QDir().mkpath(b));

    Chooser c;
    test::DialogScript script;
    script.QueueOpenFile(confirmedIn(a));
    script.QueueOpenFile(confirmedIn(b));
    script.QueueOpenFile(confirmedIn(a));
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(c.button(), Qt::LeftButton);

    QCOMPARE(c.dir->KeyList(), (QStringList { withSeparator(a), withSeparator(b) }));
    QCOMPARE(c.dir->Key(), withSeparator(a)); // the existing entry is selected again
    QCOMPARE(c.changes, 3);
    // Each dialog opens on the directory selected at that moment, with the words appended.
    QCOMPARE(script.OpenFileRequests().size(), 3);
    QCOMPARE(script.OpenFileRequests().at(1).initialDir, withSeparator(a));
    QCOMPARE(
        script.OpenFileRequests().at(1).fileName, withSeparator(a) + QStringLiteral("Verzeichnis wählen"));
    QCOMPARE(script.OpenFileRequests().at(2).initialDir, withSeparator(b));
}

void TestDirectoryKeyComboBox::browseExistingFolderInOtherCase()
{
    Chooser c;
    c.dir->AddDirectory(QStringLiteral("/Daten/Sicherung/"));
    c.dir->AddDirectory(QStringLiteral("/andere/"));
    test::DialogScript script;
    script.QueueOpenFile(QStringLiteral("/DATEN/sicherung/Verzeichnis wählen"));
    QTest::mouseClick(c.button(), Qt::LeftButton);
    QCOMPARE(c.dir->Count(), 2);
    QCOMPARE(c.dir->Key(), QStringLiteral("/Daten/Sicherung/")); // the letter case stored in the list
    QCOMPARE(c.combo()->Text(), QStringLiteral("/Daten/Sicherung/"));
    QCOMPARE(c.changes, 1);
}

void TestDirectoryKeyComboBox::cancelChangesNothing()
{
    Chooser c;
    c.dir->AddDirectory(QStringLiteral("/eins/"));
    c.dir->AddDirectory(QStringLiteral("/zwei/"));
    c.dir->SetKey(QStringLiteral("/zwei/"));
    test::DialogScript script;
    script.QueueOpenFile(std::nullopt);
    QTest::mouseClick(c.button(), Qt::LeftButton);
    QCOMPARE(script.OpenFileRequests().size(), 1);
    QCOMPARE(script.OpenFileRequests().first().initialDir, QStringLiteral("/zwei/"));
    QCOMPARE(c.dir->KeyList(), (QStringList { QStringLiteral("/eins/"), QStringLiteral("/zwei/") }));
    QCOMPARE(c.dir->Key(), QStringLiteral("/zwei/"));
    QCOMPARE(c.combo()->Text(), QStringLiteral("/zwei/"));
    QCOMPARE(c.changes, 0);
}

void TestDirectoryKeyComboBox::keyAddsTrailingSeparator_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("key");
    QTest::newRow("no selection: empty, no separator") << "/a/b/" << QString() << QString();
    QTest::newRow("entry with separator") << "/a/b/"
                                          << "/a/b/"
                                          << "/a/b/";
    QTest::newRow("entry without separator gets one") << "/a/b"
                                                      << "/a/b"
                                                      << "/a/b/";
    QTest::newRow("spaces around the value are trimmed") << "/a/b/"
                                                         << "  /a/b/ "
                                                         << "/a/b/";
    QTest::newRow("other letter case as given") << "/a/b/"
                                                << "/A/B/"
                                                << "/A/B/";
}

void TestDirectoryKeyComboBox::keyAddsTrailingSeparator()
{
    QFETCH(QString, entry);
    QFETCH(QString, select);
    QFETCH(QString, key);
    Chooser c;
    c.dir->AddDirectory(entry);
    QCOMPARE(c.dir->KeyList(), QStringList { entry }); // taken unchanged
    if (!select.isEmpty())
        c.dir->SetDirectory(select);
    QCOMPARE(c.dir->Key(), key);
    QCOMPARE(c.dir->Directory(), key);
}

void TestDirectoryKeyComboBox::keySetterComparesWholeKeys()
{
    Chooser c;
    c.dir->AddDirectory(QStringLiteral("/home/nutzer/Sicherung/"));
    c.dir->AddDirectory(QStringLiteral("/mnt/platte"));
    c.dir->SetKey(QStringLiteral("/home/nutzer/Sicherung")); // without its separator: selects nothing
    QVERIFY(c.dir->Key().isEmpty());

    // An entry without separator comes back with one, and that value no longer selects it.
    c.dir->SetKey(QStringLiteral("/mnt/platte"));
    const QString saved = c.dir->Key();
    QCOMPARE(saved, QStringLiteral("/mnt/platte/"));
    c.dir->Clear();
    QCOMPARE(c.dir->Count(), 0);
    QVERIFY(c.dir->Key().isEmpty());
    c.dir->AddKey(QStringLiteral("/mnt/platte"), QStringLiteral("/mnt/platte"));
    c.dir->SetKey(saved);
    QVERIFY(c.dir->Key().isEmpty());
    QCOMPARE(c.changes, 0);
}

void TestDirectoryKeyComboBox::pastedTextEmptiesKey()
{
    Chooser c;
    c.dir->AddDirectory(QStringLiteral("/eins/"));
    c.dir->AddDirectory(QStringLiteral("/zwei/"));
    c.dir->SetKey(QStringLiteral("/eins/"));
    QApplication::clipboard()->setText(QStringLiteral("/drei/"));
    c.combo()->lineEdit()->selectAll();
    QTest::keyClick(c.combo(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(c.combo()->Text(), QStringLiteral("/drei/"));
    QVERIFY(c.dir->Key().isEmpty());
    QCOMPARE(c.changes, 1);

    QApplication::clipboard()->setText(QStringLiteral("/ZWEI/"));
    c.combo()->lineEdit()->selectAll();
    QTest::keyClick(c.combo(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(c.dir->Key(), QStringLiteral("/zwei/"));
}

void TestDirectoryKeyComboBox::delegatesToComboBox()
{
    Chooser c;
    c.dir->SetkolPAR_Save_Keys(true);
    QVERIFY(c.dir->kolPAR_Save_Keys());
    QVERIFY(c.combo()->kolPAR_Save_Keys());
    c.dir->AddKey(QStringLiteral("/x/"), QStringLiteral("Projekt X"));
    c.dir->AddDirectory(QStringLiteral("/y/"));
    c.dir->AddDirectory(QStringLiteral("/Y/")); // same key, other case: ignored
    QCOMPARE(c.dir->Count(), 2);
    QCOMPARE(c.dir->Items(), (QStringList { QStringLiteral("Projekt X"), QStringLiteral("/y/") }));

    c.dir->FirstKey();
    QCOMPARE(c.dir->Key(), QStringLiteral("/x/"));
    QCOMPARE(c.combo()->Text(), QStringLiteral("Projekt X"));
    QCOMPARE(c.changes, 1);
    QVERIFY(c.dir->SelectKey(QStringLiteral("/Y/")));
    QCOMPARE(c.dir->Key(), QStringLiteral("/y/"));
    QVERIFY(!c.dir->SelectKey(QStringLiteral("/z/")));
    QCOMPARE(c.changes, 2);

    QStringList seen;
    QVERIFY(c.dir->ForEachKeyDo([&seen](int i, const QString &k, const QString &t) {
        seen.append(QStringLiteral("%1 %2 %3").arg(i).arg(k, t));
        return true;
    }));
    QCOMPARE(seen, (QStringList { QStringLiteral("0 /x/ Projekt X"), QStringLiteral("1 /y/ /y/") }));

    // Typing in the chooser reaches the inner combo box's type-ahead.
    QTest::keyClicks(c.combo(), QStringLiteral("pro"));
    QCOMPARE(c.dir->Key(), QStringLiteral("/x/"));
}

void TestDirectoryKeyComboBox::arranging_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("narrow") << 120;
    QTest::newRow("wide") << 500;
}

void TestDirectoryKeyComboBox::arranging()
{
    QFETCH(int, width);
    Chooser c(width);
    QVERIFY(QTest::qWaitForWindowExposed(&c.w));
    TkolKeyComboBox *combo = c.combo();
    QPushButton *button = c.button();
    auto check = [&] {
        const int h = combo->height();
        QCOMPARE(c.dir->height(), h);
        QCOMPARE(combo->pos(), QPoint(0, 0));
        QCOMPARE(button->y(), 0);
        QCOMPARE(button->height(), h - 2);
        QCOMPARE(button->width(), button->height());
        QCOMPARE(button->x() - (combo->x() + combo->width()), 2);
        QCOMPARE(button->x() + button->width(), c.dir->width());
    };
    check();
    c.w.resize(width + 137, 200);
    QTRY_COMPARE(c.dir->width(),
        c.w.contentsRect().width() - c.w.layout()->contentsMargins().left()
            - c.w.layout()->contentsMargins().right());
    check();
    QFont big = c.dir->font();
    big.setPointSize(big.pointSize() * 2);
    c.dir->setFont(big);
    QTRY_COMPARE(c.dir->height(), combo->sizeHint().height());
    check();
}

QTEST_MAIN(TestDirectoryKeyComboBox)
#include "tst_kox_DirectoryKeyComboBox.moc"
