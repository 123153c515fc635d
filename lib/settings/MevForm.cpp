/*
 * Implements the library's window base class. Each window adds itself to a process-wide list when
 * constructed and removes itself when destroyed, and FindForm searches that list. The constructor
 * posts a queued AfterCreate call; if the window is still hidden when that call arrives, showEvent
 * posts it again after the first show, so OnAfterCreate runs once, on a visible window. Return and
 * Enter keys that reach the window go through HandleReturn, which checks the class exclusion list
 * and OnTestReturn, then either moves focus like Tab or presses a button.
 */
#include "settings/MevForm.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>

namespace kol {

namespace {

QList<const QMetaObject *> &ExclusionList()
{
    // A function-local static that is built on first use and shared by every window.
    static QList<const QMetaObject *> list;
    return list;
}

bool IsReturnExcluded(const QWidget *control)
{
    // QMetaObject::inherits also matches the class itself, so a QPushButton entry covers
    // QPushButton and all its subclasses.
    for (const QMetaObject *cls : ExclusionList()) {
        if (control->metaObject()->inherits(cls))
            return true;
    }
    return false;
}

// The existing windows in creation order.
QList<TMevForm *> &OpenForms()
{
    // Kept in construction order, so FindForm returns the oldest matching window.
    static QList<TMevForm *> forms;
    return forms;
}

} // namespace

const QList<const QMetaObject *> &ReturnExclusions()
{
    return ExclusionList();
}

void AddReturnExclusions(std::initializer_list<const QMetaObject *> classes)
{
    for (const QMetaObject *cls : classes) {
        // Null entries and duplicates are skipped, so the list holds each class at most once.
        if (cls && !ExclusionList().contains(cls))
            ExclusionList().append(cls);
    }
}

void InitializeMevForm()
{
    // Buttons keep Return for pressing themselves.
    AddReturnExclusions({ &QPushButton::staticMetaObject });
}

TMevForm::TMevForm(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::Window)
{
    // The window is registered before anything else runs, so FindForm finds it right away.
    OpenForms().append(this);
    // The posted call is dropped with the window if it is destroyed before a message loop runs.
    PostAfterCreate();
}

TMevForm::~TMevForm()
{
    OpenForms().removeOne(this);
    DoDestroy();
}

void TMevForm::DoDestroy()
{
    // Guard against a second run: a derived destructor may already have called this before the
    // base destructor does.
    if (FDestroyed)
        return;
    FDestroyed = true;
    if (FOnDestroy)
        Guarded([&] { FOnDestroy(this); });
}

void TMevForm::PostAfterCreate()
{
    // Queued, so the call runs from the event loop only after every derived constructor has
    // finished.
    QMetaObject::invokeMethod(this, &TMevForm::AfterCreateMessage, Qt::QueuedConnection);
}

void TMevForm::AfterCreateMessage()
{
    if (FAfterCreateDone)
        return;
    if (!isVisible()) {
        // Not shown yet: the event comes after the first show.
        FAfterCreateWaitsForShow = true;
        return;
    }
    // The flag is set before ProcessMessages, so a reposted call that arrives during it returns
    // early.
    FAfterCreateDone = true;
    // Let the window paint itself before the handler runs.
    ProcessMessages();
    if (FOnAfterCreate)
        Guarded([&] { FOnAfterCreate(this); });
}

bool TMevForm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate) {
        // On the first activation, OnFirstActivate fires before OnActivate.
        if (!FFirstActivated) {
            FFirstActivated = true;
            if (FOnFirstActivate)
                Guarded([&] { FOnFirstActivate(this); });
        }
        if (FOnActivate)
            Guarded([&] { FOnActivate(this); });
    }
    return QWidget::event(e);
}

void TMevForm::keyPressEvent(QKeyEvent *e)
{
    // Reached by the keys that the focused control did not take itself.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (HandleReturn(e))
            return;
    }
    QWidget::keyPressEvent(e);
}

bool TMevForm::HandleReturn(QKeyEvent *e)
{
    // The keypad flag is dropped so keypad Enter is treated like Return. Ctrl, Alt and Meta
    // combinations keep the usual handling.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    QWidget *active = focusWidget();
    if (FActivReturn && (!active || !IsReturnExcluded(active))) {
        bool replaceReturn = true;
        // The handler is asked only when a control has focus. If it throws, the key is consumed
        // and focus does not move.
        if (FOnTestReturn && active) {
            try {
                FOnTestReturn(this, replaceReturn);
            } catch (...) {
                HandleException();
                e->accept();
                return true;
            }
        }
        if (replaceReturn) {
            // Return as Tab: next control, Shift goes back.
            focusNextPrevChild(!(mods & Qt::ShiftModifier));
            e->accept();
            return true;
        }
    }
    // The usual handling: a focused push button presses itself, else the window's default button.
    if (auto *button = qobject_cast<QPushButton *>(active);
        button && button->isEnabled() && button->isVisible()) {
        button->click();
        e->accept();
        return true;
    }
    const auto buttons = findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        // The window() check skips default buttons that belong to separate top-level children.
        if (button->isDefault() && button->isEnabled() && button->isVisible() && button->window() == this) {
            button->click();
            e->accept();
            return true;
        }
    }
    return false;
}

void TMevForm::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (FShownOnce)
        return;
    FShownOnce = true;
    // The resize is applied before AfterCreate is reposted, so the handler sees the final size.
    if (FMainFormSize)
        MaxWindow(nullptr);
    if (FAfterCreateWaitsForShow) {
        FAfterCreateWaitsForShow = false;
        PostAfterCreate();
    }
}

void TMevForm::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (FOnResize)
        Guarded([&] { FOnResize(this); });
}

void TMevForm::MaxWindow(QWidget *control)
{
    QWidget *main = MainForm();
    if (!main || main == this)
        return;
    const QRect outer = frameGeometry();
    // Frame sizes are outer minus client size, e.g. 820x640 outer and 800x600 client give frameDX
    // 20 and frameDY 40.
    const int frameDX = outer.width() - width();
    const int frameDY = outer.height() - height();
    const QRect mainRect = main->frameGeometry();
    if (control) {
        // Outer width is the control's right edge plus a 10-pixel margin plus the frame, e.g. x
        // 100, width 300, frameDX 20 gives 430.
        int w = frameDX + control->x() + control->width() + 10;
        int h = frameDY + control->y() + control->height() + 10;
        QWidget *parent = control->parentWidget();
        if (parent && parent != this) {
            // Control coordinates are relative to its parent, so the parent's offset inside this
            // window is added.
            const QPoint offset = mapFromGlobal(parent->mapToGlobal(QPoint(0, 0)));
            w += offset.x();
            h += offset.y();
        }
        resize(w - frameDX, h - frameDY);
        // Centred on the main window, e.g. main left 0 and width 1000 with w 430 gives left 285.
        move(mainRect.left() + (mainRect.width() - w) / 2, mainRect.top() + (mainRect.height() - h) / 2);
        return;
    }
    QScreen *desk = screen() ? screen() : QGuiApplication::primaryScreen();
    if (desk && desk->geometry().width() > 800) {
        resize(mainRect.width() - frameDX, mainRect.height() - frameDY);
        move(mainRect.topLeft());
    } else {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

TMevForm *TMevForm::FindForm(const QMetaObject &formClass)
{
    for (TMevForm *form : std::as_const(OpenForms())) {
        // Only an exact class match counts; subclasses of formClass are not found.
        if (form->metaObject() == &formClass)
            return form;
    }
    return nullptr;
}

} // namespace kol
