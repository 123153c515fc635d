/*
 * Qt Test cases drive TmevWizard and its pages through a real, shown window. Each case builds a
 * WizardWindow, which puts a wizard into a plain QWidget or a TMevForm and adds numbered pages of
 * one label and two line edits. The case then clicks buttons, sends keys or calls setters, and
 * compares the page index, status text, button states and focus. Event handlers are lambdas that
 * append to local string lists, so the order of OnChanging, OnShow, OnChangeBack, OnChangePage and
 * OnLastAction can be compared as one list. Handlers are installed before ShowActive, and a
 * test::DialogScript is created before the window wherever messages are expected.
 */
#include "controls/mevWizard.h"

#include "platform/Exceptions.h"
#include "settings/MevForm.h"
#include "support/TestSupport.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

using namespace kol;

namespace {

// A window filled by a wizard with `count` pages; each page holds a label and two edits
// ("p1_a", "p1_b", ...), so the first tab-stop control of a page is its first edit.
struct WizardWindow
{
    // Owns the window. The unique_ptr deletes it with the struct, and Qt's parent ownership then
    // deletes the wizard and the pages still parented to it.
    std::unique_ptr<QWidget> form;
    // Created in the constructor with the form as its Qt parent, so the form owns it;
    // detachingActivePage deletes it directly through this pointer.
    TmevWizard *wz;
    // Kept in creation order: SetIndex, SetWizard or deleting a page does not change this list, so
    // tests index it by creation order (pages[0] is page 1, "p1_*").
    QList<TmevWizardPage *> pages;

