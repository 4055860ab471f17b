/*
 * Checks the engine's bounded strings, the helpers that change or search plain character buffers,
 * and the conversions between numbers and text. StringTest gives each of its tests a fresh string
 * and returns it before the fixture checks for leftover memory. Refused operations are recognised
 * by their result together with the error module's current module and code. The parsing and
 * formatting tests use plain TEST, since those functions work without any module being started.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "engine_fixture.h"

namespace {

constexpr s32 kStringModule = 3;  // Error, Linked List, Memory, String

class StringTest : public EngineTest {
protected:
    // The base must run first, because creating a string needs the memory and string modules. A
    // failed assertion here keeps the test body from running with a null string.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(zq_string_create(&text_), 1);
    }
    // The string goes back before the base teardown, which expects the memory module to end with a
    // zero total.
    void TearDown() override {
        zq_string_destroy(text_);
        EngineTest::TearDown();
    }
    ZQ_STRING text_ = nullptr;
};

TEST_F(StringTest, CreateAllocatesAnEmptyTrackedBuffer) {
    EXPECT_STREQ(text_, "");
    // The sum is 249 bytes while this one string is alive. It covers more than the text buffer, so
    // a change in what the engine allocates at start or for a string has to be followed here.
    EXPECT_EQ(zq_mem_total(), 20 + 129 + 88 + 12);
}

TEST_F(StringTest, SetTakes127CharactersAndRefuses128) {
    const std::string longest(127, 'a');
    EXPECT_EQ(zq_string_set(text_, longest.c_str()), 1);
    EXPECT_EQ(text_, longest);
    // One character too many refuses the whole text and does not cut it: the 127 letters from
    // before must still be there.
    EXPECT_EQ(zq_string_set(text_, std::string(128, 'b').c_str()), 0);
    EXPECT_EQ(zq_error_current_module(), kStringModule);
    EXPECT_EQ(zq_error_current_code(), 1);
    EXPECT_EQ(text_, longest);
}

TEST_F(StringTest, CatAppendsWithinTheLimit) {
    zq_string_set(text_, "abc");
    EXPECT_EQ(zq_string_cat(text_, "de"), 1);
    EXPECT_STREQ(text_, "abcde");

    // 125 + 2 characters gives exactly 127 and fits. With one more in front the result would be
    // 128, so the append is refused and nothing of "yz" is added.
    const std::string almost(125, 'x');
    zq_string_set(text_, almost.c_str());
    EXPECT_EQ(zq_string_cat(text_, "yz"), 1);
    EXPECT_EQ(zq_string_length(text_), 127u);
    zq_string_set(text_, (almost + "x").c_str());
    EXPECT_EQ(zq_string_cat(text_, "yz"), 0);
    EXPECT_EQ(zq_error_current_code(), 1);
    EXPECT_EQ(text_, almost + "x");

    // A string's own text may be passed to it.
    zq_string_set(text_, "abc");
    // Source and target share one buffer here. A plain copy up to the terminator would overwrite
    // that terminator with its first character and not find the end, so the length must be taken
    // first.
    EXPECT_EQ(zq_string_cat(text_, text_), 1);
    EXPECT_STREQ(text_, "abcabc");
    // From "abcabc", index 2 onwards is "cabc". The text moves down over itself, so the copy has
    // to allow overlap.
    EXPECT_EQ(zq_string_set(text_, text_ + 2), 1);
    EXPECT_STREQ(text_, "cabc");
}

TEST_F(StringTest, TrimRemovesSpacesOnly) {
    // Tabs, newlines and inner spaces stay. In "\tab\t " only the last character goes, as the tab
    // before it ends the trimming.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"   ab  ", "ab"}, {"   ", ""}, {" ", ""}, {"", ""},       {"ab", "ab"},
        {"a b ", "a b"},   {" a", "a"}, {"\tab\t ", "\tab\t"}, {"a\n ", "a\n"},
    };
    for (const Case& c : cases) {
        // Trimming works in place, so the literal is copied to a writable buffer first. The
        // longest case has 7 characters.
        char buffer[16];
        strcpy(buffer, c.in);
        zq_string_trim(buffer);
        EXPECT_STREQ(buffer, c.out) << '"' << c.in << '"';
    }
}

TEST_F(StringTest, FindGivesTheFirstIndex) {
    EXPECT_EQ(zq_string_find("abcde", "cd"), 2);
    EXPECT_EQ(zq_string_find("abcdcd", "cd"), 2);
    EXPECT_EQ(zq_string_find("abcde", "xy"), -1);
    EXPECT_EQ(zq_string_find("abc", ""), 0);
    // A null text gives -1 just like a text that was not found. Only the error code 3 tells the
    // two apart.
    EXPECT_EQ(zq_string_find(nullptr, "a"), -1);
    EXPECT_EQ(zq_error_current_code(), 3);
}

TEST_F(StringTest, CaseMappingTouchesAsciiLettersOnly) {
    // The bytes 0xE9 and 0xC9 are a lower and upper case pair in Latin-1. Both must survive either
    // mapping, so the result may not depend on the locale.
    char text[] = "aZ9_\xe9\xc9z";
    zq_string_upper(text);
    EXPECT_STREQ(text, "AZ9_\xe9\xc9Z");
    zq_string_lower(text);
    EXPECT_STREQ(text, "az9_\xe9\xc9z");
    zq_string_replace_char(text, 'z', '\\');
    EXPECT_STREQ(text, "a\\9_\xe9\xc9\\");
}

TEST_F(StringTest, NullArgumentsGiveCodeThreeAndDoNothing) {
    for (void (*operation)(char*) : {zq_string_upper, zq_string_lower, zq_string_trim}) {
        // Overwrites the recorded error with module 0, code 0, so each operation has to set code 3
        // itself. The null configuration shows no box while the force flag is off.
        zq_error_report(0, nullptr, 0);
        operation(nullptr);
        EXPECT_EQ(zq_error_current_module(), kStringModule);
        EXPECT_EQ(zq_error_current_code(), 3);
    }
    zq_error_report(0, nullptr, 0);
    zq_string_replace_char(nullptr, 'a', 'b');
    EXPECT_EQ(zq_error_current_code(), 3);
    // Destroying null has its own code, 2, apart from the code 3 of the other functions.
    EXPECT_EQ(zq_string_destroy(nullptr), 0);
    EXPECT_EQ(zq_error_current_code(), 2);
}

TEST_F(StringTest, FailedCreateGivesCodeZero) {
    // Starts as a non-null pointer so that the test can see create write null on failure. It is
    // just a copy of text_, which stays the string to be destroyed in TearDown.
    ZQ_STRING other = text_;
    FailingAllocator::fail_from_call(1);
    EXPECT_EQ(zq_string_create(&other), 0);
    FailingAllocator::restore();
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(zq_error_current_module(), kStringModule);
    EXPECT_EQ(zq_error_current_code(), 0);
}

// Leading white space and one sign are accepted, and reading stops at the first character that is
// not a digit, so "- 5" gives 0. Values beyond 32 bits stop at the nearest limit: 2147483648 is
// one too large and gives 2147483647. The long version has the same limits, even where the
// platform's long is wider.
TEST(StringParsing, IntegersClampLikeStrtol) {
    struct Case {
        const char* in;
        s32 value;
    } cases[] = {
        {"42", 42},
        {" -12x", -12},
        {"\t+7", 7},
        {"x", 0},
        {"", 0},
        {"- 5", 0},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-99999999999", INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zq_string_to_int(c.in), c.value) << c.in;
        EXPECT_EQ(zq_string_to_long(c.in), c.value) << c.in;
    }
}

TEST(StringParsing, FloatingPointTakesTheLeadingNumber) {
    EXPECT_DOUBLE_EQ(zq_string_to_double(" 3.5e2 rest"), 350.0);
    EXPECT_DOUBLE_EQ(zq_string_to_double("abc"), 0.0);
    EXPECT_FLOAT_EQ(zq_string_to_float("-1.25abc"), -1.25f);
    EXPECT_FLOAT_EQ(zq_string_to_float(""), 0.0f);
    EXPECT_DOUBLE_EQ(zq_string_to_double("\t+.5"), 0.5);
    // Decimal numbers only: no hexadecimal, infinity or NaN.
    for (const char* text : {"0x10", " -0X1p4", "inf", "-INFINITY", "nan", "NAN(1)", ".e1"}) {
        // The C library's strtod would read "0x10" as 16 and accept the infinity and NaN words.
        // Here "0x10" stops after its leading zero, and ".e1" has no digit at all.
        EXPECT_EQ(zq_string_to_double(text), 0.0) << text;
        EXPECT_EQ(zq_string_to_float(text), 0.0f) << text;
    }
}

TEST(StringFormatting, EachFormatAndItsBound) {
    char out[ZQ_STRING_FORMAT_SIZE];
    // The values sit at the ends of their types, where a conversion with the wrong width or sign
    // would print another number.
    zq_string_from_short(out, -32768);
    EXPECT_STREQ(out, "-32768");
    zq_string_from_ushort(out, 65535);
    EXPECT_STREQ(out, "65535");
    zq_string_from_int(out, INT32_MIN);
    EXPECT_STREQ(out, "-2147483648");
    zq_string_from_uint(out, 4294967295u);
    EXPECT_STREQ(out, "4294967295");
    zq_string_from_long(out, -7);
    EXPECT_STREQ(out, "-7");
    zq_string_from_ulong(out, 7);
    EXPECT_STREQ(out, "7");
    zq_string_from_float(out, 1.5f);
    EXPECT_STREQ(out, "1.500000");
    zq_string_from_char(out, 'A');
    EXPECT_STREQ(out, "A");
    zq_string_from_double(out, -0.25);
    EXPECT_STREQ(out, "-0.250000");
    // 1e300 takes over 300 characters with "%f": cut to the buffer.
    zq_string_from_double(out, 1e300);
    EXPECT_EQ(strlen(out), ZQ_STRING_FORMAT_SIZE - 1);
    // The cut text keeps its leading digits and is still terminated, as the length check above
    // needs.
    EXPECT_EQ(std::string(out, 4), "1000");
}

}  // namespace
