/*
 * Starts a child program with its standard input and output on pipes, so a test can write lines to
 * it, read its answers one line at a time under a deadline, signal it and learn how it ended. The
 * constructor forks and execs prefix, program and args in that order, keeping the parent's ends of
 * both pipes in in_ and out_. readLine keeps bytes read past a line end in pending_, so each call
 * hands out exactly one line. wait sets pid_ to -1, so running() turns false and later kill, wait
 * and destructor calls do nothing to the child.
 */
#include "tests/faults/WorkerProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

std::string faultWorkerPath()
{
    return TAVRIX_FAULT_WORKER;
}

std::string partyFileToolPath()
{
    return TAVRIX_PARTY_FILE_TOOL;
}

WorkerProcess::WorkerProcess(const std::vector<std::string>& args,
                             const std::vector<std::string>& prefix, const std::string& program)
{
    // For prefix {"setpriv", "--x"} and args {"undo", path} the child runs setpriv --x worker undo
    // path; argv points into the strings of all, which must outlive execvp.
    std::vector<std::string> all = prefix;
    all.push_back(program);
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int toChild[2], fromChild[2];
    // O_CLOEXEC closes every pipe end in the child at exec, except the two dup2 copies, which dup2
    // gives without the flag.
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
    if (pid_ == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails; _exit skips the parent's atexit handlers and buffers,
        // and wait then reports 127.
        _exit(127);
    }
    // With its own copy of the write end closed, a read on out_ sees end of file once the child
    // has ended.
    close(toChild[0]);
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    signal(SIGPIPE, SIG_IGN); // a worker that ended is seen in its answers, not as a signal
}

WorkerProcess::~WorkerProcess()
{
    if (running()) {
        kill(SIGKILL);
        wait();
    }
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
}

void WorkerProcess::send(const std::string& line)
{
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(in_, text.data() + done, text.size() - done);
        // A failed write ends the send without a report; a test sees the ended worker through
        // readLine instead.
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

std::optional<std::string> WorkerProcess::readLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The time left is measured again on each pass, so several polls and partial reads share
        // the one deadline.
        if (left.count() <= 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(out_, buffer, sizeof buffer);
        // A read of 0 is end of file: text after the last line end stays in pending_ and is never
        // returned.
        if (n <= 0) return std::nullopt;
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string WorkerProcess::ask(const std::string& command)
{
    send(command);
    return readLine().value_or("");
}

void WorkerProcess::kill(int signal)
{
    if (running()) ::kill(pid_, signal);
}

int WorkerProcess::wait()
{
    if (!running()) return -1;
    int status = 0;
    // Retries only when a signal interrupted waitpid.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    // A child ended by SIGKILL gives 128 + SIGKILL, the status UndoCrashTest accepts.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

} // namespace testing_support
