#include "server/storage/pgconnection.h"

#include "server/sql/syntax.h"
#include "server/storage/secretcolumns.h"
#include "server/storage/shortcodes.h"

#include <QDebug>
#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <poll.h>

namespace vs::db {

namespace {

// Type oids of the built-in types (pg_type.dat; fixed since the first releases).
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kChar = 18,
    kName = 19,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kVarchar = 1043,
    kNumeric = 1700,
};

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

std::string trimmed(const char* text) {
    std::string s = text ? text : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// PostgreSQL's own message of a failed statement.
[[noreturn]] void fail(PGconn* conn, const PGresult* r) {
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    throw DatabaseError(trimmed(primary ? primary : PQerrorMessage(conn)));
}

// ---- parameters --------------------------------------------------------------------------------

// The statement with its '?' placeholders (outside literals, quoted names and comments) numbered
// $1, $2, ... as PostgreSQL wants them.
std::string numberedPlaceholders(const std::string& sql, size_t expected) {
    std::string out;
    out.reserve(sql.size() + 8);
    size_t copied = 0, n = 0;
    for (const sql::Token& t : sql::tokenize(sql)) {
        if (t.kind != sql::TokenKind::Symbol || t.text != "?") continue;
        out.append(sql, copied, t.offset - copied);
        out += '$' + std::to_string(++n);
        copied = t.offset + 1;
    }
    out.append(sql, copied, std::string::npos);
    if (n != expected)
        throw DatabaseError("SQL 语句有 " + std::to_string(n) + " 个参数位置，却给了 " +
                            std::to_string(expected) + " 个参数");
    return out;
}

// The parameters as libpq takes them: text (bytes in binary), each with its type. Texts go with
// no type, so PostgreSQL takes them as whatever the statement compares or stores them with, as
// SQLite does.
class BoundParams {
public:
    explicit BoundParams(const SqlParams& params) {
        for (const SqlParam& p : params)
            std::visit([&](const auto& v) { add(v); }, p);
        for (size_t i = 0; i < texts_.size(); ++i) {
            values_.push_back(isNull_[i] ? nullptr : texts_[i].data());
            lengths_.push_back(int(texts_[i].size()));
        }
    }
    int count() const { return int(types_.size()); }
    const Oid* types() const { return types_.data(); }
    const char* const* values() const { return values_.data(); }
    const int* lengths() const { return lengths_.data(); }
    const int* formats() const { return formats_.data(); }

private:
    void push(Oid type, std::string text, int format = 0, bool isNull = false) {
        types_.push_back(type);
        texts_.push_back(std::move(text));
        formats_.push_back(format);
        isNull_.push_back(isNull);
    }
    void add(std::nullptr_t) { push(0, {}, 0, true); }
    void add(std::int64_t v) { push(kInt8, std::to_string(v)); }
    void add(double v) {
        // Seventeen significant digits read back as the same double.
        push(kFloat8, QString::number(v, 'g', 17).toStdString());
    }
    void add(const QString& v) { push(0, v.toStdString()); }
    void add(const QByteArray& v) { push(kBytea, v.toStdString(), 1); }
    void add(const Currency& v) { push(kNumeric, v.toWireString().toStdString()); }
    // Flags are SMALLINT columns holding -1 for true, as the client writes them.
    void add(bool v) { push(kInt2, v ? "-1" : "0"); }

    std::vector<Oid> types_;
    std::vector<std::string> texts_;
    std::vector<int> formats_;
    std::vector<bool> isNull_;
    std::vector<const char*> values_;
    std::vector<int> lengths_;
};

// ---- result fields -----------------------------------------------------------------------------

// How one result column is read: a fixed field type, or one inferred from the values as SQLite
// infers the type of an expression column.
enum class Reading { Fixed, WholeNumber, Numeric, Text };

struct ColumnPlan {
    FieldDef def;
    Reading reading = Reading::Fixed;
    bool flag = false; // a SMALLINT flag column: anything but zero is true
    bool secret = false;
    bool computedMoney = false; // money the query computes: rounded to four decimals
};

int typmodScale(int typmod) {
    return typmod < 4 ? -1 : (typmod - 4) & 0xffff;
}

ColumnPlan planFor(Oid type, int typmod, bool tableColumn, const QString& name) {
    switch (type) {
    case kBool:
        return {{name, FieldType::Boolean, 0}};
    case kInt2:
        // The schema keeps flags (and only flags) in SMALLINT columns.
        if (tableColumn) return {{name, FieldType::Boolean, 0}, Reading::Fixed, true};
        return {{name, FieldType::Integer, 0}};
    case kInt4:
    case kOid:
        return {{name, FieldType::Integer, 0}};
    case kInt8:
        // count() and sum() of integers: Integer while the values fit, as on SQLite.
        return {{name, FieldType::Integer, 0}, Reading::WholeNumber};
    case kFloat4:
    case kFloat8:
        return {{name, FieldType::Float, 0}};
    case kNumeric: {
        const int scale = typmodScale(typmod);
        if (scale < 0) return {{name, FieldType::Currency, 0}, Reading::Numeric};
        return {{name, scale <= Currency::Decimals ? FieldType::Currency : FieldType::Float, 0}};
    }
    case kBytea:
        return {{name, FieldType::Blob, 0}};
    case kVarchar:
    case kBpchar:
        if (typmod > 4) return {{name, FieldType::String, typmod - 4}};
        break;
    case kText:
        if (tableColumn) return {{name, FieldType::Memo, 0}};
        break;
    default:
        break;
    }
    return {{name, FieldType::String, 1}, Reading::Text};
}

// A numeric value as money when it is written with at most four decimals (PostgreSQL writes a
// numeric with the scale its expression has: four for sums of money, more for averages) and fits.
std::optional<Currency> exactMoney(const char* text) {
    const char* dot = std::strchr(text, '.');
    if (dot && std::strlen(dot + 1) > size_t(Currency::Decimals)) return std::nullopt;
    return Currency::parse(QString::fromLatin1(text));
}

QVariant cellOf(const PGresult* r, int row, int c, const ColumnPlan& plan) {
    if (PQgetisnull(r, row, c)) return {};
    const char* text = PQgetvalue(r, row, c);
    switch (plan.def.type) {
    case FieldType::Boolean:
        return plan.flag ? QVariant(std::atoi(text) != 0) : QVariant(text[0] == 't');
    case FieldType::Integer:
        return int(std::strtol(text, nullptr, 10));
    case FieldType::LargeInt:
        return qlonglong(std::strtoll(text, nullptr, 10));
    case FieldType::Currency:
        if (plan.computedMoney) return QVariant::fromValue(computedMoney(text));
        return QVariant::fromValue(
            exactMoney(text).value_or(Currency::fromDouble(std::strtod(text, nullptr))));
    case FieldType::Float:
        return std::strtod(text, nullptr);
    case FieldType::Blob: {
        size_t n = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
        if (!bytes) throw DatabaseError("无法读取二进制字段");
        QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(n));
        PQfreemem(bytes);
        return out;
    }
    default:
        return QString::fromUtf8(text, PQgetlength(r, row, c));
    }
}

// The field's type now that every value of an inferred column is known.
FieldDef settledDef(const ColumnPlan& plan, const PGresult* r, int c) {
    const int rows = PQntuples(r);
    FieldDef def = plan.def;
    if (plan.reading == Reading::WholeNumber) {
        for (int row = 0; row < rows; ++row) {
            if (PQgetisnull(r, row, c)) continue;
            const long long v = std::strtoll(PQgetvalue(r, row, c), nullptr, 10);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                def.type = FieldType::LargeInt;
        }
    } else if (plan.reading == Reading::Numeric) {
        for (int row = 0; row < rows; ++row)
            if (!PQgetisnull(r, row, c) && !exactMoney(PQgetvalue(r, row, c))) def.type = FieldType::Float;
    } else if (plan.reading == Reading::Text) {
        int longest = 1;
        for (int row = 0; row < rows; ++row)
            if (!PQgetisnull(r, row, c))
                longest = std::max(longest, int(QString::fromUtf8(PQgetvalue(r, row, c)).size()));
        def = {def.name, longest > 8000 ? FieldType::Memo : FieldType::String, longest};
    }
    return def;
}

bool hasUpperAscii(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; });
}

