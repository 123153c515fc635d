#pragma once

// The common part of the directory and the file chooser: a borderless panel holding a key combo box of
// remembered paths and a square "..." button at its right edge. The panel is exactly as high as the combo
// box; Tab reaches the button after the combo box. What a click on the button does is up to the chooser
// (Browse).

#include "controls/kox_KeyComboBox.h"

#include <QFrame>
#include <QString>
#include <QStringList>

class QPushButton;
class QResizeEvent;
class QShowEvent;
class QEvent;

namespace kol {

// How path keys compare: as the file system does (Windows ignores case, POSIX does not).
#ifdef Q_OS_WIN
inline constexpr Qt::CaseSensitivity kPathCaseSensitivity = Qt::CaseInsensitive;
#else
inline constexpr Qt::CaseSensitivity kPathCaseSensitivity = Qt::CaseSensitive;
#endif

class TkolPathKeyComboBox : public QFrame
{
    Q_OBJECT

public:
    ~TkolPathKeyComboBox() override;

    int Count() const;
    const QStringList &KeyList() const;
    QStringList Items() const;
    bool kolPAR_Save_Keys() const;
    void SetkolPAR_Save_Keys(bool value);

    virtual void AddKey(const QString &aKey, const QString &aText);
    void Clear();
    void FirstKey();
    bool ForEachKeyDo(const TkolKeyComboBoxDo &aDoIt) const;
    bool SelectKey(const QString &aKey);

    // The inner controls (object names "fcb" and "fbb").
    TkolKeyComboBox *ComboBox() const { return fcb; }
    QPushButton *BrowseButton() const { return fbb; }

    // Runs when the "..." button is clicked.
    virtual void Browse() = 0;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // buttonHint: the tool tip of the "..." button.
    TkolPathKeyComboBox(const QString &buttonHint, QWidget *parent);

    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

    TkolKeyComboBox *fcb;
    QPushButton *fbb;

private:
    void Arrange();
};

} // namespace kol
