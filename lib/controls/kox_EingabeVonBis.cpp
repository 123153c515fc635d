/*
 * Provides the free-range dialog and its date fields. One dialog without a parent is created on
 * first request, reached through a guarded pointer, and deleted when the application quits.
 * ShowModal runs a local event loop that ends when the window hides or the dialog is destroyed.
 * The OK and Cancel actions only set the modal result, and closeEvent decides whether the window
 * may close.
 */
#include "controls/kox_EingabeVonBis.h"

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "sys/kox_sys.h"
#include "text/kox_date.h"
#include "text/kox_str.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace kol {

namespace {

// The QPointer becomes null once the dialog is deleted, so the next request builds a new one
// instead of using a dangling pointer.
QPointer<TkoxEingabeVonBis> &instance()
{
    static QPointer<TkoxEingabeVonBis> dialog;
    return dialog;
}

} // namespace

// ---- Date field ----------------------------------------------------------------------------------------

TkoxDatumEdit::TkoxDatumEdit(QWidget *parent)
    : QLineEdit(parent)
{ }

TDateTime TkoxDatumEdit::Date() const
{
    const QString value = TrimBlank(text());
    TDateTime result = 0;
    // Empty or unparsable text gives 0, so callers test for "no date" with <= 0.
    if (value.isEmpty() || !TryStrToDate(value, result))
        return 0;
    // DateOf drops any time part, so two fields with the same day compare equal.
    return DateOf(result);
}

void TkoxDatumEdit::SetDate(TDateTime value)
{
    setText(value > 0 ? DateToStr(value) : QString());
}

// ---- Dialog --------------------------------------------------------------------------------------------

