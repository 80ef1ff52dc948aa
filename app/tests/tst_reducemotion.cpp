// Reduce motion follows the desktop while the application runs, without waiting for it.
#include "Aurora/AuroraWordmark.h"
#include "L10n.h"
#include "ReduceMotion.h"
#include "ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using kit::StatusChip;

namespace {

// Creates the folders on the way and replaces any earlier content. True only if every byte was
// accepted; the file is closed on return, so a reader can see the text from then on.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool appendLine(const QString& path, const QByteArray& line)
{
    QFile f(path);
    // The newline ends the line for whoever reads it as it arrives, and it accounts for the extra
    // byte in the comparison.
    return f.open(QIODevice::WriteOnly | QIODevice::Append) && f.write(line + '\n') == line.size() + 1;
}

// A stand-in for gsettings: `get` answers slowly with the text of `value`, `monitor` prints
// each line of `changes`, those appended later too.
class FakeGsettings {
public:
    FakeGsettings()
    {
        // The file has to exist before the monitor command starts to follow it.
        writeFile(changes(), {});
        // The value is read after the pause, so get reports what the file holds a second later.
        // With exec, tail takes the shell's place, and stopping the started process stops tail
        // itself. Its options print from the first line and keep following the file by name.
        writeFile(program(), "#!/bin/sh\n"
                             "case \"$1\" in\n"
                             "get) sleep 1; cat '"
                                 + value().toUtf8()
                                 + "' ;;\n"
                                   "monitor) exec tail -n +1 -F '"
                                 + changes().toUtf8()
                                 + "' ;;\n"
                                   "esac\n");
        // Without the execute bit the script could not be started as a program.
        QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString folder() const { return dir_.path(); }
    QString program() const { return dir_.filePath(QStringLiteral("gsettings")); }
    QString value() const { return dir_.filePath(QStringLiteral("value")); }
    QString changes() const { return dir_.filePath(QStringLiteral("changes")); }
    bool answer(const QByteArray& text) const { return writeFile(value(), text + '\n'); }
    bool change(bool animations) const
    {
        // Same form as gsettings prints, key, colon and value, which is what parseMonitorLine
        // takes apart.
        return appendLine(changes(), animations ? "enable-animations: true" : "enable-animations: false");
    }

private:
    QTemporaryDir dir_;
};

}  // namespace

class TestReduceMotion : public QObject {
    Q_OBJECT

    // The process's own monitor, pointed at stand-ins before anything starts it.
    FakeGsettings desktop_;
    QTemporaryDir config_;
    // Pointers, because the variables are to be set in initTestCase and kept until the test object
    // goes.
    std::unique_ptr<ScopedEnvironment> path_;
    std::unique_ptr<ScopedEnvironment> configHome_;
    std::unique_ptr<ScopedEnvironment> override_;

private Q_SLOTS:
    void initTestCase()
    {
        L10n::install(*QCoreApplication::instance());
        QVERIFY(desktop_.answer("true"));
        path_ = std::make_unique<ScopedEnvironment>("PATH", desktop_.folder().toUtf8() + ":/usr/bin:/bin");
        configHome_ = std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", config_.path().toUtf8());
        override_ = std::make_unique<ScopedEnvironment>("TREVALO_REDUCE_MOTION", std::nullopt);
    }

