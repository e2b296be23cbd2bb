#include "rtl/FileLocks.h"

#include "rtl/Exceptions.h"

#include <QThread>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

QByteArray nativeName(const QString& localPath) {
    return QFile::encodeName(localPath);
}

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// flock with a bounded wait: polls, so a stuck holder costs at most waitMs.
bool lockExclusive(int fd, int waitMs) {
    for (int waited = 0;; waited += 5) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (waited >= waitMs)
            return false;
        QThread::msleep(5);
    }
}

} // namespace

TFileWriteLock::TFileWriteLock(const QString& localPath, int waitMs) {
    if (localPath.isEmpty()) {
        m_error = QStringLiteral("la ruta no es válida");
        return;
    }
    m_fd = ::open(nativeName(localPath).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        m_error = systemReason(errno);
        return;
    }
    m_locked = lockExclusive(m_fd, waitMs);
    if (!m_locked)
        m_error = QStringLiteral("otro programa lo está escribiendo");
}

TFileWriteLock::~TFileWriteLock() {
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

int TFileWriteLock::Release() {
    const int fd = m_fd;
    m_fd = -1;
    m_locked = false;
    return fd;
}

std::unique_ptr<QFile> OpenLockedForWriting(const QString& localPath, bool append,
                                            const QString& shownName, int waitMs) {
    TFileWriteLock lock(localPath, waitMs);
    if (!lock.Locked())
        throw EInOutError(QStringLiteral("No se puede escribir el archivo \"%1\": %2")
                              .arg(shownName, lock.ErrorString()));
    // Emptied only once the lock is held: another writer's lines are never cut.
    if (!append && ::ftruncate(lock.Handle(), 0) != 0)
        throw EInOutError(QStringLiteral("No se puede escribir el archivo \"%1\": %2")
                              .arg(shownName, systemReason(errno)));
    if (append)
        ::lseek(lock.Handle(), 0, SEEK_END);
    auto file = std::make_unique<QFile>(localPath);
    const QIODevice::OpenMode mode =
        append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly;
    if (!file->open(lock.Handle(), mode, QFileDevice::AutoCloseHandle))
        throw EInOutError(QStringLiteral("No se puede escribir el archivo \"%1\": %2")
                              .arg(shownName, file->errorString()));
    lock.Release(); // the file owns the descriptor and its lock now
    return file;
}

bool LockOpenFile(QFile& file, int waitMs) {
    const int fd = file.handle();
    return fd >= 0 && lockExclusive(fd, waitMs);
}

bool FileInUse(const QString& localPath, TFileAccess access) {
    const QByteArray name = nativeName(localPath);
    struct stat info {};
    if (localPath.isEmpty() || ::stat(name.constData(), &info) != 0)
        return false;
    // Read-only for everyone: not even the superuser's programs may write it.
    if ((info.st_mode & 0222) == 0)
        return true;
    const int flags = access == TFileAccess::ReadWrite ? O_RDWR : O_WRONLY;
    const int fd = ::open(name.constData(), flags | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return true; // no rights, or not a file one can write
    bool inUse = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!inUse) {
        ::flock(fd, LOCK_UN);
        // A write lease is granted only while nobody else has the file open;
        // refused for another reason (not one's own file, a file system
        // without leases) it tells nothing.
        if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0)
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
        else if (errno == EAGAIN)
            inUse = true;
    }
    ::close(fd);
    return inUse;
}

} // namespace rtl
