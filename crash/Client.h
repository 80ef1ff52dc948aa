#pragma once

#include "crash/Event.h"
#include "crash/Options.h"

#include <QString>
#include <memory>

class QThread;

namespace crash {

class SpoolSender;

// The crash-reporting client. Only one client runs in a process at a time, because the fatal
// signal and terminate handlers it installs are process-wide. start, close and capture are
// called from one thread (the application's main thread).
class Client {
public:
    Client();
    ~Client();  // closes
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // The process's client, used by the application.
    static Client& instance();

    // Installs the handlers and starts the sender, which first sends what earlier runs left.
    // Returns false (and says why in lastError) when the endpoint is empty or refused, or when
    // another client is running. With an empty endpoint nothing could ever be sent, so events
    // left from earlier runs are deleted rather than kept to pile up.
    bool start(Options options);

    // Restores the handlers that were there before start and stops the sender; what was not yet
    // sent stays in the spool for the next start.
    void close();

    bool isRunning() const { return running_; }

    // Hands an event to the sending pipeline. While the client is not running it is dropped.
    bool capture(Event event);

    // The options of the latest start.
    const Options& options() const { return options_; }
    QString spoolDirectory() const { return spoolDirectory_; }
    QString lastError() const { return lastError_; }

    static QString defaultSpoolDirectory();

private:
    bool prepareSpool();
    void installHandlers();
    void restoreHandlers();
    void wakeSender();

    Options options_;
    QString spoolDirectory_;
    QString lastError_;
    bool running_ = false;
    bool handlersInstalled_ = false;
    std::unique_ptr<QThread> thread_;
    SpoolSender* sender_ = nullptr;  // lives on thread_, deleted there when it finishes
};

}  // namespace crash
