// Every page as painted in the light and the dark appearance: the texts follow a switch made
// while the page is shown, and each text role stands out from the background it is painted on.

#include "AppTestRig.h"
#include "L10n.h"
#include "Onboarding/OnboardingRow.h"
#include "Onboarding/OnboardingView.h"
#include "Screenshots.h"
#include "Shell/MainView.h"
#include "kit/Onboarding/OnboardingModel.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>

using namespace apptest;
using namespace std::chrono_literals;

// Shows pages of the app in a window, grabs them to an image and measures how well the texts stand
// out from their backgrounds, from painted pixels, from palette colours, or from both. The colour
// helpers feed the area helpers, which the test functions apply to a page built afresh for each
// data row. Most tests share one rig, and the appearance is reset to light after every row. An
// empty optional tab stands for the onboarding steps, and the metatype declaration lets that
// optional travel through the test data tables.
Q_DECLARE_METATYPE(std::optional<MainTab>)

namespace {

qreal luminance(const QColor& c)
{
    // Undoes the sRGB transfer curve, since the weights below apply to linear light. Channels run
    // from 0 to 1, with a straight segment near black and a power curve above it.
    const auto channel = [](qreal v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Symmetric in its arguments, so callers need not know which colour is lighter. Equal colours give
// 1, and black against white gives (1 + 0.05) / (0 + 0.05) = 21, the largest result.
qreal contrast(const QColor& a, const QColor& b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Flattens a translucent colour onto its background, because contrast() ignores alpha. The bottom
// is taken as opaque: black at alpha 0.5 over white becomes a mid grey of 0.5 per channel.
QColor over(const QColor& top, const QColor& bottom)
{
    const qreal a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// A text shown on screen, where it lies in the window's picture.
struct ShownText {
    QLabel* label;
    // In window coordinates, which the pixel helpers use directly as coordinates in the grabbed
    // picture.
    QRect area;
};

QList<ShownText> shownTexts(QWidget* window)
{
    QList<ShownText> texts;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!shownInWindow(label) || label->text().trimmed().isEmpty())
            continue;
        // Only the part not clipped by parents is measured, so a label in a scrolled area does not
        // pick up pixels of whatever lies beyond the edge.
        const QRect visible = label->visibleRegion().boundingRect();
        // A sliver a few pixels wide or high may hold no ink at all and would fail the tests for
        // no reason.
        if (visible.width() < 4 || visible.height() < 4)
            continue;
        texts.append({label, QRect(label->mapTo(window, visible.topLeft()), visible.size())});
    }
    return texts;
}

// The colour most of an area is painted in: the background behind a text.
QColor backgroundOf(const QImage& shot, const QRect& area)
{
    // Counts exact colours. A flat background repeats one value, while antialiased glyph edges
    // spread over many, so the background wins even under dense text.
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[shot.pixel(x, y)];
    QRgb most = 0;
    // Below any real count, so the first colour is always taken. An empty area leaves the result
    // black.
    int seen = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > seen)
            std::tie(most, seen) = std::pair(it.key(), it.value());
    return QColor::fromRgb(most);
}

// The lightness of the painted pixel furthest from the background's, towards `lighter`.
int inkOf(const QImage& shot, const QRect& area, int background, bool lighter)
{
    // Starting at the background means that, if no pixel lies on the wanted side, the result
    // equals the background and the caller sees a difference of 0.
    int ink = background;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const int l = shot.pixelColor(x, y).lightness();
            if (lighter ? l > ink : l < ink)
                ink = l;
        }
    return ink;
}

// The colour a label paints its text with, as its style picks it.
QColor textColourOf(const QLabel* label)
{
    // The palette keeps separate colours for each state, so the group has to match the label's
    // state at the moment the picture is taken.
    const QPalette::ColorGroup group = !label->isEnabled()       ? QPalette::Disabled
                                       : label->isActiveWindow() ? QPalette::Active
                                                                 : QPalette::Inactive;
    QColor c = label->palette().color(group, label->foregroundRole());
    // An opacity effect on a parent dims the label too, so the factors multiply up the chain: an
    // opaque colour under effects of 0.5 and 0.8 ends at alpha 0.4.
    for (const QWidget* w = label; w; w = w->parentWidget())
        if (auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(w->graphicsEffect());
            effect && effect->isEnabled())
            c.setAlphaF(float(c.alphaF() * effect->opacity()));
    return c;
}

// Where a button's title is painted, in the window; empty while it is scrolled out of sight.
QRect titleAreaOf(QWidget* window, const QPushButton* button)
{
    // initFrom() fills in only what is common to all widgets, such as state, rectangle and
    // palette, so the text is set by hand.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // Rebuilds the centred title from the font's measurements. The mnemonic flag keeps a marking
    // ampersand from counting towards the width, and the intersection cuts a title that is wider
    // than its contents.
    const QRect title =
        QStyle::alignedRect(button->layoutDirection(), Qt::AlignCenter,
                            button->fontMetrics().size(Qt::TextShowMnemonic, button->text()), contents)
            .intersected(contents);
    // A partly visible title counts as out of sight too, as its cut rows would distort the
    // measurement.
    if (!button->visibleRegion().boundingRect().contains(title))
        return {};
    return {button->mapTo(window, title.topLeft()), title.size()};
}

// The contrast of a title as painted: its strongest ink against the lightest or darkest face
// row behind it, whichever is nearer the ink (a style may paint the face as a gradient).
qreal titleContrastOf(const QImage& shot, const QRect& area)
{
    QList<QColor> faces;
    QColor ink;
    qreal strongest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Each row gets its own background, so a vertical gradient is not mistaken for ink. This
        // relies on the face covering more of a row than any single ink colour.
        const QColor face = backgroundOf(shot, QRect(area.left(), y, area.width(), 1));
        faces << face;
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            // Contrast is at least 1, so the first pixel already replaces the initial 0 and the
            // ink is set for any non-empty area.
            if (const qreal c = contrast(pixel, face); c > strongest)
                std::tie(strongest, ink) = std::pair(c, pixel);
        }
    }
    // The ink is compared with every row's face and the worst case counts. White ink on faces of
    // luminance 0.10 to 0.20 gives 1.05 / 0.15 = 7 and 1.05 / 0.25 = 4.2, so 4.2 is returned. An
    // empty area would return the huge starting value, so callers must rule that out first.
    qreal least = std::numeric_limits<qreal>::max();
    for (const QColor& face : faces)
        least = std::min(least, contrast(ink, face));
    return least;
}

