// The login's trust checks over a fake database: guesses are throttled, an
// unknown user and a wrong password are answered alike, a login without
// access opens no session, and the client only ever reads the server's own
// messages.

#include "AppServer.h"
#include "FakeData.h"
#include "LoginRequest.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace appsrv {
namespace {

using testing::FakeData;
using testing::LoginCaller;
using testing::LoginInput;

/// The caller the fake-database logins say they come from.
const LoginCaller kCaller{.userType = "C", .address = "10.0.0.5"};

// Calls the server object directly, with no network. Each test gets its own server, so failure
// counts never carry over from one test to the next.
class TrustedLogin : public ::testing::Test {
protected:
    void SetUp() override {
        ServerSettings settings;
        // Short enough for a test to wait out; the sleeps below are worked out from these 300 ms.
        settings.loginThrottle.firstLock = std::chrono::milliseconds(300);
        settings.log = [this](const std::string& line) {
            // Guards logLines between the server's callback and the test that reads it.
            std::lock_guard lock(logMutex);
            logLines.push_back(line);
        };
        data = std::make_shared<FakeData>();
        data->Add({"CONSULN", "1CNNNNN", false, ""}, "secreto", {{1, "Empresa Uno"}});
        // The lambda captures the pointer and not the fixture, and hands out the same fake data
        // whatever database name it is given.
        auto shared = data;
        server = std::make_unique<AppServer>(std::move(settings),
                                             [shared](const std::string&) { return shared; });
        server->UseDatabase("fake");
    }

    // The peer is the address the connection comes from. It is separate from the one inside the
    // login input, which stays the same for all logins here.
    Json Login(const std::string& user, const std::string& password,
               const std::string& peer = "192.0.2.1") {
        const Json request = {
            {"method", "ProgramLogin"},
            {"args", {LoginInput(user, password, kCaller), wire::Array({}), wire::Str("")}}};
        return Json::parse(server->Handle("/call", request.dump(), peer));
    }

    static std::string Reason(const Json& answer) { return answer["args"][2].value("v", ""); }
    // A missing value gives -1, which matches neither success (0) nor refusal (1).
    static long long Result(const Json& answer) { return answer["result"].value("v", -1LL); }

