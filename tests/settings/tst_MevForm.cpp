/*
 * Drives TMevForm through Qt Test: each slot builds forms, shows them, sends keys or changes
 * geometry, then checks the resulting focus, click counters, handler calls and geometry. The
 * Return-key slots share ReturnWindow, whose creation order is also its tab order, so a Return
 * that acts like Tab moves the focus to the next widget made. Two pieces of global state outlive a
 * slot, the main form and the registered Return exclusions; cleanup clears the main form after
 * each slot, while exclusions added by a slot stay for the slots after it. Handlers that run from
 * the event loop are awaited with QTRY_ macros rather than checked at once.
 */
#include "settings/MevForm.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace kol;

// A window class of its own, for AutoCreate and isFormCreate.
class TTestForm : public TMevForm
{
    Q_OBJECT

public:
    TTestForm() = default;
};

// A second form class; autoCreateReturnsTheSameForm uses it to show that the lookup by class keeps
// it apart from TTestForm.
class TOtherForm : public TMevForm
{
    Q_OBJECT
};

// A check box class that keeps Return once it is registered as an exclusion.
class TKeepReturnCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;
};

namespace {

// Edits, a check box, a button, a memo and the window's default button, in this tab order.
struct ReturnWindow
{
    // Parent of every widget below, so all of them die with the struct; the slots set ActivReturn
    // and the handlers on it before showing it.
    TMevForm form;
    QLineEdit *ed1;
    QLineEdit *ed2;
    QCheckBox *cb;
    TKeepReturnCheckBox *keep;
    QPushButton *btn;
    QPlainTextEdit *memo;
    QLineEdit *ed3;
    QPushButton *ok;
    // Raised by the clicked connections made in the constructor and compared with the btnClicks
    // and okClicks columns of returnKey.
    int btnClicks = 0;
    int okClicks = 0;

    ReturnWindow()
    {
        form.setObjectName(QStringLiteral("ReturnWindow"));
        // Names each child so returnKey can find it by the string in its start column, and places
        // the children 30 pixels apart so none overlaps; the memo gets extra height, so ed3 starts
        // lower.
        auto make = [this](auto *w, const char *name, int y) {
            w->setObjectName(QString::fromLatin1(name));
            w->setGeometry(10, y, 200, 24);
            return w;
        };
        ed1 = make(new QLineEdit(&form), "ed1", 10);
        ed2 = make(new QLineEdit(&form), "ed2", 40);
        cb = make(new QCheckBox(QStringLiteral("Haken"), &form), "cb", 70);
        keep = make(new TKeepReturnCheckBox(QStringLiteral("Behalten"), &form), "keep", 100);
        btn = make(new QPushButton(QStringLiteral("Knopf"), &form), "btn", 130);
        memo = make(new QPlainTextEdit(&form), "memo", 160);
        memo->resize(200, 60);
        ed3 = make(new QLineEdit(&form), "ed3", 230);
        ok = make(new QPushButton(QStringLiteral("OK"), &form), "ok", 260);
        // NoFocus keeps the default button out of the tab chain, so moving on from ed3 never lands
        // on it and it can only fire as the window's default button.
        ok->setFocusPolicy(Qt::NoFocus);
        ok->setDefault(true);
        // The lambdas capture this, so a ReturnWindow must stay where it was built; the slots only
        // ever use it as a local.
        QObject::connect(btn, &QPushButton::clicked, [this] { ++btnClicks; });
        QObject::connect(ok, &QPushButton::clicked, [this] { ++okClicks; });
        form.resize(240, 300);
    }
};

} // namespace

