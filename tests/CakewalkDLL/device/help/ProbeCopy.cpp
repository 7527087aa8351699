/*
 * Copies the probe library to a path the caller chooses and loads it from there, so that the
 * module's own file name is that path. If the copy or the load fails, the module stays null, and
 * the destructor still removes the file and the folder.
 */
#include "ProbeCopy.h"

namespace help_test {
namespace {

const char kProbeFileName[] = "device_help_probe.dll";

// The probe is built beside the test program.
std::string BuiltProbePath()
{
    char program[MAX_PATH * 2] = {};
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string path(program);
    return path.substr(0, path.rfind('\\') + 1) + kProbeFileName;
}

}  // namespace

std::string ProcessUnique(const std::string& stem) { return stem + std::to_string(GetCurrentProcessId()); }

ProbeCopy::ProbeCopy(const std::string& folder, const std::string& file) : m_folder(folder), m_file(file)
{
    if (!m_folder.empty())
        CreateDirectoryA(m_folder.c_str(), nullptr);
    if (CopyFileA(BuiltProbePath().c_str(), m_file.c_str(), FALSE))
        m_module = LoadLibraryA(m_file.c_str());
}

ProbeCopy::~ProbeCopy()
{
    // Windows does not delete the file of a loaded library, so it is freed first; the folder goes
    // last because only an empty one can be removed.
    if (m_module)
        FreeLibrary(m_module);
    DeleteFileA(m_file.c_str());
    if (!m_folder.empty())
        RemoveDirectoryA(m_folder.c_str());
}

}  // namespace help_test
