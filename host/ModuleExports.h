#pragma once
// The twelve entry points of a report module (CNmZelbo.mzvl), with C linkage.
// The module includes this header to define them; the host resolves them by
// name with dlsym. On x86-64 Linux both conventions of the original module
// (register passing and stdcall) are the C calling convention, so one set of
// signatures serves both the OLE-string and the wide-text forms.

#include "rtl/OleStr.h"

#include <array>
#include <cstdint>

#define VM_MODULE_EXPORT __attribute__((visibility("default")))

extern "C" {

// Load: argument 1 is ignored; 2 to 9 are the host's session texts (connection
// kind, host value 1, application-server computer, user code, host value 2,
// profile, filter, "<version>;<date-time>"). A null text is the empty text.
// Result: the parameter form's winId().
VM_MODULE_EXPORT intptr_t VMeLoadDll(int32_t ignored, rtl::BSTR kind, rtl::BSTR hostValue1,
                                     rtl::BSTR serverComputer, rtl::BSTR userCode,
                                     rtl::BSTR hostValue2, rtl::BSTR profile, rtl::BSTR filter,
                                     rtl::BSTR versionAndDate);
VM_MODULE_EXPORT intptr_t VMeLoadDllW(int32_t ignored, const char16_t* kind,
                                      const char16_t* hostValue1, const char16_t* serverComputer,
                                      const char16_t* userCode, const char16_t* hostValue2,
                                      const char16_t* profile, const char16_t* filter,
                                      const char16_t* versionAndDate);
VM_MODULE_EXPORT void VMeUnLoadDll();

// Identity of the module's in-process server. The OLE forms replace *out with
// a new string the caller frees; the wide forms return (and store in *out) a
// constant text owned by the module.
VM_MODULE_EXPORT void getServerGuidNet(rtl::BSTR* out);
VM_MODULE_EXPORT void getServerNameNet(rtl::BSTR* out);
VM_MODULE_EXPORT void getServerPublicT(rtl::BSTR* out);
VM_MODULE_EXPORT const char16_t* getServerGuidNetW(const char16_t** out);
VM_MODULE_EXPORT const char16_t* getServerNameNetW(const char16_t** out);
VM_MODULE_EXPORT const char16_t* getServerPublicTW(const char16_t** out);

// Size limits of the embedded form, in pixels; the wide form takes decimal texts.
VM_MODULE_EXPORT void CambiarAltura(int32_t height);
VM_MODULE_EXPORT void CambiarTamano(int32_t height, int32_t width);
VM_MODULE_EXPORT void CambiarTamanoW(const char16_t* height, const char16_t* width);
}

namespace host {

using VMeLoadDllFn = decltype(&VMeLoadDll);
using VMeLoadDllWFn = decltype(&VMeLoadDllW);
using VMeUnLoadDllFn = decltype(&VMeUnLoadDll);
using ServerIdentityFn = decltype(&getServerGuidNet);
using ServerIdentityWFn = decltype(&getServerGuidNetW);
using CambiarAlturaFn = decltype(&CambiarAltura);
using CambiarTamanoFn = decltype(&CambiarTamano);
using CambiarTamanoWFn = decltype(&CambiarTamanoW);

// Every symbol a module exports, and nothing else (see module_exports.map).
inline constexpr std::array<const char*, 12> kModuleExportNames = {
    "VMeLoadDll",        "VMeLoadDllW",      "VMeUnLoadDll",      "getServerGuidNet",
    "getServerNameNet",  "getServerPublicT", "getServerGuidNetW", "getServerNameNetW",
    "getServerPublicTW", "CambiarAltura",    "CambiarTamano",     "CambiarTamanoW",
};

} // namespace host
