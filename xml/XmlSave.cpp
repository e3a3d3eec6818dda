// CXmlDoc: saving.
#include "xml/XmlDoc.h"

#include "xml/XmlDocInternal.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace {

// True when a & mask is all zero (SSE2 only: no ptest).
inline bool AllClear(__m128i a, __m128i mask) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(a, mask), _mm_setzero_si128())) == 0xFFFF;
}

}  // namespace
#endif

using namespace xmlimpl;

void EncodeUtf8Char(uint32_t cp, char* buffer, size_t& count) {
    if (cp < 0x80) {
        if (buffer) buffer[count] = static_cast<char>(cp);
        count += 1;
    } else if (cp < 0x800) {
        if (buffer) {
            buffer[count] = static_cast<char>(0xC0 | (cp >> 6));
            buffer[count + 1] = static_cast<char>(0x80 | (cp & 0x3F));
        }
        count += 2;
    } else if (cp < 0x10000) {
        if (buffer) {
            buffer[count] = static_cast<char>(0xE0 | (cp >> 12));
            buffer[count + 1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            buffer[count + 2] = static_cast<char>(0x80 | (cp & 0x3F));
        }
        count += 3;
    } else {
        if (buffer) {
            buffer[count] = static_cast<char>(0xF0 | (cp >> 18));
            buffer[count + 1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            buffer[count + 2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            buffer[count + 3] = static_cast<char>(0x80 | (cp & 0x3F));
        }
        count += 4;
    }
}

namespace {

// How many units from p[0] on, up to n, are below 0x80 (and, with `out`, written there as
// bytes). Requests are nearly all ASCII, so this loop carries the whole conversion.
size_t AsciiRun(const char16_t* p, size_t n, char* out) {
    size_t k = 0;
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    while (k + 16 <= n) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 8));
        if (!AllClear(_mm_or_si128(a, b), high)) break;
        if (out) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(a, b));
        k += 16;
    }
#endif
    if (out) {
        for (; k < n && p[k] < 0x80; ++k) out[k] = static_cast<char>(p[k]);
    } else {
        while (k < n && p[k] < 0x80) ++k;
    }
    return k;
}

}  // namespace