// Slots run in the order declared; returnKeyExclusionAddedLater registers a global exclusion that
// stays for the slots that follow it.
class tst_MevForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void returnExclusionsHoldButtons();
    void returnKey_data();
    void returnKey();
    void returnKeyTestHandlerSeesForm();
    void returnKeyExclusionAddedLater();

    void afterCreateFiresOnceAfterShow();
    void afterCreateWaitsForFirstShow();
    void afterCreateNeverFiresForFormDestroyedEarly();
    void afterCreateErrorIsShownAndFormStaysOpen();

    void firstActivateFiresOnce();
    void resizeAndDestroyEvents();

    void maxWindowAroundControl_data();
    void maxWindowAroundControl();
    void maxWindowDoesNothingOnMainWindowOrWithoutOne();
    void maxWindowWithoutControl();
    void mainFormSizeAppliesAtFirstShow();

    void autoCreateReturnsTheSameForm();
};

void tst_MevForm::initTestCase()
{
    // Registers the Return handling for the process; the exclusion list then already holds
    // QPushButton, as returnExclusionsHoldButtons checks.
    InitializeMevForm();
}

void tst_MevForm::cleanup()
{
    // The slots pass stack forms to SetMainForm, and those forms are gone once the slot returns,
    // so the pointer is reset before the next slot can read it.
    SetMainForm(nullptr);
}

void tst_MevForm::returnExclusionsHoldButtons()
{
    QVERIFY(ReturnExclusions().contains(&QPushButton::staticMetaObject));
    // Calling InitializeMevForm again and adding QPushButton once more must leave the size
    // unchanged: the defaults are not appended twice and a class already registered is not added
    // again.
    const auto before = ReturnExclusions().size();
    InitializeMevForm();
    AddReturnExclusions({ &QPushButton::staticMetaObject });
    QCOMPARE(ReturnExclusions().size(), before);
}

// Return with the focus on `start`: where the focus goes, and what else happens.
void tst_MevForm::returnKey_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("activReturn");
    QTest::addColumn<bool>("handlerKeeps"); // the OnTestReturn handler clears the flag
    QTest::addColumn<bool>("withTestHandler");
    QTest::addColumn<QString>("expectedFocus");
    QTest::addColumn<int>("btnClicks");
    QTest::addColumn<int>("okClicks");
    QTest::addColumn<QString>("memoText");

    const int none = Qt::NoModifier;
    // With ActivReturn on and no handler, Return in a line edit moves the focus to the next widget
    // in tab order (ed1 to ed2) and clicks nothing.
    QTest::newRow("edit: Return moves on like Tab")
        << "ed1" << none << true << true << false << "ed2" << 0 << 0 << "";
    // The keypad flag makes returnKey send Key_Enter instead of Key_Return; the result is the same
    // move.
    QTest::newRow("keypad Enter moves on as well")
        << "ed1" << int(Qt::KeypadModifier) << true << true << false << "ed2" << 0 << 0 << "";
    // Shift reverses the direction, as Shift+Tab would.
    QTest::newRow("Shift+Return moves back")
        << "ed2" << int(Qt::ShiftModifier) << true << true << false << "ed1" << 0 << 0 << "";
    // cb is a plain QCheckBox, which is no exclusion, so the focus moves to keep, the next widget
    // made.
    QTest::newRow("check box is no exclusion")
        << "cb" << none << true << true << false << "keep" << 0 << 0 << "";
    // QPushButton is an exclusion, so the button keeps the focus and takes Return itself: one
    // click on btn, none on the default button.
    QTest::newRow("focused button presses itself")
        << "btn" << none << true << true << false << "btn" << 1 << 0 << "";
    // The memo takes Return as text: it keeps the focus and gains exactly one newline.
    QTest::newRow("memo takes Return for a new line")
        << "memo" << none << true << true << false << "memo" << 0 << 0 << "\n";
    // The handler sets replace to false, so Return is not turned into Tab: the focus stays on ed1
    // and the default button is clicked once.
    QTest::newRow("handler keeping Return: default button")
        << "ed1" << none << true << true << true << "ed1" << 0 << 1 << "";
    // The handler leaves replace true, so the Tab behaviour goes on as without a handler.
    QTest::newRow("handler allowing Tab") << "ed1" << none << true << false << true << "ed2" << 0 << 0 << "";
    // With ActivReturn off, Return is never replaced, so the focus stays on ed2 and the default
    // button fires.
    QTest::newRow("ActivReturn off: default button")
        << "ed2" << none << false << false << false << "ed2" << 0 << 1 << "";
}

