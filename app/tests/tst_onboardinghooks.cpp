/*
 * Exercises the real onboarding hooks and the help page lookup they depend on, while catching what
 * would reach outside the test. File URLs go to a recorder that is emptied before each test, and
 * quit requests are swallowed by an event filter. Opening a page and quitting are posted to the
 * main thread, so the tests check the hook's return value first and then run the event loop to see
 * the effect. The last test also registers a single-instance object and checks that a relaunch
 * gives up its name only when the new process has started.
 */
#include "Launch/HelpPage.h"
#include "Launch/OnboardingHooks.h"
#include "Launch/SingleInstance.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QEvent>

#include <thread>

namespace {

// Stands in for the desktop: records every file URL the application asks to open.
class OpenRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // setUrlHandler calls this by its name, so renaming it breaks the recording without a compile
    // error.
    void open(const QUrl& url) { opened.append(url); }
};

// Creates the missing parent folders first, because opening a file for writing does not. True only
// if something was actually written.
bool writeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("<html></html>") > 0;
}

// Catches the application's quit request so the test sees it and keeps running.
class QuitWatcher : public QObject {
public:
    bool quitRequested = false;

protected:
    // Installed on the application object, this sees the events of every object in the main
    // thread, hence the check of the receiver. Returning true stops the event there; passed on, it
    // would end the event loop before the test's own exit.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::Quit) {
            quitRequested = true;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

class TestOnboardingHooks : public QObject {
    Q_OBJECT

private:
    // Shared by all tests and removed with the test object, so files written by one test are still
    // there for the next.
    QTemporaryDir dir_;
    OpenRecorder recorder_;

