#include "core/regularfile.h"

#include "core/runtimefolder.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorel {

int openRegularFile(const QString &path)
{
    if (path.isEmpty())
        return -1;
    // Opened without waiting, so that a pipe put in the file's place cannot hold the open, then
    // checked on the open descriptor, so that nothing can be swapped in between.
    const int fd = ::open(QFile::encodeName(runtimeFilePath(path)).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Reads of a plain file never wait anyway; the descriptor reads as usual from here on.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes)
{
    const int fd = openRegularFile(path);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // One byte more than the size found, so that a file that changes while it is read is seen
    // and turned away rather than read in part or without end.
    QByteArray bytes = file.read(qint64(info.st_size) + 1);
    if (bytes.size() != info.st_size || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace sorel
