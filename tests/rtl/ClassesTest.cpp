/*
 * Checks a string list's comma, delimited and line texts, its lookups, its sorted mode and its
 * files by comparing whole item lists or exact bytes. Comma texts run through one parameterised
 * test, and the round trip feeds the writer's output back to the reader. Each test builds its own
 * lists, and files go into a temporary directory removed when the test ends.
 */
#include "RtlTestSupport.h"

#include "rtl/Classes.h"
#include "rtl/Exceptions.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

struct CommaCase {
    const char* text;
    QStringList items;
};

class SetCommaTextTest : public ::testing::TestWithParam<CommaCase> {};

TEST_P(SetCommaTextTest, SplitsAtCommasAndBlanksOutsideQuotes) {
    TStringList list;
    // An earlier item shows that SetCommaText replaces the contents and does not add to them.
    list.Add("previo");
    list.SetCommaText(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(list.Items(), GetParam().items) << GetParam().text;
}

// Blanks separate as commas do, so an unquoted "Tres Cuatro" gives two items, yet blanks around a
// comma add none. A doubled or trailing comma gives an empty item, blank text gives no item, and a
// quote left open runs to the end.
INSTANTIATE_TEST_SUITE_P(
    Texts, SetCommaTextTest,
    ::testing::Values(CommaCase{"1,2,3", {"1", "2", "3"}},
                      CommaCase{"\"Empresa Uno\",\"Dos \"\"Dos\"\"\",Tres Cuatro",
                                {"Empresa Uno", "Dos \"Dos\"", "Tres", "Cuatro"}},
                      CommaCase{"\"a,b\",c", {"a,b", "c"}}, CommaCase{"  a  ,  b  ", {"a", "b"}},
                      CommaCase{"a,,b", {"a", "", "b"}}, CommaCase{"a,", {"a", ""}},
                      CommaCase{"\"\"", {""}}, CommaCase{"", {}}, CommaCase{"   ", {}},
                      CommaCase{"\"sin cierre", {"sin cierre"}},
                      CommaCase{"\"ab\"cd", {"ab", "cd"}}, CommaCase{"a\tb\r\nc", {"a", "b", "c"}},
                      CommaCase{"\"Compañía Ñ\",Niño", {"Compañía Ñ", "Niño"}}));

TEST(CommaTextTest, QuotesOnlyWhatNeedsIt) {
    TStringList list(QStringList{"Empresa Uno", "x\"y", "", "plain", "a,b", "tab\there"});
    // Blanks, tabs, commas and quotes force quoting, and an inner quote is doubled. An empty item
    // among others is written as nothing between its commas.
    EXPECT_EQ(list.CommaText(), "\"Empresa Uno\",\"x\"\"y\",,plain,\"a,b\",\"tab\there\"");
    // A lone empty item needs its quotes, because the empty text already means a list with no
    // items.
    EXPECT_EQ(TStringList(QStringList{""}).CommaText(), "\"\"");
    EXPECT_EQ(TStringList().CommaText(), "");
}

TEST(CommaTextTest, RoundTripsAwkwardItems) {
    const QStringList items{"a b", "", "\"", "\"\"x", ",", " lead", "trail ", "ñ"};
    TStringList list(items);
    TStringList back;
    back.SetCommaText(list.CommaText());
    EXPECT_EQ(back.Items(), items);
}

TEST(DelimitedTextTest, StrictDelimiterKeepsBlanks) {
    TStringList list;
    list.SetDelimiter(u';');
    list.SetStrictDelimiter(true);
    list.SetDelimitedText(" a b ;c");
    EXPECT_EQ(list.Items(), (QStringList{" a b ", "c"}));
    EXPECT_EQ(list.DelimitedText(), " a b ;c");
    // Without the strict rule, blanks separate too: the same text gives three items instead of
    // two.
    list.SetStrictDelimiter(false);
    list.SetDelimitedText(" a b ;c");
    EXPECT_EQ(list.Items(), (QStringList{"a", "b", "c"}));
}

TEST(TextTest, JoinsWithCrLfAndSplitsAnyLineEnd) {
    TStringList list(QStringList{"uno", "dos"});
    EXPECT_EQ(list.Text(), "uno\r\ndos\r\n");
    list.SetText("a\r\nb\nc\rd");
    EXPECT_EQ(list.Items(), (QStringList{"a", "b", "c", "d"}));
    // A line end closes a line and does not open another, so two of them after "a" give one empty
    // item, not two.
    list.SetText("a\r\n\r\n");
    EXPECT_EQ(list.Items(), (QStringList{"a", ""}));
}

TEST(StringListTest, IndexErrorsAndLookups) {
    TStringList list;
    EXPECT_EQ(list.Add("Uno"), 0);
    list.Add("CLAVE=valor");
    list.Insert(0, "cero");
    EXPECT_EQ(list.Count(), 3);
    // "cero" was inserted in front, which moved "Uno" from 0 to 1; the search ignores case.
    EXPECT_EQ(list.IndexOf("UNO"), 1);
    EXPECT_EQ(list.IndexOf("nada"), -1);
    EXPECT_EQ(list.Values("clave"), "valor");
    EXPECT_EQ(list.Names(2), "CLAVE");
    // An unknown name adds a new line at the end, here at index 3.
    list.SetValues("otra", "x");
    EXPECT_EQ(list[3], "otra=x");
    list.Delete(0);
    EXPECT_EQ(list[0], "Uno");
    // Caught by hand, not with EXPECT_THROW, so that the class chain and the message can be
    // checked. Three items remain, so 7 is out of range.
    try {
        (void)list[7];
        FAIL();
    } catch (const EStringListError& e) {
        EXPECT_TRUE(e.InheritsFrom("EListError"));
        EXPECT_EQ(e.Message(), "Índice de lista fuera de límites (7)");
    }
    EXPECT_THROW(list.Delete(-1), EListError);
    EXPECT_THROW(list.Insert(9, "x"), EListError);
}

TEST(StringListTest, SortedListsKeepOrderAndHandleDuplicates) {
    TStringList list;
    list.SetSorted(true);
    list.Add("b");
    list.Add("C");
    list.Add("a");
    // The order ignores case; by character code "C" would come before "a".
    EXPECT_EQ(list.Items(), (QStringList{"a", "b", "C"}));
    EXPECT_EQ(list.Add("B"), 1) << "dupIgnore answers the existing index";
    EXPECT_EQ(list.Count(), 3);
    list.SetDuplicates(TDuplicates::dupError);
    EXPECT_THROW(list.Add("a"), EStringListError);
    list.SetDuplicates(TDuplicates::dupAccept);
    list.Add("a");
    EXPECT_EQ(list.Count(), 4);
    // A sorted list refuses a position chosen by the caller, which could break the order.
    EXPECT_THROW(list.Insert(0, "z"), EStringListError);
}

TEST(StringListFileTest, SavesAnsiWithCrLfAfterEveryLine) {
    QTemporaryDir dir;
    const QString file = dir.filePath("export.txt");
    TStringList list(QStringList{QString::fromUtf8("Año"), QString::fromUtf8("€uro\tcol"), ""});
    list.SaveToFile(file);
    const QByteArray bytes = rtltest::ReadBytes(file);
    // Either result is accepted: the euro sign is byte 80 in Windows-1252 but does not exist in
    // Latin-1, where it turns into a question mark.
    EXPECT_TRUE(bytes == QByteArray("A\xf1o\r\n\x80uro\tcol\r\n\r\n") ||
                bytes == QByteArray("A\xf1o\r\n?uro\tcol\r\n\r\n"))
        << bytes.toHex().toStdString();
    TStringList back;
    back.LoadFromFile(file);
    // The second line is not compared, since its euro sign may have been lost on saving.
    EXPECT_EQ(back[0], QString::fromUtf8("Año"));
    EXPECT_EQ(back.Count(), 3);
}

TEST(StringListFileTest, ReplacesAnExistingFileAndReadsUtf8) {
    QTemporaryDir dir;
    const QString file = dir.filePath("x.txt");
    // The literal is split because a hex escape takes in all the hex digits that follow, and the
    // "a" of "ana" is one.
    rtltest::WriteBytes(file, "\xEF\xBB\xBFma\xc3\xb1"
                              "ana\nfin");
    TStringList list;
    list.LoadFromFile(file);
    EXPECT_EQ(list.Items(), (QStringList{QString::fromUtf8("mañana"), "fin"}));
    TStringList(QStringList{"nuevo"}).SaveToFile(file);
    // The older, longer contents must leave no tail behind.
    EXPECT_EQ(rtltest::ReadBytes(file), QByteArray("nuevo\r\n"));
}

TEST(StringListFileTest, UnwritableOrMissingFilesRaiseFileErrors) {
    QTemporaryDir dir;
    TStringList list(QStringList{"x"});
    // Saving does not create missing directories.
    EXPECT_THROW(list.SaveToFile(dir.filePath("no/existe/x.txt")), EFileStreamError);
    EXPECT_THROW(list.LoadFromFile(dir.filePath("nada.txt")), EInOutError);
}

} // namespace