    // mevForm picks TMevForm as the window type, used only by returnKeyInBaseForm. The wizard is
    // created before any page because AddPage parents pages to it; count 0 leaves it without
    // pages.
    explicit WizardWindow(int count, const QSize &size = QSize(545, 400), bool mevForm = false)
        : form(mevForm ? std::make_unique<TMevForm>() : std::make_unique<QWidget>())
    {
        form->setObjectName(QStringLiteral("am_Test"));
        form->resize(size);
        // The wizard gets no geometry here; buttonsAfterConstruction expects it to fill the form
        // by itself.
        wz = new TmevWizard(form.get());
        wz->setObjectName(QStringLiteral("wz"));
        // Numbering starts at 1, so number n yields "wz_n" and edits "pn_a"/"pn_b", matching the
        // page argument of Edit().
        for (int i = 1; i <= count; ++i)
            AddPage(i);
    }
    TmevWizardPage *AddPage(int number)
    {
        // Passing the wizard as parent is all it takes to attach the page, as pageIndexAndAttach
        // checks through Index() and Wizard().
        auto *page = new TmevWizardPage(wz);
        page->setObjectName(QStringLiteral("wz_%1").arg(number));
        auto *label = new QLabel(QStringLiteral("Seite"), page);
        label->setObjectName(QStringLiteral("p%1_label").arg(number));
        label->setGeometry(5, 5, 100, 20);
        // The 'a' edit is created before 'b', so by Qt's default creation-order tab chain it is
        // the page's first tab stop; the QLabel takes no focus by default and so is no tab stop.
        for (int k = 0; k < 2; ++k) {
            auto *edit = new QLineEdit(page);
            // QChar(u'a' + k) gives 'a' for k = 0 and 'b' for k = 1, so page 2 gets "p2_a" and
            // "p2_b".
            edit->setObjectName(QStringLiteral("p%1_%2").arg(number).arg(QChar(u'a' + k)));
            edit->setGeometry(5, 30 + 30 * k, 200, 24);
        }
        pages << page;
        return page;
    }
    // Searches the whole form by object name, so any edit still in the form is found; findChild
    // returns nullptr when none matches.
    QLineEdit *Edit(int page, char which) const
    {
        return form->findChild<QLineEdit *>(QStringLiteral("p%1_%2").arg(page).arg(QChar::fromLatin1(which)));
    }
    // These accessors reach the QPushButton inside each wizard button object, which is what QTest
    // clicks and what holds text and enabled state.
    QPushButton *Back() const { return wz->BtnBack()->Button(); }
    QPushButton *Next() const { return wz->BtnNext()->Button(); }
    QPushButton *Cancel() const { return wz->BtnCancel()->Button(); }
    QString Status() const { return wz->StatusLabel()->text(); }
    // Waiting for activation lets keyboard focus and key clicks reach the window. On failure
    // QVERIFY returns from this helper only, not from the calling test.
    void ShowActive()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    // "bnc": enabled states of Back, Next, Cancel.
    QString Enabled() const
    {
        // One letter per button, in the order Back, Next, Cancel: for example "-NC" means Back
        // disabled and Next and Cancel enabled, "---" means all three disabled.
        return QString::fromLatin1(Back()->isEnabled() ? "B" : "-")
            + QLatin1String(Next()->isEnabled() ? "N" : "-")
            + QLatin1String(Cancel()->isEnabled() ? "C" : "-");
    }
};

// Sends a real mouse press and release at the button's centre. Unlike QPushButton::click(), this
// goes through event delivery, and a disabled button ignores it.
void Click(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// Qt Test runs the private slots in declaration order; each xxx_data slot supplies the rows for
// the slot of the same name.
class tst_mevWizard : public QObject
{
    Q_OBJECT

private slots:
    void buttonsAfterConstruction();
    void noPages_data();
    void noPages();
    void geometry_data();
    void geometry();
    void twoPages_data();
    void twoPages();
    void statusTextSwitch();

    // Page events: vetoes, button locking while handlers run, and exceptions thrown by handlers.
    void changingVetoKeepsPage();
    void pageEventsLockButtons();
    void handlerErrorRestoresButtons_data();
    void handlerErrorRestoresButtons();
    void errorPropagatesFromSelectNextPage();

    // The Next button's last action on the final page.
    void lastAction_data();
    void lastAction();
    void disableLastAction();

    // Runtime-hidden pages, and the events raised only by button-driven page changes.
    void hiddenPagesSkippedAndNotCounted();
    void hidingActivePage();
    void changePageOnlyForButtons();

    // Focus and keyboard handling, including Cancel and the Return key in the library's base form.
    void focusFirstTabStopAfterPageChange();
    void keyboardTabOrder();
    void mnemonicsAndNoDefaultButton();
    void cancelClosesWindow();
    void returnKeyInBaseForm();

    // Page order, attaching and detaching, and setters given an unchanged value.
    void pageIndexAndAttach();
    void detachingActivePage();
    void setterEqualValueDoesNothing();
};

// With no pages at all, checks the wizard's fixed child widgets, their object names and captions,
// the default state of the last action, and that the wizard follows the form's size.
void tst_mevWizard::buttonsAfterConstruction()
{
    WizardWindow w(0);
    QCOMPARE(w.wz->findChild<QPushButton *>(QStringLiteral("BtnBack")), w.Back());
    QCOMPARE(w.wz->findChild<QPushButton *>(QStringLiteral("BtnNext")), w.Next());
    QCOMPARE(w.wz->findChild<QPushButton *>(QStringLiteral("BtnCancel")), w.Cancel());
    QCOMPARE(w.Back()->text(), QStringLiteral("< &Zurück"));
    QCOMPARE(w.Next()->text(), QStringLiteral("&Weiter >"));
    QCOMPARE(w.Cancel()->text(), QStringLiteral("Abbrechen"));
    QCOMPARE(w.wz->BtnCancel()->Caption(), QStringLiteral("Abbrechen"));
    QCOMPARE(w.wz->BtnBack()->Kind(), bkBack);
    QCOMPARE(w.wz->BtnNext()->Kind(), bkNext);
    QCOMPARE(w.wz->BtnCancel()->Kind(), bkCancel);
    // No button is default or auto-default, so Return in an edit presses nothing in a plain
    // window; mnemonicsAndNoDefaultButton relies on this.
    for (QPushButton *b : { w.Back(), w.Next(), w.Cancel() }) {
        QVERIFY(!b->isDefault());
        QVERIFY(!b->autoDefault());
    }
    QVERIFY(w.wz->StatusText());
    QVERIFY(w.wz->Separator());
    QCOMPARE(w.wz->Separator()->objectName(), QStringLiteral("Bevel"));
    QCOMPARE(w.wz->StatusLabel()->objectName(), QStringLiteral("Status"));
    // By default Last_Caption is empty and Last_TAction is false, which the first noPages row
    // depends on.
    QCOMPARE(w.wz->BtnNext()->Last_Caption(), QString());
    QVERIFY(!w.wz->BtnNext()->Last_TAction());
    // The wizard fills its window.
    w.ShowActive();
    // Checked after showing and again after a resize, so the wizard must track the window's size,
    // not take it once.
    QCOMPARE(w.wz->geometry(), QRect(QPoint(0, 0), w.form->size()));
    w.form->resize(600, 500);
    QCOMPARE(w.wz->geometry(), QRect(0, 0, 600, 500));
}

// A last caption replaces the Next text even without pages; Next is enabled, and a click raises
// OnLastAction, only when Last_TAction is set. Row two, for example, shows "Sichern" but leaves
// Next disabled with zero actions.
void tst_mevWizard::noPages_data()
{
    QTest::addColumn<bool>("lastTAction");
    QTest::addColumn<QString>("lastCaption");
    QTest::addColumn<bool>("nextEnabled");
    QTest::addColumn<QString>("nextText");
    QTest::addColumn<int>("lastActions");
    QTest::newRow("no last action: Next disabled") << false << "" << false << "&Weiter >" << 0;
    QTest::newRow("no last action, last caption shows") << false << "Sichern" << false << "Sichern" << 0;
    QTest::newRow("last action: enabled, raises it") << true << "" << true << "&Weiter >" << 1;
    QTest::newRow("last action with caption") << true << "Sichern" << true << "Sichern" << 1;
}

// With zero pages the wizard counts as being on its last page and the status reads "Seite 0 von
// 0".
void tst_mevWizard::noPages()
{
    QFETCH(bool, lastTAction);
    QFETCH(QString, lastCaption);
    QFETCH(bool, nextEnabled);
    QFETCH(QString, nextText);
    QFETCH(int, lastActions);

    WizardWindow w(0);
    int actions = 0;
    TmevWizard *sender = nullptr;
    w.wz->SetOnLastAction([&](TmevWizard *s) {
        ++actions;
        sender = s;
    });
    w.wz->BtnNext()->SetLast_Caption(lastCaption);
    w.wz->BtnNext()->SetLast_TAction(lastTAction);
    w.ShowActive();
    QCOMPARE(w.Status(), QStringLiteral("Seite 0 von 0"));
    QVERIFY(!w.Back()->isEnabled());
    QCOMPARE(w.Next()->isEnabled(), nextEnabled);
    QCOMPARE(w.Next()->text(), nextText);
    QVERIFY(w.wz->isLastPage());
    // Clicking a disabled Next does nothing, so actions stays 0 in the rows without a last action.
    Click(w.Next());
    QCOMPARE(actions, lastActions);
    // sender is compared only when the action ran, because otherwise it stays nullptr.
    if (lastActions)
        QCOMPARE(sender, w.wz);
}

void tst_mevWizard::geometry_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("main window size") << QSize(545, 757);
    QTest::newRow("small window") << QSize(400, 300);
}

// Layout worked for the 400x300 row: buttons at y = 272 (H - 28), Back x = 110, Next x = 200,
// Cancel x = 305, each 90x25; status label at (20, 277); separator at (3, 264) with width 394;
// page (0, 0, 400, 258).
void tst_mevWizard::geometry()
{
    QFETCH(QSize, size);
    const int W = size.width();
    const int H = size.height();
    WizardWindow w(2, size);
    w.ShowActive();
    QCOMPARE(w.wz->size(), size);
    QCOMPARE(w.Back()->geometry(), QRect(W - 90 - 200, H - 28, 90, 25));
    QCOMPARE(w.Next()->geometry(), QRect(W - 90 - 110, H - 28, 90, 25));
    QCOMPARE(w.Cancel()->geometry(), QRect(W - 90 - 5, H - 28, 90, 25));
    QCOMPARE(w.wz->StatusLabel()->pos(), QPoint(20, H - 28 + 5));
    QCOMPARE(w.wz->Separator()->geometry(), QRect(3, H - 28 - 8, W - 6, 3));
    // Only the first page is visible after showing; the other page keeps its geometry but stays
    // hidden until selected.
    QCOMPARE(w.pages[0]->geometry(), QRect(0, 0, W, H - 42));
    QVERIFY(w.pages[0]->isVisible());
    QVERIFY(!w.pages[1]->isVisible());

    // Everything follows a resize, the hidden page as well.
    w.form->resize(W + 50, H + 20);
    QCOMPARE(w.Cancel()->geometry(), QRect(W + 50 - 95, H + 20 - 28, 90, 25));
    QCOMPARE(w.wz->Separator()->geometry(), QRect(3, H + 20 - 36, W + 50 - 6, 3));
    // The hidden second page is resized too, so it already fits when it is selected later.
    QCOMPARE(w.pages[1]->geometry(), QRect(0, 0, W + 50, H + 20 - 42));
}

void tst_mevWizard::twoPages_data()
{
    QTest::addColumn<bool>("lastTAction");
    QTest::newRow("last action on") << true;
    QTest::newRow("last action off") << false;
}

// Runs once with the last action on and once with it off; on the last page Next always shows the
// last caption, but it is enabled only when Last_TAction is set.
void tst_mevWizard::twoPages()
{
    QFETCH(bool, lastTAction);
    WizardWindow w(2);
    w.wz->BtnNext()->SetLast_Caption(QStringLiteral("Sichern"));
    w.wz->BtnNext()->SetLast_TAction(lastTAction);
    w.ShowActive();
    QCOMPARE(w.wz->ActivePage(), w.pages[0]);
    QCOMPARE(w.wz->ActivePageIndex(), 0);
    QCOMPARE(w.Status(), QStringLiteral("Seite 1 von 2"));
    QVERIFY(!w.Back()->isEnabled());
    QVERIFY(w.Next()->isEnabled());
    QCOMPARE(w.Next()->text(), QStringLiteral("&Weiter >"));
    QVERIFY(!w.wz->isLastPage());

    Click(w.Next());
    QCOMPARE(w.wz->ActivePage(), w.pages[1]);
    QVERIFY(w.pages[1]->isVisible());
    QVERIFY(!w.pages[0]->isVisible());
    QCOMPARE(w.Status(), QStringLiteral("Seite 2 von 2"));
    QVERIFY(w.Back()->isEnabled());
    // On the last page Next shows Last_Caption instead of its normal Caption, and going Back
    // restores "&Weiter >".
    QCOMPARE(w.Next()->text(), QStringLiteral("Sichern"));
    QCOMPARE(w.Next()->isEnabled(), lastTAction);
    QVERIFY(w.wz->isLastPage());

    Click(w.Back());
    QCOMPARE(w.wz->ActivePage(), w.pages[0]);
    QCOMPARE(w.Status(), QStringLiteral("Seite 1 von 2"));
    QCOMPARE(w.Next()->text(), QStringLiteral("&Weiter >"));

    // A changed caption shows at once.
    w.wz->BtnNext()->SetCaption(QStringLiteral("&Weiter"));
    QCOMPARE(w.Next()->text(), QStringLiteral("&Weiter"));
    w.wz->BtnCancel()->SetCaption(QStringLiteral("Beenden"));
    QCOMPARE(w.Cancel()->text(), QStringLiteral("Beenden"));
    // SetCaptionLastAction writes the Next button's Last_Caption.
    w.wz->SetCaptionLastAction(QStringLiteral("Los"));
    QCOMPARE(w.wz->BtnNext()->Last_Caption(), QStringLiteral("Los"));
}

// Turning StatusText off hides and disables the status label; turning it on again shows and
// enables it.
void tst_mevWizard::statusTextSwitch()
{
    WizardWindow w(1);
    w.ShowActive();
    QVERIFY(w.wz->StatusLabel()->isVisible());
    w.wz->SetStatusText(false);
    QVERIFY(!w.wz->StatusText());
    QVERIFY(!w.wz->StatusLabel()->isVisible());
    QVERIFY(!w.wz->StatusLabel()->isEnabled());
    w.wz->SetStatusText(true);
    QVERIFY(w.wz->StatusLabel()->isVisible());
    QVERIFY(w.wz->StatusLabel()->isEnabled());
}

// allow arrives true; setting it false keeps page 1 active, raises neither OnShow of page 2 nor
// OnChangePage, and leaves the button states as they were before the click.
void tst_mevWizard::changingVetoKeepsPage()
{
    WizardWindow w(2);
    QStringList log;
    TmevWizardPage *changingSender = nullptr;
    w.pages[0]->SetOnChanging([&](TmevWizardPage *s, bool &allow) {
        QVERIFY(allow);
        changingSender = s;
        log << QStringLiteral("changing");
        allow = false;
    });
    w.pages[1]->SetOnShow([&](TmevWizardPage *) { log << QStringLiteral("show"); });
    w.wz->SetOnChangePage([&](TmevWizard *) { log << QStringLiteral("changepage"); });
    w.ShowActive();
    const QString before = w.Enabled();
    QCOMPARE(before, QStringLiteral("-NC"));
    Click(w.Next());
    QCOMPARE(log, QStringList { QStringLiteral("changing") });
    QCOMPARE(changingSender, w.pages[0]);
    QCOMPARE(w.wz->ActivePage(), w.pages[0]);
    QCOMPARE(w.Status(), QStringLiteral("Seite 1 von 2"));
    QCOMPARE(w.Enabled(), before);

    // Allowed: changing, then the new page's OnShow, then OnChangePage.
    log.clear();
    // The second Set call replaces the vetoing handler; leaving allow untouched keeps its true
    // default, so the change goes ahead.
    w.pages[0]->SetOnChanging([&](TmevWizardPage *, bool &) { log << QStringLiteral("changing"); });
    Click(w.Next());
    QCOMPARE(log, QStringList({ u"changing"_s, u"show"_s, u"changepage"_s }));
    QCOMPARE(w.wz->ActivePage(), w.pages[1]);
}

// While OnChanging, OnShow and OnChangeBack run, all three buttons are disabled ("---"), and they
// are enabled again afterwards.
void tst_mevWizard::pageEventsLockButtons()
{
    WizardWindow w(3);
    QStringList during;
    QWidget *focusInShow = nullptr;
    w.pages[0]->SetOnChanging(
        [&](TmevWizardPage *, bool &) { during << QStringLiteral("changing ") + w.Enabled(); });
    w.pages[1]->SetOnShow([&](TmevWizardPage *s) {
        during << QStringLiteral("show ") + w.Enabled();
        focusInShow = s->window()->focusWidget();
        // A second click while the event runs does nothing.
        w.Next()->click();
    });
    w.pages[1]->SetOnChangeBack([&](TmevWizardPage *) { during << QStringLiteral("back ") + w.Enabled(); });
    w.ShowActive();
    Click(w.Next());
    QCOMPARE(w.wz->ActivePage(), w.pages[1]);
    QCOMPARE(w.Enabled(), QStringLiteral("BNC"));
    // The new page had painted and taken the focus before OnShow.
    QCOMPARE(focusInShow, w.Edit(2, 'a'));
    // Leaving page 2 by Back raises that page's OnChangeBack; pages[1] has no OnChanging handler,
    // so nothing else is logged.
    Click(w.Back());
    QCOMPARE(w.wz->ActivePage(), w.pages[0]);
    QCOMPARE(during, QStringList({ u"changing ---"_s, u"show ---"_s, u"back ---"_s }));
    QCOMPARE(w.Enabled(), QStringLiteral("-NC"));
}

// For example, in the "show" row the change has already happened when OnShow throws, so page index
// 1 is active with "BNC". In the "changing" and "back" rows the page stays where it was. No row
// raises OnChangePage.
void tst_mevWizard::handlerErrorRestoresButtons_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("startOnSecond");
    QTest::addColumn<int>("expectedPage");
    QTest::addColumn<QString>("expectedEnabled");
    QTest::newRow("OnChanging fails: no change") << "changing" << false << 0 << "-NC";
    QTest::newRow("OnShow fails after the change") << "show" << false << 1 << "BNC";
    QTest::newRow("OnChangeBack fails: no change") << "back" << true << 1 << "BNC";
}

