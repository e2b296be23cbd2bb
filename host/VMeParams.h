#pragma once
// VMeParams: the host's launch marker. The host menu leaves a pending text
// here before it starts a program; the program reads it once at its session
// start and clears it, so a marker serves one start only. Loaded by name as
// "VMeParams.dll" (file libVMeParams.so beside the executable).

#include "rtl/OleStr.h"

#define VM_HOSTLIB_EXPORT __attribute__((visibility("default")))

extern "C" {

// *out receives a new copy of the pending text (null when none); an old string
// in *out is released first. The caller frees the result with SysFreeString.
VM_HOSTLIB_EXPORT void GetParams(rtl::BSTR* out);
// Keeps a copy of text as the pending text; the empty (or null) text clears it.
VM_HOSTLIB_EXPORT void SetParams(rtl::BSTR text);
}

namespace host {
using GetParamsFn = decltype(&GetParams);
using SetParamsFn = decltype(&SetParams);
} // namespace host
