/*
 * Checks the password helpers. hashPassword gives an Argon2id string that verifyPassword accepts
 * only for the same text, and hashing the same text twice gives different strings. An empty stored
 * value means no password is set. Any other non-hash value is compared as clear text and flagged
 * by needsRehash. Hashes made through libsodium with minimum parameters or with Argon2i still
 * verify but also need rehashing.
 */
#include "server/security/passwordhash.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <string>

namespace {

// Hashing costs 64 MiB and a noticeable moment, so the suite shares a few hashes.
class PasswordHash : public testing::Test {
protected:
    // The pointers live from suite setup to teardown; use them only from TEST_F bodies of this
    // suite.
    static void SetUpTestSuite() {
        secretHash = new std::string(vs::hashPassword("Secret-123"));
        chineseHash = new std::string(vs::hashPassword("密码一二三"));
    }
    static void TearDownTestSuite() {
        delete secretHash;
        delete chineseHash;
    }
    static inline std::string* secretHash = nullptr;
    static inline std::string* chineseHash = nullptr;
};

TEST_F(PasswordHash, HashIsArgon2idAndNotTheClearText) {
    EXPECT_EQ(secretHash->rfind("$argon2id$", 0), 0u) << *secretHash;
    EXPECT_EQ(secretHash->find("Secret-123"), std::string::npos);
    EXPECT_TRUE(vs::isPasswordHash(*secretHash));
}

TEST_F(PasswordHash, RoundTrip) {
    EXPECT_TRUE(vs::verifyPassword(*secretHash, "Secret-123"));
    EXPECT_TRUE(vs::verifyPassword(*chineseHash, "密码一二三"));
}

TEST_F(PasswordHash, WrongPasswordsFail) {
    for (const char* typed : {"secret-123", "Secret-12", "Secret-1234", "", " Secret-123", "密码一二"})
        EXPECT_FALSE(vs::verifyPassword(*secretHash, typed)) << typed;
    EXPECT_FALSE(vs::verifyPassword(*chineseHash, "Secret-123"));
}

TEST_F(PasswordHash, SamePasswordHashesDifferently) {
    const std::string again = vs::hashPassword("Secret-123");
    EXPECT_NE(again, *secretHash);
    EXPECT_TRUE(vs::verifyPassword(again, "Secret-123"));
}

TEST_F(PasswordHash, FreshHashNeedsNoRehash) {
    EXPECT_FALSE(vs::needsRehash(*secretHash));
}

TEST_F(PasswordHash, DamagedHashDoesNotVerify) {
    std::string damaged = *secretHash;
    // Always changes the last character: 'A' becomes 'B' and anything else becomes 'A'.
    damaged.back() = damaged.back() == 'A' ? 'B' : 'A';
    EXPECT_FALSE(vs::verifyPassword(damaged, "Secret-123"));
}

TEST(PasswordHashEmpty, NoPasswordSetMatchesOnlyEmptyTyped) {
    EXPECT_EQ(vs::hashPassword(""), "");
    EXPECT_TRUE(vs::verifyPassword("", ""));
    EXPECT_FALSE(vs::verifyPassword("", "x"));
    EXPECT_FALSE(vs::verifyPassword("", " "));
    EXPECT_FALSE(vs::needsRehash(""));
    EXPECT_FALSE(vs::isPasswordHash(""));
}

struct LegacyCase {
    const char* stored;
    const char* typed;
    bool matches;
};

class PasswordLegacyClearText : public testing::TestWithParam<LegacyCase> {};

// Even "$argon2id$notahash" fails isPasswordHash, so it is compared byte for byte as clear text.
TEST_P(PasswordLegacyClearText, ComparedExactly) {
    const LegacyCase& c = GetParam();
    EXPECT_FALSE(vs::isPasswordHash(c.stored));
    EXPECT_EQ(vs::verifyPassword(c.stored, c.typed), c.matches) << c.stored << " / " << c.typed;
    EXPECT_TRUE(vs::needsRehash(c.stored));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordLegacyClearText,
    testing::Values(LegacyCase{"123456", "123456", true}, LegacyCase{"123456", "123457", false},
                    LegacyCase{"123456", "12345", false}, LegacyCase{"123456", "1234567", false},
                    LegacyCase{"123456", "", false}, LegacyCase{"abc", "ABC", false},
                    LegacyCase{"密码", "密码", true}, LegacyCase{"$argon2", "$argon2", true},
                    LegacyCase{"$argon2id$notahash", "$argon2id$notahash", true}));

TEST(PasswordHashParameters, OlderParametersOrAlgorithmNeedRehash) {
    // sodium_init returns 1 when already initialised, so any non-negative result is success.
    ASSERT_GE(sodium_init(), 0);
    char weaker[crypto_pwhash_STRBYTES];
    // Minimum ops and memory limits give a valid hash that verifies yet must be upgraded.
    ASSERT_EQ(crypto_pwhash_str(weaker, "pw", 2, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN), 0);
    EXPECT_TRUE(vs::isPasswordHash(weaker));
    EXPECT_TRUE(vs::verifyPassword(weaker, "pw"));
    EXPECT_TRUE(vs::needsRehash(weaker));

    char argon2i[crypto_pwhash_STRBYTES];
    // Same password, but the Argon2i algorithm; needsRehash flags the algorithm, not only the
    // cost.
    ASSERT_EQ(crypto_pwhash_str_alg(argon2i, "pw", 2, crypto_pwhash_argon2i_OPSLIMIT_INTERACTIVE,
                                    crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2I13),
              0);
    EXPECT_TRUE(vs::isPasswordHash(argon2i));
    EXPECT_TRUE(vs::verifyPassword(argon2i, "pw"));
    EXPECT_FALSE(vs::verifyPassword(argon2i, "pW"));
    EXPECT_TRUE(vs::needsRehash(argon2i));
}

} // namespace
