#pragma once

// The log memo: a read-mostly memo for reports and processing logs. Code appends plain lines, rulers,
// headings, protocol frames with their duration, progress marks, and table rows in fixed-width columns.
// Table rows and paragraphs also go to two shadow lists, one in HTML and one as pipe-delimited rows, so
// that a report can be copied in either form. While kolSilent is set most output is suppressed.

#include "platform/DateTime.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;

namespace kol {

// The text escaped for HTML (umlauts, sharp s, markup characters and a few typographic signs).
QString HtmlEscape(const QString &text);

class TkolMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TkolMemo(QWidget *parent = nullptr);
    ~TkolMemo() override;

    bool kolSilent() const { return FkolSilent; }
    void SetkolSilent(bool value) { FkolSilent = value; }

    // ---- Lines
    QStringList Lines() const;
    void SetLines(const QStringList &lines);
    int Count() const;
    bool isLeer() const;
    QString LastLine() const;

    // ---- Plain output
    void Add(const QString &s);
    void Add(int i);
    void AddFehler(const QString &s);
    void AddGestartet(const QString &s);
    void AddBeendet(const QString &s);
    void AddAnfang(const QString &s);
    void AddEnde(const QString &s);
    void Nachsilbe(const QString &aNachsilbe);
    void AddIfNotExists(const QString &s);
    void AddStrings(const QStringList &aSL);
    void CRLF();
    void Strich();
    void DStrich();
    void H1(const QString &s);
    void ProkollAnfang(const QString &s);
    void ProkollEnde(const QString &s);

    // ---- Progress marks
    void TachoStart();
    void TachoSkip();
    void TachoStop();
    void RotorStart();
    void RotorSkip();
    void RotorStop();

    // ---- Tables and paragraphs
    // Column widths and alignments as semicolon lists ("R" right, "Z" or "C" centred, else left).
    void SetPrintTabsX(const QString &aTabsXWeite, const QString &aTabsXAusrichtung);
    void PrintlnX(const QString &s);
    void PrintlnX(const QString &s, double amount);
    void PrintlnX(const QString &s, int i);
    void PrintlnX(const QString &s, const QString &s2);
    void PrintlnXDat(const QString &s, TDateTime d);
    void PrintlnXInt6(const QString &s, int i);
    void PrintlnXFloat84(const QString &s, double r);
    void PrintlnXMemoAsString(const QString &s);
    void Println(const QString &s);

    int TabsAnz() const { return fTabsAnz; }
    int TabsGesamtWeite() const { return fTabsGesamtWeite; }
    const QString &TabsXWeite() const { return fTabsXWeite; }
    const QString &TabsXAusrichtung() const { return fTabsXAusrichtung; }
    const QStringList &HTML() const { return fHTML; }
    const QStringList &Morvan() const { return fMorvan; }
    const QString &TachoChar() const { return fTachoChar; }

    // ---- Other
    // Unless silent: empties the memo and both shadow lists.
    void Clear();
    void SortStrings();
    void GotoTop();
    void kolSetFontSize(int aFontSize);
    // The lines that are not blank, each trimmed and in double quotes, joined by blanks.
    QString asStartparameter() const;
    // Saves the lines as Logfile.txt in the documents folder, or as the first free Logfile_0001.txt, ...
    // Returns the file written; raises EFCreateError when it cannot be written.
    QString kolSaveToEigeneDateieDir();
    // Appends a context-menu item; the short cut is read from a text such as "Strg+A" or "Ctrl+A".
    QAction *ErzeugePUEintrag(
        const QString &aCaption, const QString &aShortCut, std::function<void()> aOnClick);
    QMenu *PopupMenu() const { return fPopupMenu; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void AppendLine(const QString &line);
    void ReplaceLastLine(const QString &line);
    void AfterOutput();
    static QString LinesAsClipboardText(const QStringList &lines);

    QStringList fHTML;
    QStringList fMorvan;
    int fTabsAnz = 0;
    int fTabsGesamtWeite = 0;
    QString fTabsXWeite;
    QString fTabsXAusrichtung;
    QMenu *fPopupMenu = nullptr;
    QString fTachoChar;
    int fRotorSchritt = 0;
    bool FkolSilent = false;
    TDateTime fProtokollStartZeitpunkt = 0;
    TDateTime fProtokollEndZeitpunkt = 0;
    QElapsedTimer fPaintTimer;
};

// Adds the log memo's row to the parameter store's class table (library start-up).
void RegisterMemoRow();

} // namespace kol
