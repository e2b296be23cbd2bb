/*
 * Checks the number, text, file name, random and rounding helpers, for the most part with fixed
 * inputs and expected results. The parameterised cases send each table row through the Try form
 * and the throwing form of a conversion, and the integers through the Def form too, so the forms
 * have to agree. Float conversions are given their format settings explicitly and so do not depend
 * on the process-wide ones. Only the file system case needs a suite root, and the random case
 * reseeds a generator that its calls share.
 */
#include "RtlTestSupport.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

// One text and what it should convert to; `value` counts only when `valid` is true, and the
// refused rows carry 0.
struct IntCase {
    const char* text;
    bool valid;
    int value;
};

class StrToIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntTest, ReadsIntegersTheWayThePlatformDoes) {
    const IntCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    // A start value that no row expects, so a conversion that answers true without storing
    // anything is caught.
    int value = -12345;
    EXPECT_EQ(TryStrToInt(text, value), c.valid) << c.text;
    EXPECT_EQ(StrToIntDef(text, -1), c.valid ? c.value : -1) << c.text;
    if (c.valid) {
        EXPECT_EQ(value, c.value);
        return;
    }
    try {
        StrToInt(text);
        FAIL() << c.text;
    } catch (const EConvertError& e) {
        // The message quotes the text exactly as passed, blanks included.
        EXPECT_EQ(e.Message(), QStringLiteral("'%1' no es un valor entero válido").arg(text));
    }
}

// Leading blanks are accepted but trailing ones are not. "$FFFFFFFF" fills all 32 bits and so
// reads as -1, while decimal 2147483648, one above the maximum, is refused instead of wrapping.
// The minimum is written as -2147483647 - 1 because 2147483648 does not fit an int. The last row
// is a digit outside ASCII, which does not count as one.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToIntTest,
    ::testing::Values(IntCase{"42", true, 42}, IntCase{"  42", true, 42}, IntCase{"-7", true, -7},
                      IntCase{"+7", true, 7}, IntCase{"007", true, 7}, IntCase{"$FF", true, 255},
                      IntCase{"0x10", true, 16}, IntCase{"$FFFFFFFF", true, -1},
                      IntCase{"2147483647", true, 2147483647},
                      IntCase{"-2147483648", true, -2147483647 - 1},
                      IntCase{"2147483648", false, 0}, IntCase{"99999999999999999999", false, 0},
                      IntCase{"", false, 0}, IntCase{" ", false, 0}, IntCase{"12a", false, 0},
                      IntCase{"1.5", false, 0}, IntCase{"42 ", false, 0}, IntCase{"-", false, 0},
                      IntCase{"$", false, 0}, IntCase{"1 2", false, 0},
                      IntCase{"\xd9\xa3", false, 0}));

TEST(StrToInt64Test, HoldsSixtyFourBits) {
    EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<qint64>::min());
    // One above the maximum throws instead of wrapping to the minimum.
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_EQ(StrToInt64Def("x", 9), 9);
}

struct FloatTextCase {
    const char* text;
    bool valid;
    double value;
};

class StrToFloatTest : public ::testing::TestWithParam<FloatTextCase> {};

TEST_P(StrToFloatTest, ReadsNumbersWithThePointSettings) {
    const FloatTextCase& c = GetParam();
    const TFormatSettings fs = rtltest::DayMonthYearSettings();
    // Doubles as a marker: a refused text must leave the variable as it was, which is checked
    // below.
    double value = -1;
    EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.text), value, fs), c.valid) << c.text;
    if (c.valid) {
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        return;
    }
    EXPECT_EQ(value, -1);
    try {
        StrToFloat(QString::fromUtf8(c.text), fs);
        FAIL() << c.text;
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'%1' no es un valor de punto flotante válido")
                                   .arg(QString::fromUtf8(c.text)));
    }
}

// Blanks are accepted on both sides here, unlike for integers: " -2.5e3 " is -2.5 times 1000, or
// -2500. A comma is refused even where it would separate thousands, as in "1,234.5". "1e999" is
// beyond the range of a double and is refused rather than read as infinity.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToFloatTest,
    ::testing::Values(FloatTextCase{"1.5", true, 1.5}, FloatTextCase{" -2.5e3 ", true, -2500},
                      FloatTextCase{".5", true, 0.5}, FloatTextCase{"5.", true, 5},
                      FloatTextCase{"+1E-2", true, 0.01}, FloatTextCase{"12", true, 12},
                      FloatTextCase{"1,5", false, 0}, FloatTextCase{"1,234.5", false, 0},
                      FloatTextCase{"", false, 0}, FloatTextCase{"abc", false, 0},
                      FloatTextCase{"1e", false, 0}, FloatTextCase{"1.2.3", false, 0},
                      FloatTextCase{".", false, 0}, FloatTextCase{"1e999", false, 0},
                      FloatTextCase{"nan", false, 0}, FloatTextCase{"inf", false, 0}));