void tst_mevWizard::handlerErrorRestoresButtons()
{
    QFETCH(QString, event);
    QFETCH(bool, startOnSecond);
    QFETCH(int, expectedPage);
    QFETCH(QString, expectedEnabled);

    // Created before the window so that its queued mrOk answers the error message; the test then
    // reads the shown message back through Messages().
    test::DialogScript script;
    script.QueueMessageAnswer(mrOk);
    WizardWindow w(3);
    // fail has the page-event signature, so it is passed directly to SetOnShow and
    // SetOnChangeBack; for OnChanging it is wrapped to accept the extra bool&.
    const auto fail = [](TmevWizardPage *) { throw Exception(QStringLiteral("Verzeichnis fehlt")); };
    if (event == QLatin1String("changing"))
        w.pages[0]->SetOnChanging([&](TmevWizardPage *s, bool &) { fail(s); });
    else if (event == QLatin1String("show"))
        w.pages[1]->SetOnShow(fail);
    else
        w.pages[1]->SetOnChangeBack(fail);
    int changePages = 0;
    w.wz->SetOnChangePage([&](TmevWizard *) { ++changePages; });
    w.ShowActive();
    if (startOnSecond)
        w.wz->SetActivePageIndex(1);

    Click(startOnSecond ? w.Back() : w.Next());
    QCOMPARE(script.Messages().size(), 1);
    QCOMPARE(script.Messages().at(0).text, QStringLiteral("Verzeichnis fehlt"));
    QCOMPARE(script.Messages().at(0).type, MsgDlgType::Error);
    QCOMPARE(w.wz->ActivePageIndex(), expectedPage);
    QCOMPARE(w.Enabled(), expectedEnabled);
    QCOMPARE(changePages, 0);
}

