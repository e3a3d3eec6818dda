// The small rules of request file generation, plain C++ without Qt:
// the running request number read from and written back to the request-id text, the request
// file's name, the test for characters that XML 1.0 forbids, and the UTF-8 form of paths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumarq {

// ---- The running request number ------------------------------------------------

// Reads the request-id text as a decimal number the way the C runtime reads it: leading white space
// (blank, tab, LF, VT, FF, CR) is skipped, one optional "+" or "-" is taken, then decimal digits
// up to the first other character are accumulated (value * 10 + digit) with 32-bit wrap-around,
// and the value is negated after a "-". No digits give 0. Unsigned arithmetic throughout, so
// "4294967296" reads as 0 and "2147483648" as -2147483648 without undefined behaviour.
std::int32_t ParseRequestNumber(std::u16string_view text);

// The first number of a run: ParseRequestNumber, with 0 becoming 1.
std::int32_t StartRequestNumber(std::u16string_view text);

// "%li" of the 32-bit number: the form of every ISPRequestId.
std::u16string FormatRequestNumberSigned(std::int32_t number);

// "%lu" of the 32-bit number: the form of the request id stored after a run
// (-2147483648 gives "2147483648", -1 gives "4294967295").
std::u16string FormatRequestNumberUnsigned(std::int32_t number);

// ---- The request file's name ---------------------------------------------

// A local time at whole seconds.
struct RequestTime {
    int year = 1970;  // four digits are written (zero-padded below 1000)
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int hour = 0;     // 0..23
    int minute = 0;
    int second = 0;
};

// The current local time (localtime_r of time(nullptr)).
RequestTime CurrentLocalTime();

// customerId + "_" + time as "%Y%m%d%H%M%S" (14 digits) + ".REQ", exactly the "%s_%s.REQ" of
// Customer id 12345 at 2008-02-20 14:05:09 gives "12345_20080220140509.REQ".
// The request-file page shows this in its read-only file-name field and hands it back to the
// builder as RequestEntries::fileName.
std::u16string RequestFileName(std::u16string_view customerId, const RequestTime& localTime);

// ---- XML 1.0 forbidden characters --------------------------------------------------------

// True for U+0000..U+0008, U+000B, U+000C, U+000E..U+001F: characters that XML 1.0 does not
// allow in a document, not even as references. Tab, LF and CR are allowed.
constexpr bool IsXmlForbiddenChar(char16_t c) {
    return c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D;
}

// True when the text holds one such character. The request-file page keeps Next disabled while
// the customer id does (the builder refuses such a customer id as well); a list line that does
// is not usable.
bool ContainsXmlForbiddenChar(std::u16string_view text);

// ---- Text forms of paths -----------------------------------------------------------------------

// UTF-16 to UTF-8 (an unpaired surrogate becomes U+FFFD); the form POSIX calls take.
std::string ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16 (an invalid byte becomes U+FFFD).
std::u16string FromUtf8(std::string_view text);

}  // namespace lumarq
