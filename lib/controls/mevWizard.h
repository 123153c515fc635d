#pragma once

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QFrame;
class QLabel;

namespace kol {

class TmevWizard;
class TmevWizardPage;

enum TmevWizardBtnKind { bkBack = 0, bkNext = 1, bkCancel = 2 };

using TmevWizardNotifyEvent = std::function<void(TmevWizard *sender)>;
using TmevWizardPageNotifyEvent = std::function<void(TmevWizardPage *sender)>;
// Asked before Next leaves the page; clearing allowChange (true on entry) vetoes.
using TmevWizardChangingEvent = std::function<void(TmevWizardPage *sender, bool &allowChange)>;

// The push button of a wizard button; a click goes to the wizard with the button's kind.
class TmevWzBtn : public QPushButton
{
    Q_OBJECT

public:
    TmevWzBtn(TmevWizard *wizard, TmevWizardBtnKind kind);
    TmevWizardBtnKind Kind() const { return FKind; }

private:
    TmevWizardBtnKind FKind;
};

// Descriptor of one of the wizard's three buttons.
class TmevWizardBtn
{
public:
    TmevWizardBtn(TmevWizard *wizard, TmevWizardBtnKind kind);
    virtual ~TmevWizardBtn();
    TmevWizardBtn(const TmevWizardBtn &) = delete;
    TmevWizardBtn &operator=(const TmevWizardBtn &) = delete;

    TmevWizardBtnKind Kind() const { return FKind; }
    TmevWzBtn *Button() const { return FBtn; }
    // The caption normally shown.
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &value);

    static QString DefaultCaption(TmevWizardBtnKind kind);

protected:
    TmevWizard *FWizard;

private:
    TmevWizardBtnKind FKind;
    TmevWzBtn *FBtn;
    QString FCaption;
};

// The Next button's descriptor: another caption and an action on the last page.
class TmevWizardBtnNext : public TmevWizardBtn
{
public:
    explicit TmevWizardBtnNext(TmevWizard *wizard);

    const QString &Last_Caption() const { return FLastCaption; }
    void SetLast_Caption(const QString &value);
    bool Last_TAction() const { return FLast_Action; }
    void SetLast_TAction(bool value);

private:
    QString FLastCaption;
    bool FLast_Action = false;
};

// A container showing one of its pages at a time above a 42-pixel band with the buttons Back,
// Next and Cancel, the status line "Seite n von m" and a separator line.
class TmevWizard : public QWidget
{
    Q_OBJECT

public:
    explicit TmevWizard(QWidget *parent = nullptr);
    ~TmevWizard() override;

    // ---- Properties
    TmevWizardPage *ActivePage() const { return FActivePage; }
    void SetActivePage(TmevWizardPage *page) { ChangeActivePage(page); }
    int ActivePageIndex() const;
    void SetActivePageIndex(int value);
    TmevWizardBtn *BtnBack() const { return FBtn[bkBack].get(); }
    TmevWizardBtnNext *BtnNext() const;
    TmevWizardBtn *BtnCancel() const { return FBtn[bkCancel].get(); }
    TmevWizardBtn *Btn(TmevWizardBtnKind kind) const { return FBtn[kind].get(); }
    bool StatusText() const;
    void SetStatusText(bool value);
    // Fills the parent widget (when the parent has no layout of its own).
    bool AlignClient() const { return m_alignClient; }
    void SetAlignClient(bool value);
    QLabel *StatusLabel() const { return FStatus; }
    QFrame *Separator() const { return FBevel; }

    int PageCount() const { return static_cast<int>(FPages.size()); }
    bool isLastPage() const;
    // Raises kol::Exception for a position outside the list.
    TmevWizardPage *GetPage(int index) const;

