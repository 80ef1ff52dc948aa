// The README's commands do their own set-up: on a fresh machine each first installs what it
// needs, before it builds or runs anything.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void setUpComesFirst_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("run") << QStringLiteral("run");
        QTest::newRow("test") << QStringLiteral("test");
    }
    void setUpComesFirst()
    {
        QFETCH(QString, command);
        // A copy of the command in a tree of its own, beside a set-up that only notes the call
        // and fails, as set-up does when it cannot install: nothing after it may run.
        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        QVERIFY(QDir(tree.path()).mkdir(QStringLiteral("scripts")));
        const QString copy = tree.filePath(QStringLiteral("scripts/") + command);
        QVERIFY(QFile::copy(QStringLiteral(TREVALO_SOURCE_DIR "/scripts/") + command, copy));
        const QString mark = tree.filePath(QStringLiteral("set-up-called"));
        const QString setup = tree.filePath(QStringLiteral("scripts/setup"));
        QFile stub(setup);
        QVERIFY(stub.open(QIODevice::WriteOnly));
        stub.write("#!/bin/sh\ntouch '" + mark.toUtf8() + "'\nexit 7\n");
        stub.close();
        const auto runnable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QVERIFY(QFile::setPermissions(setup, runnable) && QFile::setPermissions(copy, runnable));

        QProcess process;
        process.start(copy, {});
        QVERIFY(process.waitForFinished(30000));
        QVERIFY2(QFile::exists(mark), process.readAllStandardError().constData());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 7);
        QCOMPARE(QDir(tree.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("scripts"), QStringLiteral("set-up-called")}));
    }
};

QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
