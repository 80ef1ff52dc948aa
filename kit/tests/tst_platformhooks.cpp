/*
 * Tests how the platform classes ask for administrator approval, manage a systemd user service and
 * copy the application into the Applications folder, using real processes and real files. For the
 * first two, a shell script named pkcheck or systemctl is written into a temporary folder that
 * replaces PATH; the class under test runs it, and the test compares both the reported result and
 * the logged arguments. The file tests build a small tree in a temporary folder, run a move and
 * then look at what is left on disk. PATH, HOME, the file-size limit and the signal handler belong
 * to the whole process, so a test that changes one has to put it back before the next test starts.
 */
#include "ScopedEnvironment.h"
#include "kit/Platform/AdministratorApproval.h"
#include "kit/Platform/ApplicationsMover.h"
#include "kit/Platform/ServiceRegistration.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

using kit::AppLocation;
using kit::ApprovalOutcome;
using kit::MoveToApplicationsError;
using kit::RegistrationError;
using kit::ServiceState;

// QTest::addColumn and QFETCH carry values through the meta-type system, so these enums must be
// declared to it before the data functions use them. The macro specialises a template of the
// global namespace, which is why it stands outside the anonymous one below.
Q_DECLARE_METATYPE(ApprovalOutcome::Kind)
Q_DECLARE_METATYPE(AppLocation::Kind)
Q_DECLARE_METATYPE(ServiceState)

namespace {

// Shell quoting for the fake tools' canned answers.
QByteArray quoted(const QString& text)
{
    // Inside single quotes the shell takes everything literally except the quote itself. Each
    // quote therefore closes the string, adds an escaped quote and opens the string again: it's
    // becomes 'it'\''s'.
    QByteArray q = text.toUtf8();
    q.replace('\'', "'\\''");
    return '\'' + q + '\'';
}

// Returns false if the file cannot be opened, if fewer bytes are accepted than given, or if the
// mode cannot be set. Callers wrap it in QVERIFY so that a broken setup is not mistaken for a
// failing move.
bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions perms)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return false;
    // The mode is set after writing and closing, so that it is exactly `perms` whatever the umask
    // took away when the file was created.
    f.close();
    return f.setPermissions(perms);
}

// A file that cannot be opened reads as empty, the same as a file with no bytes. Comparing with
// non-empty content therefore also proves that the file exists, while comparing with an empty
// result would not.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Mode 0755: the owner may also write, group and others may read and run.
constexpr QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::ExeOther;

// A folder of fake tools that stands alone on PATH while the object lives.
class FakeTools {
public:
    // path_ takes its value from dir_, so dir_ has to be declared first: members are initialised
    // in declaration order, whatever the order written here. Destruction runs the other way, so
    // path_ goes before the folder it points to is deleted.
    FakeTools() : path_("PATH", dir_.path().toUtf8()) {}
    bool isValid() const { return dir_.isValid(); }
    QString dir() const { return dir_.path(); }
    QString log() const { return dir_.filePath(QStringLiteral("calls.log")); }

    // A tool that appends its arguments (one call a line) to the log, then runs `body`.
    bool add(const QString& name, const QByteArray& body)
    {
        // The shell is named by its full path because PATH holds only this folder; for the same
        // reason `body` may use shell builtins or full paths such as /bin/sleep, but no bare
        // command names. "$*" joins the arguments with spaces, so the log shows their order but
        // not where one argument ends and the next begins. Logging comes first, so a call is
        // recorded even if the body hangs or dies.
        const QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$*\" >> " + quoted(log()) + "\n" + body + "\n";
        return writeFile(dir_.filePath(name), script, executable);
    }
    // Gives one entry per call, in call order, and an empty list if no tool has run, since the log
    // does not exist until then. Skipping empty parts drops the piece after the last newline; a
    // call without arguments would leave an empty line and be dropped too.
    QStringList calls() const
    {
        return QString::fromUtf8(readFile(log())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir dir_;
    ScopedEnvironment path_;
};

// One canned answer of a fake tool.
QByteArray answer(int code, const QString& out, const QString& err)
{
    // Builds the script body for `add`. For example, code 3 with the output inactive and no error
    // text gives a printf of 'inactive' followed by exit 3. An empty text prints nothing at all,
    // not even a newline, which is how the silent rows are made. The text goes through %s, so
    // percent signs and backslashes in it stay literal.
    QByteArray body;
    if (!out.isEmpty())
        body += "printf '%s\\n' " + quoted(out) + "\n";
    if (!err.isEmpty())
        body += "printf '%s\\n' " + quoted(err) + " >&2\n";
    return body + "exit " + QByteArray::number(code);
}

}  // namespace

// Qt Test finds the private slots through the meta-object and runs a test once per row of the slot
// with the same name plus _data. QVERIFY and QCOMPARE return from the slot on failure, so cleanup
// is left to destructors where possible, and code that restores something by hand runs before the
// checks that could return early.
class TestPlatformHooks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // --- administrator approval through polkit ---

