/*
 * Reads the level bands from Rebate_Card and the auto-upgrade members from Member, picks each
 * member's level with levelForConsumption, and updates and logs only those whose level differs.
 * applyLevelUpgrade joins an open transaction or opens and commits its own, so every move of one
 * call commits together.
 */
#include "server/members/levelupgrade.h"

#include "server/members/memberrecord.h"
#include "server/rules/worklog.h"

#include <optional>

namespace vs::server::members {

namespace {

bool holds(const LevelBand& band, Currency consumption) {
    return band.from <= consumption && consumption <= band.to;
}

// True when a should be chosen over b (both hold the consumption).
bool preferred(const LevelBand& a, const LevelBand& b, const QString& currentLevel) {
    // Example: consumption 1500 with bands A [0, 2000] and B [1000, 5000]: both hold it, and B
    // wins on its higher lower bound 1000.
    if (a.from != b.from) return a.from > b.from;
    const bool aCurrent = a.name == currentLevel;
    const bool bCurrent = b.name == currentLevel;
    if (aCurrent != bCurrent) return aCurrent;
    // Ids are compared as strings, so "10" sorts before "9".
    return a.id < b.id;
}

struct AutoMember {
    QString id, name, level;
    Currency consumption;
};

std::vector<AutoMember> loadAutoMembers(db::Connection& db, const QString& memberId) {
    std::string sql = "select M_id,M_Name,C_R_Name,M_Consume,AutoUp from Member where M_id<>?";
    // The default member is excluded in SQL; the AutoUp flag is tested per row below rather than
    // in the query.
    db::SqlParams params{kDefaultMember};
    if (!memberId.isEmpty()) {
        sql += " and M_id=?";
        params.emplace_back(memberId);
    }
    DataSet ds = db.query(sql + " order by M_id", params);
    std::vector<AutoMember> out;
    for (ds.first(); !ds.eof(); ds.next()) {
        if (!ds.field(u"AutoUp").asBoolean()) continue;
        out.push_back({ds.field(u"M_id").asString(), ds.field(u"M_Name").asString(),
                       ds.field(u"C_R_Name").asString(), ds.field(u"M_Consume").asCurrency()});
    }
    return out;
}

void moveMember(db::Connection& db, const AutoMember& m, const QString& level, const QString& operatorName) {
    db.execute("update Member set C_R_Name=? where M_id=?", {level, m.id});
    writeWorkLog(db,
                 QStringLiteral("会员自动升级：%1（%2）累计消费%3，等级由“%4”调整为“%5”")
                     .arg(m.id, m.name, m.consumption.toString(2), m.level, level),
                 operatorName);
}

} // namespace

QString levelForConsumption(const std::vector<LevelBand>& levels, Currency consumption,
                            const QString& currentLevel) {
    const LevelBand* best = nullptr;
    for (const auto& band : levels)
        if (holds(band, consumption) && (!best || preferred(band, *best, currentLevel))) best = &band;
    // best points into levels, which outlives this call; when no band holds the consumption,
    // including an empty table, the current level comes back unchanged.
    return best ? best->name : currentLevel;
}

std::vector<LevelBand> loadLevelBands(db::Connection& db) {
    DataSet ds = db.query("select id,C_R_Name,C_Up,C_Down from Rebate_Card order by id");
    std::vector<LevelBand> out;
    for (ds.first(); !ds.eof(); ds.next())
        out.push_back({ds.field(u"id").asString(), ds.field(u"C_R_Name").asString(),
                       ds.field(u"C_Up").asCurrency(), ds.field(u"C_Down").asCurrency()});
    return out;
}

int applyLevelUpgrade(db::Connection& db, const QString& memberId, const QString& operatorName) {
    std::optional<db::Transaction> own;
    // Only a transaction opened here is committed here; a caller's open transaction is left for
    // the caller to commit.
    if (!db.inTransaction()) own.emplace(db);
    const auto levels = loadLevelBands(db);
    int changed = 0;
    for (const auto& m : loadAutoMembers(db, memberId)) {
        const QString level = levelForConsumption(levels, m.consumption, m.level);
        if (level == m.level) continue;
        moveMember(db, m, level, operatorName);
        ++changed;
    }
    if (own) own->commit();
    return changed;
}

} // namespace vs::server::members
