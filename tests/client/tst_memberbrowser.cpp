// The member browser against a real member server (demo shop): search, the introducer tree,
// deleting, rights, the actions that open other member screens, printing and Grid.ini.

#include "clientlink.h"
#include "members/memberbrowser.h"
#include "members/memberquery.h"
#include "shell/datagrid/datagrid.h"
#include "shell/filedialog.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/rights.h"
#include "shell/screenopeners.h"
#include "shell/workstation.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

using namespace vs;
using namespace vs::client;
using ui::MessageBox;
using ui::Modal;

namespace {

// The refusal text every rights check expects.
const QString kNoRight = QStringLiteral("您没有权限操作该功能！");

// Ids in row order. Unlike the set in the other test, this list keeps order and duplicates.
QStringList cards(const DataSet& ds) {
    QStringList out;
    for (int row = 0; row < ds.rowCount(); ++row)
        out << ds.value(row, u"M_id").toString();
    return out;
}

// Returns the first column of the first row as text. Failure and no rows both give an empty
// string, so callers test isEmpty.
QString scalar(const QString& sql) {
    DataSet ds;
    if (!Select_SQL(sql, ds) || ds.isEmpty()) return {};
    return ds.value(0, 0).toString();
}

// Walks the whole tree depth first and returns the first node with that text, or nullptr.
QTreeWidgetItem* findNode(QTreeWidget* tree, const QString& text) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text) return *it;
    return nullptr;
}

// Only direct children are listed, not grandchildren.
QStringList childTexts(QTreeWidgetItem* item) {
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i)
        out << item->child(i)->text(0);
    return out;
}

} // namespace

class MemberBrowserTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;
    // Created afresh in init and destroyed in cleanup, so each slot starts from an empty browser.
    std::unique_ptr<TFhygl> browser;

    QStringList texts() { return vs::test::shownTexts(); }

    void searchFor(const QString& text, bool disabled = false) {
        browser->Edit1->setText(text);
        browser->CheckBox1->setChecked(disabled);
        // Return in the edit starts the search. The checkbox decides whether disabled members are
        // included.
        QTest::keyClick(browser->Edit1, Qt::Key_Return); // Enter searches
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(shop.link());
        // Sets the operator to admin, since this fixture links with shop.link rather than
        // linkAsAdmin.
        Czy = QStringLiteral("admin");
        // A chain of three under 王芳, a short code, and a member below a disabled introducer.
        QVERIFY(Exec_SQL(QStringLiteral("update Member set M_Introducer='00005' where M_id='00003'")));
        QVERIFY(Exec_SQL(QStringLiteral("update Member set M_Shorthand='CXY' where M_id='00005'")));
        QVERIFY(Exec_SQL(QStringLiteral("update Member set M_Introducer='00038' where M_id='00004'")));
    }

    void init() {
        MessageBox::setTestMode(true);
        // Called only to discard texts left over from an earlier slot.
        texts();
        // All 17 member rights are granted. The hooks are reset, so nothing registered in an
        // earlier slot can answer here.
        Qx[int(RightArea::Member)] = QString(17, u'1');
        memberActions() = MemberActions{};
        browser = std::make_unique<TFhygl>();
    }

    void cleanup() {
        // The browser is destroyed first. A handler still queued afterwards means an expected
        // dialog never opened.
        browser.reset();
        QCOMPARE(Modal::pendingHandlers(), 0);
    }

    void opensEmptyWithTreeAndTabsHidden() {
        QCOMPARE(browser->windowTitle(), QStringLiteral("会员基本信息"));
        QCOMPARE(browser->CDS_Member.rowCount(), 0);
        QVERIFY(browser->TreePanel->isHidden());
        QVERIFY(browser->PageControl1->isHidden());
        QCOMPARE(browser->PageControl1->currentIndex(), 0);
        QVERIFY(texts().isEmpty());
    }

    void searchFindsByNameShortCodeAndPhone() {
        const QString phone = scalar(QStringLiteral("select M_Tel from Member where M_id='00007'"));
        // The number must be longer than 8 so that mid(3, 6) is a six-character inner piece. This
        // shows phones match on a part.
        QVERIFY(phone.size() > 8);
        struct Case {
            QString text;
            QString card;
        } cases[] = {
            {QStringLiteral("陈晓燕"), QStringLiteral("00005")},
            {QStringLiteral("cxy"), QStringLiteral("00005")},
            {phone.mid(3, 6), QStringLiteral("00007")},
            {QStringLiteral("00012"), QStringLiteral("00012")},
        };
        for (const auto& c : cases) {
            searchFor(c.text);
            QVERIFY2(cards(browser->CDS_Member).contains(c.card), qPrintable(c.text));
            // After each search the searched text is left selected in the edit.
            QCOMPARE(browser->Edit1->selectedText(), c.text);
        }
        // The operator's % is matched literally.
        searchFor(QStringLiteral("%"));
        QCOMPARE(browser->CDS_Member.rowCount(), 0);
        QVERIFY(texts().isEmpty());
    }

    void emptySearchListsUsableMembersNewestFirstDisabledOnRequest() {
        searchFor(QString());
        const QStringList usable = cards(browser->CDS_Member);
        // An empty search lists usable members only. Disabled 00038 is left out.
        QVERIFY(usable.size() >= 39);
        QVERIFY(!usable.contains(QStringLiteral("00038")));
        QStringList added;
        for (int row = 0; row < browser->CDS_Member.rowCount(); ++row)
            added << browser->CDS_Member.value(row, u"Add_Data").toString();
        QStringList sorted = added;
        // Sorting a copy in descending order and comparing shows the rows arrive newest Add_Data
        // first.
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        QCOMPARE(added, sorted);
        QCOMPARE(browser->dxDBGrid1->footerValue(0), QStringLiteral("记录数："));
        QCOMPARE(browser->dxDBGrid1->footerValue(1), QString::number(usable.size()));

        // Ticking searches again and adds exactly one row, the disabled 00038.
        browser->CheckBox1->click(); // ticking searches again
        QVERIFY(cards(browser->CDS_Member).contains(QStringLiteral("00038")));
        QCOMPARE(browser->CDS_Member.rowCount(), usable.size() + 1);
    }

    void treeShowsTheIntroducers() {
        QTreeWidget* tree = browser->TreeView1;
        // The tree is built only when CheckBox2 first shows it.
        QCOMPARE(tree->topLevelItemCount(), 0); // built when first shown
        browser->CheckBox2->setChecked(true);
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("所有会员"));
        QVERIFY(root->isExpanded());
        QTreeWidgetItem* wangFang = findNode(tree, QStringLiteral("王芳(00001)"));
        QVERIFY(wangFang);
        QCOMPARE(wangFang->parent(), root);
        QCOMPARE(childTexts(wangFang), QStringList{QStringLiteral("陈晓燕(00005)")});
        QCOMPARE(childTexts(wangFang->child(0)), QStringList{QStringLiteral("张伟(00003)")});
        QCOMPARE(childTexts(findNode(tree, QStringLiteral("赵磊(00007)"))),
                 QStringList{QStringLiteral("徐明(00011)")});
        // A disabled member and whoever he introduced are not in the tree.
        QVERIFY(!findNode(tree, QStringLiteral("曾丽华(00038)")));
        QVERIFY(!findNode(tree, QStringLiteral("刘洋(00004)")));
    }

    void selectingTreeNodesListsWhomTheyIntroduced() {
        browser->CheckBox2->setChecked(true);
        QVERIFY(!browser->TreePanel->isHidden());
        QTreeWidget* tree = browser->TreeView1;
        // The chain from initTestCase is set up to test that both levels below the node are
        // listed.
        tree->setCurrentItem(findNode(tree, QStringLiteral("王芳(00001)")));
        QStringList listed = cards(browser->CDS_Member);
        listed.sort();
        QCOMPARE(listed, (QStringList{QStringLiteral("00003"), QStringLiteral("00005")}));

        tree->setCurrentItem(findNode(tree, QStringLiteral("李静(00002)"))); // introduced nobody
        // The count stays at the previous node's two rows.
        QCOMPARE(browser->CDS_Member.rowCount(), 2);

        // The root lists all usable members.
        tree->setCurrentItem(tree->topLevelItem(0));
        QVERIFY(browser->CDS_Member.rowCount() >= 39);
        QVERIFY(texts().isEmpty());
    }

    void treeSearchSelectsTheNodeButIgnoresPhones() {
        browser->CheckBox2->setChecked(true);
        browser->Edit2->setText(QStringLiteral("张伟"));
        QTest::keyClick(browser->Edit2, Qt::Key_Return);
        QCOMPARE(browser->TreeView1->currentItem()->text(0), QStringLiteral("张伟(00003)"));

        // Searching the tree for 00009's phone leaves the selection on the earlier node: tree
        // search ignores phones.
        const QString phone = scalar(QStringLiteral("select M_Tel from Member where M_id='00009'"));
        browser->Edit2->setText(phone);
        browser->treeSearch();
        QCOMPARE(browser->TreeView1->currentItem()->text(0), QStringLiteral("张伟(00003)"));
    }

    void detailTabsFollowTheCurrentMember() {
        searchFor(QStringLiteral("00001"));
        // Showing the tabs fills Memo1 with the current member's sub-cards, one per line. The memo
        // then follows each new search.
        browser->actShowOther->setChecked(true);
        QVERIFY(!browser->PageControl1->isHidden());
        QCOMPARE(browser->Memo1->toPlainText(), QStringLiteral("10001\n10002"));
        searchFor(QStringLiteral("00016"));
        QCOMPARE(browser->Memo1->toPlainText(), QStringLiteral("10016"));
        browser->actShowOther->setChecked(false);
        QVERIFY(browser->PageControl1->isHidden());
    }

    void defaultMemberCannotBeEditedDeletedOrGivenANewCard() {
        // 88888888 is the default member.
        searchFor(QStringLiteral("88888888"));
        QCOMPARE(browser->CDS_Member.rowCount(), 1);
        bool hookCalled = false;
        memberActions().editMember = [&](QWidget*, int, const QString&, QString*) {
            return hookCalled = true;
        };
        memberActions().changeCard = [&](QWidget*, const QString&) { return hookCalled = true; };
        // All rights are removed for changeCard. The default-member message still appears, so that
        // check comes before the rights check.
        Qx[int(RightArea::Member)] = QString(17, u'0');
        browser->changeCard(); // checked before the rights
        Qx[int(RightArea::Member)] = QString(17, u'1');
        browser->editMember();
        browser->deleteMember();
        const auto records = MessageBox::takeRecords();
        QCOMPARE(records.size(), 3);
        QStringList shown;
        for (const auto& r : records) {
            QCOMPARE(r.caption, QStringLiteral("系统提示"));
            shown << r.text;
        }
        QCOMPARE(shown, (QStringList{QStringLiteral("该会员是系统默认的会员，不能换卡！"),
                                     QStringLiteral("该会员是系统默认的会员，不能修改！"),
                                     QStringLiteral("该会员是系统默认的会员，不能删除！")}));
        // None of the hooks ran, and the row was not deleted.
        QVERIFY(!hookCalled);
        QCOMPARE(browser->CDS_Member.rowCount(), 1);
    }

    void rightsRefuseEachAction() {
        searchFor(QStringLiteral("00001"));
        QVERIFY(browser->CDS_Member.rowCount() == 1);
        struct Case {
            int position;
            void (TFhygl::*action)();
        } cases[] = {
            {1, &TFhygl::addMember},     {2, &TFhygl::editMember},      {3, &TFhygl::deleteMember},
            {4, &TFhygl::printMembers},  {5, &TFhygl::deposit},         {6, &TFhygl::exportMembers},
            {7, &TFhygl::importMembers}, {8, &TFhygl::changeCard},      {9, &TFhygl::transfer},
            {14, &TFhygl::addPoints},    {15, &TFhygl::subtractPoints},
        };
        for (const auto& c : cases) {
            QString rights(17, u'1');
            // Positions are 1-based, so the 0 goes at index position-1 of the 17-character string.
            rights[c.position - 1] = u'0';
            Qx[int(RightArea::Member)] = rights;
            (browser.get()->*c.action)();
            QCOMPARE(texts(), QStringList{kNoRight});
        }
    }

    void actionsWithoutARowDoNothing() {
        // No search has run, so there is no current row and every action quietly returns.
        for (auto action :
             {&TFhygl::editMember, &TFhygl::deleteMember, &TFhygl::printMembers, &TFhygl::deposit,
              &TFhygl::exportMembers, &TFhygl::changeCard, &TFhygl::transfer, &TFhygl::addPoints})
            (browser.get()->*action)();
        QVERIFY(texts().isEmpty());
    }

    void deleteAsksThenCallsTheServer() {
        searchFor(QStringLiteral("00040"));
        QCOMPARE(browser->CDS_Member.rowCount(), 1);
        // No keeps the member. Yes then asks the same question again, and the delete reaches the
        // server.
        MessageBox::setNextAnswer(QMessageBox::No);
        browser->deleteMember();
        const auto asked = MessageBox::takeRecords();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, QStringLiteral("是否要删除该会员信息?删除后数据将不能恢复"));
        QCOMPARE(asked[0].caption, QStringLiteral("系统提示"));
        QCOMPARE(browser->CDS_Member.rowCount(), 1);

        MessageBox::setNextAnswer(QMessageBox::Yes);
        browser->deleteMember();
        QCOMPARE(texts(), QStringList{QStringLiteral("是否要删除该会员信息?删除后数据将不能恢复")});
        QCOMPARE(browser->CDS_Member.rowCount(), 0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from Member where M_id='00040'")),
                 QStringLiteral("0"));
    }

    void depositAndTransferNeedTheirCardTypes() {
        // Picks the first usable non-default member with neither a stored-value type nor a count
        // type.
        const QString plain = scalar(QStringLiteral("select M_id from Member where M_State=0 and "
                                                    "coalesce(C_B_Name,'')='' and coalesce(C_D_Name,'')='' "
                                                    "and M_id<>'88888888' order by M_id"));
        QVERIFY(!plain.isEmpty());
        searchFor(plain);
        QString recharged;
        // The hook stands in for the recharge screen and records which card it was asked for.
        memberActions().recharge = [&](QWidget*, const QString& card) {
            recharged = card;
            return true;
        };
        browser->deposit();
        browser->transfer();
        QCOMPARE(texts(), (QStringList{QStringLiteral("该会员没有使用储值卡或计次卡，不能交费"),
                                       QStringLiteral("该会员没有使用储值卡，不能转帐！")}));
        QVERIFY(recharged.isEmpty());

        searchFor(QStringLiteral("00001")); // a stored-value card
        browser->deposit();
        QCOMPARE(recharged, QStringLiteral("00001"));
        // After the recharge the list is searched again and keeps its one row.
        QCOMPARE(browser->CDS_Member.rowCount(), 1); // searched again, same row
        // Transfer has no screen yet: it says so.
        browser->transfer();
        QCOMPARE(texts().size(), 1);
    }

    void editOpensTheMemberFormAndLocatesTheSavedCard() {
        searchFor(QStringLiteral("0000"));
        QVERIFY(browser->CDS_Member.rowCount() > 3);
        // 00003 becomes the current row of a longer list.
        QVERIFY(browser->CDS_Member.locate(u"M_id", QStringLiteral("00003")));
        int zt = -1;
        QString edited;
        // The hook reports mode and card and hands back the card as saved. The browser then puts
        // the list back on that card, as the check below shows.
        memberActions().editMember = [&](QWidget*, int mode, const QString& card, QString* saved) {
            zt = mode;
            edited = card;
            *saved = card;
            return true;
        };
        browser->editMember();
        QCOMPARE(zt, 1);
        QCOMPARE(edited, QStringLiteral("00003"));
        QCOMPARE(browser->CDS_Member.fieldValue(u"M_id").toString(), QStringLiteral("00003"));

        const int rows = browser->CDS_Member.rowCount();
        browser->addMember();
        // Mode 0 is add, and 1 is edit.
        QCOMPARE(zt, 0);
        QCOMPARE(browser->CDS_Member.rowCount(), rows); // not reloaded
    }

    void advancedQueryRefillsTheList() {
        Modal::setNextHandler([](QDialog& d) {
            auto* query = qobject_cast<TF_M_Query*>(&d);
            if (!query) return int(QDialog::Rejected);
            // Unlike the browser's empty search, the query's base statement includes disabled
            // 00038.
            query->btnQuery->click(); // nothing ticked: every member of the base statement
            return d.result();
        });
        browser->actQuery->trigger();
        QVERIFY(cards(browser->CDS_Member).contains(QStringLiteral("00038")));
        QVERIFY(browser->CDS_Member.rowCount() >= 40);
    }

    void printedListIsAPreview() {
        searchFor(QStringLiteral("0001"));
        QString caption;
        int pages = 0;
        // The handler counts the preview's pages for the 0001 search. It saves a picture only when
        // VS_SCREENSHOT is set, then closes the dialog.
        Modal::setNextHandler([&](QDialog& d) {
            caption = d.windowTitle();
            auto* preview = d.findChild<QPrintPreviewWidget*>();
            preview->updatePreview();
            pages = preview->pageCount();
            const QString picture = qEnvironmentVariable("VS_SCREENSHOT");
            if (!picture.isEmpty()) {
                d.resize(1300, 740);
                d.grab().save(QString(picture).replace(QStringLiteral(".png"), QStringLiteral("-print.png")));
            }
            return int(QDialog::Rejected);
        });
        browser->printMembers();
        QCOMPARE(caption, QStringLiteral("打印预览"));
        QCOMPARE(pages, 1);
    }

    void exportWritesAWorkbook() {
        searchFor(QStringLiteral("0001"));
        const QString path = shop.station.filePath(QStringLiteral("会员.xlsx"));
        // Supplies the file name in place of the file dialog.
        ui::setNextFileName(path);
        browser->exportMembers();
        QVERIFY(QFile::exists(path));
        QCOMPARE(texts(), QStringList{QStringLiteral("导出完成！")});
    }

    void closingKeepsTheGridLayouts() {
        // Column 1 is made 133 wide. Closing writes the layouts to the Fhygl section of gridIni as
        // field:width:visible entries. A new browser then reads the width back.
        browser->dxDBGrid1->setColumnWidth(1, 133);
        browser->reject();
        const IniFile ini = gridIni();
        QVERIFY(ini.readString(QStringLiteral("Fhygl"), QStringLiteral("dxDBGrid1.columns"), {})
                    .contains(QStringLiteral("M_Name:133:1")));
        QVERIFY(!ini.readString(QStringLiteral("Fhygl"), QStringLiteral("DBGridEh2.columns"), {}).isEmpty());
        browser = std::make_unique<TFhygl>();
        QCOMPARE(browser->dxDBGrid1->columnWidth(1), 133);
    }

    void registersItsScreen() {
        // init reset the hooks, so the browser hook is empty until registration.
        QVERIFY(!memberActions().memberBrowser);
        registerMemberBrowserScreens();
        QVERIFY(bool(memberActions().memberBrowser));
        // Checks that the dialog opened is the browser, then closes it.
        Modal::setNextHandler([](QDialog& d) {
            const bool ok = d.objectName() == QStringLiteral("Fhygl");
            d.reject();
            return ok ? 1 : 0;
        });
        memberActions().memberBrowser(nullptr);
    }

    // A picture for the eye at 1366x768 (VS_SCREENSHOT=path).
    void screenshot() {
        const QString path = qEnvironmentVariable("VS_SCREENSHOT");
        // Only runs when VS_SCREENSHOT names a file; the -right picture shows the grid scrolled
        // fully right.
        if (path.isEmpty()) QSKIP("VS_SCREENSHOT not set");
        browser->resize(1366, 740);
        browser->show();
        browser->CheckBox2->setChecked(true);
        searchFor(QString());
        browser->actShowOther->setChecked(true);
        QTest::qWait(300);
        browser->grab().save(path);
        browser->dxDBGrid1->horizontalScrollBar()->setValue(
            browser->dxDBGrid1->horizontalScrollBar()->maximum());
        QTest::qWait(300);
        browser->grab().save(QString(path).replace(QStringLiteral(".png"), QStringLiteral("-right.png")));
        QTest::qWait(qEnvironmentVariableIntValue("VS_SCREENSHOT_WAIT"));
    }
};

QTEST_MAIN(MemberBrowserTest)
#include "tst_memberbrowser.moc"
