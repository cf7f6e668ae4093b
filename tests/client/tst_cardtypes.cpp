// "会员卡设置" and its three edit dialogs against a real member server (demo shop).

#include "clientlink.h"
#include "members/cardtypes.h"
#include "members/counttypedialog.h"
#include "members/leveldialog.h"
#include "members/storedvaluetypedialog.h"
#include "shell/datagrid/datagrid.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/screenopeners.h"
#include "shell/workstation.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vs;
using namespace vs::client;
using cardtypes::CardKind;
using ui::MessageBox;
using ui::Modal;

namespace {

// Reads the named column of each row by index and returns the values in row order.
QStringList namesOf(DataSet& ds, const char* field) {
    QStringList names;
    for (int row = 0; row < ds.rowCount(); ++row)
        names << ds.value(row, QString::fromLatin1(field)).toString();
    return names;
}

// Plays the operator in an edit dialog of type D: fill, press "保存", report how it ended.
template <typename D> Modal::Handler operate(std::function<void(D&)> fill) {
    // dynamic_cast to a reference throws std::bad_cast if the dialog is of another type. Button1
    // is pressed once, and the dialog's result() is handed back as what the modal call returns.
    return [fill](QDialog& d) {
        auto& dialog = dynamic_cast<D&>(d);
        fill(dialog);
        dialog.Button1->click();
        return dialog.result();
    };
}

void showAndWait(QWidget& w) {
    w.show();
    // Focus and key tests need an active window; a failed wait returns only from this helper.
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Returns the first column of the first row as an integer, or -1 when the query fails or gives no
// rows, so an error never looks like a count of 0.
int rowsOf(const QString& sql) {
    DataSet ds;
    if (!Select_SQL(sql, ds) || ds.isEmpty()) return -1;
    return ds.value(0, 0).toInt();
}

} // namespace

class CardTypesTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;

