// The game's texts in the player's language. The English text is the key: in English and in
// the C locale every text stays as written, and no rule ever compares a translated word.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace runtime {

// English as written; the binding's translator looks each text up in the player's catalogue.
class Translator {
public:
    virtual ~Translator() = default;
    virtual std::string translate(std::string_view text) const { return std::string(text); }
    // The form for the count n, with every %n replaced by n.
    virtual std::string translate(std::string_view singular, std::string_view plural, int n) const;
};

// The pattern with %1 to %9 replaced by the values, in one pass: a value that holds "%2" (a
// name a player typed) stays as it is.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace runtime
