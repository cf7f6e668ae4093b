#pragma once
// The day's summary to the shop owner (给老板发短信 of the statistics window): sent through the SMS
// service and recorded, whatever the service answered.

#include <QString>

namespace vs::client {

// Sends text to the numbers (one a line) and records it with the kind "给老板发短信". reply is
// "发送完成！", or "发送失败:" + CR + the result text. Always true: the message was handed over
// and recorded, so the dialog is done.
bool sendOwnerSummary(const QString& numbers, const QString& text, QString& reply);

} // namespace vs::client