    QStringList texts() { return test::shownTexts(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(shop.link()); }

    void init() {
        // Each test starts in message test mode with no old records, so texts() shows only what
        // that test caused.
        MessageBox::setTestMode(true);
        MessageBox::takeRecords();
    }

    void registeringSetsTheHook() {
        // Clearing the hook first makes the check prove that registering sets it.
        memberActions().cardTypes = nullptr;
        registerCardTypeScreens();
        QVERIFY(memberActions().cardTypes);
    }

    void gridsShowTheDemoTypesWithTitlesAndFooters() {
        TFhyksz screen;
        QCOMPARE(screen.windowTitle(), QStringLiteral("会员卡设置"));
        QCOMPARE(screen.PageControl1->currentIndex(), 0);
        QCOMPARE(screen.PageControl1->tabText(0), QStringLiteral("折扣卡设置"));
        QCOMPARE(screen.PageControl1->tabText(1), QStringLiteral("储值卡设置"));
        QCOMPARE(screen.PageControl1->tabText(2), QStringLiteral("计次卡设置"));

        // The demo shop has four levels in this order. Footer 0 holds the label, footer 1 holds
        // the row count, and row 1's rate shows as 0.95.
        auto& levels = screen.tab(CardKind::Level);
        QCOMPARE(namesOf(levels.data, "C_R_Name"),
                 (QStringList{"普通会员", "银卡会员", "金卡会员", "钻石会员"}));
        auto* model = levels.grid->dataModel();
        QStringList titles;
        for (int c = 0; c < model->columnCount(); ++c)
            titles << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(titles, (QStringList{"折扣卡等级", "折扣率", "等级区间(上)", "等级区间(下)"}));
        QCOMPARE(levels.grid->footerValue(0), QStringLiteral("记录数："));
        QCOMPARE(levels.grid->footerValue(1), QStringLiteral("4"));
        QCOMPARE(model->data(model->index(1, 1)).toString(), QStringLiteral("0.95"));

        auto& stored = screen.tab(CardKind::StoredValue);
        QCOMPARE(namesOf(stored.data, "C_B_Name"), (QStringList{"储值优惠卡", "消费返现卡"}));
        QCOMPARE(stored.grid->footerValue(1), QStringLiteral("2"));
        // The class shows as its name.
        const int classColumn = stored.grid->columnOfField(QStringLiteral("C_Class"));
        // The class column stores a code; its delegate's displayText turns each value into the
        // class name checked below.
        auto* delegate = qobject_cast<QStyledItemDelegate*>(stored.grid->itemDelegateForColumn(classColumn));
        QVERIFY(delegate);
        auto* storedModel = stored.grid->dataModel();
        QStringList shown;
        for (int row = 0; row < 2; ++row)
            shown << delegate->displayText(storedModel->data(storedModel->index(row, classColumn)),
                                           QLocale());
        QCOMPARE(shown, (QStringList{"存款优惠", "消费金额转现金"}));

        auto& counts = screen.tab(CardKind::Count);
        QCOMPARE(counts.data.rowCount(), 2);
        QCOMPARE(counts.grid->footerValue(0), QStringLiteral("记录数："));
        QCOMPARE(counts.grid->footerValue(1), QStringLiteral("2"));
    }

    void closingKeepsTheGridLayoutsInGridIni() {
        {
            TFhyksz screen;
            screen.tab(CardKind::Count).grid->setColumnWidth(0, 222);
            // The close button is on the level tab, yet the count grid's layout is saved too.
            screen.tab(CardKind::Level).close->click();
        }
        const QString saved =
            gridIni().readString(QStringLiteral("Fhyksz"), QStringLiteral("DBGridEh3.columns"));
        QVERIFY2(saved.startsWith(QStringLiteral("C_D_Name:222:1")), qPrintable(saved));
        TFhyksz again;
        QCOMPARE(again.tab(CardKind::Count).grid->columnWidth(0), 222);
    }

    void levelDialogDefaultsAndEnterOrder() {
        TFhyksz_hydj d;
        // In add mode the id field is hidden and all three number fields start at 1.00.
        d.startAdding(QStringLiteral("101010"));
        QCOMPARE(d.windowTitle(), QStringLiteral("添加折扣卡"));
        QVERIFY(d.adding());
        QVERIFY(d.EditID->isHidden());
        QCOMPARE((QStringList{d.Edit2->text(), d.Edit3->text(), d.Edit4->text()}),
                 (QStringList{"1.00", "1.00", "1.00"}));
        showAndWait(d);
        QCOMPARE(QApplication::focusWidget(), d.Edit1);
        QTest::keyClick(d.Edit1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d.Edit2);
        d.Edit1->setFocus();
        // Return walks Edit1, Edit2, Edit3, Edit4 in turn, the same step Tab takes from Edit1.
        for (QLineEdit* next : {d.Edit2, d.Edit3, d.Edit4}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // Enter in the last field saves: the empty name is the first thing refused.
        QTest::keyClick(d.Edit4, Qt::Key_Return);
        QCOMPARE(MessageBox::lastRecord().caption, QStringLiteral("系统信息"));
        QCOMPARE(texts(), QStringList{QStringLiteral("折扣卡等级不能为空！")});
        // After the refusal focus goes back to the name field and the dialog stays open; Escape
        // then rejects it.
        QCOMPARE(QApplication::focusWidget(), d.Edit1);
        QVERIFY(d.isVisible());
        QTest::keyClick(&d, Qt::Key_Escape);
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void storedValueDialogSwitchesPagesAndEnterFollowsTheClass() {
        TFhyksz_yhfs d;
        d.startAdding(QStringLiteral("101010"));
        QCOMPARE(d.windowTitle(), QStringLiteral("添加储值卡"));
        // With the first class chosen page 0 shows and Return goes from Edit1 to Edit2. Choosing
        // the second class switches to page 1, where Return skips Edit2: Edit1, Edit3, Edit4.
        QVERIFY(d.RadioButton1->isChecked());
        QCOMPARE(d.PageControl1->currentIndex(), 0);
        QCOMPARE((QStringList{d.Edit2->text(), d.Edit3->text(), d.Edit4->text()}),
                 (QStringList{"1.00", "0.00", "0.00"}));
        showAndWait(d);
        d.Edit1->setFocus();
        QTest::keyClick(d.Edit1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.Edit2);
        d.RadioButton2->setChecked(true);
        QCOMPARE(d.PageControl1->currentIndex(), 1);
        d.Edit1->setFocus();
        QTest::keyClick(d.Edit1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.Edit3);
        QTest::keyClick(d.Edit3, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.Edit4);
        QTest::keyClick(d.Edit4, Qt::Key_Return);
        QCOMPARE(texts(), QStringList{QStringLiteral("储值卡名称不能为空！")});
    }

    void editDialogsLoadTheCurrentRow() {
        TFhyksz screen;
        auto& stored = screen.tab(CardKind::StoredValue);
        QVERIFY(stored.data.locate(u"C_B_Name", QStringLiteral("消费返现卡")));
        Modal::setNextHandler([](QDialog& d) {
            auto& dialog = dynamic_cast<TFhyksz_yhfs&>(d);
            // The checks sit in an inner void lambda because QCOMPARE and QVERIFY return from
            // their function. A failure then leaves only the lambda, and the dialog is still
            // closed with Button2 below.
            [&] {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("修改储值卡"));
                QVERIFY(!dialog.adding());
                QCOMPARE(dialog.EditID->text(), QStringLiteral("02"));
                QCOMPARE(dialog.Edit1->text(), QStringLiteral("消费返现卡"));
                QVERIFY(dialog.RadioButton2->isChecked());
                QCOMPARE(dialog.PageControl1->currentIndex(), 1);
                QCOMPARE((QStringList{dialog.Edit2->text(), dialog.Edit3->text(), dialog.Edit4->text()}),
                         (QStringList{"1.00", "200.00", "20.00"}));
            }();
            dialog.Button2->click();
            return dialog.result();
        });
        screen.editType(CardKind::StoredValue);
        // No pending handler proves the edit dialog was opened and met the handler.
        QCOMPARE(Modal::pendingHandlers(), 0);

        auto& counts = screen.tab(CardKind::Count);
        // The first row of the count tab is the card checked below.
        counts.data.first();
        Modal::setNextHandler([](QDialog& d) {
            auto& dialog = dynamic_cast<TFhyksz_jck&>(d);
            [&] {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("修改计次卡"));
                QCOMPARE(dialog.Edit1->text(), QStringLiteral("面部护理10次卡"));
                QCOMPARE(dialog.Edit2->text(), QStringLiteral("980.00"));
                QCOMPARE(dialog.Edit3->text(), QStringLiteral("10"));
            }();
            // Rejected is returned without pressing any button, so nothing is saved.
            return int(QDialog::Rejected);
        });
        screen.editType(CardKind::Count);
        QCOMPARE(Modal::pendingHandlers(), 0);
    }

    void doubleClickingARowEditsIt() {
        TFhyksz screen;
        showAndWait(screen);
        auto* grid = screen.tab(CardKind::Level).grid;
        QString loaded;
        Modal::setNextHandler([&loaded](QDialog& d) {
            loaded = dynamic_cast<TFhyksz_hydj&>(d).Edit1->text();
            return int(QDialog::Rejected);
        });
        const QRect cell = grid->visualRect(grid->dataModel()->index(2, 0));
        // The single click makes row 2 current first; the double click must then open the editor
        // loaded with that row's name.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(loaded, QStringLiteral("金卡会员"));
        QCOMPARE(Modal::pendingHandlers(), 0);
    }

    void addingWithABadRateIsRefusedAndTheDialogStaysOpen() {
        TFhyksz screen;
        const int before = screen.tab(CardKind::Level).data.rowCount();
        // A rate of 1.01 is refused before anything is saved, so the row count stays the same.
        Modal::setNextHandler(operate<TFhyksz_hydj>([](TFhyksz_hydj& d) {
            d.Edit1->setText(QStringLiteral("白金会员"));
            d.Edit2->setText(QStringLiteral("1.01"));
        }));
        screen.addType(CardKind::Level);
        QCOMPARE(texts(), QStringList{QStringLiteral("折扣率不应该大于1或小于0！")});
        QCOMPARE(screen.tab(CardKind::Level).data.rowCount(), before);

        // An Edit3 value greater than Edit4 (100.00 against 99.99) is refused; the server count of
        // 0 shows nothing reached the table.
        Modal::setNextHandler(operate<TFhyksz_hydj>([](TFhyksz_hydj& d) {
            d.Edit1->setText(QStringLiteral("白金会员"));
            d.Edit2->setText(QStringLiteral("0.80"));
            d.Edit3->setText(QStringLiteral("100.00"));
            d.Edit4->setText(QStringLiteral("99.99"));
        }));
        screen.addType(CardKind::Level);
        QCOMPARE(texts(), QStringList{QStringLiteral("积分区间上限不应该大于下限！")});
        QCOMPARE(rowsOf(QStringLiteral("select count(*) from Rebate_Card where C_R_Name='白金会员'")), 0);
    }

    void aRefusalOfTheServerKeepsTheDialogOpen() {
        TFhyksz screen;
        int ended = -1;
        Modal::setNextHandler([&ended](QDialog& d) {
            auto& dialog = dynamic_cast<TFhyksz_hydj&>(d);
            dialog.Edit1->setText(QStringLiteral("金卡会员")); // the name of another level
            dialog.Edit2->setText(QStringLiteral("0.70"));
            dialog.Button1->click();
            ended = dialog.result();
            return ended;
        });
        screen.addType(CardKind::Level);
        // The server refuses the duplicate name, its text is shown with a prefix, and the dialog
        // does not end accepted; the table still holds one row with that name.
        QVERIFY(ended != QDialog::Accepted);
        QCOMPARE(texts(), QStringList{QStringLiteral("服务器返回提示！该名称已经存在，请换一个名称！")});
        QCOMPARE(rowsOf(QStringLiteral("select count(*) from Rebate_Card where C_R_Name='金卡会员'")), 1);
    }

    void emptyGridsIgnoreEditAndDelete() {
        TFhyksz screen;
        auto& counts = screen.tab(CardKind::Count);
        // With the rows cleared and the grid reloaded, edit and delete find no current row. They
        // open no dialog and show no message.
        counts.data.clearRows();
        counts.grid->reload();
        screen.editType(CardKind::Count);
        screen.deleteType(CardKind::Count);
        QCOMPARE(Modal::pendingHandlers(), 0);
        QVERIFY(texts().isEmpty());
    }

    void deletingATypeInUseIsRefusedWithoutAQuestion() {
        TFhyksz screen;
        auto& levels = screen.tab(CardKind::Level);
        QVERIFY(levels.data.locate(u"C_R_Name", QStringLiteral("普通会员")));
        // A level in use gets one information message and no yes-or-no question, and all four rows
        // stay.
        screen.deleteType(CardKind::Level);
        const auto records = MessageBox::takeRecords();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].text, QStringLiteral("该会员等级已经有会员在使用，不能删除！"));
        QCOMPARE(records[0].icon, QMessageBox::Information);
        QCOMPARE(levels.data.rowCount(), 4);
    }

    void deletingAsksFirstAndRemovesTheRowOnYes() {
        // A new count card with an id of its own is added so that deleting it is allowed. No keeps
        // the three rows; Yes removes the card from the grid, the footer and the server table.
        QVERIFY(Exec_SQL(QStringLiteral("insert into Degree_Card (id,C_D_Name,C_Expenditure,C_Degree,C_Bz) "
                                        "values ('235959','临时计次卡',10,1,'交费10.00元，可使用1次')")));
        TFhyksz screen;
        auto& counts = screen.tab(CardKind::Count);
        QVERIFY(counts.data.locate(u"id", QStringLiteral("235959")));

        MessageBox::setNextAnswer(QMessageBox::No);
        screen.deleteType(CardKind::Count);
        QCOMPARE(MessageBox::lastRecord().caption, QStringLiteral("系统提示"));
        QCOMPARE(texts(), QStringList{QStringLiteral("是否要删除该计次卡类型?")});
        QCOMPARE(counts.data.rowCount(), 3);

        MessageBox::setNextAnswer(QMessageBox::Yes);
        screen.deleteType(CardKind::Count);
        QCOMPARE(texts(), QStringList{QStringLiteral("是否要删除该计次卡类型?")});
        QCOMPARE(namesOf(counts.data, "C_D_Name").contains(QStringLiteral("临时计次卡")), false);
        QCOMPARE(counts.data.rowCount(), 2);
        QCOMPARE(counts.grid->footerValue(1), QStringLiteral("2"));
        QCOMPARE(rowsOf(QStringLiteral("select count(*) from Degree_Card where id='235959'")), 0);
    }

    void editingALevelSavesThroughTheServer() {
        TFhyksz screen;
        auto& levels = screen.tab(CardKind::Level);
        QVERIFY(levels.data.locate(u"C_R_Name", QStringLiteral("银卡会员")));
        // The id is read first to show that the edit updates the same row in place, not a new one.
        const QString id = levels.data.field(u"id").asString();
        Modal::setNextHandler(operate<TFhyksz_hydj>([](TFhyksz_hydj& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("修改折扣卡"));
            // In edit mode the id field is disabled and the four fields hold the row's values.
            QVERIFY(!d.EditID->isEnabled());
            QCOMPARE((QStringList{d.Edit1->text(), d.Edit2->text(), d.Edit3->text(), d.Edit4->text()}),
                     (QStringList{"银卡会员", "0.95", "1000.00", "4999.99"}));
            d.Edit2->setText(QStringLiteral("0.88"));
        }));
        screen.editType(CardKind::Level);
        QCOMPARE(texts(), QStringList{});
        QCOMPARE(levels.data.field(u"id").asString(), id);
        QCOMPARE(levels.data.field(u"C_Rebate").asCurrency(), Currency::parseOrThrow(u"0.88"));
        QCOMPARE(levels.data.rowCount(), 4);
    }

    void addingEachKindSavesAndShowsTheNewRowLast() {
        TFhyksz screen;
        Modal::setNextHandler(operate<TFhyksz_yhfs>([](TFhyksz_yhfs& d) {
            // The name is saved without its surrounding spaces. A rate of 0 comes back as 1, and
            // the memo is built from that value as "*1.00".
            d.Edit1->setText(QStringLiteral(" 零比例卡 "));
            d.Edit2->setText(QStringLiteral("0"));
        }));
        screen.addType(CardKind::StoredValue);
        QCOMPARE(texts(), QStringList{});
        auto& stored = screen.tab(CardKind::StoredValue);
        // The added row becomes the current row and the last one.
        QCOMPARE(stored.data.recNo(), stored.data.rowCount() - 1);
        QCOMPARE(stored.data.field(u"C_B_Name").asString(), QStringLiteral("零比例卡"));
        QCOMPARE(stored.data.field(u"C_Percent").asCurrency(), Currency::fromYuan(1));
        QCOMPARE(stored.data.field(u"C_Bz").asString(), QStringLiteral("实际存入卡内金额=交费金额*1.00"));

        Modal::setNextHandler(operate<TFhyksz_jck>([](TFhyksz_jck& d) {
            d.Edit1->setText(QStringLiteral("洗车5次卡"));
            d.Edit2->setText(QStringLiteral("150"));
            d.Edit3->setText(QStringLiteral("5"));
        }));
        screen.addType(CardKind::Count);
        QCOMPARE(texts(), QStringList{});
        auto& counts = screen.tab(CardKind::Count);
        QCOMPARE(counts.data.field(u"C_D_Name").asString(), QStringLiteral("洗车5次卡"));
        // The memo is built from the fee and the count: 150 is shown as 150.00 next to 5 uses.
        QCOMPARE(counts.data.field(u"C_Bz").asString(), QStringLiteral("交费150.00元，可使用5次"));
        QCOMPARE(counts.data.field(u"C_Degree").asInteger(), 5);
    }
};

QTEST_MAIN(CardTypesTest)
#include "tst_cardtypes.moc"
