// Every resource the application opens by path is linked into it. Run in the static release
// build too, where a resource that nothing refers to is dropped by the linker.
#include "L10n.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

class TestResources : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The strings come from the application's library, so the test loads it as the app does.
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }

    void everyOpenedResourceExists_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("openedIn");
        // The resource paths written in the application's sources; one that ends in "/" is a
        // folder that the code lists or appends names to.
        static const QRegularExpression literal(QStringLiteral("QStringLiteral\\(\"(:/[^\"]*)\"\\)"));
        const QString app = QStringLiteral(TREVALO_SOURCE_DIR "/app");
        QDirIterator it(app, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        QSet<QString> seen;
        while (it.hasNext()) {
            const QString file = it.next();
            if (file.contains(QLatin1String("/app/tests/")))
                continue;
            QFile source(file);
            QVERIFY(source.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(source.readAll());
            for (const QRegularExpressionMatch& m : literal.globalMatch(text)) {
                const QString path = m.captured(1);
                if (seen.contains(path))
                    continue;
                seen.insert(path);
                QTest::newRow(qPrintable(path)) << path << QDir(app).relativeFilePath(file);
            }
        }
        QVERIFY(seen.size() >= 5);
    }
    void everyOpenedResourceExists()
    {
        QFETCH(QString, path);
        QFETCH(QString, openedIn);
        if (path.endsWith(u'/') || path == QLatin1String(":/i18n")) {
            QVERIFY2(!QDir(path).entryList(QDir::Files).isEmpty(), qPrintable(openedIn));
        } else {
            QFile resource(path);
            QVERIFY2(resource.open(QIODevice::ReadOnly), qPrintable(openedIn));
            QVERIFY(resource.size() > 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestResources)
#include "tst_resources.moc"
