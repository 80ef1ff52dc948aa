/*
 * Cross-checks the English .ts sources, the translations compiled into the binary and the keys
 * that the application's code uses. The .ts files are parsed once into a list of entries and a set
 * of ids, which the tests then share. A regular expression collects string keys from the sources,
 * and the tests compare both sides for missing keys, wrong plural use and wrong placeholders. The
 * source tree must be present when the test runs, since the .ts files are read from disk.
 */
#include "L10n.h"

#include "AppSources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The build passes this path in as a macro holding a string literal.
const QString sourceRoot = QStringLiteral(TREVALO_SOURCE_DIR);

// One message of a .ts file. The numerus flag decides which field is filled: translation when it
// is false, forms when it is true.
struct Entry {
    QString id;
    QString translation;  // plain entries
    bool numerus = false;
    QStringList forms;  // numerus entries: singular, plural
};

// Appends the entries of all matching files into one list. On a file or XML error it sets *error
// and returns an empty list, dropping what was read so far. If no file matches, the list is empty
// but *error stays untouched, so the caller has to check both.
QList<Entry> readTable(QString* error)
{
    QList<Entry> entries;
    const QDir dir(sourceRoot + QStringLiteral("/app/resources/i18n"));
    for (const QString& name : dir.entryList({QStringLiteral("*_en.ts")}, QDir::Files)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) {
            *error = f.errorString();
            return {};
        }
        QXmlStreamReader xml(&f);
        Entry current;
        // atEnd() also turns true after a parse error, so the loop ends on broken XML and
        // hasError() below tells the two cases apart.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"message") {
                // Starts each message from a fresh entry, so plural forms of the previous one
                // cannot carry over. A missing numerus attribute counts as a plain entry.
                current = Entry{xml.attributes().value(QStringLiteral("id")).toString(),
                                {},
                                xml.attributes().value(QStringLiteral("numerus")) == u"yes",
                                {}};
            } else if (xml.isStartElement() && xml.name() == u"translation" && !current.numerus) {
                // readElementText reports an error on child elements by default. A numerus
                // translation has numerusform children, so the condition keeps it away from this
                // call and the loop walks on into them.
                current.translation = xml.readElementText();
            } else if (xml.isStartElement() && xml.name() == u"numerusform") {
                // Document order is kept: index 0 is the singular, index 1 the plural.
                current.forms.append(xml.readElementText());
            } else if (xml.isEndElement() && xml.name() == u"message") {
                // Added at the closing tag, once the text or all forms have been read.
                entries.append(current);
            }
        }
        if (xml.hasError()) {
            *error = name + QStringLiteral(": ") + xml.errorString();
            return {};
        }
    }
    return entries;
}

// What the source scan remembers about a key, for the error messages and for the plural check.
struct KeyUse {
    QString file;          // first file that uses it
    bool counted = false;  // handed to L10n::counted
};

// Keys used in the app's own sources (tests excluded): literals handed to L10n::text,
// L10n::format, L10n::counted, qtTrId or QT_TRID_NOOP, and, inside L10n.cpp, to its unqualified
// text/format.
QMap<QString, KeyUse> keysUsedInSources()
{
    // Group 1 is the function name, group 2 the key. The lookbehind lets a bare text( or format(
    // match only when no word character, colon, dot or > precedes it, so chip.text("x") and
    // context("x") are passed over. An optional wrapper such as QStringLiteral( may stand before
    // the quote, and whitespace may include line breaks. Literals with a backslash and keys held
    // in variables are not found.
    static const QRegularExpression call(
        QStringLiteral("(L10n::text|L10n::format|L10n::counted|qtTrId|QT_TRID_NOOP|(?<![\\w:.>])text|(?<!["
                       "\\w:.>])format)\\s*\\(\\s*"
                       "(?:u8?|QStringLiteral\\(\\s*|QString\\(\\s*|QStringView\\(\\s*u?|QLatin1String\\(\\s*"
                       ")?\"([^\"\\\\]*)\""));
    QMap<QString, KeyUse> keys;
    for (const AppSource& source : appSources()) {
        // Inside this one source the functions are called without their L10n:: prefix.
        const bool insideL10n = source.path == u"app/L10n.cpp";
        auto m = call.globalMatch(source.text);
        while (m.hasNext()) {
            const auto match = m.next();
            const QString fn = match.captured(1);
            // Elsewhere a bare text("...") may be an unrelated function, so its argument is not
            // taken for a key.
            if ((fn == u"text" || fn == u"format") && !insideL10n)
                continue;
            // operator[] creates an empty record on first sight, which is why an empty file name
            // marks a key as new.
            KeyUse& use = keys[match.captured(2)];
            if (use.file.isEmpty())
                use.file = source.path;
            // Stays true once set: a key used both counted and plain is recorded as counted.
            use.counted = use.counted || fn == u"L10n::counted";
        }
    }
    return keys;
}

