/*
 * Checks the texts the app shows: lookup in the compiled table, filling of placeholders, counted
 * texts, labels and sizes of the arrangement page, and the messages for errors and status
 * warnings. A slot ending in _data builds a table of rows, and the slot of the same name runs once
 * per row. Many rows look up their expected text by key while the table is built, so initTestCase
 * has to install the texts first. The tests share one piece of state, the default QLocale, which
 * decides how numbers are grouped; a test that changes it must put it back before it can fail.
 */
#include "Arrangement/ArrangementTexts.h"
#include "NodeTextCases.h"
#include "L10n.h"
#include "StatusCard/StatusWarningTexts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTest>
#include <cmath>
#include <limits>
#include <stdexcept>

using namespace kit;

// Types that serve as columns of the test tables, which hold their values through Qt's meta-type
// system. The macro specialises a template in the global namespace, so these lines stand outside
// any namespace and before the first use of a type as a column.
Q_DECLARE_METATYPE(std::exception_ptr)
Q_DECLARE_METATYPE(kit::DeviceAvailability)
Q_DECLARE_METATYPE(kit::NodeRemovalError)
Q_DECLARE_METATYPE(kit::OnboardingFailure)
Q_DECLARE_METATYPE(kit::StatusWarning)
Q_DECLARE_METATYPE(kit::ScreenEdge)
Q_DECLARE_METATYPE(kit::Screen)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// The text of a key in the form that the badge functions return, so that "no text" and "this text"
// fit in one column. The lookup runs when the row is built, not when the test compares.
std::optional<QString> keyText(const char* key)
{
    if (!key)
        return std::nullopt;
    return L10n::text(QString::fromLatin1(key));
}

// Packs a thrown value into an exception_ptr, so one column can hold errors of unrelated types,
// even a plain int. The static type of the argument is the type a later catch sees, so pass the
// error itself and not a reference to its base.
template <typename E>
std::exception_ptr ptr(E e)
{
    return std::make_exception_ptr(std::move(e));
}

// Stands in a resolution for a side that has no usable number.
const QString dash = QStringLiteral("\u2014");

// A screen with just the parts that a resolution is worked out from. The frame is in millimetres;
// what a row leaves out stays empty, which makes the code under test fall back to the next source.
Screen screenWith(QRectF frame, std::optional<quint32> pw = {}, std::optional<quint32> ph = {},
                  std::optional<ScreenGeometry> g = {})
{
    Screen s;
    s.id = ScreenID{QStringLiteral("s1")};
    s.frame = frame;
    s.pixelWidth = pw;
    s.pixelHeight = ph;
    s.geometry = g;
    return s;
}

// Sets the two fields that decide badge and reason; the rest of the screen keeps its defaults.
ArrangedScreen arranged(DeviceAvailability a, bool disconnected)
{
    ArrangedScreen s;
    s.availability = a;
    s.disconnected = disconnected;
    return s;
}

}  // namespace

