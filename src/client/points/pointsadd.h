/*
 * Declares the add-points dialog, which is TF_Integral_Adjust with the Add direction.
 */
#pragma once
// TF_Integral_Add "会员积分增加".

#include "points/pointsadjust.h"

namespace vs::client {

class TF_Integral_Add : public TF_Integral_Adjust {
    Q_OBJECT
public:
    explicit TF_Integral_Add(QWidget* parent = nullptr);
};

} // namespace vs::client
