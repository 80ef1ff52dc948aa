/*
 * Tests FeedbackTab against a real FeedbackForm and a fake sender, without the rest of the
 * application. Input reaches the form either through widget events or by direct calls on it, and
 * the tests then check both the form's state and what the tab shows. Several tabs may stand on one
 * form, as the page and the onboarding sheet do, and must stay in step. Screenshots are read in
 * the background, so a test first waits until readingCount() is 0 before it looks at the outcome
 * of a drop. With its holds flag set, the fake sender keeps a send open until the test calls
 * finish().
 */
#include "AppTestRig.h"
#include "Appearance.h"
#include "FakeFeedbackSender.h"
#include "Feedback/FeedbackAttachments.h"
#include "Feedback/FeedbackTab.h"
#include "Feedback/FeedbackText.h"
#include "Feedback/ScreenshotAddTile.h"
#include "Feedback/ScreenshotThumbnail.h"
#include "FeedbackFiles.h"
#include "L10n.h"
#include "ui/StatusLine.h"
#include "StatusCard/StatusColors.h"
#include "Screenshots.h"
#include "ScopedEnvironment.h"
#include "kit/Feedback/FeedbackForm.h"
#include "ui/Switch.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>
#include <QTimer>

using apptest::namedChild;
using kit::FeedbackForm;
using kit::FeedbackSendFailure;
using kit::FeedbackSendState;
using kit::FeedbackTopic;

namespace {

QString text(const char* key) { return L10n::text(QString::fromLatin1(key)); }

// Gathers the refusal lines in the order in which findChildren meets the labels. The tests compare
// whole lists, so a line out of its place fails as surely as a missing one.
QStringList lineTexts(const QWidget* tab)
{
    QStringList lines;
    for (const QLabel* line : tab->findChildren<QLabel*>(QStringLiteral("attachmentFailure")))
        lines << line->text();
    return lines;
}

// Counts finished thumbnails only: one still being read is the same type under another object
// name. isVisibleTo() leaves out those hidden within the tab, whether or not the window itself is
// on the screen.
int thumbnailCount(const QWidget* tab)
{
    int shown = 0;
    for (const QWidget* t : tab->findChildren<ScreenshotThumbnail*>(QStringLiteral("screenshotThumbnail")))
        shown += t->isVisibleTo(tab) ? 1 : 0;
    return shown;
}

// Thumbnails of files still being read.
int readingCount(const QWidget* tab)
{
    int shown = 0;
    for (const QWidget* t : tab->findChildren<ScreenshotThumbnail*>(QStringLiteral("readingScreenshot")))
        shown += t->isVisibleTo(tab) ? 1 : 0;
    return shown;
}

// Drags urls over the widget and drops them, as the desktop would; true when it took them.
bool dropOn(QWidget* target, const QList<QUrl>& urls)
{
    // Both events carry a pointer to this data, so it has to live until the drop has been handled.
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A desktop sends no drop to a target that turned down the drag, so the helper stops here as
    // well. False can therefore mean a refusal at either step.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

QColor textColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// The colour of a label's text as painted: of its pixels, the one farthest from the window.
QColor paintedText(QWidget* label)
{
    const QImage image = label->grab().toImage();
    const QColor window = label->palette().color(QPalette::Window);
    QColor farthest = window;
    // Starting below zero lets the first pixel replace the initial value even when it equals the
    // window colour. The gap adds up three channels: on a white window a black pixel scores 765
    // and a mid grey of 128 scores 381. Smoothed glyph edges are blends of text and window, so
    // they score lower than the solid strokes and don't win.
    int best = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int gap = std::abs(c.red() - window.red()) + std::abs(c.green() - window.green())
                            + std::abs(c.blue() - window.blue());
            if (gap > best) {
                best = gap;
                farthest = c;
            }
        }
    return farthest;
}

// How far a painted colour stands from the window, as a share of how far the page's primary
// text stands: 1 for primary text, about 0.6 for secondary.
qreal standOut(const QColor& painted, const QWidget* page)
{
    // On a white page with black text, a grey of lightness 0.4 gives |0.4 - 1| / |0 - 1| = 0.6.
    // Rebuilding the primary colour from rgb() drops its alpha, so the measure is the opaque
    // colour. Page and text must differ in lightness, or the divisor would be zero.
    const QColor window = page->palette().color(QPalette::Window);
    const QColor primary = page->palette().color(QPalette::WindowText);
    return std::abs(painted.lightnessF() - window.lightnessF())
           / std::abs(QColor(primary.rgb()).lightnessF() - window.lightnessF());
}

}  // namespace

