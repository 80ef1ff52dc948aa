/*
 * Tests the update button and its popover: when they show, what they display, and which links may
 * be opened. Fixture puts an UpdateIndicator in a small window and feeds it notices by writing to
 * the store's property, with no node involved. What would go to the browser is caught by a UrlSink
 * registered with QDesktopServices, so the tests can compare the opened URLs. The sink is emptied
 * before each test function and data row.
 */
#include "L10n.h"
#include "ui/Popover.h"
#include "UpdateCheck/UpdateIndicator.h"
#include "kit/Link/NodeStore.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// Lets an optional link travel through a test data column, so "no link" and "invalid link" stay
// different rows.
Q_DECLARE_METATYPE(std::optional<QUrl>)

// Stands in for the browser: receives what QDesktopServices would open.
class UrlSink : public QObject {
    Q_OBJECT
public:
    // Keeps each URL in the order it was opened, so a link opened twice is noticed too.
    QList<QUrl> opened;
public Q_SLOTS:
    // Has to be a slot, because QDesktopServices finds the handler by its name, given as a string
    // in initTestCase.
    void open(const QUrl& url) { opened.append(url); }
};

namespace {

kit::UpdateNotice notice(QString version, QString notes, std::optional<QUrl> url)
{
    return kit::UpdateNotice{std::move(version), std::move(notes), std::move(url)};
}

// The store is declared before the window, so the window and the indicator it owns are destroyed
// first, while the store they refer to still exists.
struct Fixture {
    kit::NodeStore store{kit::ReconnectPolicy::standard()};
    QWidget window;
    UpdateIndicator* indicator;
    Fixture()
    {
        auto* layout = new QHBoxLayout(&window);
        indicator = new UpdateIndicator(store, &window);
        layout->addWidget(indicator);
        // The stretch takes up the spare width, so the button keeps its natural size.
        layout->addStretch();
        window.resize(400, 60);
        window.show();
    }
    // A nullopt withdraws the notice. The store is never started, so nothing else competes with
    // the value set here.
    void setNotice(std::optional<kit::UpdateNotice> n)
    {
        store.bindableUpdateNotice().setValue(std::move(n));
    }
    // Null until the indicator has a popover, so tests must click first.
    QWidget* content() const { return indicator->popover() ? indicator->popover()->content() : nullptr; }
    template <typename T>
    T* part(const char* name) const
    {
        // Finds a child by type and object name, and gives null if either differs. Tests use that
        // to show that a part is absent, such as the download button.
        return content() ? content()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
};

void saveShot(QWidget* w, const QString& name)
{
    const QString dir = QStringLiteral(TREVALO_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    // The result of saving is ignored, as these pictures are only for looking at.
    w->grab().save(dir + QStringLiteral("/") + name + QStringLiteral(".png"));
}

}  // namespace

class TestUpdateIndicator : public QObject {
    Q_OBJECT
    UrlSink m_sink;

private Q_SLOTS:
    void initTestCase()
    {
        L10n::install(*QCoreApplication::instance());
        // The schemes that must be refused are caught as well, so a link opened by mistake lands
        // in the sink and fails a test instead of starting a program on the desktop.
        for (const char* scheme : {"https", "http", "file", "javascript", "ftp"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_sink, "open");
    }
    // The handlers point to m_sink, a member of this object, so they are removed while it still
    // exists.
    void cleanupTestCase()
    {
        for (const char* scheme : {"https", "http", "file", "javascript", "ftp"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    void init() { m_sink.opened.clear(); }

    void shownOnlyWithANotice()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QVERIFY(!f.indicator->isVisible());
        // The checks that follow do not poll: visibility, tooltip and accessible name must be
        // right as soon as the notice is set.
        f.setNotice(notice(QStringLiteral("2.4.0"), {}, std::nullopt));
        QVERIFY(f.indicator->isVisible());
        const QString help = L10n::format(u"update.indicator.help", {"2.4.0"});
        QCOMPARE(f.indicator->toolTip(), help);
        QCOMPARE(f.indicator->accessibleName(), help);
        QVERIFY(help.contains(u"2.4.0"));
        QVERIFY(!f.indicator->icon().isNull());
        // Withdrawing the notice must hide the button again at once.
        f.setNotice(std::nullopt);
        QVERIFY(!f.indicator->isVisible());
    }

    void clickTogglesThePopover()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.setNotice(notice(QStringLiteral("2.4.0"), QStringLiteral("Fixes."), std::nullopt));
        // Counts both changes: true for the first click and false for the second, with no extra
        // signal in between.
        QSignalSpy presented(f.indicator, &UpdateIndicator::presentedChanged);
        f.indicator->click();
        QVERIFY(f.indicator->isPresented());
        QVERIFY(QTest::qWaitForWindowExposed(f.indicator->popover()));
        f.indicator->click();
        QVERIFY(!f.indicator->isPresented());
        QCOMPARE(presented.count(), 2);
        QCOMPARE(presented.at(0).at(0).toBool(), true);
        QCOMPARE(presented.at(1).at(0).toBool(), false);
    }

    void escapeClosesIt()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.setNotice(notice(QStringLiteral("3.0"), {}, QUrl(QStringLiteral("https://example.org/a"))));
        f.indicator->click();
        QVERIFY(QTest::qWaitForWindowExposed(f.indicator->popover()));
        // Created after the popover opened, so only the closing is counted.
        QSignalSpy presented(f.indicator, &UpdateIndicator::presentedChanged);
        // The key goes to the content widget, where a user's key press would arrive, and not to
        // the indicator.
        QTest::keyClick(f.content(), Qt::Key_Escape);
        QVERIFY(!f.indicator->isPresented());
        QCOMPARE(presented.count(), 1);
        // And it opens again on the next click.
        f.indicator->click();
        // If Escape closed the window but left the indicator thinking it was open, this click
        // would close instead of open.
        QVERIFY(f.indicator->isPresented());
    }

    void noticeGoneClosesThePopover()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.setNotice(notice(QStringLiteral("3.0"), {}, std::nullopt));
        f.indicator->click();
        QVERIFY(f.indicator->isPresented());
        // Done while the popover is open: it must not stay behind, pointing at a button that has
        // disappeared.
        f.setNotice(std::nullopt);
        QVERIFY(!f.indicator->isPresented());
        QVERIFY(!f.indicator->isVisible());
    }

