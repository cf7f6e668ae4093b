/*
 * Holds the window-free rules for operators and branches. Rights texts become check lists and
 * back, each sized by the area's list of rights. The operator form and a branch are checked in a
 * fixed order. SQL text is built with the typed values trimmed and passed through sqlQuote.
 */
#include "operatorlogic.h"

#include "common/refusals.h"
#include "common/sqlquote.h"

#include <algorithm>

namespace vs::client::operators {

namespace {

// An area's count of rights sets the length of both its check list and its stored text.
std::size_t rightsCount(RightArea area) {
    return rightArea(area).rights.size();
}

FormProblem problem(const char* text, FormField field) {
    return {QString::fromUtf8(text), field};
}

} // namespace

std::vector<bool> rightsChecks(RightArea area, QStringView stored) {
    std::vector<bool> checks(rightsCount(area), false);
    // Reads only while both run: stored "10" for an area of four rights gives checked, unchecked,
    // unchecked, unchecked.
    for (std::size_t i = 0; i < checks.size() && qsizetype(i) < stored.size(); ++i)
        checks[i] = stored[qsizetype(i)] == u'1';
    return checks;
}

QString rightsText(RightArea area, const std::vector<bool>& checks) {
    // Starts all '0' at full length, so checks past the area's rights are dropped and missing ones
    // stay '0'.
    QString text(qsizetype(rightsCount(area)), u'0');
    for (std::size_t i = 0; i < checks.size() && qsizetype(i) < text.size(); ++i)
        if (checks[i]) text[qsizetype(i)] = u'1';
    return text;
}

BranchCheck branchCheck(const std::vector<bool>& checks) {
    // An empty list has none on and counts as unchecked.
    const auto on = std::count(checks.begin(), checks.end(), true);
    if (on == 0) return BranchCheck::Unchecked;
    return std::size_t(on) == checks.size() ? BranchCheck::Checked : BranchCheck::Partial;
}

RightsTexts fullRightsTexts(const RightsTexts& stored) {
    RightsTexts out;
    for (std::size_t i = 0; i < kRightAreas.size(); ++i)
        out[i] = fullRightsText(kRightAreas[i], stored[i]);
    return out;
}

std::optional<FormProblem> operatorFormProblem(const OperatorForm& form) {
    // Passwords are compared first, trimmed; a blank name with differing passwords reports only
    // the password.
    if (form.password.trimmed() != form.confirmation.trimmed())
        return problem("两次输入的密码不正确，请重新输入！", FormField::Password);
    if (form.name.trimmed().isEmpty()) return problem("操作员名称不能为空！", FormField::Name);
    if (!form.branchChosen) return problem("请选择操作员的所属分店！", FormField::Branch);
    return std::nullopt;
}

QString rightsRowSql(const QString& id) {
    return QStringLiteral("select * from UserPopedom where u_id=") + sqlQuote(id);
}

QString nameCountSql(const OperatorForm& form) {
    QString sql = QStringLiteral("select count(*) from Users where U_Name=") + sqlQuote(form.name.trimmed());
    // When editing, the operator's own row is left out, so keeping his name is no clash.
    if (!form.id.isEmpty()) sql += QStringLiteral(" and id<>") + sqlQuote(form.id);
    return sql;
}

QString refusalReason(int result, const QString& resultText) {
    // The shared list's text wins, then the method's own text; only with neither does the code
    // itself appear.
    if (const QString reason = refusalText(result); !reason.isEmpty()) return reason;
    if (!resultText.isEmpty()) return resultText;
    return QStringLiteral("操作未被服务器接受（返回值 %1）。").arg(result);
}

std::optional<FormProblem> branchProblem(const Branch& b) {
    if (b.id.trimmed().isEmpty()) return problem("分店编号不能为空，请重新输入！", FormField::Id);
    if (b.name.trimmed().isEmpty()) return problem("分店名称不能为空，请重新输入！", FormField::Name);
    return std::nullopt;
}

QString branchExistsSql(const Branch& b) {
    // The id is trimmed as the insert trims it, so the check looks for the id that would be
    // stored.
    return QStringLiteral("select id from ChainSet where id=") + sqlQuote(b.id.trimmed());
}

QString insertBranchSql(const Branch& b) {
    return QStringLiteral("insert into ChainSet (id,Chain_Name,Chain_TEL,Chain_Address) values (%1,%2,%3,%4)")
        .arg(sqlQuote(b.id.trimmed()), sqlQuote(b.name.trimmed()), sqlQuote(b.tel.trimmed()),
             sqlQuote(b.address.trimmed()));
}

QString updateBranchSql(const Branch& b) {
    return QStringLiteral("update ChainSet set Chain_Name=%1,Chain_TEL=%2,Chain_Address=%3 where id=%4")
        .arg(sqlQuote(b.name.trimmed()), sqlQuote(b.tel.trimmed()), sqlQuote(b.address.trimmed()),
             sqlQuote(b.id.trimmed()));
}

QString deleteBranchSql(const QString& id) {
    return QStringLiteral("delete from ChainSet where id=") + sqlQuote(id);
}

} // namespace vs::client::operators
