/*
 * Builds and checks the wallets' signatures with OpenSSL. RSA keys are decoded from PEM text or a
 * bare base64 DER body and kept in RsaKey's Impl, which is absent when decoding failed. sign and
 * verify use SHA-256 digests through the EVP interface, hmacSha256Hex and wechatSign produce the
 * WeChat Pay hex signature, and sameSignature compares the results.
 */
#include "devices/paysign.h"

#include <QFile>

#include <algorithm>

#include <openssl/crypto.h>
#include <openssl/decoder.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace vs::devices::pay {

namespace {

// Deleters that let unique_ptr free the OpenSSL objects on every return path.
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct DecoderFree {
    void operator()(OSSL_DECODER_CTX* ctx) const { OSSL_DECODER_CTX_free(ctx); }
};

// PEM text as it is; a bare base64 body (no "-----BEGIN" line) as the DER it stands for.
QByteArray keyBytes(const QByteArray& text) {
    if (text.contains("-----BEGIN")) return text;
    // The trimmed text is decoded from base64 to DER; text that does not decode gives an empty
    // array, which decodeRsa treats as no key.
    const auto der = QByteArray::fromBase64Encoding(text.trimmed());
    return der ? *der : QByteArray();
}

EVP_PKEY* decodeRsa(const QByteArray& text, int selection) {
    const QByteArray bytes = keyBytes(text);
    if (bytes.isEmpty()) return nullptr;
    EVP_PKEY* key = nullptr;
    std::unique_ptr<OSSL_DECODER_CTX, DecoderFree> decoder(
        OSSL_DECODER_CTX_new_for_pkey(&key, nullptr, nullptr, "RSA", selection, nullptr, nullptr));
    if (!decoder) return nullptr;
    // An encrypted key file is not for the counter: never ask for a pass phrase on a terminal.
    OSSL_DECODER_CTX_set_passphrase(decoder.get(), reinterpret_cast<const unsigned char*>(""), 0);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    std::size_t length = std::size_t(bytes.size());
    // The decoder may already have set key before failing, so it is freed here and the caller gets
    // null; a key returned belongs to the caller.
    if (OSSL_DECODER_from_data(decoder.get(), &data, &length) != 1) {
        EVP_PKEY_free(key);
        return nullptr;
    }
    return key;
}

QByteArray fileText(const QString& path) {
    QFile file(path);
    // An empty path or a file that cannot be opened gives empty text, and so a null key.
    return !path.isEmpty() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Walks the map in its sorted order and joins names and values as raw UTF-8 without any encoding:
// {a:"1", b:"", sign:"x"} with skip {"sign"} gives "a=1".
QByteArray signContent(const Params& params, std::initializer_list<QString> skip) {
    QByteArray out;
    for (const auto& [name, value] : params) {
        if (value.isEmpty() || std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
        if (!out.isEmpty()) out += '&';
        out += name.toUtf8() + '=' + value.toUtf8();
    }
    return out;
}

struct RsaKey::Impl {
    std::unique_ptr<EVP_PKEY, PkeyFree> key;
    // Set only by privateKey, so a key read as public never signs.
    bool isPrivate = false;
};

RsaKey::RsaKey() = default;
RsaKey::~RsaKey() = default;
// A moved-from RsaKey has no Impl and reports isNull.
RsaKey::RsaKey(RsaKey&&) noexcept = default;
RsaKey& RsaKey::operator=(RsaKey&&) noexcept = default;

RsaKey RsaKey::privateKey(const QByteArray& pem) {
    RsaKey k;
    if (EVP_PKEY* key = decodeRsa(pem, OSSL_KEYMGMT_SELECT_KEYPAIR)) {
        k.impl_ = std::make_unique<Impl>();
        k.impl_->key.reset(key);
        k.impl_->isPrivate = true;
    }
    return k;
}

RsaKey RsaKey::publicKey(const QByteArray& pem) {
    RsaKey k;
    if (EVP_PKEY* key = decodeRsa(pem, OSSL_KEYMGMT_SELECT_PUBLIC_KEY)) {
        k.impl_ = std::make_unique<Impl>();
        k.impl_->key.reset(key);
    }
    return k;
}

RsaKey RsaKey::privateKeyFile(const QString& path) {
    return privateKey(fileText(path));
}

RsaKey RsaKey::publicKeyFile(const QString& path) {
    return publicKey(fileText(path));
}

bool RsaKey::isNull() const {
    return !impl_;
}

QByteArray RsaKey::sign(const QByteArray& content) const {
    if (!impl_ || !impl_->isPrivate) return {};
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    const auto* data = reinterpret_cast<const unsigned char*>(content.constData());
    std::size_t length = 0;
    // The first EVP_DigestSign, given no buffer, only reports the largest signature length; the
    // second writes the signature and sets length to the bytes used, which truncate keeps.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, impl_->key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &length, data, std::size_t(content.size())) != 1)
        return {};
    QByteArray signature(qsizetype(length), '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, data,
                       std::size_t(content.size())) != 1)
        return {};
    signature.truncate(qsizetype(length));
    return signature.toBase64();
}

bool RsaKey::verify(const QByteArray& content, const QByteArray& signatureBase64) const {
    // Any key that was read verifies, one read as private too; an empty or undecodable signature
    // is refused before OpenSSL is asked.
    if (!impl_) return false;
    const auto decoded = QByteArray::fromBase64Encoding(signatureBase64);
    if (!decoded || (*decoded).isEmpty()) return false;
    const QByteArray& signature = *decoded;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, impl_->key.get()) == 1 &&
           EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            std::size_t(signature.size()),
                            reinterpret_cast<const unsigned char*>(content.constData()),
                            std::size_t(content.size())) == 1;
}

QByteArray hmacSha256Hex(const QByteArray& key, const QByteArray& content) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.constData(), int(key.size()),
              reinterpret_cast<const unsigned char*>(content.constData()), std::size_t(content.size()),
              digest, &length))
        return {};
    // The 32-byte SHA-256 MAC becomes 64 upper-case hex digits; a failing HMAC gives an empty
    // result.
    return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex().toUpper();
}

QByteArray wechatSign(const Params& params, const QString& key) {
    // The merchant key is both the HMAC key and the tail of the content: {b:"2", a:"1",
    // sign:"old"} signs "a=1&b=2&key=" followed by the key.
    return hmacSha256Hex(key.toUtf8(),
                         signContent(params, {QStringLiteral("sign")}) + "&key=" + key.toUtf8());
}

bool sameSignature(const QByteArray& a, const QByteArray& b) {
    // Different lengths or an empty a give false before any byte is compared, so two empty
    // signatures never match; CRYPTO_memcmp then takes the same time wherever the bytes differ.
    return a.size() == b.size() && !a.isEmpty() &&
           CRYPTO_memcmp(a.constData(), b.constData(), std::size_t(a.size())) == 0;
}

} // namespace vs::devices::pay