TEST(StrToFloatSettings, CommaDecimalSeparator) {
    const TFormatSettings fs = rtltest::CommaDecimalSettings();
    EXPECT_DOUBLE_EQ(StrToFloat("1,5", fs), 1.5);
    double value = 0;
    // The settings decide alone: with a comma as separator, the point is not accepted as a second
    // choice.
    EXPECT_FALSE(TryStrToFloat("1.5", value, fs));
    // A formatted number reads back with the same settings.
    EXPECT_DOUBLE_EQ(StrToFloat(FormatFloat("0.00", 12.345, fs), fs), 12.35);
}

// ---- Text helpers ---------------------------------------------------------------

TEST(TrimTest, RemovesBlanksAndControlCharacters) {
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    // The control codes 0x01 and 0x1F are cut off just as blanks are.
    EXPECT_EQ(Trim(QString::fromUtf8("\x01x\x1f")), "x");
    EXPECT_EQ(TrimLeft("  a  "), "a  ");
    EXPECT_EQ(TrimRight("  a  "), "  a");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(QString::fromUtf8("\xc2\xa0x")), QString::fromUtf8("\xc2\xa0x"))
        << "a no-break space is above U+0020 and stays";
}

TEST(CaseTest, PlainCaseTouchesOnlyAsciiLetters) {
    EXPECT_EQ(UpperCase(QString::fromUtf8("ñandú abc")), QString::fromUtf8("ñANDú ABC"));
    EXPECT_EQ(LowerCase(QString::fromUtf8("ÑANDÚ ABC")), QString::fromUtf8("ÑandÚ abc"));
    EXPECT_EQ(AnsiUpperCase(QString::fromUtf8("ñandú abc")), QString::fromUtf8("ÑANDÚ ABC"));
    EXPECT_TRUE(SameText("Grilla", "GRILLA"));
    EXPECT_FALSE(SameText("Grilla", "Grillas"));
    // Case is ignored, so 'c' against 'd' decides. By plain character codes 'a' (97) would come
    // after 'A' (65) and the sign would be the opposite.
    EXPECT_LT(CompareText("abc", "ABD"), 0);
}

TEST(QuoteTest, QuotesAndDequotes) {
    EXPECT_EQ(QuotedStr("O'Neil"), "'O''Neil'");
    // Reading ends at the closing quote and drops what follows; the doubled quote inside becomes
    // one.
    EXPECT_EQ(AnsiDequotedStr("'O''Neil' resto", u'\''), "O'Neil");
    EXPECT_EQ(AnsiDequotedStr("sin comillas", u'\''), "sin comillas");
    // Without a closing quote the text runs to the end.
    EXPECT_EQ(AnsiDequotedStr("'abierta", u'\''), "abierta");
}

TEST(CopyTest, OneBasedAndClamped) {
    EXPECT_EQ(Pos("b", "abc"), 2);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
    // A start below 1 is moved to 1 and the count stays 2, hence "ab" and not "a".
    EXPECT_EQ(Copy("abc", 0, 2), "ab");
    EXPECT_EQ(Copy("abc", 3, 100), "c");
    EXPECT_EQ(Copy("abc", 4, 1), "");
    EXPECT_EQ(Copy("abc", 1, -1), "");
}

// The expected parts of one path: the folder keeps its trailing delimiter and the extension keeps
// its dot.
struct PathCase {
    const char* path;
    const char* folder;
    const char* name;
    const char* ext;
};

class FileNamePartsTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(FileNamePartsTest, SplitsLikeThePlatform) {
    const PathCase& c = GetParam();
    const QString path = QString::fromUtf8(c.path);
    EXPECT_EQ(ExtractFilePath(path), QString::fromUtf8(c.folder)) << c.path;
    EXPECT_EQ(ExtractFileName(path), QString::fromUtf8(c.name)) << c.path;
    EXPECT_EQ(ExtractFileExt(path), QString::fromUtf8(c.ext)) << c.path;
}

