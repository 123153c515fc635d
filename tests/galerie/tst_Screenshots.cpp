// Pictures of every tab of the control gallery and of both pages of the main window, saved for a look by
// eye, with the layout checks a look by eye would make: nothing lies outside its window, no two captions
// overlap, no caption is cut. Besides, the gallery keeps its controls' state over a restart.

#include "galerie/KolGalerie.h"
#include "window/ds_Main.h"

#include "controls/kox_BrowserPanel.h"
#include "controls/kox_ColorButton.h"
#include "controls/kox_DatumButton.h"
#include "controls/kox_DirectoryKeyComboBox.h"
#include "controls/kox_Groupbox.h"
#include "controls/kox_KeyComboBox.h"
#include "controls/kox_Memo.h"
#include "controls/mevButtonEdit.h"
#include "controls/mevWizard.h"
#include "data/kol_DBGrid.h"
#include "data/kol_DataSet.h"
#include "kol/kol.h"
#include "progress/kox_Tacho.h"
#include "settings/Mev_ini.h"
#include "support/TestSupport.h"
#include "sys/kox_sys.h"

#include "platform/Application.h"
#include "support/LibraryEnvironment.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QSqlTableModel>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cmath>

using namespace Qt::StringLiterals;

using kol::test::DialogScript;

namespace {

// Pictures at a device pixel ratio of 2 (QT_SCALE_FACTOR=2) go to a folder of their own, so that both
// runs can go on at the same time.
QString screenshotDir()
{
    // Pictures are saved in a folder beside the test executable. The ratio of the application
    // decides the folder, so any ratio of 2 or more shares "screenshots-2x".
    return QCoreApplication::applicationDirPath()
        + (qApp->devicePixelRatio() >= 2 ? QStringLiteral("/screenshots-2x")
                                         : QStringLiteral("/screenshots"));
}

// Relative luminance of an sRGB colour, from 0 for black to 1 for white. Each channel is first
// made linear, then the three are weighted with green counting most.
double luminance(const QColor &c)
{
    // Small channel values are scaled linearly and larger ones follow the power curve. For
    // example, 1.0 stays 1.0, and 0.03 becomes about 0.0023.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

// The contrast ratio does not depend on the order of the two colours. It runs from 1 for two equal
// colours to 21 for black on white: (1 + 0.05) / (0 + 0.05).
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The colour a widget's text is drawn on: its own background where it fills it, else that of the
// nearest ancestor that does (the window at the latest).
QColor backgroundBehind(const QWidget *w)
{
    // The walk starts at the widget itself and ends at the first widget that fills its background
    // or is a window. In the usual parent chain, a top-level widget is always a window, so the
    // loop returns.
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (p->autoFillBackground() || p->isWindow())
            return p->palette().color(p->backgroundRole());
    }
    // This line is reached only when no widget in the chain qualifies.
    return w->palette().color(QPalette::Window);
}

// Every enabled, visible text of the window with less than 4.5:1 against what it is drawn on.
QStringList contrastFaults(QWidget *window)
{
    // Each fault line names the widget, the ratio with two decimals and both colours as hex names.
    QStringList faults;
    // The widget argument is not used, so a fault is described by name and colours alone.
    auto check = [&](const QWidget *w, const QString &what, const QColor &text, const QColor &back) {
        const double c = contrast(text, back);
        if (c < 4.5)
            faults << QStringLiteral("%1: contrast %2 (%3 on %4)")
                          .arg(what)
                          .arg(c, 0, 'f', 2)
                          .arg(text.name(), back.name());
        Q_UNUSED(w);
    };
    // findChildren searches all descendants, not just direct children. The window is prepended so
    // that its own text is checked too.
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : std::as_const(widgets)) {
        // isVisibleTo asks whether the widget would show with the window. Disabled widgets are
        // skipped, so the grey disabled colours of the dark palette are never measured.
        if (!w->isVisibleTo(window) || !w->isEnabled())
            continue;
        // Widgets without an object name are reported by class name. The same rule is used by the
        // layout checks.
        const QString name
            = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        // A label's text is measured against whatever is painted behind it, which may be an
        // ancestor's background.
        if (auto *l = qobject_cast<QLabel *>(w)) {
            if (!l->text().isEmpty())
                check(w, name, l->palette().color(l->foregroundRole()), backgroundBehind(l));
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            if (!box->title().isEmpty())
                check(w, name + QStringLiteral(" title"), box->palette().color(QPalette::WindowText),
                    backgroundBehind(box));
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            // Buttons are measured against their own Button colour, not the background behind
            // them, since a button paints its own face.
            if (!b->text().isEmpty())
                check(
                    w, name, b->palette().color(QPalette::ButtonText), b->palette().color(QPalette::Button));
        } else if (auto *edit = qobject_cast<QPlainTextEdit *>(w)) {
            // A plain text editor is checked even when it is empty. Its text and base colours
            // apply as soon as anything is typed.
            check(w, name, edit->palette().color(QPalette::Text), edit->palette().color(QPalette::Base));
        }
    }
    return faults;
}

