#pragma once
// Internals shared by the service files of TDtmGnLibre (UGnLibre*.cpp):
// nothing here is part of the data module's interface.

namespace gnlibre {

// Longest error text kept per row, in the log table and in the error list.
inline constexpr int kLargoTexto = 1024;

} // namespace gnlibre
