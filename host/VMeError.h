#pragma once
// VMeError: the host's error display. A module hands every failure it did not
// handle to PGnMostrarError, which shows it in a modal dialog over the
// module's window and appends a line to $VORDEN_ROOT/logs/VMeError.log.
// Loaded by name as "VMeError.dll" (file libVMeError.so beside the executable).
//
// For automated runs, env VM_ERROR_RECORD=<file> replaces the dialog: each
// call appends one JSON line {"title","kind","class","message"} to that file
// and shows nothing. The log line is written in both modes.

#include "rtl/Exceptions.h"
#include "rtl/OleStr.h"

#include <cstdint>

#define VM_HOSTLIB_EXPORT __attribute__((visibility("default")))

extern "C" {

// windowHandle: winId() of the module's window (the dialog's parent when found);
// title: dialog caption; kind: one letter, "R" resources, "D" database,
// "C" conversion, "X" any other failure, "G" no failure object (failure null);
// reserved: unused, the module passes 0.
VM_HOSTLIB_EXPORT void PGnMostrarError(intptr_t windowHandle, rtl::BSTR title, rtl::BSTR kind,
                                       int32_t reserved, const rtl::Exception* failure);
}

namespace host {
using PGnMostrarErrorFn = decltype(&PGnMostrarError);
} // namespace host
