/*
 * Wraps one SQLite database handle as a Connection. The constructor opens it in WAL mode, locks it
 * down (defensive mode, no extension loading, no attached databases) and registers shorthand,
 * member_shorthand, sum and total. execute steps a statement to its end and returns the changed
 * row count. query and clientQuery share run, which types each column from its declared type, the
 * caller's ResultTypes or the values seen, and masks password columns for clients. enterClientSql
 * and leaveClientSql bracket client SQL with a deadline and an authorizer, and fail turns their
 * SQLite errors into messages for the operator.
 */
#include "server/storage/sqliteconnection.h"

#include "server/sql/clientstatements.h"
#include "server/storage/secretcolumns.h"
#include "server/text/shorthand.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace vs::db {

namespace {

// Finalizing on scope exit releases the statement even when fail throws halfway through a run.
struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

QString columnText(sqlite3_stmt* st, int c) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    // The length is taken after sqlite3_column_text, so it is the byte count of the UTF-8 form.
    return QString::fromUtf8(p, sqlite3_column_bytes(st, c));
}

// Money columns hold REAL values (the nearest double of an amount with four decimals); money the
// query computes is rounded to four decimals the same way on both backends.
QVariant currencyCell(sqlite3_stmt* st, int c) {
    // bindAll stores whole-yuan amounts as INTEGER and others as REAL. So 12 yuan reads back
    // through fromYuan(12), and 12.5 through computedMoney. Text that cannot be parsed becomes a
    // zero Currency.
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue(Currency::fromYuan(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT:
        return QVariant::fromValue(computedMoney(sqlite3_column_double(st, c)));
    default:
        return QVariant::fromValue(Currency::parse(columnText(st, c)).value_or(Currency()));
    }
}

// A cell of a column whose declared type says its field type.
QVariant typedCell(sqlite3_stmt* st, int c, FieldType type) {
    // NULL is checked before the field type, so a NULL in any typed column gives an invalid
    // QVariant.
    if (sqlite3_column_type(st, c) == SQLITE_NULL) return {};
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::DateTime:
        return columnText(st, c);
    case FieldType::Integer:
        return int(sqlite3_column_int64(st, c));
    case FieldType::LargeInt:
        return qlonglong(sqlite3_column_int64(st, c));
    case FieldType::Boolean:
        // SQL Server bit semantics: anything but zero is true (a flag may be stored as -1).
        return sqlite3_column_type(st, c) == SQLITE_TEXT ? DataSet::coerce(columnText(st, c), type)
                                                         : QVariant(sqlite3_column_double(st, c) != 0);
    case FieldType::Currency:
        return currencyCell(st, c);
    case FieldType::Float:
        return sqlite3_column_double(st, c);
    case FieldType::Blob:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
    }
    return {};
}

// A cell of an expression column, kept as SQLite gave it until the column's type is known.
QVariant rawCell(sqlite3_stmt* st, int c) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(st, c));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, c);
    case SQLITE_TEXT:
        return columnText(st, c);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
    default:
        return {};
    }
}

// What the values of an expression column say about its type.
struct Inferred {
    bool anyInteger = false, anyReal = false, anyText = false, anyBlob = false, beyondInt32 = false;
    int maxLength = 0;
    // Records which storage classes occur and the widest text. For values 5 and 3000000000,
    // anyInteger and beyondInt32 are both set.
    void see(const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::LongLong: {
            anyInteger = true;
            const qlonglong x = v.toLongLong();
            beyondInt32 |= x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max();
            break;
        }
        case QMetaType::Double:
            anyReal = true;
            break;
        case QMetaType::QString:
            anyText = true;
            maxLength = std::max(maxLength, int(v.toString().size()));
            break;
        case QMetaType::QByteArray:
            anyBlob = true;
            break;
        default:
            break;
        }
    }
    // Blob wins over text, text over real, real over integer: 1 and 2.5 give Float, 'ab' and 7
    // give String of size 2. A column that is all NULL, or has no rows, gives String of size 1.
    FieldDef def(const QString& name) const {
        if (anyBlob) return {name, FieldType::Blob, 0};
        if (anyText)
            return {name, maxLength > 8000 ? FieldType::Memo : FieldType::String, std::max(maxLength, 1)};
        if (anyReal) return {name, FieldType::Float, 0};
        if (anyInteger) return {name, beyondInt32 ? FieldType::LargeInt : FieldType::Integer, 0};
        return {name, FieldType::String, 1};
    }
};

