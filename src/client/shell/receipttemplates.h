#pragma once
// Receipt templates for an ordinary printer: HTML files beside the program that a shop may edit.
// A value is written {{name}}; one table row marked <tr data-repeat="goods"> is written once per
// goods line of the sale, its {{name}}s taken from that line. Values are HTML-escaped; a name the
// receipt does not know is left as written, so a misspelt one shows on the printout.

#include "common/dataset.h"
#include "devices/receiptrecords.h"

#include <QMap>
#include <QString>
#include <optional>
#include <vector>

namespace vs::client {

using TemplateValues = QMap<QString, QString>;

QString fillReceiptTemplate(const QString& html, const TemplateValues& values,
                            const std::vector<TemplateValues>& goods = {});

// The member's address and telephone for the consumption receipt.
QString memberContactSql(const QString& card);
// The goods lines of a sale, as the consumption template lists them.
QString templateGoodsSql(const QString& consumeId);
// The same lines as the raw consumption receipt reads them.
QString rawGoodsSql(const QString& consumeId);
// The member row of an exchange receipt.
QString exchangeMemberSql(const QString& card);

// The values of the three templates. Money as "0.00", points and uses as "0" (the recharge
// template shows uses as "0.00").
TemplateValues consumeTemplateValues(const devices::TPrintXP_Member_Consume& r, const QString& address,
                                     const QString& tel, const QString& operatorName);
TemplateValues moneyTemplateValues(const devices::TPrintXP_Member_Money& r, const QString& operatorName);
TemplateValues degreeTemplateValues(const devices::TPrintXP_Member_Degree& r);
// One row of values per goods line of templateGoodsSql's answer (money columns "0.00").
std::vector<TemplateValues> templateGoodsRows(DataSet& goods);

// The goods lines of rawGoodsSql's answer, and the member of exchangeMemberSql's (empty when none).
std::vector<devices::ConsumeGoodsLine> rawGoodsLines(DataSet& goods);
devices::ExchangeMember exchangeMember(DataSet& member);

// The template's text, or nothing with the reason in `problem` (the file named).
std::optional<QString> readReceiptTemplate(const QString& path, QString& problem);

} // namespace vs::client
