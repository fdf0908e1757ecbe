// The reading rules of number texts: real and integer reads, and integer texts.
#include "game/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velmora {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

bool isNumberText(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    std::size_t digits = 0;
    std::size_t i = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) ++digits;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i) ++digits;
    }
    return digits > 0 && i == text.size();
}

std::optional<double> realRead(std::string_view text) {
    if (!isNumberText(text)) return std::nullopt;
    text = trimmed(text);
    const bool negative = text.front() == '-';
    if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // Past a double's range: hundreds of digits before the point read as infinity, which
        // no integer read takes; a tiny fraction reads as zero.
        const std::string_view whole = text.substr(0, text.find('.'));
        value = whole.find_first_not_of('0') != std::string_view::npos ? HUGE_VAL : 0.0;
    } else if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<std::int16_t> integerRead(std::string_view text) {
    // Rounded from the digits themselves, not from a double, which keeps only about 16 of
    // them: "12.50000000000000001" is above the half and goes up.
    if (!isNumberText(text)) return std::nullopt;
    text = trimmed(text);
    const bool negative = text.front() == '-';
    if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
    const std::size_t point = std::min(text.find('.'), text.size());
    std::string_view whole = text.substr(0, point);
    const std::string_view fraction = text.substr(std::min(point + 1, text.size()));
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    // Six digits before the point are 100000 or more, out of range whatever the fraction.
    if (whole.size() > 5) return std::nullopt;
    long magnitude = 0;
    for (const char c : whole) magnitude = magnitude * 10 + (c - '0');
    const bool aboveHalf =
        !fraction.empty() &&
        (fraction.front() > '5' ||
         (fraction.front() == '5' && fraction.find_first_not_of('0', 1) != std::string_view::npos));
    const bool exactlyHalf = !fraction.empty() && fraction.front() == '5' && !aboveHalf;
    if (aboveHalf || (exactlyHalf && magnitude % 2 != 0)) ++magnitude;
    const long value = negative ? -magnitude : magnitude;
    if (value < -32768 || value > 32767) return std::nullopt;
    return static_cast<std::int16_t>(value);
}

std::string integerText(int value) {
    return std::to_string(value);
}

}  // namespace velmora
