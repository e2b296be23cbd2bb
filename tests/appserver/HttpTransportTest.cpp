// What the transport reads from a request's text to tell its kind without
// parsing it: the method, provider and statement members, past strings that
// hold escaped quotes and backslashes; a text cut short is read up to its end
// and no further.

#include "HttpTransport_p.h"

#include <gtest/gtest.h>

namespace appsrv::http {
namespace {

TEST(RequestShape, MembersAreFoundPastEscapedStrings) {
    const struct {
        const char* body;
        const char* method;
        const char* provider;
        const char* commandText;
    } cases[] = {
        {R"({"session":"t","provider":"DtsGnEmpre","commandText":"","params":[]})", "",
         "DtsGnEmpre", ""},
        {R"({"commandText":"SELECT \"A\" FROM T WHERE B = '\\'","provider":"DtsX"})", "", "DtsX",
         R"(SELECT \"A\" FROM T WHERE B = '\\')"},
        {R"({"args":[{"t":"str","v":"a\"]},\\"}],"method":"DiviPol"})", "DiviPol", "", ""},
        {R"({"method":"EjecutarSQL","commandText":"sin cerrar \")", "EjecutarSQL", "",
         R"(sin cerrar \")"},
        {R"({"provider":"DtsX\)", "", R"(DtsX\)", ""},
    };
    for (const auto& c : cases) {
        const RequestShape shape = ShapeOf(c.body);
        EXPECT_EQ(shape.method, c.method) << c.body;
        EXPECT_EQ(shape.provider, c.provider) << c.body;
        EXPECT_EQ(shape.commandText, c.commandText) << c.body;
    }
}

} // namespace
} // namespace appsrv::http
