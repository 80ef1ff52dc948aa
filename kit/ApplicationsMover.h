#pragma once

#include "kit/Errors.h"

#include <QString>

namespace kit {

// Where the application runs from.
struct AppLocation {
    enum class Kind { applicationsFolder, temporary, removable, elsewhere };
    Kind kind = Kind::elsewhere;
    QString path;  // the folder, when known

    static AppLocation applicationsFolder();  // ~/Applications
    // A move is needed only from a temporary or removable place (temp folder, /media, /run/media).
    static AppLocation of(const QString& executablePath);
    bool operator==(const AppLocation&) const = default;
};

class ApplicationsMover {
public:
    virtual ~ApplicationsMover() = default;
    // Moves the executable into the folder and returns its new path; throws MoveToApplicationsError.
    virtual QString move(const QString& executablePath) = 0;
};

class FileApplicationsMover : public ApplicationsMover {
public:
    explicit FileApplicationsMover(AppLocation destination);
    QString move(const QString& executablePath) override;

private:
    AppLocation destination_;
};

}  // namespace kit
