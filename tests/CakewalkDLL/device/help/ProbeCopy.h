#pragma once
// A copy of the probe library at a path the test chooses (its folder is
// created), loaded while the object lives and removed afterwards.
#include <windows.h>

#include <string>

namespace help_test {

class ProbeCopy {
public:
    // folder: a folder to create for the copy, or empty for a copy in place
    // of an existing folder; file: the copy's full path.
    ProbeCopy(const std::string& folder, const std::string& file);
    ~ProbeCopy();
    ProbeCopy(const ProbeCopy&) = delete;
    ProbeCopy& operator=(const ProbeCopy&) = delete;

    HMODULE Module() const { return m_module; }

private:
    std::string m_folder;
    std::string m_file;
    HMODULE m_module = nullptr;
};

// stem followed by this process's id, so that tests running side by side in
// one prefix use different files.
std::string ProcessUnique(const std::string& stem);

}  // namespace help_test
