/*
 * Checks that the symbol names the app asks for exist in the symbol map and that the mapped ones
 * draw as tinted shapes with the right size. initTestCase parses the map once into m_map, and the
 * tests after it take their keys and data rows from there. Names come from two other sources too:
 * the app's own source text, scanned for literals inside Symbol:: calls, and a fixed list. Drawing
 * is judged by counting fully opaque pixels and comparing the colour of one of them.
 */
#include "Symbol.h"

#include "AppSources.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// The map is read from the source tree, not from compiled-in resources, so the tests need that
// tree at the path fixed at build time.
const QString sourceRoot = QStringLiteral(TREVALO_SOURCE_DIR);

// Returns the map, or an empty one with *error set when the file cannot be opened or a line cannot
// be parsed. On success *error is left untouched, so the caller must pass in an empty string and
// test that, not the map, for failure.
QMap<QString, QString> readMap(QString* error)
{
    QFile f(sourceRoot + QStringLiteral("/app/resources/symbols.map"));
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return {};
    }
    QMap<QString, QString> map;
    // Anchored at both ends, so one stray character rejects the line. "lock.fill = lock-fill"
    // gives the key lock.fill and the value lock-fill; a dash is allowed only on the right and a
    // dot only on the left.
    static const QRegularExpression line(QStringLiteral("^([a-z0-9.]+)\\s*=\\s*([a-z0-9-]+)$"));
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString l = QString::fromUtf8(raw).trimmed();
        // Also skips the empty piece that split leaves after a final newline.
        if (l.isEmpty() || l.startsWith(u'#'))
            continue;
        const auto m = line.match(l);
        if (!m.hasMatch()) {
            *error = QStringLiteral("unreadable line: ") + l;
            return {};
        }
        // A key that appears twice keeps its last value, without an error.
        map.insert(m.captured(1), m.captured(2));
    }
    return map;
}

// Symbol names in the app's sources (tests excluded): every string literal inside a Symbol:: call.
QMap<QString, QString> symbolsUsedInSources()
{
    static const QRegularExpression call(QStringLiteral("Symbol::(?:pixmap|icon|paint|exists|name)\\s*\\("));
    static const QRegularExpression literal(QStringLiteral("\"([^\"\\\\]*)\""));
    // Keyed by symbol name, so a name used in several files keeps only the path of the last one
    // scanned. That is enough for a failure message to point somewhere.
    QMap<QString, QString> names;
    for (const AppSource& file : appSources()) {
        const QString& source = file.text;
        auto m = call.globalMatch(source);
        while (m.hasNext()) {
            const auto match = m.next();
            // The call's arguments: up to the parenthesis that closes it.
            qsizetype depth = 1;
            // The match already took the opening parenthesis, so the scan begins just after it at
            // depth 1. In icon(pick("a)"), c) the inner call raises the depth to 2 and back, the
            // parenthesis inside the string is ignored, and the last one brings the depth to 0.
            qsizetype i = match.capturedEnd();
            bool inString = false;
            for (; i < source.size() && depth > 0; ++i) {
                const QChar c = source[i];
                if (inString) {
                    // The character after a backslash is skipped, otherwise an escaped quote would
                    // end the string early and the parentheses after it would be miscounted.
                    if (c == u'\\')
                        ++i;
                    else if (c == u'"')
                        inString = false;
                } else if (c == u'"') {
                    inString = true;
                } else if (c == u'(') {
                    ++depth;
                } else if (c == u')') {
                    --depth;
                }
            }
            // The slice includes the closing parenthesis, which the literal pattern ignores. A
            // call that never closes yields the rest of the file.
            const QString args = source.mid(match.capturedEnd(), i - match.capturedEnd());
            // Every literal in the arguments counts, not just the first, so a call with on ?
            // "star.fill" : "star" reports both names.
            auto lit = literal.globalMatch(args);
            while (lit.hasNext())
                names.insert(lit.next().captured(1), file.path);
        }
    }
    return names;
}

