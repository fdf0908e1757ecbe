// English plurals, and placeholders filled in one pass.
#include "runtime/translator.h"

#include <vector>

namespace runtime {

namespace {

// Copies the pattern left to right; a % not followed by n, even as the last character, is kept as
// it stands.
std::string fillCount(std::string_view pattern, int n) {
    std::string out;
    const std::string count = std::to_string(n);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'n') {
            out += count;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace

// Only exactly 1 takes the singular, so 0 with "%n win" and "%n wins" gives "0 wins".
std::string Translator::translate(std::string_view singular, std::string_view plural, int n) const {
    return fillCount(n == 1 ? singular : plural, n);
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
    const std::vector<std::string_view> given(values);
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // The '\0' stands in past the end, so a trailing % fails the digit test and is copied.
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // With two values, "%3" gives index 2, which is not below 2, so it stays in the text.
        if (c == '%' && next >= '1' && next <= '9' &&
            static_cast<std::size_t>(next - '1') < given.size()) {
            out += given[static_cast<std::size_t>(next - '1')];
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace runtime