// Where a button click shows a handler's exception as an error message, a direct
// SelectNextPage(true) lets it reach the caller, yet the page stays put and the buttons are
// restored to "-NC".
void tst_mevWizard::errorPropagatesFromSelectNextPage()
{
    WizardWindow w(2);
    w.pages[0]->SetOnChanging([](TmevWizardPage *, bool &) { throw Exception(QStringLiteral("nein")); });
    w.ShowActive();
    QVERIFY_THROWS_EXCEPTION(Exception, w.wz->SelectNextPage(true));
    QCOMPARE(w.wz->ActivePageIndex(), 0);
    QCOMPARE(w.Enabled(), QStringLiteral("-NC"));
    // At either end nothing happens and no event fires.
    int changePages = 0;
    w.wz->SetOnChangePage([&](TmevWizard *) { ++changePages; });
    // false goes backwards and true forwards; on the first and the last page respectively the call
    // does nothing.
    w.wz->SelectNextPage(false);
    QCOMPARE(w.wz->ActivePageIndex(), 0);
    w.wz->SetActivePageIndex(1);
    w.wz->SelectNextPage(true);
    QCOMPARE(w.wz->ActivePageIndex(), 1);
    QCOMPARE(changePages, 0);
}

void tst_mevWizard::lastAction_data()
{
    QTest::addColumn<bool>("veto");
    QTest::addColumn<int>("expectedActions");
    QTest::newRow("OnChanging allows: last action runs") << false << 1;
    QTest::newRow("OnChanging of the last page vetoes") << true << 0;
}

