#include "kit/Platform/ApplicationsMover.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {

namespace {

// Both the path as given and its resolved form count, so a symlinked /tmp still reads as temporary.
bool isUnder(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString prefix = QDir::cleanPath(folder);
    return path == prefix
           || path.startsWith(prefix.endsWith(QLatin1Char('/')) ? prefix : prefix + QLatin1Char('/'));
}

bool isUnderAny(const QString& path, const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return isUnder(path, folder) || (!canonical.isEmpty() && isUnder(path, canonical));
}

// The name a copy is written under beside `name` until it is complete: "." + name + "." and six
// characters chosen when it is made.
QString partialTemplate(const QString& folder, const QString& name)
{
    return folder + QStringLiteral("/.") + name + QStringLiteral(".XXXXXX");
}

// Removes the partial copies of `name` in `folder` whose writer is gone: a move killed halfway
// leaves one behind, and nothing else ever would. A writer holds a lock on its partial copy
// while it writes, and the lock goes with its process, so one still being written is left
// alone. Only the user's own plain files are touched; links are not followed.
void removeStalePartials(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    const QString pattern = QStringLiteral(".") + name + QStringLiteral(".??????");
    for (const QString& entry :
         dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        const QByteArray path = QFile::encodeName(dir.filePath(entry));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

}  // namespace

AppLocation AppLocation::applicationsFolder()
{
    return {Kind::applicationsFolder, QDir::cleanPath(QDir::homePath() + QStringLiteral("/Applications"))};
}

AppLocation AppLocation::of(const QString& executablePath)
{
    if (executablePath.isEmpty())
        return {Kind::unknown, {}};
    const QFileInfo info(executablePath);
    QString file = info.canonicalFilePath();
    if (file.isEmpty())
        file = QDir::cleanPath(info.absoluteFilePath());
    const QString folder = QFileInfo(file).absolutePath();

    // An installed copy never needs a move, even when the home folder itself sits in a temp folder.
    if (isUnderAny(file, applicationsFolder().path))
        return {Kind::applicationsFolder, folder};
    if (isUnderAny(file, QDir::tempPath()))
        return {Kind::temporary, folder};
    if (isUnder(file, QStringLiteral("/media")) || isUnder(file, QStringLiteral("/run/media")))
        return {Kind::removable, folder};
    return {Kind::elsewhere, folder};
}

FileApplicationsMover::FileApplicationsMover(AppLocation destination) : destination_(std::move(destination))
{
}

QString FileApplicationsMover::move(const QString& executablePath)
{
    using Kind = MoveToApplicationsError::Kind;
    const QFileInfo source(executablePath);
    if (executablePath.isEmpty() || !source.isFile())
        throw MoveToApplicationsError(
            Kind::failed, QStringLiteral("The application was not found at %1").arg(executablePath));
    if (destination_.path.isEmpty())
        throw MoveToApplicationsError(Kind::failed, QStringLiteral("No destination folder is known"));

    const QString folder = QDir::cleanPath(destination_.path);
    // The copy is made for this folder: one that leads elsewhere is not followed.
    const QFileInfo folderInfo(folder);
    if (folderInfo.isSymLink())
        throw MoveToApplicationsError(
            Kind::failed,
            QStringLiteral("The folder %1 is a symbolic link to %2").arg(folder, folderInfo.symLinkTarget()));
    if (!QDir().mkpath(folder))
        throw MoveToApplicationsError(Kind::failed,
                                      QStringLiteral("The folder %1 could not be created").arg(folder));
    removeStalePartials(folder, source.fileName());
    const QString target = folder + QLatin1Char('/') + source.fileName();
    const QFileInfo targetInfo(target);
    // A dangling symlink is occupied too: never replace what is there.
    if (targetInfo.exists() || targetInfo.isSymLink())
        throw MoveToApplicationsError(Kind::occupied, target);

    // Copy beside the target under a temporary name, then rename: a half-written file never
    // stands under the application's name. The source stays: it is the running copy, and it
    // may sit on a medium the user wants to keep as it is.
    QString partial;
    {
        QTemporaryFile temp(partialTemplate(folder, source.fileName()));
        temp.setAutoRemove(false);
        if (!temp.open())
            throw MoveToApplicationsError(
                Kind::failed, QStringLiteral("%1 could not be written: %2").arg(folder, temp.errorString()));
        partial = temp.fileName();
        // Held until the copy is closed: the mark of a partial copy whose writer is alive.
        ::flock(temp.handle(), LOCK_EX);
        QFile in(source.absoluteFilePath());
        if (!in.open(QIODevice::ReadOnly)) {
            temp.close();
            QFile::remove(partial);
            throw MoveToApplicationsError(
                Kind::failed,
                QStringLiteral("%1 could not be read: %2").arg(source.absoluteFilePath(), in.errorString()));
        }
        bool ok = true;
        while (ok && !in.atEnd()) {
            const QByteArray chunk = in.read(1 << 20);
            ok = !chunk.isEmpty() && temp.write(chunk) == chunk.size();
        }
        ok = ok && temp.flush();
        const QString writeError = temp.errorString();
        temp.close();
        if (!ok) {
            QFile::remove(partial);
            throw MoveToApplicationsError(
                Kind::failed, QStringLiteral("The copy into %1 failed: %2").arg(folder, writeError));
        }
    }
    // The copy must start, whatever the source's bits were.
    const QFile::Permissions permissions = source.permissions() | QFile::ReadOwner | QFile::WriteOwner
                                           | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                                           | QFile::ExeUser;
    if (!QFile::setPermissions(partial, permissions)) {
        QFile::remove(partial);
        throw MoveToApplicationsError(
            Kind::failed, QStringLiteral("The permissions of the copy in %1 could not be set").arg(folder));
    }
    // rename() refuses an existing target, so a file that appeared meanwhile is not overwritten.
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        if (QFileInfo(target).exists() || QFileInfo(target).isSymLink())
            throw MoveToApplicationsError(Kind::occupied, target);
        throw MoveToApplicationsError(Kind::failed,
                                      QStringLiteral("The copy could not be named %1").arg(target));
    }
    return target;
}

}  // namespace kit