class TestL10n : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Expected texts such as "1,234" depend on the locale. Without this line the settings of
        // the machine would decide whether they match.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        L10n::install(*QCoreApplication::instance());
        // The compiled table is loaded: a known key does not come back as itself.
        QCOMPARE(L10n::text(u"app.name"), QStringLiteral("Trevalo"));
    }

    // A missing key gives no error and no empty text: the key itself is shown. format still fills
    // a placeholder inside it, so "no.such.key.%1" with x becomes "no.such.key.x". Several tests
    // below rely on this to notice a key that the table lacks.
    void textOfMissingKeyIsTheKey()
    {
        QCOMPARE(L10n::text(u"no.such.key.here"), QStringLiteral("no.such.key.here"));
        QCOMPARE(L10n::format(u"no.such.key.%1", {QStringLiteral("x")}), QStringLiteral("no.such.key.x"));
    }

    // Placeholders count from 1, and those without an argument stay as they are written, so a
    // wrong pattern is visible on the screen instead of losing text.
    void fill_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two texts in order") << "%1 then %2" << QStringList{"a", "b"} << "a then b";
        QTest::newRow("reordered") << "%2 before %1" << QStringList{"a", "b"} << "b before a";
        // Filling is a single pass over the pattern, and inserted text is not searched again.
        // Chained QString::arg calls would first make "%2 and %2" and then "x and x"; the right
        // result is "%2 and x". Names and error details from outside can hold such characters.
        QTest::newRow("placeholder inside an argument stays")
            << "%1 and %2" << QStringList{"%2", "x"} << "%2 and x";
        QTest::newRow("argument that looks like a number placeholder")
            << "[%1]" << QStringList{"%L1"} << "[%L1]";
        QTest::newRow("repeated placeholder") << "%1-%1" << QStringList{"z"} << "z-z";
        QTest::newRow("placeholder without argument stays") << "%1 %3" << QStringList{"a"} << "a %3";
        // Two digits are read together as place ten. If only the first digit counted, this would
        // become "a0".
        QTest::newRow("two-digit placeholder beyond the arguments") << "%10" << QStringList{"a"} << "%10";
        QTest::newRow("zero is no placeholder") << "%0" << QStringList{"a"} << "%0";
        QTest::newRow("lone percent at the end") << "100%" << QStringList{"a"} << "100%";
        QTest::newRow("percent before a letter") << "%x %1" << QStringList{"a"} << "%x a";
        // The L asks for the locale's number format, so it has no effect on an argument that is
        // text.
        QTest::newRow("L on a text is plain") << "%L1" << QStringList{"text"} << "text";
        QTest::newRow("no arguments") << "plain %1" << QStringList{} << "plain %1";
        QTest::newRow("empty argument") << "<%1>" << QStringList{""} << "<>";
    }
    void fill()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, texts);
        QFETCH(QString, expected);
        QString result;
        // The arguments are written as a braced list, whose length is fixed in the source, so the
        // row's list is spread by its size. A row with three texts would need a case of its own,
        // since the last branch passes on just the first two.
        switch (texts.size()) {
        case 0:
            result = L10n::fill(pattern, {});
            break;
        case 1:
            result = L10n::fill(pattern, {texts[0]});
            break;
        default:
            result = L10n::fill(pattern, {texts[0], texts[1]});
            break;
        }
        QCOMPARE(result, expected);
    }

    // The count both picks the singular or plural form and fills its own place in the text. In
    // English 1 takes the singular, while 0 takes the plural like 2 does.
    void countedTextsAgreeWithTheirCount_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one request") << "tabs.group.requests" << 1 << QStringList{}
                                     << "Group, 1 join request waiting";
        QTest::newRow("two requests")
            << "tabs.group.requests" << 2 << QStringList{} << "Group, 2 join requests waiting";
        QTest::newRow("no requests") << "tabs.group.requests" << 0 << QStringList{}
                                     << "Group, 0 join requests waiting";
        // The count is grouped like a number filled through %L1, without the caller asking for it.
        QTest::newRow("count in the locale's digits")
            << "tabs.group.requests" << 1234 << QStringList{} << "Group, 1,234 join requests waiting";
        // The count and the other arguments fill their own places.
        QTest::newRow("count beside an argument")
            << "feedback.message.count" << 1 << QStringList{"1"} << "1 of 1 character";
        // The argument "%n" has to survive. If the count were put in after the argument, the
        // result would be "500 of 500 characters".
        QTest::newRow("argument that looks like the count")
            << "feedback.message.count" << 500 << QStringList{"%n"} << "%n of 500 characters";
        QTest::newRow("missing key shows the key")
            << "no.such.counted.key" << 3 << QStringList{} << "no.such.counted.key";
    }
    void countedTextsAgreeWithTheirCount()
    {
        QFETCH(QString, key);
        QFETCH(int, count);
        QFETCH(QStringList, texts);
        QFETCH(QString, expected);
        // A row has either no text or one text beside the count; a second one would be ignored
        // here.
        const QString result =
            texts.isEmpty() ? L10n::counted(key, count) : L10n::counted(key, count, {texts[0]});
        QCOMPARE(result, expected);
    }

    // The L decides between the locale's format and bare digits: 1234567 becomes "1,234,567" with
    // %L1 and "1234567" with %1.
    void fillNumbers_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("locale grouping") << "%L1" << qint64(1234567) << "1,234,567";
        QTest::newRow("plain digits") << "%1" << qint64(1234567) << "1234567";
        QTest::newRow("negative") << "%L1" << qint64(-2500) << "-2,500";
        // The two ends of the range show that the number stays an integer on its way. As a double,
        // 9223372036854775807 would turn into 9223372036854775808. The lowest value cannot be
        // negated within int64, so its sign needs care too.
        QTest::newRow("int64 max") << "%1" << std::numeric_limits<qint64>::max() << "9223372036854775807";
        QTest::newRow("int64 min") << "%1" << std::numeric_limits<qint64>::min() << "-9223372036854775808";
    }
    void fillNumbers()
    {
        QFETCH(QString, pattern);
        QFETCH(qint64, number);
        QFETCH(QString, expected);
        QCOMPARE(L10n::fill(pattern, {number}), expected);
    }

    // The default locale is read on each call and not kept from the installation, so the same
    // pattern gives "1.234" and then "1,234".
    void fillUsesCurrentLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString german = L10n::fill(u"%L1", {1234});
        // Restored before the comparisons, because a failing QCOMPARE leaves the function at once
        // and the tests after it would then run with German numbers.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(german, QStringLiteral("1.234"));
        QCOMPARE(L10n::fill(u"%L1", {1234}), QStringLiteral("1,234"));
    }

    void argumentKinds()
    {
        // Every integer type becomes a number; unsigned 64-bit values beyond int64 are clamped.
        QCOMPARE(L10n::fill(u"%1 %2 %3", {short(7), 8u, 9L}), QStringLiteral("7 8 9"));
        // The largest quint64 is 18446744073709551615. A plain cast to qint64 would show it as -1;
        // clamping gives the largest qint64 instead.
        QCOMPARE(L10n::fill(u"%1", {std::numeric_limits<quint64>::max()}),
                 QStringLiteral("9223372036854775807"));
        // Narrow strings are read as UTF-8: the two bytes c3 a9 are the single letter é. Read as
        // Latin-1 they would show as two characters.
        QCOMPARE(L10n::fill(u"%1 %2", {"utf8 \xc3\xa9", QStringView(u"view")}),
                 QStringLiteral("utf8 \u00e9 view"));
    }

    // An available device has no badge, which is an empty optional and not an empty text, so a
    // caller can tell that there is nothing to draw.
    void deviceBadge_data()
    {
        QTest::addColumn<DeviceAvailability>("availability");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("available") << DeviceAvailability::available << std::optional<QString>();
        QTest::newRow("offline") << DeviceAvailability::offline << keyText("arrangement.badge.offline");
        QTest::newRow("input unavailable")
            << DeviceAvailability::inputUnavailable << keyText("arrangement.badge.inputUnavailable");
    }
    void deviceBadge()
    {
        QFETCH(DeviceAvailability, availability);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(ArrangementTexts::badge(availability), expected);
    }

    // Badge and reason come from two functions that must agree on the same state. A disconnected
    // screen is reported as disconnected whatever its device's availability is, so that check has
    // to come before the one for availability. Only a connected screen of an available device has
    // neither text.
    void screenBadgeAndExclusion_data()
    {
        QTest::addColumn<DeviceAvailability>("availability");
        QTest::addColumn<bool>("disconnected");
        QTest::addColumn<std::optional<QString>>("badge");
        QTest::addColumn<std::optional<QString>>("reason");
        QTest::newRow("connected, available")
            << DeviceAvailability::available << false << std::optional<QString>() << std::optional<QString>();
        QTest::newRow("connected, offline")
            << DeviceAvailability::offline << false << keyText("arrangement.badge.offline")
            << keyText("arrangement.inspector.offline");
        QTest::newRow("connected, input unavailable")
            << DeviceAvailability::inputUnavailable << false << keyText("arrangement.badge.inputUnavailable")
            << keyText("arrangement.inspector.inputUnavailable");
        QTest::newRow("disconnected, available")
            << DeviceAvailability::available << true << keyText("arrangement.badge.disconnected")
            << keyText("arrangement.inspector.disconnected");
        QTest::newRow("disconnected wins over offline")
            << DeviceAvailability::offline << true << keyText("arrangement.badge.disconnected")
            << keyText("arrangement.inspector.disconnected");
        QTest::newRow("disconnected wins over input unavailable")
            << DeviceAvailability::inputUnavailable << true << keyText("arrangement.badge.disconnected")
            << keyText("arrangement.inspector.disconnected");
    }
    void screenBadgeAndExclusion()
    {
        QFETCH(DeviceAvailability, availability);
        QFETCH(bool, disconnected);
        QFETCH(std::optional<QString>, badge);
        QFETCH(std::optional<QString>, reason);
        const ArrangedScreen s = arranged(availability, disconnected);
        QCOMPARE(ArrangementTexts::badge(s), badge);
        QCOMPARE(ArrangementTexts::excludedReason(s), reason);
    }

    void badgeTextsDiffer()
    {
        // The keys above must resolve to different texts, or the tables could not tell them apart.
        const QStringList texts = {L10n::text(u"arrangement.badge.offline"),
                                   L10n::text(u"arrangement.badge.inputUnavailable"),
                                   L10n::text(u"arrangement.badge.disconnected"),
                                   L10n::text(u"arrangement.inspector.offline"),
                                   L10n::text(u"arrangement.inspector.inputUnavailable"),
                                   L10n::text(u"arrangement.inspector.disconnected")};
        // Compares each pair once, 15 pairs for the six texts; j starts behind i so that no text
        // meets itself.
        for (qsizetype i = 0; i < texts.size(); ++i)
            for (qsizetype j = i + 1; j < texts.size(); ++j)
                QVERIFY2(texts[i] != texts[j], qPrintable(texts[i]));
    }

    // A name is shown as it was given: it is not looked up as a key, and a placeholder in it is
    // not filled. It comes out wrapped the way apptest::isolated wraps it.
    void screenLabel_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("named") << true << "Studio Display" << qint64(0)
                               << apptest::isolated(QStringLiteral("Studio Display"));
        QTest::newRow("named like a key is not looked up")
            << true << "arrangement.edge.left" << qint64(0)
            << apptest::isolated(QStringLiteral("arrangement.edge.left"));
        QTest::newRow("named with a placeholder")
            << true << "Screen %1" << qint64(0) << apptest::isolated(QStringLiteral("Screen %1"));
        // An empty name gives an empty text, with no wrapping round it.
        QTest::newRow("named empty") << true << "" << qint64(0) << "";
        // A number goes through the table's pattern. These rows build the expected text from the
        // same pattern; the next test compares with literal texts.
        QTest::newRow("numbered 2") << false << "" << qint64(2)
                                    << L10n::fill(L10n::text(u"arrangement.screen.numbered"), {2});
        QTest::newRow("numbered large") << false << "" << qint64(12345)
                                        << L10n::fill(L10n::text(u"arrangement.screen.numbered"), {12345});
    }
    void screenLabel()
    {
        QFETCH(bool, named);
        QFETCH(QString, name);
        QFETCH(qint64, number);
        QFETCH(QString, expected);
        const ScreenLabel label = named ? ScreenLabel::named(name) : ScreenLabel::numbered(number);
        QCOMPARE(ArrangementTexts::screenLabel(label), expected);
    }

    // Literal texts, so that a change to the pattern in the table shows up here. 1000 gets its
    // separator because a display number is filled as a number, unlike the sides of a resolution.
    void numberedLabelIsLocaleFormatted()
    {
        QCOMPARE(ArrangementTexts::screenLabel(ScreenLabel::numbered(2)), QStringLiteral("Display 2"));
        QCOMPARE(ArrangementTexts::screenLabel(ScreenLabel::numbered(1000)), QStringLiteral("Display 1,000"));
    }

    // Rounds to the nearest whole number with halves away from zero: 1439.5 gives 1440 and -2.5
    // gives -3. Adding 0.5 and cutting off the fraction would give -2 for the latter. A value that
    // is not finite or does not fit in qint64 gives no number.
    void roundedPixels_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("half up") << 1439.5 << std::optional<qint64>(1440);
        QTest::newRow("just below half") << 1439.4999 << std::optional<qint64>(1439);
        QTest::newRow("negative half away from zero") << -2.5 << std::optional<qint64>(-3);
        QTest::newRow("negative just above half") << -2.4999 << std::optional<qint64>(-2);
        QTest::newRow("zero") << 0.0 << std::optional<qint64>(0);
        QTest::newRow("minus zero") << -0.0 << std::optional<qint64>(0);
        QTest::newRow("half") << 0.5 << std::optional<qint64>(1);
        QTest::newRow("nan") << std::nan("") << std::optional<qint64>();
        QTest::newRow("+inf") << std::numeric_limits<double>::infinity() << std::optional<qint64>();
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << std::optional<qint64>();
        // 2^63 is one more than the largest qint64, and converting it would be undefined
        // behaviour. A check with "value <= max" would let it through, because max itself becomes
        // 2^63 when it is turned into a double; the upper bound has to be exclusive.
        QTest::newRow("2^63 does not fit") << 9223372036854775808.0 << std::optional<qint64>();
        // The lower bound is inclusive: -2^63 is exactly the smallest qint64.
        QTest::newRow("-2^63 fits") << -9223372036854775808.0
                                    << std::optional<qint64>(std::numeric_limits<qint64>::min());
        QTest::newRow("huge") << 1e300 << std::optional<qint64>();
        QTest::newRow("huge negative") << -1e300 << std::optional<qint64>();
        // Doubles just below 2^63 are 1024 apart, so the nearest one is 9223372036854775808 - 1024
        // = 9223372036854774784, and it still has to be accepted.
        QTest::newRow("largest double below 2^63")
            << std::nextafter(9223372036854775808.0, 0.0) << std::optional<qint64>(9223372036854774784LL);
    }
    void roundedPixels()
    {
        QFETCH(double, value);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(ArrangementTexts::roundedPixels(value), expected);
    }

    // Width and height are worked out separately. Each takes the pixel count if there is one, else
    // the rounded geometry, else the frame's millimetres at 96 pixels per inch of 25.4 mm. For 600
    // mm that is 600 / 25.4 * 96 = 2267.7, shown as 2268, and 340 mm gives 1285.
    void resolution_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QString>("w");
        QTest::addColumn<QString>("h");
        const QRectF noFrame(0, 0, 0, 0);
        // Pixel counts win over both other sources: the geometry of 1.5 x 2.5 and the frame leave
        // no trace in the result.
        QTest::newRow("pixel counts exactly")
            << screenWith(QRectF(0, 0, 600, 340), 2560u, 1440u, ScreenGeometry{1.5, 2.5, false}) << "2560"
            << "1440";
        QTest::newRow("frame 600 x 340 mm") << screenWith(QRectF(10, 20, 600, 340)) << "2268"
                                            << "1285";
        // 296.46 mm come to 1120.48 pixels, so this one rounds down. A side of zero shows "0" and
        // not a dash.
        QTest::newRow("frame 296.46 mm wide") << screenWith(QRectF(0, 0, 296.46, 0)) << "1120"
                                              << "0";
        // The two sides may come from different sources. The width keeps its pixel count although
        // the geometry holds 1000.2, and the height, which has no count, rounds 1439.5 up.
        QTest::newRow("pixel width, geometry height half up")
            << screenWith(noFrame, 1920u, std::nullopt, ScreenGeometry{1000.2, 1439.5, true}) << "1920"
            << "1440";
        QTest::newRow("geometry both") << screenWith(QRectF(0, 0, 600, 340), std::nullopt, std::nullopt,
                                                     ScreenGeometry{1511.5, 981.49, false})
                                       << "1512"
                                       << "981";
        QTest::newRow("pixel height, frame width")
            << screenWith(QRectF(0, 0, 600, 340), std::nullopt, 900u) << "2268"
            << "900";
        // -0.4 rounds to zero and must be shown without a minus sign.
        QTest::newRow("negative geometry half away from zero")
            << screenWith(noFrame, std::nullopt, std::nullopt, ScreenGeometry{-2.5, -0.4, false}) << "-3"
            << "0";
        // The largest quint32. Passed through a signed 32-bit number it would come out as -1.
        QTest::newRow("largest pixel count") << screenWith(noFrame, 4294967295u, 0u) << "4294967295"
                                             << "0";
        // Geometry that is present but unusable does not fall through to the frame, which would
        // give 2268. Only the broken side becomes a dash; 1080 stays.
        QTest::newRow("nan geometry shows a dash, not the frame") << screenWith(
            QRectF(0, 0, 600, 340), std::nullopt, std::nullopt, ScreenGeometry{std::nan(""), 1080, false})
                                                                  << dash << "1080";
        QTest::newRow("infinite geometry height") << screenWith(
            noFrame, 1920u, std::nullopt, ScreenGeometry{0, std::numeric_limits<double>::infinity(), false})
                                                  << "1920" << dash;
        // 5e18 would fit in qint64 as it is, but as pixels it comes to about 1.9e19 and does not.
        // The range therefore has to be checked after the conversion from millimetres.
        QTest::newRow("huge frame") << screenWith(QRectF(0, 0, 1e300, 5e18)) << dash << dash;
        QTest::newRow("infinite frame")
            << screenWith(QRectF(0, 0, std::numeric_limits<double>::infinity(), 25.4)) << dash << "96";
    }
    void resolution()
    {
        QFETCH(Screen, screen);
        QFETCH(QString, w);
        QFETCH(QString, h);
        // The sides are filled in as texts, so neither digits nor dashes are changed by the
        // locale.
        const QString expected = L10n::fill(L10n::text(u"arrangement.screen.resolution"), {w, h});
        QCOMPARE(ArrangementTexts::resolution(screen), expected);
    }

    // Under the same locale that writes "Display 1,000", a resolution has no separators. The
    // literal text also pins the multiplication sign of the pattern.
    void resolutionHasNoGrouping()
    {
        QCOMPARE(ArrangementTexts::resolution(screenWith(QRectF(), 2560u, 1440u)),
                 QStringLiteral("2560 \u00d7 1440"));
    }

    void edge_data()
    {
        QTest::addColumn<ScreenEdge>("edge");
        QTest::addColumn<QString>("key");
        QTest::newRow("right") << ScreenEdge::right << "arrangement.edge.right";
        QTest::newRow("left") << ScreenEdge::left << "arrangement.edge.left";
        QTest::newRow("below") << ScreenEdge::below << "arrangement.edge.below";
        QTest::newRow("above") << ScreenEdge::above << "arrangement.edge.above";
    }
    void edge()
    {
        QFETCH(ScreenEdge, edge);
        QFETCH(QString, key);
        QCOMPARE(ArrangementTexts::edge(edge), L10n::text(key));
        // A key that the table lacks comes back as itself on both sides of the comparison above,
        // which would then pass; this line catches that.
        QVERIFY(ArrangementTexts::edge(edge) != key);
    }

    // The error arrives as an exception_ptr and is told apart by its type. Whatever is no command
    // error ends at the general "unexpected" text.
    void commandFailure_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("expected");
        const QString notConnected = L10n::text(u"error.command.notConnected");
        const QString unexpected = L10n::text(u"error.command.unexpected");
        QTest::newRow("not connected") << ptr(NodeCommandError::notConnected()) << notConnected;
        QTest::newRow("unexpected") << ptr(NodeCommandError::unexpected()) << unexpected;
        // Without a detail, the text of the code stands alone.
        QTest::newRow("ipc known code") << ptr(NodeCommandError::ipc({IPCFailure::invalidAddressCode, {}}))
                                        << L10n::text(u"error.ipc.invalid_address");
        // With a detail, a second pattern takes the code's text first and the wrapped detail after
        // it. The "%1" in the detail has to stay as it is.
        QTest::newRow("ipc with detail")
            << ptr(NodeCommandError::ipc({QStringLiteral("busy"), QStringLiteral("later %1")}))
            << L10n::fill(L10n::text(u"error.ipc.withDetail"),
                          {L10n::text(u"error.ipc.busy"), apptest::isolated(QStringLiteral("later %1"))});
        QTest::newRow("ipc unknown code") << ptr(NodeCommandError::ipc({QStringLiteral("made_up"), {}}))
                                          << L10n::text(u"error.ipc.unknown");
        // The same error gets the "not connected" text from settingsFailure, which knows this
        // type; commandFailure does not.
        QTest::newRow("settings error is not a command error")
            << ptr(SettingsCommandError(SettingsCommandError::Kind::notConnected)) << unexpected;
        QTest::newRow("standard exception") << ptr(std::runtime_error("boom")) << unexpected;
        // An int is not derived from std::exception, so only a catch-all handler can take it.
        QTest::newRow("not an exception at all") << ptr(42) << unexpected;
        // Rethrowing a null exception_ptr is undefined behaviour, so null has to be recognised
        // before the error is looked into.
        QTest::newRow("null error") << std::exception_ptr() << unexpected;
    }
    void commandFailure()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, expected);
        QCOMPARE(L10n::commandFailure(error), expected);
        QVERIFY(!expected.startsWith(u"error."));  // the table held the key
    }

    // The error can also be passed directly instead of as an exception_ptr, with the same choice
    // of text. settingsFailure gives a command error its own IPC text here too.
    void commandFailureOfReference()
    {
        QCOMPARE(L10n::commandFailure(NodeCommandError::notConnected()),
                 L10n::text(u"error.command.notConnected"));
        QCOMPARE(L10n::commandFailure(std::logic_error("x")), L10n::text(u"error.command.unexpected"));
        QCOMPARE(
            L10n::settingsFailure(SettingsCommandError(SettingsCommandError::Kind::invalidListenAddress)),
            L10n::text(u"settings.listen.invalid"));
        QCOMPARE(L10n::settingsFailure(NodeCommandError::ipc({IPCFailure::approvalDeniedCode, {}})),
                 L10n::text(u"error.ipc.approval_denied"));
    }

    // Takes errors of both types: those of the settings have texts of their own, and command
    // errors read as they do in commandFailure. A settings error and a command error for a lost
    // connection share one text, while the IPC code for it has another.
    void settingsFailure_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("expected");
        QTest::newRow("invalid listen address")
            << ptr(SettingsCommandError(SettingsCommandError::Kind::invalidListenAddress))
            << L10n::text(u"settings.listen.invalid");
        QTest::newRow("settings not connected")
            << ptr(SettingsCommandError(SettingsCommandError::Kind::notConnected))
            << L10n::text(u"error.command.notConnected");
        QTest::newRow("command ipc") << ptr(NodeCommandError::ipc({IPCFailure::notConnectedCode, {}}))
                                     << L10n::text(u"error.ipc.not_connected");
        QTest::newRow("command not connected")
            << ptr(NodeCommandError::notConnected()) << L10n::text(u"error.command.notConnected");
        QTest::newRow("other error") << ptr(std::runtime_error("x"))
                                     << L10n::text(u"error.command.unexpected");
        QTest::newRow("null error") << std::exception_ptr() << L10n::text(u"error.command.unexpected");
    }
    void settingsFailure()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, expected);
        QCOMPARE(L10n::settingsFailure(error), expected);
    }

    void removalFailure_data()
    {
        QTest::addColumn<NodeRemovalError>("error");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ipc") << NodeRemovalError::ipc({IPCFailure::approvalUnavailableCode, {}})
                             << L10n::text(u"error.ipc.approval_unavailable");
        // This detail goes into the pattern without the wrapping that an IPC detail gets.
        QTest::newRow("unregister") << NodeRemovalError::unregister(QStringLiteral("unit busy"))
                                    << L10n::fill(L10n::text(u"settings.uninstall.error.unregister"),
                                                  {"unit busy"});
        QTest::newRow("unregister detail with placeholder")
            << NodeRemovalError::unregister(QStringLiteral("%1 %2"))
            << L10n::fill(L10n::text(u"settings.uninstall.error.unregister"), {"%1 %2"});
        QTest::newRow("not connected")
            << NodeRemovalError::notConnected() << L10n::text(u"error.command.notConnected");
        QTest::newRow("unexpected") << NodeRemovalError::unexpected()
                                    << L10n::text(u"error.command.unexpected");
    }
    void removalFailure()
    {
        QFETCH(NodeRemovalError, error);
        QFETCH(QString, expected);
        QCOMPARE(L10n::removalFailure(error), expected);
    }

    // The row above builds its expected text with the same fill, so damage done there would show
    // on both sides. Here the detail is searched for literally.
    void unregisterDetailIsFilledVerbatim()
    {
        const QString t = L10n::removalFailure(NodeRemovalError::unregister(QStringLiteral("%1 %2")));
        QVERIFY2(t.contains(u"%1 %2"), qPrintable(t));
    }

    // Each kind of failure has its own pattern with one place for the detail. The two kinds of a
    // failed move differ in their pattern: for an occupied place the detail is the path, otherwise
    // it is the reason.
    void onboardingFailure_data()
    {
        QTest::addColumn<OnboardingFailure>("failure");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("detail");
        using M = MoveToApplicationsError;
        QTest::newRow("move occupied")
            << OnboardingFailure::move(M(M::Kind::occupied, QStringLiteral("~/Applications/Trevalo")))
            << "onboarding.error.moveOccupied"
            << "~/Applications/Trevalo";
        QTest::newRow("move failed") << OnboardingFailure::move(
            M(M::Kind::failed, QStringLiteral("read-only")))
                                     << "onboarding.error.move"
                                     << "read-only";
        QTest::newRow("install") << OnboardingFailure::install(QStringLiteral("no systemd"))
                                 << "onboarding.error.install"
                                 << "no systemd";
        QTest::newRow("crash data") << OnboardingFailure::crashData(QStringLiteral("%1"))
                                    << "onboarding.error.crashData"
                                    << "%1";
    }
    void onboardingFailure()
    {
        QFETCH(OnboardingFailure, failure);
        QFETCH(QString, key);
        QFETCH(QString, detail);
        const QString t = L10n::onboardingFailure(failure);
        QCOMPARE(t, L10n::fill(L10n::text(key), {detail}));
        // The detail must appear unchanged and with words round it. This also notices a key
        // missing from the table: both sides of the comparison above would then be the bare key,
        // which does not contain the detail.
        QVERIFY2(t.contains(detail) && t != detail, qPrintable(t));
    }

    // localize takes a text that may or may not be a key, and returns what it does not find
    // unchanged.
    void ipcFailureAndLocalize()
    {
        QCOMPARE(L10n::localize(QStringLiteral("error.ipc.busy")), L10n::text(u"error.ipc.busy"));
        QCOMPARE(L10n::localize(QStringLiteral("not.a.key")), QStringLiteral("not.a.key"));
        QCOMPARE(L10n::ipcFailure({QStringLiteral("expired"), {}}), L10n::text(u"error.ipc.expired"));
        const QString withDetail =
            L10n::ipcFailure({QStringLiteral("internal"), QStringLiteral("disk full")});
        // Looks for the two parts only, so the words and marks that the pattern puts between them
        // may change.
        QVERIFY2(withDetail.contains(L10n::text(u"error.ipc.internal")) && withDetail.contains(u"disk full"),
                 qPrintable(withDetail));
    }

    // Each warning has a full and a brief form. The fixed kinds have a key for each; for a failed
    // start the brief form is the wrapped reason alone, with nothing from the table.
    void warnings_data()
    {
        QTest::addColumn<StatusWarning>("warning");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("shortText");
        QTest::newRow("accessibility missing") << StatusWarning::of(StatusWarning::Kind::accessibilityMissing)
                                               << L10n::text(u"status.warning.accessibilityMissing")
                                               << L10n::text(u"status.warning.accessibilityMissing.short");
        QTest::newRow("control only")
            << StatusWarning::of(StatusWarning::Kind::controlOnly)
            << L10n::text(u"status.warning.controlOnly") << L10n::text(u"status.warning.controlOnly.short");
        QTest::newRow("could not start")
            << StatusWarning::couldNotStart(QStringLiteral("port 4242 in use"))
            << L10n::fill(L10n::text(u"status.warning.couldNotStart"),
                          {apptest::isolated(QStringLiteral("port 4242 in use"))})
            << apptest::isolated(QStringLiteral("port 4242 in use"));
        // The reason is free text. Even if it reads like a key of the table, it is shown as it
        // stands and not translated.
        QTest::newRow("could not start, reason like a key")
            << StatusWarning::couldNotStart(QStringLiteral("status.chip.paused"))
            << L10n::fill(L10n::text(u"status.warning.couldNotStart"),
                          {apptest::isolated(QStringLiteral("status.chip.paused"))})
            << apptest::isolated(QStringLiteral("status.chip.paused"));
    }
    void warnings()
    {
        QFETCH(StatusWarning, warning);
        QFETCH(QString, full);
        QFETCH(QString, shortText);
        QCOMPARE(StatusWarningTexts::full(warning), full);
        QCOMPARE(StatusWarningTexts::brief(warning), shortText);
        // Keeps the rows useful: with equal texts, a mix-up of full and brief would go unnoticed.
        QVERIFY(full != shortText);
    }
};

// Creates a QCoreApplication, the instance that initTestCase installs the texts on. No display is
// needed, so nothing in these tests may make a widget.
QTEST_GUILESS_MAIN(TestL10n)
#include "tst_l10n.moc"
