#pragma once
// The JSON wire form of remote calls, shared by the member server and the client proxy.
//
// Request body:  {"_parameters":[p0,...,pn-1]}            (catalogue order)
// Answer 200:    {"result":[v1,...,vk,ret]}               (by-reference parameters, then the result)
// Other answers: {"error":"<readable text>"}
//
// Values: text -> string; int32 -> integer; double -> number; bool -> true/false;
// currency -> string with 4 decimals ("12.5000"); date-time -> "yyyy-mm-dd hh:mm:ss.zzz";
// callback -> null; variant -> null, {"packet":{...}} or {"bytes":"<base64>"}.
// Data packet: {"fields":[{"name":..,"type":..,"size":..},...],"rows":[[...],...]}.

#include "common/dataset.h"
#include "common/methodcatalogue.h"
#include "common/wirekind.h"

#include <QByteArray>
#include <QJsonValue>
#include <stdexcept>
#include <vector>

namespace vs {

// A malformed body or a value of the wrong kind; the text says which parameter and why.
class WireError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonWriter;

// Single values.
void writeWireValue(JsonWriter& w, const WireValue& value, WireKind kind);
WireValue readWireValue(const QJsonValue& json, WireKind kind, const char* what);

// Data packets.
void writePacket(JsonWriter& w, const DataSet& ds);
QByteArray encodePacket(const DataSet& ds);
DataSet readPacket(const QJsonValue& json);
DataSet decodePacket(const QByteArray& json);

// Calls.
QByteArray encodeRequest(const MethodInfo& method, const std::vector<WireValue>& args);
std::vector<WireValue> decodeRequest(const MethodInfo& method, const QByteArray& body);

// args holds every parameter (the by-reference ones with their new values).
QByteArray encodeResponse(const MethodInfo& method, const std::vector<WireValue>& args,
                          const WireValue& result);
struct DecodedResponse {
    std::vector<WireValue> byRef; // by-reference parameters in declared order
    WireValue result;
};
// Reads the JSON form, or the binary form (binarywire.h) when the server answered in it.
DecodedResponse decodeResponse(const MethodInfo& method, const QByteArray& body);

QByteArray encodeError(const QString& text);
// The text of an error body; the body itself when it is not one.
QString decodeError(const QByteArray& body);

} // namespace vs
