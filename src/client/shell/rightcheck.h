#pragma once
// A guarded action's right check on the screen: the notice TF_Popedom when the right is missing.

#include "rights.h"

class QWidget;

namespace vs::client {

// For guarded actions: true when granted; otherwise shows the no-right notice and returns false.
bool checkRight(RightArea area, int position, QWidget* parent = nullptr);

// TF_Popedom: "您没有权限操作该功能！".
void showPopedom(QWidget* parent = nullptr);

} // namespace vs::client