    void openPopoverFollowsANewNotice()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.setNotice(notice(QStringLiteral("3.0"), QStringLiteral("old"), std::nullopt));
        f.indicator->click();
        f.setNotice(notice(QStringLiteral("3.1"), QStringLiteral("new"), std::nullopt));
        QVERIFY(f.indicator->isPresented());
        // The labels are looked up after the change, so this holds whether the popover updates
        // them or builds new ones.
        QCOMPARE(f.part<QLabel>("notes")->text(), QStringLiteral("new"));
        QVERIFY(f.part<QLabel>("version")->text().contains(u"3.1"));
    }

    // "shownNotes" is what the label must display, "secondary" whether it has the muted style, and
    // "download" whether a button exists. The rows with a link show that only https with a host
    // gets one.
    void content_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<std::optional<QUrl>>("url");
        QTest::addColumn<QString>("shownNotes");
        QTest::addColumn<bool>("secondary");
        QTest::addColumn<bool>("download");
        const auto url = [](const char* s) { return std::optional<QUrl>(QUrl(QString::fromLatin1(s))); };
        const QString noNotes = L10n::text(u"update.popover.noNotes");
        QTest::newRow("notes and https link")
            << "Faster crossings." << url("https://example.org/trevalo-2.4.tar.gz") << "Faster crossings."
            << false << true;
        // Empty notes are replaced by a translated line, and this is the only row with the
        // secondary style.
        QTest::newRow("empty notes, no link") << "" << std::optional<QUrl>() << noNotes << true << false;
        // QUrl turns the scheme into lower case when it parses, so the spelling must not matter.
        QTest::newRow("upper-case https") << "x" << url("HTTPS://EXAMPLE.ORG/dl") << "x" << false << true;
        QTest::newRow("http refused") << "x" << url("http://example.org/dl") << "x" << false << false;
        QTest::newRow("file refused") << "x" << url("file:///etc/passwd") << "x" << false << false;
        QTest::newRow("javascript refused") << "x" << url("javascript:alert(1)") << "x" << false << false;
        QTest::newRow("ftp refused") << "x" << url("ftp://example.org/dl") << "x" << false << false;
        // The scheme is right, but with no slashes the rest is only a path and the host is empty.
        QTest::newRow("https without a host refused")
            << "x" << url("https:relative/path") << "x" << false << false;
        // The optional holds a value here, so checking has_value alone would not be enough.
        QTest::newRow("invalid url refused") << "x" << std::optional<QUrl>(QUrl()) << "x" << false << false;
        // Text from a notice must not be looked up as a translation key, nor be styled as the
        // replacement line just because it resembles its key.
        QTest::newRow("notes like a key stay verbatim") << "update.popover.noNotes" << std::optional<QUrl>()
                                                        << "update.popover.noNotes" << false << false;
        QTest::newRow("markup stays text")
            << "<b>bold</b> & <a href=\"file:///x\">link</a>" << std::optional<QUrl>()
            << "<b>bold</b> & <a href=\"file:///x\">link</a>" << false << false;
        // Placeholders in the notes must survive, which would fail if the notes were used as a
        // format pattern.
        QTest::newRow("placeholder in notes")
            << "%1 %2" << std::optional<QUrl>() << "%1 %2" << false << false;
    }
    void content()
    {
        QFETCH(QString, notes);
        QFETCH(std::optional<QUrl>, url);
        QFETCH(QString, shownNotes);
        QFETCH(bool, secondary);
        QFETCH(bool, download);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.setNotice(notice(QStringLiteral("2.4.0"), notes, url));
        f.indicator->click();
        QVERIFY(f.content());
        QCOMPARE(f.content()->width(), 320);
        QCOMPARE(f.part<QLabel>("title")->text(), L10n::text(u"update.popover.title"));
        QCOMPARE(f.part<QLabel>("version")->text(), L10n::format(u"update.popover.version", {"2.4.0"}));
        QCOMPARE(f.part<QLabel>("notesHeading")->text(), L10n::text(u"update.popover.notes"));
        auto* label = f.part<QLabel>("notes");
        QCOMPARE(label->text(), shownNotes);
        // With plain text the label shows tags as typed; automatic detection could turn the notes
        // into markup with working links.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
        QCOMPARE(label->property("secondaryStyle").toBool(), secondary);
        auto* button = f.part<QPushButton>("download");
        // A refused link means no button at all, not a disabled one.
        QCOMPARE(button != nullptr, download);
        // The rule is also checked on its own, so the button and the function cannot drift apart.
        QCOMPARE(UpdateIndicator::isDownloadable(url), download);
        if (button) {
            QCOMPARE(button->text(), L10n::text(u"update.popover.download"));
            button->click();
            // Exactly one entry and the same URL, so a link that is altered or opened twice fails.
            QCOMPARE(m_sink.opened, QList<QUrl>{*url});
        }
        QVERIFY(m_sink.opened.size() <= 1);
    }

