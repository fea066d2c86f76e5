// Runs a load in a child process, so that its time and its peak of memory are its own.
#pragma once

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "io/result.h"

// Resident memory of this process now, in kilobytes.
inline long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

struct Outcome {
    int exitCode = -1;      // -1: the child did not exit by itself
    long extraKb = 0;       // its peak resident memory beyond what it started with
    double seconds = 0;
    std::string report;     // what the child wrote about its result
};

// Runs work in a child and gives its exit code (work's answer) and what it wrote to `report`.
inline Outcome RunInChild(const std::function<int(std::string& report)>& work)
{
    std::fflush(nullptr);
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const long startKb = ResidentKb();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        std::string report;
        const int code = work(report);
        for (size_t done = 0; done < report.size();) {
            const ssize_t n = write(channel[1], report.data() + done, report.size() - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
        _exit(code);
    }
    close(channel[1]);
    Outcome outcome;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        outcome.report.append(buffer, size_t(n));
    close(channel[0]);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return outcome;
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.extraKb = usage.ru_maxrss - startKb;
    return outcome;
}

// Runs load in a child; the exit code is 1 when the load failed, 0 when it succeeded.
template <class Load>
Outcome InChild(Load load)
{
    return RunInChild([&](std::string&) { return FAILED(load()) ? 1 : 0; });
}
