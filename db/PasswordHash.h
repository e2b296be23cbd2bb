// Salted PBKDF2-HMAC-SHA256 password hashes as stored in GN_USUAR.
#pragma once

#include <string>

namespace suitedb {

// Hex text of the derived key (32 bytes) of password under the hex salt.
std::string HashPassword(const std::string& password, const std::string& saltHex, int iterations);
// Hex text of `bytes` random bytes from the system's generator.
std::string RandomSaltHex(int bytes = 16);
// Constant-time comparison of two hex texts of equal length.
bool SameDigest(const std::string& left, const std::string& right);

} // namespace suitedb