// The schema's spelling of a column of any table; empty when no table has it.
std::string schemaSpelling(const std::string& lower) {
    for (const auto& t : schema::tables())
        if (const schema::Column* col = t.findColumn(lower)) return col->name;
    return {};
}

// The name a result field is given back: PostgreSQL returns unquoted names folded to lower case,
// SQLite the declared name of a column and the written name of an alias, and so does this.
class FieldNamer {
public:
    explicit FieldNamer(const std::string& sql) : sql_(sql) {}

    // origin: the table column the field reads, empty for an expression.
    QString operator()(const std::string& returned, const std::string& table, const std::string& origin) {
        if (hasUpperAscii(returned)) return QString::fromStdString(returned); // quoted as written
        if (!origin.empty() && sql::sameWord(origin, returned)) {
            const schema::Table* t = schema::findTable(table);
            if (const schema::Column* col = t ? t->findColumn(origin) : nullptr)
                return QString::fromStdString(col->name);
        }
        if (const std::string written = writtenWord(returned); !written.empty())
            return QString::fromStdString(written);
        const std::string spelled = schemaSpelling(returned);
        return QString::fromStdString(spelled.empty() ? returned : spelled);
    }

private:
    std::string writtenWord(const std::string& lower) {
        if (!tokenized_) {
            tokenized_ = true;
            try {
                tokens_ = sql::tokenize(sql_);
            } catch (const sql::DialectError&) {
                // PostgreSQL read it; the names it returns are as good as any
            }
        }
        for (const sql::Token& t : tokens_)
            if (t.kind == sql::TokenKind::Word && sql::sameWord(t.text, lower)) return t.text;
        return {};
    }
    const std::string& sql_;
    bool tokenized_ = false;
    std::vector<sql::Token> tokens_;
};