void tst_MevForm::returnKey()
{
    QFETCH(QString, start);
    QFETCH(int, modifiers);
    QFETCH(bool, activReturn);
    QFETCH(bool, handlerKeeps);
    QFETCH(bool, withTestHandler);
    QFETCH(QString, expectedFocus);
    QFETCH(int, btnClicks);
    QFETCH(int, okClicks);
    QFETCH(QString, memoText);

    ReturnWindow w;
    // Set before show, so the very first key already follows the row's setting.
    w.form.SetActivReturn(activReturn);
    int testCalls = 0;
    if (withTestHandler) {
        // The handler asserts that replace arrives true and then sets it from handlerKeeps;
        // testCalls records that it ran.
        w.form.SetOnTestReturn([&](TMevForm *, bool &replace) {
            ++testCalls;
            QVERIFY(replace);
            replace = !handlerKeeps;
        });
    }
    w.form.show();
    // Focus is set only once the window is active, and QTRY waits because the focus change arrives
    // through events.
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    auto *startWidget = w.form.findChild<QWidget *>(start);
    QVERIFY(startWidget);
    startWidget->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), startWidget);

    // The keypad flag picks Key_Enter; every other row sends Key_Return with the row's modifiers.
    const auto key = (modifiers & Qt::KeypadModifier) ? Qt::Key_Enter : Qt::Key_Return;
    QTest::keyClick(startWidget, key, Qt::KeyboardModifiers(modifiers));

    QCOMPARE(QApplication::focusWidget()->objectName(), expectedFocus);
    QCOMPARE(w.btnClicks, btnClicks);
    QCOMPARE(w.okClicks, okClicks);
    QCOMPARE(w.memo->toPlainText(), memoText);
    // The handler is consulted only while ActivReturn is on, so the expected count is 1 only when
    // both a handler is set and ActivReturn is on.
    QCOMPARE(testCalls, withTestHandler && activReturn ? 1 : 0);
}

void tst_MevForm::returnKeyTestHandlerSeesForm()
{
    ReturnWindow w;
    TMevForm *sender = nullptr;
    QWidget *focusedInHandler = nullptr;
    w.form.SetOnTestReturn([&](TMevForm *s, bool &) {
        sender = s;
        // The focus is read inside the handler; it must still be ed2, which shows the handler runs
        // before the focus moves.
        focusedInHandler = s->focusWidget();
    });
    w.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    w.ed2->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), w.ed2);
    QTest::keyClick(w.ed2, Qt::Key_Return);
    QCOMPARE(sender, &w.form);
    QCOMPARE(focusedInHandler, w.ed2);
    // The handler left replace as it came, so the Tab behaviour went on from ed2 to cb.
    QCOMPARE(QApplication::focusWidget(), w.cb);
    // Ctrl+Return is not a Tab.
    QTest::keyClick(w.cb, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), w.cb);
}

void tst_MevForm::returnKeyExclusionAddedLater()
{
    ReturnWindow w;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    w.keep->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), w.keep);
    // Before registration the subclass is treated like any check box: Return moves on to btn.
    QTest::keyClick(w.keep, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.btn);

    // The registration is process-wide and is read when each key arrives, so it acts on the window
    // already shown.
    AddReturnExclusions({ &TKeepReturnCheckBox::staticMetaObject });
    w.keep->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), w.keep);
    QTest::keyClick(w.keep, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.keep);
    QCOMPARE(w.okClicks, 1); // the usual handling: the window's default button
    // The plain check box class is still no exclusion.
    w.cb->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), w.cb);
    QTest::keyClick(w.cb, Qt::Key_Return);
    // Registering the subclass does not cover its base class: cb still moves on to keep.
    QCOMPARE(QApplication::focusWidget(), w.keep);
}

