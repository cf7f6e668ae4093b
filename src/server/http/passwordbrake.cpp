/*
 * Counts wrong passwords per peer under one mutex and turns each into a wait; refused() calls
 * makeRoom() before adding an unknown peer, so the table stays within maxPeers_.
 */
#include "server/http/passwordbrake.h"

#include <algorithm>

namespace vs::server {

std::optional<PasswordBrake::Delay> PasswordBrake::refused(const std::string& peer, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (!peers_.contains(peer)) makeRoom(now);
    Peer& p = peers_[peer];
    // A peer with no refusal for over a minute starts again from zero.
    if (p.refusals > 0 && now - p.last > kMemory) p = Peer{};
    p.last = now;
    ++p.refusals;
    if (p.refusals <= kFreeRefusals) return Delay::zero();
    // Example: the sixth refusal waits 250 ms past the peer's last queued answer, the seventh 500
    // ms, up to 2000 ms each; once the queue would reach past 10 s, the connection is dropped
    // instead.
    const Delay step = std::min(kStep * (p.refusals - kFreeRefusals), kLongestStep);
    const Clock::time_point answerAt = std::max(now, p.nextAnswer) + step;
    if (answerAt - now > kLongestWait) return std::nullopt;
    p.nextAnswer = answerAt;
    return std::chrono::duration_cast<Delay>(answerAt - now);
}

size_t PasswordBrake::peersKnown() const {
    std::lock_guard lock(mutex_);
    return peers_.size();
}

void PasswordBrake::makeRoom(Clock::time_point now) {
    if (peers_.size() < maxPeers_) return;
    std::erase_if(peers_, [&](const auto& entry) { return now - entry.second.last > kMemory; });
    if (peers_.size() < maxPeers_) return;
    const auto quietest = std::min_element(peers_.begin(), peers_.end(), [](const auto& a, const auto& b) {
        return a.second.last < b.second.last;
    });
    peers_.erase(quietest);
}

} // namespace vs::server