// The placeholders a text uses, as argument numbers.
QSet<int> placeholders(const QString& text)
{
    // Matches %1 and the localised %L1, with up to two digits. The count markers %n and %Ln have
    // no digit and are left out. The text "%L1 of %L2" gives {1, 2}, and a repeated placeholder
    // counts once.
    static const QRegularExpression ph(QStringLiteral("%L?(\\d{1,2})"));
    QSet<int> result;
    auto m = ph.globalMatch(text);
    while (m.hasNext())
        result.insert(m.next().captured(1).toInt());
    return result;
}

}  // namespace

// The entries are loaded in initTestCase and not changed after that, so the tests do not depend on
// each other's order.
class TestStringTable : public QObject {
    Q_OBJECT

    QList<Entry> m_entries;
    // The ids of m_entries, for quick lookup. A set hides duplicates, so those are searched for in
    // the list.
    QSet<QString> m_ids;

private Q_SLOTS:
    // If a check fails here, QtTest skips the remaining tests, so they can rely on a filled table.
    void initTestCase()
    {
        L10n::install(*QCoreApplication::instance());
        QString error;
        m_entries = readTable(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Without this, the loops over the entries would pass with nothing to check.
        QVERIFY(!m_entries.isEmpty());
        for (const Entry& e : std::as_const(m_entries))
            m_ids.insert(e.id);
    }

    void entriesAreWellFormed()
    {
        // Requires a lower-case first letter and at least one dot: status.chip.sharing fits, while
        // status and Status.chip do not.
        static const QRegularExpression keyShape(QStringLiteral("^[a-z][A-Za-z0-9]*(\\.[A-Za-z0-9_]+)+$"));
        QSet<QString> seen;
        for (const Entry& e : std::as_const(m_entries)) {
            QVERIFY2(keyShape.match(e.id).hasMatch(), qPrintable(e.id));
            // The list joins all the .ts files, so a key defined in two of them is caught as well.
            QVERIFY2(!seen.contains(e.id), qPrintable(QStringLiteral("duplicate key ") + e.id));
            seen.insert(e.id);
            if (e.numerus) {
                // English has a singular and a plural; each shows the count.
                QCOMPARE(e.forms.size(), 2);
                for (const QString& form : e.forms) {
                    // Even the singular form must carry the count marker; a fixed "1" would fail.
                    QVERIFY2(form.contains(u"%n") || form.contains(u"%Ln"),
                             qPrintable(e.id + QStringLiteral(": ") + form));
                    // Looks at the text only, so a key may still contain thisMac. The match is
                    // case-sensitive and finds parts of words too: "Machine" would fail.
                    QVERIFY2(!form.contains(u"Mac"), qPrintable(QStringLiteral("say computer in ") + e.id));
                }
                continue;
            }
            // Trimming makes a text of nothing but spaces count as empty.
            QVERIFY2(!e.translation.trimmed().isEmpty(),
                     qPrintable(QStringLiteral("empty text for ") + e.id));
            QVERIFY2(!e.translation.contains(u"Mac"), qPrintable(QStringLiteral("say computer in ") + e.id));
        }
    }

    void compiledTableHoldsEveryEntry()
    {
        // The .qm built into the binary answers every key of the .ts with its English text.
        const QLocale locale;
        for (const Entry& e : std::as_const(m_entries)) {
            if (!e.numerus) {
                QCOMPARE(L10n::text(e.id), e.translation);
                continue;
            }
            // Count 1 selects forms[0] and count 2 selects forms[1], so both English forms are
            // covered.
            for (int count : {1, 2}) {
                // value() returns an empty string when a form is missing, so the comparison fails
                // instead of reading out of range.
                QString expected = e.forms.value(count - 1);
                // Rebuilds by hand what the lookup should yield: %Ln becomes the count in locale
                // format, %n the plain digits.
                expected.replace(QStringLiteral("%Ln"), locale.toString(count))
                    .replace(QStringLiteral("%n"), QString::number(count));
                QCOMPARE(L10n::counted(e.id, count), expected);
            }
        }
    }

    // Collects all the missing keys before failing, so one run names each of them with the first
    // source that uses it.
    void everyKeyUsedInTheSourcesIsInTheTable()
    {
        const auto used = keysUsedInSources();
        // A known key serves as a probe. If the scan or its pattern broke, the map would be empty
        // and the check below would pass for no reason.
        QVERIFY2(used.contains(QStringLiteral("status.chip.sharing")), "the source scan found nothing");
        QStringList missing;
        for (auto it = used.cbegin(); it != used.cend(); ++it)
            if (!m_ids.contains(it.key()))
                missing << it.key() + QStringLiteral(" (") + it.value().file + QStringLiteral(")");
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", ")));
    }

    void countedKeysAreLookedUpWithTheirCount()
    {
        // A numerus entry read as a plain key shows its raw %n; a plain one given a count ignores it.
        const auto used = keysUsedInSources();
        QStringList wrong;
        for (const Entry& e : std::as_const(m_entries)) {
            // Entries that the scan did not find are skipped, since there is no call to judge them
            // by.
            const auto it = used.constFind(e.id);
            if (it != used.cend() && it->counted != e.numerus)
                wrong << e.id + QStringLiteral(" (") + it->file + QStringLiteral(")");
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", ")));
    }

    // These keys come from a list supplied by the code, so they are checked without relying on the
    // source scan.
    void everyServiceFailureKeyIsInTheTable()
    {
        const QStringList keys = kit::IPCFailure::localizationKeys();
        QVERIFY(!keys.isEmpty());
        for (const QString& key : keys)
            QVERIFY2(m_ids.contains(key), qPrintable(key));
    }

    // Pairs each format key with its highest argument number. The same keys must stand in
    // plainKeysHaveNoPlaceholders: a key listed only here fails there, and one listed only there
    // has its arguments checked by neither test.
    void formatKeysTakeTheirArguments_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("count");
        const std::pair<const char*, int> formats[] = {
            {"arrangement.screen.numbered", 1},
            {"arrangement.screen.resolution", 2},
            {"arrangement.failure", 1},
            {"arrangement.forgetFailure", 1},
            {"arrangement.resizeFailure", 1},
            {"arrangement.resetSizeFailure", 1},
            {"arrangement.zoom.percent", 1},
            {"arrangement.forget.title", 1},
            {"arrangement.inspector.crossesTo", 1},
            {"arrangement.inspector.crossing", 3},
            {"arrangement.inspector.displays", 1},
            {"error.ipc.withDetail", 2},
            {"feedback.screenshot.remove", 1},
            {"feedback.screenshot.reading", 1},
            {"feedback.screenshot.tooLarge", 1},
            {"feedback.screenshot.tooMany", 1},
            {"feedback.screenshot.unreadable", 1},
            {"feedback.screenshot.unsupported", 1},
            {"glimmet.customise.title", 1},
            {"glimmet.name.palette", 1},
            {"glimmet.newer.message", 3},
            {"glimmet.notices.missing", 1},
            {"glimmet.palettes.inRotation", 1},
            {"glimmet.palettes.newName", 1},
            {"glimmet.palettes.use", 1},
            {"glimmet.search.none", 1},
            {"glimmet.skipped.message", 2},
            {"glimmet.star.add.named", 1},
            {"glimmet.star.remove.named", 1},
            {"group.confirm.remove.title", 1},
            {"group.request.code", 1},
            {"group.request.timeLeft", 2},
            {"group.request.title", 1},
            {"group.thisMac.copyAddress", 1},
            {"group.waiting.compareCode", 1},
            {"onboarding.error.crashData", 1},
            {"onboarding.error.install", 1},
            {"onboarding.error.move", 1},
            {"onboarding.error.moveOccupied", 1},
            {"onboarding.move.hint", 1},
            {"settings.keyboard.detected", 1},
            {"settings.listen.current", 1},
            {"settings.uninstall.error.unregister", 1},
            {"status.card.online", 2},
            {"status.chip.sharing", 2},
            {"status.popover.devicesOnline.value", 2},
            {"status.warning.couldNotStart", 1},
            {"update.indicator.help", 1},
            {"update.popover.version", 1},
        };
        // The key doubles as the row name, so a failure names the text directly.
        for (const auto& [key, count] : formats)
            QTest::newRow(key) << QString::fromLatin1(key) << count;
    }
    void formatKeysTakeTheirArguments()
    {
        QFETCH(QString, key);
        QFETCH(int, count);
        QVERIFY2(m_ids.contains(key), qPrintable(key));
        // Holds every number from 1 to count. For count 2, a text using %1 and %3 gives {1, 3} and
        // fails against {1, 2}, although the number of placeholders is right.
        QSet<int> expected;
        for (int i = 1; i <= count; ++i)
            expected.insert(i);
        // Exactly %1 ... %count: a missing one would drop an argument, an extra one would show raw.
        QCOMPARE(placeholders(L10n::text(key)), expected);
    }

    // Catches a placeholder in a text that is not listed as a format key, where it would be shown
    // raw. A new format text therefore has to be added to both lists.
    void plainKeysHaveNoPlaceholders()
    {
        // Built once, by a lambda called on the spot, and constant from then on.
        static const QSet<QString> formatKeys = [] {
            QSet<QString> s;
            for (const char* k : {"arrangement.screen.numbered",
                                  "arrangement.screen.resolution",
                                  "arrangement.failure",
                                  "arrangement.forgetFailure",
                                  "arrangement.resizeFailure",
                                  "arrangement.resetSizeFailure",
                                  "arrangement.zoom.percent",
                                  "arrangement.forget.title",
                                  "arrangement.inspector.crossesTo",
                                  "arrangement.inspector.crossing",
                                  "arrangement.inspector.displays",
                                  "error.ipc.withDetail",
                                  "feedback.screenshot.remove",
                                  "feedback.screenshot.reading",
                                  "feedback.screenshot.tooLarge",
                                  "feedback.screenshot.tooMany",
                                  "feedback.screenshot.unreadable",
                                  "feedback.screenshot.unsupported",
                                  "glimmet.customise.title",
                                  "glimmet.name.palette",
                                  "glimmet.newer.message",
                                  "glimmet.notices.missing",
                                  "glimmet.palettes.inRotation",
                                  "glimmet.palettes.newName",
                                  "glimmet.palettes.use",
                                  "glimmet.search.none",
                                  "glimmet.skipped.message",
                                  "glimmet.star.add.named",
                                  "glimmet.star.remove.named",
                                  "group.confirm.remove.title",
                                  "group.request.code",
                                  "group.request.timeLeft",
                                  "group.request.title",
                                  "group.thisMac.copyAddress",
                                  "group.waiting.compareCode",
                                  "onboarding.error.crashData",
                                  "onboarding.error.install",
                                  "onboarding.error.move",
                                  "onboarding.error.moveOccupied",
                                  "onboarding.move.hint",
                                  "settings.keyboard.detected",
                                  "settings.listen.current",
                                  "settings.uninstall.error.unregister",
                                  "status.card.online",
                                  "status.chip.sharing",
                                  "status.popover.devicesOnline.value",
                                  "status.warning.couldNotStart",
                                  "update.indicator.help",
                                  "update.popover.version"})
                s.insert(QString::fromLatin1(k));
            return s;
        }();
        // Numerus entries have an empty translation and so pass here; their forms are checked in
        // entriesAreWellFormed.
        for (const Entry& e : std::as_const(m_entries)) {
            if (formatKeys.contains(e.id))
                continue;
            QVERIFY2(placeholders(e.translation).isEmpty(),
                     qPrintable(e.id + QStringLiteral(": ") + e.translation));
        }
    }
};

// Sets up a QCoreApplication without a GUI: no widgets are used, but initTestCase needs the
// instance to install the translations.
QTEST_GUILESS_MAIN(TestStringTable)
#include "tst_stringtable.moc"