// Each test works on its own form, sender and temporary folder, made in init(). A tab only refers
// to the form, so tabs are locals of the tests and are gone before cleanup() destroys the form.
class TestFeedbackTab : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeFeedbackSender> sender_;
    std::unique_ptr<FeedbackForm> form_;
    std::unique_ptr<QTemporaryDir> dir_;

    // Gives the caller a shown tab on the current form. Calling it twice yields two views of one
    // form, which is how the tests stand in for page and sheet.
    std::unique_ptr<FeedbackTab> makeTab()
    {
        auto tab = std::make_unique<FeedbackTab>(*form_);
        tab->resize(700, 760);
        tab->show();
        return tab;
    }
    QUrl file(const QString& name) const { return QUrl::fromLocalFile(dir_->filePath(name)); }
    // A QVERIFY in a helper returns from the helper only. A failed write marks the test as failed,
    // but the caller still runs on.
    void write(const QString& name, const QByteArray& bytes)
    {
        QVERIFY(kit::testing::writeFile(dir_->filePath(name), bytes));
    }
    // Brings the form to the least that can be sent: a topic and 60 characters, ten over the
    // minimum. The address may stay empty, since it is checked only when there is one.
    void fillSendable()
    {
        form_->selectTopic(FeedbackTopic::bug);
        form_->updateText(QString(60, QLatin1Char('m')));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The counter texts are compared with a comma between the thousands, as in "4,500 of
        // 5,000", so the locale is fixed here and does not depend on the machine. It is set before
        // the texts are installed.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        L10n::install(*QCoreApplication::instance());
        // Pictures of single controls are saved there before any whole-page one.
        QVERIFY(QDir().mkpath(QStringLiteral(TREVALO_BINARY_DIR "/screenshots")));
    }

    void init()
    {
        // Rows that run in the dark appearance leave it switched on, so each test starts by going
        // back to light.
        apptest::showAppearance(false);
        sender_ = std::make_shared<FakeFeedbackSender>();
        form_ = std::make_unique<FeedbackForm>(QStringLiteral("0.1.0"), sender_,
                                               [] { return kit::FeedbackDiagnostics{}; });
        dir_ = std::make_unique<QTemporaryDir>();
    }

    void cleanup()
    {
        form_.reset();
        dir_.reset();
    }

    // The rows sit on both sides of each limit. At 49 characters 50 - 49 = 1 is missing, which
    // also needs the singular; at 50 the label changes to a count and moves to the right edge.
    // 4,500 is the last length without the warning colour and 4,501 the first with it.
    void counter_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("trailing");
        QTest::addColumn<bool>("warning");
        // The count still needed, not room left.
        QTest::newRow("0") << 0 << "50 more characters needed" << false << false;
        QTest::newRow("49") << 49 << "1 more character needed" << false << false;
        QTest::newRow("50") << 50 << "50 of 5,000 characters" << true << false;
        QTest::newRow("4500") << 4500 << "4,500 of 5,000 characters" << true << false;
        QTest::newRow("4501") << 4501 << "4,501 of 5,000 characters" << true << true;
    }
    void counter()
    {
        QFETCH(int, length);
        QFETCH(QString, expected);
        QFETCH(bool, trailing);
        QFETCH(bool, warning);
        auto tab = makeTab();
        // The text is set on the form and not typed, so this also shows that the tab follows
        // changes it did not cause itself.
        form_->updateText(QString(length, QLatin1Char('k')));
        auto* counter = namedChild<QLabel>(tab.get(), "messageCounter");
        QCOMPARE(counter->text(), expected);
        QCOMPARE(bool(counter->alignment() & Qt::AlignRight), trailing);
        const QColor colour = textColour(counter);
        QCOMPARE(colour == StatusColors::warning().resolve(tab.get()), warning);
        if (trailing && !warning)
            QCOMPARE(colour, Appearance::secondary(tab.get()));
        // The placeholder shows only over an empty editor.
        auto* editor = namedChild<QPlainTextEdit>(tab.get(), "messageEditor");
        QCOMPARE(editor->toPlainText().isEmpty(), length == 0);
        QCOMPARE(editor->placeholderText(), text("feedback.message.placeholder"));
    }

    // Only one hint shows at a time, and the rows fix which one wins. With nothing entered it is
    // the general one; a missing topic comes before a bad address, and the address is named only
    // when it is the last thing in the way. At 5,001 characters, one over the limit, Send is off
    // without a hint.
    void sendHint_data()
    {
        QTest::addColumn<bool>("topic");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("hint");  // empty: none shown
        QTest::addColumn<bool>("sendEnabled");
        QTest::newRow("nothing yet") << false << 0 << QString() << "feedback.send.hint" << false;
        QTest::newRow("topic, short") << true << 10 << QString() << "feedback.send.needsMessage" << false;
        QTest::newRow("long, no topic") << false << 80 << QString() << "feedback.send.needsTopic" << false;
        QTest::newRow("long, no topic, bad address") << false << 80 << "x@"
                                                     << "feedback.send.needsTopic" << false;
        QTest::newRow("only the address") << true << 80 << "x@"
                                          << "feedback.send.needsEmail" << false;
        QTest::newRow("ready") << true << 80 << "x@example.org" << QString() << true;
        QTest::newRow("too long") << true << 5001 << QString() << QString() << false;
    }
    void sendHint()
    {
        QFETCH(bool, topic);
        QFETCH(int, length);
        QFETCH(QString, email);
        QFETCH(QString, hint);
        QFETCH(bool, sendEnabled);
        auto tab = makeTab();
        if (topic)
            form_->selectTopic(FeedbackTopic::idea);
        form_->updateText(QString(length, QLatin1Char('h')));
        form_->updateEmail(email);
        auto* hintLabel = namedChild<QLabel>(tab.get(), "sendHint");
        QCOMPARE(hintLabel->isVisibleTo(tab.get()), !hint.isEmpty());
        if (!hint.isEmpty())
            QCOMPARE(hintLabel->text(), L10n::text(hint));
        QCOMPARE(namedChild<QPushButton>(tab.get(), "sendButton")->isEnabled(), sendEnabled);
        // The error beside the address does not wait its turn as the hint does: in the row with a
        // bad address and no topic, the hint asks for the topic while this error is visible too.
        QCOMPARE(namedChild<QLabel>(tab.get(), "emailError")->isVisibleTo(tab.get()), email == "x@");
    }

    void topicPickerFollowsTheForm()
    {
        auto tab = makeTab();
        auto* picker = namedChild<QComboBox>(tab.get(), "topicPicker");
        QStringList entries;
        for (int i = 0; i < picker->count(); ++i)
            entries << picker->itemText(i);
        QCOMPARE(entries, QStringList({text("feedback.topic.choose"), text("feedback.topic.bug"),
                                       text("feedback.topic.idea"), text("feedback.topic.question"),
                                       text("feedback.topic.other")}));
        QCOMPARE(picker->currentText(), text("feedback.topic.choose"));
        // Arrow keys change the current entry of a closed combo box at once, so each key press
        // reaches the form without the list being opened. The last two lines of the test go the
        // other way, from form to picker.
        picker->setFocus();
        QTest::keyClick(picker, Qt::Key_Down);
        QCOMPARE(form_->topic(), std::optional(FeedbackTopic::bug));
        QTest::keyClick(picker, Qt::Key_Down);
        QCOMPARE(form_->topic(), std::optional(FeedbackTopic::idea));
        // Choosing "choose" clears the topic.
        QTest::keyClick(picker, Qt::Key_Home);
        QCOMPARE(form_->topic(), std::nullopt);
        form_->selectTopic(FeedbackTopic::other);
        QCOMPARE(picker->currentText(), text("feedback.topic.other"));
    }

    // Typing in one view has to reach the form and the second view without being written back into
    // the editor it came from.
    void typingGoesToTheFormAndTheOtherView()
    {
        auto page = makeTab();
        auto sheet = makeTab();
        auto* editor = namedChild<QPlainTextEdit>(page.get(), "messageEditor");
        editor->setFocus();
        const QString typed = QString(QStringLiteral("abcdefghij")).repeated(20);
        QTest::keyClicks(editor, typed);
        QCOMPARE(form_->text(), typed);
        QCOMPARE(editor->toPlainText(), typed);
        // Ten letters repeated 20 times make 200 characters, so the cursor stands at the end. Had
        // the form's change signal set the editor's text again, setPlainText() would have put the
        // cursor back to 0 and cleared the undo history, which the next check looks at.
        QCOMPARE(editor->textCursor().position(), 200);
        // Undo still knows the typing: the editor was never written over.
        QVERIFY(editor->document()->isUndoAvailable());
        QCOMPARE(namedChild<QPlainTextEdit>(sheet.get(), "messageEditor")->toPlainText(), typed);

        auto* sheetEmail = namedChild<QLineEdit>(sheet.get(), "emailField");
        sheetEmail->setFocus();
        QTest::keyClicks(sheetEmail, QStringLiteral("ada@example.org"));
        QCOMPARE(form_->email(), QStringLiteral("ada@example.org"));
        QCOMPARE(sheetEmail->cursorPosition(), 15);
        QCOMPARE(namedChild<QLineEdit>(page.get(), "emailField")->text(), QStringLiteral("ada@example.org"));
    }

    void attachmentsFromDroppedFiles()
    {
        // Six files go in with the first drop, two of them good. The halved PNG still starts like
        // a PNG but breaks off, so it counts as unreadable; the text file has only the name of a
        // picture and counts as unsupported. The "%1" in its name is a place marker for
        // QString::arg(), and the message must show it unchanged.
        const QByteArray png = kit::testing::pngBytes(QSize(400, 250));
        write("one.png", png);
        write("two.jpg", kit::testing::jpegBytes(QSize(300, 300)));
        write("cut.png", png.left(png.size() / 2));
        write("100%1 notes.png", "not an image\n");
        // Opening a pipe for reading can block until someone writes to it. The test can only get
        // past its wait if the reader turns the pipe away instead of waiting on it.
        QVERIFY(kit::testing::makeFifo(dir_->filePath("pipe.png")));
        // 1 << 30 bytes is 1 GiB. As a sparse file it reports that size while taking up hardly any
        // disk space.
        QVERIFY(kit::testing::writeSparseFile(dir_->filePath("huge.png"), qint64(1) << 30));
        write("three.png", png);
        write("four.png", png);

        auto tab = makeTab();
        auto* tile = namedChild<ScreenshotAddTile>(tab.get(), "addScreenshotsTile");
        QVERIFY(tile->isExpanded());
        QVERIFY(dropOn(tile, {file("one.png"), file("cut.png"), file("100%1 notes.png"), file("two.jpg"),
                              file("pipe.png"), file("huge.png")}));
        // Placeholders for files being read vanish one by one as results come in, so zero means
        // that each of the six has been either attached or refused.
        QTRY_COMPARE(readingCount(tab.get()), 0);
        QCOMPARE(form_->screenshots().size(), 2);
        QCOMPARE(thumbnailCount(tab.get()), 2);
        // One line for each refused file, in the order of the drop, with the accepted ones passed
        // over.
        QCOMPARE(
            lineTexts(tab.get()),
            QStringList(
                {FeedbackText::message(kit::FeedbackScreenshotFailure::Kind::unreadable, "cut.png"),
                 FeedbackText::message(kit::FeedbackScreenshotFailure::Kind::unsupported, "100%1 notes.png"),
                 FeedbackText::message(kit::FeedbackScreenshotFailure::Kind::unreadable, "pipe.png"),
                 FeedbackText::message(kit::FeedbackScreenshotFailure::Kind::tooLarge, "huge.png")}));
        QVERIFY(lineTexts(tab.get()).at(1).contains(QStringLiteral("100%1 notes.png")));
        // With thumbnails present the tile shrinks, but it stays visible while there is room for
        // another picture.
        QVERIFY(!tile->isExpanded());
        QVERIFY(tile->isVisibleTo(tab.get()));

        // A web link alone changes nothing, not even the lines.
        QVERIFY(!dropOn(tile, {QUrl(QStringLiteral("https://example.org/shot.png"))}));
        QCOMPARE(lineTexts(tab.get()).size(), 4);

        // Two pictures are attached and three is the most allowed, so three.png takes the last
        // place and four.png is refused. The four lines from the earlier drop give way to the one
        // new line, and the tile hides because nothing more fits.
        QVERIFY(dropOn(tile, {file("three.png"), file("four.png")}));
        QTRY_COMPARE(readingCount(tab.get()), 0);
        QCOMPARE(thumbnailCount(tab.get()), 3);
        QCOMPARE(
            lineTexts(tab.get()),
            QStringList({FeedbackText::message(kit::FeedbackScreenshotFailure::Kind::tooMany, "four.png")}));
        QVERIFY(!tile->isVisibleTo(tab.get()));

        // Removing any one clears every line and brings the tile back.
        auto* remove =
            tab->findChildren<ScreenshotRemoveButton*>(QStringLiteral("removeScreenshotButton")).first();
        // Thumbnails keep the order of attachment, so the first button belongs to one.png. The
        // form changes at once with the click, while the tab's thumbnails are waited for.
        QCOMPARE(remove->accessibleName(),
                 L10n::format(u"feedback.screenshot.remove", {QStringLiteral("one.png")}));
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(form_->screenshots().size(), 2);
        QTRY_COMPARE(thumbnailCount(tab.get()), 2);
        QVERIFY(lineTexts(tab.get()).isEmpty());
        QVERIFY(tile->isVisibleTo(tab.get()));
    }

    void aLargeFileIsReadWhileTheWindowRunsOn()
    {
        // At the decoded bound: as large as an accepted picture gets.
        write("big.png", kit::testing::flatPngBytes(QSize(8192, 8192), 8, 4));
        auto tab = makeTab();
        // A timer with interval 0 fires each time the event loop comes round, so the count
        // measures how often the loop ran while the picture was being read.
        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(0);
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start();
        // Stays at -1 if no picture is ever attached, which fails the check for at least 3 further
        // down. Otherwise it holds the number of ticks at the moment the form took the picture. A
        // read on the main thread would hold up the timer and leave the number near 0.
        int ticksWhenAttached = -1;
        connect(form_.get(), &FeedbackForm::screenshotsChanged, this, [&] { ticksWhenAttached = ticks; });

        QVERIFY(dropOn(namedChild<ScreenshotAddTile>(tab.get(), "addScreenshotsTile"), {file("big.png")}));
        // Shown as being read at once, and so told to the accessibility tree.
        QCOMPARE(readingCount(tab.get()), 1);
        QCOMPARE(thumbnailCount(tab.get()), 0);
        QVERIFY(!namedChild<QPushButton>(tab.get(), "sendButton")->isEnabled());
        auto* reading = namedChild<ScreenshotThumbnail>(tab.get(), "readingScreenshot");
        QAccessibleInterface* readingIface = QAccessible::queryAccessibleInterface(reading);
        QCOMPARE(readingIface->role(), QAccessible::ProgressBar);
        QCOMPARE(readingIface->text(QAccessible::Name),
                 L10n::format(u"feedback.screenshot.reading", {QStringLiteral("big.png")}));
        QCOMPARE(QAccessible::queryAccessibleInterface(reading->removeButton())->text(QAccessible::Name),
                 L10n::format(u"feedback.screenshot.remove", {QStringLiteral("big.png")}));
        QVERIFY(reading->grab().save(QStringLiteral(TREVALO_BINARY_DIR "/screenshots/feedback-reading.png")));

        // Decoding 8192 by 8192 pixels can be slow on a busy machine, hence up to two minutes. The
        // wait ends as soon as the thumbnail is there.
        QTRY_COMPARE_WITH_TIMEOUT(thumbnailCount(tab.get()), 1, 120000);
        QCOMPARE(readingCount(tab.get()), 0);
        QCOMPARE(form_->screenshots().first().pixelSize, QSize(8192, 8192));
        // The event loop went on while the file was decoded.
        QVERIFY2(ticksWhenAttached >= 3, qPrintable(QString::number(ticksWhenAttached)));
        QVERIFY(lineTexts(tab.get()).isEmpty());
    }

    // A read can be given up in two ways, by its remove button or by destroying the tab. In both
    // cases the form, which outlives the tab, must end with no read counted and no picture
    // attached.
    void aReadEndsWhenRemovedOrWhenThePageGoes_data()
    {
        QTest::addColumn<bool>("closePage");
        QTest::newRow("removed") << false;
        QTest::newRow("page closed") << true;
    }
    void aReadEndsWhenRemovedOrWhenThePageGoes()
    {
        QFETCH(bool, closePage);
        write("big.png", kit::testing::flatPngBytes(QSize(8192, 8192), 8, 4));
        write("x.txt", "text");
        auto tab = makeTab();
        // Read one after the other: the text file is refused while the picture is still read.
        QVERIFY(dropOn(namedChild<ScreenshotAddTile>(tab.get(), "addScreenshotsTile"),
                       {file("x.txt"), file("big.png")}));
        // Both files get a placeholder straight away. The text file then leaves its place to a
        // refusal line, and one read is left to be interrupted below.
        QCOMPARE(readingCount(tab.get()), 2);
        QTRY_COMPARE(lineTexts(tab.get()).size(), 1);
        QCOMPARE(readingCount(tab.get()), 1);
        QCOMPARE(form_->readingScreenshots(), 1);
        if (closePage) {
            // The form counts reads on its own, so a closing tab has to take back the ones it
            // started. Otherwise the count checked below would stay at 1 with nobody left to lower
            // it.
            tab.reset();
        } else {
            auto* reading = namedChild<ScreenshotThumbnail>(tab.get(), "readingScreenshot");
            QTest::mouseClick(reading->removeButton(), Qt::LeftButton);
            // The click has its effect at once: the placeholder goes, the line about x.txt is
            // cleared with it, and the tile returns to its large form as no picture is left.
            QCOMPARE(readingCount(tab.get()), 0);
            QVERIFY(lineTexts(tab.get()).isEmpty());
            QVERIFY(namedChild<ScreenshotAddTile>(tab.get(), "addScreenshotsTile")->isExpanded());
        }
        QCOMPARE(form_->readingScreenshots(), 0);
        // Whatever the pool thread still decoded is dropped.
        QThreadPool::globalInstance()->waitForDone();
        // First the pool has to finish, then the queued events have to be delivered. Only after
        // both would a late result have had its chance to attach a picture by mistake.
        QCoreApplication::processEvents();
        QVERIFY(form_->screenshots().isEmpty());
        if (tab)
            QCOMPARE(thumbnailCount(tab.get()), 0);
    }

    void aPictureTooLargeToDecodeIsRefused()
    {
        // As many pixels as big.png, which is accepted, but with 16 where that file has 8. The
        // refusal therefore does not come from width and height alone.
        write("deep.png", kit::testing::flatPngBytes(QSize(8192, 8192), 16, 4));
        auto tab = makeTab();
        QVERIFY(dropOn(namedChild<ScreenshotAddTile>(tab.get(), "addScreenshotsTile"), {file("deep.png")}));
        QTRY_COMPARE(
            lineTexts(tab.get()),
            QStringList({FeedbackText::message(kit::FeedbackScreenshotFailure::Kind::tooLarge, "deep.png")}));
        QCOMPARE(readingCount(tab.get()), 0);
        QVERIFY(form_->screenshots().isEmpty());
    }

    void theHoverHighlightFollowsTheDrag()
    {
        auto tab = makeTab();
        auto* tile = namedChild<ScreenshotAddTile>(tab.get(), "addScreenshotsTile");
        QMimeData data;
        // This file is never written. The highlight depends on the dragged address and not on what
        // can be read from it.
        data.setUrls({file("any.png")});
        QDragEnterEvent enter(tile->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tile, &enter);
        QVERIFY(tile->isDropTargeted());
        QDragLeaveEvent leave;
        QApplication::sendEvent(tile, &leave);
        QVERIFY(!tile->isDropTargeted());
    }

    // The picker opens in the pictures folder, or the home folder without one, and never with
    // a folder's name typed in as the file to open.
    void pickerStartsInAFolder_data()
    {
        QTest::addColumn<bool>("pictures");
        QTest::newRow("with Pictures") << true;
        QTest::newRow("without Pictures") << false;
    }
    void pickerStartsInAFolder()
    {
        QFETCH(bool, pictures);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        if (pictures)
            QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Pictures")));
        // Both variables have to be set before the click, since the start folder is worked out
        // when the picker opens. The configuration folder is moved as well because a
        // user-dirs.dirs file in the real one could name another place for pictures.
        ScopedEnvironment homeVariable("HOME", home.path().toUtf8());
        ScopedEnvironment config("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
        auto tab = makeTab();
        QTest::mouseClick(namedChild<ScreenshotAddTile>(tab.get(), "addScreenshotsTile"), Qt::LeftButton);
        QFileDialog* picker = tab->attachments()->picker();
        QVERIFY(picker);
        // Compares canonical paths, so a temporary folder that is reached through a symbolic link
        // does not make equal folders look different.
        QCOMPARE(QFileInfo(picker->directory().path()).canonicalFilePath(),
                 QFileInfo(pictures ? home.filePath(QStringLiteral("Pictures")) : home.path())
                     .canonicalFilePath());
        // "fileNameEdit" is the name Qt's own dialog gives its file name field, so this lookup
        // works with the widget dialog and not with a native one.
        auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QCOMPARE(name->text(), QString());
        picker->reject();
    }

    // Follows a choice through the dialog up to the attached pictures. b.jpg and e.png pass the
    // name filter but hold plain text, so they show that the content decides and not the
    // extension.
    void pickerAttachesWhatWasChosen()
    {
        write("a.png", kit::testing::pngBytes(QSize(64, 64)));
        write("b.jpg", "plain text\n");
        write("c.jpg", kit::testing::jpegBytes(QSize(48, 32)));
        write("d.gif", "GIF89a");
        write("e.png", "not a picture\n");
        auto tab = makeTab();
        auto* attachments = tab->attachments();
        QTest::mouseClick(namedChild<ScreenshotAddTile>(tab.get(), "addScreenshotsTile"), Qt::LeftButton);
        QFileDialog* picker = attachments->picker();
        QVERIFY(picker);
        QVERIFY(attachments->isChoosingScreenshots());
        QCOMPARE(picker->fileMode(), QFileDialog::ExistingFiles);
        // One filter for both kinds, chosen from the start: JPEGs show beside PNGs.
        QCOMPARE(picker->nameFilters(), QStringList({"Images (*.png *.jpg *.jpeg)"}));
        QCOMPARE(picker->selectedNameFilter(), QStringLiteral("Images (*.png *.jpg *.jpeg)"));
        // The event loop goes on while it is open: the dialog does not block.
        bool ticked = false;
        QTimer::singleShot(0, this, [&] { ticked = true; });
        QTRY_VERIFY(ticked);

        // The names typed below have no path and are looked up in this folder, so it has to be set
        // before they are accepted.
        picker->setDirectory(dir_->path());
        auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        // Both kinds are listed under the one filter; other files are not.
        picker->resize(720, 440);
        picker->show();
        QTRY_VERIFY(picker->findChild<QAbstractItemView*>(QStringLiteral("listView")));
        auto* files = picker->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        QTRY_COMPARE(files->model()->rowCount(files->rootIndex()), 4);  // d.gif is filtered out
        QVERIFY(picker->grab().save(
            QStringLiteral(TREVALO_BINARY_DIR "/screenshots/feedback-picker-filter.png")));
        // Several files are entered as quoted names with spaces between them, the form in which
        // the dialog itself writes a multiple selection.
        name->setText(QStringLiteral("\"a.png\" \"b.jpg\" \"c.jpg\" \"e.png\""));
        // QFileDialog declares accept() as protected, so it is called by name through the
        // meta-object.
        QVERIFY(QMetaObject::invokeMethod(picker, "accept"));
        QTRY_VERIFY(!attachments->isChoosingScreenshots());
        QTRY_COMPARE(readingCount(tab.get()), 0);
        QCOMPARE(form_->screenshots().size(), 2);
        // b.jpg was refused between the two good files and leaves no gap: c.jpg directly follows
        // a.png, at index 1.
        QCOMPARE(form_->screenshots().at(1).name, QStringLiteral("c.jpg"));
        // Every refused file is named on its own line, in the order of the pick.
        QCOMPARE(
            lineTexts(tab.get()),
            QStringList({FeedbackText::message(kit::FeedbackScreenshotFailure::Kind::unsupported, "b.jpg"),
                         FeedbackText::message(kit::FeedbackScreenshotFailure::Kind::unsupported, "e.png")}));

        // A choice holding a place that is no local file is the picker's failure.
        QTest::mouseClick(namedChild<ScreenshotAddTile>(tab.get(), "addScreenshotsTile"), Qt::LeftButton);
        picker = attachments->picker();
        QVERIFY(picker);
        picker->reject();
        QTRY_VERIFY(!attachments->isChoosingScreenshots());
        // Calls the handler directly, as the dialog could hardly be made to return such a mixture.
        // One remote address spoils the whole choice: a.png would still fit as the third picture
        // but is not attached, and the earlier lines give way to the single picker error.
        attachments->pickerChose({file("a.png"), QUrl(QStringLiteral("https://example.org/x.png"))});
        QCOMPARE(lineTexts(tab.get()), QStringList({text("feedback.screenshot.pickerError")}));
        QCOMPARE(form_->screenshots().size(), 2);
    }

    // Takes one form through a failed send, a second send that succeeds, and a fresh start, with
    // two tabs watching. Each step is checked for what has to change and for what has to survive
    // it.
    void sendingFailingAndConfirming()
    {
        write("a.png", kit::testing::pngBytes(QSize(64, 64)));
        write("x.txt", "text");
        sender_->holds = true;
        auto page = makeTab();
        auto sheet = makeTab();
        fillSendable();
        QVERIFY(dropOn(namedChild<ScreenshotAddTile>(page.get(), "addScreenshotsTile"),
                       {file("a.png"), file("x.txt")}));
        QTRY_COMPARE(readingCount(page.get()), 0);
        QCOMPARE(lineTexts(page.get()).size(), 1);

        QTest::mouseClick(namedChild<QPushButton>(page.get(), "sendButton"), Qt::LeftButton);
        QCOMPARE(form_->state(), FeedbackSendState::sending());
        // Only the fields are locked during a send; the footer with its progress text and the
        // introduction stay enabled. The other tab is locked too, though the click happened in
        // this one, because the lock follows the form's state.
        QVERIFY(!namedChild<QWidget>(page.get(), "feedbackFormSection")->isEnabled());
        QVERIFY(namedChild<QWidget>(page.get(), "feedbackFooter")->isEnabled());
        QVERIFY(namedChild<QLabel>(page.get(), "feedbackIntro")->isEnabled());
        QVERIFY(namedChild<QWidget>(page.get(), "sendingStatus")->isVisibleTo(page.get()));
        QVERIFY(!namedChild<QLabel>(page.get(), "sendHint")->isVisibleTo(page.get()));
        QVERIFY(!namedChild<QWidget>(sheet.get(), "feedbackFormSection")->isEnabled());
        // A drop while sending is refused, though the tile is there.
        QVERIFY(!dropOn(namedChild<ScreenshotAddTile>(page.get(), "addScreenshotsTile"), {file("a.png")}));
        QCOMPARE(form_->screenshots().size(), 1);

        sender_->finish(FeedbackSendFailure::offline);
        // The outcome comes back to the form through the event loop, so the state is waited for
        // and not read straight after finish().
        QTRY_COMPARE(form_->state(), FeedbackSendState::failed(FeedbackSendFailure::offline));
        QVERIFY(namedChild<QWidget>(page.get(), "feedbackFormSection")->isEnabled());
        QVERIFY(namedChild<QWidget>(page.get(), "sendFailure")->isVisibleTo(page.get()));
        QCOMPARE(namedChild<ui::StatusLine>(page.get(), "sendFailure")->text(),
                 text("feedback.error.offline"));
        QVERIFY(!namedChild<QWidget>(page.get(), "sendingStatus")->isVisibleTo(page.get()));
        // A failure must cost the user nothing: the refusal line, the picture and the 60
        // characters are still there for another try.
        QCOMPARE(lineTexts(page.get()).size(), 1);
        QCOMPARE(form_->screenshots().size(), 1);
        QCOMPARE(form_->text(), QString(60, QLatin1Char('m')));

        QTest::mouseClick(namedChild<QPushButton>(page.get(), "sendButton"), Qt::LeftButton);
        // The old failure disappears as the new send starts, before its outcome is known.
        QVERIFY(!namedChild<QWidget>(page.get(), "sendFailure")->isVisibleTo(page.get()));
        sender_->finish(std::nullopt);
        QTRY_COMPARE(form_->state(), FeedbackSendState::sent());
        for (FeedbackTab* tab : {page.get(), sheet.get()}) {
            QVERIFY(namedChild<QWidget>(tab, "feedbackConfirmation")->isVisibleTo(tab));
            QVERIFY(!namedChild<QWidget>(tab, "feedbackFormPage")->isVisibleTo(tab));
            QVERIFY(!namedChild<QPushButton>(tab, "sendButton")->isVisibleTo(tab));
        }
        QTRY_VERIFY(page->attachments()->failures().isEmpty());

        // Pressed in the second tab, yet both return to an empty form: the reset is done on the
        // form, and index 0 is the picker's "choose" entry.
        QTest::mouseClick(namedChild<QPushButton>(sheet.get(), "sendAnotherButton"), Qt::LeftButton);
        for (FeedbackTab* tab : {page.get(), sheet.get()}) {
            QVERIFY(namedChild<QWidget>(tab, "feedbackFormPage")->isVisibleTo(tab));
            QCOMPARE(namedChild<QPlainTextEdit>(tab, "messageEditor")->toPlainText(), QString());
            QCOMPARE(namedChild<QComboBox>(tab, "topicPicker")->currentIndex(), 0);
            QCOMPARE(thumbnailCount(tab), 0);
        }
    }

    // A send belongs to the form and not to the tab that started it. The tab is destroyed while
    // the sender still holds the request, and the outcome that comes later must reach the form
    // without touching the deleted widgets.
    void destroyedWhileSending()
    {
        sender_->holds = true;
        auto tab = makeTab();
        fillSendable();
        QTest::mouseClick(namedChild<QPushButton>(tab.get(), "sendButton"), Qt::LeftButton);
        QVERIFY(sender_->waiting());
        tab.reset();
        sender_->finish(std::nullopt);
        QTRY_COMPARE(form_->state(), FeedbackSendState::sent());
    }

    // Ties each failure to its text by position in the enumeration. Adding a case breaks the
    // static_assert, and a change in the order of the values fails the position check, so the
    // table has to be kept in step by hand.
    void everyFailureShowsItsKindsText()
    {
        // The texts by position of the kit's cases.
        const char* keys[] = {
            "feedback.error.request",
            "feedback.error.request",
            "feedback.error.request",
            "feedback.error.request",
            "feedback.error.app",
            "feedback.error.request",
            "feedback.error.app",
            "feedback.error.topic",
            "feedback.error.length",
            "feedback.error.email",
            "feedback.error.screenshotCount",
            "feedback.error.endpoint",
            "feedback.error.endpoint",
            "feedback.error.requestSize",
            "feedback.error.screenshotSize",
            "feedback.error.request",
            "feedback.error.screenshotFormat",
            "feedback.error.rateLimit",
            "feedback.error.server",
            "feedback.error.server",
            "feedback.error.offline",
            "feedback.error.timedOut",
            "feedback.error.connection",
            "feedback.error.response",
        };
        static_assert(std::size(keys) == kit::feedbackSendFailureCount);
        QSet<QString> distinct;
        int position = 0;
        for (const FeedbackSendFailure failure : kit::allFeedbackSendFailures()) {
            QCOMPARE(int(failure), position);
            const QString expected = text(keys[position]);
            // A text that merely repeats its key would tell the user nothing, so the two have to
            // differ. The key is given as the message to show which entry is at fault.
            QVERIFY2(expected != QString::fromLatin1(keys[position]), keys[position]);
            QCOMPARE(FeedbackText::message(failure), expected);
            distinct.insert(expected);
            ++position;
        }
        // Of the 24 entries, request stands six times and app, endpoint and server twice each.
        // That is 5 + 1 + 1 + 1 = 8 repeats, and 24 - 8 = 16 texts. The check also catches two
        // different keys with the same wording.
        QCOMPARE(distinct.size(), 16);
    }

    // Goes through the form from entry to a finished send, using the controls mostly through their
    // accessibility interfaces, as a screen reader would. The steps build on each other: the text
    // inserted here is later needed to make Send available.
    void operableFromTheAccessibilityTree()
    {
        write("a.png", kit::testing::pngBytes(QSize(32, 32)));
        auto tab = makeTab();
        QVERIFY(QTest::qWaitForWindowExposed(tab.get()));
        const auto iface = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w); };

        QAccessibleInterface* title = iface(namedChild<QLabel>(tab.get(), "feedbackTitle"));
        QCOMPARE(title->role(), QAccessible::Heading);
        QCOMPARE(title->text(QAccessible::Name), text("tabs.feedback"));

        QAccessibleInterface* picker = iface(namedChild<QComboBox>(tab.get(), "topicPicker"));
        QCOMPARE(picker->role(), QAccessible::ComboBox);
        // Named by its entry, labelled by the heading.
        QCOMPARE(picker->text(QAccessible::Name), text("feedback.topic.choose"));
        const auto labels = picker->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), text("feedback.topic"));

        QAccessibleInterface* editor = iface(namedChild<QPlainTextEdit>(tab.get(), "messageEditor"));
        QCOMPARE(editor->role(), QAccessible::EditableText);
        QCOMPARE(editor->text(QAccessible::Name), text("feedback.message"));
        QVERIFY(editor->editableTextInterface());
        // Text put in through the interface must reach the form just as typing does. The 55
        // characters are also enough for the send further down, which needs at least 50.
        editor->editableTextInterface()->insertText(0, QString(55, QLatin1Char('e')));
        QCOMPARE(form_->textLength(), 55);

        QAccessibleInterface* email = iface(namedChild<QLineEdit>(tab.get(), "emailField"));
        QCOMPARE(email->role(), QAccessible::EditableText);
        QCOMPARE(email->text(QAccessible::Name), text("feedback.email"));

        QAccessibleInterface* diagnostics = iface(namedChild<ui::Switch>(tab.get(), "diagnosticsSwitch"));
        QCOMPARE(diagnostics->role(), QAccessible::CheckBox);
        QCOMPARE(diagnostics->text(QAccessible::Name), text("feedback.diagnostics"));
        QVERIFY(!diagnostics->state().checked);
        diagnostics->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(form_->includesDiagnostics());
        QVERIFY(diagnostics->state().checked);

        QAccessibleInterface* tile = iface(namedChild<ScreenshotAddTile>(tab.get(), "addScreenshotsTile"));
        QCOMPARE(tile->role(), QAccessible::Button);
        QCOMPARE(tile->text(QAccessible::Name), text("feedback.screenshot.add"));
        QCOMPARE(tile->text(QAccessible::Description), text("feedback.screenshot.hint"));
        tile->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Waits, because an action may take effect only after the call has returned. The same
        // holds for the other presses in this test.
        QTRY_VERIFY(tab->attachments()->isChoosingScreenshots());
        tab->attachments()->closePicker();
        QTRY_VERIFY(!tab->attachments()->isChoosingScreenshots());

        // Hands over the file without dialog or drag, since this part is about the remove button.
        tab->attachments()->attach({file("a.png")});
        QTRY_COMPARE(thumbnailCount(tab.get()), 1);
        auto* removeButton =
            tab->findChild<ScreenshotRemoveButton*>(QStringLiteral("removeScreenshotButton"));
        QAccessibleInterface* remove = iface(removeButton);
        QCOMPARE(remove->role(), QAccessible::Button);
        QCOMPARE(remove->text(QAccessible::Name),
                 L10n::format(u"feedback.screenshot.remove", {QStringLiteral("a.png")}));
        remove->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(form_->screenshots().isEmpty());

        // The topic was the last thing missing, so Send must be enabled from here on. The sender
        // does not hold in this test, and the send completes without a call to finish().
        form_->selectTopic(FeedbackTopic::question);
        QAccessibleInterface* send = iface(namedChild<QPushButton>(tab.get(), "sendButton"));
        QCOMPARE(send->text(QAccessible::Name), text("feedback.send"));
        QVERIFY(!send->state().disabled);
        send->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(form_->state(), FeedbackSendState::sent());

        QAccessibleInterface* sent = iface(namedChild<QLabel>(tab.get(), "sentTitle"));
        QCOMPARE(sent->role(), QAccessible::Heading);
        QCOMPARE(sent->text(QAccessible::Name), text("feedback.sent"));
        QAccessibleInterface* another = iface(namedChild<QPushButton>(tab.get(), "sendAnotherButton"));
        QCOMPARE(another->text(QAccessible::Name), text("feedback.send.another"));
        another->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(form_->state(), FeedbackSendState::idle());
    }

    void footerPaintsItsColours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // The footer paints its own background; its texts still show in their colours: the hint and
    // "Sending…" secondary, a failure in the error colour.
    void footerPaintsItsColours()
    {
        QFETCH(bool, dark);
        // Set before the tab is made, so that the tab is built in the appearance under test.
        apptest::showAppearance(dark);
        sender_->holds = true;
        auto tab = makeTab();
        QVERIFY(QTest::qWaitForWindowExposed(tab.get()));
        auto* hint = namedChild<QLabel>(tab.get(), "sendHint");
        const qreal hintShare = standOut(paintedText(hint), tab.get());
        // The hint shows because the form is still empty. Text painted in the primary colour would
        // come out near 1 and text lost in the background near 0, so both fall outside the bounds
        // while a secondary text of about 0.6 lies well within them.
        QVERIFY2(hintShare > 0.3 && hintShare < 0.8, qPrintable(QString::number(hintShare)));

        fillSendable();
        QTest::mouseClick(namedChild<QPushButton>(tab.get(), "sendButton"), Qt::LeftButton);
        auto* sending = namedChild<QWidget>(tab.get(), "sendingStatus");
        QTRY_VERIFY(sending->isVisible());
        const QLabel* sendingText = nullptr;
        // The status holds more than its text may suggest, so the right label is picked out by its
        // wording and the test fails if none matches.
        for (const QLabel* l : sending->findChildren<QLabel*>())
            if (l->text() == text("feedback.sending"))
                sendingText = l;
        QVERIFY(sendingText);
        // Grabbing a widget may lay it out and is not const, hence the cast for a label that was
        // found as const.
        const qreal sendingShare = standOut(paintedText(const_cast<QLabel*>(sendingText)), tab.get());
        QVERIFY2(sendingShare > 0.3 && sendingShare < 0.8, qPrintable(QString::number(sendingShare)));

        sender_->finish(FeedbackSendFailure::offline);
        auto* failure = namedChild<ui::StatusLine>(tab.get(), "sendFailure");
        QTRY_VERIFY(failure->isVisible());
        const QColor painted = paintedText(failure->findChild<QLabel*>(QStringLiteral("statusText")));
        const QColor error = StatusColors::error().resolve(tab.get());
        // Hue is measured in degrees, so 12 of 360 leaves room for smoothed edges but not for
        // another colour. Saturation has to be checked too: grey has no hue and reports -1, which
        // would pass for close to a red near 0.
        QVERIFY2(std::abs(painted.hslHue() - error.hslHue()) < 12 && painted.hslSaturationF() > 0.4,
                 qPrintable(painted.name()));
    }

    // Five stages in two appearances give ten rows. The row name becomes part of the file name, so
    // "sent-dark" is saved as feedback-sent-dark.png.
    void screenshots_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<bool>("dark");
        for (const char* stage : {"empty", "thumbnails", "sending", "failed", "sent"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1-light").arg(stage)))
                << QString::fromLatin1(stage) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1-dark").arg(stage)))
                << QString::fromLatin1(stage) << true;
        }
    }
    // Produces pictures to look at and compares them with nothing; it fails only if a stage can't
    // be reached or a file can't be saved. The stages build on one another: those from "sending"
    // on first go through the steps of "thumbnails".
    void screenshots()
    {
        QFETCH(QString, stage);
        QFETCH(bool, dark);
        apptest::showAppearance(dark);
        write("wide.png", kit::testing::pngBytes(QSize(640, 400)));
        write("tall.png", kit::testing::pngBytes(QSize(120, 600)));
        write("notes.png", "text\n");
        sender_->holds = true;
        auto tab = std::make_unique<FeedbackTab>(*form_);
        tab->resize(720, 820);
        tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(tab.get()));
        if (stage != "empty") {
            form_->selectTopic(FeedbackTopic::bug);
            form_->updateText(
                QStringLiteral("When the pointer crosses to the right screen it jumps to the top edge "
                               "instead of keeping its height."));
            form_->updateEmail(QStringLiteral("ada@example"));
            // One wide and one tall picture show how thumbnails deal with different shapes, and
            // the text file adds a refusal line to the image.
            tab->attachments()->attach({file("wide.png"), file("tall.png"), file("notes.png")});
            QTRY_COMPARE(readingCount(tab.get()), 0);
        }
        if (stage == "sending" || stage == "failed" || stage == "sent") {
            // The address is completed before the click, and the state check after it makes sure
            // that the send really began.
            form_->updateEmail(QStringLiteral("ada@example.org"));
            QTest::mouseClick(namedChild<QPushButton>(tab.get(), "sendButton"), Qt::LeftButton);
            QCOMPARE(form_->state(), FeedbackSendState::sending());
        }
        if (stage == "failed")
            sender_->finish(FeedbackSendFailure::timedOut);
        if (stage == "sent")
            sender_->finish(std::nullopt);
        // Gives the outcome passed to finish() time to arrive and the layout time to settle;
        // without it the picture could still show the stage before.
        QTest::qWait(150);
        const QImage image = tab->grab().toImage();
        QDir out(QStringLiteral(TREVALO_BINARY_DIR "/screenshots"));
        QVERIFY(out.mkpath(QStringLiteral(".")));
        QVERIFY(image.save(out.filePath(
            QStringLiteral("feedback-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())))));
        // Ends the send that was held for the picture, so that none is left open when the test is
        // over.
        if (stage == "sending")
            sender_->finish(std::nullopt);
    }
};

QTEST_MAIN(TestFeedbackTab)
#include "tst_feedbacktab.moc"
