#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>

namespace kol {

class TMevForm;

// Lets a form decide per case whether Return becomes Tab (replaceReturn is true on entry).
using TTestReturnEvent = std::function<void(TMevForm *sender, bool &replaceReturn)>;
using TMevFormNotifyEvent = std::function<void(TMevForm *sender)>;

// The control classes on which Return is never turned into Tab (the class and all its descendants).
const QList<const QMetaObject *> &ReturnExclusions();
// Adds each class that is not yet in the list.
void AddReturnExclusions(std::initializer_list<const QMetaObject *> classes);

// Start-up code of the module: puts the push button class into the Return-key exclusions.
void InitializeMevForm();

// Base class of the library's windows: Return moves the focus like Tab, OnAfterCreate fires once
// after the window has been shown and painted, OnFirstActivate on the first activation, and a
// secondary window can take the main window's bounds or size itself around one of its controls.
class TMevForm : public QWidget
{
    Q_OBJECT

public:
    explicit TMevForm(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~TMevForm() override;

    // ---- Properties
    bool ActivReturn() const { return FActivReturn; }
    void SetActivReturn(bool value) { FActivReturn = value; }
    const QString &TagString() const { return FTagString; }
    void SetTagString(const QString &value) { FTagString = value; }
    // Applied when the window is shown for the first time (MaxWindow without control).
    bool MainFormSize() const { return FMainFormSize; }
    void SetMainFormSize(bool value) { FMainFormSize = value; }
    bool IsAfterCreateDone() const { return FAfterCreateDone; }

    // ---- Events
    const TMevFormNotifyEvent &OnAfterCreate() const { return FOnAfterCreate; }
    void SetOnAfterCreate(TMevFormNotifyEvent handler) { FOnAfterCreate = std::move(handler); }
    const TMevFormNotifyEvent &OnFirstActivate() const { return FOnFirstActivate; }
    void SetOnFirstActivate(TMevFormNotifyEvent handler) { FOnFirstActivate = std::move(handler); }
    const TMevFormNotifyEvent &OnActivate() const { return FOnActivate; }
    void SetOnActivate(TMevFormNotifyEvent handler) { FOnActivate = std::move(handler); }
    const TTestReturnEvent &OnTestReturn() const { return FOnTestReturn; }
    void SetOnTestReturn(TTestReturnEvent handler) { FOnTestReturn = std::move(handler); }
    const TMevFormNotifyEvent &OnResize() const { return FOnResize; }
    void SetOnResize(TMevFormNotifyEvent handler) { FOnResize = std::move(handler); }
    // Fired once when the window is destroyed, while all its child widgets still exist.
    const TMevFormNotifyEvent &OnDestroy() const { return FOnDestroy; }
    void SetOnDestroy(TMevFormNotifyEvent handler) { FOnDestroy = std::move(handler); }

    // Fires OnDestroy now unless it has fired already. The destructor calls it; a derived window
    // whose handler needs the derived part calls it at the start of its own destructor.
    void DoDestroy();

    // Sizes and places this window relative to the main window: around the control (with a margin
    // of 10 pixels, centred over the main window), or, without one, on the main window's bounds
    // (maximized on a desktop of at most 800 pixels width). Does nothing on the main window itself.
    void MaxWindow(QWidget *control = nullptr);

    // The first existing window of exactly this class; nullptr if there is none.
    static TMevForm *FindForm(const QMetaObject &formClass);
    // The first existing window of class T, or a new one (not shown) when there is none.
    template <class T> static T *AutoCreate()
    {
        if (auto *form = FindForm(T::staticMetaObject))
            return static_cast<T *>(form);
        return new T();
    }
    // True if a window of class T exists.
    template <class T> static bool isFormCreate() { return FindForm(T::staticMetaObject) != nullptr; }

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void AfterCreateMessage();
    void PostAfterCreate();
    bool HandleReturn(QKeyEvent *e);

    bool FActivReturn = true;
    QString FTagString;
    bool FMainFormSize = false;
    bool FFirstActivated = false;
    bool FAfterCreateDone = false;
    bool FAfterCreateWaitsForShow = false;
    bool FShownOnce = false;
    bool FDestroyed = false;
    TMevFormNotifyEvent FOnAfterCreate;
    TMevFormNotifyEvent FOnFirstActivate;
    TMevFormNotifyEvent FOnActivate;
    TTestReturnEvent FOnTestReturn;
    TMevFormNotifyEvent FOnResize;
    TMevFormNotifyEvent FOnDestroy;
};

} // namespace kol