    void approval_data()
    {
        // Only exit code 0 may give approval. Codes 1, 2 and 3 are refusals, and other codes mean
        // that no decision was reached. The detail is the tool's error text without its final
        // newline, or a fixed text chosen by the code when the tool says nothing.
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stderrText");
        QTest::addColumn<ApprovalOutcome::Kind>("kind");
        QTest::addColumn<QString>("detail");

        using K = ApprovalOutcome::Kind;
        QTest::newRow("authorized") << 0 << QString() << K::approved << QString();
        QTest::newRow("not authorized")
            << 1 << QStringLiteral("Not authorized.") << K::denied << QStringLiteral("Not authorized.");
        // The expected text has no full stop, unlike the row above, so the two rows tell the
        // tool's own words from the built-in fallback.
        QTest::newRow("not authorized, silent")
            << 1 << QString() << K::denied << QStringLiteral("Not authorized");
        QTest::newRow("challenge") << 2 << QStringLiteral("Authorization requires authentication")
                                   << K::denied << QStringLiteral("Authorization requires authentication");
        QTest::newRow("dismissed") << 3 << QStringLiteral("Authentication dialog was dismissed") << K::denied
                                   << QStringLiteral("Authentication dialog was dismissed");
        QTest::newRow("dismissed, silent")
            << 3 << QString() << K::denied << QStringLiteral("The request was dismissed");
        // A tool that failed has refused nothing, so the outcome is unavailable rather than
        // denied, with its error text kept as the reason.
        QTest::newRow("pkcheck failure is no approval")
            << 127 << QStringLiteral("Error checking for authorization: no bus") << K::unavailable
            << QStringLiteral("Error checking for authorization: no bus");
        // With neither a known code nor an error text, the number itself goes into the detail, so
        // that 42 can still be traced.
        QTest::newRow("odd code is no approval")
            << 42 << QString() << K::unavailable << QStringLiteral("polkit failed with code 42");
    }

    void approval()
    {
        QFETCH(int, exitCode);
        QFETCH(QString, stderrText);
        QFETCH(ApprovalOutcome::Kind, kind);
        QFETCH(QString, detail);

        // Has to exist before the request is made, because the tool is looked up through PATH. The
        // folder is checked before a script is written into it.
        FakeTools tools;
        QVERIFY(tools.isValid());
        QVERIFY(tools.add(QStringLiteral("pkcheck"), answer(exitCode, {}, stderrText)));

        kit::PolkitApproval approval(QStringLiteral("Unlock Trevalo"));
        QCOMPARE(approval.prompt(), QStringLiteral("Unlock Trevalo"));
        const ApprovalOutcome outcome = approval.requestApproval();
        QCOMPARE(outcome.kind, kind);
        QCOMPARE(outcome.detail, detail);
        // Comparing the whole list proves that pkcheck ran exactly once, with these arguments in
        // this order. The process to be authorised is the calling one, hence the test's own
        // process id.
        QCOMPARE(tools.calls(),
                 QStringList{QStringLiteral("--action-id org.trevalo.node.administer --process %1 "
                                            "--allow-user-interaction")
                                 .arg(QCoreApplication::applicationPid())});
    }

    void approvalWithoutPolkit()
    {
        FakeTools tools;  // an empty PATH folder: no pkcheck anywhere
        QVERIFY(tools.isValid());
        kit::PolkitApproval approval(QStringLiteral("x"));
        // A missing tool must never pass for approval. It is reported as unavailable with a detail
        // of its own, so that it can be told from a tool that ran and failed.
        QCOMPARE(approval.requestApproval(), (ApprovalOutcome{ApprovalOutcome::Kind::unavailable,
                                                              QStringLiteral("polkit is not installed")}));
    }