    std::mutex logMutex;
    std::vector<std::string> logLines;
    std::shared_ptr<FakeData> data;
    // Declared last so that it is destroyed first: its log callback uses the mutex and the lines
    // above.
    std::unique_ptr<AppServer> server;
};

TEST_F(TrustedLogin, UnknownUserAndWrongPasswordGetTheSameAnswer) {
    // The password is one that works for real users, so only the user name is at fault.
    const Json unknown = Login("NADIE", "secreto");
    const Json wrong = Login("ADMIN", "otra");
    EXPECT_EQ(Result(unknown), 1);
    EXPECT_EQ(Result(wrong), 1);
    // A different text would tell a stranger which user names exist.
    EXPECT_EQ(Reason(unknown), Reason(wrong));
    EXPECT_FALSE(unknown.contains("session"));
}

TEST_F(TrustedLogin, FiveFailuresCloseTheLoginForAGrowingWindow) {
    // The fifth failure still gets the ordinary message; the lock shows from the sixth attempt on.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Reason(Login("ADMIN", "mala")), "Usuario o contraseña no válidos.");
    // Closed: even the right password is refused, with a message that says to wait.
    const Json closed = Login("ADMIN", "secreto");
    EXPECT_EQ(Result(closed), 1);
    EXPECT_NE(Reason(closed).find("Demasiados intentos de ingreso fallidos"), std::string::npos);
    EXPECT_FALSE(closed.contains("session"));
    // 350 ms is just past the first window of 300 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    // One more failure after the window closes it again, for twice as long.
    EXPECT_EQ(Reason(Login("ADMIN", "mala")), "Usuario o contraseña no válidos.");
    // The second window lasts 600 ms, so after 350 ms even the right password is refused.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    EXPECT_NE(Reason(Login("ADMIN", "secreto")).find("Demasiados"), std::string::npos);
    // 350 and 300 make 650 ms, past the 600. This also shows that the refused attempt in between
    // did not lengthen the window.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Json open = Login("ADMIN", "secreto");
    EXPECT_EQ(Result(open), 0) << Reason(open);
    EXPECT_TRUE(open.contains("session"));
    // A success clears the count.
    EXPECT_EQ(Reason(Login("ADMIN", "mala")), "Usuario o contraseña no válidos.");
    // Had the earlier failures still counted, the single new one would have closed the login
    // again.
    EXPECT_EQ(Result(Login("ADMIN", "secreto")), 0);
}

TEST_F(TrustedLogin, GuessesFromOneAddressAcrossUsersAreThrottled) {
    // One failure per user keeps every user's own count low, so only the address can reach five.
    for (const char* user : {"U1", "U2", "U3", "U4", "U5"})
        Login(user, "mala", "198.51.100.7");
    // CONSUL has not failed before, so the refusal comes from the address alone.
    EXPECT_NE(Reason(Login("CONSUL", "secreto", "198.51.100.7")).find("Demasiados"),
              std::string::npos);
    // Another address still logs in.
    EXPECT_EQ(Result(Login("CONSUL", "secreto", "198.51.100.8")), 0);
}

TEST_F(TrustedLogin, AUserCodeUnderAttackIsThrottledWhateverTheCase) {
    // Five spellings of one code, each from a different made-up peer such as "203.0.113.admin". No
    // address fails twice, so the lock appears only if the spellings are counted as one user.
    for (const char* user : {"admin", "Admin", "ADMIN", "aDmin", "admiN"})
        Login(user, "mala", std::string("203.0.113.") + user);
    EXPECT_NE(Reason(Login("ADMIN", "secreto", "203.0.113.99")).find("Demasiados"),
              std::string::npos);
}

TEST_F(TrustedLogin, NoSessionWithoutAccessOrWhenBlocked) {
    // Both passwords are right, so what withholds the session is the user's own state.
    for (const char* user : {"CONSULN", "BLOQUEO"}) {
        SCOPED_TRACE(user);
        const Json answer = Login(user, "secreto");
        EXPECT_FALSE(answer.contains("session"));
        EXPECT_TRUE(answer["args"][1].contains("v")); // the client still reads its answer
    }
    // The same password opens a session for an ordinary user, which shows that the refusals above
    // are not a general failure.
    EXPECT_TRUE(Login("CONSUL", "secreto").contains("session"));
}

TEST_F(TrustedLogin, NoPasswordEverReachesTheLog) {
    // Both wrong passwords share a prefix, so one search finds either of them.
    Login("ADMIN", "clave-Intento-1");
    Login("NADIE", "clave-Intento-2");
    Login("ADMIN", "secreto");
    std::lock_guard lock(logMutex);
    // With no lines logged, the loop below would pass without checking anything.
    ASSERT_FALSE(logLines.empty());
    for (const std::string& line : logLines) {
        EXPECT_EQ(line.find("clave-Intento"), std::string::npos) << line;
        EXPECT_EQ(line.find("secreto"), std::string::npos) << line;
    }
}

TEST_F(TrustedLogin, LibraryTextsStayInTheLog) {
    // Fields of the wrong JSON kind make the JSON library throw.
    const char* requests[] = {
        R"({"method": 5, "args": []})",
        R"({"method": "ProgramLogin", "args": [{"t": "array", "v": 3}, 1, 2]})",
        R"({"provider": ["x"], "session": 1})",
    };
    for (const char* request : requests) {
        // Names the request in a failure message.
        SCOPED_TRACE(request);
        const Json answer = Json::parse(server->Handle("/call", request));
        ASSERT_TRUE(answer.contains("error"));
        const std::string message = answer["error"].value("message", "");
        // The JSON library's own messages contain "json" and "exception", so either word means its
        // text reached the client.
        EXPECT_EQ(message.find("json"), std::string::npos) << message;
        EXPECT_EQ(message.find("exception"), std::string::npos) << message;
        // The client must still be told something, so an empty message fails as well.
        EXPECT_FALSE(message.empty());
        // The same bodies go to the other path, which has to hide the library's text too.
        const Json provider = Json::parse(server->Handle("/provider", request));
        EXPECT_EQ(provider["error"].value("message", "").find("json"), std::string::npos);
    }
}

} // namespace
} // namespace appsrv
