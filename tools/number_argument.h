// Numbers on the tools' command lines. A number is the whole argument: an
// optional '-', then decimal digits or 0x and hex digits; nothing before,
// between or after (no blank, no '+'). Every subcommand reads its whole numbers
// through here, so ' 5', '+5' and '5 ' are refused alike.
#pragma once

// The text as a number within [low, high]; false (value untouched) for any
// other text. The bounds must lie inside +-2^62.
bool parse_number(const char* text, long long low, long long high, long long& value);

// The same for an int-sized option.
bool parse_number(const char* text, int low, int high, int& value);
