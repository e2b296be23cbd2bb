/*
 * Runs the INI class and the suite path mapping against real files. Each fixture case gets its own
 * temporary suite root, names its file by a drive-letter path and writes through TIniFile or as
 * raw bytes. The result is then read back through TIniFile, or compared with the bytes or names on
 * disk that SuitePath leads to. A folder has to exist before the first write, so cases call
 * versionFolder() first. The last case stands outside the fixture because it needs VORDEN_ROOT
 * unset.
 */
#include "RtlTestSupport.h"

#include "rtl/Exceptions.h"
#include "rtl/IniFiles.h"
#include "rtl/SysUtils.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    rtltest::ScopedSuiteRoot root;

    // Creates the folder and answers its real path under the root. EXPECT is used because a fatal
    // ASSERT cannot stand in a function that returns a value.
    QString versionFolder() {
        EXPECT_TRUE(ForceDirectories("c:\\Vorden\\Version"));
        return SuitePath("c:\\Vorden\\Version");
    }
};

TEST_F(IniFileTest, ThreeSpellingsOfOnePathAreOneFile) {
    versionFolder();
    TIniFile("c:\\Vorden\\Version\\textos.ini").WriteString("GRILLA", "ColorFoco", "clBlue");
    EXPECT_EQ(TIniFile("C:\\Vorden\\Version\\Textos.ini").ReadString("grilla", "colorfoco", ""),
              "clBlue");
    EXPECT_EQ(TIniFile("c:\\vorden\\version\\TEXTOS.INI").ReadString("Grilla", "COLORFOCO", ""),
              "clBlue");
    TIniFile("C:\\VORDEN\\VERSION\\TEXTOS.INI").WriteString("VERSION", "MSSQL", "70");
    // A spelling that missed the existing file would have left a second name in this listing.
    const QStringList files = QDir(SuitePath("c:\\vorden\\version")).entryList(QDir::Files);
    EXPECT_EQ(files, QStringList{"textos.ini"});
    EXPECT_EQ(TIniFile("c:\\vorden\\version\\textos.ini").ReadString("version", "mssql", "65"),
              "70");
}

TEST_F(IniFileTest, ExistingEntriesAreMatchedWhateverTheirCase) {
    QDir(root.Path()).mkpath("VorDen/VERSION");
    rtltest::WriteBytes(root.Path() + "/VorDen/VERSION/Textos.INI", "[A]\r\nK=v\r\n");
    EXPECT_EQ(SuitePath("c:\\vorden\\version\\textos.ini"),
              root.Path() + "/VorDen/VERSION/Textos.INI");
    EXPECT_EQ(TIniFile("c:\\Vorden\\Version\\textos.ini").ReadString("a", "k", ""), "v");
    EXPECT_EQ(SuitePath("c:\\vorden\\nuevo\\X.ini"), root.Path() + "/VorDen/nuevo/X.ini")
        << "missing components keep the caller's spelling";
    // The drive letter plays no part in the result and '/' separates like '\', so this is the
    // folder that "c:\\vorden" reaches.
    EXPECT_EQ(SuitePath("D:/VorDen"), root.Path() + "/VorDen");
}

TEST_F(IniFileTest, PathsNeverLeaveTheRoot) {
    // A "." or ".." component is not normalised away: the whole path resolves to empty text.
    EXPECT_EQ(SuitePath("c:\\..\\etc\\passwd"), "");
    EXPECT_EQ(SuitePath("c:\\Vorden\\.\\x.ini"), "");
    TIniFile outside("c:\\Vorden\\..\\..\\x.ini");
    // With no real file behind the path, a read answers the default, while a write has to throw so
    // the loss is noticed.
    EXPECT_EQ(outside.ReadString("a", "b", "def"), "def");
    EXPECT_THROW(outside.WriteString("a", "b", "c"), EInOutError);
    EXPECT_EQ(LocalFileName("/tmp/plain.ini"), "/tmp/plain.ini");
    EXPECT_EQ(LocalFileName("relativo.ini"), "relativo.ini");
}

TEST_F(IniFileTest, WritingKeepsEveryOtherLineAndTheCrLfEnds) {
    const QString file = versionFolder() + "/textos.ini";
    rtltest::WriteBytes(file, "; comentario\r\n[VERSION]\r\nMSSQL = 70\r\n\r\n[OTRA]\r\nA=1\r\n");
    TIniFile ini("c:\\Vorden\\Version\\textos.ini");
    // The new key goes after the section's last key and before the blank line that closes it.
    // "MSSQL = 70" is found despite its blanks and rewritten in place as "MSSQL=80"; an unknown
    // section is appended at the end.
    ini.WriteString("version", "Nueva", "x");
    ini.WriteString("VERSION", "mssql", "80");
    ini.WriteString("Tercera", "K", "v");
    EXPECT_EQ(rtltest::ReadBytes(file), QByteArray("; comentario\r\n[VERSION]\r\nMSSQL=80\r\n"
                                                   "Nueva=x\r\n\r\n[OTRA]\r\nA=1\r\n"
                                                   "[Tercera]\r\nK=v\r\n"));
}