// On the last page with the last action on, Next runs that page's OnChanging and then, unless
// vetoed, OnLastAction. The page stays and OnChangePage is not raised again, so changePages
// remains 1 from the first click.
void tst_mevWizard::lastAction()
{
    QFETCH(bool, veto);
    QFETCH(int, expectedActions);
    WizardWindow w(2);
    w.wz->BtnNext()->SetLast_Caption(QStringLiteral("Sichern"));
    w.wz->BtnNext()->SetLast_TAction(true);
    QStringList log;
    w.pages[1]->SetOnChanging([&](TmevWizardPage *s, bool &allow) {
        QCOMPARE(s, w.pages[1]);
        // Not locked by the wizard.
        log << QStringLiteral("changing ") + w.Enabled();
        allow = !veto;
    });
    w.wz->SetOnLastAction([&](TmevWizard *s) {
        QCOMPARE(s, w.wz);
        log << QStringLiteral("last");
    });
    int changePages = 0;
    w.wz->SetOnChangePage([&](TmevWizard *) { ++changePages; });
    w.ShowActive();
    Click(w.Next());
    QCOMPARE(changePages, 1);
    log.clear();
    Click(w.Next());
    QCOMPARE(log.count(QStringLiteral("last")), expectedActions);
    // "BNC" shows that the buttons are not locked during this OnChanging, unlike the page-change
    // OnChanging in pageEventsLockButtons, which saw "---".
    QCOMPARE(log.first(), QStringLiteral("changing BNC"));
    QCOMPARE(w.wz->ActivePageIndex(), 1);
    QCOMPARE(changePages, 1);
}

// DisableLastAction(true) disables Next (keeping its last caption) and Back;
// DisableLastAction(false) restores the last page's remembered EnableBack and sets Last_TAction.
void tst_mevWizard::disableLastAction()
{
    WizardWindow w(2);
    w.wz->BtnNext()->SetLast_Caption(QStringLiteral("Sichern"));
    w.wz->BtnNext()->SetLast_TAction(true);
    QStringList states;
    w.wz->SetOnLastAction([&](TmevWizard *wz) {
        wz->DisableLastAction(true);
        states << w.Enabled() + w.Next()->text();
        wz->DisableLastAction(false);
    });
    w.ShowActive();
    Click(w.Next());
    Click(w.Next());
    // While it runs: Next shows its last caption but is disabled, Back disabled, Cancel unchanged.
    QCOMPARE(states, QStringList { QStringLiteral("--CSichern") });
    QCOMPARE(w.Enabled(), QStringLiteral("BNC"));
    QVERIFY(w.wz->BtnNext()->Last_TAction());
    QVERIFY(w.pages[1]->EnableBack());

    // The remembered EnableBack comes back, whatever it was.
    w.pages[1]->SetEnableBack(false);
    QVERIFY(!w.Back()->isEnabled());
    w.wz->DisableLastAction(true);
    w.wz->DisableLastAction(false);
    QVERIFY(!w.pages[1]->EnableBack());

    // Undoing without a preceding disable sets the initial remembered value: false.
    WizardWindow fresh(2);
    fresh.ShowActive();
    fresh.wz->SetActivePageIndex(1);
    QVERIFY(fresh.Back()->isEnabled());
    fresh.wz->DisableLastAction(false);
    QVERIFY(!fresh.pages[1]->EnableBack());
    QVERIFY(!fresh.Back()->isEnabled());
    QVERIFY(fresh.wz->BtnNext()->Last_TAction());

    // The last page of the list is used even when it does not count.
    WizardWindow hidden(3);
    hidden.pages[2]->SetRuntimeVisible(false);
    hidden.wz->DisableLastAction(true);
    QVERIFY(!hidden.pages[2]->EnableBack());
    QVERIFY(hidden.pages[1]->EnableBack());
    QVERIFY(!hidden.wz->BtnNext()->Last_TAction());
}

