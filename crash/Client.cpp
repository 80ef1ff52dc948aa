/*
 * Turns fatal signals, uncaught exceptions and captured events into report files in a spool
 * folder, which a SpoolSender on its own thread drains. start checks the endpoint, prepares the
 * folder, claims the single process-wide slot, installs the handlers and then starts the thread;
 * close takes the handlers out first and gives the slot back last. The handlers cannot be passed a
 * Client, so what they need is copied into g_state before they are installed. capture writes its
 * file on the calling thread and then wakes the sender with a queued call.
 */
#include "crash/Client.h"

#include "crash/Endpoint.h"
#include "crash/SpoolSender.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <ctime>
#include <typeinfo>
#include <unistd.h>

namespace crash {

namespace {

// The position in this list is also the index into HandlerState::previous, for both installing and
// restoring.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);
// Deeper stacks are cut to the innermost 64 frames. The array lives on the handler's stack, so it
// has to stay small.
constexpr int kMaxFrames = 64;

// Everything a fatal-signal handler needs is formatted here at start, so the handler itself only
// calls open, write, close, time and backtrace.
struct HandlerState {
    // The report is written under a name the sender ignores and renamed when whole, so no
    // sender (this process's own, or another's) reads it half-written.
    char partialPath[4096] = {};
    char reportPath[4096] = {};
    char header[1024] = {};
    size_t headerLength = 0;
    bool attachStacktrace = true;
    // Whichever handler first swaps this to true writes the report; later ones only wait.
    std::atomic<bool> fired{false};
    // Set once the attempt is over, even if the file could not be opened, so that waiting threads
    // do not sit out the full time.
    std::atomic<bool> written{false};
    struct sigaction previous[kSignalCount] = {};
    std::terminate_handler previousTerminate = nullptr;
    bool terminateInstalled = false;
    stack_t previousAltStack = {};
    void* altStack = nullptr;
    // Used by the terminate handler, which may use ordinary calls.
    QString spoolDirectory;
    std::optional<QString> release;
};

HandlerState g_state;
// The client that owns the handlers: claimed in start, cleared at the end of close, null in
// between.
std::atomic<Client*> g_running{nullptr};

// write may take only part of the data, so the rest is offered again. An error or a zero result
// ends the attempt, since the handler has nobody to report it to.
void writeAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n <= 0)
            return;
        data += n;
        length -= static_cast<size_t>(n);
    }
}

void writeText(int fd, const char* text) { writeAll(fd, text, std::strlen(text)); }

// Formats by hand because printf is not async-signal-safe. Digits fill the buffer from its end: 11
// lands in places 22 and 23, and two bytes are written from place 22.
void writeNumber(int fd, long long value)
{
    char digits[24];
    int i = sizeof(digits);
    const bool negative = value < 0;
    // Negated as unsigned, because the smallest long long has no positive counterpart.
    unsigned long long v =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    // The body runs once even for zero, giving "0". Stopping at place 1 keeps room for the minus
    // sign.
    do {
        digits[--i] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0 && i > 1);
    if (negative)
        digits[--i] = '-';
    writeAll(fd, digits + i, sizeof(digits) - static_cast<size_t>(i));
}

// Polls 200 times at 10 ms, so a writer that hangs holds up the exit by about two seconds at most.
void waitForOtherWriter()
{
    // Another thread is writing the report; give it a moment before the process goes.
    for (int i = 0; i < 200 && !g_state.written.load(); ++i) {
        timespec pause{0, 10'000'000};
        nanosleep(&pause, nullptr);
    }
}

// Writes one report and then lets the signal kill the process. The abort at the end of onTerminate
// also arrives here, but by then fired and written are both set, so it neither writes a second
// report nor waits.
extern "C" void onFatalSignal(int signal, siginfo_t*, void*)
{
    if (!g_state.fired.exchange(true)) {
        const int fd = ::open(g_state.partialPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            writeAll(fd, g_state.header, g_state.headerLength);
            writeText(fd, "signal ");
            writeNumber(fd, signal);
            writeText(fd, "\ntime ");
            writeNumber(fd, static_cast<long long>(std::time(nullptr)));
            writeText(fd, "\n");
            // The frames come last because backtrace_symbols_fd writes one line per frame up to
            // the end of the file.
            if (g_state.attachStacktrace) {
                writeText(fd, "frames\n");
                void* frames[kMaxFrames];
                const int count = backtrace(frames, kMaxFrames);
                backtrace_symbols_fd(frames, count, fd);
            }
            ::close(fd);
            ::rename(g_state.partialPath, g_state.reportPath);
        }
        g_state.written.store(true);
    } else {
        waitForOtherWriter();
    }
    // Let the default action end the process as it would have without us.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    // The signal is blocked while its own handler runs, so this one is delivered as the handler
    // returns, and the default action then applies.
    raise(signal);
}

