#pragma once
// The signatures of the two wallets' gateways. Alipay: RSA with SHA-256 ("RSA2") over the request's
// parameters sorted by name, the answer checked with Alipay's public key. WeChat Pay: HMAC-SHA256
// with the merchant key over the sorted parameters, as upper-case hex.
// Keys and signatures stay inside these functions' callers: nothing here logs or throws them.

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>

namespace vs::devices::pay {

// Parameters by name; std::map keeps them sorted by their bytes, as both gateways sort.
using Params = std::map<QString, QString>;

// "k=v&k=v" of the parameters sorted by name, leaving out empty values and the names in skip.
QByteArray signContent(const Params& params, std::initializer_list<QString> skip);

// An RSA key read from a PEM file's text: a private key (PKCS#1 "RSA PRIVATE KEY" or PKCS#8
// "PRIVATE KEY") or a public key ("PUBLIC KEY" or "RSA PUBLIC KEY"). The bare base64 body that
// the providers' key tools hand out is taken too.
class RsaKey {
public:
    static RsaKey privateKey(const QByteArray& pem);
    static RsaKey publicKey(const QByteArray& pem);
    static RsaKey privateKeyFile(const QString& path);
    static RsaKey publicKeyFile(const QString& path);
    RsaKey();
    ~RsaKey();
    RsaKey(RsaKey&&) noexcept;
    RsaKey& operator=(RsaKey&&) noexcept;
    bool isNull() const;

    // base64 of the RSA-SHA256 (PKCS#1 v1.5) signature; empty when the key is not private.
    QByteArray sign(const QByteArray& content) const;
    // Whether signatureBase64 is this key's signature of content.
    bool verify(const QByteArray& content, const QByteArray& signatureBase64) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Upper-case hex of HMAC-SHA256(key, content).
QByteArray hmacSha256Hex(const QByteArray& key, const QByteArray& content);

// The WeChat Pay signature of the parameters: HMAC-SHA256 of signContent (without "sign") +
// "&key=" + key, upper-case hex.
QByteArray wechatSign(const Params& params, const QString& key);

// Compares two signatures without telling through its time where they differ.
bool sameSignature(const QByteArray& a, const QByteArray& b);

} // namespace vs::devices::pay