size_t Utf16ToUtf8(char* buffer, std::u16string_view text, size_t capacity) {
    size_t count = 0;
    const char16_t* p = text.data();
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // A run of ASCII, the usual case.
        if (p[i] < 0x80) {
            if (buffer) {
                const size_t room = capacity - count;
                const size_t limit = n - i < room ? n - i : room;
                const size_t run = AsciiRun(p + i, limit, buffer + count);
                count += run;
                i += run;
                if (run == limit && i < n && p[i] < 0x80) return count;  // out of room
            } else {
                const size_t run = AsciiRun(p + i, n - i, nullptr);
                count += run;
                i += run;
            }
            continue;
        }
        uint32_t cp = p[i];
        size_t used = 1;
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            // Only a high surrogate followed by a low one is combined; any other surrogate is
            // written as "?" and the unit after it is encoded on its own.
            if (cp <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
                cp = 0x10000 + (((cp & 0x3FF) << 10) | (p[i + 1] & 0x3FFu));
                used = 2;
            } else {
                cp = u'?';
            }
        }
        if (buffer) {
            const size_t need = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
            if (count + need > capacity) return count;
        }
        EncodeUtf8Char(cp, buffer, count);
        i += used;
    }
    if (buffer && count < capacity) buffer[count] = 0;
    return count;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else {
            std::size_t need = 0;
            char32_t min = 0;
            if ((b & 0xE0) == 0xC0) { need = 1; cp = b & 0x1F; min = 0x80; }
            else if ((b & 0xF0) == 0xE0) { need = 2; cp = b & 0x0F; min = 0x800; }
            else if ((b & 0xF8) == 0xF0) { need = 3; cp = b & 0x07; min = 0x10000; }
            bool ok = need != 0 && need < n - i;
            for (std::size_t k = 1; ok && k <= need; ++k) {
                const auto c = static_cast<unsigned char>(text[i + k]);
                if ((c & 0xC0) != 0x80) { ok = false; break; }
                cp = (cp << 6) | (c & 0x3F);
            }
            // Overlong forms, surrogates and values past U+10FFFF name no character.
            if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
            if (ok) len = need + 1;
            else cp = 0xFFFD;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

namespace {

std::u16string ErrorText(int err) {
    return Utf8ToUtf16(std::strerror(err));
}

}  // namespace

bool WriteTextFile(std::u16string_view path, std::u16string_view text, std::u16string* message, const uint32_t* flagsIn) {
    // The file name for the file system: UTF-8.
    std::string name(Utf16ToUtf8(nullptr, path, 0), '\0');
    Utf16ToUtf8(name.data(), path, name.size());
    FILE* f = nullptr;
    if (name.find('\0') != std::string::npos || name.empty()) {
        errno = name.empty() ? ENOENT : EINVAL;
    } else {
        f = std::fopen(name.c_str(), "wb");
    }
    if (!f) {
        const int err = errno;
        if (message) *message = ErrorText(err);
        return false;
    }
    // Closed however the write ends, also when memory runs out on the way.
    struct Closer {
        void operator()(FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<FILE, Closer> open(f);
    const uint32_t flags = flagsIn ? *flagsIn : 0;
    const size_t n = text.size();
    std::u16string label;
    bool result = true;
    int err = 0;

    if (flags & XDOC_UTF16LE_FILE) {
        static const unsigned char bom[2] = {0xFF, 0xFE};
        if (std::fwrite(bom, 1, 2, f) == 2) label = u"UTF-16LE BOM + ";
        if (n > 0) {
            size_t written;
            if constexpr (std::endian::native == std::endian::little) {
                written = std::fwrite(text.data(), 2, n, f);
            } else {
                std::unique_ptr<unsigned char[]> bytes(new unsigned char[2 * n]);
                for (size_t i = 0; i < n; ++i) {
                    bytes[2 * i] = static_cast<unsigned char>(text[i] & 0xFF);
                    bytes[2 * i + 1] = static_cast<unsigned char>(text[i] >> 8);
                }
                written = std::fwrite(bytes.get(), 2, n, f);
            }
            result = written == n;
            if (!result) err = errno;
        }
        if (message) {
            *message = label;
            AppendNumber(*message, static_cast<int64_t>(n));
            AppendAscii(*message, " wide chars");
        }
    } else {
        if (flags & XDOC_UTF8_BOM) {
            static const unsigned char bom[3] = {0xEF, 0xBB, 0xBF};
            if (std::fwrite(bom, 1, 3, f) == 3) label = u"UTF-8 BOM + ";
        }
        size_t c = 0;
        if (n > 0) {
            // Converted and written a slice at a time: one pass over the text, and no buffer
            // as large as the file (whose pages would all be touched once).
            constexpr size_t kSlice = 16384;
            std::unique_ptr<char[]> buffer(new char[3 * kSlice + 1]);
            for (size_t at = 0; at < n && result;) {
                size_t take = n - at < kSlice ? n - at : kSlice;
                // A high surrogate is never the last unit of a slice (unless of the text): it
                // pairs with the unit after it.
                if (at + take < n && text[at + take - 1] >= 0xD800 && text[at + take - 1] <= 0xDBFF) --take;
                const size_t bytes = Utf16ToUtf8(buffer.get(), text.substr(at, take), 3 * kSlice + 1);
                c += bytes;
                at += take;
                result = std::fwrite(buffer.get(), 1, bytes, f) == bytes;
                if (!result) err = errno;
            }
        }
        if (message) {
            message->clear();
            AppendNumber(*message, static_cast<int64_t>(n));
            AppendAscii(*message, " wide chars to ");
            *message += label;
            AppendNumber(*message, static_cast<int64_t>(c));
            AppendAscii(*message, " bytes");
        }
    }
    // What the buffer still holds is written now: a failing flush or close (a full disk) is a
    // failed save, never success.
    if (std::fflush(f) != 0 && result) {
        result = false;
        err = errno;
    }
    if (std::fclose(open.release()) != 0 && result) {
        result = false;
        err = errno;
    }
    if (!result && message) *message = ErrorText(err ? err : EIO);
    return result;
}

bool CXmlDoc::SaveFile(std::u16string_view path) {
    return WriteTextFile(path, m_strText, &m_strMessage, &m_nFlags);
}
