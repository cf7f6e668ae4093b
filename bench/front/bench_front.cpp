// The HTTP front under many connections:
//  - a new counter's call (a fresh connection, one EchoString) while N idle keep-alive links and
//    M slow senders (a header byte a second, replaced when the server drops them) are open;
//  - requests a second from 50 keep-alive clients calling EchoString.
// Each case starts a server of its own.

#include "rawhttp.h"
#include "serverprocess.h"

#include <httplib.h>

#include <atomic>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <thread>

using namespace vs::test;

namespace {

const std::string kEcho = R"({"_parameters":["bench"]})";

httplib::Result echo(httplib::Client& c) {
    return c.Post((kMethodPath + "EchoString").c_str(), kEcho, "application/json");
}

std::unique_ptr<httplib::Client> client(int port) {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
    c->set_basic_auth("Varnel-TEST", "Varnel");
    c->set_keep_alive(true);
    c->set_tcp_nodelay(true);
    c->set_read_timeout(60, 0);
    return c;
}

// Connections that keep sending a request header one byte a second.
class Tricklers {
public:
    Tricklers(int port, int count) : port_(port), head_(requestHead("EchoString", "Content-Length: 2\r\n")) {
        for (int i = 0; i < count; ++i)
            slow_.push_back({RawConnection(port), 0});
        thread_ = std::thread([this] { run(); });
    }
    ~Tricklers() {
        done_ = true;
        thread_.join();
    }

private:
    struct Slow {
        RawConnection conn;
        size_t sent;
    };
    void run() {
        while (!done_) {
            for (auto& s : slow_)
                if (s.sent >= head_.size() || !s.conn.send(head_.substr(s.sent++, 1)))
                    s = {RawConnection(port_), 0};
            for (int t = 0; t < 10 && !done_; ++t)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    int port_;
    std::string head_;
    std::vector<Slow> slow_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

void raiseOpenFileLimit() {
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
}

void BM_NewCallWithBusyConnections(benchmark::State& state) {
    raiseOpenFileLimit();
    ServerProcess server;
    auto idle = openConnections(server.port(), int(state.range(0)));
    for (auto& c : idle)
        c.send(withLength("EchoString", kEcho));
    for (auto& c : idle)
        c.readAnswer();
    Tricklers slow(server.port(), int(state.range(1)));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (auto _ : state) {
        auto c = client(server.port());
        auto r = echo(*c);
        if (!r || r->status != 200) state.SkipWithError("the call failed");
    }
}
BENCHMARK(BM_NewCallWithBusyConnections)
    ->ArgNames({"idle", "slow"})
    ->Args({0, 0})
    ->Args({200, 50})
    ->Args({1000, 200})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_EchoKeepAlive(benchmark::State& state) {
    static std::unique_ptr<ServerProcess> server;
    if (state.thread_index() == 0) server = std::make_unique<ServerProcess>();
    // The other threads wait for the server at the start of the timed loop.
    std::unique_ptr<httplib::Client> c;
    for (auto _ : state) {
        if (!c) c = client(server->port());
        auto r = echo(*c);
        if (!r || r->status != 200) state.SkipWithError("the call failed");
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) server.reset();
}
BENCHMARK(BM_EchoKeepAlive)->Threads(50)->UseRealTime()->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