    void approvalOnAThreadWithoutEventLoop()
    {
        FakeTools tools;
        QVERIFY(tools.isValid());
        // The delay keeps the tool running while the request waits for it, so waiting has to work
        // on a plain std::thread, where no Qt event loop delivers process signals.
        QVERIFY(tools.add(QStringLiteral("pkcheck"), "/bin/sleep 0.2\nexit 0"));
        kit::PolkitApproval approval(QStringLiteral("x"));
        // Starts with a value that differs from the expected one, so a request that never stored
        // its result would be noticed. The worker writes it and this thread reads it only after
        // join, so the two accesses cannot overlap.
        ApprovalOutcome outcome{ApprovalOutcome::Kind::unavailable, QStringLiteral("not run")};
        std::thread worker([&] { outcome = approval.requestApproval(); });
        worker.join();
        QCOMPARE(outcome, (ApprovalOutcome{ApprovalOutcome::Kind::approved, {}}));
    }

    void hungPolkitCountsAsNotAvailable()
    {
        FakeTools tools;
        QVERIFY(tools.isValid());
        // exec lets sleep take over the shell's process. Otherwise sleep would be a child of the
        // shell, and ending the shell alone would leave it behind with the output pipes still
        // open.
        QVERIFY(tools.add(QStringLiteral("pkcheck"), "exec /bin/sleep 60"));
        kit::PolkitApproval approval(QStringLiteral("x"), std::chrono::milliseconds(300));
        QElapsedTimer waited;
        waited.start();
        const ApprovalOutcome outcome = approval.requestApproval();
        QCOMPARE(outcome, (ApprovalOutcome{ApprovalOutcome::Kind::unavailable,
                                           QStringLiteral("polkit did not answer in time")}));
        // The bound lies far above the 300 ms limit, to allow for a slow machine, and far below
        // the tool's 60 seconds, so an implementation that waits for the tool to finish fails
        // here.
        QVERIFY2(waited.elapsed() < 10000, qPrintable(QString::number(waited.elapsed())));
    }

    // --- the systemd user unit ---

    void registrationStatus_data()
    {
        // The first two columns are script bodies, one for each question put to systemctl. An
        // active unit counts as running; otherwise the answer to is-enabled decides between
        // registered and notRegistered. In rows with an error the state is only a filler, because
        // status() throws and returns nothing to compare.
        QTest::addColumn<QByteArray>("isActive");
        QTest::addColumn<QByteArray>("isEnabled");
        QTest::addColumn<ServiceState>("state");
        QTest::addColumn<QString>("error");  // non-empty: status throws this detail

        QTest::newRow("running") << answer(0, "active", {}) << answer(0, "enabled", {})
                                 << ServiceState::running << QString();
        QTest::newRow("enabled, stopped")
            << answer(3, "inactive", {}) << answer(0, "enabled", {}) << ServiceState::registered << QString();
        QTest::newRow("enabled, failed")
            << answer(3, "failed", {}) << answer(0, "enabled", {}) << ServiceState::registered << QString();
        // A unit that is still activating does not count as running yet, only as registered.
        QTest::newRow("starting") << answer(3, "activating", {}) << answer(0, "enabled", {})
                                  << ServiceState::registered << QString();
        QTest::newRow("disabled") << answer(3, "inactive", {}) << answer(1, "disabled", {})
                                  << ServiceState::notRegistered << QString();
        QTest::newRow("masked") << answer(3, "inactive", {}) << answer(1, "masked", {})
                                << ServiceState::notRegistered << QString();
        // is-enabled exits with 1 and prints nothing to standard output both here and in the last
        // row. Only the error text separates a unit that does not exist, which is an ordinary
        // state, from a question that could not be answered, which must throw.
        QTest::newRow("unit not installed")
            << answer(3, "inactive", {})
            << answer(1, {},
                      "Failed to get unit file state for trevalo-node.service: No such file or directory")
            << ServiceState::notRegistered << QString();
        QTest::newRow("no user manager")
            << answer(1, {}, "Failed to connect to bus: No medium found")
            << answer(1, {}, "Failed to connect to bus: No medium found") << ServiceState::notRegistered
            << QStringLiteral("Failed to connect to bus: No medium found");
        QTest::newRow("is-enabled cannot tell")
            << answer(3, "inactive", {}) << answer(1, {}, "Access denied") << ServiceState::notRegistered
            << QStringLiteral("Access denied");
    }

