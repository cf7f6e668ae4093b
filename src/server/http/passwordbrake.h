#pragma once
// Wrong link passwords slow their peer down. A counter that mistypes once or twice is answered
// at once; from the sixth wrong password within a minute on, the refusals to that peer address
// are spaced out, further and further apart up to a couple of seconds, however many connections
// the peer opens at once. A peer whose queue of delayed refusals is already long gets none more.
// The table of peers is bounded: quiet peers are forgotten first.

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace vs::server {

class PasswordBrake {
public:
    using Clock = std::chrono::steady_clock;
    using Delay = std::chrono::milliseconds;

    static constexpr int kFreeRefusals = 5;
    static constexpr Clock::duration kMemory = std::chrono::minutes(1);
    static constexpr Delay kStep{250};
    static constexpr Delay kLongestStep{2000};
    static constexpr Delay kLongestWait{10000};

    explicit PasswordBrake(size_t maxPeers = 4096) : maxPeers_(maxPeers) {}

    // A wrong password from `peer` at `now`: how long its refusal waits, or nullopt when the
    // connection is to be dropped without one.
    std::optional<Delay> refused(const std::string& peer, Clock::time_point now);

    size_t peersKnown() const;

private:
    struct Peer {
        int refusals = 0;
        Clock::time_point last;
        Clock::time_point nextAnswer;
    };
    void makeRoom(Clock::time_point now);

    mutable std::mutex mutex_;
    std::unordered_map<std::string, Peer> peers_;
    size_t maxPeers_;
};

} // namespace vs::server