    // ---- Events
    const TmevWizardNotifyEvent &OnLastAction() const { return FOnLastAction; }
    void SetOnLastAction(TmevWizardNotifyEvent handler) { FOnLastAction = std::move(handler); }
    const TmevWizardNotifyEvent &OnChangePage() const { return FChangePage; }
    void SetOnChangePage(TmevWizardNotifyEvent handler) { FChangePage = std::move(handler); }
    const TmevWizardNotifyEvent &OnResize() const { return m_onResize; }
    void SetOnResize(TmevWizardNotifyEvent handler) { m_onResize = std::move(handler); }

    // Moves to the next or previous counted page with the page events; exceptions of the handlers
    // propagate after the buttons got their enabled states back.
    void SelectNextPage(bool goForward);
    // Shows a page without page events.
    void ChangeActivePage(TmevWizardPage *page);
    // Brackets a running last action: true disables Next and Back on the last page, false undoes it.
    void DisableLastAction(bool aDisable);
    void SetCaptionLastAction(const QString &caption);
    // Activates the first counted page and lays the wizard out, as after building the window. Runs
    // by itself at the first show when no page has been activated before.
    void Loaded();
    // Makes the page that holds the control active.
    void ShowControl(QWidget *control);

    // What a click on the button of that kind does.
    void ButtonClick(TmevWizardBtnKind kind);

    TmevWizardPage *FindNextPage() const;
    TmevWizardPage *FindPrevPage() const;
    void UpdateButtons();
    void UpdateLayout();
    QRect PageRect() const;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    friend class TmevWizardPage;
    friend class TmevWizardBtn;
    friend class TmevWizardBtnNext;

    QWidget *Form() const;
    void PageSetFocusMessage();
    void ArrangeTabOrder();
    void FollowParent();
    void InsertPage(TmevWizardPage *page);
    void RemovePage(TmevWizardPage *page);
    void MovePage(TmevWizardPage *page, int index);

    std::array<std::unique_ptr<TmevWizardBtn>, 3> FBtn;
    QFrame *FBevel = nullptr;
    QLabel *FStatus = nullptr;
    QList<TmevWizardPage *> FPages;
    TmevWizardPage *FActivePage = nullptr;
    TmevWizardNotifyEvent FOnLastAction;
    TmevWizardNotifyEvent FChangePage;
    TmevWizardNotifyEvent m_onResize;
    bool m_destroying = false;
    bool m_loadedDone = false;
    bool m_alignClient = true;
    QPointer<QWidget> m_watchedParent;
};

// One page of a wizard; it fills the wizard's page area.
class TmevWizardPage : public QWidget
{
    Q_OBJECT

public:
    // With a wizard the page is placed on it and appended to its pages.
    explicit TmevWizardPage(TmevWizard *wizard = nullptr);
    ~TmevWizardPage() override;

    TmevWizard *Wizard() const { return FWizard; }
    void SetWizard(TmevWizard *wizard);
    // Position in the wizard's list; unattached: the position requested for attaching (-1 = none).
    int Index() const;
    void SetIndex(int value);
    bool EnableBack() const { return FEnableBack; }
    void SetEnableBack(bool value);
    bool RuntimeVisible() const { return FRuntimeVisible; }
    void SetRuntimeVisible(bool value);

    const TmevWizardChangingEvent &OnChanging() const { return FOnChanging; }
    void SetOnChanging(TmevWizardChangingEvent handler) { FOnChanging = std::move(handler); }
    const TmevWizardPageNotifyEvent &OnChangeBack() const { return FOnChangeBack; }
    void SetOnChangeBack(TmevWizardPageNotifyEvent handler) { FOnChangeBack = std::move(handler); }
    const TmevWizardPageNotifyEvent &OnShow() const { return FOnShow; }
    void SetOnShow(TmevWizardPageNotifyEvent handler) { FOnShow = std::move(handler); }

private:
    friend class TmevWizard;

    TmevWizard *FWizard = nullptr;
    TmevWizardChangingEvent FOnChanging;
    bool FEnableBack = true;
    bool FEnableBackOld = false;
    bool FRuntimeVisible = true;
    int FTempIndex = -1;
    TmevWizardPageNotifyEvent FOnChangeBack;
    TmevWizardPageNotifyEvent FOnShow;
};

} // namespace kol