    void registrationStatus()
    {
        QFETCH(QByteArray, isActive);
        QFETCH(QByteArray, isEnabled);
        QFETCH(ServiceState, state);
        QFETCH(QString, error);

        FakeTools tools;
        QVERIFY(tools.isValid());
        // $1 is --user, so $2 holds the question and selects the answer. Any other command exits
        // with 99, which no row uses.
        QVERIFY(tools.add(QStringLiteral("systemctl"), "case \"$2\" in\nis-active) " + isActive
                                                           + " ;;\nis-enabled) " + isEnabled
                                                           + " ;;\n*) exit 99 ;;\nesac"));
        kit::SystemdUserServiceRegistration registration;
        if (error.isEmpty()) {
            QCOMPARE(registration.status(), state);
        } else {
            try {
                registration.status();
                // Reached only when status() returned normally. QFAIL then ends the test, so the
                // missing exception cannot go unnoticed.
                QFAIL("status() did not throw");
            } catch (const RegistrationError& e) {
                QCOMPARE(e.detail, error);
            }
        }
        // The order and number of the questions are left open, so the class may skip is-enabled
        // once the unit is known to be active. What is fixed is that it asks only these two, about
        // this unit, and that reading the status changes nothing.
        for (const QString& call : tools.calls()) {
            QVERIFY2(call == QLatin1String("--user is-active trevalo-node.service")
                         || call == QLatin1String("--user is-enabled trevalo-node.service"),
                     qPrintable(call));
        }
    }

    void registrationCommands_data()
    {
        QTest::addColumn<bool>("enable");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("error");

        const QString enableCall = QStringLiteral("--user enable --now trevalo-node.service");
        const QString disableCall = QStringLiteral("--user disable --now trevalo-node.service");
        // The tool writes to its error stream here and still exits with 0. The exit code decides,
        // so this text must not turn into an exception.
        QTest::newRow("enable") << true << answer(0, {}, "Created symlink ...") << enableCall << QString();
        QTest::newRow("enable fails")
            << true << answer(1, {}, "Failed to enable unit: Unit file not found.") << enableCall
            << QStringLiteral("Failed to enable unit: Unit file not found.");
        QTest::newRow("enable a masked unit")
            << true
            << answer(1, {},
                      "Failed to enable unit: Unit file /etc/systemd/user/trevalo-node.service is masked.")
            << enableCall
            << QStringLiteral(
                   "Failed to enable unit: Unit file /etc/systemd/user/trevalo-node.service is masked.");
        // With no error text the message is made from the exit code, here 4.
        QTest::newRow("enable fails silently")
            << true << answer(4, {}, {}) << enableCall << QStringLiteral("systemctl failed with code 4");
        QTest::newRow("disable") << false << answer(0, {}, "Removed ...") << disableCall << QString();
        QTest::newRow("disable fails")
            << false << answer(1, {}, "Failed to disable unit: Access denied") << disableCall
            << QStringLiteral("Failed to disable unit: Access denied");
        // $$ is the shell's own process id, so the script kills itself and leaves no exit code to
        // report. This case needs its own message instead of a failure with some number.
        QTest::newRow("killed by a signal") << false << QByteArray("kill -9 $$") << disableCall
                                            << QStringLiteral("systemctl stopped unexpectedly");
    }

    void registrationCommands()
    {
        QFETCH(bool, enable);
        QFETCH(QByteArray, body);
        QFETCH(QString, call);
        QFETCH(QString, error);

        FakeTools tools;
        QVERIFY(tools.isValid());
        QVERIFY(tools.add(QStringLiteral("systemctl"), body));
        kit::SystemdUserServiceRegistration registration;
        // Stays empty if nothing is thrown, which is what the successful rows expect, so a single
        // comparison covers both success and failure.
        QString thrown;
        try {
            enable ? registration.registerService() : registration.unregisterService();
        } catch (const RegistrationError& e) {
            thrown = e.detail;
        }
        QCOMPARE(thrown, error);
        // Also checked for the failing rows: one command is sent and a failure is not followed by
        // a second attempt.
        QCOMPARE(tools.calls(), QStringList{call});
    }

