// scripts/run from a clone in a temporary folder: the demo opens its tabs (the app runs as
// installed, so it asks for no move), --first-run still runs from a temporary place, the
// command to hand a link to the demo is printed, and nothing is written outside the clone's
// build tree and the run's own temporary folder.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool writeExecutable(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    file.close();
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList everythingUnder(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(folder).relativeFilePath(it.next()));
    found.sort();
    return found;
}

// What the stand-in app saw: one "key=value" a line.
QHash<QString, QString> readReport(const QString& path)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return values;
}

}  // namespace

class TestDemoRun : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsTheDemo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("scenario");
        QTest::newRow("demo") << QStringList{} << true << QStringLiteral("node/scenarios/demo.json");
        QTest::newRow("demo with a link") << QStringList{QStringLiteral("trevalo://join-request?id=1")}
                                          << true << QStringLiteral("node/scenarios/demo.json");
        QTest::newRow("another scenario")
            << QStringList{QStringLiteral("--scenario"), QStringLiteral("join-waiting")} << true
            << QStringLiteral("node/scenarios/join-waiting.json");
        QTest::newRow("first run") << QStringList{QStringLiteral("--first-run")} << false << QString();
    }
    void runsTheDemo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, installed);
        QFETCH(QString, scenario);

        // The clone: the command, a set-up with nothing to do, a configured build tree whose
        // programs are stand-ins, and the scenarios.
        QTemporaryDir clone, home, temp, tools;
        QVERIFY(clone.isValid() && home.isValid() && temp.isValid() && tools.isValid());
        const QString report = tools.filePath(QStringLiteral("report"));
        QVERIFY(QDir(clone.path()).mkpath(QStringLiteral("scripts")));
        QVERIFY(QFile::copy(QStringLiteral(TREVALO_SOURCE_DIR "/scripts/run"),
                            clone.filePath(QStringLiteral("scripts/run"))));
        QVERIFY(QFile::setPermissions(clone.filePath(QStringLiteral("scripts/run")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(writeExecutable(clone.filePath(QStringLiteral("scripts/setup")), "#!/bin/sh\nexit 0\n"));
        QVERIFY(QDir(clone.path()).mkpath(QStringLiteral("node/scenarios")));
        for (const char* name : {"demo.json", "join-waiting.json", "first-run.json"})
            QVERIFY(QFile::copy(QStringLiteral(TREVALO_SOURCE_DIR "/node/scenarios/") + QLatin1String(name),
                                clone.filePath(QStringLiteral("node/scenarios/")) + QLatin1String(name)));
        QVERIFY(writeExecutable(clone.filePath(QStringLiteral("build/default/CMakeCache.txt")), ""));
        QVERIFY(writeExecutable(
            clone.filePath(QStringLiteral("build/default/share/trevalo/help/input-access.html")),
            "<p>help</p>"));
        QVERIFY(writeExecutable(tools.filePath(QStringLiteral("bin/cmake")), "#!/bin/sh\nexit 0\n"));
        QVERIFY(writeExecutable(clone.filePath(QStringLiteral("build/default/node/trevalo-node-sim")),
                                "#!/bin/sh\n"
                                "while [ $# -gt 0 ]; do case \"$1\" in --socket) s=$2; shift;; --scenario) "
                                "c=$2; shift;; esac; shift; done\n"
                                "echo \"scenario=$c\" >>\""
                                    + report.toUtf8()
                                    + ".sim\"\n"
                                      "echo \"listening $s\"\nexec sleep 30\n"));
        QVERIFY(writeExecutable(
            clone.filePath(QStringLiteral("build/default/tools/feedback-receiver/trevalo-feedback-receiver")),
            "#!/bin/sh\necho 'listening on http://127.0.0.1:9/feedback'\nexec sleep 30\n"));
        QVERIFY(writeExecutable(
            clone.filePath(QStringLiteral("build/default/app/trevalo")),
            "#!/bin/sh\n"
            "{ echo \"exe=$0\"; echo \"home=$HOME\"; echo \"config=$XDG_CONFIG_HOME\";\n"
            "  echo \"instance=$TREVALO_INSTANCE_NAME\"; echo \"args=$*\";\n"
            "  [ -f \"$(dirname \"$0\")/../share/trevalo/help/input-access.html\" ] && echo help=found;\n"
            "} >\""
                + report.toUtf8()
                + "\"\n"
                  "exit 0\n"));
        const QStringList treeBefore = everythingUnder(clone.path());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.insert(QStringLiteral("PATH"),
                   tools.filePath(QStringLiteral("bin")) + u':' + env.value(QStringLiteral("PATH")));
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(clone.filePath(QStringLiteral("scripts/run")), arguments);
        QVERIFY(run.waitForFinished(60000));
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                 qPrintable(QStringLiteral("exit %1: %2 %3")
                                .arg(run.exitCode())
                                .arg(QString::fromUtf8(run.readAllStandardError()), out)));

        const QHash<QString, QString> seen = readReport(report);
        QVERIFY2(!seen.isEmpty(), qPrintable(out));
        // The app ran in a home of its own inside the run's temporary folder.
        const QString ownHome = seen.value(QStringLiteral("home"));
        QVERIFY2(ownHome.startsWith(temp.path() + u'/'), qPrintable(ownHome));
        QVERIFY(seen.value(QStringLiteral("config")).startsWith(ownHome + u'/'));
        const QString exe = seen.value(QStringLiteral("exe"));
        // As installed it asks for no move; the first run runs from a temporary place instead.
        QCOMPARE(exe.startsWith(ownHome + QStringLiteral("/Applications/")), installed);
        QVERIFY(exe.startsWith(temp.path() + u'/'));
        // The help page lies where the app looks for it, beside its folder.
        QCOMPARE(seen.value(QStringLiteral("help")), QStringLiteral("found"));
        if (!scenario.isEmpty())
            QVERIFY2(
                readReport(report + QStringLiteral(".sim")).value(QStringLiteral("scenario")) == scenario,
                qPrintable(readReport(report + QStringLiteral(".sim")).value(QStringLiteral("scenario"))));
        if (arguments.value(0).startsWith(QLatin1String("trevalo:")))
            QCOMPARE(seen.value(QStringLiteral("args")), arguments.join(u' '));
        // How to hand the demo a link: its instance name, said before it opens.
        const QString instance = seen.value(QStringLiteral("instance"));
        QVERIFY(!instance.isEmpty());
        QVERIFY2(out.contains(QStringLiteral("TREVALO_INSTANCE_NAME='%1'").arg(instance)), qPrintable(out));

        // Nothing written in the real home, nothing left in the temporary folder, the clone
        // unchanged outside its build tree.
        QCOMPARE(everythingUnder(home.path()), QStringList{});
        QCOMPARE(everythingUnder(temp.path()), QStringList{});
        QStringList treeAfter = everythingUnder(clone.path());
        QCOMPARE(treeAfter, treeBefore);
    }
};

QTEST_GUILESS_MAIN(TestDemoRun)
#include "tst_demorun.moc"