bool largeOrBold(const QLabel* label)
{
    const QFont f = label->font();
    // A font sized in points reports a pixel size of -1, so its points are converted with the
    // label's resolution: 13.5 points at 96 dpi are 18 pixels, just enough to count as large.
    const qreal pixels = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * label->logicalDpiY() / 72.0;
    return pixels >= 18 || f.weight() >= QFont::DemiBold;
}

QString describe(const QLabel* label)
{
    return QStringLiteral("%1 \"%2\"").arg(label->objectName(), label->text().left(40));
}

// The whole window on one page, or the onboarding steps in its place.
struct ShownPage {
    ShownPage(AppRig& rig, std::optional<MainTab> tab)
    {
        if (tab) {
            auto* view = new MainView(rig.env);
            view->setTab(*tab);
            window.reset(view);
        } else {
            // The onboarding view is a child of a plain window, which deletes it, so both branches
            // leave a single owner to clean up.
            window = std::make_unique<QWidget>();
            (new OnboardingView(rig.env, window.get()))->resize(911, 660);
        }
        window->resize(911, 660);
        window->show();
    }
    QImage settled() const
    {
        // Appearance changes and layouts arrive through the event loop.
        QCoreApplication::sendPostedEvents();
        // The call above delivers only what is queued already. Running the loop for a while also
        // lets through the events and repaints that follow from it.
        QTest::qWait(50);
        return window->grab().toImage();
    }
    std::unique_ptr<QWidget> window;
};

}  // namespace

