// The member import wizard against a real member server (demo shop): the template shipped beside
// the program, filled with good and bad rows, imports exactly the good rows and names each refusal.

#include "clientlink.h"
#include "common/sqlquote.h"
#include "members/memberimport.h"
#include "shell/datagrid/gridexcel.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/rights.h"
#include "shell/serverlink.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vs;
using namespace vs::client;
using namespace vs::client::memberimport;
using ui::MessageBox;

namespace {

DataSet select(const QString& sql) {
    DataSet ds;
    if (!Select_SQL(sql, ds)) throw std::runtime_error("查询失败：" + sql.toStdString());
    return ds;
}

int memberCount() {
    return int(select(QStringLiteral("select count(*) as n from Member")).field(u"n").asInteger());
}

// The shipped template with rows below its headings (written with the program's own writer,
// keeping the template's sheet name and headings).
QString fillTemplate(const QString& dir, const QList<QList<QVariant>>& rows) {
    const QList<sheets::Sheet> shipped = sheets::readWorkbook(shippedTemplatePath());
    GridSheet sheet;
    for (const QVariant& heading : shipped.first().rows.first())
        sheet.columns.append({heading.toString()});
    sheet.rows = rows;
    for (auto& row : sheet.rows)
        while (row.size() < sheet.columns.size())
            row.append(QVariant());
    const QString path = dir + QStringLiteral("/members.xlsx");
    writeXlsx(sheet, path, shipped.first().name);
    return path;
}

QList<QVariant> member(const char* card, const char* name, const char* birthday = "", const char* points = "",
                       const char* balance = "") {
    return {QString::fromUtf8(card),
            QString::fromUtf8(name),
            QStringLiteral("女"),
            QString::fromUtf8(birthday),
            QString::fromUtf8(points),
            QString::fromUtf8(balance),
            QString(),
            QString(),
            QStringLiteral("139")};
}

} // namespace

class MemberImportTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;
    QTemporaryDir dir;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(shop.linkAsAdmin());
        QString bh, q1, q2, q3, q4, q5, msg;
        QVERIFY(Server->CheckLogin(bh, q1, q2, q3, q4, q5, Czy, QString(), nullptr, QString(), false));
        QCOMPARE(Server->czydl(msg, Czy, sGUID, 0), 0);
    }

    void init() {
        MessageBox::setTestMode(true);
        MessageBox::takeRecords();
    }

    void shippedTemplateIsTheEmptyMemberSheet() {
        const QList<sheets::Sheet> book = sheets::readWorkbook(shippedTemplatePath());
        QCOMPARE(workbookProblem(book), QString());
        QCOMPARE(book.first().rows.size(), 1);
        QStringList headings;
        for (const QVariant& cell : book.first().rows.first())
            headings << cell.toString();
        QCOMPARE(headings, columnHeadings());
    }

    void firstPageNeedsACardType() {
        TF_M_Input wizard;
        QCOMPARE(wizard.cbLevel->currentText(), QStringLiteral("不使用"));
        QVERIFY(wizard.cbLevel->count() > 1);
        wizard.btnNext1->click();
        QCOMPARE(test::shownTexts(), QStringList{QString::fromUtf8(kNoCardType)});
        QCOMPARE(wizard.pages->currentIndex(), 0);
        wizard.cbCount->setCurrentIndex(1);
        wizard.btnNext1->click();
        QCOMPARE(wizard.pages->currentIndex(), 1);
    }

    void otherWorkbookKeepsNextDisabled() {
        GridSheet sheet;
        sheet.columns.append({QStringLiteral("会员卡号")});
        sheet.rows = {{QStringLiteral("X1")}};
        const QString path = dir.filePath(QStringLiteral("other.xlsx"));
        writeXlsx(sheet, path);
        TF_M_Input wizard;
        wizard.openWorkbook(path);
        QCOMPARE(wizard.lblStatus->text(), QString::fromUtf8(kNotOurFile));
        QVERIFY(!wizard.btnNext2->isEnabled());
    }

    void importsExactlyTheGoodRows() {
        const QString path =
            fillTemplate(dir.path(), {
                                         member("IMP001", "好会员", "1990-05-01", "10", "50"),
                                         member("00001", "已有卡号"),
                                         member("IMP002", "积分写错", "", "十分"),
                                         member("IMP003", "生日写错", "1990年5月1日"),
                                         member("IMP001", "文件内重复"),
                                         member("", "卡号为空"),
                                         member("IMP009", "空行之后"),
                                     });
        const int before = memberCount();
        TF_M_Input wizard;
        wizard.cbLevel->setCurrentIndex(1);
        wizard.btnNext1->click();
        wizard.openWorkbook(path);
        QVERIFY2(wizard.btnNext2->isEnabled(), qPrintable(wizard.lblStatus->text()));
        QCOMPARE(memberCount(), before); // the check wrote nothing

        // The preview shows each row's check; refusals in the last column.
        QCOMPARE(wizard.preview->rowCount(), 5);
        const int result = wizard.preview->columnCount() - 1;
        const char* expected[] = {"可以导入", "已经存在", "积分", "可以导入", "第1行重复"};
        for (int r = 0; r < 5; ++r)
            QVERIFY2(wizard.preview->item(r, result)->text().contains(QString::fromUtf8(expected[r])),
                     qPrintable(wizard.preview->item(r, result)->text()));
        QCOMPARE(wizard.preview->item(0, 3)->text(), QStringLiteral("05-01"));

        wizard.btnNext2->click();
        QCOMPARE(wizard.pages->currentIndex(), 2);
        const QStringList log = wizard.memoLog->toPlainText().split(u'\n');
        QCOMPARE(log.size(), 7);
        QCOMPARE(log[0], QStringLiteral("开始导入数据"));
        QCOMPARE(log[1], QStringLiteral("导入会员：好会员成功"));
        QVERIFY2(log[2].startsWith(QStringLiteral("导入会员：已有卡号失败，失败原因：")) &&
                     log[2].contains(u"00001"),
                 qPrintable(log[2]));
        QVERIFY2(log[3].startsWith(QStringLiteral("导入会员：积分写错失败，失败原因：")) &&
                     log[3].contains(QStringLiteral("十分")),
                 qPrintable(log[3]));
        QCOMPARE(log[4], QStringLiteral("导入会员：生日写错成功"));
        QCOMPARE(log[5], QStringLiteral("导入会员：文件内重复失败，失败原因：会员卡号“IMP001”与第1行重复！"));
        QCOMPARE(log[6], QStringLiteral("导入会员完成；导入成功2人，导入失败3人"));

        QCOMPARE(memberCount(), before + 2);
        DataSet imported =
            select(QStringLiteral("select M_id,M_Name,M_Birthday,M_Integral,M_Money,C_R_Name,C_Name "
                                  "from Member where M_id like 'IMP%' order by M_id"));
        QCOMPARE(imported.rowCount(), 2);
        QCOMPARE(imported.field(u"M_Birthday").asString(), QStringLiteral("05-01"));
        QCOMPARE(imported.field(u"M_Integral").asInteger(), 10);
        QCOMPARE(imported.field(u"M_Money").asCurrency(), Currency::fromYuan(50));
        QCOMPARE(imported.field(u"C_R_Name").asString(), wizard.cbLevel->currentText());
        QCOMPARE(imported.field(u"C_Name").asString(), Chain_Name);
        imported.next();
        QCOMPARE(imported.field(u"M_id").asString(), QStringLiteral("IMP003"));
        QCOMPARE(imported.field(u"M_Birthday").asString(), QString());
        QCOMPARE(select(QStringLiteral("select M_Name from Member where M_id='00001'"))
                         .field(u"M_Name")
                         .asString() == QStringLiteral("已有卡号"),
                 false);
    }
};

QTEST_MAIN(MemberImportTest)
#include "tst_memberimport.moc"
