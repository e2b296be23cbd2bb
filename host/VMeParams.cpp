#include "VMeParams.h"

#include <mutex>
#include <string>

namespace {

// The library's whole state: one text, guarded because any thread of the
// process may reach a plain C entry point.
std::mutex pendingMutex;
std::u16string pendingText;

} // namespace

extern "C" void GetParams(rtl::BSTR* out) {
    if (out == nullptr)
        return;
    std::lock_guard lock(pendingMutex);
    rtl::SysFreeString(*out);
    *out = pendingText.empty() ? nullptr
                               : rtl::SysAllocStringLen(pendingText.data(),
                                                        static_cast<uint32_t>(pendingText.size()));
}

extern "C" void SetParams(rtl::BSTR text) {
    std::lock_guard lock(pendingMutex);
    if (text == nullptr) {
        pendingText.clear();
        return;
    }
    // The stored length, not a zero terminator, delimits an OLE string.
    pendingText.assign(text, rtl::SysStringLen(text));
}