// The appearance applies to the whole application, so every test sets it itself before measuring
// instead of relying on the order of the tests.
class PageAppearanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        L10n::install(*QCoreApplication::instance());
        QVERIFY(QDir().mkpath(QStringLiteral(TREVALO_BINARY_DIR "/screenshots")));
        rig_ = std::make_unique<AppRig>(10s);
        QVERIFY2(rig_->serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json")),
                 rig_->simErrors().constData());
        // The scenario reaches the store through the event loop, so the tests wait for a visible
        // status chip before any page is built.
        QTRY_VERIFY(rig_->store->overview().chip.kind != kit::StatusChip::Kind::hidden);
    }
    void cleanupTestCase() { rig_.reset(); }
    // Runs after every data row, including a failed one, so a dark row cannot leak into the next.
    void cleanup() { showAppearance(false); }

    void followsASwitch_data() { pages(); }

    // Switched while the page is shown, every text is light ink on a dark background, and dark on
    // light again after switching back.
    void followsASwitch()
    {
        QFETCH(std::optional<MainTab>, tab);
        showAppearance(false);
        ShownPage page(*rig_, tab);
        QVERIFY(QTest::qWaitForWindowExposed(page.window.get()));
        // The picture is thrown away. The call lets the page finish laying out in light, so that
        // the first change in the loop really is a switch on a shown page.
        page.settled();
        for (const bool dark : {true, false}) {
            showAppearance(dark);
            const QImage shot = page.settled();
            shot.save(QStringLiteral(TREVALO_BINARY_DIR "/screenshots/switched-%1-%2.png")
                          .arg(QString::fromLatin1(QTest::currentDataTag()), dark ? "dark" : "light"));
            const QColor window = QApplication::palette().color(QPalette::Window);
            // The commonest colour of the whole window shows what was painted, and the palette
            // check below shows what the application was told. Both have to follow the switch.
            QCOMPARE(backgroundOf(shot, shot.rect()).lightness() < 128, dark);
            QCOMPARE(window.lightness() < 128, dark);
            const QList<ShownText> texts = shownTexts(page.window.get());
            // Without a minimum number of texts, a blank page would pass the loop below unnoticed.
            QVERIFY(texts.size() > 3);
            for (const ShownText& text : texts) {
                const int background = backgroundOf(shot, text.area).lightness();
                // In dark the ink is sought above the background's lightness, in light below it. A
                // text left dark after the switch, say 10 on a background of 30, finds nothing
                // lighter, so ink stays 30 and the difference of 0 fails.
                const int ink = inkOf(shot, text.area, background, dark);
                QVERIFY2(std::abs(ink - background) > 30,
                         qPrintable(QStringLiteral("%1 in %2: ink %3 on %4")
                                        .arg(describe(text.label), dark ? "dark" : "light")
                                        .arg(ink)
                                        .arg(background)));
            }
        }
    }

    void textsStandOut_data()
    {
        QTest::addColumn<std::optional<MainTab>>("tab");
        QTest::addColumn<bool>("dark");
        for (const bool dark : {false, true})
            for (const auto& [name, tab] : pageList())
                QTest::newRow(qPrintable(name + (dark ? QStringLiteral(" dark") : QStringLiteral(" light"))))
                    << tab << dark;
    }

    // Primary and secondary text reach 4.5 : 1 against what they are painted on, large or bold
    // text 3 : 1; disabled, dimmed and tertiary (decorative) text are not held to it.
    void textsStandOut()
    {
        QFETCH(std::optional<MainTab>, tab);
        QFETCH(bool, dark);
        // Set before the page is built, so this covers pages created in an appearance, while
        // followsASwitch() covers a change made later.
        showAppearance(dark);
        ShownPage page(*rig_, tab);
        QVERIFY(QTest::qWaitForWindowExposed(page.window.get()));
        const QImage shot = page.settled();
        QStringList faint;
        for (const ShownText& text : shownTexts(page.window.get())) {
            // Taken from the palette rather than from pixels, because antialiasing thins small
            // strokes and would understate the contrast.
            const QColor colour = textColourOf(text.label);
            // An offline member's dimmed name (half strength) counts as decoration like tertiary text.
            if (!text.label->isEnabled() || colour.alphaF() < 0.52f)
                continue;
            const QColor background = backgroundOf(shot, text.area);
            const qreal ratio = contrast(over(colour, background), background);
            const qreal least = largeOrBold(text.label) ? 3.0 : 4.5;
            // Faint texts are collected rather than failing at once, so one run names all of them
            // on the page.
            if (ratio < least)
                faint << QStringLiteral("%1: %2 : 1").arg(describe(text.label)).arg(ratio, 0, 'f', 2);
        }
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral("; "))));
    }

    void prominentTitlesStandOut_data()
    {
        QTest::addColumn<std::optional<MainTab>>("tab");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("button");
        // Pairs each button with the page that shows it; the empty tab selects the onboarding
        // steps.
        const std::pair<const char*, std::optional<MainTab>> pages[] = {
            {"approveButton", MainTab::group},
            {"customiseButton", MainTab::glimmet},
            {"continueButton", std::nullopt},
        };
        for (const bool dark : {false, true})
            for (const auto& [button, tab] : pages)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(button, dark ? "dark" : "light")))
                    << tab << dark << QString::fromLatin1(button);
    }

    // The title of an accent-filled button reaches 4.5 : 1 on its face as painted, in both
    // appearances.
    void prominentTitlesStandOut()
    {
        QFETCH(std::optional<MainTab>, tab);
        QFETCH(bool, dark);
        QFETCH(QString, button);
        showAppearance(dark);
        ShownPage page(*rig_, tab);
        QVERIFY(QTest::qWaitForWindowExposed(page.window.get()));
        const QImage shot = page.settled();
        shot.save(QStringLiteral(TREVALO_BINARY_DIR "/screenshots/prominent-%1-%2.png")
                      .arg(button, dark ? "dark" : "light"));
        const auto* shown = namedChild<QPushButton>(page.window.get(), qPrintable(button));
        QVERIFY(shown && shown->isEnabled());
        const QRect area = titleAreaOf(page.window.get(), shown);
        // Must come before the measurement, since an empty area would yield an enormous ratio and
        // pass.
        QVERIFY(!area.isEmpty());
        const qreal ratio = titleContrastOf(shot, area);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 : 1").arg(ratio, 0, 'f', 2)));
    }

    void dimmedCardDimsAllItsTexts_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // While a move comes first the steps below are dimmed: each step's hint is no stronger than
    // its title, as with any disabled text.
    void dimmedCardDimsAllItsTexts()
    {
        QFETCH(bool, dark);
        showAppearance(dark);
        // A rig of its own, because the checklist is overwritten below and the shared rig must
        // keep its state for other tests.
        AppRig rig;
        // The checklist is replaced only once the service has been asked, so the test's value is
        // written after that first request and not before it.
        QTRY_VERIFY(rig.service->asked.load() >= 1);
        kit::OnboardingChecklist checklist;
        checklist.needsMove = true;
        rig.onboarding->bindableChecklist().setValue(checklist);
        // Declared after the rig, so the window and its view are destroyed first.
        QWidget window;
        (new OnboardingView(rig.env, &window))->resize(911, 660);
        window.resize(911, 660);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::sendPostedEvents();
        const QImage shot = window.grab().toImage();
        // Combines the palette colour, any opacity effects up the parent chain and the painted
        // background, so dimming by colour and dimming by opacity are compared on one scale.
        const auto strength = [&](const QLabel* label) {
            const QColor background =
                backgroundOf(shot, QRect(label->mapTo(&window, QPoint()), label->size()));
            return contrast(over(textColourOf(label), background), background);
        };
        const QList<OnboardingRow*> rows = window.findChildren<OnboardingRow*>();
        QCOMPARE(rows.size(), 3);
        for (OnboardingRow* row : rows) {
            const auto* hint = namedChild<QLabel>(row, "hint");
            const QLabel* title = nullptr;
            // The title is recognised by its text, as it is looked up without an object name. If
            // several labels match, the last one is used.
            for (const QLabel* label : row->findChildren<QLabel*>())
                if (label->text() == row->title())
                    title = label;
            QVERIFY(hint && title);
            // The small allowance lets a hint and title of equal strength pass despite rounding:
            // 2.505 against 2.50 is accepted, 2.52 is not.
            QVERIFY2(strength(hint) <= strength(title) + 0.01,
                     qPrintable(QStringLiteral("%1: hint %2 : 1, title %3 : 1")
                                    .arg(title->text())
                                    .arg(strength(hint))
                                    .arg(strength(title))));
        }
    }

private:
    // The names become data tags and, in followsASwitch(), parts of screenshot file names, so they
    // should stay unique and fit for a path.
    static QList<std::pair<QString, std::optional<MainTab>>> pageList()
    {
        return {{QStringLiteral("group"), MainTab::group},
                {QStringLiteral("arrangement"), MainTab::arrangement},
                {QStringLiteral("glimmet"), MainTab::glimmet},
                {QStringLiteral("settings"), MainTab::settings},
                {QStringLiteral("feedback"), MainTab::feedback},
                {QStringLiteral("onboarding"), std::nullopt}};
    }
    static void pages()
    {
        QTest::addColumn<std::optional<MainTab>>("tab");
        for (const auto& [name, tab] : pageList())
            QTest::newRow(qPrintable(name)) << tab;
    }

    // Created once in initTestCase() and released in cleanupTestCase(), while the application
    // object still exists.
    std::unique_ptr<AppRig> rig_;
};

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PageAppearanceTest)
#include "tst_pageappearance.moc"
