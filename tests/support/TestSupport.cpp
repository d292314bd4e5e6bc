/*
 * Implements the test helpers: scratch folders, whole-file reads and writes, local file times, and
 * environment and TZ overrides that destructors undo. TempFolder makes its folder with mkdtemp
 * and, on destruction, restores owner permissions before removing everything in it. LocalTime,
 * SetLocalMTime and LocalMTime all convert through the current TZ, so a test must set the zone
 * before calling them. ExitCodeInChild and OutcomeInChild fork the body and poll for it within a
 * time limit; OutcomeInChild also passes the body's string back through a memfd made before the
 * fork. Run captures a shell command's output with stderr merged, and ShellQuote makes text safe
 * to put in such a command.
 */
#include "TestSupport.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports AddressSanitizer through __has_feature, while GCC defines __SANITIZE_ADDRESS__;
// OutcomeInChild checks both, so either compiler skips the memory cap.
#define KESTROVA_HAS_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef KESTROVA_HAS_ADDRESS_SANITIZER
#define KESTROVA_HAS_ADDRESS_SANITIZER 0
#endif

namespace test {

TempFolder::TempFolder() {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable string; on
    // success it holds the path of the folder just created.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kestrova-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // Every call below takes an error_code so the destructor never throws; a failure is ignored
    // and removal goes on as far as it can.
    std::error_code ignored;
    // Tests may leave read-only files or folders behind; make them removable first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    // The iterator visits only what is inside the folder, so the root gets owner permissions
    // separately before remove_all.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream state is checked after the write, so one check catches both a file that failed to
    // open and a write that failed; trunc drops any earlier content.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream content;
    // Copying rdbuf in binary mode reads the whole file with bytes such as CR and NUL unchanged.
    content << in.rdbuf();
    return content.str();
}

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // With -1, mktime decides from the zone's rules whether daylight saving applies on that date;
    // for 2024-05-01, tm_year is 124 and tm_mon is 4.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

void SetLocalMTime(const std::string& path, int year, int month, int day, int hour, int minute,
                   int second) {
    std::time_t when = LocalTime(year, month, day, hour, minute, second);
    // Access and modification time are both set to the same moment.
    struct utimbuf times = {when, when};
    if (utime(path.c_str(), &times) != 0)
        throw std::runtime_error("cannot set the time of " + path);
}

std::tm LocalMTime(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        throw std::runtime_error("cannot stat " + path);
    std::tm local{};
    // localtime_r uses the current TZ, so a test that reads back under the same ScopedTimeZone
    // sees the hour it set.
    localtime_r(&info.st_mtime, &local);
    return local;
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    // had_ tells an unset variable from one set to the empty string, so the destructor can unset
    // the variable instead of leaving it empty.
    had_ = old != nullptr;
    if (old)
        saved_ = old;
    setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
    if (had_)
        setenv(name_.c_str(), saved_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
    zone_.emplace("TZ", zone);
    // The C library caches the zone, so tzset must follow every change of TZ before mktime or
    // localtime_r see it; the destructor first resets the optional, which restores TZ, and then
    // calls tzset again.
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    zone_.reset();
    tzset();
}

// The parent polls every 50 ms, seconds * 20 times, so 5 s gives 100 polls. The child exits with 2
// when body throws and 0 when it returns, and _exit ends it without running exit handlers. A child
// ended by a signal also yields -1, the same as a timeout.
int ExitCodeInChild(const std::function<void()>& body, int seconds) {
    pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        try {
            body();
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    int status = 0;
    for (int waited = 0; waited < seconds * 20; ++waited) {
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(50 * 1000);
    }
    kill(child, SIGKILL);
    // After SIGKILL, the blocking waitpid reaps the child so that no zombie process is left.
    waitpid(child, nullptr, 0);
    return -1;
}

std::string OutcomeInChild(const std::function<std::string()>& body, int seconds) {
    // The memfd is made before the fork, so the child writes into the same file the parent later
    // reads; MFD_CLOEXEC closes it in any program exec'd later.
    const int fd = memfd_create("outcome", MFD_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("memfd_create failed");
    pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__) && !KESTROVA_HAS_ADDRESS_SANITIZER
        // AddressSanitizer reserves far more address space than this for its shadow memory.
        const rlimit limit{1 << 30, 1 << 30};
        // Caps the child's address space at 1 << 30 bytes, 1 GiB, so a body that allocates without
        // end fails there instead of exhausting the machine.
        setrlimit(RLIMIT_AS, &limit);
#endif
        std::string outcome;
        try {
            outcome = body();
        } catch (const std::exception& error) {
            outcome = std::string("threw: ") + error.what();
        }
        // write may take only part of the text, so the loop resumes from done; on a failed write
        // the child exits with 3, and the parent still reads whatever reached the memfd.
        for (std::size_t done = 0; done < outcome.size();) {
            ssize_t n = write(fd, outcome.data() + done, outcome.size() - done);
            if (n <= 0)
                _exit(3);
            done += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    int status = 0;
    bool ended = false;
    // Polls every 10 ms, seconds * 100 times, so the default 10 s gives 1000 polls.
    for (int waited = 0; waited < seconds * 100 && !ended; ++waited) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended)
            usleep(10 * 1000);
    }
    std::string outcome;
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        outcome = "still running after " + std::to_string(seconds) + " s";
    } else if (WIFSIGNALED(status)) {
        outcome = std::string("ended by ") + strsignal(WTERMSIG(status));
    } else {
        char buffer[4096];
        // pread takes an explicit offset, outcome.size(), so it reads from the start whatever the
        // shared file offset is after the child's writes, and each chunk continues where the last
        // one ended.
        for (ssize_t n;
             (n = pread(fd, buffer, sizeof buffer, static_cast<off_t>(outcome.size()))) > 0;)
            outcome.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return outcome;
}

CommandResult Run(const std::string& command) {
    CommandResult result{-1, {}};
    // " 2>&1" merges stderr into the captured output. If popen fails, the result stays at exit
    // code -1 with empty output, and a command ended by a signal also gives -1.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> buffer;
    std::size_t got;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), got);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        // Each embedded quote becomes '\'' (close the quote, write an escaped quote, reopen), so
        // it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace test
