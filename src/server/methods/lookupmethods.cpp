// IsExist and IsExist2: whether a row of a table has a value in a column (in two columns at once).
// The table and column names come from the caller, so they are never placed in a statement as
// they came: each must name a table and a column of the shop's schema, and the statement is built
// from the schema's own spelling. Password hashes, pictures and the server's sessions cannot be
// probed. A name that is none of these refuses the call (400 with the reason).

#include "common/refusals.h"
#include "server/core/methodsupport.h"
#include "server/methods/methods.h"
#include "server/rules/refusal.h"
#include "server/schema/schema.h"
#include "server/storage/secretcolumns.h"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <vector>

namespace vs::server {

namespace {

using members::Refused;

const schema::Table& tableNamed(const QString& name) {
    const std::string wanted = name.trimmed().toStdString();
    const schema::Table* t = schema::findTable(wanted);
    if (!t || t->name == "Client_Session")
        throw Refused(Refusal::InvalidValue, QStringLiteral("没有名为“%1”的数据表！").arg(name.trimmed()));
    return *t;
}

const schema::Column& columnNamed(const schema::Table& t, const QString& name) {
    const schema::Column* c = t.findColumn(name.trimmed().toStdString());
    const QString table = QString::fromStdString(t.name);
    if (!c)
        throw Refused(Refusal::InvalidValue,
                      QStringLiteral("数据表“%1”没有名为“%2”的列！").arg(table, name.trimmed()));
    if (c->kind == schema::Kind::Binary || db::isSecretColumn(t.name, c->name))
        throw Refused(
            Refusal::InvalidValue,
            QStringLiteral("数据表“%1”的列“%2”不能用来查找！").arg(table, QString::fromStdString(c->name)));
    return *c;
}

// How a column is compared with the caller's text.
struct Match {
    const char* op;
    db::SqlParam value;
};

// The text as the column holds it; nothing when no row can hold it (a word in a number column).
// A flag is on for any value but 0, as the screens test it.
std::optional<Match> matchFor(const schema::Column& c, const QString& text) {
    bool ok = false;
    const QString t = text.trimmed();
    switch (c.kind) {
    case schema::Kind::Text:
    case schema::Kind::Memo:
        return Match{"=", text};
    case schema::Kind::Integer:
    case schema::Kind::AutoKey: {
        const qlonglong n = t.toLongLong(&ok);
        if (!ok) return std::nullopt;
        return Match{"=", std::int64_t(n)};
    }
    case schema::Kind::Boolean: {
        bool on = t.compare(u"true", Qt::CaseInsensitive) == 0;
        if (!on && t.compare(u"false", Qt::CaseInsensitive) != 0) {
            on = t.toLongLong(&ok) != 0;
            if (!ok) return std::nullopt;
        }
        return Match{on ? "<>" : "=", std::int64_t(0)};
    }
    case schema::Kind::Currency:
    case schema::Kind::Decimal: {
        const double d = t.toDouble(&ok);
        if (!ok || !std::isfinite(d)) return std::nullopt;
        if (c.kind == schema::Kind::Decimal) return Match{"=", d};
        try {
            return Match{"=", Currency::fromDouble(d)};
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    case schema::Kind::Binary:
        break;
    }
    return std::nullopt;
}

struct Probe {
    QString column, value;
};

bool anyRow(CallContext& ctx, const QString& tableName, std::initializer_list<Probe> probes) {
    const schema::Table& t = tableNamed(tableName);
    std::vector<const schema::Column*> columns;
    for (const Probe& p : probes)
        columns.push_back(&columnNamed(t, p.column));
    std::string sql = "select count(*) from " + t.name + " where ";
    db::SqlParams params;
    size_t i = 0;
    for (const Probe& p : probes) {
        const schema::Column& c = *columns[i];
        const auto match = matchFor(c, p.value);
        if (!match) return false;
        if (i++ > 0) sql += " and ";
        sql += c.name + match->op + "?";
        params.push_back(match->value);
    }
    return ctx.db.scalar(sql, params).toLongLong() > 0;
}

bool isExist(CallContext& ctx, args::IsExist& a) {
    return anyRow(ctx, a.ATableName, {{a.AColName, a.AValue}});
}

bool isExist2(CallContext& ctx, args::IsExist2& a) {
    return anyRow(ctx, a.ATableName, {{a.ACol1Name, a.AValue1}, {a.ACol2Name, a.AValue2}});
}

} // namespace

void registerLookupMethods(MethodTable& t) {
    t.add(isExist);
    t.add(isExist2);
}

} // namespace vs::server
