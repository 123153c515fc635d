#pragma once

// A one-line field for choosing a file: a key combo box of remembered file paths (each path is key and
// text) and a square "..." button that opens the file-open dialog with the chooser's title and file mask.
// A picked file is added to the list unless it is there already (ignoring case) and selected.

#include "controls/kox_PathKeyComboBox.h"

#include <QString>

namespace kol {

class TkolFileKeyComboBox : public TkolPathKeyComboBox
{
    Q_OBJECT

public:
    explicit TkolFileKeyComboBox(QWidget *parent = nullptr);
    ~TkolFileKeyComboBox() override;

    // The selected path as stored (nothing appended); empty when nothing is selected.
    QString Key() const;
    // Selects the path; a path that is not yet in the list is added at its end first.
    void SetKey(const QString &value);
    QString FileName() const { return Key(); }
    void SetFileName(const QString &value) { SetKey(value); }

    // The dialog's title ("Datei öffnen") and file mask ("*.*").
    const QString &kolDlgCaption() const { return FkolDlgCaption; }
    void SetkolDlgCaption(const QString &value) { FkolDlgCaption = value; }
    const QString &kolDlgJoker() const { return FkolDlgJoker; }
    void SetkolDlgJoker(const QString &value) { FkolDlgJoker = value; }

    void AddFile(const QString &aFile);

    // Opens the file-open dialog on the current file; a confirmed file is added and selected.
    void Browse() override;

private:
    QString FkolDlgJoker;
    QString FkolDlgCaption;
};

// The parameter store's row of the file chooser (library start-up).
void RegisterFileKeyComboRow();

} // namespace kol