bool socketReadable(int socket) {
    pollfd p{socket, POLLIN, 0};
    return socket >= 0 && poll(&p, 1, 0) > 0;
}

} // namespace

PgConnection::PgConnection(const std::string& conninfo, const ConnectionLimits& limits) : limits_(limits) {
    // UTF-8 texts, and no "relation already exists, skipping" notices in the server's log; given
    // before the connection string so that it may say otherwise, and kept when reconnecting.
    const char* keys[] = {"client_encoding", "options", "dbname", nullptr};
    const char* values[] = {"UTF8", "-c client_min_messages=warning", conninfo.c_str(), nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const std::string msg = conn_ ? trimmed(PQerrorMessage(conn_)) : "out of memory";
        PQfinish(conn_);
        conn_ = nullptr;
        throw DatabaseError("无法连接 PostgreSQL 数据库：" + msg);
    }
}

// A pooled connection outlives a restart of the database server: before a statement outside a
// transaction, a connection the server has closed is opened again. Inside a transaction the lost
// work cannot be redone, so the statement fails with the connection's error.
void PgConnection::reconnectIfLost() {
    if (inTransaction()) return;
    // Takes in what the server sent meanwhile: a goodbye, then the end of the stream.
    for (int i = 0; i < 4 && PQstatus(conn_) == CONNECTION_OK && socketReadable(PQsocket(conn_)); ++i)
        PQconsumeInput(conn_);
    if (PQstatus(conn_) == CONNECTION_OK) return;
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK)
        throw DatabaseError("PostgreSQL 数据库连接中断：" + trimmed(PQerrorMessage(conn_)));
}

PgConnection::~PgConnection() {
    PQfinish(conn_);
}

