// Members, their cards, recharges and transfers.

#include "common/callerinput.h"
#include "common/sqlquote.h"
#include "server/core/methodsupport.h"
#include "server/members/cardchange.h"
#include "server/members/memberrecord.h"
#include "server/members/money.h"
#include "server/methods/methods.h"
#include "server/rules/refusal.h"
#include "server/security/passwordhash.h"

namespace vs::server {

namespace {

using members::Refused;

// Answer codes of verifyMemberPassword: 1 when the typed password does not match, 2 when the card
// number has no member row.
constexpr std::int32_t kOk = kMethodOk;
constexpr std::int32_t kFailed = kMethodFailed;
constexpr std::int32_t kWrongPassword = 1;
constexpr std::int32_t kCannotVerify = 2;
// Rows per page of weChatPage: page n skips 20·n rows, so page 2 starts at offset 40 and gives
// rows 41 to 60.
constexpr int kWeChatPageSize = 20;

// A member refusal answers with its own code in Result_Str methods too.
template <typename Work> std::int32_t withReason(CallContext& ctx, QString& resultStr, Work&& work) {
    // The qualified name is needed: unqualified, the call would find this local template again
    // instead of the four-argument overload.
    return vs::server::withReason(ctx, resultStr, RefusalResult::Code, std::forward<Work>(work));
}

// The packet's own operator is replaced by operatorFor, and the log text says adding or changing
// according to m.isNew once saveMember has run.
std::int32_t updateMemberPc(CallContext& ctx, args::Update_Member_PC& a) {
    return withReason(ctx, a.Result_Str, [&] {
        if (!a.Hyxx.isPacket()) throw Refused(kFailed, QStringLiteral("会员资料为空，无法保存！"));
        members::MemberRecord m = members::memberFromPacket(a.Hyxx.packet());
        m.operatorName = operatorFor(ctx, m.operatorName);
        members::saveMember(ctx.db, m);
        writeWorkLog(ctx.db,
                     (m.isNew ? QStringLiteral("增加会员：%1（%2）") : QStringLiteral("修改会员：%1（%2）"))
                         .arg(m.id, m.name),
                     m.operatorName);
    });
}

// v1 holds the photo's bytes, or nothing to clear it.
std::int32_t updateImage(CallContext& ctx, args::Update_Image& a) {
    // Trimmed before the work runs, so the stored card number never carries the caller's blanks.
    const QString card = a.M_id.trimmed();
    // Unlike the local withReason, a refusal here answers RefusalResult::Failed, not the refusal's
    // own code.
    return vs::server::withReason(ctx, a.Result_Str, RefusalResult::Failed, [&] {
        const RemoteVariant& v = a.v1;
        // Only a packet is refused; any variant that is not bytes, an empty one included, clears
        // the photo by storing an empty byte array.
        if (v.isPacket()) throw Refused(kFailed, QStringLiteral("照片数据格式不正确！"));
        members::setPicture(ctx.db, card, v.isBytes() ? v.bytes() : QByteArray(),
                            operatorFor(ctx, QString()));
    });
}

DataSet weChatPage(db::Connection& db, const QString& query, int page) {
    const QString pattern = likeContainsPattern(query);
    // The same pattern is bound twice, once for the nickname and once for the OpenID, and a
    // negative page is read as page 0.
    DataSet rows = db.query(
        // lower() on both sides: SQLite's like ignores the case of Latin letters, PostgreSQL's does not
        "select OpenID,NickName,Sex,Province,City from WxUser where lower(NickName) like lower(?) escape "
        "'\\' or lower(OpenID) like lower(?) escape '\\' order by NickName,OpenID limit ? offset ?",
        {pattern, pattern, std::int64_t(kWeChatPageSize), std::int64_t(kWeChatPageSize) * std::max(page, 0)});
    // Address joins Province and City with no separator, so a province "A" and a city "B" give
    // "AB".
    DataSet out({{QStringLiteral("NickName"), FieldType::String, 100},
                 {QStringLiteral("Address"), FieldType::String, 100},
                 {QStringLiteral("OpenID"), FieldType::String, 50},
                 {QStringLiteral("Sex"), FieldType::String, 10}});
    for (rows.first(); !rows.eof(); rows.next())
        out.appendRowValues({rows.field(u"NickName").asString(),
                             rows.field(u"Province").asString() + rows.field(u"City").asString(),
                             rows.field(u"OpenID").asString(), rows.field(u"Sex").asString()});
    // Rewinds the filled packet so the caller reads from its first row.
    out.first();
    return out;
}

// One page (wxSelect, 0 is the first) of the shop's WeChat followers whose nickname or OpenID
// contains str.
std::int32_t selectWxSelectUser(CallContext& ctx, args::Select_wxSelectUser& a) {
    // Only database errors become a failed answer with their text; any other exception leaves this
    // method.
    try {
        a.v1 = RemoteVariant(weChatPage(ctx.db, a.str.trimmed(), a.wxSelect));
        a.Result_Str.clear();
        return kOk;
    } catch (const db::DatabaseError& e) {
        a.Result_Str = QString::fromUtf8(e.what());
        return kFailed;
    }
}

std::int32_t deleteMemberById(CallContext& ctx, args::DeleteMemberByID& a) {
    const QString card = a.AID.trimmed();
    return withCode(ctx, [&] {
        // The member is deleted before the log row is written; the name in the log is the caller's
        // AMName, not read from the database.
        members::deleteMember(ctx.db, card);
        writeWorkLog(ctx.db, QStringLiteral("删除会员：%1（%2）").arg(card, a.AMName),
                     operatorFor(ctx, a.ACzy));
    });
}

std::int32_t changeCardNo(CallContext& ctx, args::ChangeCardNo& a) {
    // Field order of CardChange: new number, old number, remark, operator, then the old card's id.
    const members::CardChange change{a.ANewCardNo.trimmed(), a.AOldCardNo.trimmed(), a.ABz,
                                     operatorFor(ctx, a.ACzy), a.AOldCardNo_ID.trimmed()};
    return withCode(ctx, [&] { members::changeCardNumber(ctx.db, change); });
}

std::int32_t transferMoney(CallContext& ctx, args::Transfer& a) {
    const members::TransferOrder order{
        a.AFromCardNo.trimmed(), a.AToCardNo.trimmed(), operatorFor(ctx, a.ACzy), a.ABz, a.Chain_Name,
        callerMoney(a.AAmount)};
    // The amount is converted by callerMoney before the work runs; only the transfer itself runs
    // under withCallerFigures.
    return withCode(ctx, [&] { withCallerFigures([&] { members::transfer(ctx.db, order); }); });
}

// Hyxx holds one recharge of the recharge screen.
std::int32_t updateMemberMoneyPc(CallContext& ctx, args::Update_Member_Money_PC& a) {
    return withReason(ctx, a.Result_Str, [&] {
        if (!a.Hyxx.isPacket()) throw Refused(kFailed, QStringLiteral("交费资料为空，无法保存！"));
        members::Recharge r = members::rechargeFromPacket(a.Hyxx.packet());
        r.operatorName = operatorFor(ctx, r.operatorName);
        withCallerFigures([&] { members::recharge(ctx.db, r); });
    });
}

// Blanks typed around the password are ignored; a member without a password always passes.
std::int32_t verifyMemberPassword(CallContext& ctx, args::VerifyMemberPassword& a) {
    const QString card = a.M_id.trimmed();
    const std::string typed = a.Password.trimmed().toStdString();
    // Looked up by the trimmed card; no row means the password cannot be checked at all.
    DataSet r = ctx.db.query("select M_Pass from Member where M_id=?", {card});
    if (r.isEmpty()) {
        a.Result_Str = QStringLiteral("会员卡号“%1”不存在！").arg(card);
        return kCannotVerify;
    }
    const std::string stored = r.field(0).asString().toStdString();
    a.Result_Str.clear();
    // An empty stored hash accepts any typed text.
    if (stored.empty()) return kOk;
    if (!verifyPassword(stored, typed)) {
        // The failed attempt is logged in its own transaction and committed, so it stays even
        // though the call answers a refusal.
        db::Transaction t(ctx.db);
        writeWorkLog(ctx.db, QStringLiteral("会员密码验证失败：%1").arg(card), operatorFor(ctx, QString()));
        t.commit();
        a.Result_Str = QStringLiteral("密码不正确，请重新输入！");
        return kWrongPassword;
    }
    // After a match, a hash in an outdated form is replaced by a new hash of the same trimmed text
    // the caller typed.
    if (needsRehash(stored)) {
        db::Transaction t(ctx.db);
        ctx.db.execute("update Member set M_Pass=? where M_id=?",
                       {QString::fromStdString(hashPassword(typed)), card});
        t.commit();
    }
    return kOk;
}

} // namespace

void registerMemberMethods(MethodTable& t) {
    t.add(updateMemberPc);
    t.add(updateImage);
    t.add(selectWxSelectUser);
    t.add(deleteMemberById);
    t.add(changeCardNo);
    t.add(transferMoney);
    t.add(updateMemberMoneyPc);
    t.add(verifyMemberPassword);
}

} // namespace vs::server
