// The server's request reader gives the JSON library's own trees, and refuses
// what the library refuses.

#include "JsonReader.h"
#include "SameJsonTree.h"

#include <gtest/gtest.h>

namespace {

using appsrv::Json;

TEST(JsonReader, ReadsAndRefusesAsTheLibrary) {
    const std::string texts[] = {
        // Taken.
        R"({"session":"abc","provider":"DtsPRepor1","params":[{"name":"P","value":{"t":"i4","v":5}}]})",
        " \t\r\n[1, -1, 0, -0, 1.5, -0.0, 1e2, 1E+2, 1e-2, 0.1, 123456789012345678901234567890]\n",
        "[18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]",
        "[1e-400, -1e-400, 4.9e-324, 2.2250738585072014e-308, 1.7976931348623157e308]",
        R"(["\"\\\/\b\f\n\r\t", "\u0000x", "\u00f1\u20AC", "\ud834\udd1e", "Año ñ € 𝄞", ""])",
        R"({"a":1,"a":[2],"b":{},"c":[],"a":{"x":null}})",
        "\xEF\xBB\xBF{\"bom\":true}",
        "true",
        "false",
        "null",
        "\"solo\"",
        "0",
        "[[[[]]],[{}]]",
        R"({"nested":[{"t":"array","v":[{"t":"str","v":"x"},{"t":"r8","v":45292.0}]}]})",
        // Refused.
        "",
        " ",
        "{",
        "}",
        "[1,]",
        "[,1]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{a:1}",
        "[1 2]",
        "01",
        "-",
        "-a",
        "1.",
        ".5",
        "1e",
        "1e+",
        "+1",
        "0x10",
        "1e400",
        "-1e400",
        "NaN",
        "Infinity",
        "tru",
        "truee",
        "nul",
        "[true false]",
        "\"a",
        "\"\\x\"",
        "\"\\u12\"",
        "\"\\u12G4\"",
        "\"\\ud834\"",
        "\"\\ud834\\u0041\"",
        "\"\\udd1e\"",
        "\"\x01\"",
        "\"\t\"",
        "\"\xC3\"",
        "\"\xC0\x80\"",
        "\"\xE0\x80\x80\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xF5\x80\x80\x80\"",
        "\"\xFF\"",
        "\xEF\xBB",
        "\xEF{}",
        "{}\xEF\xBB\xBF",
        "{} x",
        "{}{}",
        "/* c */ {}",
        "{} // c",
        std::string("{\"a\":\"b\0c\"}", 11),
        std::string("[1]\0", 4),
        std::string("{}\0 x", 4),
        std::string("[1,\0]", 5),
        std::string("\0", 1),
    };
    for (const std::string& text : texts) {
        const Json expected = Json::parse(text, nullptr, false);
        Json read;
        const bool ok = appsrv::ReadJson(text, read);
        EXPECT_EQ(ok, !expected.is_discarded()) << text;
        if (ok && !expected.is_discarded()) {
            EXPECT_TRUE(appsrv_test::SameJsonTree(read, expected)) << text << "\n"
                                                                   << read.dump() << "\n"
                                                                   << expected.dump();
        }
    }
}

} // namespace