    // Waits until everything posted before this call has run on the main thread.
    static void drainPosted()
    {
        // Needed before checking that nothing was opened: without running the loop, an open that
        // was wrongly posted would still be waiting and the check would pass. Events queued to the
        // same object arrive in order, so once this one has run the earlier ones have too.
        bool reached = false;
        QMetaObject::invokeMethod(
            qApp, [&reached] { reached = true; }, Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(reached, 10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder_, "open");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    void init() { recorder_.opened.clear(); }

    // The other tests call these members directly, and calling an empty std::function throws, so
    // their presence is checked on its own first.
    void hooksArePresent()
    {
        const kit::OnboardingSystem system = Main::onboardingHooks();
        QVERIFY(system.bundleURL);
        QVERIFY(system.registration);
        QVERIFY(system.mover);
        QVERIFY(system.openAccessibilitySettings);
        QVERIFY(system.relaunch);
        const QUrl bundle = system.bundleURL();
        QVERIFY(bundle.isLocalFile());
        QVERIFY(QFileInfo(bundle.toLocalFile()).isExecutable());
        // Compared in canonical form, so that a symbolic link on the way to the binary makes no
        // difference.
        QCOMPARE(QFileInfo(bundle.toLocalFile()).canonicalFilePath(),
                 QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    }

    void findHelpPage_data()
    {
        QTest::addColumn<QString>("page");  // where the page lies, under the root; empty: nowhere
        QTest::addColumn<bool>("found");
        QTest::newRow("installed beside bin/") << "prefix/share/trevalo/help/input-access.html" << true;
        // The page exists in this row, but not where an installation puts it, so the lookup must
        // not pick it up.
        QTest::newRow("only in a source tree") << "src/packaging/help/input-access.html" << false;
        QTest::newRow("nowhere") << QString() << false;
    }
    void findHelpPage()
    {
        QFETCH(QString, page);
        QFETCH(bool, found);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString bin = root.filePath(QStringLiteral("prefix/bin"));
        QVERIFY(QDir().mkpath(bin));
        if (!page.isEmpty())
            QVERIFY(writeFile(root.filePath(page)));
        // The lookup starts from the folder of the binary. With <root>/prefix/bin it has to give
        // <root>/prefix/share/trevalo/help/input-access.html, and an empty string when no page
        // lies there.
        const QString result = Main::findHelpPage(bin);
        if (found)
            QCOMPARE(result, QFileInfo(root.filePath(page)).absoluteFilePath());
        else
            QVERIFY2(result.isEmpty(), qPrintable(result));
    }

    // The binaries carry no path of the machine that built them to find the page by.
    void noSourcePathIsCompiledIn()
    {
        // Put together here, so that this test's own binary does not hold it whole.
        const QByteArray sourceHelp = QByteArray(TREVALO_SOURCE_DIR) + QByteArray("/packaging") + "/help";
        // The application's code may sit in a shared library beside this test, so that library is
        // searched too when it exists; otherwise only this binary is.
        QStringList binaries{QCoreApplication::applicationFilePath()};
        const QString library = QStringLiteral(TREVALO_BINARY_DIR "/app/libtrevalo_app_lib.so");
        if (QFileInfo::exists(library))
            binaries.append(library);
        for (const QString& binary : binaries) {
            QFile file(binary);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(sourceHelp), qPrintable(binary));
        }
    }

    void buildTreeFindsTheShippedPage()
    {
        const QString page = Main::installedHelpPage();
        QVERIFY2(!page.isEmpty(), "the help page was not found from the build tree");
        // canonicalFilePath() is empty for a file that does not exist, so two missing files would
        // compare equal; opening the page below rules that out.
        QCOMPARE(QFileInfo(page).canonicalFilePath(),
                 QFileInfo(QStringLiteral(TREVALO_BINARY_DIR "/share/trevalo/help/input-access.html"))
                     .canonicalFilePath());
        QCOMPARE(QFileInfo(page).fileName(), QStringLiteral("input-access.html"));
        QFile file(page);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Looks for text only the real page has, so an empty or stand-alone placeholder file would
        // not pass.
        QVERIFY(file.readAll().contains("/dev/input"));
    }

    void openAccessibilitySettingsTwiceOpensTwice()
    {
        const QString page = dir_.filePath(QStringLiteral("help/input-access.html"));
        QVERIFY(writeFile(page));
        // The function passed in replaces the lookup of the installed page, which lets each test
        // choose the path the hook gets.
        const kit::OnboardingSystem system = Main::onboardingHooks([page] { return page; });
        QVERIFY(system.openAccessibilitySettings());
        QVERIFY(system.openAccessibilitySettings());
        QCOMPARE(recorder_.opened.size(), 0);  // posted, not done inside the call
        QTRY_COMPARE_WITH_TIMEOUT(recorder_.opened.size(), 2, 10000);
        QCOMPARE(recorder_.opened[0], QUrl::fromLocalFile(page));
        QCOMPARE(recorder_.opened[1], QUrl::fromLocalFile(page));
    }

    void openAccessibilitySettingsFromAnotherThread()
    {
        const QString page = dir_.filePath(QStringLiteral("help/input-access.html"));
        QVERIFY(writeFile(page));
        const kit::OnboardingSystem system = Main::onboardingHooks([page] { return page; });
        std::thread caller([&system] { system.openAccessibilitySettings(); });
        // The thread is joined before the main loop runs again. The hook therefore must not wait
        // for the main thread, or this join would never return.
        caller.join();
        QTRY_COMPARE_WITH_TIMEOUT(recorder_.opened.size(), 1, 10000);
        QCOMPARE(recorder_.opened[0], QUrl::fromLocalFile(page));
    }

    void openAccessibilitySettingsWithoutPage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("not installed") << QString();
        QTest::newRow("path to nothing") << QStringLiteral("/nonexistent/trevalo/help/input-access.html");
        // A folder exists but is not a page, so a plain check for existence would not be enough.
        QTest::newRow("a folder") << QDir::tempPath();
    }
    void openAccessibilitySettingsWithoutPage()
    {
        QFETCH(QString, page);
        const kit::OnboardingSystem system = Main::onboardingHooks([page] { return page; });
        // The caller is told, so the row can say so.
        QVERIFY(!system.openAccessibilitySettings());
        // Gives a wrongly posted open the chance to arrive before the recorder is read.
        drainPosted();
        QCOMPARE(recorder_.opened.size(), 0);
    }

    void relaunch_data()
    {
        QTest::addColumn<QUrl>("target");
        QTest::addColumn<bool>("quits");
        QTest::newRow("missing executable")
            << QUrl::fromLocalFile(QStringLiteral("/nonexistent/bin/trevalo")) << false;
        QTest::newRow("not executable") << QUrl::fromLocalFile(QStringLiteral("/etc/hostname")) << false;
        QTest::newRow("not a file URL") << QUrl(QStringLiteral("https://example.org/trevalo")) << false;
        QTest::newRow("empty URL") << QUrl() << false;
        // /bin/true ends at once, so the process that is really started here leaves nothing
        // running.
        QTest::newRow("started") << QUrl::fromLocalFile(QStringLiteral("/bin/true")) << true;
    }
    void relaunch()
    {
        QFETCH(QUrl, target);
        QFETCH(bool, quits);
        if (quits && !QFileInfo(target.toLocalFile()).isExecutable())
            QSKIP("no /bin/true here");
        const kit::OnboardingSystem system = Main::onboardingHooks();
        QuitWatcher watcher;
        // In place before the relaunch, so the quit request cannot slip past it.
        qApp->installEventFilter(&watcher);
        // Started or not is known at once; the quit itself comes from the loop.
        QCOMPARE(system.relaunch(target), quits);
        // Queued behind whatever relaunch() posted, so a quit request has its turn first. Since
        // the watcher swallows that request, this exit is what ends exec(), and in the rows
        // without a quit the loop would otherwise run on forever.
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        QCoreApplication::exec();
        qApp->removeEventFilter(&watcher);
        QCOMPARE(watcher.quitRequested, quits);
    }

    // The new copy must not find this one still holding the name.
    void relaunchLetsGoOfTheInstanceName_data()
    {
        QTest::addColumn<QUrl>("target");
        QTest::addColumn<bool>("started");
        QTest::newRow("started") << QUrl::fromLocalFile(QStringLiteral("/bin/true")) << true;
        QTest::newRow("could not start")
            << QUrl::fromLocalFile(QStringLiteral("/nonexistent/trevalo")) << false;
    }
    void relaunchLetsGoOfTheInstanceName()
    {
        QFETCH(QUrl, target);
        QFETCH(bool, started);
        if (started && !QFileInfo(target.toLocalFile()).isExecutable())
            QSKIP("no /bin/true here");
        SingleInstance instance(dir_.filePath(QStringLiteral("relaunch-instance")));
        QVERIFY(instance.listen());
        // Tells the hooks which instance to release. They get a bare pointer to a local object, so
        // it is reset to null below, before the object goes.
        Main::setRunningInstance(&instance);
        QuitWatcher watcher;
        qApp->installEventFilter(&watcher);
        QCOMPARE(Main::onboardingHooks().relaunch(target), started);
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        QCoreApplication::exec();
        qApp->removeEventFilter(&watcher);
        Main::setRunningInstance(nullptr);
        QCOMPARE(watcher.quitRequested, started);
        // Started: the name is free for the new copy. Not started: this copy keeps serving.
        QCOMPARE(instance.isListening(), !started);
        SingleInstance newcomer(instance.name());
        // Asks from the outside as a second copy would: noInstance is expected exactly when the
        // relaunch started something, and within 500 ms.
        QCOMPARE(newcomer.handOff({}, std::chrono::milliseconds(500)) == SingleInstance::HandOff::noInstance,
                 started);
    }
};

QTEST_MAIN(TestOnboardingHooks)
#include "tst_onboardinghooks.moc"
