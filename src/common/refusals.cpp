/*
 * Maps a refusal code, as the typed server methods answer it, to the Chinese reason the counter
 * shows, with one switch shared by server and client. The int is cast to the Refusal enum and each
 * enumerator returns its own fixed text, so each reason's wording lives in one place. Any code
 * outside the enum, including 0 and positive results, falls through to an empty text, so an empty
 * result means the code is none of the listed refusals.
 */
#include "common/refusals.h"

namespace vs {

QString refusalText(int code) {
    // Converting any int to Refusal is well defined because the enum's underlying type is fixed as
    // int. A value with no enumerator, such as -9 or -20 in the gaps between groups, matches no
    // case and leaves the switch.
    switch (Refusal(code)) {
    case Refusal::UnknownCard:
        // QStringLiteral builds each text at compile time as UTF-16, so returning one needs no
        // conversion at run time.
        return QStringLiteral("会员卡号不存在！");
    case Refusal::DefaultMember:
        return QStringLiteral("该会员是系统默认的会员，不能进行此操作！");
    case Refusal::NumberInUse:
        return QStringLiteral("新卡号已经被其他会员或子卡使用，请更换卡号！");
    case Refusal::SameCard:
        return QStringLiteral("转出和转入的会员卡不能相同！");
    case Refusal::NotEnoughBalance:
        return QStringLiteral("转出的金额大于该会员的卡内金额");
    case Refusal::NoStoredValueType:
        return QStringLiteral("转入的会员没有使用储值卡，不能转入！");
    case Refusal::BadAmount:
        return QStringLiteral("请输入要转入的金额");
    case Refusal::EmptyNumber:
        return QStringLiteral("更换的新卡号不能为空！");
    case Refusal::NameInUse:
        return QStringLiteral("该名称已经存在，请换一个名称！");
    case Refusal::IdInUse:
        return QStringLiteral("编号已经存在，请稍后再保存！");
    case Refusal::InvalidValue:
        return QStringLiteral("输入的数据不正确，请检查后再保存！");
    case Refusal::RowGone:
        return QStringLiteral("要修改的记录已经不存在，可能已被删除！");
    case Refusal::TypeInUse:
        return QStringLiteral("该类型已经有会员在使用，不能删除！");
    case Refusal::NotSignedIn:
        return QStringLiteral("该客户端没有登录的操作员，请重新登录！");
    case Refusal::NoOperatorsRight:
        return QStringLiteral("当前操作员没有“系统设置－操作员设置”的权限！");
    case Refusal::NoSettingsRight:
        return QStringLiteral("当前操作员没有“系统设置－其它设置”的权限！");
    case Refusal::NoImportRight:
        return QStringLiteral("当前操作员没有“会员管理－导入会员信息”的权限！");
    case Refusal::NoRight:
        return QStringLiteral("当前操作员没有使用该功能的权限！");
    case Refusal::AdminOnly:
        return QStringLiteral("只有\"admin\"用户才能使用该功能！");
    case Refusal::OperatorNameEmpty:
        return QStringLiteral("操作员名称不能为空！");
    case Refusal::OperatorNameInUse:
        return QStringLiteral("操作员名称已经存在，不能重复！");
    case Refusal::UnknownOperator:
        return QStringLiteral("操作员不存在，可能已被删除！");
    case Refusal::AdminFixed:
        return QStringLiteral("admin为系统管理员不能删除！");
    case Refusal::OwnOperator:
        return QStringLiteral("不能删除当前登录的操作员！");
    case Refusal::LastOperatorsManager:
        return QStringLiteral("至少要保留一个有“操作员设置”权限的操作员！");
    case Refusal::AdminRenamed:
        return QStringLiteral("admin为系统管理员，不能修改名称！");
    case Refusal::BadSetting:
        return QStringLiteral("设置的数值不正确，请检查后再保存！");
    case Refusal::BadDateRange:
        return QStringLiteral("清除营业记录的日期不正确，开始日期不能晚于结束日期！");
    case Refusal::BadClearMode:
        return QStringLiteral("清除数据库的方式不正确！");
    case Refusal::AutoCodeFull:
        return QStringLiteral("该长度的会员卡号已经用完，请加大自动编号的长度！");
    case Refusal::NotACondition:
        return QStringLiteral("查询条件只能是一个条件，不能含有其它语句或注释！");
    case Refusal::MemberRefused:
        return QStringLiteral("会员资料不符合要求，没有保存！");
    case Refusal::PaymentRefused:
        return QStringLiteral("交费不符合要求，没有保存！");
    case Refusal::MemberDisabled:
        return QStringLiteral("该会员卡已经禁用，不能使用！");
    case Refusal::GoodsUnavailable:
        return QStringLiteral("商品不存在或已经停用！");
    case Refusal::BadPicture:
        return QStringLiteral("照片数据不正确或超过4MB，没有保存！");
    case Refusal::GoodsRefused:
        return QStringLiteral("商品资料或单据不正确，请检查后再保存！");
    case Refusal::UnknownGoods:
        return QStringLiteral("商品不存在，可能已被删除！");
    case Refusal::GoodsInUse:
        return QStringLiteral("该商品已经有库存变动或兑换记录，不能删除，可以将其禁用！");
    }
    // Reached for every code without a case: 0, positive numbers and the unused negatives between
    // groups all give an empty QString rather than a generic message.
    return {};
}

} // namespace vs