// The palette has light grey text (e6) on dark grey (2b window, 1e base). Only WindowText, Text
// and ButtonText get a disabled colour.
QPalette darkPalette()
{
    // Roles not set here keep the default colours of a new QPalette.
    QPalette p;
    const QColor window(0x2b, 0x2b, 0x2b);
    const QColor base(0x1e, 0x1e, 0x1e);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    p.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    p.setColor(QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6));
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, QColor(0xe6, 0xe6, 0xe6));
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Midlight, QColor(0x44, 0x44, 0x44));
    p.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::Dark, QColor(0x1a, 0x1a, 0x1a));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
    for (auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return p;
}

// True when the widget lies in the scrolled content of a scroll area (a grid's cell editor, a list's
// items): such content may extend beyond the window by design.
bool inScrolledContent(const QWidget *w, const QWidget *window)
{
    // The walk starts at the parent, so a viewport itself is not counted as scrolled content. It
    // stops at the window, so nothing above it is looked at.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        // An ancestor counts only if it is the viewport of its parent scroll area. A scroll bar or
        // corner widget under that same area does not count.
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget())) {
            if (area->viewport() == p)
                return true;
        }
    }
    return false;
}

// Only the top-left corner needs mapping. Moving between widget coordinates is a pure translation,
// so the size stays the same.
QRect rectIn(const QWidget *w, const QWidget *window, const QRect &local)
{
    return QRect(w->mapTo(window, local.topLeft()), local.size());
}

// One caption for the overlap check: the text used in the fault message and its rectangle in
// window coordinates.
struct Caption
{
    QString what;
    QRect rect;
};

// The room a caption takes on the window: labels and check and radio buttons by their widget, a group
// box's title by its title area (a check group box shows its title through its caption check box).
QList<Caption> visibleCaptions(QWidget *window)
{
    // Widgets in scrolled content are left out, as in the layout check. Other types not listed
    // below add no caption.
    QList<Caption> captions;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || inScrolledContent(w, window))
            continue;
        const QString name
            = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        // A label's caption is its whole widget rectangle, not just the painted text.
        if (auto *l = qobject_cast<QLabel *>(w)) {
            if (!l->text().isEmpty())
                captions.append({ name + QStringLiteral(" \"") + l->text() + QLatin1Char('"'),
                    rectIn(w, window, w->rect()) });
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            // Check and radio buttons count with their whole rectangle, indicator included,
            // whatever their text.
            captions.append({ name, rectIn(w, window, w->rect()) });
        } else if (auto *button = qobject_cast<QToolButton *>(w); button && !button->text().isEmpty()
                   && button->toolButtonStyle() == Qt::ToolButtonTextOnly) {
            // A button with a caption, such as the important-folder buttons.
            captions.append({ name + QStringLiteral(" \"") + button->text() + QLatin1Char('"'),
                rectIn(w, window, w->rect()) });
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            // Group boxes of the kol type are left out here and in the cut-title check below.
            if (box->title().isEmpty() || qobject_cast<kol::Tkol_Groupbox *>(box))
                continue;
            // The option is filled as for painting the box, so the style gives the label rectangle
            // it would draw. That rectangle is in the box's own coordinates.
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.lineWidth = 1;
            option.subControls = QStyle::SC_GroupBoxLabel;
            const QRect title
                = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            captions.append({ name + QStringLiteral(" title"), rectIn(w, window, title) });
        }
    }
    return captions;
}

