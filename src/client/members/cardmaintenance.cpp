/*
 * Opens the card-maintenance dialogs for one member. Each dialog first loads that member's row.
 * Without a row, the change and transfer dialogs are not shown and return false, and the password
 * prompt is skipped and counts as passed. Otherwise the result is whether the modal dialog was
 * accepted.
 */
#include "members/cardmaintenance.h"

#include "members/cardchange.h"
#include "members/maintenancelogic.h"
#include "members/memberpassword.h"
#include "members/memberpicker.h"
#include "members/moneytransfer.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/systemparams.h"

#include <QDialog>

namespace vs::client {

DataSet loadMemberRow(const QString& memberId) {
    DataSet ds;
    Select_SQL(memberRowQuery(memberId), ds);
    return ds;
}

bool changeMemberCard(QWidget* parent, const QString& memberId) {
    // No row means no such member, so no dialog is built and the caller gets false.
    DataSet row = loadMemberRow(memberId);
    if (row.isEmpty()) return false;
    TF_M_Change dialog(parent);
    dialog.setMember(memberId, row.field(u"M_Name").asString(), row.field(u"M_Money").asCurrency(),
                     row.field(u"M_Integral").asInteger());
    return ui::Modal::exec(dialog) == QDialog::Accepted;
}

bool transferMemberMoney(QWidget* parent, const QString& memberId) {
    DataSet row = loadMemberRow(memberId);
    if (row.isEmpty()) return false;
    TF_M_Transfer dialog(parent);
    dialog.setSender(memberId, row.field(u"M_Name").asString(), row.field(u"C_B_Name").asString(),
                     row.field(u"M_Money").asCurrency());
    return ui::Modal::exec(dialog) == QDialog::Accepted;
}

// A missing member or an empty password field returns true without a prompt, so the caller goes on
// as if the password were given.
bool askMemberPassword(QWidget* parent, const QString& memberId) {
    DataSet row = loadMemberRow(memberId);
    // The row shows only whether a password is set, never the password.
    if (row.isEmpty() || row.field(u"M_Pass").asString().isEmpty()) return true;
    TF_M_Pass dialog(memberId, parent);
    return ui::Modal::exec(dialog) == QDialog::Accepted;
}

QString pickMember(QWidget* parent, const QString& text) {
    DataSet members;
    TF_OpenMember dialog(members, parent);
    dialog.Edit1->setText(text);
    // Only an empty text runs the query before the dialog opens; a given text is only placed in
    // the search field.
    if (text.isEmpty()) dialog.requery();
    // A cancelled dialog or an empty picked set both give an empty id.
    if (ui::Modal::exec(dialog) != QDialog::Accepted || members.isEmpty()) return {};
    return members.field(u"M_id").asString();
}

} // namespace vs::client
