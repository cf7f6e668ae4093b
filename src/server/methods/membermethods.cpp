// Members, their cards, recharges and transfers.

#include "common/sqlquote.h"
#include "server/core/methodsupport.h"
#include "server/core/methodtable.h"
#include "server/members/cardchange.h"
#include "server/members/memberrecord.h"
#include "server/members/money.h"
#include "server/members/refusal.h"
#include "server/security/passwordhash.h"

namespace vs::server {

namespace {

using members::Refused;

constexpr std::int32_t kOk = kMethodOk;
constexpr std::int32_t kFailed = kMethodFailed;
constexpr std::int32_t kWrongPassword = 1;
constexpr std::int32_t kCannotVerify = 2;
constexpr int kWeChatPageSize = 20;
constexpr qsizetype kMaxPictureBytes = 4 * 1024 * 1024;

// A member refusal answers with its own code in Result_Str methods too.
template <typename Work> WireValue withReason(CallContext& ctx, Args& a, Work&& work) {
    return vs::server::withReason(ctx, a, RefusalResult::Code, std::forward<Work>(work));
}

// Update_Member_PC(var Result_Str, Hyxx)
WireValue updateMemberPc(CallContext& ctx, Args& a) {
    return withReason(ctx, a, [&] {
        if (!a.variant(1).isPacket()) throw Refused(kFailed, QStringLiteral("会员资料为空，无法保存！"));
        members::MemberRecord m = members::memberFromPacket(a.variant(1).packet());
        m.operatorName = operatorFor(ctx, m.operatorName);
        members::saveMember(ctx.db, m);
        writeWorkLog(ctx.db,
                     (m.isNew ? QStringLiteral("增加会员：%1（%2）") : QStringLiteral("修改会员：%1（%2）"))
                         .arg(m.id, m.name),
                     m.operatorName);
    });
}

// Update_Image(var Result_Str, M_id, v1): the photo's bytes, or nothing to clear it.
WireValue updateImage(CallContext& ctx, Args& a) {
    const QString card = a.text(1).trimmed();
    return withReason(ctx, a, [&] {
        const RemoteVariant& v = a.variant(2);
        if (v.isPacket()) throw Refused(kFailed, QStringLiteral("照片数据格式不正确！"));
        const QByteArray bytes = v.isBytes() ? v.bytes() : QByteArray();
        if (bytes.size() > kMaxPictureBytes)
            throw Refused(kFailed, QStringLiteral("照片太大（超过4MB），请选择较小的照片！"));
        if (card == members::kDefaultMember)
            throw Refused(kFailed, QStringLiteral("该会员是系统默认的会员，不能修改！"));
        if (!members::memberExists(ctx.db, card))
            throw Refused(kFailed, QStringLiteral("会员卡号“%1”不存在！").arg(card));
        if (bytes.isEmpty())
            ctx.db.execute("update Member set M_Picture=null where M_id=?", {card});
        else
            ctx.db.execute("update Member set M_Picture=? where M_id=?", {bytes, card});
        writeWorkLog(
            ctx.db,
            (bytes.isEmpty() ? QStringLiteral("清除会员照片：%1") : QStringLiteral("更新会员照片：%1"))
                .arg(card),
            operatorFor(ctx, QString()));
    });
}

DataSet weChatPage(db::Connection& db, const QString& query, int page) {
    const QString pattern = likeContainsPattern(query);
    DataSet rows = db.query(
        // lower() on both sides: SQLite's like ignores the case of Latin letters, PostgreSQL's does not
        "select OpenID,NickName,Sex,Province,City from WxUser where lower(NickName) like lower(?) escape "
        "'\\' or lower(OpenID) like lower(?) escape '\\' order by NickName,OpenID limit ? offset ?",
        {pattern, pattern, std::int64_t(kWeChatPageSize), std::int64_t(kWeChatPageSize) * std::max(page, 0)});
    DataSet out({{QStringLiteral("NickName"), FieldType::String, 100},
                 {QStringLiteral("Address"), FieldType::String, 100},
                 {QStringLiteral("OpenID"), FieldType::String, 50},
                 {QStringLiteral("Sex"), FieldType::String, 10}});
    for (rows.first(); !rows.eof(); rows.next())
        out.appendRowValues({rows.field(u"NickName").asString(),
                             rows.field(u"Province").asString() + rows.field(u"City").asString(),
                             rows.field(u"OpenID").asString(), rows.field(u"Sex").asString()});
    out.first();
    return out;
}

// Select_wxSelectUser(var Result_Str, str, wxSelect, var v1): one page of the shop's WeChat
// followers whose nickname or OpenID contains str; page 0 is the first.
WireValue selectWxSelectUser(CallContext& ctx, Args& a) {
    try {
        a.set(3, RemoteVariant(weChatPage(ctx.db, a.text(1).trimmed(), a.int32(2))));
        a.set(0, QString());
        return kOk;
    } catch (const db::DatabaseError& e) {
        a.set(0, QString::fromUtf8(e.what()));
        return kFailed;
    }
}

// DeleteMemberByID(AID, AMName, ACzy)
WireValue deleteMemberById(CallContext& ctx, Args& a) {
    const QString card = a.text(0).trimmed();
    return withCode(ctx, [&] {
        members::deleteMember(ctx.db, card);
        writeWorkLog(ctx.db, QStringLiteral("删除会员：%1（%2）").arg(card, a.text(1)),
                     operatorFor(ctx, a.text(2)));
    });
}

// ChangeCardNo(ANewCardNo, AOldCardNo, ABz, ACzy, AOldCardNo_ID)
WireValue changeCardNo(CallContext& ctx, Args& a) {
    const members::CardChange change{a.text(0).trimmed(), a.text(1).trimmed(), a.text(2),
                                     operatorFor(ctx, a.text(3)), a.text(4).trimmed()};
    return withCode(ctx, [&] { members::changeCardNumber(ctx.db, change); });
}

// Transfer(AFromCardNo, AToCardNo, ACzy, ABz, Chain_Name, AAmount)
WireValue transferMoney(CallContext& ctx, Args& a) {
    const members::TransferOrder order{
        a.text(0).trimmed(), a.text(1).trimmed(), operatorFor(ctx, a.text(2)),
        a.text(3),           a.text(4),           Currency::fromDouble(a.number(5))};
    return withCode(ctx, [&] { members::transfer(ctx.db, order); });
}

// Update_Member_Money_PC(var Result_Str, Hyxx): one recharge of the recharge screen.
WireValue updateMemberMoneyPc(CallContext& ctx, Args& a) {
    return withReason(ctx, a, [&] {
        if (!a.variant(1).isPacket()) throw Refused(kFailed, QStringLiteral("交费资料为空，无法保存！"));
        members::Recharge r = members::rechargeFromPacket(a.variant(1).packet());
        r.operatorName = operatorFor(ctx, r.operatorName);
        members::recharge(ctx.db, r);
    });
}

// VerifyMemberPassword(var Result_Str, M_id, Password): blanks typed around the password are
// ignored; a member without a password always passes.
WireValue verifyMemberPassword(CallContext& ctx, Args& a) {
    const QString card = a.text(1).trimmed();
    const std::string typed = a.text(2).trimmed().toStdString();
    DataSet r = ctx.db.query("select M_Pass from Member where M_id=?", {card});
    if (r.isEmpty()) {
        a.set(0, QStringLiteral("会员卡号“%1”不存在！").arg(card));
        return kCannotVerify;
    }
    const std::string stored = r.field(0).asString().toStdString();
    a.set(0, QString());
    if (stored.empty()) return kOk;
    if (!verifyPassword(stored, typed)) {
        db::Transaction t(ctx.db);
        writeWorkLog(ctx.db, QStringLiteral("会员密码验证失败：%1").arg(card), operatorFor(ctx, QString()));
        t.commit();
        a.set(0, QStringLiteral("密码不正确，请重新输入！"));
        return kWrongPassword;
    }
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
    t.add(MethodId::Update_Member_PC, updateMemberPc);
    t.add(MethodId::Update_Image, updateImage);
    t.add(MethodId::Select_wxSelectUser, selectWxSelectUser);
    t.add(MethodId::DeleteMemberByID, deleteMemberById);
    t.add(MethodId::ChangeCardNo, changeCardNo);
    t.add(MethodId::Transfer, transferMoney);
    t.add(MethodId::Update_Member_Money_PC, updateMemberMoneyPc);
    t.add(MethodId::VerifyMemberPassword, verifyMemberPassword);
}

} // namespace vs::server
