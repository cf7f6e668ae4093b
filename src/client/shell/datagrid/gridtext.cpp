/*
 * Turns dataset values into the text of grid cells and footers. cellText reads the decimals of a
 * column's display pattern with formatDecimals, then writes the value by its field type.
 * footerText picks the footer kind. For a sum, sumText looks up the field's type in the dataset
 * and asks the dataset for an integer, float or money total. None of the functions keeps state.
 */
#include "shell/datagrid/gridtext.h"

namespace vs::client {

int formatDecimals(const QString& format) {
    // The count is the run of '0' or '#' right after the first '.', so "#,##0.0#" gives 2 and
    // "0.x0" gives 0. A pattern without a point gives 0, and only an empty pattern gives -1, which
    // the writers below read as "no pattern".
    if (format.isEmpty()) return -1;
    const qsizetype point = format.indexOf(u'.');
    if (point < 0) return 0;
    int decimals = 0;
    for (qsizetype i = point + 1; i < format.size() && (format[i] == u'0' || format[i] == u'#'); ++i)
        ++decimals;
    return decimals;
}

bool isNumberField(FieldType type) {
    return type == FieldType::Integer || type == FieldType::LargeInt || type == FieldType::Float ||
           type == FieldType::Currency;
}

Qt::Alignment defaultAlignment(FieldType type) {
    return (isNumberField(type) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

namespace {

QString fixed(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

// No pattern (-1) falls back to two decimals.
QString moneyText(Currency amount, int decimals) {
    return amount.toString(decimals < 0 ? 2 : decimals);
}

QString integerText(qint64 value, int decimals) {
    // With decimals, the whole number goes through Currency::fromYuan so the pattern's decimals
    // apply as they do for money.
    if (decimals <= 0) return QString::number(value);
    return Currency::fromYuan(value).toString(decimals);
}

} // namespace

QString cellText(const QVariant& value, FieldType type, const QString& format) {
    // Null and invalid variants both give empty text before any conversion is tried.
    if (value.isNull() || !value.isValid()) return {};
    const int decimals = formatDecimals(format);
    switch (type) {
    case FieldType::Currency:
        return moneyText(value.value<Currency>(), decimals);
    case FieldType::Integer:
    case FieldType::LargeInt:
        return integerText(value.toLongLong(), decimals);
    case FieldType::Float:
        // No pattern keeps QString::number's shortest form; a pattern fixes the digits, e.g. 1.5
        // with "0.00" gives "1.50".
        return decimals < 0 ? QString::number(value.toDouble()) : fixed(value.toDouble(), decimals);
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case FieldType::Blob:
        return QStringLiteral("(二进制)");
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::DateTime:
        break;
    }
    // Strings, memos and date-times fall through to QVariant's own text.
    return value.toString();
}

namespace {

QString sumText(const DataSet& ds, const GridColumn& column) {
    const int index = ds.fieldIndexOrThrow(column.field);
    const FieldType type = ds.fields().at(index).type;
    // The footer's own pattern wins; when it is empty, the column's cell pattern is used.
    const int decimals = formatDecimals(column.footerFormat.isEmpty() ? column.format : column.footerFormat);
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Boolean:
        // Boolean columns are summed through the integer sum as well.
        return integerText(ds.sumInteger(column.field), decimals);
    case FieldType::Float:
        // A float sum with no pattern shows two decimals, unlike a float cell, which shows the
        // shortest form.
        return fixed(ds.sumFloat(column.field), decimals < 0 ? 2 : decimals);
    case FieldType::Blob:
        throw DataSetError("二进制字段不能合计：" + column.field.toStdString());
    case FieldType::Currency:
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::DateTime:
        break;
    }
    // Money, and texts holding amounts, are added exactly.
    return moneyText(ds.sumCurrency(column.field), decimals);
}

} // namespace

QString footerText(const DataSet& ds, const GridColumn& column) {
    switch (column.footer) {
    case FooterKind::None:
        return {};
    case FooterKind::Count:
        return QString::number(ds.rowCount());
    case FooterKind::Text:
        return column.footerText;
    case FooterKind::Sum:
        // sumText can throw DataSetError, from fieldIndexOrThrow or for a binary field.
        return sumText(ds, column);
    }
    // Reached only for a FooterKind value that none of the cases names.
    return {};
}

} // namespace vs::client
