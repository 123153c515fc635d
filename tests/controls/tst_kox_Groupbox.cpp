// The check group box: its caption check box enables and disables everything inside, nested plain group
// boxes recursively with greyed captions, nested check group boxes by their own rule; Enabled comes back
// unchecked; and the parameter store saves AllEnabled and the controls inside, not the caption.

#include "controls/kox_Groupbox.h"
#include "kol/kol.h"
#include "platform/Application.h"
#include "platform/ProfileIni.h"
#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"
#include "support/LibraryEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kol;

// Empty form class; the parameter store test reads its values from an INI section spelled
// "Tfm_Optionen", the same as this class name.
class Tfm_Optionen : public QWidget
{
    Q_OBJECT

public:
    explicit Tfm_Optionen(QWidget *parent = nullptr)
        : QWidget(parent)
    { }
};

namespace {

// An outer check group box holding an edit, a plain group box with a button, and a nested check group
// box with an edit of its own.
struct Boxes
{
    Tfm_Optionen w;
    Tkol_Groupbox *outer;
    QLineEdit *edit;
    QGroupBox *plain;
    QPushButton *button;
    // A second nesting level, used to check that disabling reaches group boxes inside group boxes.
    QGroupBox *deeper; // a plain group box inside the plain one
    QLineEdit *deepEdit;
    Tkol_Groupbox *nested;
    QLineEdit *nestedEdit;
    // Counts OnAfterClick calls of the outer box only.
    int afterClicks = 0;
    // Holds AllEnabled as the handler saw it, to prove the handler runs after the new state is
    // applied. It starts at true, so the first check after an unchecking click must see it turn
    // false.
    bool stateSeenAfterClick = true;

    Boxes()
    {
        // Every control gets a fixed geometry with no layout, so each caption and edit sits at a
        // known place inside its box.
        outer = new Tkol_Groupbox(&w);
        outer->setObjectName(QStringLiteral("gb_Optionen"));
        outer->SetCaption(QStringLiteral("Optionen"));
        outer->setGeometry(10, 10, 380, 280);
        edit = new QLineEdit(outer);
        edit->setObjectName(QStringLiteral("ed_Name"));
        edit->setGeometry(10, 30, 150, 24);
        plain = new QGroupBox(QStringLiteral("Einfach"), outer);
        plain->setGeometry(10, 60, 170, 200);
        button = new QPushButton(QStringLiteral("Los"), plain);
        button->setGeometry(10, 25, 80, 25);
        deeper = new QGroupBox(QStringLiteral("Tiefer"), plain);
        deeper->setGeometry(10, 60, 150, 100);
        deepEdit = new QLineEdit(deeper);
        deepEdit->setGeometry(10, 25, 100, 24);
        nested = new Tkol_Groupbox(outer);
        nested->setObjectName(QStringLiteral("gb_Innen"));
        nested->SetCaption(QStringLiteral("Innen"));
        nested->setGeometry(190, 60, 170, 120);
        nestedEdit = new QLineEdit(nested);
        nestedEdit->setObjectName(QStringLiteral("ed_Innen"));
        nestedEdit->setGeometry(10, 30, 100, 24);
        w.resize(400, 300);
        w.show();
        // The handler is attached to the outer box alone, so clicks on the nested caption must not
        // change afterClicks.
        outer->SetOnAfterClick([this](QObject *sender) {
            ++afterClicks;
            // The cast assumes the sender is the outer box, the only box this handler is attached
            // to.
            stateSeenAfterClick = static_cast<Tkol_Groupbox *>(sender)->AllEnabled();
        });
    }

