/*
 * Holds the captions of every rights area and reads operators' rights texts. kAreas is indexed by
 * RightArea minus one, so its order must follow the enum. The order of each caption list fixes the
 * positions, counted from 1, that stored rights texts and the rights:: constants use.
 */
#include "operatorrights.h"

namespace vs {

namespace {
// Caption n of a list is position n of that area's stored text, so inserting or reordering
// captions changes the meaning of every stored text. A caption that appears in two areas is stored
// separately in each area's column.
constexpr const char* kConsumeRights[] = {"添加会员",
                                          "修改会员",
                                          "添加消费",
                                          "会员消费时修改多少元积一分",
                                          "会员退货",
                                          "删除消费",
                                          "计次消费",
                                          "会员交费",
                                          "添加提醒",
                                          "修改提醒",
                                          "删除提醒",
                                          "兑换商品",
                                          "消费时修改单价及折扣",
                                          "删除兑换商品"};
constexpr const char* kMemberRights[] = {"添加会员",
                                         "修改会员",
                                         "删除会员",
                                         "打印会员信息",
                                         "会员交费",
                                         "导出会员信息",
                                         "导入会员信息",
                                         "会员换卡",
                                         "会员转帐",
                                         "查看事件提醒",
                                         "添加修改删除提醒",
                                         "会员消费统计",
                                         "消费统计显示成本和利润",
                                         "会员积分增加",
                                         "会员积分减少",
                                         "储值交费时修改实际存入金额",
                                         "计次交费时修改可用次数"};
constexpr const char* kReportRights[] = {"会员信息统计", "会员交费统计",         "会员消费统计",
                                         "会员跟踪统计", "兑换商品统计",         "商品销售统计",
                                         "综合统计",     "统计时显示成本和利润", "库存统计"};
constexpr const char* kGoodsRights[] = {"添加商品", "修改商品",     "删除商品",         "商品进货",
                                        "商品退货", "商品变动查询", "查看进价或成本价", "查看商品信息"};
constexpr const char* kSetupRights[] = {"会员卡设置", "备份数据库",    "恢复数据库", "操作员设置",
                                        "查看日志",   "删除日志",      "小票设置",   "其它设置",
                                        "积分设置",   "设置表格显示列"};

// The order must stay M_Consume, Member, Report, Goods, Sys_Setup, matching the enum values 1 to
// 5.
const RightAreaInfo kAreas[] = {
    {"M_Consume", "会员消费", kConsumeRights}, {"Member", "会员管理", kMemberRights},
    {"Report", "统计报表", kReportRights},     {"Goods", "商品管理", kGoodsRights},
    {"Sys_Setup", "系统设置", kSetupRights},
};
} // namespace

const RightAreaInfo& rightArea(RightArea area) {
    // There is no range check, so only the five enum values are valid here.
    return kAreas[int(area) - 1];
}

bool rightGranted(QStringView rightsText, int position) {
    // A position outside the text grants the right. With stored "10", position 5 gives true, and
    // position 0 also gives true.
    if (position < 1 || position > rightsText.size()) return true;
    return rightsText.at(position - 1) != u'0';
}

QString fullRightsText(RightArea area, QStringView stored) {
    const auto n = qsizetype(rightArea(area).rights.size());
    QString text = stored.left(n).toString();
    // Any character other than '1', such as a blank or a stray letter, is stored back as '0'.
    for (QChar& c : text)
        if (c != u'1') c = u'0';
    // Report has 9 rights, so stored "1x1" becomes "101" followed by six '0's, giving "101000000".
    // A stored text longer than 9 is cut to its first 9 characters.
    return text + QString(n - text.size(), u'0');
}

} // namespace vs
