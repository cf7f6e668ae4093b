#pragma once
// Operators' rights: five areas, each a text of '0'/'1' with one character per right, stored in
// UserPopedom. The captions are those of the operator editor's rights tree.

#include <QString>
#include <QStringView>
#include <array>
#include <span>

namespace vs {

// The built-in operator: never deleted or renamed, his rights are never edited, he has them all.
inline const QString kAdminOperator = QStringLiteral("admin");

enum class RightArea { M_Consume = 1, Member = 2, Report = 3, Goods = 4, Sys_Setup = 5 };
inline constexpr std::array<RightArea, 5> kRightAreas = {
    RightArea::M_Consume, RightArea::Member, RightArea::Report, RightArea::Goods, RightArea::Sys_Setup};

struct RightAreaInfo {
    const char* column;                  // the UserPopedom column
    const char* caption;                 // the branch of the rights tree
    std::span<const char* const> rights; // captions of positions 1, 2, ...
};

const RightAreaInfo& rightArea(RightArea area);

// The right at position (counting from 1) of a rights text: '0' refuses; anything else grants,
// including a text too short to have that position (an operator without a rights row has all).
bool rightGranted(QStringView rightsText, int position);

// A rights text of an area made to its full length: missing positions become '0'.
QString fullRightsText(RightArea area, QStringView stored);

// Positions of the rights the server itself checks.
namespace rights {
inline constexpr int kMemberImport = 7;  // Member: 导入会员信息
inline constexpr int kOperators = 4;     // Sys_Setup: 操作员设置
inline constexpr int kViewLog = 5;       // Sys_Setup: 查看日志
inline constexpr int kDeleteLog = 6;     // Sys_Setup: 删除日志
inline constexpr int kOtherSettings = 8; // Sys_Setup: 其它设置
inline constexpr int kCardTypes = 1;     // Sys_Setup: 会员卡设置
inline constexpr int kPointsRules = 9;   // Sys_Setup: 积分设置
inline constexpr int kAddGoods = 1;      // Goods: 添加商品
inline constexpr int kEditGoods = 2;     // Goods: 修改商品
inline constexpr int kDeleteGoods = 3;   // Goods: 删除商品
inline constexpr int kPurchase = 4;      // Goods: 商品进货
inline constexpr int kReturnGoods = 5;   // Goods: 商品退货
inline constexpr int kSeeCost = 7;       // Goods: 查看进价或成本价
} // namespace rights

} // namespace vs
