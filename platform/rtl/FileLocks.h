#pragma once
// Files of the suite that one program writes while others may look at them.
// On the suite's original platform a writer opened its file without sharing,
// so nobody else could open it meanwhile; here a writer holds an exclusive
// advisory lock (flock) for as long as it writes, and the "in use" test sees
// that lock, a file another program merely holds open, and a file that
// cannot be written at all.

#include <QFile>
#include <QString>
#include <memory>

namespace rtl {

// How long a writer waits for another program's lock on the same file.
constexpr int kFileLockWaitMs = 5000;

// An exclusive advisory lock on one local file, held from construction to
// destruction. The file is opened for writing, created when missing and never
// truncated, so a writer that replaces the file by a rename (QSaveFile)
// marks the old file as being written until the new one is in place.
class TFileWriteLock {
public:
    explicit TFileWriteLock(const QString& localPath, int waitMs = kFileLockWaitMs);
    ~TFileWriteLock();
    TFileWriteLock(const TFileWriteLock&) = delete;
    TFileWriteLock& operator=(const TFileWriteLock&) = delete;

    bool Locked() const { return m_locked; }
    // Why the lock was not taken: the system's reason, or that another
    // program kept the file locked for the whole wait.
    QString ErrorString() const { return m_error; }
    // The descriptor holding the lock; -1 when none.
    int Handle() const { return m_fd; }
    // Gives up the descriptor (and with it the lock) to the caller.
    int Release();

private:
    int m_fd = -1;
    bool m_locked = false;
    QString m_error;
};

// Opens a local file for writing (emptied, or appended to) under an exclusive
// advisory lock that lasts until the file is closed. Raises EInOutError
// naming `shownName` when the file cannot be opened or stays locked by
// another program past the wait.
std::unique_ptr<QFile> OpenLockedForWriting(const QString& localPath, bool append,
                                            const QString& shownName, int waitMs = kFileLockWaitMs);

// Takes an exclusive advisory lock on a file the caller already opened for
// writing (kept until it is closed). False when another program keeps it
// locked past the wait.
bool LockOpenFile(QFile& file, int waitMs = kFileLockWaitMs);

// Whether an existing local file is in use: it has no write permission, it
// cannot be opened with the given access, another program holds an advisory
// lock on it, or another open of it exists (the system tells this for files
// one owns, through a write lease). A missing file is not in use.
enum class TFileAccess { ReadWrite, Write };
bool FileInUse(const QString& localPath, TFileAccess access = TFileAccess::ReadWrite);

} // namespace rtl
