/*
 * Tracks two things per client id under one mutex: a password proof (the operator and its UTC
 * time) and the signed-in operator. passwordVerified must come before takeVerification, which uses
 * up the proof. signedIn and operatorOf keep the name the log uses.
 */
#include "server/core/sessions.h"

namespace vs::server {

namespace {
constexpr int kProofSeconds = 300;
}

void Sessions::passwordVerified(const QString& clientId, const QString& operatorName) {
    std::lock_guard lock(mutex_);
    // operator[] creates the entry on first use, and the signed-in operator stays as it was.
    auto& e = entries_[clientId];
    e.verifiedOperator = operatorName;
    e.verifiedAt = QDateTime::currentDateTimeUtc();
}

bool Sessions::takeVerification(const QString& clientId, const QString& operatorName) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(clientId);
    if (it == entries_.end() || it->verifiedOperator != operatorName) return false;
    // A proof older than kProofSeconds is stale, so one verified 301 seconds ago answers false.
    // The proof is cleared in both cases, so it is checked only once.
    const bool fresh = it->verifiedAt.secsTo(QDateTime::currentDateTimeUtc()) <= kProofSeconds;
    it->verifiedOperator.clear();
    return fresh;
}

void Sessions::signedIn(const QString& clientId, const QString& operatorName) {
    std::lock_guard lock(mutex_);
    entries_[clientId].signedInOperator = operatorName;
}

QString Sessions::operatorOf(const QString& clientId) const {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(clientId);
    return it == entries_.end() ? QString() : it->signedInOperator;
}

} // namespace vs::server
