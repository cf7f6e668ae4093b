#pragma once
// Sending one text message. The SMS subsystem sets the sender once its service is signed in; until
// then every send fails with the notice that the service is not set up.

#include <QString>
#include <functional>

namespace vs::client {

// Sends text to phone; true when the message went to the service (sent or refused there, and
// recorded), so the dialog is done; false when it could not be handed over. reply receives what the operator
// should read (the service's answer, or why it failed).
using SmsSender = std::function<bool(const QString& phone, const QString& text, QString& reply)>;

inline const QString kSmsServiceOff = QStringLiteral("短信服务尚未开通，请先在短信设置中开通短信服务！");

// Replaces the sender (an empty one turns sending off).
void setSmsSender(SmsSender sender);
// Sends through the sender; without one, false with kSmsServiceOff in reply.
bool sendSms(const QString& phone, const QString& text, QString& reply);

} // namespace vs::client
