/*
 * Derives password digests with OpenSSL's PBKDF2 and compares them. Salts and digests are passed
 * around as lowercase hex text and become bytes only around the OpenSSL calls. Checking a password
 * means calling HashPassword again with the stored salt and iteration count, then giving both
 * texts to SameDigest.
 */
#include "PasswordHash.h"

#include "SuiteDatabase.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

namespace suitedb {

namespace {

std::string ToHex(const unsigned char* data, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 0x0f];
    }
    return hex;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Pairs of digits become bytes, high digit first: "1f" gives 1 * 16 + 15 = 31. Empty text gives no
// bytes and is not an error.
std::vector<unsigned char> FromHex(const std::string& hex) {
    std::vector<unsigned char> bytes;
    if (hex.size() % 2 != 0)
        throw DatabaseError("La sal de la clave no es hexadecimal.");
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexValue(hex[i]);
        const int low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0)
            throw DatabaseError("La sal de la clave no es hexadecimal.");
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return bytes;
}

} // namespace

std::string HashPassword(const std::string& password, const std::string& saltHex, int iterations) {
    if (iterations < 1)
        throw DatabaseError("El número de iteraciones de la clave no es válido.");
    const std::vector<unsigned char> salt = FromHex(saltHex);
    // 32 bytes, so the returned text has 64 digits.
    unsigned char key[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), sizeof key,
                          key) != 1)
        throw DatabaseError("No se pudo calcular la clave.");
    return ToHex(key, sizeof key);
}

std::string RandomSaltHex(int bytes) {
    std::vector<unsigned char> salt(static_cast<std::size_t>(bytes));
    if (RAND_bytes(salt.data(), bytes) != 1)
        throw DatabaseError("No se pudo generar la sal de la clave.");
    return ToHex(salt.data(), salt.size());
}

// Compares text, so digests differing only in letter case do not match. Two empty texts do not
// match either, and the length test must come first because CRYPTO_memcmp reads the same number of
// bytes from both.
bool SameDigest(const std::string& left, const std::string& right) {
    if (left.size() != right.size() || left.empty())
        return false;
    return CRYPTO_memcmp(left.data(), right.data(), left.size()) == 0;
}

} // namespace suitedb
