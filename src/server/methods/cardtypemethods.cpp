// Card types and member levels: discount levels (Rebate_Card), stored-value card types (Bank_Card)
// and count-card types (Degree_Card), and the level upgrade that the settings can trigger.
//
// Members refer to a type by its name, so a name is unique within its table, and renaming a type
// renames it in every Member row (and, for a level, in the goods' level prices of Grade_Rebate) in
// the same transaction: nobody silently loses his discount, his stored-value rule or his uses.
//
// The card-type methods answer with a number only; a refusal is a negative result (the settings
// dialog keeps its contents open on it). Its reason goes to the server's log.
//
// Deleting a type needs 会员卡设置 and is refused while members carry it; the readers answer one
// value of a type by its name (an unknown name reads as "no rule": rate 1, nothing credited);
// a level's spending per point (jfje) needs 积分设置.

#include "server/checkout/bills.h"
#include "server/core/callerrights.h"
#include "server/core/methodsupport.h"
#include "server/members/levelupgrade.h"
#include "server/methods/methods.h"
#include "server/rules/refusal.h"

#include <cmath>

namespace vs::server {

namespace {

using members::Refused;

constexpr std::int32_t kOk = 0;
constexpr std::int32_t kFailed = 1;

// Negative results of the card-type methods (the counter shows vs::refusalText of them):
// NameInUse another row of the table has this name; IdInUse adding with an id that exists (two
// adds within the same second); InvalidValue empty name, rate, band, class or amount out of
// range; RowGone updating an id that no longer exists.
using TypeRefusal = vs::Refusal;

[[noreturn]] void refuse(TypeRefusal why, const QString& reason) {
    throw Refused(int(why), reason);
}

constexpr qsizetype kMaxNameLength = 50;

// One of the three type tables, as these methods write it.
struct CardKind {
    const char* table;
    const char* nameColumn; // also the Member column that refers to the type
    bool hasLevelPrices;    // Grade_Rebate keys goods prices by this name
    QString label;          // "折扣卡等级", ... for the log and the refusals
    QString emptyNameText;
    std::vector<const char*> valueColumns; // after id and name, as TypeRow::values holds them
};

const CardKind kLevelKind{"Rebate_Card",
                          "C_R_Name",
                          true,
                          QStringLiteral("折扣卡等级"),
                          QStringLiteral("折扣卡等级不能为空！"),
                          {"C_Rebate", "C_Up", "C_Down"}};
const CardKind kStoredValueKind{"Bank_Card",
                                "C_B_Name",
                                false,
                                QStringLiteral("储值卡"),
                                QStringLiteral("储值卡名称不能为空！"),
                                {"C_Class", "C_Percent", "C_Add", "C_Encouragement", "C_Bz"}};
const CardKind kCountKind{"Degree_Card",
                          "C_D_Name",
                          false,
                          QStringLiteral("计次卡"),
                          QStringLiteral("计次卡名称不能为空！"),
                          {"C_Expenditure", "C_Degree", "C_Bz"}};

// ---- reading and checking the arguments -------------------------------------------------------

QString checkedId(const QString& raw) {
    const QString id = raw.trimmed();
    if (id.isEmpty()) refuse(TypeRefusal::InvalidValue, QStringLiteral("编号不能为空！"));
    return id;
}

QString checkedName(const QString& raw, const CardKind& kind) {
    const QString name = raw.trimmed();
    if (name.isEmpty()) refuse(TypeRefusal::InvalidValue, kind.emptyNameText);
    if (name.size() > kMaxNameLength)
        refuse(TypeRefusal::InvalidValue,
               QStringLiteral("%1名称不能超过%2个字符！").arg(kind.label).arg(kMaxNameLength));
    return name;
}

// A money amount from the wire, refused when it is not a number or below zero.
Currency checkedMoney(double value, const QString& what) {
    Currency c;
    try {
        c = Currency::fromDouble(value);
    } catch (const std::exception& e) {
        refuse(TypeRefusal::InvalidValue,
               QStringLiteral("%1无效：%2").arg(what, QString::fromUtf8(e.what())));
    }
    if (c < Currency()) refuse(TypeRefusal::InvalidValue, QStringLiteral("%1不能小于0！").arg(what));
    return c;
}

QString money2(Currency c) {
    return c.toString(2);
}

// The values of one row besides id and name, and the words that describe them in the log.
struct TypeRow {
    QString id;
    QString name;
    db::SqlParams values; // in the order of CardKind::valueColumns
    QString summary;
};

// The readers take the arguments of the add and of the update method of their table, which
// name them alike.

const auto readLevel = [](const auto& a) {
    TypeRow r{checkedId(a.AID), checkedName(a.AC_R_Name, kLevelKind), {}, {}};
    const double rate = a.AC_Rebate;
    if (!(rate >= 0.0 && rate <= 1.0))
        refuse(TypeRefusal::InvalidValue, QStringLiteral("折扣率不应该大于1或小于0！"));
    const Currency from = checkedMoney(a.C_UP, QStringLiteral("等级区间"));
    const Currency to = checkedMoney(a.C_Down, QStringLiteral("等级区间"));
    if (to < from) refuse(TypeRefusal::InvalidValue, QStringLiteral("积分区间上限不应该大于下限！"));
    r.values = {rate, from, to};
    r.summary = QStringLiteral("折扣率%1，等级区间%2至%3")
                    .arg(QString::number(rate, 'f', 2), money2(from), money2(to));
    return r;
};

const auto readStoredValue = [](const auto& a) {
    TypeRow r{checkedId(a.AID), checkedName(a.AC_B_Name, kStoredValueKind), {}, {}};
    const std::int32_t cardClass = a.AC_Class;
    if (cardClass != 1 && cardClass != 2)
        refuse(TypeRefusal::InvalidValue,
               QStringLiteral("储值卡种类只能是1（存款优惠）或2（消费金额转现金）！"));
    double percent = a.AC_Percent;
    if (percent == 0.0) percent = 1.0; // a rate left at 0 means no bonus
    if (!(std::isfinite(percent) && percent > 0.0))
        refuse(TypeRefusal::InvalidValue, QStringLiteral("存款优惠比例不能小于0！"));
    const Currency threshold = checkedMoney(a.AC_Add, QStringLiteral("单次消费金额"));
    const Currency credit = checkedMoney(a.AC_Encouragement, QStringLiteral("向卡内存入金额"));
    const QString note = a.AC_Bz;
    r.values = {std::int64_t(cardClass), percent, threshold, credit, note};
    r.summary = QStringLiteral("%1，%2").arg(
        cardClass == 1 ? QStringLiteral("存款优惠") : QStringLiteral("消费金额转现金"), note);
    return r;
};

const auto readCount = [](const auto& a) {
    TypeRow r{checkedId(a.AID), checkedName(a.AName, kCountKind), {}, {}};
    const Currency price = checkedMoney(a.APay, QStringLiteral("计次卡交费金额"));
    const std::int32_t uses = a.ACounts;
    if (uses < 0) refuse(TypeRefusal::InvalidValue, QStringLiteral("计次卡可使用次数不能小于0！"));
    const QString note = a.ANote;
    r.values = {price, std::int64_t(uses), note};
    r.summary = note;
    return r;
};

// ---- statements ---------------------------------------------------------------------------------

std::string insertSql(const CardKind& k) {
    std::string columns = std::string("id,") + k.nameColumn;
    std::string marks = "?,?";
    for (const char* c : k.valueColumns) {
        columns += std::string(",") + c;
        marks += ",?";
    }
    return std::string("insert into ") + k.table + "(" + columns + ") values(" + marks + ")";
}

std::string updateSql(const CardKind& k) {
    std::string sets = std::string(k.nameColumn) + "=?";
    for (const char* c : k.valueColumns)
        sets += std::string(",") + c + "=?";
    return std::string("update ") + k.table + " set " + sets + " where id=?";
}

void refuseTakenName(db::Connection& db, const CardKind& k, const TypeRow& r) {
    const auto sql = std::string("select id from ") + k.table + " where " + k.nameColumn + "=? and id<>?";
    if (!db.query(sql, {r.name, r.id}).isEmpty())
        refuse(TypeRefusal::NameInUse, QStringLiteral("%1“%2”已经存在，请换一个名称！").arg(k.label, r.name));
}

void refuseTakenId(db::Connection& db, const CardKind& k, const QString& id) {
    if (!db.query(std::string("select id from ") + k.table + " where id=?", {id}).isEmpty())
        refuse(TypeRefusal::IdInUse, QStringLiteral("%1编号“%2”已经存在，请稍后再保存！").arg(k.label, id));
}

QString storedName(db::Connection& db, const CardKind& k, const QString& id) {
    DataSet ds = db.query(std::string("select ") + k.nameColumn + " from " + k.table + " where id=?", {id});
    if (ds.isEmpty())
        refuse(TypeRefusal::RowGone,
               QStringLiteral("要修改的%1（编号“%2”）已经不存在，可能已被删除！").arg(k.label, id));
    return ds.field(0).asString();
}

// The new name follows into every member (and level price) that used the old one.
QString carryRename(db::Connection& db, const CardKind& k, const QString& oldName, const QString& newName) {
    const auto members =
        db.execute(std::string("update Member set ") + k.nameColumn + "=? where " + k.nameColumn + "=?",
                   {newName, oldName});
    QString note = QStringLiteral("，%1名会员随之改名").arg(members);
    if (k.hasLevelPrices) {
        // Prices left behind under the new name belong to a level deleted long ago.
        db.execute("delete from Grade_Rebate where C_R_Name=?", {newName});
        const auto prices =
            db.execute("update Grade_Rebate set C_R_Name=? where C_R_Name=?", {newName, oldName});
        note += QStringLiteral("，%1条商品等级价随之改名").arg(prices);
    }
    return note;
}

db::SqlParams rowParams(const db::SqlParams& head, const db::SqlParams& values, const db::SqlParams& tail) {
    db::SqlParams out = head;
    out.insert(out.end(), values.begin(), values.end());
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// Card types are changed from the settings, by the operator signed in there.
QString operatorOf(const CallContext& ctx) {
    return operatorFor(ctx, QString());
}

void addType(CallContext& ctx, const CardKind& k, const TypeRow& r) {
    db::Transaction t(ctx.db);
    refuseTakenId(ctx.db, k, r.id);
    refuseTakenName(ctx.db, k, r);
    ctx.db.execute(insertSql(k), rowParams({r.id, r.name}, r.values, {}));
    writeWorkLog(ctx.db, QStringLiteral("增加%1：%2（%3）").arg(k.label, r.name, r.summary), operatorOf(ctx));
    t.commit();
}

void updateType(CallContext& ctx, const CardKind& k, const TypeRow& r) {
    db::Transaction t(ctx.db);
    const QString oldName = storedName(ctx.db, k, r.id);
    refuseTakenName(ctx.db, k, r);
    ctx.db.execute(updateSql(k), rowParams({r.name}, r.values, {r.id}));
    QString content = QStringLiteral("修改%1：%2（%3）").arg(k.label, r.name, r.summary);
    if (oldName != r.name)
        content += QStringLiteral("，由“%1”改名为“%2”").arg(oldName, r.name) +
                   carryRename(ctx.db, k, oldName, r.name);
    writeWorkLog(ctx.db, content, operatorOf(ctx));
    t.commit();
}

using RowWriter = void (*)(CallContext&, const CardKind&, const TypeRow&);

// A card-type method: 0 when saved; a refusal is logged with its reason and answered with its code.
template <MethodArgs A, typename RowReader>
void addTypeMethod(MethodTable& t, const CardKind& kind, RowReader read, RowWriter write) {
    t.add<A>([&kind, read, write](CallContext& ctx, A& a) -> std::int32_t {
        try {
            write(ctx, kind, read(a));
            return kOk;
        } catch (const Refused& r) {
            return loggedRefusal(ctx, r, members::kRefusedWithText);
        }
    });
}

// ---- deleting a type, reading the types ---------------------------------------------------------

// A type that members still carry stays: deleting it would leave them on a name nothing prices.
// A level takes its goods' level prices with it.
void deleteType(CallContext& ctx, const CardKind& k, const QString& rawId, const QString& inUseText) {
    requireRight(ctx, RightArea::Sys_Setup, rights::kCardTypes);
    const QString id = checkedId(rawId);
    DataSet row =
        ctx.db.query(std::string("select ") + k.nameColumn + " from " + k.table + " where id=?", {id});
    if (row.isEmpty())
        refuse(TypeRefusal::RowGone, QStringLiteral("要删除的%1（编号“%2”）已经不存在！").arg(k.label, id));
    const QString name = row.field(0).asString();
    const int users =
        ctx.db.scalar(std::string("select count(*) from Member where ") + k.nameColumn + "=?", {name})
            .toInt();
    if (users > 0) refuse(TypeRefusal::TypeInUse, QStringLiteral("%1（%2名会员）").arg(inUseText).arg(users));
    ctx.db.execute(std::string("delete from ") + k.table + " where id=?", {id});
    QString content = QStringLiteral("删除%1：%2").arg(k.label, name);
    if (k.hasLevelPrices) {
        const auto prices = ctx.db.execute("delete from Grade_Rebate where C_R_Name=?", {name});
        if (prices > 0) content += QStringLiteral("，%1条商品等级价随之删除").arg(prices);
    }
    writeWorkLog(ctx.db, content, operatorOf(ctx));
}

std::int32_t deleteLevel(CallContext& ctx, args::DeleteRebate_CardByID& a) {
    return withLoggedCode(ctx, [&] {
        deleteType(ctx, kLevelKind, a.AID, QStringLiteral("该会员等级已经有会员在使用，不能删除！"));
    });
}

std::int32_t deleteStoredValueType(CallContext& ctx, args::DeleteBank_CardByID& a) {
    return withLoggedCode(ctx, [&] {
        deleteType(ctx, kStoredValueKind, a.AID, QStringLiteral("该优惠种类已经有会员在使用，不能删除！"));
    });
}

std::int32_t deleteCountType(CallContext& ctx, args::DeleteDeGree_CardByID& a) {
    return withLoggedCode(ctx, [&] {
        deleteType(ctx, kCountKind, a.AID, QStringLiteral("该计次卡类型已经有会员在使用，不能删除！"));
    });
}

// Every row of a type table, in the order of their ids (the order they were added in).
DataSet allTypes(CallContext& ctx, const CardKind& k) {
    return ctx.db.query(std::string("select * from ") + k.table + " order by id");
}

std::int32_t getAllLevels(CallContext& ctx, args::GetAllRebate_CardInfo& a) {
    a.v1 = RemoteVariant(allTypes(ctx, kLevelKind));
    return kOk;
}

std::int32_t getAllStoredValueTypes(CallContext& ctx, args::GetAllBank_Cardnfo& a) {
    a.v1 = RemoteVariant(allTypes(ctx, kStoredValueKind));
    return kOk;
}

std::int32_t getAllCountTypes(CallContext& ctx, args::GetAllDegreeInfo& a) {
    a.v1 = RemoteVariant(allTypes(ctx, kCountKind));
    return kOk;
}

// One column of the type of that name: no row when there is no such type.
DataSet typeField(CallContext& ctx, const CardKind& k, const char* column, const QString& name) {
    return ctx.db.query(std::string("select ") + column + " from " + k.table + " where " + k.nameColumn +
                            "=?",
                        {name.trimmed()});
}

QString textOf(DataSet field) {
    return field.isEmpty() ? QString() : field.field(0).asString();
}

// A number (money read as its value); `absent` when there is no such type or no value.
double numberOf(DataSet field, double absent) {
    return field.isEmpty() || field.field(0).isNull() ? absent : field.field(0).asFloat();
}

QString getStoredValueNote(CallContext& ctx, args::GetBzByBName& a) {
    return textOf(typeField(ctx, kStoredValueKind, "C_Bz", a.AC_B_Name));
}

// The deposit factor; 1 (no bonus) for a name that is no type.
double getStoredValuePercent(CallContext& ctx, args::GetPercentByBName& a) {
    return numberOf(typeField(ctx, kStoredValueKind, "C_Percent", a.AC_B_Name), 1.0);
}

QString getCountNote(CallContext& ctx, args::GetBzByDName& a) {
    return textOf(typeField(ctx, kCountKind, "C_Bz", a.AC_D_Name));
}

double getCountPrice(CallContext& ctx, args::GetExpenditureByDName& a) {
    return numberOf(typeField(ctx, kCountKind, "C_Expenditure", a.AC_D_Name), 0.0);
}

std::int32_t getCountUses(CallContext& ctx, args::GetC_DegreeByDName& a) {
    return std::int32_t(numberOf(typeField(ctx, kCountKind, "C_Degree", a.AC_D_Name), 0.0));
}

// The level's price factor; 1 (no discount) for a name that is no level, as the counter charges.
double getLevelRate(CallContext& ctx, args::GetRebateByC_R_Name& a) {
    return numberOf(typeField(ctx, kLevelKind, "C_Rebate", a.AC_R_Name), 1.0);
}

// The level's spending per point in whole yuan, as the points deduction divides by it; 0 for a
// name that is no level.
std::int32_t getLevelPointsRate(CallContext& ctx, args::GetXIntegral& a) {
    return std::int32_t(std::trunc(numberOf(typeField(ctx, kLevelKind, "jfje", a.AName), 0.0)));
}

// What one purchase of czkxf credits back to a card of the stored-value type C_Name.
Currency getSpendBack(CallContext& ctx, args::UpdateBank_Card& a) {
    return checkout::spendBack(ctx.db, a.C_Name.trimmed(), a.czkxf);
}

// The level's spending per point, set from the points settings.
std::int32_t setLevelPointsRate(CallContext& ctx, args::UpdateRebate_jfjeByID& a) {
    return withLoggedCode(ctx, [&] {
        requireRight(ctx, RightArea::Sys_Setup, rights::kPointsRules);
        const QString id = checkedId(a.AID);
        if (a.Ajfje < 0) refuse(TypeRefusal::InvalidValue, QStringLiteral("多少元积一分不能小于0！"));
        DataSet row = ctx.db.query("select C_R_Name from Rebate_Card where id=?", {id});
        if (row.isEmpty())
            refuse(TypeRefusal::RowGone, QStringLiteral("折扣卡等级（编号“%1”）已经不存在！").arg(id));
        ctx.db.execute("update Rebate_Card set jfje=? where id=?", {double(a.Ajfje), id});
        writeWorkLog(
            ctx.db,
            QStringLiteral("设置等级积分：%1每消费%2元积1分").arg(row.field(0).asString()).arg(a.Ajfje),
            operatorOf(ctx));
    });
}

// Every member with AutoUp moves to the level of his band.
std::int32_t applyLevelUpgradeMethod(CallContext& ctx, args::ApplyLevelUpgrade& a) {
    try {
        const int changed = members::applyLevelUpgrade(ctx.db, QString(), operatorOf(ctx));
        a.Result_Str = changed == 0 ? QStringLiteral("会员自动升级完成，没有需要调整等级的会员。")
                                    : QStringLiteral("会员自动升级完成，共%1名会员调整了等级。").arg(changed);
        return kOk;
    } catch (const db::DatabaseError& e) {
        a.Result_Str = QStringLiteral("会员自动升级失败：") + QString::fromUtf8(e.what());
        return kFailed;
    }
}

} // namespace

void registerCardTypeMethods(MethodTable& t) {
    addTypeMethod<args::AddRebate_Card>(t, kLevelKind, readLevel, addType);
    addTypeMethod<args::UpdateRebate_CardByID>(t, kLevelKind, readLevel, updateType);
    addTypeMethod<args::AddBank_Card>(t, kStoredValueKind, readStoredValue, addType);
    addTypeMethod<args::UpdateBank_CardByID>(t, kStoredValueKind, readStoredValue, updateType);
    addTypeMethod<args::AddDegree_Card>(t, kCountKind, readCount, addType);
    addTypeMethod<args::UpdateDeGree_Card>(t, kCountKind, readCount, updateType);
    t.add(applyLevelUpgradeMethod);
    t.add(deleteLevel);
    t.add(deleteStoredValueType);
    t.add(deleteCountType);
    t.add(getAllLevels);
    t.add(getAllStoredValueTypes);
    t.add(getAllCountTypes);
    t.add(getStoredValueNote);
    t.add(getStoredValuePercent);
    t.add(getCountNote);
    t.add(getCountPrice);
    t.add(getCountUses);
    t.add(getLevelRate);
    t.add(getLevelPointsRate);
    t.add(getSpendBack);
    t.add(setLevelPointsRate);
}

} // namespace vs::server