// Every fault a look at the picture would find, one line each.
QStringList layoutFaults(QWidget *window)
{
    QStringList faults;
    // The frame lies at (0,0) in window coordinates, the same system rectIn maps into.
    const QRect frame = window->rect();
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Child windows such as dialogs have their own frame and are not measured against this
        // one.
        if (w->isWindow() || !w->isVisibleTo(window) || inScrolledContent(w, window))
            continue;
        const QString name
            = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        // A widget must lie wholly inside the frame. A label of width 150 moved to x 120 in a
        // window 200 wide ends at 269 and is reported.
        const QRect r = rectIn(w, window, w->rect());
        if (!frame.contains(r))
            faults << QStringLiteral("%1 outside the window: (%2,%3 %4x%5)")
                          .arg(name)
                          .arg(r.x())
                          .arg(r.y())
                          .arg(r.width())
                          .arg(r.height());
        // A one-line caption narrower than its text is cut.
        const QFontMetrics fm(w->font());
        // Word-wrapped and rich-text labels are left out. Measuring markup or wrapped lines as one
        // line would report cuts that are not there.
        if (auto *l = qobject_cast<QLabel *>(w)) {
            if (!l->wordWrap() && !l->text().isEmpty() && l->textFormat() != Qt::RichText
                && fm.horizontalAdvance(l->text()) > l->contentsRect().width())
                faults << QStringLiteral("label %1 \"%2\" cut").arg(name, l->text());
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            // The cast is safe without a check, because the branch is taken only for a check or
            // radio button.
            auto *b = static_cast<QAbstractButton *>(w);
            // The text starts after the indicator and the gap beside it. Both are added before
            // comparing with the button's width.
            const int indicator = w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w)
                + w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
            if (!b->text().isEmpty() && indicator + fm.horizontalAdvance(b->text()) > b->width())
                faults << QStringLiteral("button %1 \"%2\" cut").arg(name, b->text());
        } else if (auto *bar = qobject_cast<QTabBar *>(w)) {
            // Every tab shows its whole caption, none hides behind scroll buttons.
            const int needed = bar->sizeHint().width();
            // The tab bar's size hint is the width all tabs need side by side. A bar narrower than
            // that would elide or scroll.
            if (needed > bar->width())
                faults << QStringLiteral("tab bar %1 needs %2 pixels, has %3")
                              .arg(name)
                              .arg(needed)
                              .arg(bar->width());
        } else if (auto *b = qobject_cast<QPushButton *>(w)) {
            // Four pixels of the push button's width are held back for its frame before the text
            // must fit.
            if (!b->text().isEmpty() && fm.horizontalAdvance(b->text()) > b->width() - 4)
                faults << QStringLiteral("button %1 \"%2\" cut").arg(name, b->text());
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            // A group box narrower than its title cuts it.
            if (!box->title().isEmpty() && !qobject_cast<kol::Tkol_Groupbox *>(box)) {
                // The title is copied so that its mnemonic markers can be removed without changing
                // the box.
                QString title = box->title();
                // Each ampersand that is followed by a character other than another ampersand is
                // removed. So "&Verzeichnisse" measures as "Verzeichnisse", and "&&" keeps one
                // ampersand.
                title.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
                // Four pixels are added to the title width as room at the edges.
                if (fm.horizontalAdvance(title) + 4 > box->width())
                    faults << QStringLiteral("group box %1 \"%2\" cut").arg(name, title);
            }
        }
    }
    // Every pair of captions is compared once (j > i). Each overlapping pair gives one fault line,
    // whatever the order of the captions.
    const QList<Caption> captions = visibleCaptions(window);
    for (int i = 0; i < captions.size(); ++i) {
        for (int j = i + 1; j < captions.size(); ++j) {
            if (captions.at(i).rect.intersects(captions.at(j).rect))
                faults << QStringLiteral("%1 overlaps %2").arg(captions.at(i).what, captions.at(j).what);
        }
    }
    // An empty list means the window passed every check.
    return faults;
}

// If a QVERIFY here fails, it leaves this helper only. The failure is still recorded for the
// running test.
void saveScreenshot(QWidget *window, const QString &name)
{
    // mkpath creates the folder and any missing parents. This matters because initTestCase removed
    // it.
    QVERIFY(QDir().mkpath(screenshotDir()));
    const QString file = screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    // grab renders the widget as it would paint it now. The file name goes into the failure
    // message.
    QVERIFY2(window->grab().save(file), qPrintable(file));
}

} // namespace

// The test functions share one gallery and one main window. Both are created on first use and kept
// until they close.
class TestScreenshots : public QObject
{
    Q_OBJECT

private:
    // The environment is built here but set up only by Start in initTestCase, before any window
    // opens.
    kol::test::LibraryEnvironment m_env { QStringLiteral("kol-galerie") };
    // A QPointer turns null once its widget is destroyed. closeGalerie and the restart test rely
    // on this.
    QPointer<TKolGalerie> m_galerie;
    QPointer<Tam_Main> m_main;

    // Both return false when the gallery did not get there in time: QVERIFY(openGalerie()).
    bool openGalerie()
    {
        // An open gallery is reused, so tests that follow each other see the state earlier ones
        // left behind.
        if (m_galerie)
            return true;
        m_galerie = new TKolGalerie();
        kol::SetMainForm(m_galerie);
        m_galerie->show();
        // The condition is polled while events run, up to the default timeout of qWaitFor. The
        // null check comes first in case the widget went away meanwhile.
        return QTest::qWaitFor([&] { return m_galerie && m_galerie->IsAfterCreateDone(); });
    }

