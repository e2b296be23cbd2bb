// libvappserver.so: the application server inside the caller's process,
// behind the C interface of docs/protocol.md.

#include "AppServer.h"
#include "SuiteDataAccess.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <cstring>

// C linkage keeps the names unmangled, and default visibility exports them even from a build that
// hides its other symbols, so a host can look them up by name.
#define VM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Identity {
    const char* guid;
    const char* name;
};

// The report's managed-code server identity and the suite's COM identity.
constexpr Identity kIdentities[] = {
    {"{9B2F6E18-D4A7-4C03-8E5B-61F0A3C7D295}", "VNmZelboBD.VNmZelbo"},
    {"{3E7D9A41-6C2B-4F85-9D30-7A1E5B8C2F64}", "VNmZelbo.VNmZelboDmr"},
};

constexpr const char* kPublicKeyToken = "5a1c9e3f7b2d4086";

// Both texts must match the same entry: the guid of one with the name of the other is refused.
// Letter case does not matter, and a null is refused before any comparison.
bool KnownClass(const char* guid, const char* name) {
    if (!guid || !name) {
        return false;
    }
    for (const auto& id : kIdentities) {
        if (QString::fromUtf8(guid).compare(id.guid, Qt::CaseInsensitive) == 0 &&
            QString::fromUtf8(name).compare(id.name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// The copy comes from malloc because vm_server_free_text releases it with free. Copying size + 1
// bytes takes the closing zero along, and memcpy does not stop at zero bytes inside the text. Null
// when there is no memory.
char* CopyText(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) {
        std::memcpy(out, text.c_str(), text.size() + 1);
    }
    return out;
}

// Runs at each vm_server_create, so a changed variable reaches only servers created afterwards.
appsrv::ServerSettings InProcessSettings() {
    appsrv::ServerSettings s;
    s.setAppserverChoosesData = true;
    s.launchMarkerRequired = qEnvironmentVariableIntValue("VM_LAUNCH_MARKER_REQUIRED") != 0;
    const QByteArray format = qgetenv("VM_SERVER_DATE_FORMAT");
    if (!format.isEmpty()) {
        s.shortDateFormat = format.toStdString();
    }
    // An unset, non-numeric, zero or negative value leaves the default timeout: "1500" is taken,
    // "abc" and "0" are not.
    bool ok = false;
    const int timeout = qEnvironmentVariableIntValue("VM_RPC_TIMEOUT_MS", &ok);
    if (ok && timeout > 0) {
        s.forwardTimeoutMs = timeout;
    }
    return s;
}

} // namespace

VM_EXPORT void* vm_server_create(const char* class_guid, const char* class_name) {
    if (!KnownClass(class_guid, class_name)) {
        return nullptr;
    }
    // No exception may cross the C interface, so a failed construction becomes null, as an unknown
    // class does.
    try {
        return new appsrv::AppServer(InProcessSettings(), [](const std::string& url) {
            return appsrv::OpenSuiteData(url, false);
        });
    } catch (...) {
        return nullptr;
    }
}

VM_EXPORT const char* vm_server_public_key_token(void* server) {
    return server ? kPublicKeyToken : "";
}

// The caller owns the answer and gives it back to vm_server_free_text. Failures come back as JSON
// error objects too; null means the copy could not be allocated.
VM_EXPORT char* vm_server_request(void* server, const char* path, const char* body) {
    if (!server || !path || !body) {
        return CopyText(R"({"error":{"class":"Exception","message":"Petición incompleta."}})");
    }
    try {
        return CopyText(static_cast<appsrv::AppServer*>(server)->Handle(path, body));
    } catch (...) {
        return CopyText(
            R"({"error":{"class":"Exception","message":"Error interno del servidor."}})");
    }
}

// The same, for answers that are not text (MessagePack holds zero bytes):
// the answer's length in `size`; the buffer still ends in a zero byte.
VM_EXPORT char* vm_server_request_sized(void* server, const char* path, const char* body,
                                        size_t* size) {
    std::string answer;
    if (!server || !path || !body) {
        answer = R"({"error":{"class":"Exception","message":"Petición incompleta."}})";
    } else {
        try {
            answer = static_cast<appsrv::AppServer*>(server)->Handle(path, body);
        } catch (...) {
            answer = R"({"error":{"class":"Exception","message":"Error interno del servidor."}})";
        }
    }
    // The length leaves out the closing zero. It is set before the copy is made, so it can be
    // non-zero beside a null result.
    if (size)
        *size = answer.size();
    return CopyText(answer);
}

VM_EXPORT void vm_server_free_text(char* text) {
    std::free(text);
}

// The cast must name the type vm_server_create allocated, since a void pointer carries no
// destructor. Null does nothing.
VM_EXPORT void vm_server_destroy(void* server) {
    delete static_cast<appsrv::AppServer*>(server);
}
