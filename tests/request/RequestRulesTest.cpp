// The request-id rule, the file name rule, the XML-forbidden characters and the path forms.
#include "request/RequestRules.h"

#include <gtest/gtest.h>

#include <string>

using namespace lumarq;

namespace {

// Pins the text rules for requests by comparing each function's result with a literal worked out
// by hand. Numbers run through tables: one goes from text to a 32-bit value and its start value,
// the other from a value to its signed and unsigned text, and a round trip joins the two. The
// remaining tests feed fixed times into the file name, walk the control characters, and convert
// between UTF-16 and UTF-8 with good and broken input. The tests share no state, so they can run
// in any order.
struct ParseRow {
    const char* name;
    std::u16string text;
    std::int32_t parsed;
    std::int32_t start;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type; failures then show the row's name.
void PrintTo(const ParseRow& row, std::ostream* os) { *os << row.name; }

class RequestNumberParse : public ::testing::TestWithParam<ParseRow> {};

// The start number equals the parsed number except that 0 becomes 1. Negative results are kept, so
// "-12" starts at -12.
TEST_P(RequestNumberParse, ReadsLikeTheCRuntime) {
    const ParseRow& row = GetParam();
    EXPECT_EQ(ParseRequestNumber(row.text), row.parsed);
    EXPECT_EQ(StartRequestNumber(row.text), row.start);
}

// Overflow wraps modulo 2^32 and the low 32 bits are read as signed: 99999999999 - 23 * 4294967296
// = 1215752191, and 4294967296 wraps to 0, so its start is 1. For "-2147483649" the magnitude
// 0x80000001 is negated to 0x7FFFFFFF, which is 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Table, RequestNumberParse,
    ::testing::Values(
        ParseRow{"Zero", u"0", 0, 1},
        ParseRow{"LeadingZeros", u"0041", 41, 41},
        ParseRow{"Plain", u"41", 41, 41},
        ParseRow{"SevenWithZeros", u"007", 7, 7},
        ParseRow{"Empty", u"", 0, 1},
        ParseRow{"NoDigits", u"abc", 0, 1},
        ParseRow{"LeadingWhiteSpace", u" \t\r\n\v\f12", 12, 12},
        ParseRow{"Plus", u"+12", 12, 12},
        ParseRow{"Minus", u"-12", -12, -12},
        ParseRow{"MinusZero", u"-0", 0, 1},
        ParseRow{"SignAlone", u"-", 0, 1},
        ParseRow{"TwoSigns", u"+-5", 0, 1},
        ParseRow{"StopsAtOtherChar", u"12a34", 12, 12},
        ParseRow{"BlankInside", u"1 2", 1, 1},
        ParseRow{"TrailingBlank", u"41 ", 41, 41},
        ParseRow{"NonAsciiDigitStops", u"4\u0661", 4, 4},
        ParseRow{"Int32Max", u"2147483647", 2147483647, 2147483647},
        ParseRow{"Int32MaxPlusOneWraps", u"2147483648", INT32_MIN, INT32_MIN},
        ParseRow{"Uint32Max", u"4294967295", -1, -1},
        ParseRow{"TwoToThe32IsZero", u"4294967296", 0, 1},
        ParseRow{"TwoToThe32PlusOne", u"4294967297", 1, 1},
        ParseRow{"ElevenDigitsWrap", u"99999999999", 1215752191, 1215752191},
        ParseRow{"NegativeInt32Min", u"-2147483648", INT32_MIN, INT32_MIN},
        ParseRow{"NegativeWrapsPositive", u"-2147483649", 2147483647, 2147483647},
        ParseRow{"ManyDigitsNoUB", u"999999999999999999999999999999", 0x3FFFFFFF, 0x3FFFFFFF}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RequestNumberParse, ManyDigitsValueIsModular) {
    // 10^30 - 1 modulo 2^32, computed by the same recurrence in 64 bits.
    std::uint64_t v = 0;
    // Masking at each step is enough because multiplication and addition respect the modulus; the
    // largest intermediate stays far below 2^64. The 30 rounds must match the 30 nines in the
    // literal below.
    for (int i = 0; i < 30; ++i) v = (v * 10 + 9) & 0xFFFFFFFFu;
    EXPECT_EQ(static_cast<std::uint32_t>(ParseRequestNumber(u"999999999999999999999999999999")),
              static_cast<std::uint32_t>(v));
}

struct FormatRow {
    const char* name;
    std::int32_t number;
    std::u16string signedText;
    std::u16string unsignedText;
};

void PrintTo(const FormatRow& row, std::ostream* os) { *os << row.name; }

class RequestNumberFormat : public ::testing::TestWithParam<FormatRow> {};

// Both texts come from the same 32 bits: -12 prints unsigned as 4294967296 - 12 = 4294967284.
TEST_P(RequestNumberFormat, SignedAndUnsignedDecimal) {
    const FormatRow& row = GetParam();
    EXPECT_EQ(FormatRequestNumberSigned(row.number), row.signedText);
    EXPECT_EQ(FormatRequestNumberUnsigned(row.number), row.unsignedText);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RequestNumberFormat,
    ::testing::Values(FormatRow{"Zero", 0, u"0", u"0"}, FormatRow{"One", 1, u"1", u"1"},
                      FormatRow{"FortyTwo", 42, u"42", u"42"},
                      FormatRow{"Int32Max", INT32_MAX, u"2147483647", u"2147483647"},
                      FormatRow{"Int32Min", INT32_MIN, u"-2147483648", u"2147483648"},
                      FormatRow{"MinusOne", -1, u"-1", u"4294967295"},
                      FormatRow{"MinusTwelve", -12, u"-12", u"4294967284"}),
    [](const auto& info) { return std::string(info.param.name); });

// This relies on the parser's wrap: -7 is written as "4294967289", which overflows back to -7.
TEST(RequestNumberRoundTrip, UnsignedFormReadsBackAsTheSameNumber) {
    for (std::int32_t n : {1, 41, INT32_MAX, INT32_MIN, -1, -7})
        EXPECT_EQ(ParseRequestNumber(FormatRequestNumberUnsigned(n)), n) << n;
}

TEST(RequestFileName, DocumentedExample) {
    EXPECT_EQ(RequestFileName(u"12345", RequestTime{2008, 2, 20, 14, 5, 9}), u"12345_20080220140509.REQ");
}

// An empty id still leaves the underscore in front of the time stamp.
TEST(RequestFileName, EmptyCustomerIdOnFirstRun) {
    EXPECT_EQ(RequestFileName(u"", RequestTime{2024, 12, 31, 23, 59, 58}), u"_20241231235958.REQ");
}

TEST(RequestFileName, PadsEveryField) {
    EXPECT_EQ(RequestFileName(u"7", RequestTime{999, 1, 2, 3, 4, 5}), u"7_09990102030405.REQ");
}

TEST(RequestFileName, CurrentLocalTimeHasFourteenDigits) {
    const std::u16string name = RequestFileName(u"1", CurrentLocalTime());
    // "1_" takes 2 characters, the stamp 14 and ".REQ" 4. The assertion stops the test on another
    // length, so the indices 2 to 15 below stay in range.
    ASSERT_EQ(name.size(), 2u + 14u + 4u);
    for (std::size_t i = 2; i < 16; ++i) EXPECT_TRUE(name[i] >= u'0' && name[i] <= u'9') << i;
    // The clock is read a second time, so only ranges are checked, not equality with the name
    // above.
    const RequestTime t = CurrentLocalTime();
    EXPECT_GE(t.year, 2020);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    EXPECT_LE(t.hour, 23);
}

TEST(XmlForbiddenChars, ExactlyTheC0ControlsButTabLfCr) {
    for (char16_t c = 0; c < 0x20; ++c) {
        const bool allowed = c == 0x09 || c == 0x0A || c == 0x0D;
        EXPECT_EQ(IsXmlForbiddenChar(c), !allowed) << int(c);
    }
    for (char16_t c : {u' ', u'\x7f', u'\x80', u'\xe9', u'\xfffd'}) EXPECT_FALSE(IsXmlForbiddenChar(c)) << int(c);
    // The literal is split so that the 3 is not taken as a further hex digit of \x0b.
    EXPECT_TRUE(ContainsXmlForbiddenChar(std::u16string(u"12\x0b" u"3")));
    // The explicit length 4 keeps the embedded NUL and the 3 after it; without it the string would
    // end at "12".
    EXPECT_TRUE(ContainsXmlForbiddenChar(std::u16string(u"12\0" u"3", 4)));
    EXPECT_FALSE(ContainsXmlForbiddenChar(u"12\t3"));
    EXPECT_FALSE(ContainsXmlForbiddenChar(u""));
}

TEST(PathForms, Utf8RoundTrip) {
    const std::u16string text = u"/tmp/Gr\u00f6\u00dfe \u20ac \U0001d11e";
    const std::string utf8 = ToUtf8(text);
    // The split after \x9f keeps the letter e out of the hex escape. U+1D11E is a surrogate pair
    // in UTF-16 but one four-byte sequence here.
    EXPECT_EQ(utf8, "/tmp/Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac \xf0\x9d\x84\x9e");
    EXPECT_EQ(FromUtf8(utf8), text);
}

TEST(PathForms, BrokenInputBecomesReplacementChar) {
    EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
    EXPECT_EQ(FromUtf8("a\xff" "b"), u"a\ufffdb");
    // A cut-off sequence gives one replacement character for each of its two bytes, not one for
    // the whole.
    EXPECT_EQ(FromUtf8("\xe2\x82"), u"\ufffd\ufffd");
    EXPECT_EQ(FromUtf8("\xc0\x80"), u"\ufffd\ufffd");  // overlong
}

}  // namespace
