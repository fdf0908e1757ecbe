// The random-match driver and oracle shared by the match fuzzer and the match-run test: a row
// of bytes played as a match on the whole program on the model, checked after every event.
//
// The input is a row of events, each led by one byte. The letters below name them; any other
// byte is folded onto one of them, so every byte string is a match.
//   T              click Throw (the target picture on the board)
//   R              click Retrieve (the spanner)
//   S              click Start
//   X              click Reset
//   D              double click the board (the about box)
//   B n            n + 1 throws, each followed by a retrieve, for one byte n
//   C b1 .. b8     set the clock to the next eight bytes, least significant first
//   t k text '\n'  type text into box k (to the newline or the end of the input)
//   e k text '\n'  edit box k to text
//                  k: '1' Text1 (name 1), '2' Text2 (name 2), '3' Text3 (the target),
//                  '5' Text5, '6' Text6 (the totals); another byte folds onto these
//   Q              click Exit, taken only as the last byte of the input; then nothing may
//                  take input any more
// VELMORA_MATCH_TRACE=1 in the environment prints each event and the match after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace testing_support {

// The first difference between the match and its model, with the event and the match then.
class MatchBroken : public std::runtime_error {
public:
    explicit MatchBroken(const std::string& what) : std::runtime_error(what) {}
};

// What a match played: enough to see that it really played.
struct MatchFigures {
    std::size_t events = 0;
    int throws = 0;           // taken
    int wins = 0;             // winner boxes shown
    bool reachedCap = false;  // a total at 32767
};

// Plays the bytes as a match; throws MatchBroken at the first difference from the model.
MatchFigures playMatch(const std::uint8_t* data, std::size_t size);

}  // namespace testing_support
