#pragma once
// Loading libraries by their Windows names. "VMeParams.dll" is looked up as
// "libVMeParams.so", then "VMeParams.so", ONLY in the folder of the running
// executable and in the folders listed in env VM_LIBRARY_PATH (':'-separated),
// never in the current folder or the system search path, so a library
// planted next to a document cannot be loaded. File names match without
// regard to case; a name holding a folder ('/', '\', ':') is refused, and so
// are relative entries of VM_LIBRARY_PATH. Another extension than ".dll"
// ("CNmZelbo.mzvl") names the file itself.

#include <QString>
#include <QStringList>

namespace rtl {

using HMODULE = void*;

// Null when not found or not loadable; the reason is kept for GetLastLibraryError().
HMODULE LoadLibrary(const QString& name);
void* GetProcAddress(HMODULE module, const char* procName);
bool FreeLibrary(HMODULE module);
QString GetLastLibraryError();

// File names tried for a Windows library name, in order, before folders apply.
QStringList LibraryFileCandidates(const QString& name);
// Folders searched, in order.
QStringList LibrarySearchFolders();

// Full path of the running executable.
QString GetModuleFileName();
// Folder of the running executable, with the trailing '/'.
QString ExecutableFolder();

} // namespace rtl
