#pragma once

// A one-line field for choosing a directory: a key combo box of remembered directories (each path is
// key and text) and a square "..." button that opens the folder picker. A picked folder is added to the
// list unless it is there already (ignoring case) and selected.

#include "controls/kox_PathKeyComboBox.h"

#include <QString>

namespace kol {

class TkolDirectoryKeyComboBox : public TkolPathKeyComboBox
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

    void AddDirectory(const QString &aDir); // taken unchanged, no separator added

    // Opens the folder picker on the current directory; a confirmed folder is added and selected.
    void Browse() override;
};

} // namespace kol
