// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zimo::test {

// A program started for a test, with its standard output read through a pipe and its
// standard input held open by the test: closing it (or the destructor) tells a program
// that waits on it to end. Whatever still runs at the end is killed.
class ChildProcess {
public:
    // env: "NAME=value" entries that replace or add to the test's own environment.
    ChildProcess(const std::string& path, const std::vector<std::string>& args = {},
                 const std::vector<std::string>& env = {}) {
        int out[2];
        int in[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        std::vector<std::string> argStrings{path};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argStrings) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> envStrings = MergedEnvironment(env);
        std::vector<char*> envp;
        for (auto& e : envStrings) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(in[0]);
        out_ = out[0];
        in_ = in[1];
        if (pid_ > 0) {
            pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        }
    }

    ~ChildProcess() {
        if (running()) {
            kill(pid_, SIGKILL);
            WaitForExit(std::chrono::seconds(10));
        }
        for (const int fd : {out_, in_, pidfd_}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    bool running() const { return started() && !exitCode_; }
    pid_t pid() const { return pid_; }

    void Signal(int signal) {
        if (running()) {
            kill(pid_, signal);
        }
    }
    // Hands text to the program's standard input; false when it could not take it all.
    bool Write(const std::string& text) {
        return in_ >= 0 &&
               write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    void CloseInput() {
        if (in_ >= 0) {
            close(in_);
            in_ = -1;
        }
    }

    // The exit code (128 + n for a signal n), or nothing when it still runs then.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        if (exitCode_ || !started()) {
            return exitCode_;
        }
        pollfd p{pidfd_, POLLIN, 0};
        if (pidfd_ >= 0 && poll(&p, 1, static_cast<int>(timeout.count())) <= 0) {
            return std::nullopt;
        }
        int status = 0;
        if (waitpid(pid_, &status, 0) == pid_) {
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return exitCode_;
    }

    // The next line of output without its line break; nothing when none comes in time
    // or the output ended.
    std::optional<std::string>
    ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadMore(left)) {
                return std::nullopt;
            }
        }
    }

    // Everything it writes until its output ends (it exits), bounded by timeout.
    std::string ReadToEnd(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadMore(left)) {
                break;
            }
        }
        std::string all;
        all.swap(buffer_);
        return all;
    }

private:
    static std::vector<std::string> MergedEnvironment(const std::vector<std::string>& env) {
        std::vector<std::string> merged;
        auto nameOf = [](const std::string& e) { return e.substr(0, e.find('=')); };
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            bool replaced = false;
            for (const auto& mine : env) {
                replaced = replaced || nameOf(mine) == nameOf(entry);
            }
            if (!replaced) {
                merged.push_back(entry);
            }
        }
        merged.insert(merged.end(), env.begin(), env.end());
        return merged;
    }

    // False at the end of the output or when nothing came in time.
    bool ReadMore(std::chrono::milliseconds timeout) {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) {
            return false;
        }
        char chunk[4096];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) {
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int pidfd_ = -1;
    int out_ = -1;
    int in_ = -1;
    std::optional<int> exitCode_;
    std::string buffer_;
};

} // namespace zimo::test
