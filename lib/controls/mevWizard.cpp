/*
 * Implements a wizard container whose pages share the area above a bottom band that holds the
 * Back, Next and Cancel buttons, a separator and the "Seite n von m" status label. A click is
 * passed through Guarded to ButtonClick, which calls SelectNextPage; that runs the page handlers
 * under a ButtonLock, and ChangeActivePage then hides the old page and shows the new one.
 * UpdateLayout places the band, refreshes the button states and recounts the status line after
 * nearly every change. A page joins through SetWizard and InsertPage and leaves through
 * RemovePage, which its destructor calls; the wizard's destructor clears each page's back pointer
 * so that this never reaches a dying wizard. Only pages with RuntimeVisible set count for
 * navigation and the status line.
 */
#include "controls/mevWizard.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMetaObject>
#include <QResizeEvent>

#include <algorithm>

namespace kol {

namespace {

// Height reserved at the bottom for the buttons; PageRect gives the pages the rest, for example
// 0,0,400,258 for a 400x300 wizard.
constexpr int ButtonBand = 42;
constexpr int ButtonWidth = 90;
constexpr int ButtonHeight = 25;

// Distance from the button's right edge to the wizard's right edge. In a 500-wide wizard Cancel
// starts at 405, Next at 300 and Back at 210, so Back touches Next and a 15-pixel gap separates
// Next from Cancel.
int ButtonOffset(TmevWizardBtnKind kind)
{
    switch (kind) {
    case bkBack:
        return 200;
    case bkNext:
        return 110;
    case bkCancel:
        return 5;
    }
    // A value outside the enum is placed like Cancel.
    return 5;
}

QString ButtonObjectName(TmevWizardBtnKind kind)
{
    switch (kind) {
    case bkBack:
        return QStringLiteral("BtnBack");
    case bkNext:
        return QStringLiteral("BtnNext");
    case bkCancel:
        return QStringLiteral("BtnCancel");
    }
    return QString();
}

// Pages with RuntimeVisible cleared stay in the list but are skipped by navigation and by the
// status count.
bool Counts(const TmevWizardPage *page)
{
    return page->RuntimeVisible();
}

// True when the widget is enabled and would be visible whenever the form is shown, even if the
// form is not yet on screen.
bool CanFocus(const QWidget *w, const QWidget *form)
{
    return w->isEnabled() && w->isVisibleTo(form);
}

// Disables the three buttons while a page event runs and gives them their states back afterwards,
// also when the handler throws, so that a second click cannot start another page change meanwhile.
class ButtonLock
{
public:
    explicit ButtonLock(const TmevWizard *wizard)
    {
        // The states are read before any button is disabled; otherwise the destructor would
        // restore every button as disabled.
        for (int k = bkBack; k <= bkCancel; ++k) {
            m_buttons[k] = wizard->Btn(static_cast<TmevWizardBtnKind>(k))->Button();
            m_enabled[k] = m_buttons[k]->isEnabled();
        }
        for (auto &b : m_buttons)
            b->setEnabled(false);
    }
    ~ButtonLock()
    {
        // The QPointer turns null when a handler deletes a button, so the restore skips that
        // button.
        for (int k = bkBack; k <= bkCancel; ++k) {
            if (m_buttons[k])
                m_buttons[k]->setEnabled(m_enabled[k]);
        }
    }
    ButtonLock(const ButtonLock &) = delete;
    ButtonLock &operator=(const ButtonLock &) = delete;

private:
    std::array<QPointer<QPushButton>, 3> m_buttons;
    std::array<bool, 3> m_enabled {};
};

} // namespace

// ---------------------------------------------------------------------------------------------------
// TmevWzBtn

TmevWzBtn::TmevWzBtn(TmevWizard *wizard, TmevWizardBtnKind kind)
    : QPushButton(wizard)
    , FKind(kind)
{
    setObjectName(ButtonObjectName(kind));
    // Neither Return nor Escape of the window is bound to a wizard button.
    setAutoDefault(false);
    setDefault(false);
    resize(ButtonWidth, ButtonHeight);
    // The wizard is the connection's context, so the connection ends when the wizard is destroyed.
    connect(
        this, &QPushButton::clicked, wizard, [wizard, kind] { Guarded([&] { wizard->ButtonClick(kind); }); });
}

// ---------------------------------------------------------------------------------------------------
// TmevWizardBtn

TmevWizardBtn::TmevWizardBtn(TmevWizard *wizard, TmevWizardBtnKind kind)
    : FWizard(wizard)
    , FKind(kind)
    , FBtn(new TmevWzBtn(wizard, kind))
    , FCaption(DefaultCaption(kind))
{
    // Only the start text; UpdateButtons sets the text again from Caption or Last_Caption.
    FBtn->setText(FCaption);
}

TmevWizardBtn::~TmevWizardBtn()
{
    // Deleting the child button here also removes it from the wizard's children, so QWidget does
    // not delete it a second time.
    delete FBtn;
}

QString TmevWizardBtn::DefaultCaption(TmevWizardBtnKind kind)
{
    switch (kind) {
    case bkBack:
        return QStringLiteral("< &Zurück");
    case bkNext:
        return QStringLiteral("&Weiter >");
    case bkCancel:
        return QStringLiteral("Abbrechen");
    }
    return QString();
}

void TmevWizardBtn::SetCaption(const QString &value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    // The visible text follows through UpdateLayout, which calls UpdateButtons.
    FWizard->UpdateLayout();
}

TmevWizardBtnNext::TmevWizardBtnNext(TmevWizard *wizard)
    : TmevWizardBtn(wizard, bkNext)
{ }

void TmevWizardBtnNext::SetLast_Caption(const QString &value)
{
    if (value == FLastCaption)
        return;
    FLastCaption = value;
    FWizard->UpdateLayout();
}

void TmevWizardBtnNext::SetLast_TAction(bool value)
{
    if (value == FLast_Action)
        return;
    FLast_Action = value;
    FWizard->UpdateLayout();
}

// ---------------------------------------------------------------------------------------------------
// TmevWizard

TmevWizard::TmevWizard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mevWizard"));
    // This slot must hold a TmevWizardBtnNext because BtnNext static_casts it.
    FBtn[bkBack] = std::make_unique<TmevWizardBtn>(this, bkBack);
    FBtn[bkNext] = std::make_unique<TmevWizardBtnNext>(this);
    FBtn[bkCancel] = std::make_unique<TmevWizardBtn>(this, bkCancel);
    // Keyboard order of the buttons: Next, Cancel, Back.
    setTabOrder(FBtn[bkNext]->Button(), FBtn[bkCancel]->Button());
    setTabOrder(FBtn[bkCancel]->Button(), FBtn[bkBack]->Button());