void tst_MevForm::afterCreateFiresOnceAfterShow()
{
    TMevForm form;
    form.setObjectName(QStringLiteral("AfterCreateForm"));
    int calls = 0;
    bool visibleInHandler = false;
    TMevForm *sender = nullptr;
    form.SetOnAfterCreate([&](TMevForm *s) {
        ++calls;
        sender = s;
        visibleInHandler = s->isVisible();
    });
    QCOMPARE(calls, 0);
    QVERIFY(!form.IsAfterCreateDone());
    form.show();
    // Checked right after show, before any event is processed.
    QCOMPARE(calls, 0); // deferred to the message loop
    QTRY_COMPARE(calls, 1);
    QVERIFY(visibleInHandler);
    QCOMPARE(sender, &form);
    QVERIFY(form.IsAfterCreateDone());

    // Hiding and showing again must not fire it a second time; processEvents gives any queued call
    // the chance to run before the count is checked.
    form.hide();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    QCOMPARE(calls, 1);
}

void tst_MevForm::afterCreateWaitsForFirstShow()
{
    TMevForm form;
    int calls = 0;
    form.SetOnAfterCreate([&](TMevForm *s) {
        ++calls;
        QVERIFY(s->isVisible());
    });
    // A message loop before the window is shown does not fire it yet.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(calls, 0);
    form.show();
    QTRY_COMPARE(calls, 1);
    QCoreApplication::processEvents();
    QCOMPARE(calls, 1);
}

void tst_MevForm::afterCreateNeverFiresForFormDestroyedEarly()
{
    // Held in a shared_ptr so the count can still be read after the form and the handler holding
    // the copy are gone.
    auto calls = std::make_shared<int>(0);
    {
        // Shown and deleted in the same pass, before the event loop could deliver the deferred
        // call.
        auto *form = new TMevForm;
        form->SetOnAfterCreate([calls](TMevForm *) { ++*calls; });
        form->show();
        delete form;
    }
    // A second form that does fire shows that the loop ran.
    TMevForm other;
    int otherCalls = 0;
    other.SetOnAfterCreate([&](TMevForm *) { ++otherCalls; });
    other.show();
    // Waiting for the second form proves the loop has run, so a zero count for the deleted form is
    // meaningful.
    QTRY_COMPARE(otherCalls, 1);
    QCOMPARE(*calls, 0);
}

void tst_MevForm::afterCreateErrorIsShownAndFormStaysOpen()
{
    // DialogScript records message boxes instead of showing them, so the exception thrown by the
    // handler can be checked as one Error message with its text.
    test::DialogScript script;
    TMevForm form;
    form.SetOnAfterCreate([](TMevForm *) { throw Exception(QStringLiteral("Laden fehlgeschlagen")); });
    form.show();
    QTRY_COMPARE(script.Messages().size(), 1);
    QCOMPARE(script.Messages().at(0).text, QStringLiteral("Laden fehlgeschlagen"));
    QCOMPARE(script.Messages().at(0).type, MsgDlgType::Error);
    // The error does not close the form.
    QVERIFY(form.isVisible());
}

void tst_MevForm::firstActivateFiresOnce()
{
    TMevForm a;
    a.setObjectName(QStringLiteral("FormA"));
    TMevForm b;
    b.setObjectName(QStringLiteral("FormB"));
    QStringList log;
    a.SetOnFirstActivate([&](TMevForm *s) { log << QStringLiteral("first:") + s->objectName(); });
    a.SetOnActivate([&](TMevForm *s) { log << QStringLiteral("activate:") + s->objectName(); });
    a.show();
    QVERIFY(QTest::qWaitForWindowActive(&a));
    // On the first activation OnFirstActivate comes before OnActivate.
    QTRY_COMPARE(log, QStringList({ u"first:FormA"_s, u"activate:FormA"_s }));
    // b has no handlers; switching to b and back to a adds only another activate entry, so first
    // fires once per form.
    b.show();
    b.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&b));
    a.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&a));
    QTRY_COMPARE(log, QStringList({ u"first:FormA"_s, u"activate:FormA"_s, u"activate:FormA"_s }));
}