    bool closeGalerie()
    {
        // When no gallery is open, there is nothing to close and the call succeeds.
        if (!m_galerie)
            return true;
        DialogScript script; // closing saves; nothing may block
        m_galerie->close();
        // Success means the gallery was destroyed, not merely hidden. The next openGalerie then
        // builds a new one.
        return QTest::qWaitFor([&] { return m_galerie.isNull(); });
    }

private slots:
    void initTestCase()
    {
        // Every later check depends on the environment having started.
        QVERIFY(m_env.Start());
        // The shared settings file and the temporary folder must lie under the test home.
        // Otherwise the restart test would read and write files outside it.
        QVERIFY(kol::SharedIniFileName().startsWith(m_env.Home() + QStringLiteral("/share/")));
        QVERIFY(kol::SharedIniFileName().endsWith(QStringLiteral("/kol-galerie.ini")));
        QVERIFY(kol::TempDirectory().startsWith(m_env.Home() + QStringLiteral("/tmp/")));
        // Old pictures are removed, so the folder holds only the pictures of this run.
        QDir(screenshotDir()).removeRecursively();
    }

    void cleanupTestCase()
    {
        // The gallery is closed before the main window, each with its own dialog script.
        QVERIFY(closeGalerie());
        if (m_main) {
            DialogScript script;
            m_main->close();
            // QTRY_VERIFY keeps the event loop running until the main window is destroyed or the
            // timeout ends.
            QTRY_VERIFY(m_main.isNull());
        }
    }

    // The table below has one row per tab, in the tabs' order.
    void everyTabHasARow()
    {
        DialogScript script;
        QVERIFY(openGalerie());
        TKolGalerie *g = m_galerie;
        QStringList titles;
        // The tab titles are collected in tab order, so the comparison below checks order as well
        // as names.
        for (int i = 0; i < g->pc_Galerie->count(); ++i)
            titles << g->pc_Galerie->tabText(i);
        QCOMPARE(titles,
            QStringList({ u"Assistent"_s, u"Auswahllisten"_s, u"Dateien und Ordner"_s, u"Zeitraum"_s,
                u"Protokoll"_s, u"Farbe und Gruppen"_s, u"Daten"_s, u"Fortschritt"_s }));
    }

    void galerieTab_data()
    {
        // Each row gives the tab caption to look for and the base name of its picture.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("file");
        QTest::newRow("Assistent") << "Assistent"
                                   << "Galerie-Assistent";
        QTest::newRow("Auswahllisten") << "Auswahllisten"
                                       << "Galerie-Auswahllisten";
        QTest::newRow("Dateien") << "Dateien und Ordner"
                                 << "Galerie-Dateien";
        QTest::newRow("Zeitraum") << "Zeitraum"
                                  << "Galerie-Zeitraum";
        QTest::newRow("Protokoll") << "Protokoll"
                                   << "Galerie-Protokoll";
        QTest::newRow("Farbe") << "Farbe und Gruppen"
                               << "Galerie-Farbe";
        QTest::newRow("Daten") << "Daten"
                               << "Galerie-Daten";
        QTest::newRow("Fortschritt") << "Fortschritt"
                                     << "Galerie-Fortschritt";
    }