// shorthand(name) and member_shorthand(name): the short code of a goods or member name, for the
// short-code triggers.
using ShortCodeRule = QString (*)(const QString&);

void shorthandFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A NULL name gives the empty code. The rule is the function pointer the constructor
    // registered as user data.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    const auto rule = reinterpret_cast<ShortCodeRule>(sqlite3_user_data(ctx));
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArray code = rule(QString::fromUtf8(text, sqlite3_value_bytes(argv[0]))).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, because `code` is destroyed on return.
    sqlite3_result_text(ctx, code.constData(), int(code.size()), SQLITE_TRANSIENT);
}

// sum() and total() with compensated (Neumaier) summation: money columns hold the nearest
// doubles of exact amounts, and a plain floating sum of many of them can drift by a
// ten-thousandth; compensated, the result stays the nearest double of the exact total.
// Integers are summed exactly, as the built-in sum() does.
struct SumState {
    bool any = false;
    bool real = false;
    bool overflow = false;
    sqlite3_int64 integer = 0;
    double sum = 0, compensation = 0;
    // One Neumaier step: with sum=1e16 and v=1, t rounds back to 1e16 and the lost 1 goes into
    // compensation, which is added back in the final result.
    void add(double v) {
        const double t = sum + v;
        compensation += std::fabs(sum) >= std::fabs(v) ? (sum - t) + v : (v - t) + sum;
        sum = t;
    }
};

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // SQLite zero-fills the aggregate context on its first call, so the state starts with no
    // values, integer mode and zero sums.
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s) return sqlite3_result_error_nomem(ctx);
    // The numeric type applies numeric conversion, so the text '2.5' is summed as a real and '7'
    // as an integer.
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (type == SQLITE_NULL) return;
    s->any = true;
    // Integers are added exactly while no real has been seen. The first real value switches to
    // floating summation and carries the integer total over once.
    if (type == SQLITE_INTEGER && !s->real) {
        const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
        if (!s->overflow && __builtin_add_overflow(s->integer, v, &s->integer)) s->overflow = true;
        if (!s->overflow) return;
    }
    if (!s->real) {
        s->real = true;
        if (!s->overflow) s->add(double(s->integer));
    }
    s->add(sqlite3_value_double(argv[0]));
}

void sumFinal(sqlite3_context* ctx) {
    // Size 0 returns null when no step ever ran, so an empty group gives NULL, as the built-in sum
    // does.
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->any) return sqlite3_result_null(ctx);
    if (s->overflow && !s->real) return sqlite3_result_error(ctx, "integer overflow", -1);
    if (!s->real) return sqlite3_result_int64(ctx, s->integer);
    sqlite3_result_double(ctx, s->sum + s->compensation);
}

void totalFinal(sqlite3_context* ctx) {
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    // total always returns a double, and 0.0 for no rows.
    if (!s || !s->any) return sqlite3_result_double(ctx, 0.0);
    sqlite3_result_double(ctx, s->real ? s->sum + s->compensation : double(s->integer));
}

} // namespace

SqliteConnection::SqliteConnection(const std::string& path, const ConnectionLimits& limits)
    : limits_(limits) {
    // NOMUTEX opens the handle without its own locking, so it must not be used from two threads at
    // once.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // A failed open still returns a handle that must be closed, unless memory ran out and db_
        // stayed null.
        const std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("无法打开数据库 " + path + "：" + msg);
    }
    sqlite3_extended_result_codes(db_, 1);
    // Extended result codes are on from here, which is why fail masks the code down to its primary
    // part.
    sqlite3_busy_timeout(db_, limits_.writeLockWaitMs);
    // Whatever runs on the connection: no extensions loaded, no other database files attached,
    // no writes into the schema's own tables.
    if (sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) != SQLITE_OK ||
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("无法设置数据库连接的保护选项");
    }
    // Allows no attached databases at all, on top of the authorizer refusing ATTACH.
    sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, 0);
    execute("PRAGMA journal_mode=WAL");
    execute("PRAGMA synchronous=NORMAL");
    execute("PRAGMA foreign_keys=OFF");
    // Each short-code function gets its rule as user data, and shorthandFunction casts that
    // pointer back.
    sqlite3_create_function_v2(db_, "shorthand", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               reinterpret_cast<void*>(ShortCodeRule(shorthandOf)), shorthandFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "member_shorthand", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               reinterpret_cast<void*>(ShortCodeRule(memberShorthandOf)), shorthandFunction,
                               nullptr, nullptr, nullptr);
    // Registering sum and total with one argument replaces SQLite's built-in versions on this
    // connection.
    sqlite3_create_function_v2(db_, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, sumStep,
                               sumFinal, nullptr);
    sqlite3_create_function_v2(db_, "total", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, sumStep,
                               totalFinal, nullptr);
}