// A runtime-hidden page is skipped by Next and Back, gets no OnShow and is left out of the status
// count, while PageCount still counts every attached page.
void tst_mevWizard::hiddenPagesSkippedAndNotCounted()
{
    WizardWindow w(3);
    w.pages[1]->SetRuntimeVisible(false);
    QStringList shown;
    for (auto *p : w.pages)
        p->SetOnShow([&](TmevWizardPage *s) { shown << s->objectName(); });
    w.ShowActive();
    QCOMPARE(w.Status(), QStringLiteral("Seite 1 von 2"));
    Click(w.Next());
    QCOMPARE(w.wz->ActivePage(), w.pages[2]);
    QCOMPARE(w.Status(), QStringLiteral("Seite 2 von 2"));
    QCOMPARE(shown, QStringList { QStringLiteral("wz_3") });
    QVERIFY(w.wz->isLastPage());
    Click(w.Back());
    QCOMPARE(w.wz->ActivePage(), w.pages[0]);

    // Shown again: counted again at once.
    w.pages[1]->SetRuntimeVisible(true);
    QCOMPARE(w.Status(), QStringLiteral("Seite 1 von 3"));
    // Hidden while another page is active: the count follows at once.
    w.pages[2]->SetRuntimeVisible(false);
    QCOMPARE(w.Status(), QStringLiteral("Seite 1 von 2"));
    QCOMPARE(w.wz->PageCount(), 3);

    // A hidden first page: the wizard starts on the first page that counts.
    WizardWindow first(3);
    first.pages[0]->SetRuntimeVisible(false);
    first.ShowActive();
    QCOMPARE(first.wz->ActivePage(), first.pages[1]);
    QCOMPARE(first.Status(), QStringLiteral("Seite 1 von 2"));
    QVERIFY(!first.Back()->isEnabled());
}

// The active page that gets hidden either stays active, when it is the last page, or moves forward
// with OnChanging, OnShow and OnChangePage as if Next had been pressed. An OnChanging veto keeps
// it active.
void tst_mevWizard::hidingActivePage()
{
    // The active last page stays active when hidden; it no longer counts.
    WizardWindow w(2);
    w.ShowActive();
    w.wz->SetActivePageIndex(1);
    w.pages[1]->SetRuntimeVisible(false);
    QCOMPARE(w.wz->ActivePage(), w.pages[1]);
    // The hidden active page no longer counts, so its number shows as 0 out of the one remaining
    // page.
    QCOMPARE(w.Status(), QStringLiteral("Seite 0 von 1"));

    // A hidden active middle page moves on with all events.
    WizardWindow m(3);
    QStringList log;
    m.pages[1]->SetOnChanging([&](TmevWizardPage *, bool &) { log << QStringLiteral("changing"); });
    m.pages[2]->SetOnShow([&](TmevWizardPage *) { log << QStringLiteral("show"); });
    m.wz->SetOnChangePage([&](TmevWizard *) { log << QStringLiteral("changepage"); });
    m.ShowActive();
    m.wz->SetActivePageIndex(1);
    m.pages[1]->SetRuntimeVisible(false);
    QCOMPARE(m.wz->ActivePage(), m.pages[2]);
    QCOMPARE(log, QStringList({ u"changing"_s, u"show"_s, u"changepage"_s }));
    QCOMPARE(m.Status(), QStringLiteral("Seite 2 von 2"));

    // ... unless its OnChanging vetoes.
    WizardWindow v(3);
    v.pages[1]->SetOnChanging([](TmevWizardPage *, bool &allow) { allow = false; });
    v.ShowActive();
    v.wz->SetActivePageIndex(1);
    v.pages[1]->SetRuntimeVisible(false);
    QCOMPARE(v.wz->ActivePage(), v.pages[1]);
}

// SetActivePage, SetActivePageIndex and ChangeActivePage switch pages silently; only the Back and
// Next buttons raise OnChangeBack and OnChangePage.
void tst_mevWizard::changePageOnlyForButtons()
{
    WizardWindow w(3);
    QStringList log;
    w.wz->SetOnChangePage([&](TmevWizard *s) {
        QCOMPARE(s, w.wz);
        log << QStringLiteral("changepage %1").arg(s->ActivePageIndex());
    });
    w.pages[1]->SetOnChangeBack([&](TmevWizardPage *s) {
        QCOMPARE(s, w.pages[1]);
        log << QStringLiteral("back %1").arg(w.wz->ActivePageIndex());
    });
    w.ShowActive();
    w.wz->SetActivePage(w.pages[2]);
    w.wz->SetActivePageIndex(1);
    w.wz->ChangeActivePage(w.pages[1]);
    QCOMPARE(log, QStringList());
    // Out of range: ignored.
    w.wz->SetActivePageIndex(3);
    w.wz->SetActivePageIndex(-1);
    QCOMPARE(w.wz->ActivePageIndex(), 1);

    Click(w.Back());
    // "back 1" shows that OnChangeBack runs while the page being left is still active, and
    // OnChangePage follows once page 0 is active.
    QCOMPARE(log, QStringList({ u"back 1"_s, u"changepage 0"_s }));
    Click(w.Next());
    // pages[0] has no handlers, so going forward logs only OnChangePage, three entries in all.
    QCOMPARE(log.last(), QStringLiteral("changepage 1"));
    QCOMPARE(log.size(), 3);
}

