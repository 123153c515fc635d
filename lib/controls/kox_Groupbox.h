#pragma once

// A group box whose caption is a check box: unchecking it disables every control inside the box, the
// controls of nested group boxes included (their captions greyed); a nested check group box is disabled
// itself and its contents follow its own rule.

#include <QGroupBox>
#include <QString>

#include <functional>

class QCheckBox;
class QEvent;
class QPaintEvent;

namespace kol {

class Tkol_Groupbox : public QGroupBox
{
    Q_OBJECT

public:
    using NotifyEvent = std::function<void(QObject *sender)>;

    explicit Tkol_Groupbox(QWidget *parent = nullptr);
    ~Tkol_Groupbox() override;

    // Two names for one state: checks or unchecks the caption and enables or disables the contents.
    bool AllEnabled() const { return FAllEnabled; }
    void SetAllEnabled(bool value);
    bool Checked() const { return FAllEnabled; }
    void SetChecked(bool value) { SetAllEnabled(value); }

    // Shown by the caption check box, which is as wide as the caption plus 22 pixels.
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &value);

    // The box's own enabled state. Enabling applies the caption's state to the contents and enables the
    // caption; disabling unchecks the caption, disables the contents and the caption. A box disabled and
    // enabled again therefore comes back unchecked. Qt's setEnabled on the box follows the same rule.
    bool Enabled() const;
    void SetEnabled(bool value);

    // Raised after a click on the caption has been applied.
    const NotifyEvent &OnAfterClick() const { return FOnAfterClick; }
    void SetOnAfterClick(NotifyEvent handler) { FOnAfterClick = std::move(handler); }

    // The caption check box (object name "cx").
    QCheckBox *CheckBox() const { return cx; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void EnableContents(QWidget *container, bool value);
    void SizeCaption();
    void ApplyEnabled(bool value);

    bool FAllEnabled = true;
    QString FCaption;
    NotifyEvent FOnAfterClick;
    QCheckBox *cx;
    bool m_explicitEnabled = true;
    bool m_settingEnabled = false;
};

// The parameter store's rows (library start-up): AllEnabled as boolean under the box's name; the caption
// check box is part of the box and not saved on its own.
void RegisterGroupboxRow();

} // namespace kol