SqliteConnection::~SqliteConnection() {
    sqlite3_close_v2(db_);
}

void SqliteConnection::fail(const char* what) const {
    // & 0xff turns an extended code into its primary code, so SQLITE_INTERRUPT and SQLITE_AUTH
    // compare directly.
    const int code = sqlite3_errcode(db_) & 0xff;
    // An interrupt after the deadline is reported as the client's time limit, and a refusal by the
    // authorizer names the refused action. Any other error is `what` followed by SQLite's own
    // message.
    if (client_ && client_->pastDeadline && code == SQLITE_INTERRUPT)
        throw DatabaseError(clientLimitMessage(client_->work, client_->limitMs));
    if (client_ && !client_->refused.empty() && code == SQLITE_AUTH)
        throw DatabaseError(
            "不能通过 SQL 执行此操作（" + client_->refused +
            "）：客户端的 SQL 只能查询和修改数据，不能改变数据库的结构、连接或服务器的设置。");
    throw DatabaseError(std::string(what) + sqlite3_errmsg(db_));
}

namespace {

// Pragmas that only tell something and change nothing: the table-valued pragma functions
// ("select * from pragma_table_info('Member')") run the first ones, the full-text search indexes
// ask data_version to know whether their cache is still good.
bool onlyTells(const char* pragma) {
    static constexpr std::string_view reads[] = {
        "table_info",       "table_xinfo", "index_list",     "index_info",    "index_xinfo",
        "foreign_key_list", "table_list",  "collation_list", "function_list", "data_version"};
    // Names are compared in lower case, and a missing name matches nothing, so it is refused.
    const std::string name = sql::lowerAscii(pragma ? pragma : "");
    return std::find(std::begin(reads), std::end(reads), name) != std::end(reads);
}

// What the authorizer refuses a client's SQL, in words for the operator; empty when allowed.
std::string refusedAction(ClientWork work, int action, const char* a, const char* b) {
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return {};
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        return work == ClientWork::Write ? std::string() : std::string("在查询中修改数据");
    case SQLITE_FUNCTION:
        return b && sql::isRefusedFunction(b) ? "函数 " + std::string(b) : std::string();
    case SQLITE_PRAGMA:
        return onlyTells(a) ? std::string() : "PRAGMA " + std::string(a ? a : "");
    case SQLITE_ATTACH:
        return "ATTACH";
    case SQLITE_DETACH:
        return "DETACH";
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return "事务语句";
    default: // creating, dropping or altering tables, indexes, views and triggers, and the rest
        return "改变数据库结构";
    }
}

// Client SQL looks at the clock once in this many steps of the database engine.
constexpr int kStepsBetweenClockChecks = 1000;

} // namespace

// Without client SQL this always returns 0. Past the deadline the nonzero return makes SQLite stop
// the statement with SQLITE_INTERRUPT. pastDeadline lets fail tell that apart from other
// interrupts.
int SqliteConnection::progress(void* self) {
    auto& client = static_cast<SqliteConnection*>(self)->client_;
    if (!client || std::chrono::steady_clock::now() < client->deadline) return 0;
    client->pastDeadline = true;
    return 1;
}

int SqliteConnection::authorize(void* self, int action, const char* a, const char* b, const char*,
                                const char*) {
    // The last refused action is kept for fail's message. SQLITE_DENY makes the statement fail to
    // prepare with SQLITE_AUTH.
    auto& client = static_cast<SqliteConnection*>(self)->client_;
    if (!client) return SQLITE_OK;
    std::string refused = refusedAction(client->work, action, a, b);
    if (refused.empty()) return SQLITE_OK;
    client->refused = std::move(refused);
    return SQLITE_DENY;
}

