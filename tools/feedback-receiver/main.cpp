// trevalo-feedback-receiver [--port N]: receives feedback messages on 127.0.0.1, acknowledges
// each and prints what it holds. Point the app at it with TREVALO_FEEDBACK_URL.
#include "tools/feedback-receiver/FeedbackReceiver.h"
#include "tools/feedback-receiver/RequestReport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

using feedbackreceiver::ReceivedRequest;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Receives Trevalo feedback on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(portOption);
    // Ends the process itself for --help or an unknown option, so no port is opened in those
    // cases.
    parser.process(app);

    // Declared before the receiver, so it is destroyed after it and the lambda's reference stays
    // valid for as long as the signal can fire.
    QTextStream out(stdout);
    feedbackreceiver::FeedbackReceiver receiver;
    if (!receiver.listen(quint16(parser.value(portOption).toUInt()))) {
        QTextStream(stderr) << "trevalo-feedback-receiver: cannot listen on 127.0.0.1\n";
        return 1;
    }
    // Comes after listen() because port 0 turns into a real number only then.
    out << "listening on " << receiver.url() << Qt::endl;

    QObject::connect(&receiver, &feedbackreceiver::FeedbackReceiver::received,
                     [&out](const ReceivedRequest& r) {
                         out << "\n" << feedbackreceiver::reportOf(r);
                         // The stream buffers its output; without this a report could stay unseen
                         // while the event loop waits for the next request.
                         out.flush();
                     });
    return app.exec();
}
