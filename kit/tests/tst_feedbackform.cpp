/*
 * Checks a feedback form against a fake sender: how it counts text, judges an address, attaches
 * screenshots, decides whether it may send, and moves through its send states. Qt Test calls
 * init() before each test, and before each row of a data-driven one, so a test starts from a new
 * form and sender while the temporary folder is shared by the whole run. Screenshot tests write a
 * file there and mostly go through attachOutcome(), which turns an immediate throw and a later
 * signal into one answer. Send tests start the task through a probe, steer it with the sender's
 * holds, outcome and finish(), then compare the form's state with the messages the sender
 * recorded.
 */
#include "FakeFeedbackSender.h"
#include "FeedbackFiles.h"
#include "TaskProbe.h"
#include "kit/Feedback/FeedbackForm.h"
#include "kit/Feedback/FeedbackLimits.h"

#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using kit::FeedbackForm;
using kit::FeedbackScreenshotFailure;
using kit::FeedbackSendFailure;
using kit::FeedbackSendState;
using kit::FeedbackTopic;
using Kind = FeedbackScreenshotFailure::Kind;

// addColumn and QFETCH pass values through Qt's meta-type system, which has to know the optional
// Kind that attachesByContent uses as a column. The macro belongs at global scope, so it stands
// outside the unnamed namespace below.
Q_DECLARE_METATYPE(std::optional<FeedbackScreenshotFailure::Kind>)
Q_DECLARE_METATYPE(std::optional<FeedbackSendFailure>)

namespace {

QString repeated(const QString& piece, int times) { return piece.repeated(times); }

// The failure attaching meets, at once or once the file is read, or none when it attached.
std::optional<Kind> attachOutcome(FeedbackForm& form, const QUrl& url)
{
    // Declared outside the try block because the reading has to stay alive until it finishes:
    // deleting it would cancel the read.
    std::unique_ptr<kit::FeedbackScreenshotReading> reading;
    try {
        reading = form.attachScreenshot(url);
    } catch (const FeedbackScreenshotFailure& failure) {
        return failure.kind;
    }
    // The outer optional says whether the signal has come, the inner one what it carried. An
    // attached file therefore gives an outer value holding an empty inner one, which a single
    // optional could not tell from no answer yet.
    std::optional<std::optional<Kind>> outcome;
    QObject::connect(reading.get(), &kit::FeedbackScreenshotReading::finished,
                     [&outcome](std::optional<Kind> refusal) { outcome = refusal; });
    // qWaitFor runs the event loop while it waits, so the result can be delivered to this thread.
    // The minute is only an upper limit; the wait ends as soon as the signal arrives.
    if (!QTest::qWaitFor([&outcome] { return outcome.has_value(); }, 60000))
        QTest::qFail("the file was never read", __FILE__, __LINE__);
    // After a timeout the test is already marked failed, but this function must still return
    // something. A refusal is returned so that the caller does not take the file for attached.
    return outcome.value_or(Kind::tooMany);
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the test of the same name. A new row needs one value per column, in the order the columns
// were added.
class TestFeedbackForm : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeFeedbackSender> sender_;
    // Held by pointer so that a test can destroy the form in the middle of a read or a send and
    // watch what happens afterwards.
    std::unique_ptr<FeedbackForm> form_;
    // Counts the runs of the form's diagnostics callback, which lets tests show that nothing is
    // collected unless the person asked for it.
    int collected_ = 0;
    // One folder serves the whole run, so files left by earlier tests are still there. Names that
    // must not exist, such as gone.png and nothing.txt, must not be written by another test.
    QTemporaryDir dir_;

    QString path(const QString& name) const { return dir_.filePath(name); }
    QUrl fileUrl(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    // Sets the least a form needs to send: a topic and 60 letters, over the minimum of 50. The
    // address stays empty, which counts as valid, and diagnostics stay as they were.
    void makeSendable()
    {
        form_->selectTopic(FeedbackTopic::bug);
        form_->updateText(repeated(QStringLiteral("x"), 60));
    }

private Q_SLOTS:
    // The sender is made before the form that takes it. The test keeps its own shared pointer, so
    // the recorded messages can be read, and a held send finished, even once the form is gone.
    void init()
    {
        sender_ = std::make_shared<FakeFeedbackSender>();
        collected_ = 0;
        form_ = std::make_unique<FeedbackForm>(QStringLiteral("0.1.0"), sender_, [this] {
            ++collected_;
            kit::FeedbackDiagnostics d;
            d.appVersion = QStringLiteral("0.1.0");
            d.nodeConnected = true;
            return d;
        });
    }

    void textLengthCountsWhatAPersonSees_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("blanks and newlines only") << QStringLiteral("  \n\t  \n") << 0;
        QTest::newRow("trimmed at both ends") << QStringLiteral("  abc \n") << 3;
        QTest::newRow("inner blanks count") << QStringLiteral("a  b") << 4;
        // Four code points, two letters each followed by a combining accent, make two visible
        // characters. Counting QString units would give 4.
        QTest::newRow("combining accent is one") << QStringLiteral("e\u0301e\u0301") << 2;
        // Three emoji of two UTF-16 units each and two joiners make 8 units, yet a person sees one
        // picture, so the length is 1.
        QTest::newRow("family emoji is one")
            << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467") << 1;
        // A flag is a pair of regional indicators, 4 UTF-16 units in all. It counts as one and the
        // exclamation mark as another, giving 2.
        QTest::newRow("flag is one") << QStringLiteral("\U0001F1E9\U0001F1EA!") << 2;
        QTest::newRow("49 letters") << repeated(QStringLiteral("a"), 49) << 49;
    }
    void textLengthCountsWhatAPersonSees()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        form_->updateText(text);
        // The text comes back exactly as typed. Trimming affects only the count, so a view bound
        // to the text does not lose blanks while someone is still writing.
        QCOMPARE(form_->text(), text);
        QCOMPARE(form_->textLength(), length);
    }

