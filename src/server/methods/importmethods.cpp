// Members brought in bulk from a spreadsheet: every row is saved by the rules of the member form,
// each in a savepoint of one transaction, so a refused row leaves nothing and a failed call
// leaves nothing at all.

#include "common/operatorrights.h"
#include "server/core/callerrights.h"
#include "server/core/methodsupport.h"
#include "server/members/memberrecord.h"
#include "server/methods/methods.h"
#include "server/rules/refusal.h"

#include <QHash>

namespace vs::server {

namespace {

using members::Refused;

struct RowOutcome {
    std::int32_t result = kMethodOk;
    QString reason;
};

// Saves one member inside a savepoint: refused or failed, the row leaves nothing behind.
template <typename Work> RowOutcome inSavepoint(db::Connection& db, Work&& work) {
    db.execute("savepoint import_row");
    try {
        work();
        db.execute("release savepoint import_row");
        return {};
    } catch (const Refused& e) {
        db.execute("rollback to savepoint import_row");
        db.execute("release savepoint import_row");
        return {std::int32_t(e.code()), e.reason()};
    } catch (const db::DatabaseError& e) {
        db.execute("rollback to savepoint import_row");
        db.execute("release savepoint import_row");
        return {kMethodFailed, QString::fromUtf8(e.what())};
    }
}

DataSet resultsPacket() {
    return DataSet({{QStringLiteral("Row"), FieldType::Integer, 0},
                    {QStringLiteral("Result"), FieldType::Integer, 0},
                    {QStringLiteral("Result_Str"), FieldType::String, 200}});
}

// Every row looked at, its outcome in results; the number imported.
int importRows(CallContext& ctx, DataSet& rows, DataSet& results) {
    results.reserveRows(rows.rowCount());
    members::KnownCardTypes cardTypes(ctx.db);
    QHash<QString, int> firstRowOfCard;
    int rowNo = 0;
    int imported = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        ++rowNo;
        const RowOutcome outcome = inSavepoint(ctx.db, [&] {
            members::MemberRecord m = members::memberAtCurrentRow(rows);
            m.isNew = true; // the import only adds members
            m.operatorName = operatorFor(ctx, m.operatorName);
            if (const int first = firstRowOfCard.value(m.id); first > 0)
                throw Refused(members::kRefusedWithText,
                              QStringLiteral("会员卡号“%1”与第%2行重复！").arg(m.id).arg(first));
            if (!m.id.isEmpty()) firstRowOfCard.insert(m.id, rowNo);
            cardTypes.check(m);
            members::saveMember(ctx.db, m);
        });
        if (outcome.result == kMethodOk) ++imported;
        results.appendRowValues({rowNo, outcome.result, outcome.reason});
    }
    return imported;
}

// One transaction: committed with a log row, or (CheckOnly) rolled back once every row was tried.
std::int32_t importMembers(CallContext& ctx, args::ImportMembers& a) {
    try {
        db::Transaction t(ctx.db);
        requireRight(ctx, RightArea::Member, rights::kMemberImport);
        DataSet rows = packetArg(a.Members, QStringLiteral("会员资料"));
        DataSet results = resultsPacket();
        const int imported = importRows(ctx, rows, results);
        if (!a.CheckOnly) {
            writeWorkLog(
                ctx.db,
                QStringLiteral("导入会员：成功%1人，失败%2人").arg(imported).arg(rows.rowCount() - imported),
                operatorFor(ctx, QString()));
            t.commit();
        }
        a.Results = RemoteVariant(results);
        a.Result_Str.clear();
        return kMethodOk;
    } catch (const Refused& e) {
        a.Result_Str = e.reason();
        return kMethodFailed;
    } catch (const db::DatabaseError& e) {
        a.Result_Str = QString::fromUtf8(e.what());
        return kMethodFailed;
    }
}

} // namespace

void registerImportMethods(MethodTable& t) {
    t.add(importMembers);
}

} // namespace vs::server