    FBevel = new QFrame(this);
    FBevel->setObjectName(QStringLiteral("Bevel"));
    FBevel->setFrameShape(QFrame::HLine);
    FBevel->setFrameShadow(QFrame::Sunken);

    FStatus = new QLabel(this);
    FStatus->setObjectName(QStringLiteral("Status"));

    // Installs the event filter on the parent and fills the parent when AlignClient is set.
    FollowParent();
    UpdateLayout();
}

TmevWizard::~TmevWizard()
{
    // Makes UpdateLayout and RemovePage do nothing beyond removal while the wizard is torn down.
    m_destroying = true;
    // The pages are child widgets and die after this; they must not reach back into the wizard.
    for (TmevWizardPage *page : std::as_const(FPages))
        page->FWizard = nullptr;
    FPages.clear();
    FActivePage = nullptr;
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    // The buttons are deleted while the wizard is still a complete QWidget.
    for (auto &b : FBtn)
        b.reset();
}

TmevWizardBtnNext *TmevWizard::BtnNext() const
{
    return static_cast<TmevWizardBtnNext *>(FBtn[bkNext].get());
}

int TmevWizard::ActivePageIndex() const
{
    return FActivePage ? static_cast<int>(FPages.indexOf(FActivePage)) : -1;
}

void TmevWizard::SetActivePageIndex(int value)
{
    // An index out of range is ignored here, while GetPage throws.
    if (value < 0 || value >= PageCount())
        return;
    ChangeActivePage(FPages.at(value));
}