// Counts pixels with alpha 255 and leaves the last one, in row order, in *sample. Soft edge pixels
// are left out because their colour can be rounded when alpha is premultiplied, which would break
// an exact comparison. With no opaque pixel *sample is not written.
int opaquePixels(const QImage& image, QColor* sample)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 255) {
                ++count;
                *sample = c;
            }
        }
    return count;
}

}  // namespace

class TestSymbols : public QObject {
    Q_OBJECT

    QMap<QString, QString> m_map;

private Q_SLOTS:
    // Qt Test runs this before the other slots and skips them if it fails, so later tests can rely
    // on a filled m_map.
    void initTestCase()
    {
        QString error;
        m_map = readMap(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!m_map.isEmpty());
    }

    // Gathers all missing names with a file for each before failing, so one run shows the whole
    // list.
    void everySymbolUsedInTheSourcesIsMapped()
    {
        const auto used = symbolsUsedInSources();
        QStringList missing;
        for (auto it = used.cbegin(); it != used.cend(); ++it)
            if (!m_map.contains(it.key()))
                missing << it.key() + QStringLiteral(" (") + it.value() + QStringLiteral(")");
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", ")));
    }

    // These names are checked whether or not the source scan finds them, which covers a name that
    // reaches Symbol by way of a variable.
    void namedSymbolsAreMapped_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"person.2",
                                 "rectangle.2.swap",
                                 "circle.hexagongrid",
                                 "gearshape",
                                 "gearshape.2",
                                 "bubble.left",
                                 "lock.fill",
                                 "lock.open.fill",
                                 "exclamationmark.triangle",
                                 "exclamationmark.triangle.fill",
                                 "exclamationmark.octagon.fill",
                                 "exclamationmark.circle",
                                 "pause.fill",
                                 "play.fill",
                                 "keyboard",
                                 "arrow.turn.down.right",
                                 "macmini",
                                 "macstudio",
                                 "macpro.gen3",
                                 "pc",
                                 "desktopcomputer",
                                 "laptopcomputer",
                                 "arrow.down.circle.fill",
                                 "checkmark",
                                 "checkmark.circle.fill",
                                 "chevron.down",
                                 "chevron.up",
                                 "circle",
                                 "largecircle.fill.circle",
                                 "doc.on.doc",
                                 "folder.badge.questionmark",
                                 "hourglass",
                                 "minus",
                                 "plus",
                                 "xmark",
                                 "star",
                                 "star.fill",
                                 "person.badge.plus",
                                 "photo.on.rectangle.angled",
                                 "accessibility",
                                 "ladybug"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void namedSymbolsAreMapped()
    {
        QFETCH(QString, name);
        QVERIFY2(m_map.contains(name), qPrintable(name));
        // Asks the running code as well as the parsed text, so a map that is correct on disk but
        // not reachable at run time fails here.
        QVERIFY(Symbol::exists(name));
    }

    // One row per map entry, so a broken symbol is reported under its own name. initTestCase has
    // refused an empty map, so there is at least one row.
    void everyMappedSymbolDrawsInItsColour_data()
    {
        QTest::addColumn<QString>("name");
        for (auto it = m_map.cbegin(); it != m_map.cend(); ++it)
            QTest::newRow(qPrintable(it.key())) << it.key();
    }
    void everyMappedSymbolDrawsInItsColour()
    {
        QFETCH(QString, name);
        QVERIFY(Symbol::exists(name));
        const QColor tint(200, 40, 10);
        // A 16 by 16 logical size at ratio 2.0 must give 32 by 32 device pixels, which is what
        // QPixmap::size reports.
        const QPixmap pm = Symbol::pixmap(name, tint, QSize(16, 16), 2.0);
        QCOMPARE(pm.size(), QSize(32, 32));
        QCOMPARE(pm.devicePixelRatio(), 2.0);
        QColor sample;
        const QImage image = pm.toImage();
        // More than 10 of the 1024 pixels must be solid, low enough for thin line symbols yet
        // enough to catch a blank result.
        QVERIFY2(opaquePixels(image, &sample) > 10, "the symbol drew (almost) nothing");
        QCOMPARE(sample.rgb(), tint.rgb());
        // Not a filled square: some of the box stays transparent.
        QVERIFY(opaquePixels(image, &sample) < 32 * 32);
    }

    // Apart from the made-up one, these names could not be map keys at all: readMap's pattern
    // needs at least one character and takes no dash, slash or underscore on the left.
    void unknownNamesDoNotExist_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("made up") << "no.such.symbol";
        QTest::newRow("empty") << "";
        QTest::newRow("icon file name instead of symbol name") << "lock-fill";
        QTest::newRow("path outside") << "../i18n/trevalo_en";
    }
    void unknownNamesDoNotExist()
    {
        QFETCH(QString, name);
        QVERIFY(!Symbol::exists(name));
    }

    // Same name, size and ratio with two colours, so a result reused without regard to the colour
    // would fail the second comparison.
    void tintFollowsTheColour()
    {
        QColor a, b;
        opaquePixels(Symbol::pixmap(u"lock.fill", Qt::blue, QSize(20, 20), 1.0).toImage(), &a);
        opaquePixels(Symbol::pixmap(u"lock.fill", Qt::green, QSize(20, 20), 1.0).toImage(), &b);
        QCOMPARE(a.rgb(), QColor(Qt::blue).rgb());
        QCOMPARE(b.rgb(), QColor(Qt::green).rgb());
    }

    void degenerateSizesGiveNoPixmap_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("empty size") << QSize(0, 0) << 1.0;
        QTest::newRow("negative") << QSize(-4, 8) << 1.0;
        QTest::newRow("zero ratio") << QSize(8, 8) << 0.0;
    }
    void degenerateSizesGiveNoPixmap()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, dpr);
        // The request must come back as a null pixmap, which callers can test for, and not as an
        // empty image of some other size.
        QVERIFY(Symbol::pixmap(u"star", Qt::black, size, dpr).isNull());
    }

    void iconDrawsAtAnySizeAndFadesWhenDisabled()
    {
        const QIcon icon = Symbol::icon(u"star.fill", QColor(10, 20, 200));
        QColor normal, disabled;
        QVERIFY(opaquePixels(icon.pixmap(QSize(24, 24)).toImage(), &normal) > 0);
        QCOMPARE(normal.rgb(), QColor(10, 20, 200).rgb());
        const QImage faded = icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage();
        // With a count of zero the sample stays unset, so only the count is compared.
        QCOMPARE(opaquePixels(faded, &disabled), 0);  // nothing fully opaque when disabled
        const QPixmap big = icon.pixmap(QSize(64, 64));
        QCOMPARE(big.size(), QSize(64, 64));
    }

    void paintCentresInTheRect()
    {
        QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixels are read, so all drawing has
            // reached the image.
            QPainter p(&image);
            Symbol::paint(p, QRectF(0, 0, 40, 20), u"star.fill", Qt::red);
        }
        // A square symbol in a wide box: the side strips stay empty.
        for (int y = 0; y < 20; ++y) {
            // A 20 pixel square centred in 40 pixels covers columns 10 to 29, so columns 2 and 37
            // lie well inside the empty strips.
            QCOMPARE(image.pixelColor(2, y).alpha(), 0);
            QCOMPARE(image.pixelColor(37, y).alpha(), 0);
        }
        QColor sample;
        // Cuts out exactly that middle square and expects solid pixels in it, so an empty image
        // cannot pass.
        QVERIFY(opaquePixels(image.copy(10, 0, 20, 20), &sample) > 0);
    }
};

QTEST_MAIN(TestSymbols)
#include "tst_symbols.moc"
