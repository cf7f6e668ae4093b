#pragma once
// A real PostgreSQL for tests: one throw-away cluster per test program, on a free loopback port,
// with its data and socket in a temporary folder. Started at first use, stopped and deleted when
// the program ends; a test program that dies takes the cluster with it (parent-death signal), so
// a crashed test leaves nothing running. The data folder is a copy of a template kept in /tmp
// (see makeDataFolder).
//
// Run as root, the cluster belongs to the postgres user (PostgreSQL refuses to run as root).

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vs::test {

class PgCluster {
public:
    // The cluster of this test program, started at the first call.
    static PgCluster& shared() {
        static PgCluster cluster;
        return cluster;
    }

    // A new empty database of its own; returns its libpq connection string.
    std::string createDatabase() {
        static std::atomic<int> counter{0};
        const std::string name = "vs_test_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
        run("create database " + name);
        return conninfo(name);
    }

    std::string conninfo(const std::string& database) const {
        return "host=127.0.0.1 port=" + std::to_string(port_) + " user=postgres dbname=" + database;
    }
    int port() const { return port_; }
    // A program of the PostgreSQL the cluster runs (pg_dump, psql, ...).
    std::string tool(const std::string& name) const { return bin_ + "/" + name; }

    // Runs one statement in the maintenance database (through psql); throws with its message.
    void run(const std::string& sql) const {
        const std::string log = dir_ + "/psql.log";
        const int status =
            exitCodeOf(spawn({bin_ + "/psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1", "-p",
                              std::to_string(port_), "-U", "postgres", "-d", "postgres", "-c", sql},
                             log));
        if (status != 0) throw std::runtime_error(sql + ": " + readFile(log));
    }

    ~PgCluster() {
        if (server_ > 0) {
            ::kill(server_, SIGINT); // fast shutdown: ends the sessions, then stops
            int status = 0;
            waitpid(server_, &status, 0);
        }
        std::error_code ignored; // a folder that cannot go is left to the system's temp cleaner
        std::filesystem::remove_all(dir_, ignored);
    }

    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

private:
    PgCluster() {
        bin_ = binDir();
        char pattern[] = "/tmp/vs-pg-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("cannot create a folder for the test cluster");
        dir_ = pattern;
        if (geteuid() == 0) {
            const passwd* pg = getpwnam("postgres");
            if (!pg) throw std::runtime_error("running as root needs a postgres user for the test cluster");
            uid_ = pg->pw_uid;
            gid_ = pg->pw_gid;
            if (chown(dir_.c_str(), uid_, gid_) != 0)
                throw std::runtime_error("cannot give " + dir_ + " to postgres");
        }
        makeDataFolder();
        start();
    }

    std::string data() const { return dir_ + "/data"; }

    // initdb is most of a cluster's start-up, and ctest runs every test as a program of its own: the
    // first program keeps an initialized data folder as a template (one per PostgreSQL version and
    // owner, published by an atomic rename), the later ones copy it.
    void makeDataFolder() {
        const std::string version = std::filesystem::path(bin_).parent_path().filename().string();
        const std::string templ =
            "/tmp/vs-pg-template-" + version + "-" + std::to_string(uid_ != 0 ? uid_ : geteuid());
        if (!std::filesystem::exists(templ + "/global/pg_control")) {
            const std::string fresh = dir_ + "/template";
            const int initdb = spawn({bin_ + "/initdb", "-D", fresh, "-A", "trust", "-U", "postgres", "-E",
                                      "UTF8", "--locale=C", "--no-sync", "--no-instructions"},
                                     dir_ + "/initdb.log");
            if (exitCodeOf(initdb) != 0)
                throw std::runtime_error("initdb failed: " + readFile(dir_ + "/initdb.log"));
            std::error_code taken; // another test program published its template first: as good
            std::filesystem::rename(fresh, templ, taken);
            if (taken) {
                std::filesystem::rename(fresh, data());
                return;
            }
        }
        if (exitCodeOf(spawn({"/bin/cp", "-a", templ, data()}, dir_ + "/copy.log")) != 0)
            throw std::runtime_error("cannot copy the template cluster: " + readFile(dir_ + "/copy.log"));
    }

    // The newest installed PostgreSQL's programs.
    static std::string binDir() {
        namespace fs = std::filesystem;
        std::string best;
        int bestVersion = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
            const int version = std::atoi(e.path().filename().c_str());
            if (version > bestVersion && fs::exists(e.path() / "bin" / "postgres")) {
                bestVersion = version;
                best = (e.path() / "bin").string();
            }
        }
        if (best.empty())
            throw std::runtime_error("no PostgreSQL server installed under /usr/lib/postgresql");
        return best;
    }

    static int freePort() {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            close(s);
            throw std::runtime_error("no free loopback port for the test cluster");
        }
        close(s);
        return ntohs(a.sin_port);
    }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The exit code of a started program (-1 when a signal ended it).
    static int exitCodeOf(pid_t pid) {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

    // Starts a program as the cluster's owner, its output into logPath; it gets SIGQUIT (immediate
    // shutdown, for the server) when this program dies.
    int spawn(const std::vector<std::string>& args, const std::string& logPath) const {
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid < 0) throw std::runtime_error("cannot start " + args.front());
        if (pid > 0) return pid;
        // In the child: only async-signal-safe calls until exec.
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
            if (uid_ != 0 && fchown(log, uid_, gid_) != 0) _exit(126);
        }
        if (uid_ != 0 && (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0)) _exit(126);
        // Set after the change of user, which clears it.
        prctl(PR_SET_PDEATHSIG, SIGQUIT);
        if (getppid() != parent) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }

    void start() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            port_ = freePort();
            server_ = spawn({bin_ + "/postgres", "-D", data(), "-p", std::to_string(port_), "-k", dir_, "-c",
                             "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c", "synchronous_commit=off",
                             "-c", "full_page_writes=off", "-c", "max_connections=60"},
                            dir_ + "/server.log");
            if (waitUntilReady()) return;
        }
        throw std::runtime_error("the test cluster did not start: " + readFile(dir_ + "/server.log"));
    }

    // True once the server answers; false when it ended (the port was taken meanwhile).
    bool waitUntilReady() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (exitCodeOf(spawn({bin_ + "/pg_isready", "-q", "-h", "127.0.0.1", "-p", std::to_string(port_)},
                                 dir_ + "/isready.log")) == 0)
                return true;
            int status = 0;
            if (waitpid(server_, &status, WNOHANG) == server_) {
                server_ = 0;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        throw std::runtime_error("the test cluster did not answer: " + readFile(dir_ + "/server.log"));
    }

    std::string bin_;
    std::string dir_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    pid_t server_ = 0;
    int port_ = 0;
};

} // namespace vs::test
