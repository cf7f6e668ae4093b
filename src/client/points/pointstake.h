/*
 * Declares the points-decrease dialog, a TF_Integral_Adjust that adds no members of its own.
 */
#pragma once
// TF_Integral_Dec "会员积分减少".

#include "points/pointsadjust.h"

namespace vs::client {

class TF_Integral_Dec : public TF_Integral_Adjust {
    Q_OBJECT
public:
    explicit TF_Integral_Dec(QWidget* parent = nullptr);
};

} // namespace vs::client
