/*
 * Converts between the text and the values that a request run needs: the running number, the file
 * name, the character check and the path encodings. The number is parsed into 32 bits and
 * formatted from those same bits, either signed or unsigned, so the two forms differ only once the
 * top bit is set. The functions share no state and report no errors; odd input still gives a
 * defined result.
 */
#include "request/RequestRules.h"

#include "xml/XmlDoc.h"

#include <ctime>

namespace lumarq {

std::int32_t ParseRequestNumber(std::u16string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Unsigned, so that too many digits wrap instead of overflowing: "4294967297" ends as 1.
    std::uint32_t value = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - u'0');
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);  // modular since C++20
}

std::int32_t StartRequestNumber(std::u16string_view text) {
    const std::int32_t number = ParseRequestNumber(text);
    // Empty or non-numeric text therefore starts at 1 too, while a negative number is kept: "-5"
    // starts at -5.
    return number == 0 ? 1 : number;
}

namespace {

std::u16string DecimalOf(std::uint32_t magnitude, bool negative) {
    // Ten digits of the largest 32-bit value plus a sign need 11 places.
    char16_t buffer[12];
    char16_t* end = buffer + sizeof buffer / sizeof buffer[0];
    char16_t* p = end;
    // Fills the buffer from its end, lowest digit first; testing after the step makes 0 come out
    // as "0".
    do {
        *--p = static_cast<char16_t>(u'0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0);
    if (negative) *--p = u'-';
    return std::u16string(p, end);
}

// The width is a minimum and leaves out the sign: 7 at width 2 gives "07", -5 at width 4 gives
// "-0005", and 12345 at width 4 keeps all five digits.
void AppendDigits(std::u16string& out, int value, int width) {
    char16_t buffer[16];
    int count = 0;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        buffer[count++] = static_cast<char16_t>(u'0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0 && count < 15);
    if (value < 0) out.push_back(u'-');
    for (int pad = count; pad < width; ++pad) out.push_back(u'0');
    while (count > 0) out.push_back(buffer[--count]);
}

}  // namespace

std::u16string FormatRequestNumberSigned(std::int32_t number) {
    const auto bits = static_cast<std::uint32_t>(number);
    // Negating the bits rather than the signed number keeps -2147483648 valid: its magnitude
    // 2147483648 fits only unsigned.
    return number < 0 ? DecimalOf(0u - bits, true) : DecimalOf(bits, false);
}

std::u16string FormatRequestNumberUnsigned(std::int32_t number) {
    return DecimalOf(static_cast<std::uint32_t>(number), false);
}

RequestTime CurrentLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's own struct, unlike localtime, whose result is shared static storage.
    localtime_r(&now, &local);
    RequestTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    return t;
}

std::u16string RequestFileName(std::u16string_view customerId, const RequestTime& t) {
    std::u16string name(customerId);
    // 19 is "_" plus 14 time digits plus ".REQ".
    name.reserve(customerId.size() + 19);
    name.push_back(u'_');
    AppendDigits(name, t.year, 4);
    AppendDigits(name, t.month, 2);
    AppendDigits(name, t.day, 2);
    AppendDigits(name, t.hour, 2);
    AppendDigits(name, t.minute, 2);
    AppendDigits(name, t.second, 2);
    name += u".REQ";
    return name;
}

bool ContainsXmlForbiddenChar(std::u16string_view text) {
    for (char16_t c : text)
        if (IsXmlForbiddenChar(c)) return true;
    return false;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Joins a pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra increment skips the low half, which would otherwise be read again
            // as unpaired.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::u16string FromUtf8(std::string_view text) { return Utf8ToUtf16(text); }

}  // namespace lumarq
