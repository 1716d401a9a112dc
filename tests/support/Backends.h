#pragma once
// Throwaway PostgreSQL and Redis servers for the server's tests and
// benchmarks: each lives in a folder of its own, listens on a Unix socket
// there (no TCP port at all), and is stopped when the object goes away; the
// kernel stops it too if this process dies first.
//
// PostgreSQL refuses to run as root, so when the tests run as root it runs as
// "nobody". Its data folder is copied from a template made once per build
// tree (initdb runs once, not once per test).
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifndef GLOMER_POSTGRES_BIN
#define GLOMER_POSTGRES_BIN ""
#endif
#ifndef GLOMER_INITDB_BIN
#define GLOMER_INITDB_BIN ""
#endif
#ifndef GLOMER_REDIS_BIN
#define GLOMER_REDIS_BIN ""
#endif
#ifndef GLOMER_BACKEND_CACHE_DIR
#define GLOMER_BACKEND_CACHE_DIR "/tmp"
#endif

namespace backends {

inline bool executable(const char* path) {
    return path && *path && access(path, X_OK) == 0;
}

// The user a child runs as: ourselves, or "nobody" when we are root.
struct RunAs {
public:
    uid_t uid = getuid();
    gid_t gid = getgid();
    bool change = false;
    static RunAs self() { return RunAs(false); }
    RunAs() : RunAs(getuid() == 0) {}

private:
    explicit RunAs(bool dropRoot) {
        if (!dropRoot) return;
        if (const passwd* pw = getpwnam("nobody")) {
            uid = pw->pw_uid;
            gid = pw->pw_gid;
            change = true;
        }
    }
};

// Starts `args` (args[0] a full path) with stdout and stderr into `log`.
// The child drops to `as` first, then asks to be killed with its parent.
inline pid_t spawn(const std::vector<std::string>& args, const std::string& log,
                   const RunAs& as = RunAs()) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
        }
        if (as.change && (setgroups(0, nullptr) != 0 || setgid(as.gid) != 0 || setuid(as.uid) != 0))
            _exit(126);
        // After the change of user, which would clear it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for `pid` to end within `limit`, then kills it. Returns its status.
inline int reap(pid_t pid, std::chrono::milliseconds limit) {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void chownTree(const std::filesystem::path& dir, const RunAs& as) {
    if (!as.change) return;
    if (chown(dir.c_str(), as.uid, as.gid) != 0) throw std::runtime_error("chown " + dir.string());
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (lchown(e.path().c_str(), as.uid, as.gid) != 0)
            throw std::runtime_error("chown " + e.path().string());
    }
}

}  // namespace backends

class PostgresServer {
public:
    // Empty when PostgreSQL can run here, else why not.
    static std::string missing() {
        if (!backends::executable(GLOMER_POSTGRES_BIN) || !backends::executable(GLOMER_INITDB_BIN))
            return "PostgreSQL server binaries not found (scripts/deps.sh installs them)";
        return "";
    }

    // Runs in `parent`/pg (the folder must exist; it is opened for "nobody"
    // to pass through when we are root).
    explicit PostgresServer(const std::string& parent) : dir_(parent + "/pg") {
        namespace fs = std::filesystem;
        const backends::RunAs as;
        if (as.change) chmod(parent.c_str(), 0711);
        const fs::path tmpl = templateDir();
        fs::create_directories(dir_);
        fs::copy(tmpl, dir_ / "data", fs::copy_options::recursive);
        fs::create_directories(dir_ / "sock");
        fs::permissions(dir_ / "data", fs::perms::owner_all, fs::perm_options::replace);
        backends::chownTree(dir_, as);
        start();
    }
    ~PostgresServer() { stop(); }
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    std::string socketDir() const { return (dir_ / "sock").string(); }
    // A libpq URL of the instance's own database.
    std::string url() const {
        std::string host;
        for (const char c : socketDir()) host += c == '/' ? std::string("%2F") : std::string(1, c);
        return "postgresql:///postgres?host=" + host + "&user=glomer";
    }
    std::string log() const { return backends::readFile((dir_ / "postgres.log").string()); }

