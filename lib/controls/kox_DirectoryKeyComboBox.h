#pragma once

// A one-line field for choosing a directory: a key combo box of remembered directories (each path is
// key and text) and a square "..." button that opens the folder picker. A picked folder is added to the
// list unless it is there already (ignoring case) and selected.

#include "kox_KeyComboBox.h"

#include <QFrame>
#include <QString>
#include <QStringList>

class QPushButton;
class QResizeEvent;
class QShowEvent;
class QEvent;

namespace kol {

class TkolDirectoryKeyComboBox : public QFrame
{
    Q_OBJECT

public:
    explicit TkolDirectoryKeyComboBox(QWidget *parent = nullptr);
    ~TkolDirectoryKeyComboBox() override;

    // The selected directory with a trailing separator; empty when nothing is selected.
    QString Key() const;
    // The combo box's key setter: trimmed, selected only when it is one of the keys.
    void SetKey(const QString &value);
    QString Directory() const { return Key(); }
    void SetDirectory(const QString &value) { SetKey(value); }

    int Count() const;
    const QStringList &KeyList() const;
    QStringList Items() const;
    bool kolPAR_Save_Keys() const;
    void SetkolPAR_Save_Keys(bool value);

    virtual void AddKey(const QString &aKey, const QString &aText);
    void AddDirectory(const QString &aDir); // taken unchanged, no separator added
    void Clear();
    void FirstKey();
    bool ForEachKeyDo(const TkolKeyComboBoxDo &aDoIt) const;
    bool SelectKey(const QString &aKey);

    // The inner controls (object names "fcb" and "fbb").
    TkolKeyComboBox *ComboBox() const { return fcb; }
    QPushButton *BrowseButton() const { return fbb; }

    // Opens the folder picker on the current directory; a confirmed folder is added and selected.
    void Browse();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void Arrange();

    TkolKeyComboBox *fcb;
    QPushButton *fbb;
};

} // namespace kol