// After each page change, focus goes to the new page's first enabled tab stop. A page with no
// controls passes focus to the first enabled wizard button after it in the tab chain.
void tst_mevWizard::focusFirstTabStopAfterPageChange()
{
    WizardWindow w(3);
    w.ShowActive();
    QTRY_COMPARE(QApplication::focusWidget(), w.Edit(1, 'a'));
    // Moving focus to the second edit shows that the next page takes its own first edit rather
    // than keeping the previous position.
    w.Edit(1, 'b')->setFocus();
    Click(w.Next());
    QTRY_COMPARE(QApplication::focusWidget(), w.Edit(2, 'a'));
    QVERIFY(!w.Edit(1, 'b')->isVisible());
    // Also after a page change without events.
    w.wz->SetActivePageIndex(2);
    QTRY_COMPARE(QApplication::focusWidget(), w.Edit(3, 'a'));

    // A page whose first control is disabled: the next tab stop.
    w.Edit(1, 'a')->setEnabled(false);
    w.wz->SetActivePageIndex(0);
    QTRY_COMPARE(QApplication::focusWidget(), w.Edit(1, 'b'));

    // A page without any control: the first enabled button after it (Next is disabled on the last page).
    auto *empty = new TmevWizardPage(w.wz);
    empty->setObjectName(QStringLiteral("wz_empty"));
    w.wz->ChangeActivePage(empty);
    QTRY_COMPARE(QApplication::focusWidget(), w.Cancel());
    w.wz->BtnNext()->SetLast_TAction(true);
    // The detour through pages[2] makes the wizard select empty again, so focus is chosen anew now
    // that Next is enabled.
    w.wz->ChangeActivePage(w.pages[2]);
    w.wz->ChangeActivePage(empty);
    QTRY_COMPARE(QApplication::focusWidget(), w.Next());
}

// From p2_a, Tab visits p2_b, then Next, Cancel, Back, and wraps to p2_a. Last_TAction keeps Next
// enabled on the last page so that it stays in the chain.
void tst_mevWizard::keyboardTabOrder()
{
    WizardWindow w(2);
    w.wz->BtnNext()->SetLast_TAction(true);
    w.ShowActive();
    Click(w.Next());
    QTRY_COMPARE(QApplication::focusWidget(), w.Edit(2, 'a'));
    QStringList order;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(
        order, QStringList({ u"p2_b"_s, u"BtnNext"_s, u"BtnCancel"_s, u"BtnBack"_s, u"p2_a"_s, u"p2_b"_s }));
}

// The & in "&Weiter >" and "< &Zurück" makes Alt+W and Alt+Z press Next and Back. QTRY waits
// because the mnemonic press is animated before the page changes.
void tst_mevWizard::mnemonicsAndNoDefaultButton()
{
    WizardWindow w(2);
    int lastActions = 0;
    w.wz->SetOnLastAction([&](TmevWizard *) { ++lastActions; });
    w.wz->BtnNext()->SetLast_TAction(true);
    w.ShowActive();
    QTRY_COMPARE(QApplication::focusWidget(), w.Edit(1, 'a'));

    // A mnemonic presses its button with a short animation.
    QTest::keyClick(w.Edit(1, 'a'), Qt::Key_W, Qt::AltModifier);
    QTRY_COMPARE(w.wz->ActivePageIndex(), 1);
    QTRY_COMPARE(QApplication::focusWidget(), w.Edit(2, 'a'));
    QTest::keyClick(w.Edit(2, 'a'), Qt::Key_Z, Qt::AltModifier);
    QTRY_COMPARE(w.wz->ActivePageIndex(), 0);
    QTRY_COMPARE(QApplication::focusWidget(), w.Edit(1, 'a'));

    // Enter and Escape are not bound to Next or Cancel.
    QTest::keyClick(w.Edit(1, 'a'), Qt::Key_Return);
    QTest::keyClick(w.Edit(1, 'a'), Qt::Key_Escape);
    QCOMPARE(w.wz->ActivePageIndex(), 0);
    QVERIFY(w.form->isVisible());
    w.wz->SetActivePageIndex(1);
    QTRY_COMPARE(QApplication::focusWidget(), w.Edit(2, 'a'));
    QTest::keyClick(w.Edit(2, 'a'), Qt::Key_Return);
    QCOMPARE(lastActions, 0);
    // On the last page Alt+W raises the last action.
    QTest::keyClick(w.Edit(2, 'a'), Qt::Key_W, Qt::AltModifier);
    QTRY_COMPARE(lastActions, 1);
}

// Cancel closes the window the wizard sits in; the script has no queued answers and records no
// message.
void tst_mevWizard::cancelClosesWindow()
{
    WizardWindow w(2);
    test::DialogScript script;
    w.ShowActive();
    Click(w.Cancel());
    QVERIFY(!w.form->isVisible());
    QVERIFY(script.Messages().isEmpty()); // no confirmation asked

    // A wizard that is a window of its own has no enclosing window: nothing happens.
    TmevWizard lone;
    lone.resize(300, 200);
    lone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lone));
    Click(lone.BtnCancel()->Button());
    QVERIFY(lone.isVisible());
}