// A colon ends the folder just as a slash does. Only the last dot of the name starts the
// extension, so "x.tar.gz" gives ".gz", and the dot in "/tmp/a.b/file" belongs to the folder and
// gives none.
INSTANTIATE_TEST_SUITE_P(
    Paths, FileNamePartsTest,
    ::testing::Values(PathCase{"C:\\Tmp\\Export.txt", "C:\\Tmp\\", "Export.txt", ".txt"},
                      PathCase{"c:archivo.log", "c:", "archivo.log", ".log"},
                      PathCase{"/tmp/a.b/file", "/tmp/a.b/", "file", ""},
                      PathCase{"sinruta", "", "sinruta", ""},
                      PathCase{"x.tar.gz", "", "x.tar.gz", ".gz"},
                      PathCase{"C:\\Tmp\\", "C:\\Tmp\\", "", ""}, PathCase{"", "", "", ""}));

TEST(FileNameTest, ChangeFileExtAndDelimiters) {
    EXPECT_EQ(ChangeFileExt("c:\\a\\b.txt", ".xml"), "c:\\a\\b.xml");
    // The dot in the folder is no extension, so ".txt" is appended rather than replacing "d\\b".
    EXPECT_EQ(ChangeFileExt("c:\\a.d\\b", ".txt"), "c:\\a.d\\b.txt");
    EXPECT_EQ(ChangeFileExt("b.txt", ""), "b");
    EXPECT_EQ(ExtractFileDir("C:\\Tmp\\Export.txt"), "C:\\Tmp");
    // The root of a drive keeps its delimiter, since "C:" alone would mean the current folder of
    // that drive.
    EXPECT_EQ(ExtractFileDir("C:\\Export.txt"), "C:\\");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
    // The delimiter added is the kind the path already uses.
    EXPECT_EQ(IncludeTrailingPathDelimiter("c:\\x"), "c:\\x\\");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/tmp/"), "/tmp");
}

TEST(FileSystemTest, SuitePathsResolveUnderTheRoot) {
    rtltest::ScopedSuiteRoot root;
    EXPECT_FALSE(DirectoryExists("c:\\Vorden\\Tmp"));
    ASSERT_TRUE(ForceDirectories("c:\\Vorden\\Tmp"));
    EXPECT_TRUE(DirectoryExists("C:\\VORDEN\\TMP"));
    EXPECT_EQ(QDir(root.Path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Vorden"})
        << "a folder made through a suite path keeps the caller's spelling";
    rtltest::WriteBytes(root.Path() + "/Vorden/Tmp/a.txt", "x");
    EXPECT_TRUE(FileExists("c:\\Vorden\\Tmp\\A.TXT"));
    // The path exists, but a folder does not count as a file.
    EXPECT_FALSE(FileExists("c:\\Vorden\\Tmp"));
    EXPECT_TRUE(RenameFile("c:\\vorden\\tmp\\a.txt", "c:\\vorden\\tmp\\b.txt"));
    EXPECT_TRUE(DeleteFile("c:\\vorden\\tmp\\b.txt"));
    EXPECT_FALSE(FileExists("c:\\vorden\\tmp\\b.txt"));
    // A path that climbs out of the root answers false, whatever the real file system holds there.
    EXPECT_FALSE(FileExists("c:\\..\\..\\etc\\passwd"));
}

} // namespace

#include "rtl/Math.h"

namespace {

TEST(RandomTest, StaysInRangeAndRepeatsForOneSeed) {
    SetRandSeed(7);
    std::vector<int> first;
    for (int i = 0; i < 200; ++i) {
        const int n = Random(100);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 100);
        first.push_back(n);
    }
    // The same seed has to replay the same 200 numbers in the same order.
    SetRandSeed(7);
    for (int expected : first)
        ASSERT_EQ(Random(100), expected);
    // An empty or negative range answers 0 instead of failing.
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-5), 0);
    Randomize();
    const double f = RandomFloat();
    EXPECT_TRUE(f >= 0.0 && f < 1.0);
}

TEST(RoundingTest, PlatformRoundingForms) {
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(Round(3.5), 4);
    EXPECT_EQ(Round(-2.5), -2);
    EXPECT_EQ(Trunc(-2.7), -2);
    // The fraction keeps the sign of the number: -2.75 less its whole part -2 is -0.75.
    EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
    // A result that no integer can hold, or a NaN, raises an exception instead of yielding an
    // arbitrary number.
    EXPECT_THROW(Round(1e300), EInvalidOp);
    EXPECT_THROW(Trunc(std::nan("")), EInvalidOp);
}

} // namespace
