#pragma once
// A condition that a caller writes for a list the server builds ("Money_State=1 and M_id='001'"):
// outside text that lands after the server's own where. It may compare, combine and call functions,
// but never end the statement, add another select, read other tables or hide text in a comment.

#include <string_view>

namespace vs::sql {

// True when the text is empty or is one boolean condition only: readable by the tokenizer with
// balanced parentheses, no ';', no comment, and none of the words that start or join a statement
// or name another table (select, union, from, join, insert, ...).
bool isConditionOnly(std::string_view text);

} // namespace vs::sql
