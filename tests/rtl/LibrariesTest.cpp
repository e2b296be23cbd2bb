/*
 * Checks loading of shared libraries by their Windows names: how a name becomes candidate file
 * names, which folders are searched, and what is refused. A small probe library beside the test
 * program serves as the target, and tests copy it under other names into temporary folders to see
 * whether a folder is searched. Working folder and search variable belong to the whole process, so
 * the fixture saves and restores them around each test.
 */
#include "RtlTestSupport.h"

#include "rtl/Libraries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

using AnswerFn = int (*)();

// Restores the current folder and VM_LIBRARY_PATH after a test changes them.
class LibrariesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_cwd = QDir::currentPath();
        m_hadPath = qEnvironmentVariableIsSet("VM_LIBRARY_PATH");
        m_path = qgetenv("VM_LIBRARY_PATH");
        // Starting without the variable keeps a developer's own search path from making a library
        // turn up where a test expects none.
        qunsetenv("VM_LIBRARY_PATH");
    }
    void TearDown() override {
        QDir::setCurrent(m_cwd);
        if (m_hadPath)
            qputenv("VM_LIBRARY_PATH", m_path);
        else
            qunsetenv("VM_LIBRARY_PATH");
    }

    // A copy of the probe library under another name in a fresh folder.
    QString copyProbe(const QTemporaryDir& dir, const QString& fileName) {
        const QString target = dir.filePath(fileName);
        // The source path is joined without a slash, which relies on ExecutableFolder ending in
        // one.
        EXPECT_TRUE(QFile::copy(ExecutableFolder() + "libRtlProbe.so", target));
        return target;
    }

private:
    QString m_cwd;
    QByteArray m_path;
    // Tells an unset variable from one set to empty text, so that TearDown restores the right
    // state.
    bool m_hadPath = false;
};

TEST_F(LibrariesTest, WindowsNamesMapToSharedLibrariesBesideTheProgram) {
    // A .dll name is tried first with the "lib" prefix and then without it, while a name with
    // another extension is kept as it is.
    EXPECT_EQ(LibraryFileCandidates("VMeParams.dll"),
              (QStringList{"libVMeParams.so", "VMeParams.so"}));
    EXPECT_EQ(LibraryFileCandidates("CNmZelbo.mzvl"), QStringList{"CNmZelbo.mzvl"});
    HMODULE module = LoadLibrary("RtlProbe.dll");
    ASSERT_NE(module, nullptr) << GetLastLibraryError().toStdString();
    auto answer = reinterpret_cast<AnswerFn>(GetProcAddress(module, "RtlProbeAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(GetProcAddress(module, "NoExiste"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST_F(LibrariesTest, NamesMatchWithoutRegardToCase) {
    // The file on disk is libRtlProbe.so, so an exact match on a case-sensitive file system would
    // miss it.
    HMODULE module = LoadLibrary("rtlprobe.DLL");
    ASSERT_NE(module, nullptr) << GetLastLibraryError().toStdString();
    FreeLibrary(module);
}

TEST_F(LibrariesTest, TheCurrentFolderIsNeverSearched) {
    QTemporaryDir dir;
    copyProbe(dir, "libRtlCwdOnly.so");
    // The library does exist in the current folder, so the null results below come from the search
    // rule and not from a missing file.
    QDir::setCurrent(dir.path());
    EXPECT_EQ(LoadLibrary("RtlCwdOnly.dll"), nullptr);
    EXPECT_TRUE(GetLastLibraryError().contains("RtlCwdOnly.dll"));
    qputenv("VM_LIBRARY_PATH", ".");
    EXPECT_EQ(LoadLibrary("RtlCwdOnly.dll"), nullptr) << "relative entries are ignored";
    // Entries are separated by colons; a folder that does not exist is passed over and the search
    // goes on to the next one.
    qputenv("VM_LIBRARY_PATH", QFile::encodeName("/nonexistent:" + dir.path()));
    HMODULE module = LoadLibrary("RtlCwdOnly.dll");
    ASSERT_NE(module, nullptr) << GetLastLibraryError().toStdString();
    FreeLibrary(module);
}

TEST_F(LibrariesTest, PathsInTheNameAreRefused) {
    QTemporaryDir dir;
    const QString file = copyProbe(dir, "libRtlPath.so");
    // The file exists and would load, but a name must be a bare file name, whether the path is
    // absolute, relative or in Windows form.
    EXPECT_EQ(LoadLibrary(file), nullptr);
    EXPECT_EQ(LoadLibrary("../RtlProbe.dll"), nullptr);
    EXPECT_EQ(LoadLibrary("c:\\x\\RtlProbe.dll"), nullptr);
    EXPECT_EQ(LoadLibrary(""), nullptr);
}

TEST_F(LibrariesTest, ABrokenLibraryIsReportedNotLoaded) {
    QTemporaryDir dir;
    rtltest::WriteBytes(dir.filePath("libRtlBroken.so"), "no es una biblioteca");
    qputenv("VM_LIBRARY_PATH", QFile::encodeName(dir.path()));
    EXPECT_EQ(LoadLibrary("RtlBroken.dll"), nullptr);
    // The error names the file that was found and failed, not the requested .dll name, which tells
    // this case from a library that was not found.
    EXPECT_TRUE(GetLastLibraryError().contains("libRtlBroken.so"));
}

TEST(ModuleFileNameTest, NamesTheRunningProgram) {
    EXPECT_TRUE(GetModuleFileName().endsWith("/rtl_tests"));
    EXPECT_TRUE(ExecutableFolder().endsWith('/'));
}

} // namespace
