#pragma once
// Runs the real glomer-server binary for a test or benchmark: on a free
// loopback port, with its own data folder, its log in that folder. The
// process is stopped when the object goes away, and it is told by the kernel
// to stop if this process dies first, so no server outlives its test.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifndef GLOMER_SERVER_BINARY
#error "GLOMER_SERVER_BINARY must name the glomer-server executable"
#endif

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "glomer-test-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class ServerProcess {
public:
    // `dataDir` must exist; `extra` are further flags (--rate-limit 0 and so on). Scores are
    // ranked as sent (--replay off) unless `extra` turns the replays on: the tests of
    // ranking and storage send made-up scores.
    ServerProcess(const std::string& dataDir, const std::vector<std::string>& extra = {})
        : dataDir_(dataDir) {
        // A benchmark may run another build of the server, to compare two.
        const char* other = std::getenv("GLOMER_BENCH_SERVER_BINARY");
        std::vector<std::string> args = {other && *other ? other : GLOMER_SERVER_BINARY,
                                         "--port",
                                         "0",
                                         "--bind",
                                         "127.0.0.1",
                                         "--data-dir",
                                         dataDir,
                                         "--replay",
                                         "off"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string logPath = logFile();

        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            // Only async-signal-safe calls between fork and exec.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            dup2(out[1], STDOUT_FILENO);
            const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (log >= 0) dup2(log, STDERR_FILENO);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{out[0], POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            char buf[256];
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<size_t>(n));
        }
        close(out[0]);
        const auto colon = line.rfind(':');
        if (line.find("listening on") == std::string::npos || colon == std::string::npos) {
            stop();
            throw std::runtime_error("glomer-server did not start: " + log());
        }
        port_ = std::stoi(line.substr(colon + 1));
    }

    ~ServerProcess() { stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::string logFile() const { return dataDir_ + "/server.log"; }
    std::string log() const {
        std::ifstream in(logFile());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Asks the server to stop (it closes its database first) and waits; a
    // server that does not stop within 10 s is killed. Returns the exit status.
    int stop() {
        if (pid_ <= 0) return exitStatus_;
        kill(pid_, SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitStatus_;
    }

    // Gone at once, as in a crash: nothing is closed or flushed.
    void kill9() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        exitStatus_ = -1;
    }

private:
    std::string dataDir_;
    pid_t pid_ = -1;
    int port_ = 0;
    int exitStatus_ = -1;
};
