#pragma once
// Carries one remote call to the member server and brings its answer back.

#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>
#include <string>

namespace vs::client {

// Every failure of a remote call: a refused or failed answer (its readable text) or a broken link.
class RemoteError : public std::runtime_error {
public:
    RemoteError(const QString& text, int httpStatus = 0)
        : std::runtime_error(text.toStdString()), text_(text), status_(httpStatus) {}
    const QString& text() const { return text_; }
    int httpStatus() const { return status_; } // 0 when no answer came
private:
    QString text_;
    int status_;
};

// The link's TLS settings allow no check of the server's certificate, or the server could not
// be reached over TLS or showed a certificate that was refused: the address may be right, so the
// operator is told why.
class TlsError : public RemoteError {
public:
    using RemoteError::RemoteError;
};

class MethodTransport {
public:
    virtual ~MethodTransport() = default;
    // POSTs the body to the method's path; returns the body of a 200 answer, throws RemoteError else.
    virtual QByteArray post(const std::string& path, const QByteArray& body) = 0;
};

struct LinkParams {
    QString host;
    QString port;
    QString user;     // the client instance identifier (sGUID)
    QString password; // server_password
    // Ask for answers in the compact binary form (a server that does not know it answers JSON).
    bool binaryAnswers = true;
    // TLS (server_tls): the server's certificate must be the pinned one when a fingerprint is set
    // (whoever signed it), else signed by a certificate of the CA file and made out to the host.
    // With neither, no connection is made: an unchecked certificate would let anyone in between.
    bool tls = false;
    QString caFile;      // server_ca_file: PEM, the certificate(s) to trust
    QString fingerprint; // server_fingerprint: SHA-256 of the server's certificate, hex, colons allowed
};

// HTTP/1.1 (over TLS when asked) with keep-alive, Basic authentication and gzip or binary answers.
std::unique_ptr<MethodTransport> makeHttpTransport(const LinkParams& params);

} // namespace vs::client
