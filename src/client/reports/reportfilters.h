#pragma once
// What the report windows share: their pickers headed by an "all" item and their grid columns.

#include "shell/datagrid/gridcolumn.h"

#include <QString>

class QComboBox;

namespace vs::client {

// Puts allText ("所有", "所有类别", ...) above the items loaded and selects it.
void headWithAll(QComboBox* picker, const QString& allText);
// The picked item, empty while the "all" item heads the selection.
QString pickedValue(const QComboBox* picker);

// A column of money with its total in the footer.
GridColumn moneyTotal(const char* field, const char* title, int width = 90);
// A column of whole numbers with its total in the footer.
GridColumn wholeTotal(const char* field, const char* title, int width = 80);
// A column shown as it is.
GridColumn plainColumn(const char* field, const char* title, int width = 90);

// The member lists' columns: card, name and sex, then the list's own date columns, the card
// types, the Σ totals, the contact and state columns, any further columns of the list, then
// branch and remark.
QList<GridColumn> memberListColumns(const QList<GridColumn>& dates,
                                    const QList<GridColumn>& beforeBranch = {});

} // namespace vs::client