// Allocates memory, so it is for capture and onTerminate, not for the signal handler. A skip of 1
// leaves out this function's own frame.
QStringList currentFrames(int skip)
{
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    QStringList lines;
    char** symbols = backtrace_symbols(frames, count);
    if (!symbols)
        return lines;
    for (int i = skip; i < count; ++i)
        lines.append(QString::fromLocal8Bit(symbols[i]));
    // The strings lie in the same block as the array, so a single free releases them all.
    std::free(symbols);
    return lines;
}

// Falls back to the raw name when it cannot be demangled; free accepts the null pointer left in
// that case.
QString demangle(const char* name)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    QString result = QString::fromLatin1(status == 0 && readable ? readable : name);
    std::free(readable);
    return result;
}

// Must not return, so both branches end in abort. The exception is still current here, which lets
// its type and text be read.
[[noreturn]] void onTerminate()
{
    if (!g_state.fired.exchange(true)) {
        Event event = makeEvent(Level::fatal, QStringLiteral("Uncaught exception"));
        event.release = g_state.release;
        if (std::exception_ptr current = std::current_exception()) {
            // May be null for an exception that did not come from C++, hence the fallback name.
            const std::type_info* type = abi::__cxa_current_exception_type();
            event.exceptionType = type ? demangle(type->name()) : QStringLiteral("unknown exception");
            try {
                // Rethrowing is how the object is reached without knowing its type. One not
                // derived from std::exception keeps an empty value and is known by its type name
                // alone.
                std::rethrow_exception(current);
            } catch (const std::exception& e) {
                event.exceptionValue = QString::fromLocal8Bit(e.what());
            } catch (...) {
            }
        } else {
            event.message = QStringLiteral("Terminated without an exception");
            event.exceptionType = QStringLiteral("std::terminate");
        }
        if (g_state.attachStacktrace)
            event.stackFrames = currentFrames(1);
        writeSpoolFile(g_state.spoolDirectory, event);
        g_state.written.store(true);
    } else {
        waitForOtherWriter();
    }
    std::abort();
}

// Cuts what does not fit and keeps the text terminated: with 1000 bytes held, 23 more are taken.
void appendHeader(const QByteArray& text)
{
    const size_t room = sizeof(g_state.header) - 1 - g_state.headerLength;
    const size_t n = std::min(room, static_cast<size_t>(text.size()));
    std::memcpy(g_state.header + g_state.headerLength, text.constData(), n);
    g_state.headerLength += n;
    g_state.header[g_state.headerLength] = '\0';
}

// The header has one field per line, so a line break inside a release would be read as the start
// of another field.
QString singleLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

}  // namespace

Client::Client() = default;

// Destroying a QThread that still runs aborts the process, so it has to be stopped first.
Client::~Client() { close(); }

Client& Client::instance()
{
    // Never destroyed: a static destructor would run after Qt's own globals are gone. The
    // running client is closed when the application object goes instead (see start).
    static Client* client = new Client;
    return *client;
}

namespace {

// Post routines take no argument, so the client is found through g_running, which is null if it
// has already closed.
void closeRunningClient()
{
    if (Client* running = g_running.load())
        running->close();
}

}  // namespace

QString Client::defaultSpoolDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
           + QStringLiteral("/trevalo/crash-spool");
}