void SqliteConnection::enterClientSql(ClientWork work) {
    if (client_) throw DatabaseError("client SQL already runs on this connection");
    ClientSql c;
    c.work = work;
    // A limit of zero or less installs no progress handler, so that work runs without a deadline.
    c.limitMs = work == ClientWork::Read ? limits_.clientReadMs : limits_.clientWriteMs;
    c.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.limitMs);
    client_ = std::move(c);
    if (client_->limitMs > 0) sqlite3_progress_handler(db_, kStepsBetweenClockChecks, &progress, this);
    if (sqlite3_set_authorizer(db_, &authorize, this) != SQLITE_OK) {
        // Removes the progress handler just installed and clears client_, so a failed enter leaves
        // the connection as it was.
        leaveClientSql();
        throw DatabaseError("无法为客户端的 SQL 设置权限检查");
    }
}

void SqliteConnection::leaveClientSql() {
    // After this the authorizer and progress hooks are gone, so the server's own statements run
    // unchecked and without a deadline.
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    sqlite3_set_authorizer(db_, nullptr, nullptr);
    client_.reset();
}

namespace {

void bindAll(sqlite3_stmt* st, const SqlParams& params) {
    for (size_t i = 0; i < params.size(); ++i) {
        // SQLite parameters are numbered from 1.
        const int n = int(i) + 1;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // A bool binds as -1 or 0, which typedCell reads back as true or false. Whole yuan
                // bind as INTEGER, for example 12, and other amounts as REAL, for example 12.5.
                if constexpr (std::is_same_v<T, std::nullptr_t>)
                    sqlite3_bind_null(st, n);
                else if constexpr (std::is_same_v<T, std::int64_t>)
                    sqlite3_bind_int64(st, n, v);
                else if constexpr (std::is_same_v<T, double>)
                    sqlite3_bind_double(st, n, v);
                else if constexpr (std::is_same_v<T, bool>)
                    sqlite3_bind_int(st, n, v ? -1 : 0);
                else if constexpr (std::is_same_v<T, Currency>) {
                    // Whole yuan stay integers; other amounts the nearest double, read back exactly.
                    if (v.raw() % Currency::Scale == 0)
                        sqlite3_bind_int64(st, n, v.raw() / Currency::Scale);
                    else
                        sqlite3_bind_double(st, n, v.toDouble());
                } else if constexpr (std::is_same_v<T, QString>) {
                    const QByteArray u = v.toUtf8();
                    // The UTF-8 buffer is local, so SQLite is told to copy it.
                    sqlite3_bind_text(st, n, u.constData(), int(u.size()), SQLITE_TRANSIENT);
                } else if constexpr (std::is_same_v<T, QByteArray>) {
                    sqlite3_bind_blob(st, n, v.constData(), int(v.size()), SQLITE_TRANSIENT);
                }
            },
            params[i]);
    }
}

} // namespace

std::int64_t SqliteConnection::execute(const std::string& sql, const SqlParams& params) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    // Only the first statement in `sql` is prepared; the tail is not run.
    if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &raw, &tail) != SQLITE_OK) fail("");
    Statement st(raw);
    // Text of only blanks or comments prepares to a null statement and changes nothing.
    if (!st) return 0; // only blanks or comments
    bindAll(st.get(), params);
    int rc;
    // Rows a statement returns are stepped through and discarded.
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) fail("");
    return sqlite3_changes64(db_);
}

DataSet SqliteConnection::query(const std::string& sql, const SqlParams& params) {
    // Internal queries neither mask secrets nor take result types, so every column without a
    // declared type is inferred.
    return run(sql, params, false, {});
}

DataSet SqliteConnection::clientQuery(const std::string& sql, const sql::ResultTypes& types) {
    // Client queries take no parameters, mask password columns and apply the caller's types to
    // computed columns.
    return run(sql, {}, true, types);
}

