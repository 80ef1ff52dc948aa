#include "Launch/RunOnOwnThread.h"

#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <thread>

namespace {

using ExitCode = kit::RemoveNodeCommand::ExitCode;

// The code passes from the command's thread to the entry only through this cell.
class ExitCodeCell {
public:
    void set(ExitCode code)
    {
        std::lock_guard lock(mutex_);
        code_ = code;
    }
    std::optional<ExitCode> get()
    {
        std::lock_guard lock(mutex_);
        return code_;
    }

private:
    std::mutex mutex_;
    std::optional<ExitCode> code_;
};

constexpr ExitCode missingCode = 4;

}  // namespace

namespace Main {

ExitCode runOnOwnThread(std::function<ExitCode()> command)
{
    auto cell = std::make_shared<ExitCodeCell>();
    auto done = std::make_shared<std::binary_semaphore>(0);
    std::thread worker([cell, done, command = std::move(command)] {
        try {
            cell->set(command());
        } catch (...) {
            // The command never throws; should it, the cell stays empty and the entry exits 4.
        }
        done->release();
    });
    done->acquire();
    worker.join();  // only its clean-up is left; nothing of it must outlive the entry
    return cell->get().value_or(missingCode);
}

}  // namespace Main