    void galerieTab()
    {
        QFETCH(QString, title);
        QFETCH(QString, file);
        DialogScript script;
        QVERIFY(openGalerie());
        TKolGalerie *g = m_galerie;
        // The index stays at -1 when no tab has the caption. If several have it, the last match
        // wins.
        int index = -1;
        for (int i = 0; i < g->pc_Galerie->count(); ++i) {
            if (g->pc_Galerie->tabText(i) == title)
                index = i;
        }
        QVERIFY2(index >= 0, qPrintable(title));
        g->pc_Galerie->setCurrentIndex(index);
        // The page shown must really be visible after switching, or its picture and layout check
        // would be of nothing.
        QVERIFY(g->pc_Galerie->currentWidget()->isVisible());
        // The picture is saved before the layout check. It is kept even when the check then fails.
        saveScreenshot(g, file);
        const QStringList faults = layoutFaults(g);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void pelomarPage_data()
    {
        // Each row gives the wizard page index, the picture's base name and whether to shrink the
        // window first.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("minimum"); // at the window's smallest size
        QTest::newRow("Seite 1") << 0 << "Pelomar-Seite1" << false;
        QTest::newRow("Seite 2") << 1 << "Pelomar-Seite2" << false;
        QTest::newRow("Seite 1 kleinste Größe") << 0 << "Pelomar-Seite1-Minimum" << true;
        QTest::newRow("Seite 2 kleinste Größe") << 1 << "Pelomar-Seite2-Minimum" << true;
    }

    void pelomarPage()
    {
        QFETCH(int, page);
        QFETCH(QString, file);
        QFETCH(bool, minimum);
        DialogScript script;
        if (!m_main) {
            m_main = new Tam_Main();
            m_main->show();
            QTRY_VERIFY(m_main->IsAfterCreateDone());
        }
        // The guard puts the old size back even when a check fails, so the next row starts at
        // normal size.
        const QSize size = m_main->size();
        auto restore = qScopeGuard([&] { m_main->resize(size); });
        if (minimum) {
            m_main->resize(m_main->minimumSize());
            // Resizing may take effect only after events, so the size is polled until it reaches
            // the minimum.
            QTRY_COMPARE(m_main->size(), m_main->minimumSize());
        }
        m_main->wz->SetActivePageIndex(page);
        QCOMPARE(m_main->wz->ActivePageIndex(), page);
        // The status lines are added only while the memo is empty. They are then kept for later
        // rows of both tests.
        if (page == 1 && m_main->me_Status->Lines().isEmpty())
            m_main->me_Status->AddLines(
                { u"/home/anna/Dokumente"_s, u"/media/sicherung/home/anna/Dokumente/brief.odt"_s,
                    QString(80, u'-'), u"1 Datei wurde gesichert."_s, QString(80, u'=') });
        // Once the window has laid itself out: no scrolling for the rulers, nothing cut or overlapping.
        if (page == 1)
            QTRY_COMPARE(m_main->me_Status->horizontalScrollBar()->maximum(), 0);
        // The check is retried until the layout settles. After the picture, it runs again together
        // with the contrast check.
        QTRY_VERIFY2(
            layoutFaults(m_main).isEmpty(), qPrintable(layoutFaults(m_main).join(QLatin1Char('\n'))));
        saveScreenshot(m_main, file);
        const QStringList faults = layoutFaults(m_main) + contrastFaults(m_main);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void pelomarDark_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("file");
        QTest::newRow("Seite 1") << 0 << "Pelomar-Seite1-Dunkel";
        QTest::newRow("Seite 2") << 1 << "Pelomar-Seite2-Dunkel";
    }

    // The main window in a dark theme: every text reads, nothing is cut.
    void pelomarDark()
    {
        QFETCH(int, page);
        QFETCH(QString, file);
        DialogScript script;
        // The old application palette is kept so the guard can restore it whatever the test's
        // outcome.
        const QPalette old = QApplication::palette();
        QApplication::setPalette(darkPalette());
        auto restore = qScopeGuard([&] { QApplication::setPalette(old); });
        if (!m_main) {
            m_main = new Tam_Main();
            m_main->show();
            QTRY_VERIFY(m_main->IsAfterCreateDone());
        }
        m_main->wz->SetActivePageIndex(page);
        if (page == 1 && m_main->me_Status->Lines().isEmpty())
            m_main->me_Status->AddLines(
                { u"/home/anna/Dokumente"_s, u"/media/sicherung/home/anna/Dokumente/brief.odt"_s,
                    QString(80, u'-'), u"1 Datei wurde gesichert."_s, QString(80, u'=') });
        // The new palette reaches the window through events. The test waits until the window's own
        // colour is the dark one.
        QTRY_COMPARE(m_main->palette().color(QPalette::Window), QColor(0x2b, 0x2b, 0x2b));
        saveScreenshot(m_main, file);
        const QStringList faults = layoutFaults(m_main) + contrastFaults(m_main);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void progressDuringALargeFile_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("file");
        QTest::newRow("light") << false << "Fortschritt-GrosseDatei";
        QTest::newRow("dark") << true << "Fortschritt-GrosseDatei-Dunkel";
    }

    // The progress window while one 1.5 GB file is copied after the last counted step.
    void progressDuringALargeFile()
    {
        QFETCH(bool, dark);
        QFETCH(QString, file);
        DialogScript script;
        const QPalette old = QApplication::palette();
        if (dark)
            QApplication::setPalette(darkPalette());
        auto restore = qScopeGuard([&] { QApplication::setPalette(old); });
        // The clock's start value is fixed, and the file progress below is reported 21000 ms
        // apart.
        kol::test::FixedClock clock(QDateTime(QDate(2026, 5, 4), QTime(10, 0, 0)));
        kol::TkolTacho tacho;
        tacho.Start(true);
        // Skip is called exactly as many times as the number passed to Restart.
        tacho.Restart(4001);
        for (int i = 0; i < 4001; ++i)
            tacho.Skip();
        const QString name = u"/home/anna/Videos/Urlaub an der Ostsee 2025 mit der ganzen Familie, "
                             "ungeschnitten.mkv"_s;
        // The same file is reported twice: at 0 bytes and at 812 000 000 of 1 500 000 000, about
        // 54 %.
        tacho.DateiFortschritt(name, 0, 1'500'000'000);
        clock.AdvanceMSecs(21000);
        tacho.DateiFortschritt(name, 812'000'000, 1'500'000'000);
        QWidget *form = kol::TkolTacho::Form();
        QVERIFY(form);
        QVERIFY(tacho.DateiLabel() && tacho.DateiLabel()->isVisible());
        // Both decimal separators are accepted because the size text follows the locale's number
        // format.
        QVERIFY(tacho.DateiLabel()->text().endsWith(u"812 MB von 1,5 GB"_s)
            || tacho.DateiLabel()->text().endsWith(u"812 MB von 1.5 GB"_s));
        // After the second report, the remaining time must no longer read zero.
        QVERIFY(form->findChild<QLabel *>(u"FLabelZeit"_s)->text() != u"verbleibende Zeit = 00:00:00 "_s);
        // Between two pumps the window paints nothing; the event loop shows the last values.
        QTRY_VERIFY(form->findChild<QWidget *>(u"FPanel"_s)->updatesEnabled());
        saveScreenshot(form, file);
        const QStringList faults = layoutFaults(form) + contrastFaults(form);
        // The progress is stopped before the last check, so a failing check does not leave it
        // running.
        tacho.Stop(false);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The contrast check finds the fault of the dark theme report: blue text on dark grey.
    void contrastCheckFindsFaults()
    {
        // A bare window with the dark palette and one label first shows that the light label text
        // passes.
        QWidget window;
        window.setPalette(darkPalette());
        window.resize(200, 60);
        auto *l = new QLabel(QStringLiteral("1 / 2 = 50,00 %"), &window);
        l->setGeometry(10, 10, 150, 20);
        window.show();
        QVERIFY(contrastFaults(&window).isEmpty());
        QPalette p = l->palette();
        // Pure blue has luminance 0.0722 and the 2b grey about 0.024. The ratio is about
        // (0.122)/(0.074) ≈ 1.65, far below 4.5, so exactly one fault is found.
        p.setColor(QPalette::WindowText, QColor(0, 0, 255));
        l->setPalette(p);
        QCOMPARE(contrastFaults(&window).size(), 1);
    }

    // The checks themselves find what they are meant to find.
    void checksFindFaults()
    {
        // Every step below creates exactly one fault, or one kind of fault, and then undoes it for
        // the next step.
        QWidget window;
        window.resize(200, 100);
        auto *a = new QLabel(QStringLiteral("Erster Text"), &window);
        auto *b = new QLabel(QStringLiteral("Zweiter"), &window);
        a->setGeometry(10, 10, 150, 20);
        b->setGeometry(10, 50, 150, 20);
        window.show();
        // Two labels at y 10 and y 50, both 150 wide in a window 200 wide, give no fault.
        QVERIFY(layoutFaults(&window).isEmpty());
        // At (20,15) the second label's rectangle crosses the first one's (10,10 to 160,30). It
        // still fits the window, so only the overlap is reported.
        b->move(20, 15); // overlaps a
        QCOMPARE(layoutFaults(&window).size(), 1);
        b->move(120, 50); // reaches beyond the right edge
        QCOMPARE(layoutFaults(&window).size(), 1);
        // Eight pixels cannot hold the text, so only the cut is reported. The label lies inside
        // and overlaps nothing.
        b->setGeometry(10, 50, 8, 20); // too narrow for its text
        QCOMPARE(layoutFaults(&window).size(), 1);
        b->setGeometry(10, 50, 150, 20);
        auto *box = new QGroupBox(QStringLiteral("&Verzeichnisse, die gesichert werden sollen"), &window);
        box->setGeometry(0, 0, 60, 8); // narrower than its title
        box->lower();
        box->show();
        // Here the test looks for a group-box fault by its text rather than counting faults.
        QVERIFY(layoutFaults(&window).join(QLatin1Char(' ')).contains(QStringLiteral("group box")));
        delete box;
        auto *tool = new QToolButton(&window); // a captioned button over a label
        tool->setText(QStringLiteral("Eigene Videos"));
        tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The button from (100,55) to (190,75) lies over the second label (10,50 to 160,70). It
        // fits the window, so the overlap is the one fault.
        tool->setGeometry(100, 55, 90, 20);
        tool->show();
        QCOMPARE(layoutFaults(&window).size(), 1);
        delete tool;
        b->setGeometry(10, 50, 150, 20);
        auto *tabs = new QTabBar(&window);
        tabs->addTab(QStringLiteral("Erste Seite"));
        tabs->addTab(QStringLiteral("Zweite Seite"));
        // Two tabs cannot fit in 60 pixels. The bar ends at 99 of the window's 100, so it lies
        // inside and only the width fault is reported.
        tabs->setGeometry(0, 75, 60, 25); // the tabs do not fit
        tabs->show();
        QCOMPARE(layoutFaults(&window).size(), 1);
    }

    void wizardSkipsTheHiddenPage()
    {
        DialogScript script;
        QVERIFY(openGalerie());
        TKolGalerie *g = m_galerie;
        // The wizard starts at page 0, and a single click on Next must land on wz_3.
        g->wz->SetActivePageIndex(0);
        // The status counts two pages, so the page skipped by Next is not counted.
        QCOMPARE(g->wz->StatusLabel()->text(), QStringLiteral("Seite 1 von 2"));
        QTest::mouseClick(g->wz->BtnNext()->Button(), Qt::LeftButton);
        QCOMPARE(g->wz->ActivePage(), g->wz_3);
        QCOMPARE(g->wz->StatusLabel()->text(), QStringLiteral("Seite 2 von 2"));
        QCOMPARE(g->wz->BtnNext()->Button()->text(), QStringLiteral("Fertig"));
        // The wizard is reset to the first page for the tests that follow.
        g->wz->SetActivePageIndex(0);
    }

    void demoTableColoursRowsByStock()
    {
        DialogScript script;
        QVERIFY(openGalerie());
        TKolGalerie *g = m_galerie;
        // The demo database must exist and lie in the temporary folder of the test environment.
        QVERIFY(QFileInfo::exists(TKolGalerie::DemoDatenbankName()));
        QVERIFY(TKolGalerie::DemoDatenbankName().startsWith(kol::TempDirectory()));
        QVERIFY(g->ds_Artikel->Active());
        QCOMPARE(g->ds_Artikel->RecordCount(), TKolGalerie::kDemoZeilen);
        // The tab holding the grid is made current, so the grid is visible when it is grabbed.
        g->pc_Galerie->setCurrentWidget(g->bp_Artikel->parentWidget());
        g->ds_Artikel->First();
        // The first visible rows of each kind: scarce, plenty and in between.
        const int bestand = g->ds_Artikel->FieldIndex(QStringLiteral("bestand"));
        const int bezeichnung = g->ds_Artikel->FieldIndex(QStringLiteral("bezeichnung"));
        QVERIFY(bestand >= 0 && bezeichnung >= 0);
        kol::TDBGrid *grid = g->bp_Artikel->Grid();
        // A single grab serves every row, so all sampled pixels come from one painting.
        const QImage picture = grid->grab().toImage();
        int checked = 0;
        // Rows 1 to 11 are sampled; row 0 is not.
        for (int row = 1; row < 12; ++row) {
            const int value = g->ds_Artikel->Model()->index(row, bestand).data().toInt();
            const QModelIndex cell = grid->model()->index(row, bezeichnung);
            const QRect r = grid->visualRect(cell);
            // Rows that are off screen or only partly inside the viewport are skipped, because
            // their pixels were not painted in full.
            if (r.isEmpty() || !grid->viewport()->rect().contains(r))
                continue;
            // The pixel is taken three pixels in from the cell's right edge, at its vertical
            // centre.
            const QPoint inViewport(r.right() - 3, r.center().y());
            // The picture has the screen's device pixels.
            const QColor seen
                = picture.pixelColor(grid->viewport()->mapTo(grid, inViewport) * picture.devicePixelRatio());
            const QColor wanted = TKolGalerie::BestandFarbe(value);
            // When the colour function gives no valid colour for a stock value, the pixel must
            // differ from both colours given for 0 and 99.
            if (wanted.isValid())
                QCOMPARE(seen.rgb(), wanted.rgb());
            else
                QVERIFY(seen.rgb() != TKolGalerie::BestandFarbe(0).rgb()
                    && seen.rgb() != TKolGalerie::BestandFarbe(99).rgb());
            ++checked;
        }
        // At least five rows must have been compared, so the test cannot pass by skipping every
        // row.
        QVERIFY(checked >= 5);
    }

    void progressRunsAllSteps()
    {
        DialogScript script;
        QVERIFY(openGalerie());
        TKolGalerie *g = m_galerie;
        // With a step duration of 0, the whole run can finish inside this call.
        g->SetSchrittDauer(0);
        QCOMPARE(g->FortschrittZeigen(), TKolGalerie::kFortschrittSchritte);
        // The returned count and the tacho's position must both equal the constant. The tacho must
        // no longer be active.
        QCOMPARE(g->tacho->Position(), TKolGalerie::kFortschrittSchritte);
        QVERIFY(!g->tacho->Active());
        QCOMPARE(g->la_Fortschritt->text(), QStringLiteral("2000 von 2000 Schritten gezählt."));
    }

    void stateSurvivesRestart()
    {
        DialogScript script;
        QVERIFY(openGalerie());
        TKolGalerie *g = m_galerie;
        // Each control gets a value that differs from a fresh start, so a passing comparison shows
        // that the value was stored.
        g->pc_Galerie->setCurrentIndex(5);
        g->ed_Name->setText(QStringLiteral("Erika Mustermann"));
        g->wz->SetActivePageIndex(2);
        QVERIFY(g->kcb_Schrittweise->SelectKey(QStringLiteral("23")));
        QVERIFY(g->kcb_Reihum->SelectKey(QStringLiteral("3")));
        g->ed_Verzeichnis->AddDirectory(m_env.Home() + QStringLiteral("/Ablage/"));
        QVERIFY(g->ed_Verzeichnis->SelectKey(m_env.Home() + QStringLiteral("/Ablage/")));
        g->ed_DateiKnopf->setText(QStringLiteral("/srv/daten/liste.ini"));
        g->db_Zeitraum->SetAnzeigeModus(kol::koldbm_Quartal);
        g->me_Protokoll->Add(QStringLiteral("Zusatzzeile"));
        // The lines are taken after the extra line is added, so they are exactly what must come
        // back.
        const QStringList protokoll = g->me_Protokoll->Lines();
        g->cb_Farbe->SetColor(QColor(200, 30, 40));
        // Only the extended group is disabled. After the restart, the other group must still be
        // fully enabled.
        g->gb_Erweitert->SetAllEnabled(false);
        g->findChild<QSpinBox *>(QStringLiteral("se_Minuten"))->setValue(45);
        g->findChild<QRadioButton *>(QStringLiteral("rb_Netzwerk"))->setChecked(true);
        g->ds_Artikel->MoveTo(17);
        // Closing must destroy the gallery before it is opened again. Otherwise openGalerie would
        // return the old window.
        QVERIFY(closeGalerie());

        QVERIFY(openGalerie());
        // The pointer is fetched again, because the old gallery was destroyed.
        g = m_galerie;
        QCOMPARE(g->pc_Galerie->currentIndex(), 5);
        QCOMPARE(g->ed_Name->text(), QStringLiteral("Erika Mustermann"));
        QCOMPARE(g->wz->ActivePage(), g->wz_3);
        QCOMPARE(g->kcb_Schrittweise->Key(), QStringLiteral("23"));
        // Besides the key, the shown text must match it after the restart.
        QCOMPARE(g->kcb_Schrittweise->Text(), QStringLiteral("München"));
        QCOMPARE(g->kcb_Reihum->Key(), QStringLiteral("3"));
        QCOMPARE(g->ed_Verzeichnis->Key(), m_env.Home() + QStringLiteral("/Ablage/"));
        QCOMPARE(g->ed_DateiKnopf->text(), QStringLiteral("/srv/daten/liste.ini"));
        QCOMPARE(g->db_Zeitraum->AnzeigeModus(), kol::koldbm_Quartal);
        // Every line comes back exactly, trailing blanks of the table rows included.
        QCOMPARE(g->me_Protokoll->Lines(), protokoll);
        QCOMPARE(g->cb_Farbe->Color(), QColor(200, 30, 40));
        QVERIFY(g->gb_Optionen->AllEnabled());
        QVERIFY(!g->gb_Erweitert->AllEnabled());
        QCOMPARE(g->findChild<QSpinBox *>(QStringLiteral("se_Minuten"))->value(), 45);
        QVERIFY(g->findChild<QRadioButton *>(QStringLiteral("rb_Netzwerk"))->isChecked());
        // The data set's current row must come back as the row moved to before closing.
        QCOMPARE(g->ds_Artikel->CurrentRow(), 17);
        // The demo table is not created a second time.
        QCOMPARE(g->ds_Artikel->RecordCount(), TKolGalerie::kDemoZeilen);
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, in declaration order.
// Each *_data slot supplies the rows of the test of the same name.
QTEST_MAIN(TestScreenshots)
#include "tst_Screenshots.moc"
