#pragma once
// Operator and member passwords (Users.U_Pass, Member.M_Pass) are stored as Argon2id hashes.
// An empty stored value means "no password set"; installations upgraded from an older version
// may still hold clear text, which is accepted until the next rehash.

#include <string>
#include <string_view>

namespace vs {

// The stored form of a password: a libsodium Argon2id string ("$argon2id$v=19$m=...").
// An empty password stays empty, so "no password set" survives a save. Throws
// std::runtime_error when libsodium cannot hash (out of memory).
std::string hashPassword(std::string_view plain);

// True when the stored value has the form of a password hash rather than clear text.
bool isPasswordHash(std::string_view stored);

// True when the typed password is the stored one: an empty stored value matches only an empty
// typed one, a hash is checked by libsodium, legacy clear text is compared in constant time.
bool verifyPassword(std::string_view stored, std::string_view typed);

// True when the stored value should be replaced by hashPassword(typed) after a successful
// verifyPassword: legacy clear text, or a hash made with other parameters than today's.
bool needsRehash(std::string_view stored);

} // namespace vs
