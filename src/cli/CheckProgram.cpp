/*
 * Finds kestrova-check and replaces this process with it, so the build program never loads the
 * picture decoders; the check program receives the same arguments under its own name.
 */
#include "CheckProgram.h"

#include "system/Errors.h"
#include "system/PathNames.h"
#include "system/ProgramFolder.h"
#include "system/SystemCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* CheckProgramName = "kestrova-check";

} // namespace

std::string CheckProgramPath() {
    const std::string folder = ProgramFolder();
    // Beside the program comes first, so a build tree's copy is taken before an installed one;
    // only a file this process may execute counts.
    for (const std::string& path :
         {JoinPath(folder, CheckProgramName),
          JoinPath(JoinPath(folder, "../libexec/kestrova"), CheckProgramName)})
        if (Sys.Faccessat(AT_FDCWD, path.c_str(), X_OK, 0) == 0)
            return path;
    return {};
}

int RunCheckProgram(const std::vector<std::string>& args, std::string_view task,
                    std::ostream& err) {
    const std::string path = CheckProgramPath();
    if (path.empty()) {
        err << "kestrova-build: cannot " << task << ": " << CheckProgramName
            << " is neither beside " << ProgramFolder() << " nor in its ../libexec/kestrova\n";
        return 1;
    }
    // argv[0] is the bare program name, and execv needs the array to end in a null pointer.
    std::vector<char*> argv{const_cast<char*>(CheckProgramName)};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    // Reached only when execv fails.
    err << "kestrova-build: cannot run " << path << ": " << SystemReason(errno) << '\n';
    return 1;
}