    void registrationWithoutSystemd()
    {
        FakeTools tools;  // no systemctl on PATH
        QVERIFY(tools.isValid());
        kit::SystemdUserServiceRegistration registration;
        // status() is included on purpose: without systemctl it has to throw as well, rather than
        // answer notRegistered, which would look like a real state.
        const std::function<void()> operations[] = {
            [&] { registration.registerService(); },
            [&] { registration.unregisterService(); },
            [&] { registration.status(); },
        };
        for (const auto& operation : operations) {
            try {
                operation();
                QFAIL("no RegistrationError");
            } catch (const RegistrationError& e) {
                QCOMPARE(e.detail, QStringLiteral("systemd is not available"));
            }
        }
        registration.openLoginItems();  // nothing to open on Linux, and nothing may break
    }

    // --- where the application runs from ---

    void location_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<AppLocation::Kind>("kind");
        QTest::addColumn<QString>("folder");

        using K = AppLocation::Kind;
        // The paths in these rows are only names. The test creates none of them, so the result has
        // to come from the text of the path. In each row but the empty one, the expected folder is
        // the one that directly holds the executable.
        const QString apps = QDir::homePath() + QStringLiteral("/Applications");
        const QString temp = QDir::tempPath();
        QTest::newRow("temp folder") << temp + "/x/trevalo" << K::temporary << temp + "/x";
        QTest::newRow("media") << "/media/stick/trevalo" << K::removable << "/media/stick";
        QTest::newRow("run media") << "/run/media/me/stick/trevalo" << K::removable << "/run/media/me/stick";
        // The name begins with /media but lies outside it, so a folder has to match up to a slash
        // and not merely as a text prefix.
        QTest::newRow("media look-alike") << "/mediafiles/trevalo" << K::elsewhere << "/mediafiles";
        QTest::newRow("installed") << apps + "/trevalo" << K::applicationsFolder << apps;
        QTest::newRow("installed below")
            << apps + "/Trevalo/bin/trevalo" << K::applicationsFolder << apps + "/Trevalo/bin";
        QTest::newRow("Applications look-alike") << apps + "Old/trevalo" << K::elsewhere << apps + "Old";
        QTest::newRow("system") << "/usr/bin/trevalo" << K::elsewhere << "/usr/bin";
        // The two .. segments cancel stick and media, which leaves /usr/bin/trevalo. If the path
        // were compared before being cleaned, it would wrongly count as removable.
        QTest::newRow("dot segments") << "/media/stick/../../usr/bin/trevalo" << K::elsewhere << "/usr/bin";
        QTest::newRow("empty") << QString() << K::unknown << QString();
    }

    void location()
    {
        QFETCH(QString, path);
        QFETCH(AppLocation::Kind, kind);
        QFETCH(QString, folder);
        const AppLocation location = AppLocation::of(path);
        QCOMPARE(location.kind, kind);
        QCOMPARE(location.path, folder);
        // Only temporary and removable places call for a move. An empty path, whose kind is
        // unknown, does not.
        QCOMPARE(location.needsMove(),
                 kind == AppLocation::Kind::temporary || kind == AppLocation::Kind::removable);
    }

    void locationHomeInsideTemp()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // Puts the home folder inside the temporary folder, so a path in Applications fits two
        // rules at once and the order in which they are tried becomes visible.
        ScopedEnvironment env("HOME", home.path().toUtf8());
        QCOMPARE(AppLocation::applicationsFolder().path, home.path() + QStringLiteral("/Applications"));
        // An installed copy never needs a move, even when the home folder is in the temp folder.
        QCOMPARE(AppLocation::of(home.path() + QStringLiteral("/Applications/trevalo")).kind,
                 AppLocation::Kind::applicationsFolder);
        // Only Applications is exempt; the rest of such a home still counts as temporary.
        QCOMPARE(AppLocation::of(home.path() + QStringLiteral("/Downloads/trevalo")).kind,
                 AppLocation::Kind::temporary);
    }

    // --- moving into ~/Applications ---

    void moveCopiesAndLeavesTheSource_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<bool>("sourceExecutable");
        QTest::newRow("folder exists") << true << true;
        QTest::newRow("folder is created") << false << true;
        QTest::newRow("source without execute bits") << true << false;
    }

    void moveCopiesAndLeavesTheSource()
    {
        QFETCH(bool, folderExists);
        QFETCH(bool, sourceExecutable);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString source = root.filePath(QStringLiteral("download/trevalo"));
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("download"))));
        // 3 << 20 is 3,145,728 bytes, and the tail adds 4 more. The odd remainder at the end would
        // expose a copy that loses its last, shorter chunk.
        const QByteArray content = QByteArray(3 << 20, 'x') + "tail";  // more than one copy chunk
        // The modes are 0750 and 0640. Neither gives others any access, so a copy that turned out
        // readable by everyone would fail the comparison below.
        const QFile::Permissions perms =
            sourceExecutable
                ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(writeFile(source, content, perms));
        // When the folder is not made beforehand, its parent home is missing too, so the mover has
        // to create both levels.
        const QString folder = root.filePath(QStringLiteral("home/Applications"));
        if (folderExists)
            QVERIFY(QDir().mkpath(folder));

        kit::FileApplicationsMover mover({AppLocation::Kind::applicationsFolder, folder});
        const QString moved = mover.move(source);
        QCOMPARE(moved, folder + QStringLiteral("/trevalo"));
        QCOMPARE(readFile(moved), content);
        QVERIFY(QFileInfo(moved).isExecutable());
        QVERIFY(QFile::permissions(moved).testFlag(QFile::ExeOwner));
        // Group and other bits must follow the source, while the owner's execute bit is set in any
        // case. A 0640 source thus gives a copy its owner can run, but its group still cannot.
        QCOMPARE(QFile::permissions(moved) & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther),
                 perms & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther));
        // The running copy stays where it is.
        QCOMPARE(readFile(source), content);
        // Hidden entries are listed as well, so a partial copy left under a dot name would show up
        // here.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("trevalo")});
    }

    void moveNeverOverwrites_data()
    {
        QTest::addColumn<bool>("danglingLink");
        QTest::newRow("a file is there") << false;
        QTest::newRow("a dangling link is there") << true;
    }

    void moveNeverOverwrites()
    {
        QFETCH(bool, danglingLink);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString source = root.filePath(QStringLiteral("trevalo"));
        QVERIFY(writeFile(source, "new", executable));
        const QString folder = root.filePath(QStringLiteral("Applications"));
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/trevalo");
        // A link to nowhere counts as missing when an existence check follows it, yet the name is
        // taken. It must be reported as occupied, just like a real file.
        if (danglingLink)
            QVERIFY(QFile::link(root.filePath(QStringLiteral("nowhere")), target));
        else
            QVERIFY(writeFile(target, "old", executable));

        kit::FileApplicationsMover mover({AppLocation::Kind::applicationsFolder, folder});
        try {
            mover.move(source);
            QFAIL("move did not throw");
        } catch (const MoveToApplicationsError& e) {
            QCOMPARE(e, MoveToApplicationsError(MoveToApplicationsError::Kind::occupied, target));
        }
        QCOMPARE(readFile(source), QByteArray("new"));
        if (!danglingLink)
            QCOMPARE(readFile(target), QByteArray("old"));
        // QDir lists a broken link only when System is given; without that flag the dangling row
        // would see an empty folder. The single entry also shows that no partial copy was left
        // behind.
        QCOMPARE(
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
            QStringList{QStringLiteral("trevalo")});
    }

    void moveFails_data()
    {
        QTest::addColumn<QString>("sourceName");  // relative to the root; missing when not created
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<QString>("detail");  // "%root" stands for the root folder

        QTest::newRow("no such executable") << "missing"
                                            << "Applications"
                                            << "The application was not found at %root/missing";
        QTest::newRow("executable is a folder") << "afolder"
                                                << "Applications"
                                                << "The application was not found at %root/afolder";
        // blocker is an ordinary file, so no folder can be created below it, not even by root.
        QTest::newRow("folder cannot be made")
            << "trevalo"
            << "blocker/Applications"
            << "The folder %root/blocker/Applications could not be created";
        QTest::newRow("no destination") << "trevalo"
                                        << ""
                                        << "No destination folder is known";
        // The destination is refused although the link leads to a folder that exists. The detail
        // names both ends of the link.
        QTest::newRow("folder is a symbolic link to elsewhere")
            << "trevalo"
            << "linked"
            << "The folder %root/linked is a symbolic link to %root/afolder";
    }

    void moveFails()
    {
        QFETCH(QString, sourceName);
        QFETCH(QString, folderName);
        QFETCH(QString, detail);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // The same tree is built for each row, and the row only chooses which names in it are
        // used.
        QVERIFY(writeFile(root.filePath(QStringLiteral("trevalo")), "app", executable));
        QVERIFY(writeFile(root.filePath(QStringLiteral("blocker")), "a file, not a folder", executable));
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("afolder"))));
        QVERIFY(
            QFile::link(root.filePath(QStringLiteral("afolder")), root.filePath(QStringLiteral("linked"))));

        // An empty name has to stay empty: joined to the root it would name the root folder
        // itself, and the case without a destination would not be tested.
        const QString folder = folderName.isEmpty() ? QString() : root.filePath(folderName);
        kit::FileApplicationsMover mover({AppLocation::Kind::applicationsFolder, folder});
        try {
            mover.move(root.filePath(sourceName));
            QFAIL("move did not throw");
        } catch (const MoveToApplicationsError& e) {
            QCOMPARE(e.kind, MoveToApplicationsError::Kind::failed);
            QCOMPARE(e.detail, QString(detail).replace(QStringLiteral("%root"), root.path()));
        }
        QCOMPARE(readFile(root.filePath(QStringLiteral("trevalo"))), QByteArray("app"));
        // Nothing may have been written through the link into the folder it points to.
        QCOMPARE(QDir(root.filePath(QStringLiteral("afolder")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
                 QStringList{});
    }

    // What a move killed halfway leaves, its writer gone, is removed by the next move; a copy
    // another move is still writing, and what is not a partial copy of this application, stay.
    void moveRemovesStalePartialCopies()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString source = root.filePath(QStringLiteral("trevalo"));
        QVERIFY(writeFile(source, "app", executable));
        const QString folder = root.filePath(QStringLiteral("Applications"));
        QVERIFY(QDir().mkpath(folder));
        const auto in = [&](const char* name) { return folder + QLatin1Char('/') + QLatin1String(name); };
        // Of the files written here, only this one should disappear: it carries this application's
        // name with a six-character ending, and nobody holds a lock on it. The next three entries
        // each differ in one respect: locked, another application's name, or an ending of five
        // characters.
        QVERIFY(writeFile(in(".trevalo.k1LLed"), QByteArray(1 << 20, 'p'), executable));
        QVERIFY(writeFile(in(".trevalo.wr1t1n"), "being written", executable));
        QVERIFY(writeFile(in(".other.k1LLed"), "another application's", executable));
        QVERIFY(writeFile(in(".trevalo.notes"), "not a partial copy", executable));
        const QString outside = root.filePath(QStringLiteral("precious"));
        QVERIFY(writeFile(outside, "kept", executable));
        // The name looks like a stale copy but is a link to a file outside the folder. Both the
        // link and the file behind it have to survive the cleanup.
        QVERIFY(QFile::link(outside, in(".trevalo.l1nked")));
        // Another move's lock on the copy it writes.
        const int writer = ::open(QFile::encodeName(in(".trevalo.wr1t1n")).constData(), O_RDONLY);
        QVERIFY(writer >= 0);
        // An flock lock belongs to the open file description, not to the process. The mover opens
        // the file anew, so it meets this lock as a foreign one although both run in the same
        // process.
        QCOMPARE(::flock(writer, LOCK_EX | LOCK_NB), 0);

        // `writer` stays open until the move has returned, because closing it releases the lock
        // and would make the file look abandoned.
        const QString moved =
            kit::FileApplicationsMover({AppLocation::Kind::applicationsFolder, folder}).move(source);
        ::close(writer);

        QCOMPARE(readFile(moved), QByteArray("app"));
        QStringList left =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
        // Sorts by plain character order, so the comparison does not depend on how QDir orders dot
        // names. Here the dot comes before letters, which puts trevalo last.
        left.sort();
        QCOMPARE(left, (QStringList{".other.k1LLed", ".trevalo.l1nked", ".trevalo.notes", ".trevalo.wr1t1n",
                                    "trevalo"}));
        QCOMPARE(readFile(outside), QByteArray("kept"));
    }

    void moveFromReadOnlyPlace()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString media = root.filePath(QStringLiteral("media"));
        QVERIFY(QDir().mkpath(media));
        QVERIFY(writeFile(media + QStringLiteral("/trevalo"), "app", executable));
        // Without write permission on the folder nothing can be created, renamed or deleted in it,
        // so the move has to get by with reading the source.
        QVERIFY(QFile::setPermissions(media, QFile::ReadOwner | QFile::ExeOwner));
        const QString folder = root.filePath(QStringLiteral("Applications"));
        kit::FileApplicationsMover mover({AppLocation::Kind::applicationsFolder, folder});
        const QString moved = mover.move(media + QStringLiteral("/trevalo"));
        // Write permission comes back before the checks, which may return early; otherwise the
        // temporary folder could not delete the file inside.
        QVERIFY(QFile::setPermissions(media, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(readFile(moved), QByteArray("app"));
        QCOMPARE(readFile(media + QStringLiteral("/trevalo")), QByteArray("app"));
    }

    // A folder nothing can be written into: for root only a pseudo file system is one.
    void moveIntoUnwritableFolder()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(writeFile(root.filePath(QStringLiteral("trevalo")), "app", executable));
        QString folder = QStringLiteral("/proc");
        // Permission bits do not stop root, so a read-only folder is a real obstacle only for
        // other users.
        if (geteuid() != 0) {
            folder = root.filePath(QStringLiteral("Applications"));
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        kit::FileApplicationsMover mover({AppLocation::Kind::applicationsFolder, folder});
        try {
            mover.move(root.filePath(QStringLiteral("trevalo")));
            QFAIL("move did not throw");
        } catch (const MoveToApplicationsError& e) {
            QCOMPARE(e.kind, MoveToApplicationsError::Kind::failed);
            QVERIFY2(e.detail.startsWith(folder + QStringLiteral(" could not be written: ")),
                     qPrintable(e.detail));
            // The fixed text after the folder name is 23 characters long, so a length of more than
            // 24 beyond it means that at least two characters of a reason follow.
            QVERIFY2(e.detail.size() > folder.size() + 24, qPrintable(e.detail));  // with the system's reason
        }
        // The temporary folder needs write permission here to clean up after itself. As root the
        // path is /proc, whose mode is left alone.
        if (geteuid() != 0)
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/trevalo")));
        QCOMPARE(readFile(root.filePath(QStringLiteral("trevalo"))), QByteArray("app"));
    }

    // The copy breaks off halfway (the file-size limit stands in for a full disk): nothing
    // stays behind, neither under the name nor half-written beside it.
    void interruptedCopyLeavesNothing()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString source = root.filePath(QStringLiteral("trevalo"));
        // Written before the limit is lowered, because the limit holds for this process's own
        // writes too. 4 << 20 is 4,194,304 bytes.
        QVERIFY(writeFile(source, QByteArray(4 << 20, 'y'), executable));
        const QString folder = root.filePath(QStringLiteral("Applications"));
        QVERIFY(QDir().mkpath(folder));

        rlimit before{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        // Going over the limit raises SIGXFSZ, which by default ends the process. While it is
        // ignored, the write fails with an error instead, much as on a full disk, so this has to
        // be set before the limit.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Starts from the old values so that only the soft limit changes. The hard limit stays as
        // it was, and an ordinary user can therefore raise the soft one again afterwards.
        rlimit small = before;
        // 1 << 20 is 1,048,576 bytes, so the copy breaks off after a quarter of the source.
        small.rlim_cur = 1 << 20;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        // The error is kept for later instead of being checked in the handler: a failed check
        // returns at once and would leave the lowered limit in force for the tests that follow.
        std::optional<MoveToApplicationsError> error;
        try {
            kit::FileApplicationsMover({AppLocation::Kind::applicationsFolder, folder}).move(source);
        } catch (const MoveToApplicationsError& e) {
            error = e;
        }
        // The limit is lifted before the old signal handling returns, so no write in between can
        // meet both the small limit and the fatal default.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);

        // Proves that the move threw at all; without this check the lines below would read an
        // empty optional.
        QVERIFY(error);
        QCOMPARE(error->kind, MoveToApplicationsError::Kind::failed);
        QVERIFY2(error->detail.startsWith(QStringLiteral("The copy into %1 failed: ").arg(folder)),
                 qPrintable(error->detail));
        QCOMPARE(
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
            QStringList{});
        QCOMPARE(QFileInfo(source).size(), qint64(4 << 20));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included
// afterwards because the Q_OBJECT class is defined in this source file, and its generated code
// needs the full class definition.
QTEST_GUILESS_MAIN(TestPlatformHooks)
#include "tst_platformhooks.moc"