std::int64_t PgConnection::execute(const std::string& sql, const SqlParams& params) {
    reconnectIfLost();
    if (client_ && client_->statements++ > 0) renewClientTimeout();
    const bool codes = !fillingShortCodes_ && mayLeaveShortCodeEmpty(sql);
    const bool outside = !inTransaction();
    if (!outside && codes) shortCodesPending_ = true;
    const std::string text = params.empty() ? sql : numberedPlaceholders(sql, params.size());
    const BoundParams p(params);
    Result r(
        PQexecParams(conn_, text.c_str(), p.count(), p.types(), p.values(), p.lengths(), p.formats(), 0));
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
        failed(r.get());
    if (outside && codes && !inTransaction()) {
        Transaction t(*this);
        fillShortCodes();
        t.commit();
    }
    const char* changed = PQcmdTuples(r.get());
    return changed && *changed ? std::strtoll(changed, nullptr, 10) : 0;
}

DataSet PgConnection::query(const std::string& sql, const SqlParams& params) {
    return run(sql, params, false, {});
}

DataSet PgConnection::clientQuery(const std::string& sql, const sql::ResultTypes& types) {
    return run(sql, {}, true, types);
}

const PgConnection::TableInfo* PgConnection::tableInfo(unsigned oid, int column) {
    if (oid == InvalidOid) return nullptr;
    auto found = tables_.find(oid);
    // A column added since the table was last looked at (a schema upgrade) is looked up anew.
    if (found != tables_.end() && !found->second.columns.count(column)) {
        tables_.erase(found);
        found = tables_.end();
    }
    if (found == tables_.end()) {
        TableInfo info;
        info.name = scalar("select relname::text from pg_class where oid=?", {std::int64_t(oid)})
                        .toString()
                        .toStdString();
        DataSet columns =
            query("select attnum::integer, attname::text from pg_attribute where attrelid=? and attnum>0",
                  {std::int64_t(oid)});
        for (columns.first(); !columns.eof(); columns.next())
            info.columns.emplace(columns.field(0).asInteger(), columns.field(1).asString().toStdString());
        found = tables_.emplace(oid, std::move(info)).first;
    }
    return &found->second;
}

// A field as the schema says (money as money, a floating number as one); any other number the
// database computes as NUMERIC is a floating value, as SQLite computes it.
void typeByTranslation(ColumnPlan& plan, sql::ResultType type) {
    if (type == sql::ResultType::Money) {
        plan.def.type = FieldType::Currency;
        plan.reading = Reading::Fixed;
        plan.computedMoney = true;
    } else if (type == sql::ResultType::Floating || plan.reading == Reading::Numeric) {
        plan.def.type = FieldType::Float;
        plan.reading = Reading::Fixed;
    }
}

DataSet PgConnection::run(const std::string& sql, const SqlParams& params, bool maskSecrets,
                          const sql::ResultTypes& types) {
    reconnectIfLost();
    const std::string text = params.empty() ? sql : numberedPlaceholders(sql, params.size());
    const BoundParams p(params);
    Result r(
        PQexecParams(conn_, text.c_str(), p.count(), p.types(), p.values(), p.lengths(), p.formats(), 0));
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_EMPTY_QUERY)
        throw DatabaseError("没有可执行的查询语句");
    if (status != PGRES_TUPLES_OK) failed(r.get());

    const int n = PQnfields(r.get());
    FieldNamer namer(sql);
    std::vector<ColumnPlan> plans;
    plans.reserve(size_t(n));
    for (int c = 0; c < n; ++c) {
        const TableInfo* table = tableInfo(PQftable(r.get(), c), PQftablecol(r.get(), c));
        std::string origin; // the table column the field reads, if any
        if (table) {
            const auto it = table->columns.find(PQftablecol(r.get(), c));
            if (it != table->columns.end()) origin = it->second;
        }
        const QString name = namer(PQfname(r.get(), c), table ? table->name : std::string(), origin);
        ColumnPlan plan = planFor(PQftype(r.get(), c), PQfmod(r.get(), c), !origin.empty(), name);
        plan.secret = maskSecrets && !origin.empty() && isSecretColumn(table->name, origin);
        if (types.size() == size_t(n)) typeByTranslation(plan, types[size_t(c)]);
        plans.push_back(std::move(plan));
    }
    QList<FieldDef> fields;
    for (int c = 0; c < n; ++c)
        fields.push_back(settledDef(plans[size_t(c)], r.get(), c));
    for (int c = 0; c < n; ++c)
        plans[size_t(c)].def = fields[c];
    DataSet ds(fields);
    const int rows = PQntuples(r.get());
    for (int row = 0; row < rows; ++row) {
        std::vector<QVariant> values;
        values.reserve(size_t(n));
        for (int c = 0; c < n; ++c) {
            QVariant v = cellOf(r.get(), row, c, plans[size_t(c)]);
            values.push_back(plans[size_t(c)].secret ? maskSecret(v) : std::move(v));
        }
        ds.appendRowValues(std::move(values));
    }
    ds.first();
    return ds;
}

