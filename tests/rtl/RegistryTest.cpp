/*
 * Drives TRegistry against a store file inside a temporary suite root. The tests write through one
 * object and often read back through a second one, which shows that the data reached the store
 * rather than staying in memory. They also fix the rules for opening keys, matching names without
 * regard to case, typed reads and write permission. Failed opens return false, while bad reads and
 * writes throw ERegistryException.
 */
#include "RtlTestSupport.h"

#include "rtl/Exceptions.h"
#include "rtl/Registry.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so keys written by one test are not there for
    // the next.
    rtltest::ScopedSuiteRoot root;
};

TEST_F(RegistryTest, LaunchMarkerKeyIsCreatedOnlyWhenAllowed) {
    TRegistry reg;
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    EXPECT_FALSE(reg.OpenKey("DoZizOruzOdu", false));
    EXPECT_FALSE(reg.KeyExists("DoZizOruzOdu"));
    ASSERT_TRUE(reg.OpenKey("DoZizOruzOdu", true));
    reg.WriteString("CusVerV", "marca");
    reg.CloseKey();
    EXPECT_EQ(TRegistry::StoreFileName(), root.Path() + "/registry/HKCU.ini");
    EXPECT_TRUE(QFileInfo::exists(TRegistry::StoreFileName()));

    // A second object has to find the key under other casing and with a leading backslash, which
    // is not part of the name.
    TRegistry other;
    EXPECT_TRUE(other.KeyExists("dozizoruzodu"));
    ASSERT_TRUE(other.OpenKey("\\DOZIZORUZODU", false));
    EXPECT_TRUE(other.ValueExists("cusverv"));
    EXPECT_EQ(other.ReadString("CusVerV"), "marca");
    EXPECT_EQ(other.ReadString("Falta"), "") << "a missing value reads as empty";
    // Lookup ignores case, yet the name comes back in the spelling it was written with.
    EXPECT_EQ(other.GetValueNames(), QStringList{"CusVerV"});
}

TEST_F(RegistryTest, AValueOfAnotherKindIsARegistryFailure) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("DoZizOruzOdu", true));
    reg.WriteInteger("CusVerV", 5);
    EXPECT_EQ(reg.GetDataType("CusVerV"), TRegDataType::rdInteger);
    EXPECT_EQ(reg.ReadInteger("CusVerV"), 5);
    try {
        reg.ReadString("CusVerV");
        FAIL();
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), "Tipo de dato no válido para 'CusVerV'");
    }
    reg.WriteString("Texto", "x");
    EXPECT_THROW(reg.ReadInteger("Texto"), ERegistryException);
    // An absent integer throws, unlike an absent string, which reads as empty.
    EXPECT_THROW(reg.ReadInteger("Falta"), ERegistryException);
}

TEST_F(RegistryTest, NamesAndValuesSurviveAnyCharacter) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Vorden\\Menu", true));
    // These characters have a meaning in ini syntax, and the value even holds a line that looks
    // like a section, [Z]. If they were stored unescaped, the value would be cut short or a key Z
    // would appear, which the last check rules out.
    const QString name = "a=b c;[x]%";
    const QString value = "  x = \"y\"\r\n[Z]\r\nK=1  ";
    reg.WriteString(name, value);
    // The empty name is a value in its own right, apart from the named ones.
    reg.WriteString("", "por defecto");
    TRegistry again;
    ASSERT_TRUE(again.OpenKeyReadOnly("software\\vorden\\menu"));
    EXPECT_EQ(again.ReadString(name), value);
    EXPECT_EQ(again.ReadString(""), "por defecto");
    EXPECT_FALSE(again.KeyExists("\\Z"));
}

TEST_F(RegistryTest, KeysNestAndDeleteWithTheirSubkeys) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Vorden\\Menu", true));
    reg.WriteString("v", "1");
    reg.CloseKey();
    EXPECT_TRUE(reg.KeyExists("Software"));
    EXPECT_TRUE(reg.KeyExists("Software\\Vorden"));
    ASSERT_TRUE(reg.OpenKey("Software", false));
    EXPECT_EQ(reg.GetKeyNames(), QStringList{"Vorden"});
    ASSERT_TRUE(reg.OpenKey("Vorden", false)) << "relative to the open key";
    EXPECT_EQ(reg.CurrentPath(), "Software\\Vorden");
    // With no key open, the paths below count from the root again instead of from Software\Vorden.
    reg.CloseKey();
    EXPECT_TRUE(reg.DeleteKey("Software\\Vorden"));
    EXPECT_FALSE(reg.KeyExists("Software\\Vorden\\Menu"));
    EXPECT_FALSE(reg.DeleteKey("Software\\Vorden"));
}

TEST_F(RegistryTest, WritesNeedAWritableOpenKey) {
    TRegistry reg;
    EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException);
    ASSERT_TRUE(reg.OpenKey("K", true));
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKeyReadOnly("K"));
    EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException);
    EXPECT_THROW(reg.WriteInteger("x", 1), ERegistryException);
    // K exists under the current user only; under the machine root even a request to create it is
    // refused.
    TRegistry machine;
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(machine.OpenKey("K", true));
    EXPECT_FALSE(machine.KeyExists("K"));
}

} // namespace
