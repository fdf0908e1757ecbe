// Arbitrary bytes read as a number text by the game's reading rules (game/numbers.h). Besides
// crashes and undefined behaviour it checks what the rules promise of every text:
//   - isNumberText agrees with a recogniser of the grammar written apart from it, and with
//     whether realRead gives a value;
//   - realRead gives what the C library's strtod makes of the same text;
//   - integerRead gives a value only when realRead does, and exactly when the number the
//     text writes, rounded to the nearest integer with halves to even, lies in
//     -32768..32767; then it is that integer. The text is compared with the halves around
//     the integer digit by digit, never through a double, which holds about 16 digits;
//   - integerText writes plain decimal that integerRead reads back to the same number.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "game/numbers.h"

namespace {

std::string shown(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < 200; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    out += text.size() > 200 ? "\"... (" + std::to_string(text.size()) + " bytes)" : "\"";
    return out;
}

[[noreturn]] void broken(std::string_view text, const std::string& what) {
    std::fprintf(stderr, "\nReading rule broken for the text %s:\n  %s\n", shown(text).c_str(),
                 what.c_str());
    std::abort();
}

std::string number(double value) {
    char out[64];
    std::snprintf(out, sizeof out, "%.17g", value);
    return out;
}

std::string number(std::optional<double> value) {
    return value ? number(*value) : "nothing";
}

std::string number(std::optional<std::int16_t> value) {
    return value ? std::to_string(*value) : "nothing";
}

// The grammar of a number text as a state machine: blanks, a sign, digits with at most one
// point and at least one digit, blanks.
bool grammarAccepts(std::string_view text) {
    enum State { Lead, Sign, Whole, PointAfterWhole, LonePoint, Fraction, Trail, Reject };
    State state = Lead;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\t';
        const bool digit = c >= '0' && c <= '9';
        const bool sign = c == '+' || c == '-';
        const bool point = c == '.';
        switch (state) {
            case Lead:
                state = blank ? Lead : sign ? Sign : digit ? Whole : point ? LonePoint : Reject;
                break;
            case Sign:
                state = digit ? Whole : point ? LonePoint : Reject;
                break;
            case Whole:
                state = digit ? Whole : point ? PointAfterWhole : blank ? Trail : Reject;
                break;
            case PointAfterWhole:
            case Fraction:
                state = digit ? Fraction : blank ? Trail : Reject;
                break;
            case LonePoint:
                state = digit ? Fraction : Reject;
                break;
            case Trail:
                state = blank ? Trail : Reject;
                break;
            case Reject:
                return false;
        }
    }
    return state == Whole || state == PointAfterWhole || state == Fraction || state == Trail;
}

// What strtod reads from the text without its blanks; called only on a number text, which
// holds no NUL and nothing strtod reads differently (no exponent, no hex, no inf).
double libraryRead(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    const std::string core(text.substr(first, last - first + 1));
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(core.c_str(), &end);
    if (end != core.c_str() + core.size()) broken(text, "strtod stops early on a number text");
    return value;
}

// A number text as its exact value: a sign and the digits either side of the point, with no
// leading zeros before it and no trailing zeros after it; zero has no sign.
struct Decimal {
    bool negative = false;
    std::string whole;
    std::string fraction;
};

