#pragma once
// Operators and branches without windows: the rights tree's checks from the stored texts and
// the full-length texts from the checks, the editor's checks before saving, and the branch
// statements.

#include "common/operatorrights.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace vs::client::operators {

// ---- Rights tree ----

// The checks of an area's rights, one per position: checked where the stored text has '1';
// positions past the end of the text stay unchecked, characters past the area's rights are
// ignored.
std::vector<bool> rightsChecks(RightArea area, QStringView stored);
// The stored text of an area from its checks: full length, '1' for a check, '0' otherwise (a
// missing check counts as unchecked).
QString rightsText(RightArea area, const std::vector<bool>& checks);

// How an area's branch node shows its children.
enum class BranchCheck { Unchecked, Partial, Checked };
BranchCheck branchCheck(const std::vector<bool>& checks);

// The five texts in the order of kRightAreas (M_Consume, Member, Report, Goods, Sys_Setup).
using RightsTexts = std::array<QString, 5>;
// Texts of a rights row missing in part or whole, made full length.
RightsTexts fullRightsTexts(const RightsTexts& stored);

// ---- Operator editor ----

struct OperatorForm {
    QString id;           // empty when adding
    QString name;         // as typed
    QString password;     // as typed
    QString confirmation; // as typed
    bool branchChosen = false;
};

enum class FormField { Id, Name, Password, Branch };
struct FormProblem {
    QString text;
    FormField field;
};

// What stops the editor from saving, in the order the operator meets it: passwords that differ,
// no name, no branch. The name's uniqueness is asked of the database (nameCountSql).
std::optional<FormProblem> operatorFormProblem(const OperatorForm& form);
// The operator's rights row.
QString rightsRowSql(const QString& id);
// How many other operators have the trimmed name (the edited one does not count).
QString nameCountSql(const OperatorForm& form);

inline constexpr const char* kNameTaken = "操作员名称已经存在，不能重复！";
inline constexpr const char* kAdminNotDeleted = "admin为系统管理员不能删除！";
inline constexpr const char* kDeleteQuestion = "是否要删除该操作员?";
// The reason of a method's refusal: the shared list's text for its code, else the text the
// method sent back, else the code itself.
QString refusalReason(int result, const QString& resultText = {});

// ---- Own password ----

// The answers of ChangeOperatorPassword shown to the operator; empty for a change done.
inline constexpr int kPasswordChanged = 0;
inline constexpr int kPresentPasswordWrong = 1;

// ---- Branches ----

struct Branch {
    QString id, name, tel, address; // as typed
};
// No id, then no name (trimmed).
std::optional<FormProblem> branchProblem(const Branch& b);
QString branchExistsSql(const Branch& b);
QString insertBranchSql(const Branch& b);
QString updateBranchSql(const Branch& b);
QString deleteBranchSql(const QString& id);
inline constexpr const char* kBranchListSql = "select * from ChainSet";

} // namespace vs::client::operators