TkoxEingabeVonBis::TkoxEingabeVonBis(QWidget *parent)
    : TMevForm(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("koxEingabeVonBis"));
    setWindowTitle(QStringLiteral("Zeitraum festlegen"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // The size is fixed; the button strip at y = 106 - 30 = 76 relies on it.
    setFixedSize(304, 106);

    ax_OK = new QAction(QStringLiteral("Speichern"), this);
    ax_OK->setObjectName(QStringLiteral("ax_OK"));
    ax_OK->setShortcut(QKeySequence(Qt::Key_F2));
    ax_OK->setShortcutContext(Qt::WindowShortcut);
    addAction(ax_OK);
    ax_Cancel = new QAction(QStringLiteral("Abbruch"), this);
    ax_Cancel->setObjectName(QStringLiteral("ax_Cancel"));
    addAction(ax_Cancel);
    connect(ax_OK, &QAction::triggered, this, [this] { Guarded([this] { SetModalResult(mrOk); }); });
    connect(ax_Cancel, &QAction::triggered, this, [this] { Guarded([this] { SetModalResult(mrCancel); }); });

    pa_button = new QFrame(this);
    pa_button->setObjectName(QStringLiteral("pa_button"));
    pa_button->setGeometry(0, 106 - 30, 304, 30);
    pa_ButtonRight = new QFrame(pa_button);
    pa_ButtonRight->setObjectName(QStringLiteral("pa_ButtonRight"));
    pa_ButtonRight->setGeometry(304 - 168, 0, 168, 30);
    auto makeButton = [this](const QString &name, QAction *action, int left) {
        auto *button = new QPushButton(action->text(), pa_ButtonRight);
        button->setObjectName(name);
        button->setGeometry(left, 4, 75, 25);
        // A click only triggers the action, so the button and F2 share one path to the result.
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        return button;
    };
    bb_OK = makeButton(QStringLiteral("bb_OK"), ax_OK, 4);
    bb_Cancel = makeButton(QStringLiteral("bb_Cancel"), ax_Cancel, 88);

    Label1 = new QLabel(QStringLiteral("von"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(12, 16);
    Label2 = new QLabel(QStringLiteral("bis"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(12, 44);
    ed_Von = new TkoxDatumEdit(this);
    ed_Von->setObjectName(QStringLiteral("ed_Von"));
    ed_Von->setGeometry(72, 12, 88, 21);
    ed_Bis = new TkoxDatumEdit(this);
    ed_Bis->setObjectName(QStringLiteral("ed_Bis"));
    ed_Bis->setGeometry(72, 44, 88, 21);

    SetOnActivate([this](TMevForm *) { MevFormActivate(); });
}

TkoxEingabeVonBis::~TkoxEingabeVonBis()
{
    // Ends a running modal loop so ShowModal can return; its guard then reports mrCancel without
    // touching this object.
    if (FLoop)
        FLoop->exit();
}

TkoxEingabeVonBis *TkoxEingabeVonBis::Instance()
{
    return instance().data();
}

bool TkoxEingabeVonBis::EingabeDatumButtonFreierZeitraum(TDateTime &aVon, TDateTime &aBis)
{
    QPointer<TkoxEingabeVonBis> &dialog = instance();
    if (!dialog) {
        dialog = new TkoxEingabeVonBis();
        // Released when the program ends.
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { delete instance().data(); });
    }
    dialog->move(QCursor::pos());
    dialog->setWindowTitle(QStringLiteral("Zeitraum festlegen"));
    dialog->fNurGanzeMonate = false;
    dialog->ed_Von->SetDate(aVon);
    dialog->ed_Bis->SetDate(aBis);
    // The dialog is tested after ShowModal because it may have been deleted while the loop ran;
    // nothing is read from a deleted dialog.
    if (dialog->ShowModal() != mrOk || !dialog)
        return false;
    // The dates are written back only after a confirmed close, so on cancel the caller's values
    // stay as they were.
    aVon = dialog->ed_Von->Date();
    aBis = dialog->ed_Bis->Date();
    return true;
}

int TkoxEingabeVonBis::ShowModal()
{
    // Clears the previous call's result, so an earlier mrOk cannot carry over.
    FModalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
    ed_Von->setFocus();
    show();
    raise();
    activateWindow();
    QPointer<TkoxEingabeVonBis> guard(this);
    QEventLoop loop;
    FLoop = &loop;
    // The loop runs only when show() left the window visible; otherwise nothing would ever exit
    // it.
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    // After deletion during the loop, FLoop and FModalResult must not be accessed.
    if (!guard)
        return mrCancel;
    FLoop = nullptr;
    return FModalResult == mrNone ? mrCancel : FModalResult;
}

void TkoxEingabeVonBis::SetModalResult(int value)
{
    FModalResult = value;
    // close() goes through closeEvent, which may refuse; in that case the result is set back to
    // mrNone.
    if (value != mrNone && isVisible())
        close();
}

void TkoxEingabeVonBis::MevFormActivate()
{
    ed_Von->setFocus();
}

bool TkoxEingabeVonBis::MevFormCloseQuery()
{
    // Cancelling and every result other than mrOk always close without any checks.
    if (FModalResult != mrOk)
        return true;
    if (ed_Von->Date() <= 0) {
        InfoMessage(QStringLiteral("Es muss ein Wert eingegeben werden."));
        ed_Von->setFocus();
        return false;
    }
    // An empty bis field reads as 0 and goes into DatumVor with that value.
    if (DatumVor(ed_Bis->Date(), ed_Von->Date()))
        return true;
    InfoMessage(QStringLiteral("Es muss ein gültiger Zeitraum eingegeben werden."));
    return false;
}

void TkoxEingabeVonBis::closeEvent(QCloseEvent *event)
{
    // Closing the window without a result counts as cancelling.
    if (FModalResult == mrNone)
        FModalResult = mrCancel;
    bool canClose = true;
    try {
        canClose = MevFormCloseQuery();
    } catch (...) {
        HandleException();
        // An exception in the checks is reported and keeps the window open.
        canClose = false;
    }
    if (!canClose) {
        // Back to mrNone, so a later close with the window button again counts as cancelling.
        FModalResult = mrNone;
        event->ignore();
        return;
    }
    event->accept();
    TMevForm::closeEvent(event);
}

void TkoxEingabeVonBis::hideEvent(QHideEvent *event)
{
    TMevForm::hideEvent(event);
    // Every hide, including the one done by close(), ends the modal loop.
    if (FLoop)
        FLoop->exit();
}

} // namespace kol