TEST_F(IniFileTest, LfOnlyFilesStayLfOnly) {
    const QString file = versionFolder() + "/lf.ini";
    rtltest::WriteBytes(file, "[S]\nA=1\n");
    // The added line takes its ending from the file, while a file created from nothing gets CR LF,
    // as the next case shows.
    TIniFile("c:\\Vorden\\Version\\lf.ini").WriteString("S", "B", "2");
    EXPECT_EQ(rtltest::ReadBytes(file), QByteArray("[S]\nA=1\nB=2\n"));
}

TEST_F(IniFileTest, ANewFileIsCreatedButNotItsFolder) {
    versionFolder();
    TIniFile("c:\\Vorden\\Version\\nuevo.ini").WriteInteger("S", "N", 5);
    EXPECT_EQ(rtltest::ReadBytes(SuitePath("c:\\Vorden\\Version\\nuevo.ini")),
              QByteArray("[S]\r\nN=5\r\n"));
    try {
        TIniFile("c:\\Vorden\\NoExiste\\x.ini").WriteString("S", "K", "v");
        FAIL();
    } catch (const EInOutError& e) {
        // Caught by hand rather than with EXPECT_THROW, because the message must carry the path as
        // the caller spelled it.
        EXPECT_TRUE(e.Message().contains("c:\\Vorden\\NoExiste\\x.ini")) << e.what();
    }
}

TEST_F(IniFileTest, TypedReadsFallBackToTheDefault) {
    const QString file = versionFolder() + "/t.ini";
    rtltest::WriteBytes(file, "[VERSION]\r\nMSSQL=abc\r\nHex=$10\r\nSi=1\r\nNo=0\r\nQ=\"  con "
                              "blancos  \"\r\n");
    TIniFile ini("c:\\vorden\\version\\t.ini");
    // Text that is no number counts like a missing key: "abc" gives 65. "$10" is hexadecimal and
    // gives 16.
    EXPECT_EQ(ini.ReadInteger("VERSION", "MSSQL", 65), 65);
    EXPECT_EQ(ini.ReadInteger("VERSION", "Hex", 0), 16);
    EXPECT_EQ(ini.ReadInteger("VERSION", "Falta", 7), 7);
    EXPECT_TRUE(ini.ReadBool("VERSION", "Si", false));
    EXPECT_FALSE(ini.ReadBool("VERSION", "No", true));
    EXPECT_TRUE(ini.ReadBool("VERSION", "Falta", true));
    // The enclosing quotes are dropped, and they keep the blanks inside them from being trimmed.
    EXPECT_EQ(ini.ReadString("VERSION", "Q", ""), "  con blancos  ");
    EXPECT_EQ(TIniFile("c:\\vorden\\version\\falta.ini").ReadString("A", "B", "d"), "d");
}

TEST_F(IniFileTest, SectionsAndKeysCanBeListedAndRemoved) {
    versionFolder();
    TIniFile ini("c:\\vorden\\version\\s.ini");
    ini.WriteString("A", "x", "1");
    ini.WriteString("A", "y", "2");
    ini.WriteString("B", "z", "3");
    EXPECT_EQ(ini.ReadSections(), (QStringList{"A", "B"}));
    EXPECT_EQ(ini.ReadSection("a"), (QStringList{"x", "y"}));
    EXPECT_TRUE(ini.SectionExists("b"));
    EXPECT_TRUE(ini.ValueExists("A", "Y"));
    // Leaves "y" in the section, so EraseSection below still has a key to remove along with the
    // header.
    ini.DeleteKey("A", "x");
    EXPECT_FALSE(ini.ValueExists("A", "x"));
    ini.EraseSection("A");
    EXPECT_FALSE(ini.SectionExists("A"));
    EXPECT_EQ(ini.ReadString("B", "z", ""), "3");
}

TEST_F(IniFileTest, ALineBreakInAValueCannotAddKeys) {
    versionFolder();
    TIniFile ini("c:\\vorden\\version\\i.ini");
    // Written as it stands, this value would put a section X with B=1 into the file.
    ini.WriteString("S", "K", "a\r\n[X]\r\nB=1");
    EXPECT_EQ(ini.ReadString("X", "B", "ninguno"), "ninguno");
    EXPECT_EQ(ini.ReadSections(), QStringList{"S"});
    // A '=' would move the split between key and value, and a ']' would end the section name
    // early, so both names are refused.
    EXPECT_THROW(ini.WriteString("S", "K=2", "v"), EInOutError);
    EXPECT_THROW(ini.WriteString("S]x", "K", "v"), EInOutError);
}

TEST(SuiteRootTest, DefaultsUnderTheUsersDataFolder) {
    const QByteArray saved = qgetenv("VORDEN_ROOT");
    // Kept apart from the value, so that a variable that was unset is left unset instead of being
    // set to empty text.
    const bool had = qEnvironmentVariableIsSet("VORDEN_ROOT");
    qunsetenv("VORDEN_ROOT");
    EXPECT_EQ(SuiteRoot(), QDir::homePath() + "/.local/share/vorden");
    if (had)
        qputenv("VORDEN_ROOT", saved);
}

} // namespace