DataSet SqliteConnection::run(const std::string& sql, const SqlParams& params, bool maskSecrets,
                              const sql::ResultTypes& types) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &raw, nullptr) != SQLITE_OK) fail("");
    Statement st(raw);
    if (!st) throw DatabaseError("没有可执行的查询语句");
    bindAll(st.get(), params);

    const int n = sqlite3_column_count(st.get());
    QList<FieldDef> fields;
    std::vector<bool> known(size_t(n), false);
    std::vector<bool> secret(size_t(n), false);
    for (int c = 0; c < n; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(st.get(), c));
        const char* decl = sqlite3_column_decltype(st.get(), c);
        const char* table = sqlite3_column_table_name(st.get(), c);
        const char* origin = sqlite3_column_origin_name(st.get(), c);
        // Table and origin names are null for an expression column, so only a direct reference to
        // a password column is masked.
        secret[size_t(c)] = maskSecrets && table && origin && isSecretColumn(table, origin);
        if (decl) {
            // Each declared type text is parsed once per connection and cached in declaredTypes_.
            auto found = declaredTypes_.find(decl);
            if (found == declaredTypes_.end())
                found = declaredTypes_.emplace(decl, schema::fieldTypeForDeclaredType(decl)).first;
            const auto& info = found->second;
            fields.push_back({name, info.type, info.size});
            known[size_t(c)] = true;
        } else {
            fields.push_back({name, FieldType::String, 0});
        }
        // A column keeps its declared type (a "*" is counted from the schema, whose order an older
        // database's columns need not have); a computed field is typed as the schema says.
        const sql::ResultType said =
            types.size() == size_t(n) ? types[size_t(c)] : sql::ResultType::AsComputed;
        // A column with a declared type never takes the caller's type; Money becomes Currency and
        // any other type becomes Float.
        if (!decl && said != sql::ResultType::AsComputed) {
            fields.back() = {name, said == sql::ResultType::Money ? FieldType::Currency : FieldType::Float,
                             0};
            known[size_t(c)] = true;
        }
    }
    DataSet ds(fields);
    std::vector<Inferred> inferred(static_cast<size_t>(n));
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        std::vector<QVariant> row;
        row.reserve(size_t(n));
        for (int c = 0; c < n; ++c) {
            if (known[size_t(c)]) {
                QVariant v = typedCell(st.get(), c, fields[c].type);
                row.push_back(secret[size_t(c)] ? maskSecret(v) : std::move(v));
            } else {
                // Columns of unknown type keep SQLite's own values until every row has been seen.
                row.push_back(rawCell(st.get(), c));
                inferred[size_t(c)].see(row.back());
            }
        }
        ds.appendRowValues(std::move(row));
    }
    if (rc != SQLITE_DONE) fail("");
    for (int c = 0; c < n; ++c)
        if (!known[size_t(c)]) ds.redefineField(c, inferred[size_t(c)].def(fields[c].name));
    // The result is returned positioned on its first row.
    ds.first();
    return ds;
}

void SqliteConnection::begin() {
    // IMMEDIATE takes the write lock at once, so two counters changing the same member
    // queue up instead of failing half-way.
    execute("BEGIN IMMEDIATE");
}
void SqliteConnection::commit() {
    execute("COMMIT");
}
void SqliteConnection::rollback() {
    // Can be called on any error path, even when no transaction is open or SQLite has already
    // rolled it back.
    if (inTransaction()) execute("ROLLBACK");
}
bool SqliteConnection::inTransaction() const {
    // SQLite leaves autocommit mode only between BEGIN and the end of the transaction.
    return sqlite3_get_autocommit(db_) == 0;
}

schema::ExistingSchema SqliteConnection::existingSchema() {
    schema::ExistingSchema s;
    // SQLite's own sqlite_ tables are skipped, and names are lowered so that lookups do not depend
    // on case.
    DataSet tables = query("select name from sqlite_master where type='table' and name not like 'sqlite_%'");
    for (tables.first(); !tables.eof(); tables.next()) {
        const QString table = tables.field(0).asString();
        auto& cols = s.columnsByTable[table.toLower().toStdString()];
        DataSet info = query("select name from pragma_table_info(?)", {table});
        for (info.first(); !info.eof(); info.next())
            cols.insert(info.field(0).asString().toLower().toStdString());
    }
    DataSet indexes = query("select name from sqlite_master where type='index' and name is not null");
    for (indexes.first(); !indexes.eof(); indexes.next())
        s.indexes.insert(indexes.field(0).asString().toLower().toStdString());
    return s;
}

} // namespace vs::db