    void emailRules_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        QTest::newRow("none given") << QString() << true;
        QTest::newRow("blanks only count as none") << QStringLiteral("   ") << true;
        QTest::newRow("plain address") << QStringLiteral("ada@example.org") << true;
        QTest::newRow("surrounding blanks are trimmed") << QStringLiteral(" ada@example.org ") << true;
        QTest::newRow("no at") << QStringLiteral("ada.example.org") << false;
        QTest::newRow("two ats") << QStringLiteral("ada@b@example.org") << false;
        QTest::newRow("empty local part") << QStringLiteral("@example.org") << false;
        QTest::newRow("empty domain") << QStringLiteral("ada@") << false;
        QTest::newRow("no dot in domain") << QStringLiteral("ada@localhost") << false;
        QTest::newRow("inner blank") << QStringLiteral("ada lovelace@example.org") << false;
        // "@example.org" is 12 bytes, so 242 letters before it reach exactly 254, the longest
        // accepted address. The next row has one letter more and is refused at 255.
        QTest::newRow("254 bytes") << repeated(QStringLiteral("a"), 242) + QStringLiteral("@example.org")
                                   << true;
        QTest::newRow("255 bytes") << repeated(QStringLiteral("a"), 243) + QStringLiteral("@example.org")
                                   << false;
    }
    void emailRules()
    {
        QFETCH(QString, email);
        QFETCH(bool, valid);
        form_->updateEmail(email);
        // The address is kept with its blanks even where they are ignored for validity; the
        // trimmed form appears only in the message that is sent.
        QCOMPARE(form_->email(), email);
        QCOMPARE(form_->emailIsValid(), valid);
    }

    void canSendNeedsTopicLengthAndAddress_data()
    {
        QTest::addColumn<bool>("topic");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("canSend");
        QTest::newRow("everything") << true << 50 << QString() << true;
        // 5000 characters is the last accepted length, as 50 is the first; the rows with 49 and
        // 5001 sit just outside the range.
        QTest::newRow("longest") << true << 5000 << QStringLiteral("a@b.co") << true;
        QTest::newRow("no topic") << false << 50 << QString() << false;
        QTest::newRow("too short") << true << 49 << QString() << false;
        QTest::newRow("too long") << true << 5001 << QString() << false;
        QTest::newRow("bad address") << true << 50 << QStringLiteral("nope") << false;
    }
    void canSendNeedsTopicLengthAndAddress()
    {
        QFETCH(bool, topic);
        QFETCH(int, length);
        QFETCH(QString, email);
        QFETCH(bool, canSend);
        QSignalSpy changed(form_.get(), &FeedbackForm::canSendChanged);
        // The text goes in last on purpose. A form without text cannot send, so a row with a bad
        // address or no topic never becomes sendable on the way. Were the address set last, the
        // bad one would switch canSend on and off again, and the check that no signal came would
        // fail.
        form_->updateEmail(email);
        if (topic)
            form_->selectTopic(FeedbackTopic::idea);
        form_->updateText(repeated(QStringLiteral("y"), length));
        QCOMPARE(form_->canSend(), canSend);
        // Observers hear of it: a view enables Send from this signal.
        QCOMPARE(changed.isEmpty(), !canSend);
    }

    // Filling a fresh form must hold however its property storage happens to be laid out in
    // memory, so many forms, each alive at an address of its own, are filled in turn.
    void everyFreshFormFillsSafely()
    {
        // Holding pointers keeps each form where it was built when the vector grows, and none is
        // freed before the loop ends, so no address is used twice.
        std::vector<std::unique_ptr<FeedbackForm>> forms;
        for (int i = 0; i < 300; ++i) {
            auto& form = forms.emplace_back(std::make_unique<FeedbackForm>(
                QStringLiteral("0.1.0"), sender_, [] { return kit::FeedbackDiagnostics{}; }));
            form->selectTopic(FeedbackTopic::idea);
            form->updateText(repeated(QStringLiteral("z"), 80));
            QVERIFY(form->canSend());
        }
    }

    void selectingNoTopicClearsIt()
    {
        form_->selectTopic(FeedbackTopic::question);
        QCOMPARE(form_->topic(), std::optional(FeedbackTopic::question));
        form_->selectTopic(std::nullopt);
        QCOMPARE(form_->topic(), std::nullopt);
    }

    void attachesByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<Kind>>("failure");
        // Refused rows put 0 here as a filler. It is not compared, because the test returns before
        // reaching the type.
        QTest::addColumn<int>("type");  // when attached
        const QByteArray png = kit::testing::pngBytes(QSize(320, 200));
        QTest::newRow("png") << "shot.png" << png << std::optional<Kind>()
                             << int(kit::FeedbackImageType::png);
        QTest::newRow("jpeg") << "photo.jpg" << kit::testing::jpegBytes(QSize(64, 48))
                              << std::optional<Kind>() << int(kit::FeedbackImageType::jpeg);
        // The content decides the type, not the extension: JPEG bytes under a .png name attach as
        // a JPEG and keep their file name.
        QTest::newRow("jpeg named png is a jpeg")
            << "odd.png" << kit::testing::jpegBytes(QSize(64, 48)) << std::optional<Kind>()
            << int(kit::FeedbackImageType::jpeg);
        QTest::newRow("png with no extension")
            << "screen" << png << std::optional<Kind>() << int(kit::FeedbackImageType::png);
        QTest::newRow("text named png")
            << "notes.png" << QByteArray("just some text\n") << std::optional<Kind>(Kind::unsupported) << 0;
        QTest::newRow("empty file") << "empty.png" << QByteArray() << std::optional<Kind>(Kind::unsupported)
                                    << 0;
        // The length of 10 is given because the bytes contain zeros; without it QByteArray would
        // stop at the first one and hold only 7 bytes.
        QTest::newRow("gif") << "anim.png" << QByteArray("GIF89a\x01\x00\x01\x00", 10)
                             << std::optional<Kind>(Kind::unsupported) << 0;
        QTest::newRow("truncated png")
            << "cut.png" << png.left(png.size() / 2) << std::optional<Kind>(Kind::unreadable) << 0;
        // A PNG signature is 8 bytes long, so this file is recognised as a PNG but has no picture
        // to decode. That makes it unreadable, while content of no accepted type is unsupported.
        QTest::newRow("png signature only")
            << "sig.png" << png.left(8) << std::optional<Kind>(Kind::unreadable) << 0;
        QTest::newRow("wider than 8192") << "wide.png" << kit::testing::pngBytes(QSize(8193, 2))
                                         << std::optional<Kind>(Kind::tooLarge) << 0;
        QTest::newRow("8192 wide") << "edge.png" << kit::testing::pngBytes(QSize(8192, 2))
                                   << std::optional<Kind>() << int(kit::FeedbackImageType::png);
        // Decoded whole before scaling: a 16-bit picture may take as much as the largest 8-bit one.
        QTest::newRow("16-bit 8192 square")
            << "deep.png" << kit::testing::flatPngBytes(QSize(8192, 8192), 16, 4)
            << std::optional<Kind>(Kind::tooLarge) << 0;
        // Both sides are within 8192, so only the decoded size can refuse it. Four 16-bit channels
        // take 8 bytes a pixel: 4097 x 8192 x 8 is 256 MiB plus 64 KiB, one column too many.
        QTest::newRow("16-bit just over the decoded bound")
            << "deeper.png" << kit::testing::flatPngBytes(QSize(4097, 8192), 16, 4)
            << std::optional<Kind>(Kind::tooLarge) << 0;
        QTest::newRow("16-bit small")
            << "deep-small.png" << kit::testing::flatPngBytes(QSize(640, 400), 16, 4) << std::optional<Kind>()
            << int(kit::FeedbackImageType::png);
        // One byte a pixel makes this 64 MiB decoded, well under the bound, so a picture at the
        // limit on both sides is still accepted.
        QTest::newRow("8-bit grey 8192 square")
            << "grey.png" << kit::testing::flatPngBytes(QSize(8192, 8192), 8, 1) << std::optional<Kind>()
            << int(kit::FeedbackImageType::png);
    }
    void attachesByContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<Kind>, failure);
        QFETCH(int, type);
        QVERIFY(kit::testing::writeFile(path(name), bytes));
        // The spy exists before the attempt, so it sees any change made during it: none for a
        // refusal, exactly one for a file that attaches.
        QSignalSpy changed(form_.get(), &FeedbackForm::screenshotsChanged);
        QCOMPARE(attachOutcome(*form_, fileUrl(name)), failure);
        if (failure) {
            QVERIFY(form_->screenshots().isEmpty());
            QVERIFY(changed.isEmpty());
            return;
        }
        QCOMPARE(form_->screenshots().size(), 1);
        const kit::FeedbackScreenshot shot = form_->screenshots().first();
        QCOMPARE(shot.name, name);
        // The file's own bytes are kept unchanged, not encoded again from the decoded picture.
        QCOMPARE(shot.bytes, bytes);
        QCOMPARE(int(shot.type), type);
        QVERIFY(!shot.id.isNull());
        QVERIFY(!shot.image.isNull());
        QVERIFY(shot.image.width() <= kit::FeedbackScreenshot::previewMaxSide);
        QCOMPARE(changed.size(), 1);
    }

    void refusesFromMetadataBeforeReading_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Kind>("failure");
        QTest::newRow("fifo") << "pipe.png" << Kind::unreadable;
        QTest::newRow("sparse 1 GiB") << "huge.png" << Kind::tooLarge;
        QTest::newRow("just over 10 MiB") << "big.png" << Kind::tooLarge;
        QTest::newRow("directory") << "folder.png" << Kind::unreadable;
        QTest::newRow("missing") << "gone.png" << Kind::unreadable;
        // An absolute name is used as it stands instead of being placed in the temporary folder.
        // No branch below prepares this file or the missing one.
        QTest::newRow("device") << "/dev/zero" << Kind::unreadable;
    }
    void refusesFromMetadataBeforeReading()
    {
        QFETCH(QString, name);
        QFETCH(Kind, failure);
        const QString file = name.startsWith('/') ? name : path(name);
        // Shared with the pipe's writer thread, which polls it while this thread waits for the
        // outcome; hence an atomic.
        std::atomic<bool> refused{false};
        std::thread unblocker;
        if (name == "pipe.png") {
            QVERIFY(kit::testing::makeFifo(file));
            // Should the form open the pipe blocking, a writer turns up later and hands it a PNG,
            // so a form that waited would answer with the wrong outcome instead of hanging.
            unblocker = std::thread([&refused, file] {
                // Waits up to 50 x 100 ms, five seconds, and gives up early once the outcome is
                // known, so a passing run is not held up.
                for (int i = 0; i < 50 && !refused; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (refused)
                    return;
                // Opening a pipe for writing normally blocks until a reader appears. With
                // O_NONBLOCK it fails at once when there is none, so this thread always ends and
                // can be joined.
                const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    const QByteArray png = kit::testing::pngBytes(QSize(4, 4));
                    [[maybe_unused]] auto written = ::write(fd, png.constData(), png.size());
                    ::close(fd);
                }
            });
        } else if (name == "huge.png") {
            QVERIFY(kit::testing::writeSparseFile(file, qint64(1) << 30));
        } else if (name == "big.png") {
            // A real PNG at its start: only the size can refuse it.
            QByteArray bytes = kit::testing::pngBytes(QSize(8, 8));
            // One byte over the limit, filled with zeros after the valid picture, which pins the
            // refusal to the exact boundary.
            bytes.resize(kit::feedbackLimits::screenshotMaxBytes + 1, '\0');
            QVERIFY(kit::testing::writeFile(file, bytes));
        } else if (name == "folder.png") {
            QVERIFY(QDir(dir_.path()).mkdir(name));
        }
        const std::optional<Kind> outcome = attachOutcome(*form_, QUrl::fromLocalFile(file));
        // Set before the join so that the thread leaves its loop. The join comes before the
        // comparisons because a failed QCOMPARE returns from the test, and destroying a
        // std::thread that is still joinable ends the program.
        refused = true;
        if (unblocker.joinable())
            unblocker.join();
        QCOMPARE(outcome, std::optional(failure));
        QVERIFY(form_->screenshots().isEmpty());
    }

    void aFourthIsTooManyAndANonLocalURLUnreadable()
    {
        QVERIFY(kit::testing::writeFile(path("a.png"), kit::testing::pngBytes(QSize(10, 10))));
        // Tried while the form is still empty, so the refusal can only come from the URL and not
        // from the count.
        QCOMPARE(attachOutcome(*form_, QUrl(QStringLiteral("https://example.org/a.png"))),
                 std::optional(Kind::unreadable));
        for (int i = 0; i < kit::feedbackLimits::maxScreenshots; ++i)
            QCOMPARE(attachOutcome(*form_, fileUrl("a.png")), std::nullopt);
        // Counted before the file is looked at: even a file that does not exist is one too many.
        QCOMPARE(attachOutcome(*form_, fileUrl("a.png")), std::optional(Kind::tooMany));
        // Unreadable would be the answer if the file were looked at first; getting tooMany shows
        // the order of the two checks.
        QCOMPARE(attachOutcome(*form_, fileUrl("nothing.txt")), std::optional(Kind::tooMany));
        const auto shots = form_->screenshots();
        QCOMPARE(shots.size(), 3);
        QVERIFY(shots[0].id != shots[1].id && shots[1].id != shots[2].id);

        // Removing the middle one shows that the id picks the screenshot, that the others keep
        // their order, and that the freed place can be used again.
        form_->removeScreenshot(shots[1].id);
        QCOMPARE(form_->screenshots().size(), 2);
        QCOMPARE(form_->screenshots()[0].id, shots[0].id);
        QCOMPARE(form_->screenshots()[1].id, shots[2].id);
        QCOMPARE(attachOutcome(*form_, fileUrl("a.png")), std::nullopt);
    }

    void aReadUnderWayHoldsItsPlaceAndTheSend()
    {
        QVERIFY(kit::testing::writeFile(path("a.png"), kit::testing::pngBytes(QSize(10, 10))));
        makeSendable();
        QVERIFY(form_->canSend());
        auto first = form_->attachScreenshot(fileUrl("a.png"));
        auto second = form_->attachScreenshot(fileUrl("a.png"));
        QCOMPARE(form_->readingScreenshots(), 2);
        // Sending now would lose the screenshots still being read.
        QVERIFY(!form_->canSend());
        auto third = form_->attachScreenshot(fileUrl("a.png"));
        // Three reads are under way here, and they count towards the limit of three just as
        // attached screenshots do. Otherwise several quick picks could together exceed it.
        QCOMPARE(attachOutcome(*form_, fileUrl("a.png")), std::optional(Kind::tooMany));

        // Deleting a reading cancels it: it never lands, and its place is free again.
        second.reset();
        third.reset();
        QCOMPARE(form_->readingScreenshots(), 1);
        // The spy is connected before wait() runs the event loop, so the first reading's signal
        // cannot slip by unseen.
        QSignalSpy landed(first.get(), &kit::FeedbackScreenshotReading::finished);
        QVERIFY(landed.wait());
        QCOMPARE(form_->screenshots().size(), 1);
        QCOMPARE(form_->readingScreenshots(), 0);
        QVERIFY(form_->canSend());
        // Lets work still running on the global thread pool end and then delivers what it posted.
        // Only after both steps does an unchanged count show that the two cancelled readings did
        // not land late.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(form_->screenshots().size(), 1);
    }

    void aReadOutlivingTheFormIsDropped()
    {
        QVERIFY(kit::testing::writeFile(path("a.png"), kit::testing::pngBytes(QSize(10, 10))));
        auto reading = form_->attachScreenshot(fileUrl("a.png"));
        QSignalSpy landed(reading.get(), &kit::FeedbackScreenshotReading::finished);
        form_.reset();
        // The reading belongs to the test, so it outlives the form. It still becomes finished, but
        // sends no signal, since there is no form left to attach to.
        QTRY_VERIFY(reading->isFinished());
        QVERIFY(landed.isEmpty());
    }

    void largePicturesArePreviewedSmall()
    {
        QVERIFY(kit::testing::writeFile(path("tall.png"), kit::testing::pngBytes(QSize(300, 4000))));
        QCOMPARE(attachOutcome(*form_, fileUrl("tall.png")), std::nullopt);
        const kit::FeedbackScreenshot shot = form_->screenshots().first();
        QCOMPARE(shot.pixelSize, QSize(300, 4000));
        QCOMPARE(shot.image.height(), kit::FeedbackScreenshot::previewMaxSide);
        // The longer side shrinks from 4000 to 1024, so the width becomes 300 x 1024 / 4000 =
        // 76.8. One pixel either way is allowed for rounding.
        QVERIFY(qAbs(shot.image.width() - 77) <= 1);
    }

    void sendsTheDraftAndReportsEachState()
    {
        // Keeps the send pending until finish() is called, which gives the test time to look at
        // the sending state and to press send again.
        sender_->holds = true;
        makeSendable();
        form_->updateEmail(QStringLiteral("  ada@example.org "));
        form_->updateText(QStringLiteral("  ") + repeated(QStringLiteral("z"), 60) + QStringLiteral("\n"));
        QVERIFY(form_->canSend());
        QSignalSpy states(form_.get(), &FeedbackForm::stateChanged);

        const auto probe = kit::testing::probe(form_->send());
        QCOMPARE(form_->state(), FeedbackSendState::sending());
        QVERIFY(!form_->canSend());
        // A second press while the first runs sends nothing more.
        const auto second = kit::testing::probe(form_->send());
        // Checked without waiting: a send refused because another is running completes at once,
        // while the first is still held.
        QVERIFY(second->done);
        QCOMPARE(sender_->messages.size(), 1);

        const kit::FeedbackMessage& sent = sender_->messages.first();
        QCOMPARE(sent.topic, std::optional(FeedbackTopic::bug));
        // Blanks around the text and the address, added above, are gone from the message, though
        // the form itself keeps what was typed.
        QCOMPARE(sent.text, repeated(QStringLiteral("z"), 60));
        QCOMPARE(sent.email, QStringLiteral("ada@example.org"));
        QCOMPARE(sent.appVersion, QStringLiteral("0.1.0"));
        QVERIFY(!sent.diagnostics);
        // Diagnostics are off unless switched on, so the callback is not even run, beyond the
        // message lacking them.
        QCOMPARE(collected_, 0);

        sender_->finish(std::nullopt);
        QTRY_VERIFY(probe->done);
        QCOMPARE(form_->state(), FeedbackSendState::sent());
        QVERIFY(!form_->canSend());
        // One change to sending and one to sent. The second press, made while the first was
        // running, added none.
        QCOMPARE(states.size(), 2);
        // Sent once: a further send does nothing until another message is started.
        const auto again = kit::testing::probe(form_->send());
        QVERIFY(again->done);
        QCOMPARE(sender_->messages.size(), 1);
    }

    void diagnosticsGoOnlyWhenSwitchedOn()
    {
        makeSendable();
        form_->setDiagnostics(true);
        QVERIFY(form_->includesDiagnostics());
        const auto probe = kit::testing::probe(form_->send());
        QTRY_VERIFY(probe->done);
        QCOMPARE(collected_, 1);
        QVERIFY(sender_->messages.first().diagnostics);
        QVERIFY(sender_->messages.first().diagnostics->nodeConnected);
    }

    void aFailedSendKeepsTheDraft()
    {
        QVERIFY(kit::testing::writeFile(path("a.png"), kit::testing::pngBytes(QSize(10, 10))));
        makeSendable();
        form_->updateEmail(QStringLiteral("ada@example.org"));
        form_->setDiagnostics(true);
        QCOMPARE(attachOutcome(*form_, fileUrl("a.png")), std::nullopt);
        // Copies taken before the send, so the comparisons below are against the draft as it was
        // and not against the form itself.
        const QString text = form_->text();
        const auto shots = form_->screenshots();

        sender_->outcome = FeedbackSendFailure::serverError;
        const auto probe = kit::testing::probe(form_->send());
        QTRY_VERIFY(probe->done);
        QCOMPARE(form_->state(), FeedbackSendState::failed(FeedbackSendFailure::serverError));
        QCOMPARE(form_->topic(), std::optional(FeedbackTopic::bug));
        QCOMPARE(form_->text(), text);
        QCOMPARE(form_->email(), QStringLiteral("ada@example.org"));
        QCOMPARE(form_->screenshots(), shots);
        QVERIFY(form_->includesDiagnostics());
        QVERIFY(form_->canSend());
        // startAnother only follows a success: it must not throw a failed draft away.
        form_->startAnother();
        QCOMPARE(form_->text(), text);

        // The same draft is sent again with nothing re-entered, which shows that a failed state
        // does not block a retry.
        sender_->outcome = std::nullopt;
        const auto retry = kit::testing::probe(form_->send());
        QTRY_VERIFY(retry->done);
        QCOMPARE(form_->state(), FeedbackSendState::sent());
    }

    void startAnotherKeepsAddressAndDiagnosticsChoice()
    {
        QVERIFY(kit::testing::writeFile(path("a.png"), kit::testing::pngBytes(QSize(10, 10))));
        makeSendable();
        form_->updateEmail(QStringLiteral("ada@example.org"));
        form_->setDiagnostics(true);
        QCOMPARE(attachOutcome(*form_, fileUrl("a.png")), std::nullopt);
        const auto probe = kit::testing::probe(form_->send());
        QTRY_VERIFY(probe->done);
        QCOMPARE(form_->state(), FeedbackSendState::sent());

        // Clears what belonged to the sent message, its topic, text and screenshots, and keeps
        // what describes the person's choices, so a second message does not ask for them again.
        form_->startAnother();
        QCOMPARE(form_->state(), FeedbackSendState::idle());
        QCOMPARE(form_->topic(), std::nullopt);
        QCOMPARE(form_->text(), QString());
        QCOMPARE(form_->textLength(), 0);
        QVERIFY(form_->screenshots().isEmpty());
        QCOMPARE(form_->email(), QStringLiteral("ada@example.org"));
        QVERIFY(form_->includesDiagnostics());
    }

    void sendChecksTheDraftAgain_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("topic");
        QTest::addColumn<QString>("email");
        QTest::addColumn<FeedbackSendFailure>("failure");
        QTest::newRow("no topic") << "0.1.0" << false << QString() << FeedbackSendFailure::topicMissing;
        QTest::newRow("bad address") << "0.1.0" << true << "a@b" << FeedbackSendFailure::emailInvalid;
        QTest::newRow("no version") << "" << true << QString() << FeedbackSendFailure::appVersionMissing;
        QTest::newRow("version is a word")
            << "unknown" << true << QString() << FeedbackSendFailure::appVersionInvalid;
    }
    void sendChecksTheDraftAgain()
    {
        QFETCH(QString, version);
        QFETCH(bool, topic);
        QFETCH(QString, email);
        QFETCH(FeedbackSendFailure, failure);
        // Built here because the version is fixed at construction. Its diagnostics callback is
        // empty, which is enough while diagnostics stay switched off.
        FeedbackForm form(version, sender_, {});
        if (topic)
            form.selectTopic(FeedbackTopic::other);
        form.updateText(repeated(QStringLiteral("w"), 80));
        form.updateEmail(email);
        // send() is called without asking canSend() first, so the form has to check the draft
        // itself and report the reason as a failed state.
        const auto probe = kit::testing::probe(form.send());
        QTRY_VERIFY(probe->done);
        QCOMPARE(form.state(), FeedbackSendState::failed(failure));
        // The check comes before the sender is used: a refused draft leaves no message there.
        QVERIFY(sender_->messages.isEmpty());
    }

    void destroyedWhileSending()
    {
        sender_->holds = true;
        makeSendable();
        const auto probe = kit::testing::probe(form_->send());
        QVERIFY(sender_->waiting());
        // The form goes away while its send is suspended in the sender. Finishing afterwards must
        // still complete the task without an error, so the resumed send must not depend on the
        // form being alive.
        form_.reset();
        sender_->finish(std::nullopt);
        QTRY_VERIFY(probe->done);
        QVERIFY(!probe->error);
    }
};

// Runs the tests with a QCoreApplication only, so the form and its image decoding have to work
// here without a GUI application.
QTEST_GUILESS_MAIN(TestFeedbackForm)
#include "tst_feedbackform.moc"
