/*
 * Checks how each kind of status chip is presented: its text, card text, optional note, text
 * colour and dot colour. Each table row holds a chip and its expected results, and the test body
 * compares them with StatusChipPresentation under a light and a dark palette. Expected colours are
 * stored as roles and resolved against the same widget as the actual ones. The locale and string
 * table are set up first, because building the rows already looks up translated text.
 */
#include "Appearance.h"
#include "L10n.h"
#include "StatusCard/StatusChipPresentation.h"
#include "StatusCard/StatusColors.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

using kit::StatusChip;
using Kind = kit::StatusChip::Kind;
// QFETCH and addColumn carry values through Qt's meta-type system, so every custom column type
// needs such a declaration.
Q_DECLARE_METATYPE(kit::StatusChip)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// Rows name a role instead of a QColor because the real colour depends on a widget's palette, and
// no widget exists yet when the rows are built.
enum class ColorRole { clear, error, warning, info, success, primary, secondary, gray };
}
// The macro specialises a Qt template and has to stand at global scope, which is why the unnamed
// namespace is closed before it and reopened after.
Q_DECLARE_METATYPE(ColorRole)

namespace {
// Turns a role into the colour expected for this widget. Gray and clear ignore the widget; the
// other roles follow its palette.
QColor colorOf(ColorRole role, const QWidget* w)
{
    switch (role) {
    case ColorRole::clear:
        return QColor(Qt::transparent);
    case ColorRole::error:
        return StatusColors::error().resolve(w);
    case ColorRole::warning:
        return StatusColors::warning().resolve(w);
    case ColorRole::info:
        return StatusColors::info().resolve(w);
    case ColorRole::success:
        return StatusColors::success().resolve(w);
    case ColorRole::primary:
        return Appearance::primary(w);
    case ColorRole::secondary:
        return Appearance::secondary(w);
    case ColorRole::gray:
        return Appearance::gray();
    }
    // Reached only by a value outside the enumerators. It gives an invalid QColor, which equals no
    // valid colour.
    return {};
}
// Wraps the text in an optional so that it can fill the note column as it is; the text columns
// dereference it.
std::optional<QString> t(const char* key) { return L10n::text(QString::fromLatin1(key)); }
}  // namespace

