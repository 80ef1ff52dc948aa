// trevalo-node-sim --socket PATH --scenario FILE.json [--journal FILE]
// Serves a scenario on a local socket until SIGTERM or SIGINT, or until the node is removed.

#include "node/NodeServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler writes to end 1 and the event loop reads from end 0. It has file scope because a
// signal handler is passed nothing but the signal number. Both ends are -1 until main() creates
// the pair.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Nothing else is safe in a signal handler; the event loop does the rest.
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// Returns the exit code so that main() can print and leave in one statement. Failures to load the
// scenario or start the server also exit with 2.
int usageError(const QString& text)
{
    std::fprintf(stderr, "trevalo-node-sim: %s\n", qPrintable(text));
    std::fprintf(stderr, "usage: trevalo-node-sim --socket PATH --scenario FILE.json [--journal FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // The plain poll loop: each request wakes the node once, and GLib's loop costs a round of
    // its own on every wake-up.
    qputenv("QT_NO_GLIB", "1");
    // Built after the variable above is set, because Qt picks its event dispatcher while
    // constructing the application.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("trevalo-node-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A simulated background service for Trevalo."));
    const QCommandLineOption socketOption(
        QStringLiteral("socket"), QStringLiteral("Listen on this socket path."), QStringLiteral("PATH"));
    const QCommandLineOption scenarioOption(
        QStringLiteral("scenario"), QStringLiteral("Serve this scenario file."), QStringLiteral("FILE"));
    const QCommandLineOption journalOption(QStringLiteral("journal"),
                                           QStringLiteral("Append every request received to this file."),
                                           QStringLiteral("FILE"));
    parser.addOption(socketOption);
    parser.addOption(scenarioOption);
    parser.addOption(journalOption);
    const QCommandLineOption helpOption = parser.addHelpOption();
    // parse() only reports a failure, where process() would print and exit by itself, so errors
    // and help are both handled here by hand.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    // Comes before the checks for required options, so that --help alone prints the help and exits
    // with 0.
    if (parser.isSet(helpOption)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().constFirst()));
    // The second test catches an option given with an empty value, as in --socket "".
    if (!parser.isSet(socketOption) || parser.value(socketOption).isEmpty())
        return usageError(QStringLiteral("--socket PATH is required"));
    if (!parser.isSet(scenarioOption) || parser.value(scenarioOption).isEmpty())
        return usageError(QStringLiteral("--scenario FILE.json is required"));
    // value() returns the last value given, so "--socket a --socket b" would silently use b
    // without this check.
    if (parser.values(socketOption).size() > 1 || parser.values(scenarioOption).size() > 1
        || parser.values(journalOption).size() > 1)
        return usageError(QStringLiteral("--socket, --scenario and --journal may each be given once"));

    // Optional so that it can be declared outside the try block and filled inside it; the server
    // takes its contents over further down.
    std::optional<node::Scenario> scenario;
    try {
        scenario = node::loadScenario(parser.value(scenarioOption));
    } catch (const node::ScenarioError& e) {
        std::fprintf(stderr, "trevalo-node-sim: invalid scenario %s: %s\n",
                     qPrintable(parser.value(scenarioOption)), qPrintable(e.message()));
        return 2;
    }

    // Created before the handlers are installed, so onSignal() cannot run while the descriptors
    // are still -1.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        std::perror("trevalo-node-sim: socketpair");
        return 2;
    }
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [] {
        char byte = 0;
        // Runs in the event loop, where calling quit() is allowed, unlike in the handler.
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A signal that arrives before exec() is not lost: its byte waits in the socket until the loop
    // starts and the notifier fires.
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A client that vanishes mid-write must not end the node.
    std::signal(SIGPIPE, SIG_IGN);

    node::NodeServer server(std::move(*scenario));
    QString error;
    // The journal is set before listening starts, so it is in place before any client can connect.
    if (parser.isSet(journalOption) && !server.setJournal(parser.value(journalOption), &error)) {
        std::fprintf(stderr, "trevalo-node-sim: %s\n", qPrintable(error));
        return 2;
    }
    if (!server.listen(parser.value(socketOption), &error)) {
        std::fprintf(stderr, "trevalo-node-sim: %s\n", qPrintable(error));
        return 2;
    }
    std::fprintf(stdout, "listening %s\n", qPrintable(server.socketPath()));
    // Stdout is fully buffered when it is a pipe or a file, so without the flush a process waiting
    // for this line would not see it.
    std::fflush(stdout);

    // A removed node is gone, as the real service is once it is unregistered.
    QObject::connect(&server, &node::NodeServer::stoppedServing, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // Both a signal and stoppedServing end the loop through quit(), which makes the exit code 0.
    const int code = QCoreApplication::exec();
    server.close();
    return code;
}
