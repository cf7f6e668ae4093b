// The typed member methods beside the member form's packet: adding and updating a member from
// plain arguments, his photo, his sub-cards, stored-value and count-card payments, and the lookups
// of members. They run the same rules as Update_Member_PC, Update_Image and
// Update_Member_Money_PC.
//
// The methods that answer with a number only give 0 when done and a negative vs::Refusal when
// refused (nothing changed); a refusal of the shared member rules that has no code of its own
// answers MemberRefused or PaymentRefused, and its reason goes to the server's log.

#include "common/callerinput.h"
#include "common/datetext.h"
#include "common/refusals.h"
#include "server/core/clientsql.h"
#include "server/core/methodsupport.h"
#include "server/members/memberrecord.h"
#include "server/members/money.h"
#include "server/methods/methods.h"
#include "server/methods/reportsupport.h"
#include "server/points/countconsume.h"
#include "server/rules/refusal.h"

#include <QDate>
#include <algorithm>
#include <limits>

namespace vs::server {

namespace {

using members::Refused;

// A member list is read a page at a time when the caller asks for a page.
constexpr int kMemberPageSize = 100;

// ---- adding and updating ----------------------------------------------------------------------

// The fields both methods name alike.
template <typename A> members::MemberRecord recordOf(const A& a) {
    members::MemberRecord m;
    m.useId = a.Use_ID.trimmed();
    m.name = a.M_Name.trimmed();
    m.addDate = a.Add_Data.trimmed().isEmpty() ? todayText() : a.Add_Data.trimmed();
    m.level = a.C_R_Name.trimmed();
    m.storedValueType = a.C_B_Name.trimmed();
    m.countType = a.C_D_Name.trimmed();
    m.password = a.M_Pass.trimmed();
    m.endDate = a.End_Data.trimmed();
    m.sex = a.M_Sex;
    m.birthday = a.M_Birthday.trimmed();
    m.tel = a.M_Tel;
    m.credentials = a.M_Credentials;
    m.address = a.M_Address;
    m.remark = a.M_Bz.trimmed();
    m.introducer = a.M_Introducer.trimmed();
    m.staff = a.ygmc;
    m.autoUp = a.AutoUp;
    m.state = a.M_State;
    m.birthdayKind = a.BirState;
    return m;
}

void save(CallContext& ctx, const members::MemberRecord& m) {
    members::requireSomeCardType(m);
    members::KnownCardTypes(ctx.db).check(m);
    members::saveMember(ctx.db, m);
    writeWorkLog(ctx.db,
                 (m.isNew ? QStringLiteral("增加会员：%1（%2）") : QStringLiteral("修改会员：%1（%2）"))
                     .arg(m.id, m.name),
                 m.operatorName);
}

// A new member with his opening points, balance and uses (the balance recorded as a payment).
// His accumulated consumption, carried remainder and last consumption start empty: only sales
// change them. The branch code follows the branch name.
std::int32_t addMember(CallContext& ctx, args::AddMember& a) {
    members::MemberRecord m = recordOf(a);
    m.isNew = true;
    m.id = a.M_id.trimmed();
    m.points = a.M_Integral;
    m.uses = a.M_Degree;
    m.balance = callerMoney(a.M_Money);
    m.branch = a.C_Name.trimmed();
    m.operatorName = operatorFor(ctx, a.U_Name);
    return withLoggedCode(
        ctx,
        [&] {
            if (m.id == members::kDefaultMember)
                throw Refused(Refusal::DefaultMember, QStringLiteral("该会员是系统默认的会员，不能修改！"));
            if (members::memberExists(ctx.db, m.id) || !members::mainCardOfSubCard(ctx.db, m.id).isEmpty())
                throw Refused(Refusal::NumberInUse, QStringLiteral("会员卡号“%1”已经被使用！").arg(m.id));
            if (m.points < 0) throw Refused(Refusal::InvalidValue, QStringLiteral("会员积分不能为负数！"));
            save(ctx, m);
        },
        std::int32_t(Refusal::MemberRefused));
}

// The member's own columns as the edit form changes them; money, points, uses, branch, sub-cards
// and the WeChat binding stay. An empty password keeps the stored one.
std::int32_t updateMemberById(CallContext& ctx, args::UpdateMemberByID& a) {
    members::MemberRecord m = recordOf(a);
    m.isNew = false;
    m.id = a.ID.trimmed();
    m.operatorName = operatorFor(ctx, a.U_Name);
    return withLoggedCode(
        ctx,
        [&] {
            if (m.id == members::kDefaultMember)
                throw Refused(Refusal::DefaultMember, QStringLiteral("该会员是系统默认的会员，不能修改！"));
            DataSet kept = ctx.db.query("select OpenID,NickName from Member where M_id=?", {m.id});
            if (kept.isEmpty())
                throw Refused(Refusal::UnknownCard, QStringLiteral("会员卡号“%1”不存在！").arg(m.id));
            m.openId = kept.field(u"OpenID").asString();
            m.nickName = kept.field(u"NickName").asString();
            m.subCards = members::subCardsOf(ctx.db, m.id);
            save(ctx, m);
        },
        std::int32_t(Refusal::MemberRefused));
}

// ---- photo ------------------------------------------------------------------------------------

void storePicture(CallContext& ctx, const QString& card, const RemoteVariant& v) {
    if (v.isPacket()) throw Refused(Refusal::BadPicture, QStringLiteral("照片数据格式不正确！"));
    members::setPicture(ctx.db, card, v.isBytes() ? v.bytes() : QByteArray(), operatorFor(ctx, QString()));
}

// M_Picture holds the JPEG's bytes; nothing clears the photo.
std::int32_t updateMemberPictureById(CallContext& ctx, args::UpdateMemberPictureByID& a) {
    return withLoggedCode(
        ctx, [&] { storePicture(ctx, a.AID.trimmed(), a.M_Picture); }, std::int32_t(Refusal::BadPicture));
}

std::int32_t clearMemberPictureById(CallContext& ctx, args::ClearMemberPictureByID& a) {
    return withLoggedCode(
        ctx, [&] { storePicture(ctx, a.AID.trimmed(), RemoteVariant()); }, std::int32_t(Refusal::BadPicture));
}

// p_id is the member's card number.
std::int32_t clearImage(CallContext& ctx, args::Clear_Image& a) {
    return withReason(ctx, a.Result_Str, RefusalResult::Failed,
                      [&] { storePicture(ctx, a.p_id.trimmed(), RemoteVariant()); });
}

// ---- sub-cards --------------------------------------------------------------------------------

// AChildren: one sub-card number or several, one per line.
std::int32_t addChildMember(CallContext& ctx, args::AddChildMember& a) {
    const QString card = a.AMID.trimmed();
    const QStringList subs = members::splitSubCards(a.AChildren);
    return withLoggedCode(
        ctx,
        [&] {
            if (subs.isEmpty()) throw Refused(Refusal::EmptyNumber, QStringLiteral("子卡号不能为空！"));
            members::addSubCards(ctx.db, card, subs);
            writeWorkLog(ctx.db, QStringLiteral("增加子卡：会员%1，子卡%2").arg(card, subs.join(u',')),
                         operatorFor(ctx, QString()));
        },
        std::int32_t(Refusal::NumberInUse));
}

// True when every number of AChildren (one per line) may become a new sub-card.
bool checkSubMemberCard(CallContext& ctx, args::CheckSubMemberCard& a) {
    return members::subCardsFree(ctx.db, members::splitSubCards(a.AChildren));
}

// Rows C_M_ID, Add_Data of the member's sub-cards.
std::int32_t getSubCardInfo(CallContext& ctx, args::GetSubCardInfo& a) {
    const QString card = a.AMID.trimmed();
    return answerRows(a.v1, [&] {
        if (!members::memberExists(ctx.db, card))
            throw Refused(Refusal::UnknownCard, QStringLiteral("会员卡号“%1”不存在！").arg(card));
        return ctx.db.query("select C_M_ID,Add_Data from Child_Member where M_ID=? order by C_M_ID", {card});
    });
}

// ---- payments ---------------------------------------------------------------------------------

QString branchOfOperator(CallContext& ctx, const QString& operatorName) {
    return ctx.db.scalar("select C_Name from Users where U_Name=?", {operatorName}).toString();
}

std::int32_t pay(CallContext& ctx, members::Recharge& r, const QString& namedOperator) {
    r.operatorName = operatorFor(ctx, namedOperator);
    return withLoggedCode(
        ctx,
        [&] {
            if (r.card == members::kDefaultMember)
                throw Refused(Refusal::DefaultMember, QStringLiteral("该会员是系统默认的会员，不能交费！"));
            if (!members::memberExists(ctx.db, r.card))
                throw Refused(Refusal::UnknownCard, QStringLiteral("会员卡号“%1”不存在！").arg(r.card));
            r.branch = branchOfOperator(ctx, r.operatorName);
            withCallerFigures([&] { members::recharge(ctx.db, r); });
        },
        std::int32_t(Refusal::PaymentRefused));
}

// ASSJE is the money taken, ACZJE what goes onto the card (the difference is the bonus); the
// balance the counter expects (AKnje) is the server's to work out.
std::int32_t storedRecharge(CallContext& ctx, args::StroedRecharge& a) {
    members::Recharge r;
    r.card = a.AMID.trimmed();
    r.kind = members::kStoredValuePayment;
    r.paid = callerMoney(a.ASSJE);
    const Currency credited = callerMoney(a.ACZJE);
    r.remark = a.ABz;
    if (r.paid < Currency() || credited < Currency()) return std::int32_t(Refusal::InvalidValue);
    r.bonus = withCallerFigures([&] { return credited - r.paid; });
    return pay(ctx, r, a.ACzy);
}

// ASSJE is the money taken and ACzcs the uses bought; the counter's package count (ACount) and
// the uses it expects (AHycs) are the server's to work out.
std::int32_t countRecharge(CallContext& ctx, args::CountRecharge& a) {
    members::Recharge r;
    r.card = a.AMID.trimmed();
    r.kind = members::kCountPayment;
    r.paid = callerMoney(a.ASSJE);
    r.uses = a.ACzcs;
    r.remark = a.ABz;
    if (r.paid < Currency() || r.uses < 0) return std::int32_t(Refusal::InvalidValue);
    return pay(ctx, r, a.ACzy);
}

// ---- lookups ----------------------------------------------------------------------------------

// Members, the walk-in customer not counted.
std::int32_t getMemberCount(CallContext& ctx, args::GetMemberCount&) {
    return ctx.db.scalar("select count(*) from Member where M_id<>?", {members::kDefaultMember}).toInt();
}

// The member's count-card consumptions of today, which the shop's daily limit counts.
std::int32_t getMemberConsumeCount(CallContext& ctx, args::GetMemberConsumeCount& a) {
    return points::countConsumptionsOn(ctx.db, a.AMID.trimmed(), QDate::currentDate());
}

// The name of the member of a card or sub-card number; empty when there is none.
QString getMemberNameById(CallContext& ctx, args::GetMemberNameByID& a) {
    QString card = a.AID.trimmed();
    if (!members::memberExists(ctx.db, card)) {
        const QString holder = members::mainCardOfSubCard(ctx.db, card);
        if (holder.isEmpty()) return {};
        card = holder;
    }
    return ctx.db.scalar("select M_Name from Member where M_id=?", {card}).toString();
}

const char kMemberListSql[] =
    "select %1 "
    "M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,"
    "M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,"
    "Remain_Money,OpenID,NickName,C_Name,ygmc,EndConsume from Member";

// The members for whom AWhere holds (one condition; empty: everyone) in card-number order, the
// password masked. APageNum 1 and up gives that page of 100; 0 or less every member. The
// progress callback, its message and AShow are not used.
std::int32_t getAllMemberInfo(CallContext& ctx, args::GetAllMemberInfo& a) {
    return answerRows(a.v1, [&] {
        requireConditionOnly(a.AWhere);
        const int page = std::max(0, int(a.APageNum));
        if (page > (std::numeric_limits<int>::max() / kMemberPageSize))
            throw Refused(Refusal::InvalidValue, refusalText(int(Refusal::InvalidValue)));
        QString sql = QString::fromLatin1(kMemberListSql)
                          .arg(page > 0 ? QStringLiteral("top %1").arg(page * kMemberPageSize) : QString());
        if (!a.AWhere.trimmed().isEmpty()) sql += QStringLiteral(" where (") + a.AWhere + u')';
        sql += QStringLiteral(" order by M_id");
        DataSet all = runClientQuery(ctx.db, sql);
        if (page == 0) return all;
        DataSet out(all.fields());
        for (int row = (page - 1) * kMemberPageSize; row < all.rowCount(); ++row) {
            std::vector<QVariant> values;
            for (int c = 0; c < all.fieldCount(); ++c)
                values.push_back(all.value(row, c));
            out.appendRowValues(std::move(values));
        }
        out.first();
        return out;
    });
}

} // namespace

void registerMemberRecordMethods(MethodTable& t) {
    t.add(addMember);
    t.add(updateMemberById);
    t.add(updateMemberPictureById);
    t.add(clearMemberPictureById);
    t.add(clearImage);
    t.add(addChildMember);
    t.add(checkSubMemberCard);
    t.add(getSubCardInfo);
    t.add(storedRecharge);
    t.add(countRecharge);
    t.add(getMemberCount);
    t.add(getMemberConsumeCount);
    t.add(getMemberNameById);
    t.add(getAllMemberInfo);
}

} // namespace vs::server
