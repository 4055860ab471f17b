// The pattern lines the music note files share, with stand-in voices.
#include "tune_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Voice {
    std::string name;
};

// A step of a voice is a digit.
std::string digit_error(const Voice& voice, const std::string& step) {
    return step.size() == 1 && step[0] >= '0' && step[0] <= '9' ? "" : step + " is not a step of " + voice.name;
}

// Each case: the lines of one pattern in order, the limits, and the message
// for the last line (empty when every line is taken).
TEST(PatternLines, LinesAreCheckedAgainstTheirVoicesLimitsAndEachOther) {
    const std::vector<Voice> voices = {{"a"}, {"b"}};
    struct Case {
        std::vector<std::vector<std::string>> lines;
        StepLimits limits;
        std::string message;
    } cases[] = {
        {{{"a", "1", "2"}, {"b", "3", "4"}}, {1, 4}, ""},
        {{{"c", "1"}}, {1, 4}, "no instrument \"c\""},
        {{{"a", "1", "x"}}, {1, 4}, "x is not a step of a"},
        {{{"a"}}, {1, 4}, "a pattern line holds 1-4 steps"},
        {{{"a", "1", "2", "3", "4", "5"}}, {1, 4}, "a pattern line holds 1-4 steps"},
        {{{"a", "1", "2"}, {"b", "3"}}, {1, 4}, "every line of a pattern needs the same number of steps"},
        // An empty first line sets the length too: a longer line after it
        // would be read past the empty one's end.
        {{{"a"}, {"b", "3", "4"}}, {0, 4}, "every line of a pattern needs the same number of steps"},
        {{{"a"}, {"b"}}, {0, 4}, ""},
    };
    for (const Case& c : cases) {
        PatternLines lines;
        std::string what;
        bool taken = true;
        for (const std::vector<std::string>& words : c.lines)
            taken = read_pattern_line(words, voices, digit_error, c.limits, lines, what);
        EXPECT_EQ(taken, c.message.empty()) << c.message;
        EXPECT_EQ(what, c.message);
        if (taken) {
            EXPECT_EQ(lines.size(), c.lines.size());
        }
    }
}

}  // namespace
