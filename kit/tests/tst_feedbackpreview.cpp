// The picture a large screenshot is shown with: scaled down as the smooth scaler would, and made
// without ever holding much more than the decoded picture itself.
#include "FeedbackFiles.h"
#include "kit/Feedback/FeedbackPreviewScaling.h"
#include "kit/Feedback/FeedbackScreenshot.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// A picture with detail in every direction, so a scaler that shifts or blurs shows.
QImage pattern(QSize size, QImage::Format format)
{
    QImage image(size, QImage::Format_RGBA64);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(250, 20, 60, 255));
    gradient.setColorAt(0.5, QColor(20, 200, 90, 140));
    gradient.setColorAt(1, QColor(30, 60, 240, 255));
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(QColor(255, 255, 255, 220), size.width() / 50.0));
    painter.drawEllipse(
        image.rect().adjusted(size.width() / 5, size.height() / 5, -size.width() / 5, -size.height() / 5));
    painter.end();
    // Undithered, so that an indexed picture is bands of colour rather than noise.
    return image.convertToFormat(format, Qt::ThresholdDither);
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// The mean gap of the channels of two pictures of one size, on the 8-bit scale.
qreal meanGap(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qint64 sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                   + std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    return qreal(sum) / (4.0 * x.width() * x.height());
}

qint64 statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Reads the screenshot file at `path` and prints how far resident memory rose meanwhile, in
// bytes. It runs in a process of its own, started for this alone, so that nothing else a test
// did counts.
int printReadingRise(const QString& path)
{
    const qint64 before = statusKiB("VmRSS:");
    const kit::FeedbackScreenshot shot = kit::FeedbackScreenshot::read(path);
    const qint64 rise = (statusKiB("VmHWM:") - before) * 1024;
    std::printf("%lld %d %d\n", static_cast<long long>(rise), shot.image.width(), shot.image.height());
    return 0;
}

constexpr char readingRiseSwitch[] = "--print-reading-rise";

constexpr qint64 MiB = 1024 * 1024;

}  // namespace

class TestFeedbackPreview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scalesLikeTheSmoothScaler_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("format");
        QTest::newRow("16-bit, twice the preview") << QSize(2048, 1536) << int(QImage::Format_RGBA64);
        QTest::newRow("16-bit, uneven blocks") << QSize(2999, 1001) << int(QImage::Format_RGBA64);
        QTest::newRow("16-bit opaque, tall") << QSize(700, 4100) << int(QImage::Format_RGBX64);
        QTest::newRow("16-bit grey") << QSize(3000, 2000) << int(QImage::Format_Grayscale16);
        QTest::newRow("8-bit grey, just over the preview")
            << QSize(1030, 600) << int(QImage::Format_Grayscale8);
        QTest::newRow("indexed") << QSize(2500, 1500) << int(QImage::Format_Indexed8);
    }
    // What is shown of a large picture is the picture scaled down, as the smooth scaler makes it.
    void scalesLikeTheSmoothScaler()
    {
        QFETCH(QSize, size);
        QFETCH(int, format);
        const QImage picture = pattern(size, QImage::Format(format));
        const kit::FeedbackScreenshot shot = kit::FeedbackScreenshot::fromBytes(png(picture), "shot.png");
        constexpr int side = kit::FeedbackScreenshot::previewMaxSide;
        const QSize preview = size.scaled(side, side, Qt::KeepAspectRatio);
        QCOMPARE(shot.pixelSize, size);
        QCOMPARE(shot.image.size(), preview);
        // The smooth scaler's best-trodden path: premultiplied colour at 16 bits a channel.
        const QImage smooth = picture.convertToFormat(QImage::Format_RGBA64_Premultiplied)
                                  .scaled(preview, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const qreal gap = meanGap(shot.image, smooth);

        QVERIFY2(gap <= 0.4, qPrintable(QStringLiteral("channels differ by %1 on average").arg(gap)));
    }

    void extremeShapesKeepAPixel()
    {
        const QImage thin =
            kit::scaledPreview(pattern(QSize(8192, 3), QImage::Format_Grayscale16), QSize(1024, 1));
        QCOMPARE(thin.size(), QSize(1024, 1));
        const QImage narrow =
            kit::scaledPreview(pattern(QSize(2, 5000), QImage::Format_RGBA64), QSize(1, 1024));
        QCOMPARE(narrow.size(), QSize(1, 1024));
    }

    void peakStaysNearTheDecodedPicture_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("decoded");
        QTest::newRow("16-bit with alpha, at the bound")
            << kit::testing::flatPngBytes(QSize(4096, 8192), 16, 4) << 256 * MiB;
        QTest::newRow("16-bit opaque, at the bound")
            << kit::testing::flatPngBytes(QSize(8192, 4096), 16, 3) << 256 * MiB;
        QTest::newRow("16-bit grey, largest side")
            << kit::testing::flatPngBytes(QSize(8192, 8192), 16, 1) << 128 * MiB;
        QTest::newRow("8-bit grey, largest side")
            << kit::testing::flatPngBytes(QSize(8192, 8192), 8, 1) << 64 * MiB;
        QTest::newRow("8-bit with alpha, largest side")
            << kit::testing::flatPngBytes(QSize(8192, 8192), 8, 4) << 256 * MiB;
    }
    // Reading a picture holds at most the picture as decoded, and a little for its preview.
    void peakStaysNearTheDecodedPicture()
    {
#ifdef __SANITIZE_ADDRESS__
        QSKIP("The address sanitizer keeps freed memory and its own shadow resident.");
#endif
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, decoded);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("deep.png"));
        QVERIFY(kit::testing::writeFile(path, bytes));
        QProcess reading;
        reading.start(QCoreApplication::applicationFilePath(),
                      {QString::fromLatin1(readingRiseSwitch), path});
        QVERIFY(reading.waitForFinished(-1));
        QCOMPARE(reading.exitCode(), 0);
        const QList<QByteArray> printed = reading.readAllStandardOutput().trimmed().split(' ');
        QCOMPARE(printed.size(), 3);
        // Shown at the preview's size, so it was decoded and scaled.
        QCOMPARE(std::max(printed[1].toInt(), printed[2].toInt()), kit::FeedbackScreenshot::previewMaxSide);
        const qint64 rise = printed[0].toLongLong();
        QVERIFY2(
            rise <= decoded + 32 * MiB,
            qPrintable(QStringLiteral("rose %1 MiB for %2 MiB decoded").arg(rise / MiB).arg(decoded / MiB)));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], readingRiseSwitch) == 0)
        return printReadingRise(QString::fromLocal8Bit(argv[2]));
    TestFeedbackPreview test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_feedbackpreview.moc"
