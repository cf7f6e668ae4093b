#pragma once
// Integration tests that run against the member server on each storage backend: the server's
// arguments for the backend (PostgreSQL in the tests' own cluster) and the test-name suffix.

#include "pgcluster.h"
#include "server/schema/backend.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <string>

namespace vs::test {

inline QStringList serverArgsFor(Backend backend) {
    if (backend == Backend::SQLite) return {};
    return {QStringLiteral("--backend"), QStringLiteral("postgresql"), QStringLiteral("--conninfo"),
            QString::fromStdString(PgCluster::shared().createDatabase())};
}

inline const auto kServerBackends = ::testing::Values(Backend::SQLite, Backend::PostgreSQL);

inline std::string backendSuffix(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

} // namespace vs::test