// Runs before the handlers are installed, so the partial files it finds are not this client's
// coming report.
bool Client::prepareSpool()
{
    spoolDirectory_ = options_.spoolDirectory.isEmpty() ? defaultSpoolDirectory() : options_.spoolDirectory;
    if (!QDir().mkpath(spoolDirectory_)) {
        lastError_ = QStringLiteral("cannot create the crash spool folder %1").arg(spoolDirectory_);
        return false;
    }
    // Reports may hold paths and messages of the user's; our own folder is private.
    if (options_.spoolDirectory.isEmpty())
        QFile::setPermissions(spoolDirectory_,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A report whose writing was cut short is still worth a try; the sender drops it if unreadable.
    QDir spool(spoolDirectory_);
    const QString partialPattern =
        QLatin1Char('*') + QLatin1String(kSignalReportSuffix) + QLatin1String(kPartialSuffix);
    for (const QString& name : spool.entryList({partialPattern}, QDir::Files)) {
        // Taking off the partial suffix gives the finished name. If a finished report of that name
        // exists, it wins and the partial one is removed.
        const QString whole = name.chopped(int(std::strlen(kPartialSuffix)));
        if (!spool.exists(whole))
            spool.rename(name, whole);
        else
            spool.remove(name);
    }
    return true;
}

// A running client is closed first, so calling this again applies the new options. A failed
// restart therefore leaves the client stopped.
bool Client::start(Options options)
{
    if (running_)
        close();
    options_ = std::move(options);
    lastError_.clear();

    const Endpoint endpoint = parseEndpoint(options_.endpoint);
    if (endpoint.state == Endpoint::State::refused) {
        lastError_ = endpoint.problem;
        qWarning("crash: not started: %s", qPrintable(lastError_));
        return false;
    }
    if (!prepareSpool()) {
        qWarning("crash: not started: %s", qPrintable(lastError_));
        return false;
    }
    // Checked only after prepareSpool, which has given leftover partial reports their final names,
    // so the patterns below match those too.
    if (endpoint.state == Endpoint::State::none) {
        // No endpoint is configured: reports could never leave, so none are kept.
        QDir spool(spoolDirectory_);
        const QStringList names = spool.entryList({QLatin1Char('*') + QLatin1String(kEventSuffix),
                                                   QLatin1Char('*') + QLatin1String(kSignalReportSuffix)},
                                                  QDir::Files);
        for (const QString& name : names)
            spool.remove(name);
        lastError_ = QStringLiteral("no crash-report endpoint is configured");
        return false;
    }
    // Claimed after every other check: nothing below returns false, so start never has to give the
    // slot back.
    Client* expected = nullptr;
    if (!g_running.compare_exchange_strong(expected, this)) {
        lastError_ = QStringLiteral("another crash-reporting client is running");
        qWarning("crash: not started: %s", qPrintable(lastError_));
        return false;
    }

    installHandlers();
    // Registers the routine once per application object; otherwise each restart would add another
    // call.
    static QCoreApplication* closeAtExitRegisteredFor = nullptr;
    if (QCoreApplication* app = QCoreApplication::instance(); app && app != closeAtExitRegisteredFor) {
        // Stop the sender thread while Qt is still whole.
        qAddPostRoutine(closeRunningClient);
        closeAtExitRegisteredFor = app;
    }

    SpoolSender::Config config{spoolDirectory_, endpoint, options_.beforeSend};
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(QStringLiteral("crash-sender"));
    // Created without a parent, because an object with a parent cannot be moved to another thread.
    sender_ = new SpoolSender(std::move(config));
    sender_->moveToThread(thread_.get());
    QObject::connect(thread_.get(), &QThread::finished, sender_, &QObject::deleteLater);
    thread_->start();
    running_ = true;
    // If the thread's event loop is not up yet, the queued call waits for it.
    wakeSender();
    return true;
}

// Handlers go first, while the state they use is intact. wait blocks until a drain in progress has
// returned. The sender is deleted through its thread, so only the pointer is cleared here, and the
// slot is freed last so that no other client installs handlers too early.
void Client::close()
{
    if (!running_)
        return;
    running_ = false;
    restoreHandlers();
    thread_->quit();
    thread_->wait();
    thread_.reset();
    sender_ = nullptr;
    g_running.store(nullptr);
}

// Fills in what the event lacks and keeps what it has. True means the report is on disk, not that
// it was sent.
bool Client::capture(Event event)
{
    if (!running_)
        return false;
    // The id names the spool file, so only a well-formed one is kept.
    if (!isValidEventId(event.eventId))
        event.eventId = newEventId();
    if (!event.timestamp.isValid())
        event.timestamp = makeEvent(event.level, {}).timestamp;
    if (!event.release)
        event.release = options_.release;
    if (options_.attachStacktrace && event.stackFrames.isEmpty())
        event.stackFrames = currentFrames(1);
    QString problem;
    if (!writeSpoolFile(spoolDirectory_, event, &problem)) {
        qWarning("crash: could not keep a report: %s", qPrintable(problem));
        return false;
    }
    wakeSender();
    return true;
}

// Queued, so drain runs on the sender's thread and the caller does not wait for the network.
void Client::wakeSender()
{
    if (sender_)
        QMetaObject::invokeMethod(sender_, &SpoolSender::drain, Qt::QueuedConnection);
}

void Client::installHandlers()
{
    // The file name has to exist before a crash does. One per start is enough, as fired lets a
    // single report through.
    const QString reportId = newEventId();
    const QByteArray path =
        QFile::encodeName(QDir(spoolDirectory_).filePath(reportId + QLatin1String(kSignalReportSuffix)));
    const QByteArray partial = path + kPartialSuffix;
    // The partial path is the longer of the two, so this one check covers both buffers. The extra
    // byte copied is the terminator.
    if (static_cast<size_t>(partial.size()) < sizeof(g_state.partialPath)) {
        std::memcpy(g_state.reportPath, path.constData(), static_cast<size_t>(path.size()) + 1);
        std::memcpy(g_state.partialPath, partial.constData(), static_cast<size_t>(partial.size()) + 1);
    } else {
        // A folder path this long cannot take a report; the handler's open fails harmlessly.
        g_state.reportPath[0] = g_state.partialPath[0] = '\0';
    }

    g_state.headerLength = 0;
    appendHeader("trevalo-crash 1\nid ");
    appendHeader(reportId.toLatin1());
    appendHeader("\n");
    if (options_.release)
        appendHeader("release " + singleLine(*options_.release).toUtf8() + '\n');
    g_state.attachStacktrace = options_.attachStacktrace;
    g_state.spoolDirectory = spoolDirectory_;
    g_state.release = options_.release;
    // Cleared so that a client started again can report again.
    g_state.fired.store(false);
    g_state.written.store(false);

    // backtrace loads its unwinder on first use; do that now rather than inside a handler.
    void* warmUp[1];
    backtrace(warmUp, 1);

    // A handler for a stack overflow needs a stack of its own.
    stack_t current = {};
    // An alternate stack belongs to one thread, here the one calling start. One that is already
    // set is kept, and altStack then stays null, so restoreHandlers leaves it alone.
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        const size_t size = std::max<size_t>(SIGSTKSZ, 64 * 1024);
        g_state.altStack = std::malloc(size);
        if (g_state.altStack) {
            stack_t ours = {};
            ours.ss_sp = g_state.altStack;
            ours.ss_size = size;
            g_state.previousAltStack = current;
            if (sigaltstack(&ours, nullptr) != 0) {
                std::free(g_state.altStack);
                g_state.altStack = nullptr;
            }
        }
    }

    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction action = {};
        action.sa_sigaction = onFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(kFatalSignals[i], &action, &g_state.previous[i]);
    }
    // Kept in g_state so that restoreHandlers undoes what was really installed.
    g_state.terminateInstalled = options_.reportUncaughtExceptions;
    if (g_state.terminateInstalled)
        g_state.previousTerminate = std::set_terminate(onTerminate);
    handlersInstalled_ = true;
}

void Client::restoreHandlers()
{
    if (!handlersInstalled_)
        return;
    handlersInstalled_ = false;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kFatalSignals[i], &g_state.previous[i], nullptr);
    if (g_state.terminateInstalled) {
        std::set_terminate(g_state.previousTerminate);
        g_state.terminateInstalled = false;
    }
    // Freed only after the signal handlers are gone, since they would run on this memory.
    if (g_state.altStack) {
        sigaltstack(&g_state.previousAltStack, nullptr);
        std::free(g_state.altStack);
        g_state.altStack = nullptr;
    }
}

}  // namespace crash
