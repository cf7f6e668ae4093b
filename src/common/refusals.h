#pragma once
// Result codes of the typed methods that answer with a number only (no Result_Str travels
// back), and the reason the counter shows for each. One list for the server and the client.

#include <QString>

namespace vs {

enum class Refusal : int {
    // Cards (ChangeCardNo, Transfer, DeleteMemberByID).
    UnknownCard = -1,
    DefaultMember = -2,
    NumberInUse = -3,
    SameCard = -4,
    NotEnoughBalance = -5,
    NoStoredValueType = -6,
    BadAmount = -7,
    EmptyNumber = -8,
    // Card types and levels (Add…/Update… of Rebate_Card, Bank_Card, Degree_Card).
    NameInUse = -11,
    IdInUse = -12,
    InvalidValue = -13,
    RowGone = -14,
    TypeInUse = -15,
    // Rights checked by the server on the operator signed in on the calling client.
    NotSignedIn = -21,
    NoOperatorsRight = -22,
    NoSettingsRight = -23,
    NoImportRight = -24,
    NoRight = -25,
    AdminOnly = -26,
    // Operators (AddOperator, UpdateOperatorByID, DeleteOperatorByID, ModifyPwdByMC).
    OperatorNameEmpty = -31,
    OperatorNameInUse = -32,
    UnknownOperator = -33,
    AdminFixed = -34,
    OwnOperator = -35,
    LastOperatorsManager = -36,
    AdminRenamed = -37,
    // Settings and data maintenance.
    BadSetting = -41,
    BadDateRange = -42,
    BadClearMode = -43,
    AutoCodeFull = -44,
    // Reports.
    NotACondition = -51,
    // Members' typed methods, and the sale and gift lists a counter keeps on the server.
    MemberRefused = -61,
    PaymentRefused = -62,
    MemberDisabled = -63,
    GoodsUnavailable = -64,
    BadPicture = -65,
    // Goods and stock (AddGoodsInfo, UpdateGoodsByID, DeleteGoodsByID, PurchaseGoods, ReturGoods).
    GoodsRefused = -71,
    UnknownGoods = -72,
    GoodsInUse = -73,
};

// The reason of a refusal code for "服务器返回提示！"; empty for a code that is none of these.
QString refusalText(int code);

} // namespace vs