void tst_mevWizard::returnKeyInBaseForm()
{
    // In the library's base form Return walks through the page's edits to Next, which it presses.
    InitializeMevForm();
    WizardWindow w(2, QSize(545, 400), true);
    w.ShowActive();
    QTRY_COMPARE(QApplication::focusWidget(), w.Edit(1, 'a'));
    // In TMevForm, Return moves focus to the next edit like Tab, and on the focused Next it
    // presses the button immediately, so the index is compared without QTRY.
    QTest::keyClick(w.Edit(1, 'a'), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.Edit(1, 'b'));
    QTest::keyClick(w.Edit(1, 'b'), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.Next());
    QCOMPARE(w.wz->ActivePageIndex(), 0);
    QTest::keyClick(w.Next(), Qt::Key_Return);
    QCOMPARE(w.wz->ActivePageIndex(), 1);
    QTRY_COMPARE(QApplication::focusWidget(), w.Edit(2, 'a'));
}

// SetIndex(0) moves page 3 to the front, giving [p3, p1, p2]. GetPage throws Exception for 3 and
// for -1.
void tst_mevWizard::pageIndexAndAttach()
{
    WizardWindow w(3);
    QCOMPARE(w.pages[2]->Index(), 2);
    QCOMPARE(w.pages[0]->Wizard(), w.wz);
    w.pages[2]->SetIndex(0);
    QCOMPARE(w.wz->GetPage(0), w.pages[2]);
    QCOMPARE(w.wz->GetPage(1), w.pages[0]);
    QCOMPARE(w.wz->GetPage(2), w.pages[1]);
    QVERIFY_THROWS_EXCEPTION(Exception, w.wz->GetPage(3));
    QVERIFY_THROWS_EXCEPTION(Exception, w.wz->GetPage(-1));

    // An index set before attaching is applied when the page attaches.
    auto *late = new TmevWizardPage;
    late->setObjectName(QStringLiteral("wz_late"));
    QCOMPARE(late->Index(), -1);
    late->SetIndex(1);
    QCOMPARE(late->Index(), 1);
    late->SetWizard(w.wz);
    QCOMPARE(w.wz->PageCount(), 4);
    QCOMPARE(late->Index(), 1);
    QCOMPARE(late->parentWidget(), w.wz);
    QCOMPARE(w.wz->GetPage(2), w.pages[0]);

    // Attached pages of another wizard are not shown by this one.
    WizardWindow other(1);
    // ChangeActivePage with a page attached to another wizard is ignored, so other's active page
    // stays nullptr.
    other.wz->ChangeActivePage(w.pages[0]);
    QCOMPARE(other.wz->ActivePage(), nullptr);

    // Status and order after the move: the active page's number follows its position.
    w.ShowActive();
    QCOMPARE(w.wz->ActivePage(), w.pages[2]);
    w.wz->ChangeActivePage(w.pages[0]);
    QCOMPARE(w.Status(), QStringLiteral("Seite 3 von 4"));
}

void tst_mevWizard::detachingActivePage()
{
    WizardWindow w(3);
    w.ShowActive();
    // Detaching or deleting the active page makes the page before it active, hides a detached page
    // and lowers PageCount; with none left, no page is active and the status reads "Seite 0 von
    // 0".
    w.wz->SetActivePageIndex(2);
    // Detached: the page before it becomes active.
    w.pages[2]->SetWizard(nullptr);
    QCOMPARE(w.pages[2]->Wizard(), nullptr);
    QCOMPARE(w.wz->PageCount(), 2);
    QCOMPARE(w.wz->ActivePage(), w.pages[1]);
    QVERIFY(!w.pages[2]->isVisible());
    QCOMPARE(w.Status(), QStringLiteral("Seite 2 von 2"));

    // Destroyed: the same.
    delete w.pages[1];
    QCOMPARE(w.wz->PageCount(), 1);
    QCOMPARE(w.wz->ActivePage(), w.pages[0]);

    // The first page: none is active.
    delete w.pages[0];
    QCOMPARE(w.wz->PageCount(), 0);
    QCOMPARE(w.wz->ActivePage(), nullptr);
    QCOMPARE(w.Status(), QStringLiteral("Seite 0 von 0"));

    // Destroying the wizard leaves its pages alone until they go with it.
    QPointer<TmevWizardPage> detached = w.pages[2];
    WizardWindow x(2);
    QPointer<TmevWizardPage> child = x.pages[1];
    delete x.wz;
    QVERIFY(!child);
    QVERIFY(detached);
}

// SetCaption with the current caption, SetLast_TAction(false) and SetLast_Caption with an empty
// string change nothing, so the text set directly on the QPushButton survives; only a different
// caption rewrites it.
void tst_mevWizard::setterEqualValueDoesNothing()
{
    WizardWindow w(2);
    w.ShowActive();
    // A caption set to the value it has leaves the button as it is (no relayout).
    w.Next()->setText(QStringLiteral("anders"));
    w.wz->BtnNext()->SetCaption(QStringLiteral("&Weiter >"));
    w.wz->BtnNext()->SetLast_TAction(false);
    w.wz->BtnNext()->SetLast_Caption(QString());
    QCOMPARE(w.Next()->text(), QStringLiteral("anders"));
    w.wz->BtnNext()->SetCaption(QStringLiteral("&Vor >"));
    QCOMPARE(w.Next()->text(), QStringLiteral("&Vor >"));
}

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_mevWizard)
#include "tst_mevWizard.moc"
