#include "server/security/passwordhash.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace vs {
namespace {

constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

void ensureSodium() {
    static const int status = sodium_init(); // thread-safe once by the static's initialisation
    if (status < 0) throw std::runtime_error("libsodium could not be initialised");
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Clear-text comparison that does not stop at the first differing byte. The typed text is
// copied into a buffer as long as the stored one, so lengths differ only in the final verdict.
bool equalInConstantTime(std::string_view stored, std::string_view typed) {
    std::vector<unsigned char> padded(stored.size(), 0);
    std::copy_n(typed.begin(), std::min(typed.size(), stored.size()), padded.begin());
    const bool sameContent = sodium_memcmp(padded.data(), stored.data(), stored.size()) == 0;
    const bool sameLength = typed.size() == stored.size();
    return sameContent & sameLength;
}

} // namespace

std::string hashPassword(std::string_view plain) {
    if (plain.empty()) return {};
    ensureSodium();
    char hashed[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hashed, plain.data(), plain.size(), kOpsLimit, kMemLimit) != 0)
        throw std::runtime_error("password hashing failed (not enough memory for Argon2id)");
    return hashed;
}

bool isPasswordHash(std::string_view stored) {
    const bool knownPrefix = startsWith(stored, crypto_pwhash_argon2id_STRPREFIX) ||
                             startsWith(stored, crypto_pwhash_argon2i_STRPREFIX);
    return knownPrefix && stored.size() < crypto_pwhash_STRBYTES &&
           stored.find("$v=") != std::string_view::npos && stored.find("$m=") != std::string_view::npos;
}

bool verifyPassword(std::string_view stored, std::string_view typed) {
    if (stored.empty()) return typed.empty();
    if (!isPasswordHash(stored)) return equalInConstantTime(stored, typed);
    ensureSodium();
    const std::string hashed(stored); // libsodium wants a terminated string
    return crypto_pwhash_str_verify(hashed.c_str(), typed.data(), typed.size()) == 0;
}

bool needsRehash(std::string_view stored) {
    if (stored.empty()) return false;
    // Clear text, and Argon2i hashes made by older libsodium releases, are replaced outright.
    if (!isPasswordHash(stored) || !startsWith(stored, crypto_pwhash_argon2id_STRPREFIX)) return true;
    ensureSodium();
    const std::string hashed(stored);
    // 1: other parameters, -1: damaged; both want a new hash.
    return crypto_pwhash_str_needs_rehash(hashed.c_str(), kOpsLimit, kMemLimit) != 0;
}

} // namespace vs
