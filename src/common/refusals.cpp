#include "common/refusals.h"

namespace vs {

QString refusalText(int code) {
    switch (Refusal(code)) {
    case Refusal::UnknownCard:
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
    }
    return {};
}

} // namespace vs
