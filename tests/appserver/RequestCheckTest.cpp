// The checks every request meets before it is parsed: JSON shape limits found
// without recursion (strings and escapes respected) and the markers of a
// statement counted outside literals, quoted names and comments.

#include "RequestCheck.h"
#include "ServerError.h"

#include <gtest/gtest.h>

namespace appsrv {
namespace {

bool Refused(const std::string& body, const RequestLimits& limits = {}) {
    try {
        CheckRequestText(body, limits);
        return false;
    } catch (const ServerError&) {
        return true;
    }
}

TEST(RequestCheck, DepthAndElementsAreCountedOutsideStringsOnly) {
    RequestLimits limits;
    limits.maxJsonDepth = 3;
    limits.maxJsonElements = 5;
    const struct {
        const char* body;
        bool refused;
    } cases[] = {
        {R"([[[1]]])", false},
        {R"([[[[1]]]])", true},
        {R"({"a":"[[[[[[","b":"{{{{"})", false},
        {R"({"a":"\"[[[[[[\\"})", false},
        {R"({"a":"\\"}[[[[)", true},
        {R"([1,2,3])", false},
        {R"([1,2,3,4,5,6])", true},
        {R"(["1,2,3,4,5,6,7"])", false},
        {R"([]][[[)", false}, // unbalanced text is the parser's to refuse
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Refused(c.body, limits), c.refused) << c.body;
    }
    EXPECT_TRUE(Refused(std::string(1000000, '['))); // default depth 64, no stack used
}

TEST(RequestCheck, StatementMarkersOutsideLiteralsNamesAndComments) {
    const struct {
        const char* sql;
        std::size_t markers;
    } cases[] = {
        {"SELECT * FROM T WHERE A = :A AND B = :B_2", 2},
        {"SELECT ':X', \"a:b\" FROM T WHERE A = ?", 1},
        {"SELECT A::TEXT FROM T -- :NOT\n WHERE B = :B /* :C ? */", 1},
        {"SELECT 'it''s :no' FROM T WHERE A = :A", 1},
        {"SELECT ':unterminated", 0},
        {"SELECT A FROM T WHERE A = : A", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountStatementMarkers(c.sql), c.markers) << c.sql;
    }
}

TEST(RequestCheck, ProviderRequestLimits) {
    RequestLimits limits;
    limits.maxParameters = 3;
    limits.maxValueBytes = 10;
    limits.maxStatementBytes = 60;
    const struct {
        const char* name;
        const char* request;
        bool refused;
    } cases[] = {
        {"within", R"({"commandText":"SELECT :A, :B","params":[{"value":{"t":"str","v":"a"}}]})",
         false},
        {"markers and their parameters count once",
         R"({"commandText":"SELECT :A, :B, :C","params":[{"value":{"t":"i4","v":1}},
            {"value":{"t":"i4","v":2}},{"value":{"t":"i4","v":3}}]})",
         false},
        {"too many markers", R"({"commandText":"SELECT :A, :B, :C, :D"})", true},
        {"conditions add up",
         R"({"params":[{"value":{"t":"i4","v":1}},{"value":{"t":"i4","v":2}}],
            "conditions":[{"field":"A","op":"=","value":{"t":"i4","v":1}},
            {"field":"B","op":"=","value":{"t":"i4","v":1}}]})",
         true},
        {"large value", R"({"params":[{"value":{"t":"str","v":"12345678901"}}]})", true},
        {"large array value",
         R"({"params":[{"value":{"t":"array","v":[{"t":"str","v":"123456"},
            {"t":"str","v":"123456"}]}}]})",
         true},
        {"long statement",
         R"({"commandText":"SELECT 1                                                      "})",
         true},
    };
    for (const auto& c : cases) {
        bool refused = false;
        try {
            CheckProviderRequest(Json::parse(c.request), limits);
        } catch (const ServerError&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.refused) << c.name;
    }
}

} // namespace
} // namespace appsrv