bool TmevWizard::StatusText() const
{
    // isHidden rather than isVisible, so the answer is right while the wizard itself is not shown.
    return !FStatus->isHidden();
}

void TmevWizard::SetStatusText(bool value)
{
    if (value == StatusText())
        return;
    FStatus->setVisible(value);
    FStatus->setEnabled(value);
}

void TmevWizard::SetAlignClient(bool value)
{
    if (value == m_alignClient)
        return;
    m_alignClient = value;
    FollowParent();
}

bool TmevWizard::isLastPage() const
{
    // Also true when no page exists or no counted page follows the active one.
    return FindNextPage() == nullptr;
}

TmevWizardPage *TmevWizard::GetPage(int index) const
{
    if (index < 0 || index >= PageCount())
        throw Exception(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
    return FPages.at(index);
}

QRect TmevWizard::PageRect() const
{
    return QRect(0, 0, width(), std::max(0, height() - ButtonBand));
}

TmevWizardPage *TmevWizard::FindNextPage() const
{
    // Without an active page the search starts at the front, so the first counted page is found.
    const qsizetype start = FActivePage ? FPages.indexOf(FActivePage) + 1 : 0;
    for (qsizetype i = start; i < FPages.size(); ++i) {
        if (Counts(FPages.at(i)))
            return FPages.at(i);
    }
    return nullptr;
}

TmevWizardPage *TmevWizard::FindPrevPage() const
{
    if (!FActivePage)
        return nullptr;
    for (qsizetype i = FPages.indexOf(FActivePage) - 1; i >= 0; --i) {
        if (Counts(FPages.at(i)))
            return FPages.at(i);
    }
    return nullptr;
}

void TmevWizard::UpdateButtons()
{
    // Before the buttons exist there is nothing to update.
    if (!FBtn[bkCancel])
        return;
    FBtn[bkCancel]->Button()->setText(FBtn[bkCancel]->Caption());

    QPushButton *back = FBtn[bkBack]->Button();
    back->setText(FBtn[bkBack]->Caption());
    // Back needs a counted earlier page, an active page and that page's EnableBack.
    back->setEnabled(FindPrevPage() && FActivePage && FActivePage->EnableBack());

    const TmevWizardBtnNext *next = BtnNext();
    const bool hasNext = FindNextPage() != nullptr;
    // On the last counted page Next stays enabled only with Last_TAction, and it shows
    // Last_Caption unless that caption is empty.
    next->Button()->setEnabled(hasNext || next->Last_TAction());
    next->Button()->setText(
        hasNext || next->Last_Caption().isEmpty() ? next->Caption() : next->Last_Caption());
}

void TmevWizard::UpdateLayout()
{
    // Also guards the constructor, where UpdateLayout can run before the buttons and the label
    // exist.
    if (m_destroying || !FBtn[bkCancel] || !FStatus)
        return;
    const int w = width();
    // With height 300, the buttons start at y 272, the separator at 264 and the status label at
    // 277, below the page area that ends at 258.
    const int top = height() - 28;
    for (int k = bkBack; k <= bkCancel; ++k) {
        const auto kind = static_cast<TmevWizardBtnKind>(k);
        QPushButton *b = FBtn[k]->Button();
        // Each button keeps its own height.
        b->setGeometry(w - ButtonWidth - ButtonOffset(kind), top, ButtonWidth, b->height());
    }
    UpdateButtons();

    FStatus->move(20, top + 5);
    // The active page's 1-based position among counted pages, or 0 when none or an uncounted page
    // is active. With counted A, uncounted B and counted C active, the label reads "Seite 2 von
    // 2".
    int position = 0;
    int count = 0;
    for (const TmevWizardPage *page : std::as_const(FPages)) {
        if (!Counts(page))
            continue;
        ++count;
        if (page == FActivePage)
            position = count;
    }
    FStatus->setText(Format(QStringLiteral("Seite %d von %d"), { position, count }));
    FStatus->adjustSize();

    FBevel->setGeometry(3, top - 8, w - 6, 3);

    const QRect pageRect = PageRect();
    // Pages placed under another widget keep their geometry.
    for (TmevWizardPage *page : std::as_const(FPages)) {
        if (page->parentWidget() == this)
            page->setGeometry(pageRect);
    }
}

QWidget *TmevWizard::Form() const
{
    QWidget *form = window();
    // A top-level wizard has no form, so focus handling is skipped and Cancel closes nothing.
    return form == this ? nullptr : form;
}

void TmevWizard::ChangeActivePage(TmevWizardPage *page)
{
    // Pages of other wizards are ignored; nullptr hides the current page and leaves none active.
    if (page && page->FWizard != this)
        return;
    if (page == FActivePage)
        return;
    QWidget *form = Form();
    if (form && FActivePage) {
        // No control about to be hidden keeps the focus.
        QWidget *focused = form->focusWidget();
        if (focused && (focused == FActivePage || FActivePage->isAncestorOf(focused)))
            FActivePage->setFocus();
    }
    if (FActivePage)
        FActivePage->hide();
    if (page) {
        page->setGeometry(PageRect());
        page->raise();
        page->show();
        // Set before ArrangeTabOrder, which reads FActivePage.
        FActivePage = page;
        ArrangeTabOrder();
        if (form) {
            if (CanFocus(page, form))
                page->setFocus();
            else
                setFocus();
        }
    }
    FActivePage = page;
    UpdateLayout();
    if (form)
        QMetaObject::invokeMethod(this, &TmevWizard::PageSetFocusMessage, Qt::QueuedConnection);
}

void TmevWizard::ArrangeTabOrder()
{
    // The active page comes first: its controls, then Next, Cancel, Back.
    if (!FActivePage)
        return;
    QWidget *start = window();
    QWidget *last = nullptr;
    // Finds the last focusable widget inside the active page along the whole window chain; if the
    // page has none, the tab order stays as it is.
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus && FActivePage->isAncestorOf(w))
            last = w;
    }
    if (!last)
        return;
    setTabOrder(last, FBtn[bkNext]->Button());
    setTabOrder(FBtn[bkNext]->Button(), FBtn[bkCancel]->Button());
    setTabOrder(FBtn[bkCancel]->Button(), FBtn[bkBack]->Button());
}

