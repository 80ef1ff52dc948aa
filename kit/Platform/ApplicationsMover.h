#pragma once

#include "kit/Link/Errors.h"

#include <QString>

namespace kit {

// Where the application runs from.
struct AppLocation {
    enum class Kind { applicationsFolder, temporary, removable, elsewhere, unknown };
    Kind kind = Kind::unknown;
    QString path;  // the folder it runs from; empty when unknown

    static AppLocation applicationsFolder();  // ~/Applications
    // The place of an executable; unknown for an empty path.
    static AppLocation of(const QString& executablePath);
    // A move is needed only from a temporary or removable place (temp folder, /media, /run/media).
    bool needsMove() const { return kind == Kind::temporary || kind == Kind::removable; }
    bool operator==(const AppLocation&) const = default;
};

class ApplicationsMover {
public:
    virtual ~ApplicationsMover() = default;
    // Puts a copy of the executable into the folder and returns the copy's path; the source
    // stays. A folder that is a symbolic link is refused. Blocking; any thread. Throws
    // MoveToApplicationsError.
    virtual QString move(const QString& executablePath) = 0;
};

// Writes the copy beside its final name and renames it when complete; partial copies a killed
// move left behind are removed by the next move.
class FileApplicationsMover : public ApplicationsMover {
public:
    explicit FileApplicationsMover(AppLocation destination);
    QString move(const QString& executablePath) override;

private:
    AppLocation destination_;
};

}  // namespace kit
