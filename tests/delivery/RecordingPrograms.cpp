#include "RecordingPrograms.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace lumarq::test {

RecordingPrograms::RecordingPrograms(const std::vector<std::string>& names, int exitCode)
{
    // Each run: the argument count, the program's path and its arguments, each ended by NUL,
    // so that no argument text can blur the record.
    const std::string script = "#!/bin/sh\n"
                               "printf '%s\\0' \"$#\" \"$0\" \"$@\" >> \"$LUMARQ_TEST_RECORD\"\n"
                               "while IFS= read -r line; do printf 'sftp> %s\\n' \"$line\"; done\n"
                               "exit " + std::to_string(exitCode) + "\n";
    for (const std::string& name : names) {
        const std::filesystem::path path = std::filesystem::path(dir()) / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << script;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
}

bool RecordingPrograms::ran() const
{
    return std::filesystem::exists(recordFile());
}

std::vector<std::vector<std::string>> RecordingPrograms::runs() const
{
    std::ifstream in(recordFile(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();

    std::vector<std::string> fields;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\0', start);
        if (end == std::string::npos)
            break;
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::vector<std::string>> result;
    for (std::size_t i = 0; i < fields.size();) {
        const std::size_t count = std::stoul(fields[i]);
        if (i + 2 + count > fields.size())
            break;
        result.emplace_back(fields.begin() + static_cast<std::ptrdiff_t>(i + 1),
                            fields.begin() + static_cast<std::ptrdiff_t>(i + 2 + count));
        i += 2 + count;
    }
    return result;
}

std::vector<std::pair<std::string, std::string>> RecordingPrograms::environment() const
{
    return {{"PATH", dir()}, {"LUMARQ_TEST_RECORD", recordFile()}};
}

}  // namespace lumarq::test
