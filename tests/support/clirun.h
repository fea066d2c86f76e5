// Runs the built gesso-cli and gives its exit, output, time and peak memory; RunCliIn runs it
// inside the scratch folder, so that its files are named as a build script names them.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/scratchdir.h"

struct CliRun {
    int status = -1;       // the exit code; -1 when a signal ended the tool
    int signal = 0;        // the signal that ended it, or 0
    std::string out;
    std::string err;
    double seconds = 0;
    long peakKb = 0;       // its largest resident memory
};

struct CliLimits {
    rlim_t fileSize = RLIM_INFINITY;      // largest file it may write, in bytes
    rlim_t addressSpace = RLIM_INFINITY;  // most memory it may map, in bytes
};

inline std::string CliTool() { return std::string(GESSO_BINARY_DIR) + "/gesso-cli"; }

// Runs tool with args, its output in the scratch folder; inFolder: inside the folder.
inline CliRun RunTool(const std::string& tool, const ScratchDir& dir, const std::vector<std::string>& args,
                      CliLimits limits, bool inFolder)
{
    std::vector<std::string> argv = {tool};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string out = dir.Name("stdout"), err = dir.Name("stderr");
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || (inFolder && chdir(dir.Name("").c_str()) != 0))
            _exit(126);
        // As a shell starts a program: default signal actions, and the limits asked for.
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ})
            signal(sig, SIG_DFL);
        rlimit fsize{};
        getrlimit(RLIMIT_FSIZE, &fsize);
        fsize.rlim_cur = limits.fileSize;
        setrlimit(RLIMIT_FSIZE, &fsize);
        rlimit as{};
        getrlimit(RLIMIT_AS, &as);
        as.rlim_cur = limits.addressSpace;
        setrlimit(RLIMIT_AS, &as);
        std::vector<char*> raw;
        for (std::string& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(tool.c_str(), raw.data());
        _exit(127);
    }
    CliRun run;
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKb = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.out = ReadBytes(out);
    run.err = ReadBytes(err);
    return run;
}

inline CliRun RunCli(const ScratchDir& dir, const std::vector<std::string>& args, CliLimits limits = {})
{
    return RunTool(CliTool(), dir, args, limits, false);
}

inline CliRun RunCliIn(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& tool = CliTool())
{
    return RunTool(tool, dir, args, {}, true);
}