// Every transaction of the server is a writer: the sale methods read a balance, check it and
// write it back inside one transaction and rely on no other counter doing the same in between.
// SQLite gives that by BEGIN IMMEDIATE (one writer at a time); here every transaction takes the
// same transaction-level advisory lock right after it begins, so transactions queue up exactly as
// they do there, and the lock goes with the commit or rollback. Reads outside transactions are
// not held up.
//
// The wait for the lock is bounded by the write-lock wait (longer than a client's SQL may hold
// the lock); the transaction keeps that lock_timeout for the row locks it may wait for.
void PgConnection::begin() {
    if (inTransaction()) throw DatabaseError("cannot start a transaction within a transaction");
    reconnectIfLost();
    takingWriteLock_ = true;
    try {
        runCommands("begin; set local lock_timeout = " + std::to_string(limits_.writeLockWaitMs) +
                    "; select pg_advisory_xact_lock(" + std::to_string(kWriterLockKey) + ")");
    } catch (...) {
        takingWriteLock_ = false;
        rollback();
        throw;
    }
    takingWriteLock_ = false;
    shortCodesPending_ = false;
}

void PgConnection::runCommands(const std::string& sql) {
    Result r(PQexec(conn_, sql.c_str()));
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) failed(r.get());
}

void PgConnection::failed(const PGresult* r) const {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const std::string code = state ? state : "";
    const bool timedOut = code == "57014" || code == "55P03"; // query_canceled, lock_not_available
    if (timedOut && client_ && client_->limitMs > 0)
        throw DatabaseError(clientLimitMessage(client_->work, client_->limitMs));
    if (timedOut && takingWriteLock_)
        throw DatabaseError("数据库忙：等待其他操作写入超过 " +
                            std::to_string(limits_.writeLockWaitMs / 1000) + " 秒，请稍后再试。");
    fail(conn_, r);
}

// Whether kClientRole may be taken here and reads the shop's tables: the upgrade of this database
// made it so. Asked once per connection.
bool PgConnection::clientRoleUsable() {
    if (!clientRole_)
        clientRole_ = scalar("select coalesce((select pg_has_role(current_user, r.oid, 'MEMBER') and "
                             "has_table_privilege(r.oid, to_regclass('member'), 'SELECT') from pg_roles r "
                             "where r.rolname = ?), false)",
                             {QString::fromLatin1(kClientRole)})
                          .toBool();
    return *clientRole_;
}

void PgConnection::enterClientSql(ClientWork work) {
    if (client_) throw DatabaseError("client SQL already runs on this connection");
    if (work == ClientWork::Write && !inTransaction())
        throw DatabaseError("a client's statements run inside a transaction");
    ClientSql c;
    c.work = work;
    c.limitMs = work == ClientWork::Read ? limits_.clientReadMs : limits_.clientWriteMs;
    c.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.limitMs);
    c.ownsTransaction = !inTransaction();
    const bool role = clientRoleUsable();
    reconnectIfLost();
    std::string setup = c.ownsTransaction ? "begin read only; " : "";
    if (c.limitMs > 0)
        setup += "set local statement_timeout = " + std::to_string(c.limitMs) +
                 "; set local lock_timeout = " + std::to_string(c.limitMs) + "; ";
    if (role) setup += std::string("set local role ") + kClientRole + "; ";
    client_ = c;
    try {
        if (!setup.empty()) runCommands(setup);
    } catch (...) {
        leaveClientSql();
        throw;
    }
}

