// Arbitrary bytes read as a number text by the game's reading rules (game/numbers.h). Besides
// crashes and undefined behaviour it checks what the rules promise of every text:
//   - isNumberText agrees with a recogniser of the grammar written apart from it, and with
//     whether realRead gives a value;
//   - realRead gives what the C library's strtod makes of the same text;
//   - integerRead gives a value exactly when realRead does and that value, rounded to the
//     nearest integer with halves to even, lies in -32768..32767, and then it is that integer;
//   - integerText writes plain decimal that integerRead reads back to the same number.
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

// The nearest integer with halves to the even neighbour, without nearbyint.
double roundedHalfToEven(double value) {
    const double below = std::floor(value);
    const double part = value - below;  // exact for a finite double
    if (part < 0.5) return below;
    if (part > 0.5) return below + 1;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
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

        const double rounded = roundedHalfToEven(*real);
        const bool inRange = rounded >= -32768.0 && rounded <= 32767.0;
        if (integer.has_value() != inRange || (integer && *integer != rounded))
            broken(text, "realRead gives " + number(*real) + ", which rounds to " +
                             number(rounded) + ", but integerRead gives " + number(integer));
        if (integer) {
            const double distance = std::fabs(*real - *integer);
            if (distance > 0.5 || (distance == 0.5 && *integer % 2 != 0))
                broken(text, "integerRead gives " + number(integer) + " for the real " +
                                 number(*real) + ": not the nearest, halves to even");
        }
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