void TmevWizard::PageSetFocusMessage()
{
    // Runs after the page change has been fully processed.
    ProcessMessages();
    QWidget *form = Form();
    if (!form)
        return;
    ArrangeTabOrder();
    QWidget *tabStop = nullptr;
    QWidget *anyFocus = nullptr;
    // Only the wizard's own descendants are tried; the first widget that takes Tab focus wins,
    // otherwise the first focusable one.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || w->focusPolicy() == Qt::NoFocus || !CanFocus(w, form))
            continue;
        if (w->focusPolicy() & Qt::TabFocus) {
            tabStop = w;
            break;
        }
        if (!anyFocus)
            anyFocus = w;
    }
    if (QWidget *target = tabStop ? tabStop : anyFocus)
        target->setFocus(Qt::TabFocusReason);
}

void TmevWizard::SelectNextPage(bool goForward)
{
    // OnChangePage fires only when the index has really changed.
    const int oldIndex = ActivePageIndex();
    if (goForward) {
        if (FindNextPage()) {
            bool allow = true;
            if (FActivePage && FActivePage->OnChanging()) {
                ButtonLock lock(this);
                FActivePage->OnChanging()(FActivePage, allow);
            }
            if (allow) {
                // Searched again because OnChanging may have changed RuntimeVisible flags.
                if (TmevWizardPage *next = FindNextPage())
                    ChangeActivePage(next);
                if (FActivePage && FActivePage->OnShow()) {
                    ButtonLock lock(this);
                    // The new page paints and takes the focus first.
                    ProcessMessages();
                    // Checked again because the pending events may have changed the active page or
                    // its handler.
                    if (FActivePage && FActivePage->OnShow())
                        FActivePage->OnShow()(FActivePage);
                }
            }
        }
    } else if (FindPrevPage()) {
        // OnChangeBack cannot veto leaving the page.
        if (FActivePage && FActivePage->OnChangeBack()) {
            ButtonLock lock(this);
            FActivePage->OnChangeBack()(FActivePage);
        }
        if (TmevWizardPage *prev = FindPrevPage())
            ChangeActivePage(prev);
    }
    if (ActivePageIndex() != oldIndex && FChangePage)
        FChangePage(this);
}