    void monitorLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("expected");
        // The sense flips: animations off means reduced, 1, and animations on means 0. A line that
        // says nothing about the setting gives -1, so it can be told apart from a clear answer.
        QTest::newRow("off") << QByteArray("enable-animations: false") << 1;
        QTest::newRow("on") << QByteArray("enable-animations: true") << 0;
        QTest::newRow("another key") << QByteArray("gtk-theme: false") << -1;
        QTest::newRow("no value") << QByteArray("enable-animations:") << -1;
    }
    void monitorLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, expected);
        QCOMPARE(ReduceMotion::parseMonitorLine(line.constData()), expected);
    }

    // An answer that takes longer than any wait on the window thread would allow still counts,
    // and each later change is followed.
    void gsettingsAnswersAndChangesAreFollowed()
    {
        FakeGsettings desktop;
        QVERIFY(desktop.answer("false"));
        QTemporaryDir config;
        ReduceMotion::Monitor monitor(desktop.program(), config.path());
        QSignalSpy changed(&monitor, &ReduceMotion::Monitor::changed);
        // The answer is at least a second away, so a monitor that is already reduced here could
        // not have got it from gsettings. It also shows that building the monitor does not wait
        // for the program.
        QVERIFY(!monitor.reduced());
        QTRY_VERIFY_WITH_TIMEOUT(monitor.reduced(), 10000);
        // One signal for the first answer, then one for each of the two changes below, three in
        // all.
        QCOMPARE(changed.count(), 1);

        QVERIFY(desktop.change(true));
        QTRY_VERIFY_WITH_TIMEOUT(!monitor.reduced(), 10000);
        QVERIFY(desktop.change(false));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.reduced(), 10000);
        QCOMPARE(changed.count(), 3);
    }

    void gsettingsOutranksTheGtkFile()
    {
        FakeGsettings desktop;
        // The two sources are made to disagree, gsettings for animations and the file against
        // them, so the result shows which one decided.
        QVERIFY(desktop.answer("true"));
        QTemporaryDir config;
        QVERIFY(writeFile(config.filePath(QStringLiteral("gtk-3.0/settings.ini")),
                          "[Settings]\ngtk-enable-animations=0\n"));
        ReduceMotion::Monitor monitor(desktop.program(), config.path());
        // The file answers at once; gsettings, once it has answered, decides.
        QVERIFY(monitor.reduced());
        // The file has not changed in between; the switch can only come from the late answer.
        QTRY_VERIFY_WITH_TIMEOUT(!monitor.reduced(), 10000);
    }

    void gtkFileIsFollowed()
    {
        QTemporaryDir config;
        // With no program to ask, the file is the only source left.
        ReduceMotion::Monitor monitor(QString(), config.path());
        QVERIFY(!monitor.reduced());
        // Made after the start, folder and all.
        const QString file = config.filePath(QStringLiteral("gtk-3.0/settings.ini"));
        // Neither the folder nor the file existed when the monitor started, so it has to notice
        // them being created.
        QVERIFY(writeFile(file, "[Settings]\ngtk-enable-animations=false\n"));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.reduced(), 10000);
        // Replaced as editors do.
        const QString replacement = file + QStringLiteral(".new");
        QVERIFY(writeFile(replacement, "[Settings]\ngtk-enable-animations=true\n"));
        // For a moment there is no file, and then a different one under the same name. Following
        // has to survive the loss of the old file.
        QVERIFY(QFile::remove(file) && QFile::rename(replacement, file));
        QTRY_VERIFY_WITH_TIMEOUT(!monitor.reduced(), 10000);
        // Written in place after the swap, which shows that the new file is followed as well. It
        // also covers 0 as a second spelling of false.
        QVERIFY(writeFile(file, "[Settings]\ngtk-enable-animations=0\n"));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.reduced(), 10000);
    }

    // The wordmark's bands stop and start again as the desktop setting changes.
    void wordmarkFollowsTheDesktop()
    {
        QWidget window;
        window.resize(400, 60);
        // The window owns the wordmark as its child and deletes it at the end of the test.
        auto* wordmark = new AuroraWordmark(&window);
        wordmark->setCurtainWidth(60);
        wordmark->setChip(StatusChip::sharing(2, 3, false));
        wordmark->setRunning(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The band has to be moving first, otherwise its standing still later would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(wordmark->leftBand()->isTicking(), 5000);

        QVERIFY(desktop_.change(false));
        QTRY_VERIFY_WITH_TIMEOUT(!wordmark->isAnimated(), 10000);
        // The parameters must have changed together with isAnimated(), so they are checked at
        // once. Ticking may take a little longer to run out and gets a wait of its own.
        QVERIFY(!wordmark->leftBand()->parameters().animated
                && !wordmark->rightBand()->parameters().animated);
        QTRY_VERIFY_WITH_TIMEOUT(!wordmark->leftBand()->isTicking() && !wordmark->rightBand()->isTicking(),
                                 5000);

        QVERIFY(desktop_.change(true));
        // The reverse order of events: the flag returns first, then both bands begin to tick
        // again.
        QTRY_VERIFY_WITH_TIMEOUT(wordmark->leftBand()->parameters().animated, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(wordmark->leftBand()->isTicking() && wordmark->rightBand()->isTicking(),
                                 5000);

        // The override still decides over the desktop.
        QVERIFY(desktop_.change(false));
        // Waits until the desktop's wish for less motion has arrived. Otherwise the checks below
        // could pass on the earlier setting and say nothing about the override.
        QTRY_VERIFY_WITH_TIMEOUT(ReduceMotion::monitor().reduced(), 10000);
        ScopedEnvironment forced("TREVALO_REDUCE_MOTION", "0");
        // The monitor still reports reduced at this point, so only the variable can make this
        // false. The wordmark follows the combined answer, not the monitor alone.
        QVERIFY(!ReduceMotion::enabled());
        QVERIFY(wordmark->isAnimated());
    }
};

QTEST_MAIN(TestReduceMotion)
#include "tst_reducemotion.moc"