// Statements after the first get what is left of the batch's time.
void PgConnection::renewClientTimeout() {
    if (client_->limitMs <= 0) return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(client_->deadline -
                                                                            std::chrono::steady_clock::now());
    if (left.count() <= 0) throw DatabaseError(clientLimitMessage(client_->work, client_->limitMs));
    runCommands("set local statement_timeout = " + std::to_string(left.count()));
}

void PgConnection::leaveClientSql() {
    const bool owned = client_ && client_->ownsTransaction;
    client_.reset();
    if (owned && inTransaction()) runCommands("rollback"); // read only: nothing to keep
}

void prepareClientRole(Connection& c) {
    const std::string role = PgConnection::kClientRole;
    const std::string inSchema = " in schema %I to " + role + "', current_schema()); ";
    const std::string setup = "do $$ begin "
                              "if not exists (select from pg_roles where rolname = '" +
                              role +
                              "') then "
                              "begin create role " +
                              role +
                              " nologin noinherit; "
                              "exception when duplicate_object or unique_violation then null; end; end if; "
                              "if not pg_has_role(current_user, '" +
                              role +
                              "', 'MEMBER') then "
                              "execute format('grant " +
                              role +
                              " to %I', current_user); end if; "
                              "if not has_schema_privilege('" +
                              role +
                              "', current_schema(), 'USAGE') then "
                              "execute format('grant usage on schema %I to " +
                              role +
                              "', current_schema()); end if; "
                              "execute format('grant select, insert, update, delete on all tables" +
                              inSchema + "execute format('grant usage, select, update on all sequences" +
                              inSchema + "end $$";
    try {
        Transaction t(c);
        c.execute(setup);
        t.commit();
    } catch (const DatabaseError& e) {
        qWarning().noquote() << QStringLiteral(
                                    "PostgreSQL 数据库用户不能建立或授予角色 %1（%2）：客户端的 SQL "
                                    "将以服务器的数据库用户运行，只由语句检查把关。")
                                    .arg(QString::fromStdString(role), QString::fromUtf8(e.what()));
    }
}

void PgConnection::commit() {
    if (shortCodesPending_) fillShortCodes();
    shortCodesPending_ = false;
    execute("commit");
}

void PgConnection::rollback() {
    shortCodesPending_ = false;
    if (inTransaction()) execute("rollback");
}

bool PgConnection::inTransaction() const {
    return PQtransactionStatus(conn_) != PQTRANS_IDLE;
}

void PgConnection::fillShortCodes() {
    fillingShortCodes_ = true;
    try {
        fillEmptyShortCodes(*this);
    } catch (...) {
        fillingShortCodes_ = false;
        throw;
    }
    fillingShortCodes_ = false;
}

schema::ExistingSchema PgConnection::existingSchema() {
    schema::ExistingSchema s;
    DataSet columns = query(
        "select lower(c.table_name::text), lower(c.column_name::text) from information_schema.columns c "
        "join information_schema.tables t on t.table_schema=c.table_schema and t.table_name=c.table_name "
        "where c.table_schema=current_schema() and t.table_type='BASE TABLE'");
    for (columns.first(); !columns.eof(); columns.next())
        s.columnsByTable[columns.field(0).asString().toStdString()].insert(
            columns.field(1).asString().toStdString());
    DataSet indexes =
        query("select lower(indexname::text) from pg_indexes where schemaname=current_schema()");
    for (indexes.first(); !indexes.eof(); indexes.next())
        s.indexes.insert(indexes.field(0).asString().toStdString());
    return s;
}

} // namespace vs::db
