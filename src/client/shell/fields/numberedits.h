#pragma once
// The number fields every screen uses: money, floating quantities and whole numbers. Each keeps
// its key rule (numberrules.h), reads its text through the rule's one function and shows "0" again
// when left empty. One header for the family, as most forms use several of them.

#include "shell/fields/moneyedit.h"
#include "shell/fields/quantityedit.h"
#include "shell/fields/wholenumberedit.h"
