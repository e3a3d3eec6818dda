#include "request/SubscriptionList.h"

#include "request/RequestRules.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumarq {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

// Judges one line character by character, without holding more than a usable line's length.
class LineJudge {
public:
    void Reset() {
        m_length = 0;
        m_forbidden = false;
    }
    void Add(char16_t c) {
        if (c == u'\r' || c == u' ') return;
        if (IsXmlForbiddenChar(c)) m_forbidden = true;
        if (m_length < kSubscriptionLength) m_chars[m_length] = c;
        if (m_length <= kSubscriptionLength) ++m_length;  // stops one past: "too long"
    }
    bool Usable(std::u16string& number) const {
        if (m_forbidden || m_length != kSubscriptionLength) return false;
        number.assign(m_chars, kSubscriptionLength);
        return true;
    }

private:
    char16_t m_chars[kSubscriptionLength] = {};
    std::size_t m_length = 0;
    bool m_forbidden = false;
};

std::u16string ErrnoText(int error) { return FromUtf8(std::strerror(error)); }

}  // namespace

bool CleanSubscriptionLine(std::u16string_view line, std::u16string& number) {
    LineJudge judge;
    for (char16_t c : line) judge.Add(c);
    return judge.Usable(number);
}

SubscriptionListReader::SubscriptionListReader() = default;

SubscriptionListReader::~SubscriptionListReader() { Close(); }

bool SubscriptionListReader::Open(std::u16string_view path) {
    Close();
    m_pos = m_end = 0;
    m_eof = m_failed = false;
    m_error.clear();
    const std::string native = ToUtf8(path);
    // Opened without waiting, so that a FIFO without a writer or a device cannot hold the
    // wizard; what was opened is then judged, not what the name pointed to a moment earlier.
    do {
        m_fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) {
        m_error = ErrnoText(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        m_error = ErrnoText(errno);
        Close();
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        // A pipe or a device may never end, a folder has no lines.
        m_error = S_ISDIR(st.st_mode) ? ErrnoText(EISDIR) : std::u16string(u"Not a regular file");
        Close();
        return false;
    }
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags < 0 || ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        m_error = ErrnoText(errno);
        Close();
        return false;
    }
    m_buffer.resize(kBlockSize);
    return true;
}

void SubscriptionListReader::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool SubscriptionListReader::Fill() {
    if (m_eof || m_failed || m_fd < 0) return false;
    ssize_t got;
    do {
        got = ::read(m_fd, m_buffer.data(), m_buffer.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        m_failed = true;
        m_error = ErrnoText(errno);
        return false;
    }
    if (got == 0) {
        m_eof = true;
        return false;
    }
    m_pos = 0;
    m_end = static_cast<std::size_t>(got);
    return true;
}

bool SubscriptionListReader::Next(std::u16string& number) {
    LineJudge judge;
    bool lineOpen = false;  // characters (or a CR) seen since the last line end
    for (;;) {
        if (m_pos == m_end && !Fill()) {
            // End of the file, 0x1A or a read error: the last line counts without its line end,
            // but nothing counts after a read error.
            if (m_failed) return false;
            if (lineOpen) {
                lineOpen = false;
                if (judge.Usable(number)) return true;
            }
            return false;
        }
        const unsigned char* p = m_buffer.data() + m_pos;
        const unsigned char* end = m_buffer.data() + m_end;
        while (p != end) {
            const unsigned char b = *p++;
            if (b == '\n') {
                m_pos = static_cast<std::size_t>(p - m_buffer.data());
                if (judge.Usable(number)) return true;
                judge.Reset();
                lineOpen = false;
                continue;
            }
            if (b == 0x1A) {  // end of file in text mode
                m_eof = true;
                m_pos = m_end = 0;
                break;
            }
            judge.Add(static_cast<char16_t>(b));
            lineOpen = true;
        }
        if (!m_eof) m_pos = m_end;
    }
}

bool ReadSubscriptionList(std::u16string_view path, std::vector<std::u16string>& numbers,
                          std::u16string& error) {
    numbers.clear();
    error.clear();
    SubscriptionListReader reader;
    if (!reader.Open(path)) {
        error = reader.error();
        return false;
    }
    std::u16string number;
    while (reader.Next(number)) numbers.push_back(number);
    if (reader.failed()) {
        error = reader.error();
        numbers.clear();
        return false;
    }
    return true;
}

}  // namespace lumarq
