// How the rules read the numbers that live in the controls as texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The match keeps every number as text and reads it again at each use.

// Optional blanks, an optional sign, decimal digits with an optional fraction after a point,
// optional blanks: " -7 ", "+3", "12.5", ".5".
bool isNumberText(std::string_view text);

// A number text as a double; nothing for any other text.
std::optional<double> realRead(std::string_view text);

// A number text rounded to the nearest integer, halves to the even neighbour ("12.5" is 12,
// "13.5" is 14), from its digits, exactly, however many there are; nothing unless the result
// lies in -32768..32767.
std::optional<std::int16_t> integerRead(std::string_view text);

// Plain decimal, no blanks or leading zeros.
std::string integerText(int value);

// A field compared with a number: a real read, then a numeric comparison.
inline bool equals(std::string_view text, double value) {
    return realRead(text) == value;
}

}  // namespace velmora
