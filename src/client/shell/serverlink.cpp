/*
 * Builds and checks the link to the member server. linkParamsFor reads the password and TLS
 * settings from SysSetup.ini, the replaceable transport factory makes a transport from them, and
 * ServerConnection::open keeps it only after one echo comes back. Load_Server rebuilds the global
 * connection Con1 and the proxy Server over its transport, and Test_Net reopens them when an echo
 * fails. Open_Server starts the local server program first when the settings say it runs on this
 * machine.
 */
#include "serverlink.h"

#include "common/linkdefaults.h"
#include "processfinder.h"
#include "workstation.h"

#include <QDir>
#include <QProcess>
#include <QThread>
#include <QUuid>

namespace vs::client {

QString sGUID;
std::unique_ptr<TServerMethods1Client> Server;
ServerConnection Con1;

namespace {
QString& tlsFailure() {
    static QString text;
    return text;
}

TransportFactory& transportFactory() {
    // Every transport, for Con1, for a probe or from makeLinkTransport, goes through this factory
    // until setTransportFactory replaces it.
    static TransportFactory f = [](const LinkParams& p) { return makeHttpTransport(p); };
    return f;
}

} // namespace

LinkParams linkParamsFor(const QString& host, const QString& port, const QString& user) {
    const IniFile ini = sysSetupIni();
    LinkParams p{
        host, port, user,
        ini.readString(keys::userSection, keys::serverPassword, QString::fromLatin1(kDefaultServerPassword))};
    p.tls = ini.readBool(keys::userSection, keys::serverTls, false);
    const QString caFile = ini.readString(keys::userSection, keys::serverCaFile).trimmed();
    // A relative path is taken against the workstation directory; an absolute one stays as it is.
    if (!caFile.isEmpty()) p.caFile = QDir(workstationDir()).absoluteFilePath(caFile);
    p.fingerprint = ini.readString(keys::userSection, keys::serverFingerprint).trimmed();
    return p;
}

void setTransportFactory(TransportFactory factory) {
    transportFactory() = std::move(factory);
}

std::unique_ptr<MethodTransport> makeLinkTransport() {
    return transportFactory()(Con1.params);
}

void ServerConnection::open() {
    // The old transport is dropped first and the new one kept only after the echo returns, so an
    // echo that throws leaves the connection closed.
    transport.reset();
    std::shared_ptr<MethodTransport> t = transportFactory()(params);
    // Opening proves the address and the password: one echo request must come back.
    TServerMethods1Client probe(t);
    probe.EchoString(QString());
    transport = std::move(t);
}

QString makeClientGuid() {
    return QString::fromLatin1(kDefaultServerPassword) + u'-' +
           QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

bool GetServer(QString& server_name, QString& server_port) {
    const IniFile ini = sysSetupIni();
    server_name = ini.readString(keys::userSection, keys::serverName);
    server_port = ini.readString(keys::userSection, keys::serverPort);
    return true;
}

bool FindProcess(const QString& fileName) {
    return vs::findProcess(fileName);
}

bool startsLocalServer(int softVer) {
    return softVer == 1 || softVer == 2;
}

bool serverAnswersAt(const QString& host, const QString& port) {
    if (host.isEmpty() || port.isEmpty()) return false;
    ServerConnection probe;
    probe.params = linkParamsFor(host, port, makeClientGuid());
    // Only RemoteError counts as no answer; any other exception goes on to the caller.
    try {
        probe.open();
    } catch (const RemoteError&) {
        return false; // nothing listens there, or a server that is not ours
    }
    const bool answered = probe.connected();
    probe.close();
    return answered;
}

bool localServerMissing(bool processFound, const std::function<bool()>& answersAtConfiguredAddress) {
    return !processFound || !answersAtConfiguredAddress();
}

void Open_Server() {
    if (!startsLocalServer(sysSetupIni().readInteger(keys::userSection, keys::softVer, 0))) return;
    // A process of the server's name may be another installation's on this machine: ours is
    // running only when a server answers at this workstation's address. A server that cannot be
    // started is reported by the link attempt that follows.
    const QString name = QString::fromLatin1(kServerProgramName);
    // The probe runs only when a process of that name was found, since localServerMissing
    // short-circuits on the first operand.
    const bool missing = localServerMissing(FindProcess(name), [] {
        QString host, port;
        GetServer(host, port);
        return serverAnswersAt(host, port);
    });
    if (!missing) return;
    QProcess::startDetached(QDir(workstationDir()).filePath(name), {}, workstationDir());
    // Gives the started program time to listen before the link that follows is tried.
    QThread::msleep(1500);
}

QString linkTlsFailure() {
    return tlsFailure();
}

bool Load_Server(const QString& host, const QString& port) {
    // Cleared first, so linkTlsFailure is empty after a success or after a failure of another
    // kind.
    tlsFailure().clear();
    // The TlsError handler comes before the general one so that its text is kept.
    try {
        Con1.close();
        // The old link and proxy go before the new one is tried, so after a failure Server is
        // null.
        Server.reset();
        Con1.params = linkParamsFor(host, port, sGUID);
        Con1.open();
        if (!Con1.connected()) return false;
        Server = std::make_unique<TServerMethods1Client>(Con1.transport);
        return true;
    } catch (const TlsError& e) {
        tlsFailure() = e.text();
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

bool Test_Net() {
    try {
        if (!Server) throw RemoteError(QStringLiteral("尚未连接服务器"));
        Server->EchoString(QString());
        return true;
    } catch (const std::exception&) {
        // Any failure above, including no proxy yet, leads to one reopen with the parameters last
        // put in Con1.params; true then means the new link answered its echo.
        try {
            Con1.close();
            Con1.open();
            Server = std::make_unique<TServerMethods1Client>(Con1.transport);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
}

} // namespace vs::client