void TmevWizard::ButtonClick(TmevWizardBtnKind kind)
{
    switch (kind) {
    case bkBack:
        SelectNextPage(false);
        break;
    case bkNext:
        if (FindNextPage()) {
            SelectNextPage(true);
        } else if (BtnNext()->Last_TAction()) {
            bool allow = true;
            if (FActivePage && FActivePage->OnChanging())
                FActivePage->OnChanging()(FActivePage, allow);
            if (allow && FOnLastAction)
                FOnLastAction(this);
        }
        break;
    case bkCancel:
        // Closing the window is the only effect of Cancel.
        if (QWidget *form = Form())
            form->close();
        break;
    }
}

void TmevWizard::DisableLastAction(bool aDisable)
{
    // Clearing Last_TAction disables Next on the last page; Back is saved and restored on the last
    // page in the list, counted or not, and false restores the value saved by the latest call with
    // true.
    BtnNext()->SetLast_TAction(!aDisable);
    if (FPages.isEmpty())
        return;
    TmevWizardPage *last = FPages.last();
    if (aDisable) {
        last->FEnableBackOld = last->EnableBack();
        last->SetEnableBack(false);
    } else {
        last->SetEnableBack(last->FEnableBackOld);
    }
}

void TmevWizard::SetCaptionLastAction(const QString &caption)
{
    BtnNext()->SetLast_Caption(caption);
}

void TmevWizard::Loaded()
{
    // Set so that the first showEvent does not run Loaded again.
    m_loadedDone = true;
    for (int i = 0; i < PageCount(); ++i) {
        if (Counts(FPages.at(i))) {
            SetActivePageIndex(i);
            break;
        }
    }
    UpdateLayout();
}

void TmevWizard::ShowControl(QWidget *control)
{
    // The nearest enclosing page of this wizard wins; a control outside the wizard changes
    // nothing.
    for (QWidget *w = control; w && w != this; w = w->parentWidget()) {
        auto *page = qobject_cast<TmevWizardPage *>(w);
        if (page && page->FWizard == this) {
            ChangeActivePage(page);
            return;
        }
    }
}

void TmevWizard::InsertPage(TmevWizardPage *page)
{
    // A page already in the list is not added twice but is still resized.
    if (!FPages.contains(page))
        FPages.append(page);
    page->setGeometry(PageRect());
}

void TmevWizard::RemovePage(TmevWizardPage *page)
{
    const qsizetype index = FPages.indexOf(page);
    if (index < 0)
        return;
    FPages.removeAt(index);
    page->FWizard = nullptr;
    // During destruction only the removal happens.
    if (m_destroying)
        return;
    if (page == FActivePage)
        ChangeActivePage(index > 0 ? FPages.at(index - 1) : nullptr);
    UpdateLayout();
}