Decimal decimalOf(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    text = text.substr(first, last - first + 1);
    Decimal d;
    if (text[0] == '-' || text[0] == '+') {
        d.negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    d.whole = std::string(text.substr(0, point));
    if (point != std::string_view::npos) d.fraction = std::string(text.substr(point + 1));
    d.whole.erase(0, std::min(d.whole.find_first_not_of('0'), d.whole.size()));
    d.fraction.erase(std::min(d.fraction.find_last_not_of('0') + 1, d.fraction.size()));
    if (d.whole.empty() && d.fraction.empty()) d.negative = false;
    return d;
}

// k / 2 for an odd k: the half between two neighbouring integers.
Decimal halfOf(long long k) {
    Decimal d;
    d.negative = k < 0;
    const long long magnitude = k < 0 ? -k : k;
    d.whole = magnitude / 2 == 0 ? "" : std::to_string(magnitude / 2);
    d.fraction = "5";
    return d;
}

// -1, 0 or 1 as a is below, equal to or above b.
int compare(const Decimal& a, const Decimal& b) {
    if (a.negative != b.negative) return a.negative ? -1 : 1;
    int magnitude = 0;
    if (a.whole.size() != b.whole.size()) {
        magnitude = a.whole.size() < b.whole.size() ? -1 : 1;
    } else if (const int c = a.whole.compare(b.whole); c != 0) {
        magnitude = c < 0 ? -1 : 1;
    } else if (const int f = a.fraction.compare(b.fraction); f != 0) {
        // Without trailing zeros, the fraction that sorts first as text is the smaller one.
        magnitude = f < 0 ? -1 : 1;
    }
    return a.negative ? -magnitude : magnitude;
}

// What integerRead must give for a number text, from its exact value: the integer n with
// n - 1/2 <= x <= n + 1/2, an end included only when n is even.
std::optional<long long> exactlyRounded(std::string_view text) {
    const Decimal x = decimalOf(text);
    // x >= 32767.5 rounds to 32768 or more (32767 is odd); x < -32768.5 to -32769 or less.
    if (compare(x, halfOf(2 * 32767 + 1)) >= 0 || compare(x, halfOf(2 * -32768 - 1)) < 0)
        return std::nullopt;
    // In range, the whole part has at most five digits; the answer is next to it.
    const long long truncated = (x.negative ? -1 : 1) * std::stoll("0" + x.whole);
    for (long long n = truncated - 1; n <= truncated + 1; ++n) {
        const int below = compare(x, halfOf(2 * n - 1));
        const int above = compare(x, halfOf(2 * n + 1));
        const bool even = n % 2 == 0;
        if ((below > 0 || (below == 0 && even)) && (above < 0 || (above == 0 && even))) return n;
    }
    broken(text, "no integer lies within a half of the text's value");
}

bool isPlainDecimal(const std::string& text) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    if (i == text.size()) return false;
    if (text[i] == '0' && text.size() > i + 1) return false;  // a leading zero
    if (text == "-0") return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

void checkIntegerText(std::string_view input, long long value) {
    const std::string text = velmora::integerText(static_cast<int>(value));
    if (!isPlainDecimal(text) || std::strtoll(text.c_str(), nullptr, 10) != value)
        broken(input, "integerText(" + std::to_string(value) + ") is " + shown(text) +
                          ", not plain decimal of that number");
    const std::optional<std::int16_t> back = velmora::integerRead(text);
    const bool inRange = value >= -32768 && value <= 32767;
    if (back.has_value() != inRange || (back && *back != value))
        broken(input, "integerRead(integerText(" + std::to_string(value) + ")) is " + number(back));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const bool isNumber = velmora::isNumberText(text);
    const std::optional<double> real = velmora::realRead(text);
    const std::optional<std::int16_t> integer = velmora::integerRead(text);

    if (isNumber != grammarAccepts(text))
        broken(text, std::string("isNumberText says ") + (isNumber ? "yes" : "no") +
                         ", the grammar of a number text says otherwise");
    if (isNumber != real.has_value())
        broken(text, std::string("isNumberText says ") + (isNumber ? "yes" : "no") +
                         " but realRead gives " + number(real));

    if (real) {
        const double expected = libraryRead(text);
        if (!(*real == expected))
            broken(text, "realRead gives " + number(*real) + ", strtod " + number(expected));

        const std::optional<long long> rounded = exactlyRounded(text);
        if (integer.has_value() != rounded.has_value() || (integer && *integer != *rounded))
            broken(text, "the text rounds to " +
                             (rounded ? std::to_string(*rounded) : std::string("nothing")) +
                             " in -32768..32767, but integerRead gives " + number(integer));
    } else if (integer) {
        broken(text, "integerRead gives " + number(integer) + " but realRead nothing");
    }

    if (integer) {
        if (*integer < -32768 || *integer > 32767)
            broken(text, "integerRead out of range: " + number(integer));
        checkIntegerText(text, *integer);
        if (!velmora::equals(velmora::integerText(*integer), *integer))
            broken(text, "equals(integerText(n), n) is false for n = " + number(integer));
    }
    if (velmora::equals(text, 0.0) != (real && *real == 0.0))
        broken(text, "equals(text, 0) disagrees with realRead");

    // integerText of any int the first bytes make, in and out of the 16-bit range.
    if (size >= 4) {
        std::int32_t value = 0;
        std::memcpy(&value, data, sizeof value);
        checkIntegerText(text, value);
        checkIntegerText(text, static_cast<std::int16_t>(value));
    }
    return 0;
}
