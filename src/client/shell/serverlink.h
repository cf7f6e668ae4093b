#pragma once
// The link to the member server: the connection Con1, the proxy Server, the client instance
// identifier sGUID, and the routines that start, make and prove the link.

#include "proxy/servermethods.h"

#include <QString>
#include <functional>
#include <memory>

namespace vs::client {

// The client-instance identifier: the fixed six-letter prefix, a hyphen and 32 hex digits.
extern QString sGUID;
// The proxy of the remote methods; none before the first link. Replaced when the link is rebuilt.
extern std::unique_ptr<TServerMethods1Client> Server;

// The connection to the member server (Con1): its parameters and, when open, its transport.
struct ServerConnection {
    LinkParams params;
    std::shared_ptr<MethodTransport> transport;
    bool connected() const { return bool(transport); }
    void close() { transport.reset(); }
    // Opens with the parameters last set: makes the transport and proves it with one echo request.
    // Throws RemoteError when the server cannot be reached or refuses the password.
    void open();
};
extern ServerConnection Con1;

// How a transport is made (tests may count or wrap them).
using TransportFactory = std::function<std::unique_ptr<MethodTransport>(const LinkParams&)>;
void setTransportFactory(TransportFactory factory);
// A second connection with Con1's parameters (the same client instance, so the same session),
// for a call made away from the main thread.
std::unique_ptr<MethodTransport> makeLinkTransport();

QString makeClientGuid();
// The link to host:port as this workstation's SysSetup.ini sets it: the password and TLS.
LinkParams linkParamsFor(const QString& host, const QString& port, const QString& user);
bool GetServer(QString& server_name, QString& server_port);
bool FindProcess(const QString& fileName);
// SoftVer 1 or 2: the member server runs on this machine and the client starts it.
bool startsLocalServer(int softVer);
// Whether a member server answers one echo request at host:port with this workstation's link
// password.
bool serverAnswersAt(const QString& host, const QString& port);
// The local server counts as missing when no process of its name runs, or one runs but does not
// answer at the configured address (the program of another installation on this machine).
bool localServerMissing(bool processFound, const std::function<bool()>& answersAtConfiguredAddress);
// SoftVer 1 or 2 and the local server missing: starts the program beside the client.
void Open_Server();
bool Load_Server(const QString& host, const QString& port);
// Why the last Load_Server failed when it was the TLS check (the settings or the certificate);
// empty after a success or any other failure.
QString linkTlsFailure();
bool Test_Net();

} // namespace vs::client
