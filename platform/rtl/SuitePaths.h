#pragma once
// The suite's Windows paths on this system's file tree: one resolver for
// every reader and writer, so one suite path always names one file.

#include <QHash>
#include <QString>
#include <unordered_map>

namespace rtl {

// Root folder under which the suite's Windows paths live: env VORDEN_ROOT,
// else ~/.local/share/vorden.
QString SuiteRoot();

// Resolves suite paths such as "c:\Vorden\Version\textos.ini" (or relative or
// '/'-separated ones) under SuiteRoot(): the drive letter is dropped, '\' and
// '/' both separate components, "." and ".." components are refused (the path
// then resolves to an empty text, so no file outside the root is ever
// touched). Each component is first tried with the caller's exact spelling;
// when that does not exist, the folder's entries are matched ignoring case
// (the first in sorted order wins). A component with no match, and all after
// it, keeps the caller's spelling, so a folder created through a suite path
// is named as the caller wrote it and later lookups find it at first try.
//
// A resolver lists each folder at most once during its life: a caller that
// resolves many names of one folder (a sequence of numbered files) keeps one
// resolver for the whole search. A listing is a snapshot; entries made later
// by others are seen by the exact-spelling test only.
class TSuitePathResolver {
public:
    QString Resolve(const QString& windowsPath);
    // The entry `name` of a folder already resolved to `localFolder`, by the
    // same rules: for many names of one folder, one resolve of the folder.
    QString ResolveEntry(const QString& localFolder, const QString& name);
    // As rtl::LocalFileName, with this resolver's listings.
    QString LocalFileName(const QString& path);
    // How many folders this resolver has listed (for the benchmarks).
    int Listings() const { return static_cast<int>(m_listings.size()); }

private:
    QString matchEntry(const QString& folder, const QString& component);

    // Folder -> case-folded entry name -> the entry's own spelling.
    std::unordered_map<QString, QHash<QString, QString>> m_listings;
};

// Whether a path is a suite path (a drive letter or a '\'), resolved under
// SuiteRoot(), rather than a path of this system used as given.
bool IsSuitePath(const QString& path);

// One path with a resolver of its own.
QString SuitePath(const QString& windowsPath);

// The file name to open on this system: a suite path (drive letter or '\')
// goes through SuitePath, anything else is used as given (an absolute Unix
// path included).
QString LocalFileName(const QString& path);

} // namespace rtl