    void returnOpensTheLink()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const QUrl link(QStringLiteral("https://example.org/trevalo.deb"));
        f.setNotice(notice(QStringLiteral("2.4.0"), QStringLiteral("Notes"), link));
        f.indicator->click();
        QVERIFY(QTest::qWaitForWindowExposed(f.indicator->popover()));
        // Nothing is clicked or focused first, so Return must reach the download from the
        // popover's content.
        QTest::keyClick(f.content(), Qt::Key_Return);
        QCOMPARE(m_sink.opened, QList<QUrl>{link});
        saveShot(f.indicator->popover(), QStringLiteral("update-popover-with-download"));
    }

    void returnWithoutALinkOpensNothing()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // The notice does carry a link, but an http one. The keyboard must obey the same rule as
        // the missing button.
        f.setNotice(notice(QStringLiteral("2.4.0"), QStringLiteral("Notes"),
                           QUrl(QStringLiteral("http://example.org"))));
        f.indicator->click();
        QTest::keyClick(f.content(), Qt::Key_Return);
        QVERIFY(m_sink.opened.isEmpty());
    }

    void longNotesScrollWithinTheLimit()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QStringList lines;
        // Eighty numbered lines, each long enough to wrap, are far more than the limit can show at
        // once.
        for (int i = 0; i < 80; ++i)
            lines
                << QStringLiteral("Line %1 of the release notes, long enough to wrap in the popover.").arg(i);
        f.setNotice(notice(QStringLiteral("9.9"), lines.join(u'\n'), std::nullopt));
        f.indicator->click();
        QVERIFY(QTest::qWaitForWindowExposed(f.indicator->popover()));
        auto* scroll = f.part<QScrollArea>("notesScroll");
        QVERIFY(scroll);
        // Together with the next line this puts the height between 101 and 160: capped, but using
        // most of the space allowed.
        QVERIFY(scroll->height() <= 160);
        QVERIFY(scroll->height() > 100);
        QCOMPARE(f.content()->width(), 320);
        // The scroll range may settle only after the layout has run, so it is polled. A maximum
        // above 0 means that the hidden lines can be reached.
        QTRY_VERIFY_WITH_TIMEOUT(scroll->verticalScrollBar()->maximum() > 0, 5000);
        saveShot(f.indicator->popover(), QStringLiteral("update-popover-long-notes"));
    }

    void shortNotesDoNotTakeTheWholeLimit()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.setNotice(notice(QStringLiteral("2.4.1"), {}, std::nullopt));
        f.indicator->click();
        auto* scroll = f.part<QScrollArea>("notesScroll");
        // One short line must leave the area under half of the 160 pixel limit, so the height
        // follows the text.
        QVERIFY(scroll->height() < 80);
        saveShot(f.indicator->popover(), QStringLiteral("update-popover-no-notes"));
    }
};

QTEST_MAIN(TestUpdateIndicator)
#include "tst_updateindicator.moc"
