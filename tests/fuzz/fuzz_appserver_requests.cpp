// Feeds arbitrary bodies to the application server's request handling, over
// an in-memory stand-in for the suite database. The first byte picks the path
// and whether Set_Appserver may repoint the data; the text "@SESION@" in a
// body stands for a session opened beforehand, so that the methods behind the
// session check are reached. The request pre-check must bound what the
// parser then builds. Every answer must be a JSON object, never a
// crash or an escaped exception; the wire helpers read every value of the body,
// and the server's request reader reads it as the JSON library does.

#include "FuzzSupport.h"

#include "AppServer.h"
#include "FakeData.h"
#include "JsonReader.h"
#include "RequestCheck.h"
#include "SameJsonTree.h"
#include "ServerError.h"
#include "WireValues.h"

namespace {

using appsrv::Json;

void EveryWireValue(const Json& value, int depth) {
    (void)appsrv::wire::AsText(value);
    (void)appsrv::wire::AsInteger(value);
    (void)appsrv::wire::Items(value);
    if (depth > 64 || !value.is_structured())
        return;
    for (const Json& item : value)
        EveryWireValue(item, depth + 1);
}

// Levels of a parsed tree, walked without recursion.
int DepthOf(const Json& root) {
    int deepest = 0;
    std::vector<std::pair<const Json*, int>> pending{{&root, 1}};
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->is_structured())
            continue;
        deepest = std::max(deepest, depth);
        for (const Json& item : *value)
            pending.push_back({&item, depth + 1});
    }
    return deepest;
}

// The flat pre-check passes only bodies whose tree the limits allow.
void PreCheckHolds(const std::string& body, const Json& request) {
    const appsrv::RequestLimits limits;
    try {
        appsrv::CheckRequestText(body, limits);
    } catch (const appsrv::ServerError&) {
        return;
    }
    if (!request.is_discarded())
        fuzz::Check(DepthOf(request) <= limits.maxJsonDepth, "the pre-check bounds the depth");
}

std::string WithSession(std::string body, const std::string& token) {
    static const std::string kMarker = "@SESION@";
    for (auto at = body.find(kMarker); at != std::string::npos;
         at = body.find(kMarker, at + token.size()))
        body.replace(at, kMarker.size(), token);
    return body;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t selector = data[0];
    appsrv::ServerSettings settings;
    settings.setAppserverChoosesData = (selector & 0x02) != 0;
    settings.forwardTimeoutMs = 1;
    auto fake = std::make_shared<appsrv::testing::FakeData>();
    appsrv::AppServer server(settings, [fake](const std::string&) { return fake; });
    server.UseDatabase("");
    appsrv::Session session;
    session.user = "ADMIN";
    session.profile = "1A";
    session.companies = {1, 2};
    const std::string token = server.Sessions().Open(session);

    const std::string body = WithSession(fuzz::Bytes(data + 1, size - 1), token);
    const std::string path = (selector & 0x01) ? "/provider" : "/call";
    const Json answer = Json::parse(server.Handle(path, body), nullptr, false);
    fuzz::Check(answer.is_object(), "the server answers a JSON object");
    const Json request = Json::parse(body, nullptr, false);
    // The server's own reader takes and refuses what the library does, and
    // builds the same tree.
    Json read;
    const bool readable = appsrv::ReadJson(body, read);
    fuzz::Check(readable == !request.is_discarded(), "the request reader refuses as the library");
    if (readable && !request.is_discarded())
        fuzz::Check(appsrv_test::SameJsonTree(read, request), "the request reader's tree");
    PreCheckHolds(body, request);
    if (!request.is_discarded())
        EveryWireValue(request, 0);
    return 0;
}
