#pragma once
// The compact binary form of answers, for callers that ask for it by sending
// "Accept: application/x-vs-packet"; every other caller gets the JSON form of wirecodec.h.
// Requests and error answers are JSON in either case.
//
// Answer 200: the magic "\0VSB", a version byte (1), then the by-reference values and the
// result in declared order, each in the form of its kind:
//   text          u32 byte count + UTF-8
//   date-time     as a text "yyyy-mm-dd hh:mm:ss.zzz"; an empty text for none
//   int32 i32; double f64; bool u8; currency i64 ten-thousandths; callback nothing
//   variant       u8 0 (null) | u8 1 + packet | u8 2 + u32 byte count + bytes
// Packet: u32 field count; each field u32 + UTF-8 name, u8 type (FieldType order), i32 size;
// u32 row count; then column by column the null bits ((rows+7)/8 bytes, bit r%8 of byte r/8
// set for a null row) and the values: i64 a row for whole numbers, booleans (0/1), currency
// (ten-thousandths) and floats (their IEEE bits); for texts (UTF-8) and blobs u32 end offsets a
// row, then u32 byte count + the bytes. Every number is little-endian.

#include "common/wirecodec.h"

#include <QByteArrayView>

namespace vs {

inline constexpr const char* kBinaryAnswerType = "application/x-vs-packet";

// True when an Accept header asks for the binary form.
bool acceptsBinaryAnswer(std::string_view acceptHeader);
// True when an answer body is in the binary form (JSON never starts with a NUL).
bool isBinaryAnswer(QByteArrayView body);

QByteArray encodeBinaryResponse(const MethodInfo& method, const std::vector<WireValue>& args,
                                const WireValue& result);
// Throws WireError for a malformed or truncated body.
DecodedResponse decodeBinaryResponse(const MethodInfo& method, QByteArrayView body);

QByteArray encodeBinaryPacket(const DataSet& ds);
DataSet decodeBinaryPacket(QByteArrayView bytes);

} // namespace vs