    // The caption check box is found by its object name "cx" and clicked six pixels in from its
    // left edge at half its height.
    void clickCaption(Tkol_Groupbox *box)
    {
        QCheckBox *cx = box->findChild<QCheckBox *>(QStringLiteral("cx"));
        QTest::mouseClick(cx, Qt::LeftButton, {}, QPoint(6, cx->height() / 2));
    }
};

// Reads the active WindowText colour from the box's own palette. Tests compare it with the
// application's disabled and active colours to see whether a caption is greyed.
QColor captionColor(const QGroupBox *box)
{
    return box->palette().color(QPalette::Active, QPalette::WindowText);
}

QColor greyText()
{
    return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

QColor windowText()
{
    return QApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

} // namespace

class TestGroupbox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_env.Start());
        // If the two colours were equal, every greyed-caption comparison below would pass without
        // proving anything.
        QVERIFY(greyText() != windowText());
    }

    void construction()
    {
        Tkol_Groupbox box;
        QVERIFY(box.AllEnabled());
        QVERIFY(box.Checked());
        QVERIFY(box.Enabled());
        QCheckBox *cx = box.findChild<QCheckBox *>(QStringLiteral("cx"));
        QVERIFY(cx != nullptr);
        QCOMPARE(box.CheckBox(), cx);
        QVERIFY(cx->isChecked());
        QVERIFY(cx->isEnabled());
        // The caption check box starts out checked and enabled, and sits at (8, -1) inside the
        // box.
        QCOMPARE(cx->pos(), QPoint(8, -1));
    }

    void captionWidth_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::newRow("short") << "A";
        QTest::newRow("long") << "Sicherung nur bei Änderungen";
        QTest::newRow("empty") << "";
    }

    // The check box width is the caption's text advance plus 22. For the empty caption that gives
    // exactly 22.
    void captionWidth()
    {
        QFETCH(QString, caption);
        Tkol_Groupbox box;
        box.SetCaption(caption);
        QCOMPARE(box.Caption(), caption);
        QCOMPARE(box.CheckBox()->text(), caption);
        QCOMPARE(box.CheckBox()->width(), box.fontMetrics().horizontalAdvance(caption) + 22);
    }

    // Unchecking disables every child. Plain group boxes are disabled down to their deepest child
    // and get the greyed caption colour. The nested check box group box is disabled as a whole.
    void uncheckingDisablesContentsRecursively()
    {
        Boxes b;
        b.clickCaption(b.outer);
        QVERIFY(!b.outer->AllEnabled());
        QVERIFY(!b.outer->CheckBox()->isChecked());
        QCOMPARE(b.afterClicks, 1);
        QVERIFY(!b.stateSeenAfterClick); // raised after the state was applied
        QVERIFY(b.outer->CheckBox()->isEnabled()); // the caption stays usable
        QVERIFY(b.outer->isEnabled());
        QVERIFY(!b.edit->isEnabled());
        QVERIFY(!b.plain->isEnabled());
        QVERIFY(!b.button->isEnabled());
        QVERIFY(!b.deeper->isEnabled());
        QVERIFY(!b.deepEdit->isEnabled());
        QCOMPARE(captionColor(b.plain), greyText());
        QCOMPARE(captionColor(b.deeper), greyText());
        // The nested check group box is disabled itself: unchecked, its caption disabled.
        QVERIFY(!b.nested->Enabled());
        QVERIFY(!b.nested->AllEnabled());
        QVERIFY(!b.nested->CheckBox()->isEnabled());
        QVERIFY(!b.nestedEdit->isEnabled());

        b.clickCaption(b.outer);
        QVERIFY(b.outer->AllEnabled());
        QCOMPARE(b.afterClicks, 2);
        QVERIFY(b.stateSeenAfterClick);
        QVERIFY(b.edit->isEnabled());
        QVERIFY(b.plain->isEnabled());
        QVERIFY(b.button->isEnabled());
        QVERIFY(b.deepEdit->isEnabled());
        QCOMPARE(captionColor(b.plain), windowText());
        QCOMPARE(captionColor(b.deeper), windowText());
        // The nested box is enabled again but keeps its own rule: it came back unchecked.
        QVERIFY(b.nested->Enabled());
        QVERIFY(b.nested->CheckBox()->isEnabled());
        QVERIFY(!b.nested->AllEnabled());
        QVERIFY(!b.nestedEdit->isEnabled());
        // Checking the nested caption itself is what enables its edit again.
        b.clickCaption(b.nested);
        QVERIFY(b.nestedEdit->isEnabled());
        QCOMPARE(b.afterClicks, 2); // the nested box's own handler is not the outer one's
    }

    // SetChecked and SetAllEnabled both set the same single state, and neither setter raises
    // OnAfterClick.
    void checkedAndAllEnabledAreOneState()
    {
        Boxes b;
        b.outer->SetChecked(false);
        QVERIFY(!b.outer->AllEnabled());
        QVERIFY(!b.edit->isEnabled());
        QVERIFY(!b.outer->CheckBox()->isChecked());
        b.outer->SetAllEnabled(true);
        QVERIFY(b.outer->Checked());
        QVERIFY(b.edit->isEnabled());
        QCOMPARE(b.afterClicks, 0); // only a click raises OnAfterClick
    }

    // SetEnabled(false) also unchecks the caption. SetEnabled(true) enables only the caption, so
    // the contents stay disabled and plain captions stay grey until the user checks the box.
    void disabledAndEnabledComesBackUnchecked()
    {
        Boxes b;
        b.outer->SetEnabled(false);
        QVERIFY(!b.outer->Enabled());
        QVERIFY(!b.outer->isEnabled());
        QVERIFY(!b.outer->CheckBox()->isChecked());
        QVERIFY(!b.outer->CheckBox()->isEnabled());
        QVERIFY(!b.outer->AllEnabled());

        b.outer->SetEnabled(true);
        QVERIFY(b.outer->Enabled());
        QVERIFY(b.outer->CheckBox()->isEnabled());
        QVERIFY(!b.outer->CheckBox()->isChecked());
        QVERIFY(!b.outer->AllEnabled());
        QVERIFY(!b.edit->isEnabled());
        QVERIFY(!b.button->isEnabled());
        QCOMPARE(captionColor(b.plain), greyText());
    }

    // Qt's own setEnabled on the box follows the same rule. Disabling and re-enabling the parent
    // form, by contrast, leaves the checked state and the contents as they were.
    void qtSetEnabledFollowsTheRule()
    {
        Boxes b;
        b.outer->setEnabled(false);
        QVERIFY(!b.outer->CheckBox()->isChecked());
        b.outer->setEnabled(true);
        QVERIFY(!b.outer->AllEnabled());
        QVERIFY(b.outer->CheckBox()->isEnabled());
        QVERIFY(!b.edit->isEnabled());

        // Disabled with its parent, the box keeps its state.
        b.clickCaption(b.outer);
        QVERIFY(b.outer->AllEnabled());
        b.w.setEnabled(false);
        b.w.setEnabled(true);
        QVERIFY(b.outer->AllEnabled());
        QVERIFY(b.outer->CheckBox()->isChecked());
        QVERIFY(b.edit->isEnabled());
    }

    void enablingKeepsCheckedState()
    {
        Boxes b;
        // Enabling a box that is already enabled and checked must not uncheck it.
        b.outer->SetEnabled(true); // enabled and checked: contents enabled
        QVERIFY(b.outer->AllEnabled());
        QVERIFY(b.edit->isEnabled());
        QVERIFY(b.outer->CheckBox()->isChecked());
    }

    void parameterStoreRoundTrip()
    {
        ReleaseSharedIniFile();
        QFile::remove(SharedIniFileName());
        QVERIFY(ParameterRowNames().contains(QStringLiteral("Tkol_Groupbox")));
        {
            Boxes b;
            auto *par = new TkolParameter(&b.w);
            // An exclusive tag saves every control whose tag is not 5, including the edits inside
            // the boxes.
            par->SetTagExclusive(5); // every tag but 5: also the controls inside the boxes
            b.edit->setText(QStringLiteral("Anna"));
            b.outer->SetAllEnabled(false);
            par->Speichern();
        }
        ProfileIni ini(SharedIniFileName());
        const QString section = QStringLiteral("Tfm_Optionen");
        const QStringList keys = ini.ReadSection(section);
        // The caption check box must never appear as a saved key, in any letter case. On failure
        // the message lists all saved keys.
        QVERIFY2(!keys.contains(QStringLiteral("cx"), Qt::CaseInsensitive), qPrintable(keys.join(u',')));
        // The unchecked state is saved as "0". The nested box is also "0", because the outer box
        // disabled and unchecked it.
        QCOMPARE(ini.ReadString(section, QStringLiteral("gb_Optionen"), QString()), QStringLiteral("0"));
        QCOMPARE(ini.ReadString(section, QStringLiteral("gb_Innen"), QString()), QStringLiteral("0"));
        QCOMPARE(ini.ReadString(section, QStringLiteral("ed_Name"), QString()), QStringLiteral("Anna"));

        Boxes b;
        auto *par = new TkolParameter(&b.w);
        par->SetTagExclusive(5);
        // A fresh set of boxes starts checked, so the loaded "0" visibly changes the state.
        QVERIFY(b.outer->AllEnabled());
        par->Laden();
        QVERIFY(!b.outer->AllEnabled());
        QVERIFY(!b.outer->CheckBox()->isChecked());
        QVERIFY(!b.edit->isEnabled());
        QCOMPARE(b.edit->text(), QStringLiteral("Anna"));
        // Loading sets the state without raising OnAfterClick.
        QCOMPARE(b.afterClicks, 0);
    }

private:
    kol::test::LibraryEnvironment m_env;
};

QTEST_MAIN(TestGroupbox)
#include "tst_kox_Groupbox.moc"
