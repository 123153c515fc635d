#pragma once

// A group box with a column of mutually exclusive radio buttons, one per item; ItemIndex is the checked
// item (-1 for none).

#include <QGroupBox>
#include <QStringList>

#include <functional>

class QButtonGroup;

namespace kol {

class TkolRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    using NotifyEvent = std::function<void(QObject *sender)>;

    explicit TkolRadioGroup(QWidget *parent = nullptr);
    ~TkolRadioGroup() override;

    QStringList Items() const;
    // Replaces the buttons; no item is checked afterwards.
    void SetItems(const QStringList &items);
    int ItemIndex() const;
    // -1 or an index outside the items checks none.
    void SetItemIndex(int index);

    // Raised when the user checks another item.
    const NotifyEvent &OnClick() const { return FOnClick; }
    void SetOnClick(NotifyEvent handler) { FOnClick = std::move(handler); }

private:
    QButtonGroup *fGroup;
    NotifyEvent FOnClick;
};

} // namespace kol
