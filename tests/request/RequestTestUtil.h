// Helpers shared by the request core's tests: a temporary folder, file reading, default entries.
#pragma once

#include "request/RequestEntries.h"
#include "request/RequestRules.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lumarq::test {

// A fresh folder under /tmp, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "lumarq_req_XXXXXX").string();
        std::vector<char> buffer(tmpl.begin(), tmpl.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        m_path = buffer.data();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::u16string path16() const { return FromUtf8(m_path); }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    // The names in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_path;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

inline std::string DataPath(const std::string& rel) { return std::string(LUMARQ_TEST_DATA) + "/" + rel; }
inline std::u16string DataPath16(const std::string& rel) { return FromUtf8(DataPath(rel)); }

// The golden bytes with the configured schema host in place of the default one.
inline std::string GoldenBytes(const std::string& name) {
    std::string bytes = ReadBytes(DataPath("golden/" + name + ".REQ"));
    const std::string placeholder = "parvane.example";
    const std::string host = LUMARQ_SCHEMA_HOST;
    if (host != placeholder) {
        for (std::size_t at = bytes.find(placeholder); at != std::string::npos;
             at = bytes.find(placeholder, at + host.size()))
            bytes.replace(at, placeholder.size(), host);
    }
    return bytes;
}

inline const std::u16string kSubA = u"AAAA-BBBB-CCCC-DDDD-EEEE";

// A single-subscription CANCEL for customer 12345 with request id 41, written into `folder`.
inline RequestEntries DefaultEntries(const std::u16string& folder) {
    RequestEntries e;
    e.requestType = 1;
    e.action = u"CANCEL";
    e.single = true;
    e.subscription = kSubA;
    e.customerId = u"12345";
    e.path = folder;
    e.requestId = u"41";
    e.fileName = RequestFileName(e.customerId, RequestTime{2008, 2, 20, 14, 5, 9});
    return e;
}

// Something that is no regular file, to stand where a list file is expected.
enum class NotAFile { Folder, Fifo, Socket, Device };

// Makes one in `dir` (the device is /dev/zero, which reads for ever); its path, "" on failure.
inline std::string MakeNotAFile(const TempDir& dir, NotAFile kind) {
    const std::string path = dir / "list.txt";
    switch (kind) {
    case NotAFile::Folder:
        return std::filesystem::create_directory(path) ? path : std::string();
    case NotAFile::Fifo:
        return ::mkfifo(path.c_str(), 0600) == 0 ? path : std::string();
    case NotAFile::Socket: {
        // The bound name stays in the folder after the socket is closed.
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (path.size() >= sizeof addr.sun_path) return {};
        std::copy(path.begin(), path.end(), addr.sun_path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) return {};
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
        ::close(fd);
        return bound ? path : std::string();
    }
    case NotAFile::Device:
        return "/dev/zero";
    }
    return {};
}

}  // namespace lumarq::test