    void start() {
        if (pid_ > 0) return;
        pid_ = backends::spawn(
            {GLOMER_POSTGRES_BIN, "-D", (dir_ / "data").string(), "-k", socketDir(), "-c",
             "listen_addresses=", "-c", "fsync=off", "-c", "synchronous_commit=on", "-c",
             "full_page_writes=off", "-c", "max_connections=200"},
            (dir_ / "postgres.log").string());
        // postmaster.pid says "ready" on its status line once connections are taken.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            if (backends::readFile((dir_ / "data" / "postmaster.pid").string()).find("ready") !=
                std::string::npos)
                return;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                throw std::runtime_error("PostgreSQL did not start: " + log());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        stop();
        throw std::runtime_error("PostgreSQL did not become ready: " + log());
    }

    // A fast shutdown: open connections are ended, committed data is kept.
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGINT);
        backends::reap(pid_, std::chrono::seconds(10));
        pid_ = -1;
    }

private:
    // The initdb output for this build tree, made once under a lock.
    static std::filesystem::path templateDir() {
        namespace fs = std::filesystem;
        const fs::path cache = fs::path(GLOMER_BACKEND_CACHE_DIR) / "pg-template";
        const std::string lockPath = cache.string() + ".lock";
        const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock < 0 || flock(lock, LOCK_EX) != 0) throw std::runtime_error("lock " + lockPath);
        struct Unlock {
            int fd;
            ~Unlock() { close(fd); }
        } unlock{lock};
        if (fs::exists(cache / "PG_VERSION")) return cache;
        // initdb runs as the user the server will run as, in a folder it may write.
        char scratch[] = "/tmp/glomer-initdb-XXXXXX";
        if (!mkdtemp(scratch)) throw std::runtime_error("mkdtemp failed");
        const backends::RunAs as;
        chmod(scratch, 0700);
        backends::chownTree(scratch, as);
        const std::string data = std::string(scratch) + "/data";
        const std::string logPath = std::string(scratch) + "/initdb.log";
        const pid_t pid =
            backends::spawn({GLOMER_INITDB_BIN, "-D", data, "-U", "glomer", "--auth=trust", "-E",
                             "UTF8", "--no-sync", "--no-instructions"},
                            logPath, as);
        const int status = backends::reap(pid, std::chrono::seconds(120));
        const std::string initLog = backends::readFile(logPath);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fs::remove_all(scratch);
            throw std::runtime_error("initdb failed: " + initLog);
        }
        fs::remove_all(cache.string() + ".tmp");
        fs::copy(data, cache.string() + ".tmp", fs::copy_options::recursive);
        fs::rename(cache.string() + ".tmp", cache);
        fs::remove_all(scratch);
        return cache;
    }

    std::filesystem::path dir_;
    pid_t pid_ = -1;
};

class RedisServer {
public:
    static std::string missing() {
        if (!backends::executable(GLOMER_REDIS_BIN))
            return "redis-server not found (scripts/deps.sh installs it)";
        return "";
    }

    explicit RedisServer(const std::string& parent) : dir_(parent + "/redis") {
        std::filesystem::create_directories(dir_);
        start();
    }
    ~RedisServer() { stop(); }
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    std::string socket() const { return (dir_ / "redis.sock").string(); }
    std::string url() const { return "unix:" + socket(); }

    // An empty Redis each time: nothing is saved.
    void start() {
        if (pid_ > 0) return;
        pid_ = backends::spawn(
            {GLOMER_REDIS_BIN, "--port", "0", "--unixsocket", socket(), "--unixsocketperm", "700",
             "--save", "", "--appendonly", "no", "--dir", dir_.string(), "--daemonize", "no"},
            (dir_ / "redis.log").string(), backends::RunAs::self());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (std::filesystem::exists(socket())) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        stop();
        throw std::runtime_error("redis-server did not start: " +
                                 backends::readFile((dir_ / "redis.log").string()));
    }

    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        backends::reap(pid_, std::chrono::seconds(10));
        pid_ = -1;
        std::error_code ec;
        std::filesystem::remove(socket(), ec);
    }

    // Gone at once, as in a crash.
    void kill9() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        backends::reap(pid_, std::chrono::seconds(10));
        pid_ = -1;
        std::error_code ec;
        std::filesystem::remove(socket(), ec);
    }

private:
    std::filesystem::path dir_;
    pid_t pid_ = -1;
};
