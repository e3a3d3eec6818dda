#pragma once
// Stand-in programs for tests: small scripts in a throwaway folder that record every run with
// its arguments, echo their input lines as sftp's batch mode does ("sftp> " before each), and
// end with a chosen exit code. Put dir() first on PATH (environment() does) to have them run
// in place of the real programs.

#include <string>
#include <utility>
#include <vector>

#include <QTemporaryDir>

namespace lumarq::test {

class RecordingPrograms {
public:
    explicit RecordingPrograms(const std::vector<std::string>& names, int exitCode = 0);

    std::string dir() const { return m_dir.path().toStdString(); }
    std::string recordFile() const { return dir() + "/record"; }
    bool ran() const;
    // One entry per run: the program's path, then its arguments.
    std::vector<std::vector<std::string>> runs() const;
    // PATH = dir() only, and where the scripts write their record.
    std::vector<std::pair<std::string, std::string>> environment() const;

private:
    QTemporaryDir m_dir;
};

}  // namespace lumarq::test
