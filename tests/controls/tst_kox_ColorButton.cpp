// The colour button: the swatch with its caption in a contrasting colour, the colour dialog with the
// custom colours shared by every colour button, cancel changing nothing, and the parameter store's row.

#include "controls/kox_ColorButton.h"
#include "kol/kol.h"
#include "platform/Application.h"
#include "platform/ProfileIni.h"
#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"
#include "support/LibraryEnvironment.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QTest>

using namespace kol;

// Empty form widget. parameterStoreRoundTrip expects the saved row under a section named
// Tfm_Farben, which matches this class name.
class Tfm_Farben : public QWidget
{
    Q_OBJECT

public:
    explicit Tfm_Farben(QWidget *parent = nullptr)
        : QWidget(parent)
    { }
};

namespace {

// init writes this text back before every test, so custom colours that one dialog answer changes
// do not carry over to the next test. Six entries, ColorA to ColorF, each ending in ";".
const QString kStartColors
    = QStringLiteral("ColorA=A6CAF0;ColorB=C0DCC0;ColorC=FFFBF0;ColorD=A56E3A;ColorE=808000;ColorF=F0CAA6;");

// Sum of the per-channel differences, ignoring alpha. For example, white against black gives 255 *
// 3 = 765.
int distance(QRgb a, const QColor &b)
{
    return qAbs(qRed(a) - b.red()) + qAbs(qGreen(a) - b.green()) + qAbs(qBlue(a) - b.blue());
}

// Two buttons on one shown form, so that grabs and mouse clicks reach them. Only button a records
// its callbacks in events, and the tests compare the order in which they fire. Button b sits 40
// pixels lower so the two do not overlap.
struct Buttons
{
    Tfm_Farben w;
    TkolColorButton *a;
    TkolColorButton *b;
    QStringList events;
    Buttons()
    {
        a = new TkolColorButton(&w);
        a->setObjectName(QStringLiteral("bt_Farbe"));
        a->setText(QStringLiteral("Farbe"));
        b = new TkolColorButton(&w);
        b->setObjectName(QStringLiteral("bt_Zweite"));
        b->move(0, 40);
        w.resize(200, 100);
        w.show();
        a->SetOnClick([this](QObject *) { events << QStringLiteral("click"); });
        a->SetOnBeforeDialog([this](QObject *) { events << QStringLiteral("before"); });
        a->SetOnColorChanged([this](QObject *) { events << QStringLiteral("changed"); });
        a->SetOnAfterDialog([this](QObject *) { events << QStringLiteral("after"); });
    }
};

} // namespace

class TestColorButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // initTestCase also confirms that the environment starts with kStartColors, which the
        // dialog tests rely on when they check the stored text.
        QVERIFY(m_env.Start());
        QCOMPARE(CustomColorsText(), kStartColors);
    }

    // The custom colours are shared by every button, so they are reset before each test.
    void init() { SetCustomColorsText(kStartColors); }

    void construction()
    {
        TkolColorButton button;
        // An unconfigured button is 80x25 and takes the palette's button colour as its own colour.
        QCOMPARE(button.size(), QSize(80, 25));
        QCOMPARE(button.Color(), button.palette().color(QPalette::Button));
        QVERIFY(button.PaintBox() != nullptr);
        QCOMPARE(button.PaintBox()->objectName(), QStringLiteral("pb"));
        button.resize(120, 30);
        button.show();
        QTRY_VERIFY(button.isVisible());
        // After a resize, the paint box covers the whole button.
        QCOMPARE(button.PaintBox()->geometry(), button.rect());
    }

    // Expected caption colours for the threshold 159. The row names say green weighs twice and red
    // once. A grey of 159 per channel still gets white text, so reaching the threshold exactly
    // does not count as light.
    void contrastTextColor_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("dark blue") << QColor(0, 0, 128) << QColor(Qt::white);
        QTest::newRow("pure green counts twice") << QColor(0, 255, 0) << QColor(Qt::black);
        QTest::newRow("pure red counts once") << QColor(255, 0, 0) << QColor(Qt::white);
        QTest::newRow("red and blue") << QColor(255, 0, 255) << QColor(Qt::black);
        QTest::newRow("at the threshold") << QColor(159, 159, 159) << QColor(Qt::white);
    }

    void contrastTextColor()
    {
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        QCOMPARE(ContrastTextColor(background, 159), text);
    }

    void swatchDrawsCaptionInContrast_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("dark blue") << QColor(0, 0, 128) << QColor(Qt::white);
        QTest::newRow("pure green") << QColor(0, 255, 0) << QColor(Qt::black);
    }

    // Draws real pixels. The grab is converted to RGB32 so that pixel() can be compared directly
    // with background.rgb().
    void swatchDrawsCaptionInContrast()
    {
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        Buttons f;
        f.a->resize(120, 32);
        f.a->SetColor(background);
        QTRY_VERIFY(f.a->isVisible());
        const QImage image = f.a->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), QSize(120, 32));
        // The swatch fills the button inset by 4 pixels.
        QCOMPARE(QColor(image.pixel(5, 5)), background);
        // The checked pixels lie just inside the 4-pixel inset: x 114 is below 120 - 4 and y 26 is
        // below 32 - 4.
        QCOMPARE(QColor(image.pixel(114, 26)), background);

        const QRect box = f.a->CaptionBox();
        QVERIFY(box.width() > 4 && box.height() > 4);
        // 112 x 24 is the 120 x 32 button minus 4 pixels on each side.
        const QRect fill(4, 4, 112, 24);
        // The loop keeps the non-background pixel farthest from the background. That is the
        // caption's core rather than an anti-aliased edge, so the colour check at the end compares
        // a clear sample.
        QRgb strongest = background.rgb();
        for (int y = fill.top(); y <= fill.bottom(); ++y) {
            for (int x = fill.left(); x <= fill.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (pixel == background.rgb())
                    continue;
                // The caption stays inside its box.
                QVERIFY2(box.contains(x, y), qPrintable(QStringLiteral("pixel %1,%2 outside").arg(x).arg(y)));
                if (distance(pixel, background) > distance(strongest, background))
                    strongest = pixel;
            }
        }
        QVERIFY2(strongest != background.rgb(), "no caption drawn");
        // The caption counts as right if its strongest pixel is nearer to the expected colour than
        // to the opposite one of black and white.
        const QColor other = text == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black);
        QVERIFY(distance(strongest, text) < distance(strongest, other));
    }

    // The queued answer is returned for the next dialog the click opens. Every custom colour is
    // set, so the whole stored text can be checked afterwards.
    void confirmedDialogSetsColorAndCustomColors()
    {
        Buttons f;
        const QColor before = f.a->Color();
        test::DialogScript script;
        ColorAnswer answer;
        answer.color = QColor(200, 10, 20);
        answer.customColors = QList<QColor>(16, QColor(Qt::white));
        answer.customColors[0] = QColor(1, 2, 3);
        answer.customColors[15] = QColor(0x12, 0x34, 0x56);
        script.QueueColor(answer);
        QTest::mouseClick(f.a, Qt::LeftButton);

        QCOMPARE(script.ColorRequests().size(), 1);
        const ColorRequest &request = script.ColorRequests().first();
        QCOMPARE(request.color, before);
        // There are sixteen slots. The six from kStartColors come first and the remaining slots
        // are white.
        QCOMPARE(request.customColors.size(), 16);
        // The settings file's colour order: A6CAF0 is blue A6, green CA, red F0.
        QCOMPARE(request.customColors.at(0), QColor(0xF0, 0xCA, 0xA6));
        // ColorE=808000 is read with its bytes swapped, as ColorToTColor order, giving red 00,
        // green 80, blue 80.
        QCOMPARE(request.customColors.at(4), QColor(0x00, 0x80, 0x80));
        QCOMPARE(request.customColors.at(5), QColor(0xA6, 0xCA, 0xF0));
        QCOMPARE(request.customColors.at(6), QColor(Qt::white));

        QCOMPARE(f.a->Color(), QColor(200, 10, 20));
        // A confirmed dialog fires changed between before and after.
        QCOMPARE(f.events,
            (QStringList { QStringLiteral("click"), QStringLiteral("before"), QStringLiteral("changed"),
                QStringLiteral("after") }));
        const QString text = CustomColorsText();
        // Stored in the same swapped order: (1,2,3) becomes 030201 and (0x12,0x34,0x56) becomes
        // 563412. Sixteen ";" means entries ColorA to ColorP.
        QVERIFY(text.startsWith(QStringLiteral("ColorA=030201;ColorB=FFFFFF;")));
        QVERIFY(text.endsWith(QStringLiteral("ColorP=563412;")));
        QCOMPARE(text.count(QLatin1Char(';')), 16);
    }

    // The first answer changes slot 6. The second, std::nullopt, cancels the dialog of button b,
    // which still has to be offered that slot.
    void customColorsSharedByAllButtons()
    {
        Buttons f;
        test::DialogScript script;
        ColorAnswer answer;
        answer.color = QColor(Qt::red);
        answer.customColors = QList<QColor>(16, QColor(Qt::white));
        answer.customColors[6] = QColor(10, 20, 30);
        script.QueueColor(answer);
        script.QueueColor(std::nullopt);
        QTest::mouseClick(f.a, Qt::LeftButton);
        QTest::mouseClick(f.b, Qt::LeftButton); // the other button offers what the first one defined
        QCOMPARE(script.ColorRequests().size(), 2);
        QCOMPARE(script.ColorRequests().at(1).customColors.at(6), QColor(10, 20, 30));
        QCOMPARE(script.ColorRequests().at(1).color, f.b->Color());

        // A fixture built after the change also sees it, so the colours are not copied into each
        // button once at construction.
        Buttons later; // also buttons created afterwards
        script.QueueColor(std::nullopt);
        QTest::mouseClick(later.b, Qt::LeftButton);
        QCOMPARE(script.ColorRequests().at(2).customColors.at(6), QColor(10, 20, 30));
    }

    // A cancelled dialog keeps the colour and the stored text. It still fires before and after,
    // but not changed.
    void cancelChangesNothing()
    {
        Buttons f;
        f.a->SetColor(QColor(Qt::yellow));
        test::DialogScript script;
        script.QueueColor(std::nullopt);
        QTest::mouseClick(f.a, Qt::LeftButton);
        QCOMPARE(script.ColorRequests().size(), 1);
        QCOMPARE(f.a->Color(), QColor(Qt::yellow));
        QCOMPARE(CustomColorsText(), kStartColors);
        QCOMPARE(f.events,
            (QStringList { QStringLiteral("click"), QStringLiteral("before"), QStringLiteral("after") }));
    }

    // The paint box covers the button, so a click on it must open the dialog too.
    void clickOnSwatchOpensDialog()
    {
        Buttons f;
        test::DialogScript script;
        ColorAnswer answer;
        answer.color = QColor(Qt::blue);
        script.QueueColor(answer);
        QTest::mouseClick(f.a->PaintBox(), Qt::LeftButton, {}, QPoint(40, 12));
        QCOMPARE(script.ColorRequests().size(), 1);
        QCOMPARE(f.a->Color(), QColor(Qt::blue));
        // This answer sets no custom colours, yet the stored text still holds sixteen entries
        // afterwards.
        QCOMPARE(CustomColorsText().count(QLatin1Char(';')), 16); // the ones handed over, taken back
    }

    void colorInTheSettingsFileOrder()
    {
        // Red goes to the low byte: (255,0,0) becomes 0x0000FF, and navy (0,0,128) becomes
        // 0x800000.
        QCOMPARE(ColorToTColor(QColor(255, 0, 0)), 0x0000FF);
        QCOMPARE(ColorToTColor(QColor(0, 0, 128)), 0x800000);
        QCOMPARE(TColorToColor(0x00FF00), QColor(0, 255, 0));
        QCOMPARE(TColorToColor(0xA6CAF0), QColor(0xF0, 0xCA, 0xA6));
    }

    // The shared file is released and deleted first, so the section holds only what this test
    // saves.
    void parameterStoreRoundTrip()
    {
        ReleaseSharedIniFile();
        QFile::remove(SharedIniFileName());
        QVERIFY(ParameterRowNames().contains(QStringLiteral("TkolColorButton")));
        {
            Buttons f;
            // The store only handles controls tagged 99. Button b is untagged in this block, which
            // is why only bt_Farbe is written.
            auto *par = new TkolParameter(&f.w);
            par->SetTagInclusive(99);
            SetTag(f.a, 99);
            f.a->SetColor(QColor(0, 0, 128));
            par->Speichern();
        }
        ProfileIni ini(SharedIniFileName());
        QCOMPARE(ini.ReadSection(QStringLiteral("Tfm_Farben")), QStringList { QStringLiteral("bt_Farbe") });
        // The colour is stored as the decimal number of ColorToTColor's value.
        QCOMPARE(ini.ReadString(QStringLiteral("Tfm_Farben"), QStringLiteral("bt_Farbe"), QString()),
            QString::number(0x800000));

        // Both buttons now carry tag 99, but the file has a row only for bt_Farbe.
        Buttons f;
        auto *par = new TkolParameter(&f.w);
        par->SetTagInclusive(99);
        SetTag(f.a, 99);
        SetTag(f.b, 99); // not saved: keeps its colour
        const QColor unchanged = f.b->Color();
        par->Laden();
        QCOMPARE(f.a->Color(), QColor(0, 0, 128));
        QCOMPARE(f.b->Color(), unchanged);
    }

private:
    // Started in initTestCase; every test depends on it.
    kol::test::LibraryEnvironment m_env;
};

QTEST_MAIN(TestColorButton)
#include "tst_kox_ColorButton.moc"
