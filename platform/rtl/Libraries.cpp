/*
 * Finds shared libraries by their Windows names and loads them with the dl functions. LoadLibrary
 * checks the name, turns it into candidate file names and tries these in each search folder; the
 * first file found decides the outcome. Failure texts from LoadLibrary and GetProcAddress go into
 * one variable per thread, so GetLastLibraryError must be called on the thread where the call
 * failed.
 */
#include "rtl/Libraries.h"

#include "rtl/SysUtils.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>
#include <unistd.h>

namespace rtl {

namespace {

// A successful LoadLibrary clears it, while a successful GetProcAddress leaves an older message in
// place.
thread_local QString lastError;

bool isPlainName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(u':') && name != QStringLiteral(".") && name != QStringLiteral("..");
}

// File of that name in the folder, matched without regard to case as on the
// original system; empty when there is none.
QString findInFolder(const QString& folder, const QString& fileName) {
    const QDir dir(folder);
    const QString exact = dir.filePath(fileName);
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList entries = dir.entryList(QDir::Files, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

} // namespace

QStringList LibraryFileCandidates(const QString& name) {
    const QString ext = ExtractFileExt(name);
    if (ext.compare(QStringLiteral(".dll"), Qt::CaseInsensitive) == 0 || ext.isEmpty()) {
        // The extension counts with its dot: "VMeParams.dll" has 13 characters, less 4 leaves
        // "VMeParams".
        const QString stem = ext.isEmpty() ? name : name.left(name.size() - ext.size());
        return {QStringLiteral("lib") + stem + QStringLiteral(".so"), stem + QStringLiteral(".so")};
    }
    // Any other extension (".so", ".mzvl" ...) names the file itself.
    return {name};
}

QStringList LibrarySearchFolders() {
    // The executable's folder comes first and so takes precedence over the configured ones.
    QStringList folders{ExecutableFolder()};
    const QStringList extra =
        qEnvironmentVariable("VM_LIBRARY_PATH").split(u':', Qt::SkipEmptyParts);
    for (const QString& folder : extra) {
        // Relative entries would depend on the current folder: not searched.
        if (QDir::isAbsolutePath(folder))
            folders << QDir::cleanPath(folder) + u'/';
    }
    return folders;
}

HMODULE LoadLibrary(const QString& name) {
    if (!isPlainName(name)) {
        lastError = QStringLiteral("Nombre de biblioteca no válido: \"%1\"").arg(name);
        return nullptr;
    }
    const QStringList candidates = LibraryFileCandidates(name);
    // Folders form the outer loop: "X.so" beside the executable is taken before "libX.so" in a
    // later folder.
    for (const QString& folder : LibrarySearchFolders()) {
        for (const QString& candidate : candidates) {
            const QString path = findInFolder(folder, candidate);
            if (path.isEmpty())
                continue;
            // RTLD_NOW makes unresolved functions fail here instead of at their first call, and
            // RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
            void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
            if (handle) {
                lastError.clear();
                return handle;
            }
            lastError = QStringLiteral("No se puede cargar la biblioteca \"%1\": %2")
                            .arg(path, QString::fromLocal8Bit(dlerror()));
            // A file that exists but does not load ends the search, so its dlerror text is
            // reported and not hidden by a later "not found".
            return nullptr;
        }
    }
    lastError = QStringLiteral("No se encuentra la biblioteca \"%1\"").arg(name);
    return nullptr;
}

// Null arguments return at once and leave the last error unchanged. A symbol whose address is null
// counts as missing.
void* GetProcAddress(HMODULE module, const char* procName) {
    if (!module || !procName)
        return nullptr;
    dlerror();
    void* symbol = dlsym(module, procName);
    if (!symbol)
        lastError =
            QStringLiteral("No se encuentra la rutina \"%1\"").arg(QString::fromUtf8(procName));
    return symbol;
}

bool FreeLibrary(HMODULE module) {
    // dlclose counts references: a library loaded twice stays until it has been freed twice.
    return module && dlclose(module) == 0;
}

QString GetLastLibraryError() {
    return lastError;
}

QString GetModuleFileName() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    // readlink writes no terminating zero, so the text is built from the returned length.
    return QFile::decodeName(QByteArray(buffer, int(n)));
}

QString ExecutableFolder() {
    const QString exe = GetModuleFileName();
    return exe.isEmpty() ? QString() : QFileInfo(exe).absolutePath() + u'/';
}

} // namespace rtl