class TestStatusChip : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this once before any data function, so the rows see the installed table.
    void initTestCase()
    {
        // Fixes the digit grouping that the large-count row spells out: 1200 must appear as 1,200
        // whatever the machine's own locale is.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        L10n::install(*QCoreApplication::instance());
    }

    // Values are streamed in column order: chip, text, cardText, note, textColor, dot. A new
    // column needs a value at the same place in every row.
    void presentation_data()
    {
        QTest::addColumn<StatusChip>("chip");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cardText");
        QTest::addColumn<std::optional<QString>>("note");
        QTest::addColumn<ColorRole>("textColor");
        QTest::addColumn<ColorRole>("dot");
        // An empty optional means no note at all, which does not compare equal to a note with
        // empty text.
        const std::optional<QString> none;
        // The card shows this count-free text for all sharing chips, so the counted rows expect it
        // as cardText too.
        const QString uncounted = *t("status.chip.sharingUncounted");
        QTest::newRow("hidden") << StatusChip::of(Kind::hidden) << QString() << QString() << none
                                << ColorRole::clear << ColorRole::clear;
        QTest::newRow("unavailable") << StatusChip::of(Kind::unavailable) << *t("status.chip.unavailable")
                                     << *t("status.chip.unavailable") << t("status.card.unavailable")
                                     << ColorRole::error << ColorRole::error;
        QTest::newRow("could not start")
            << StatusChip::of(Kind::couldNotStart) << *t("status.chip.couldNotStart")
            << *t("status.chip.couldNotStart") << none << ColorRole::error << ColorRole::error;
        QTest::newRow("paused") << StatusChip::of(Kind::paused) << *t("status.chip.paused")
                                << *t("status.chip.paused") << none << ColorRole::warning
                                << ColorRole::warning;
        QTest::newRow("waiting for approval")
            << StatusChip::of(Kind::waitingForApproval) << *t("status.chip.waitingForApproval")
            << *t("status.chip.waitingForApproval") << t("status.card.waitingForApproval") << ColorRole::info
            << ColorRole::info;
        QTest::newRow("input unavailable")
            << StatusChip::of(Kind::inputUnavailable) << *t("status.chip.inputUnavailable")
            << *t("status.chip.inputUnavailable") << none << ColorRole::warning << ColorRole::warning;
        QTest::newRow("control only")
            << StatusChip::of(Kind::controlOnly) << *t("status.chip.controlOnly")
            << *t("status.chip.controlOnly") << none << ColorRole::warning << ColorRole::warning;
        // The one row whose text and dot use different neutral roles; the sharing rows also split
        // them, into primary text and a success dot.
        QTest::newRow("only this computer")
            << StatusChip::of(Kind::onlyThisMac) << *t("status.chip.onlyThisMac")
            << *t("status.chip.onlyThisMac") << none << ColorRole::secondary << ColorRole::gray;
        QTest::newRow("sharing 2 of 3")
            << StatusChip::sharing(2, 3, false) << QStringLiteral("Sharing \u00b7 2 of 3") << uncounted
            << none << ColorRole::primary << ColorRole::success;
        QTest::newRow("sharing, large counts locale formatted")
            << StatusChip::sharing(1200, 4000, false) << QStringLiteral("Sharing \u00b7 1,200 of 4,000")
            << uncounted << none << ColorRole::primary << ColorRole::success;
        // With the last argument true, the counts 2 and 3 must not show up in the chip text
        // either.
        QTest::newRow("sharing uncounted") << StatusChip::sharing(2, 3, true) << uncounted << uncounted
                                           << none << ColorRole::primary << ColorRole::success;
    }
    void presentation()
    {
        QFETCH(StatusChip, chip);
        QFETCH(QString, text);
        QFETCH(QString, cardText);
        QFETCH(std::optional<QString>, note);
        QFETCH(ColorRole, textColor);
        QFETCH(ColorRole, dot);
        // Runs each row twice. Lightness 240 is above 128 and gets black text; 28 is below and
        // gets white.
        for (const QColor& window : {QColor(240, 240, 240), QColor(28, 28, 28)}) {
            QWidget w;
            QPalette p;
            p.setColor(QPalette::Window, window);
            p.setColor(QPalette::WindowText, window.lightness() > 128 ? Qt::black : Qt::white);
            w.setPalette(p);
            QCOMPARE(StatusChipPresentation::text(chip), text);
            QCOMPARE(StatusChipPresentation::cardStatusText(chip),
                     chip.kind == Kind::hidden ? QString() : cardText);
            // Compares optionals, so a missing note and an empty note are told apart.
            QCOMPARE(StatusChipPresentation::cardNote(chip), note);
            QCOMPARE(StatusChipPresentation::cardTextColor(chip, &w), colorOf(textColor, &w));
            QCOMPARE(StatusChipPresentation::dotColor(chip, &w), colorOf(dot, &w));
        }
    }

    // Guards against two kinds sharing one text and against a raw key being shown in place of a
    // translation.
    void everyVisibleChipHasItsOwnText()
    {
        QSet<QString> texts;
        for (Kind k : {Kind::unavailable, Kind::couldNotStart, Kind::paused, Kind::waitingForApproval,
                       Kind::inputUnavailable, Kind::controlOnly, Kind::onlyThisMac}) {
            const QString s = StatusChipPresentation::text(StatusChip::of(k));
            QVERIFY2(!s.isEmpty() && !s.startsWith(u"status."), qPrintable(s));
            texts.insert(s);
        }
        // Uncounted sharing adds the eighth text without numbers in it.
        texts.insert(StatusChipPresentation::text(StatusChip::sharing(0, 0, true)));
        // Seven kinds plus sharing make 8. The set drops duplicates, so two equal texts would
        // leave 7.
        QCOMPARE(texts.size(), 8);
    }
};

QTEST_MAIN(TestStatusChip)
#include "tst_statuschip.moc"
