#include <gtest/gtest.h>

#include <string_view>

#include "tile3d/text_line.h"

namespace {

struct NumberCase {
    std::string_view token;
    s32 value;
};

// Level definitions and world lists both read their numbers this way: a
// huge value must stop at the range's end, never wrap round.
TEST(SaturatingNumberTest, ReadsLeadingDigitsAndSaturates) {
    const NumberCase cases[] = {
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"42", 42},
        {"+7", 7},
        {"-13", -13},
        {"12x34", 12},
        {" \t 9", 9},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"99999999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", -2147483647 - 1},
        {"-99999999999999999999999", -2147483647 - 1},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(saturating_number(c.token), c.value) << '"' << c.token << '"';
}

}  // namespace
