#pragma once

// The free-range dialog of the period button: "von" and "bis" dates, "Speichern" (F2) and "Abbruch". It
// closes with "Speichern" only for a range whose start lies strictly before its end. One instance per
// process, created on first use.

#include "platform/DateTime.h"
#include "settings/MevForm.h"

#include <QLineEdit>

class QAction;
class QEventLoop;
class QFrame;
class QLabel;
class QPushButton;

namespace kol {

// A date field that may be empty: the text in the short date format; Date() is 0 for an empty field
// or a text that is no date.
class TkoxDatumEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TkoxDatumEdit(QWidget *parent = nullptr);
    TDateTime Date() const;
    // 0 or less empties the field.
    void SetDate(TDateTime value);
};

class TkoxEingabeVonBis : public TMevForm
{
    Q_OBJECT

public:
    explicit TkoxEingabeVonBis(QWidget *parent = nullptr);
    ~TkoxEingabeVonBis() override;

    // Shows the dialog at the mouse position with the two dates (0: empty). On "Speichern" with a valid
    // range the dates are taken over and the result is true; otherwise both stay as they were.
    static bool EingabeDatumButtonFreierZeitraum(TDateTime &aVon, TDateTime &aBis);
    // The process's dialog, or nullptr before its first use.
    static TkoxEingabeVonBis *Instance();

    // Runs the window modally until it closes; returns the modal result (mrOk, mrCancel).
    int ShowModal();
    int ModalResult() const { return FModalResult; }
    // Sets the result; any result other than mrNone closes the window when the close checks allow it.
    void SetModalResult(int value);

    TkoxDatumEdit *EdVon() const { return ed_Von; }
    TkoxDatumEdit *EdBis() const { return ed_Bis; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void MevFormActivate();
    bool MevFormCloseQuery();

    QAction *ax_OK = nullptr;
    QAction *ax_Cancel = nullptr;
    QFrame *pa_button = nullptr;
    QFrame *pa_ButtonRight = nullptr;
    QPushButton *bb_OK = nullptr;
    QPushButton *bb_Cancel = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    TkoxDatumEdit *ed_Von = nullptr;
    TkoxDatumEdit *ed_Bis = nullptr;
    bool fNurGanzeMonate = false;
    int FModalResult = 0;
    QEventLoop *FLoop = nullptr;
};

} // namespace kol