void tst_MevForm::resizeAndDestroyEvents()
{
    auto *form = new TMevForm;
    auto *edit = new QLineEdit(form);
    edit->setObjectName(QStringLiteral("ed"));
    int resizes = 0;
    int destroys = 0;
    bool childAlive = false;
    form->SetOnResize([&](TMevForm *s) {
        ++resizes;
        QCOMPARE(s, form);
    });
    form->SetOnDestroy([&](TMevForm *s) {
        ++destroys;
        childAlive = s->findChild<QLineEdit *>(QStringLiteral("ed")) != nullptr;
    });
    form->resize(300, 200);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Setting the size and showing produce at least one resize call; the later resize must add
    // more.
    const int before = resizes;
    QVERIFY(before >= 1);
    form->resize(320, 210);
    QTRY_VERIFY(resizes > before);
    // DoDestroy fires OnDestroy while the child edit still exists (childAlive), and the delete
    // that follows must not fire it again.
    form->DoDestroy();
    QCOMPARE(destroys, 1);
    delete form;
    QCOMPARE(destroys, 1);
    QVERIFY(childAlive);

    // Without an early call, the destructor fires it.
    auto *second = new TMevForm;
    // The child is owned by the form, so it is still there when the destructor fires OnDestroy.
    new QLineEdit(second);
    int secondDestroys = 0;
    second->SetOnDestroy([&](TMevForm *s) {
        ++secondDestroys;
        QVERIFY(s->findChild<QLineEdit *>());
    });
    delete second;
    QCOMPARE(secondDestroys, 1);
}

void tst_MevForm::maxWindowAroundControl_data()
{
    // Control 100 x 25 at (30, 40) directly on the form gives 30+100+10 = 140 by 40+25+10 = 75;
    // centred on mainRect that is x = 100 + (600-140)/2 = 330 and y = 50 + (400-75)/2 = 50 +
    // 162.5, cut to 162.
    QTest::addColumn<bool>("inGroupBox");
    QTest::addColumn<QRect>("mainRect");
    QTest::addColumn<QRect>("expected");
    // Control 100 x 25 at (30, 40); group box at (5, 7); margin 10.
    // Directly on the form: 140 x 75; in the group box: 145 x 82.
    QTest::newRow("control on the form, centred")
        << false << QRect(100, 50, 600, 400) << QRect(100 + 230, 50 + 162, 140, 75);
    // The group box offset (5, 7) moves the control's far edge to 135 and 72, so the size is 145
    // by 82; x = 100 + (601-145)/2 = 328, y = 50 + (401-82)/2 = 50 + 159.5, cut to 159.
    QTest::newRow("control in a group box: parent offset added")
        << true << QRect(100, 50, 601, 401) << QRect(100 + 228, 50 + 159, 145, 82);
    // (100-145)/2 = -22.5 becomes -22 and (61-82)/2 = -10.5 becomes -10, so the halves are cut
    // toward zero, not rounded down.
    QTest::newRow("main smaller than the form: rounded toward zero")
        << true << QRect(300, 200, 100, 61) << QRect(300 - 22, 200 - 10, 145, 82);
}

void tst_MevForm::maxWindowAroundControl()
{
    QFETCH(bool, inGroupBox);
    QFETCH(QRect, mainRect);
    QFETCH(QRect, expected);

    TMevForm main;
    main.setGeometry(mainRect);
    SetMainForm(&main);
    TMevForm form;
    // Larger than the control needs, so the result shows that MaxWindow shrinks the form to fit
    // the control.
    form.setGeometry(10, 10, 500, 500);
    QWidget *parent = &form;
    if (inGroupBox) {
        auto *box = new QGroupBox(&form);
        box->setObjectName(QStringLiteral("box"));
        box->setGeometry(5, 7, 300, 300);
        parent = box;
    }
    auto *control = new QPushButton(parent);
    control->setObjectName(QStringLiteral("control"));
    control->setGeometry(30, 40, 100, 25);

    // Neither form is shown; the result is read from frameGeometry.
    form.MaxWindow(control);
    QCOMPARE(form.frameGeometry(), expected);
}