void TmevWizard::MovePage(TmevWizardPage *page, int index)
{
    // The target must be a position in the current list; moving a page onto its own position does
    // nothing.
    if (index < 0 || index >= PageCount())
        throw Exception(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
    const qsizetype from = FPages.indexOf(page);
    if (from < 0 || from == index)
        return;
    // QList::move shifts the pages in between by one place.
    FPages.move(from, index);
    UpdateLayout();
}

void TmevWizard::FollowParent()
{
    QWidget *parent = parentWidget();
    // Moves the filter to the new parent; the QPointer turns null if the watched parent is
    // deleted.
    if (m_watchedParent != parent) {
        if (m_watchedParent)
            m_watchedParent->removeEventFilter(this);
        m_watchedParent = parent;
        if (parent)
            parent->installEventFilter(this);
    }
    // A parent with a layout places the wizard itself, so the wizard does not fill it then.
    if (m_alignClient && parent && !parent->layout())
        setGeometry(parent->rect());
}

void TmevWizard::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    UpdateLayout();
    if (m_onResize)
        Guarded([&] { m_onResize(this); });
}

void TmevWizard::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_loadedDone)
        return;
    // Runs only at the first show.
    m_loadedDone = true;
    if (!FActivePage)
        Loaded();
    else
        UpdateLayout();
}

bool TmevWizard::event(QEvent *e)
{
    if (e->type() == QEvent::ParentChange)
        FollowParent();
    return QWidget::event(e);
}

bool TmevWizard::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_watchedParent && e->type() == QEvent::Resize && m_alignClient
        && !m_watchedParent->layout())
        setGeometry(m_watchedParent->rect());
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------------------
// TmevWizardPage

TmevWizardPage::TmevWizardPage(TmevWizard *wizard)
    : QWidget(wizard)
{
    setObjectName(QStringLiteral("mevWizardPage"));
    // Pages start hidden; ChangeActivePage shows them.
    hide();
    if (wizard)
        SetWizard(wizard);
}

TmevWizardPage::~TmevWizardPage()
{
    if (FWizard)
        FWizard->RemovePage(this);
}

void TmevWizardPage::SetWizard(TmevWizard *wizard)
{
    if (wizard == FWizard)
        return;
    if (FWizard)
        FWizard->RemovePage(this);
    if (!wizard)
        return;
    // A page not yet under the wizard is reparented and hidden until it becomes active.
    if (parentWidget() != wizard) {
        setParent(wizard);
        hide();
    }
    wizard->InsertPage(this);
    FWizard = wizard;
    const int position = Index();
    // Applies a position requested while unattached: with SetIndex(5) and 3 pages after insertion,
    // the page moves to 2.
    if (FTempIndex != -1 && FTempIndex != position)
        wizard->MovePage(this, std::clamp(FTempIndex, 0, wizard->PageCount() - 1));
    FTempIndex = -1;
    wizard->UpdateLayout();
}

int TmevWizardPage::Index() const
{
    // Unattached pages report the requested position instead.
    return FWizard ? static_cast<int>(FWizard->FPages.indexOf(this)) : FTempIndex;
}

void TmevWizardPage::SetIndex(int value)
{
    if (!FWizard) {
        FTempIndex = value;
        return;
    }
    if (value != Index())
        FWizard->MovePage(this, value);
}

void TmevWizardPage::SetEnableBack(bool value)
{
    if (value == FEnableBack)
        return;
    FEnableBack = value;
    // Only the buttons depend on EnableBack, so no full layout is needed.
    if (FWizard)
        FWizard->UpdateButtons();
}

void TmevWizardPage::SetRuntimeVisible(bool value)
{
    if (value == FRuntimeVisible)
        return;
    FRuntimeVisible = value;
    if (!FWizard)
        return;
    if (!value && FWizard->ActivePage() == this)
        FWizard->SelectNextPage(true);
    // The status line counts the pages anew at once.
    if (FWizard)
        FWizard->UpdateLayout();
}

} // namespace kol
