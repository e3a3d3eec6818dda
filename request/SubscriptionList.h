// The subscription list file: plain 8-bit text, one subscription number per line.
// Plain C++ without Qt.
//
// The rule, with lines XML cannot carry skipped too:
// - Each byte is one character, the character with that byte's code (Latin-1): a UTF-16 file
//   yields no usable line, a UTF-8 byte-order mark is three characters at the start of line 1.
// - Lines end with LF or CR LF; the last line counts without a line end; a byte 0x1A ends the
//   file (what precedes it on its line is still a line).
// - A line is cleaned by removing every CR and then every blank (U+0020); tabs and all other
//   characters stay. A cleaned line of exactly 24 characters is usable and is taken unchanged.
// - Mended: a line holding a character that XML 1.0 forbids (U+0000..U+0008, U+000B, U+000C,
//   U+000E..U+001F) is not usable either. Tabs and every other byte stay.
// - Mended: reading is buffered (64 KiB blocks) and a line is never held longer than it needs
//   to be judged, so memory stays flat whatever the lines' length.
// - Mended: a file that cannot be opened or read is an error with the system's text for it (the
//   caller names the file in its failure); skipped lines never are.
// - Mended: only a regular file is read. A folder ("Is a directory"), a FIFO, a device or a
//   socket is refused when it is opened, judged on the opened file itself, so that nothing can
//   wait for a writer or read for ever.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumarq {

// The length of a usable line, after its CRs and blanks are removed.
inline constexpr std::size_t kSubscriptionLength = 24;

// Applies the cleaning and the usable-line rule to one line given without its line end (each
// char16_t one character; for a file line, one byte). Returns true and sets `number` when the
// line is usable.
bool CleanSubscriptionLine(std::u16string_view line, std::u16string& number);

// Reads the usable lines of one list file in file order, one at a time.
class SubscriptionListReader {
public:
    SubscriptionListReader();
    ~SubscriptionListReader();
    SubscriptionListReader(const SubscriptionListReader&) = delete;
    SubscriptionListReader& operator=(const SubscriptionListReader&) = delete;

    // Opens the file (path as UTF-16, given to the system in UTF-8). False when it cannot be
    // opened or is no regular file; error() then holds the system's text (strerror of errno),
    // or "Not a regular file" for a FIFO, a device or the like.
    bool Open(std::u16string_view path);

    // Sets `number` to the next usable line and returns true; false at the end of the file or
    // after a read error (failed() tells which). Unusable lines are passed over silently.
    bool Next(std::u16string& number);

    // True after a read error (an I/O error); error() says which.
    bool failed() const { return m_failed; }
    const std::u16string& error() const { return m_error; }

    // Closes the file; the destructor does it too.
    void Close();

private:
    bool Fill();

    int m_fd = -1;
    std::vector<unsigned char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_eof = false;
    bool m_failed = false;
    std::u16string m_error;
};

// Reads every usable line of a file at once (for tests and small lists). False when the file
// cannot be opened or read, with the system's text in `error`.
bool ReadSubscriptionList(std::u16string_view path, std::vector<std::u16string>& numbers,
                          std::u16string& error);

}  // namespace lumarq
