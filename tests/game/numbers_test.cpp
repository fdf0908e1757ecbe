// The reading rules of number texts, as tables of texts and what they read as.
#include "game/numbers.h"

#include <gtest/gtest.h>

#include <cmath>

#include <optional>
#include <string>

namespace velmora {
namespace {

// Runs one table of texts through the three number readers and expects them to agree: each row
// gives a text, the double it reads as and the integer it reads as, with nullopt where a read is
// refused. isNumberText, realRead and integerRead are called on the same text. Two plain tests
// then cover the way back, from an integer to its text, and the comparison of a text with a
// number.
struct ReadCase {
    std::string text;
    // Also decides what isNumberText must say: "40000" has a value here, so it is a number even
    // though its integer read is refused.
    std::optional<double> real;
    // Empty both for a text that is no number and for a number that rounds outside -32768 to
    // 32767.
    std::optional<int> integer;
};

// GoogleTest finds this by argument type when it prints a row. The cut at 20 keeps the text of 400
// nines out of the log.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << '"' << c.text.substr(0, 20) << '"';
}

class ReadingRules : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadingRules, ReadAsTheGameDoes) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(isNumberText(c.text), c.real.has_value());
    EXPECT_EQ(realRead(c.text), c.real);
    const std::optional<std::int16_t> read = integerRead(c.text);
    // Widens the 16-bit result to int so that both sides have one type, and keeps an empty read
    // empty instead of dereferencing it.
    EXPECT_EQ(read ? std::optional<int>(*read) : std::nullopt, c.integer);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadingRules,
    ::testing::Values(
        ReadCase{"12.5", 12.5, 12},  // halves go to the even neighbour
        ReadCase{"13.5", 13.5, 14}, ReadCase{"-2.5", -2.5, -2}, ReadCase{"12.51", 12.51, 13},
        ReadCase{" -7 ", -7.0, -7}, ReadCase{"\t42", 42.0, 42}, ReadCase{"+3", 3.0, 3},
        ReadCase{".5", 0.5, 0}, ReadCase{"1.5", 1.5, 2}, ReadCase{"5.", 5.0, 5},
        ReadCase{"007", 7.0, 7}, ReadCase{"32767", 32767.0, 32767},
        ReadCase{"32767.4", 32767.4, 32767},
        ReadCase{"32767.5", 32767.5, std::nullopt},  // rounds to 32768
        ReadCase{"32768", 32768.0, std::nullopt}, ReadCase{"-32768", -32768.0, -32768},
        ReadCase{"-32768.5", -32768.5, -32768}, ReadCase{"-32769", -32769.0, std::nullopt},
        ReadCase{"40000", 40000.0, std::nullopt},
        // The integer read rounds the text itself, however many digits it has: a double
        // would hold 12.5 for the first, 13.5 for the second and 32767.5 for the last.
        ReadCase{"12.50000000000000001", 12.50000000000000001, 13},
        ReadCase{"13.4999999999999999", 13.4999999999999999, 13},
        ReadCase{"0.50000000000000001", 0.50000000000000001, 1},
        ReadCase{"32767.4999999999999", 32767.4999999999999, 32767},
        ReadCase{"-12.50000000000000001", -12.50000000000000001, -13},
        ReadCase{"-32768.5000000000001", -32768.5000000000001, std::nullopt},
        ReadCase{"0.5", 0.5, 0}, ReadCase{"2.5", 2.5, 2}, ReadCase{"3.5000", 3.5, 4},
        ReadCase{"-0.5", -0.5, 0}, ReadCase{"-1.5", -1.5, -2}, ReadCase{"32766.5", 32766.5, 32766},
        ReadCase{"0000000000000000000012.5", 12.5, 12},
        ReadCase{"100000.0", 100000.0, std::nullopt},
        ReadCase{std::string(400, '9'), HUGE_VAL, std::nullopt},
        ReadCase{"0." + std::string(400, '0') + "1", 0.0, 0},
        ReadCase{"", std::nullopt, std::nullopt}, ReadCase{"   ", std::nullopt, std::nullopt},
        ReadCase{"abc", std::nullopt, std::nullopt}, ReadCase{"1e3", std::nullopt, std::nullopt},
        ReadCase{"12.5.3", std::nullopt, std::nullopt}, ReadCase{".", std::nullopt, std::nullopt},
        ReadCase{"+", std::nullopt, std::nullopt}, ReadCase{"- 5", std::nullopt, std::nullopt},
        ReadCase{"1 000", std::nullopt, std::nullopt}, ReadCase{"0x10", std::nullopt, std::nullopt},
        ReadCase{"inf", std::nullopt, std::nullopt}, ReadCase{"nan", std::nullopt, std::nullopt},
        ReadCase{"١٢", std::nullopt, std::nullopt}));

TEST(IntegerText, IsPlainDecimal) {
    EXPECT_EQ(integerText(0), "0");
    EXPECT_EQ(integerText(17), "17");
    EXPECT_EQ(integerText(230), "230");
    EXPECT_EQ(integerText(-4), "-4");
}

// The reading rules apply before the comparison, so blanks and a zero fraction make no difference,
// and an empty text is not taken as 0.
TEST(Equals, ComparesTheNumberNotTheText) {
    EXPECT_TRUE(equals("1", 1));
    EXPECT_TRUE(equals(" 1.0", 1));
    EXPECT_FALSE(equals("2", 1));
    EXPECT_FALSE(equals("", 0));
}

}  // namespace
}  // namespace velmora
