/*
 * Implements the member form's rules that need no window: the save-time checks, the "mm-dd"
 * birthday round trip, the one-row member packet, and the SQL texts the form runs to load a
 * member, its sub-cards, its photo and the introducer candidates. checkMember stops at the first
 * failing check, so the order of its tests decides which message and focus the operator sees. Only
 * its last test reaches the server, through the anyRow callback. Each member id and document
 * number placed in a query goes through sqlQuote; the introducer search text goes through
 * sqlContainsAny.
 */
#include "memberformlogic.h"

#include "common/sqlquote.h"

#include <QDate>

namespace vs::client::memberform {

namespace {

const QString kInfo = QStringLiteral("系统信息");
const QString kError = QStringLiteral("错误");

// Zero-pads to two digits in base 10: 3 gives "03", 12 gives "12".
QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Reads length characters starting at from and trims them. Text that is not a number, including a
// string too short (mid then yields an empty string), gives 0 instead of failing.
int numberAt(const QString& text, int from, int length) {
    bool ok = false;
    const int n = text.mid(from, length).trimmed().toInt(&ok);
    return ok ? n : 0;
}

// String fields carry a width; fields made by typed get size 0.
FieldDef text(const char* name, int size) {
    return FieldDef{QString::fromLatin1(name), FieldType::String, size};
}
FieldDef typed(const char* name, FieldType type) {
    return FieldDef{QString::fromLatin1(name), type, 0};
}

} // namespace

std::optional<QString> birthdayText(int month, int day) {
    // 0/0 means no birthday and returns an empty string, which is a value, so checkMember lets it
    // pass. A lone 0, as in month 0 with day 5, goes on to the date test and fails.
    if (month == 0 && day == 0) return QString();
    // The year 2000 is a leap year, so 2/29 gives "02-29", while 2/30, 4/31 or 13/1 give nullopt.
    if (!QDate::isValid(2000, month, day)) return std::nullopt;
    return twoDigits(month) + u'-' + twoDigits(day);
}

MonthDay splitBirthday(const QString& stored) {
    // Reads fixed positions: "05-09" gives month 5, day 9. An empty string gives 0/0, which
    // birthdayText turns back into an empty string.
    return MonthDay{numberAt(stored, 0, 2), numberAt(stored, 3, 2)};
}

QString credentialsQuery(const QString& credentials, bool editing, const QString& cardNo) {
    QString sql =
        QStringLiteral("select M_Credentials from Member where M_Credentials=") + sqlQuote(credentials);
    // When editing, the member's own row is excluded, so keeping an unchanged document number does
    // not count as a duplicate.
    if (editing) sql += QStringLiteral(" and M_id<>") + sqlQuote(cardNo);
    return sql;
}

std::optional<CheckFailure> checkMember(const CheckInput& in,
                                        const std::function<bool(const QString&)>& anyRow) {
    if (in.cardNo.trimmed().isEmpty())
        return CheckFailure{QStringLiteral("会员卡号不能为空，请重新输入！"), kInfo, Focus::CardNo};
    if (in.name.trimmed().isEmpty())
        return CheckFailure{QStringLiteral("会员姓名不能为空，请重新输入！"), kInfo, Focus::Name};
    // Index 0 of each list is "不使用", so a value of 0 or less (-1 when nothing is selected) means
    // that list is unused.
    if (in.levelIndex <= 0 && in.bankIndex <= 0 && in.degreeIndex <= 0)
        return CheckFailure{QStringLiteral("折扣、储值卡、计次卡至少要选择一种！"), kInfo, Focus::Level};
    // Compared exactly, without trimming, so two entries that differ only in spaces fail here.
    if (in.password != in.confirm)
        return CheckFailure{QStringLiteral("两次输入的密码不相同，请重新输入！"), kError, Focus::Confirm};
    if (!birthdayText(in.birthMonth, in.birthDay))
        return CheckFailure{QStringLiteral("请输入正确的会员生日！"), kError, Focus::Month};
    // Only a non-blank document number reaches anyRow, and the untrimmed text goes into the query.
    // An exception thrown by anyRow passes out of checkMember.
    if (!in.credentials.trimmed().isEmpty() &&
        anyRow(credentialsQuery(in.credentials, in.editing, in.cardNo)))
        return CheckFailure{QStringLiteral("证件号码已经存在，请重新输入！"), kError, Focus::Credentials};
    return std::nullopt;
}

QList<FieldDef> memberPacketFields() {
    return {
        text("M_id", 50),
        text("M_Name", 50),
        text("M_Shorthand", 50),
        text("Add_Data", 50),
        text("C_R_Name", 50),
        text("C_B_Name", 50),
        text("C_D_Name", 50),
        typed("M_Integral", FieldType::Integer),
        typed("M_Money", FieldType::Currency),
        typed("M_Consume", FieldType::Currency),
        typed("M_Degree", FieldType::Integer),
        text("M_Tel", 100),
        text("M_Address", 200),
        text("M_Credentials", 150),
        typed("M_State", FieldType::Integer),
        typed("M_Bz", FieldType::Memo),
        text("M_Sex", 50),
        text("M_Birthday", 50),
        typed("BirState", FieldType::Integer),
        text("End_Data", 50),
        typed("AutoUp", FieldType::Boolean),
        text("Use_ID", 50),
        text("M_Pass", 50),
        text("U_Name", 50),
        text("M_Introducer", 50),
        typed("Remain_Money", FieldType::Currency),
        text("EndConsume", 50),
        typed("UpdateZT", FieldType::Integer),
        text("C_Name", 50),
        text("Chain_IC", 100),
        text("ygmc", 50),
        typed("zt", FieldType::Integer),
        text("C_M_ID", 1000),
        text("OpenID", 50),
        text("NickName", 50),
    };
}

DataSet memberPacket(const MemberRecord& r) {
    // Exactly one row is appended. Fields absent from the list below, such as M_Shorthand,
    // M_Consume, Remain_Money, EndConsume, UpdateZT and Chain_IC, are not set here.
    DataSet ds(memberPacketFields());
    ds.append();
    auto set = [&](const char* field, const QVariant& v) {
        ds.field(QString::fromLatin1(field)).setValue(v);
    };
    set("M_id", r.cardNo);
    set("Use_ID", r.useId);
    set("M_Name", r.name);
    set("C_R_Name", r.levelName);
    set("C_B_Name", r.bankName);
    set("C_D_Name", r.degreeName);
    // M_Pass is set only when a password is to be sent; when editing without a typed password it
    // stays as appended.
    if (r.password) set("M_Pass", *r.password);
    set("AutoUp", r.autoUp);
    set("M_State", r.state);
    set("End_Data", r.endDate);
    set("M_Sex", r.sex);
    set("Add_Data", r.addDate);
    set("BirState", r.birthKind);
    set("M_Birthday", r.birthday);
    set("M_Tel", r.tel);
    set("M_Credentials", r.credentials);
    set("M_Address", r.address);
    set("M_Bz", r.remark);
    set("U_Name", r.operatorName);
    set("M_Introducer", r.introducer);
    set("ygmc", r.employee);
    set("M_Integral", r.points);
    set("M_Money", QVariant::fromValue(r.balance));
    set("M_Degree", r.uses);
    set("C_Name", r.branch);
    set("C_M_ID", r.subCards);
    set("OpenID", r.openId);
    set("NickName", r.nickName);
    set("zt", r.zt);
    return ds;
}

std::optional<QString> passwordToSend(const QString& typed, bool editing) {
    // Trimmed before deciding. While editing, a password of only spaces counts as none; when
    // adding, an empty string is sent.
    const QString password = typed.trimmed();
    if (editing && password.isEmpty()) return std::nullopt;
    return password;
}

bool passwordIsSet(const QString& fromServer) {
    // Any non-empty value, the mask included, means a password is set.
    return !fromServer.isEmpty();
}

QString subCardText(const QStringList& lines) {
    // Trimmed as a whole, so blank lines at the ends vanish and inner ones stay: {"A1","A2",""}
    // gives "A1\r\nA2".
    return lines.join(QStringLiteral("\r\n")).trimmed();
}

QString depositQuestion(Currency balance) {
    // The balance is shown with two decimals.
    return QStringLiteral("交费金额为：") + balance.toString(2) + QStringLiteral("元。是否确定本次收费？");
}

MemberMoneyReceipt openingDepositReceipt(const QString& cardNo, const QString& name, Currency balance) {
    MemberMoneyReceipt r;
    r.hykh = cardNo;
    r.hyxm = name;
    // Both the card amount and the paid amount are the opening balance.
    r.knje = balance;
    r.jfje = balance;
    return r;
}

QString introducerQuery(const QString& search, const QString& editedCard) {
    QString sql =
        QStringLiteral("select M_id,M_Name,C_B_Name,C_D_Name,C_R_Name,M_Degree from Member where M_id<>") +
        sqlQuote(editedCard);
    // An empty search lists every member except the edited card.
    if (!search.isEmpty())
        sql += QStringLiteral(" and ") + sqlContainsAny({u"M_id", u"M_Name", u"M_Shorthand"}, search);
    return sql;
}

QString memberQuery(const QString& memberId) {
    return QStringLiteral("select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Money,"
                          "M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,"
                          "M_Credentials,M_Address,M_Bz,ygmc,OpenID,NickName,M_Introducer "
                          "from Member where M_id=") +
           sqlQuote(memberId);
}

QString memberNameQuery(const QString& memberId) {
    return QStringLiteral("select M_name from Member where M_Id=") + sqlQuote(memberId);
}

QString subCardsQuery(const QString& memberId) {
    return QStringLiteral("select C_M_ID from Child_Member where M_ID=") + sqlQuote(memberId);
}

QString memberPhotoQuery(const QString& memberId) {
    return QStringLiteral("select M_Picture from Member where M_id=") + sqlQuote(memberId);
}

} // namespace vs::client::memberform