void tst_MevForm::maxWindowDoesNothingOnMainWindowOrWithoutOne()
{
    TMevForm form;
    form.setGeometry(20, 30, 200, 100);
    auto *control = new QLineEdit(&form);
    control->setGeometry(0, 0, 400, 300);
    form.MaxWindow(control); // no main window
    QCOMPARE(form.geometry(), QRect(20, 30, 200, 100));
    form.MaxWindow();
    QCOMPARE(form.geometry(), QRect(20, 30, 200, 100));
    QVERIFY(!(form.windowState() & Qt::WindowMaximized));

    // As the main form itself, neither call moves the form nor maximizes it.
    SetMainForm(&form);
    form.MaxWindow(control);
    form.MaxWindow();
    QCOMPARE(form.geometry(), QRect(20, 30, 200, 100));
    QVERIFY(!(form.windowState() & Qt::WindowMaximized));
}

void tst_MevForm::maxWindowWithoutControl()
{
    TMevForm main;
    main.setGeometry(40, 30, 520, 410);
    SetMainForm(&main);
    TMevForm form;
    form.setGeometry(0, 0, 100, 100);
    form.MaxWindow();
    // Without a control the result depends on the screen: on one wider than 800 pixels the form
    // takes the main form's frame, otherwise it is maximized.
    QScreen *screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    if (screen->geometry().width() > 800) {
        QCOMPARE(form.frameGeometry(), main.frameGeometry());
        QVERIFY(!(form.windowState() & Qt::WindowMaximized));
    } else {
        QVERIFY(form.windowState() & Qt::WindowMaximized);
    }
}

void tst_MevForm::mainFormSizeAppliesAtFirstShow()
{
    TMevForm main;
    main.setGeometry(40, 30, 520, 410);
    SetMainForm(&main);
    TMevForm form;
    form.setGeometry(0, 0, 100, 100);
    // This only sets a flag: nothing changes until the first show.
    form.SetMainFormSize(true);
    QVERIFY(!(form.windowState() & Qt::WindowMaximized));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QScreen *screen = form.screen();
    if (screen->geometry().width() > 800)
        QCOMPARE(form.frameGeometry(), main.frameGeometry());
    else
        QVERIFY(form.windowState() & Qt::WindowMaximized);
}

void tst_MevForm::autoCreateReturnsTheSameForm()
{
    // No TTestForm exists yet when the slot starts.
    QVERIFY(!TMevForm::isFormCreate<TTestForm>());
    auto *other = new TOtherForm;
    // A form of another class does not satisfy the lookup for TTestForm.
    QVERIFY(!TMevForm::isFormCreate<TTestForm>());
    // QPointer turns null when the form is deleted, so the later delete and lookups are checked
    // against a pointer that cannot dangle.
    QPointer<TTestForm> first = TMevForm::AutoCreate<TTestForm>();
    QVERIFY(first);
    QVERIFY(!first->isVisible()); // not shown
    QVERIFY(TMevForm::isFormCreate<TTestForm>());
    TTestForm *second = TMevForm::AutoCreate<TTestForm>();
    QCOMPARE(second, first.data());
    // AutoCreate also finds a form that was made with new, not only the ones it made itself.
    QCOMPARE(TMevForm::AutoCreate<TOtherForm>(), other);
    delete first;
    // Once the form is deleted the lookup finds nothing, and AutoCreate builds a new one.
    QVERIFY(!TMevForm::isFormCreate<TTestForm>());
    auto *third = TMevForm::AutoCreate<TTestForm>();
    QVERIFY(third);
    delete third;
    delete other;
}

QTEST_MAIN(tst_MevForm)
#include "tst_MevForm.moc"
