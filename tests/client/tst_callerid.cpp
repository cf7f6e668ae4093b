// Caller ID in the main window against the demo shop on a real member server, with
// pseudo-terminals standing in for the caller-ID modems: the "来电提醒" pop-ups, the Tel_Record
// rows and the member opened in the checkout.

#include "checkout/consumeview.h"
#include "clientlink.h"
#include "common/sqlquote.h"
#include "devices/callerid.h"
#include "pseudoterminal.h"
#include "shell/callerpopup.h"
#include "shell/datamodule.h"
#include "shell/gateway.h"
#include "shell/mainwindow.h"
#include "shell/messagebox.h"
#include "shell/signin.h"
#include "shell/systemparams.h"
#include "shell/workstation.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace vs;
using namespace vs::client;
using ui::MessageBox;
using ui::Modal;

namespace {

// Plays the operator in the sign-in dialog.

struct TelRow {
    QString memberId, memberName, number;
    friend bool operator==(const TelRow&, const TelRow&) = default;
};

// The rows of Tel_Record, by number.
QList<TelRow> telRecords() {
    DataSet rows;
    if (!Select_SQL(QStringLiteral("select M_id,M_Name,Tel_HM from Tel_Record order by Tel_HM"), rows))
        return {};
    QList<TelRow> out;
    for (rows.first(); !rows.eof(); rows.next())
        out.append({rows.field(u"M_id").asString(), rows.field(u"M_Name").asString(),
                    rows.field(u"Tel_HM").asString()});
    return out;
}

QStringList popupTexts() {
    QStringList texts;
    for (CallerPopup* p : CallerPopup::openPopups())
        texts << p->text();
    return texts;
}

void closeAllPopups() {
    for (CallerPopup* p : CallerPopup::openPopups())
        delete p;
}

} // namespace

class CallerIdTest : public QObject {
    Q_OBJECT
private:
    test::DemoShop shop;
    TDM dm;
    // Lines 0 and 2 are modems; line 1 is set up but missing (a modem that is unplugged).
    test::PseudoTerminal line0, line2;
    std::unique_ptr<TForm1> window;
    QString memberId, memberName, memberTel;

    std::unique_ptr<TForm1> openMainWindow() {
        Modal::setNextHandler([](QDialog&) { return int(QDialog::Accepted); }); // splash: already linked
        Modal::setNextHandler(test::signInAs(QStringLiteral("admin")));
        return std::make_unique<TForm1>();
    }

    // The modem announces a call; one tick of the poll takes it.
    void ring(test::PseudoTerminal& line, const QByteArray& number) {
        QVERIFY(
            line.write("RING\r\n\r\nDATE = 1215\r\nTIME = 1405\r\nNMBR = " + number + "\r\n\r\nRING\r\n"));
        QVERIFY(line.waitArrived());
    }

    void tick() {
        window->pollTelephone();
        QVERIFY(window->Timer4->isActive()); // polling goes on
        window->Timer4->stop();              // the test drives the ticks
    }

    TelRow memberRow(const QString& number) const { return {memberId, memberName, number}; }

private Q_SLOTS:
    void initTestCase() {
        DM = &dm;
        QVERIFY(shop.link());
        MessageBox::setTestMode(true);
        DataSet member;
        QVERIFY(
            Select_SQL(QStringLiteral("select M_id,M_Name,M_Tel from Member where M_id='00003'"), member));
        memberId = member.field(u"M_id").asString();
        memberName = member.field(u"M_Name").asString();
        memberTel = member.field(u"M_Tel").asString();
        QVERIFY(memberTel.size() >= 11);

        IniFile station = sysSetupIni2();
        devices::writeCallerIdPortsText(station, QStringList{line0.slavePath(),
                                                             shop.station.filePath(QStringLiteral("ttyGone")),
                                                             line2.slavePath()}
                                                     .join(u','));

        // Switched off: the modems are not touched.
        Telephone = false;
        window = openMainWindow();
        QVERIFY(!window->Timer4->isActive());
        QCOMPARE(line0.read(0, 100), QByteArray());
        window.reset();

        Telephone = true;
        window = openMainWindow();
        QVERIFY(window->Timer4->isActive());
        QCOMPARE(window->Timer4->interval(), 1000);
        window->Timer4->stop();
        QCOMPARE(line0.read(4), QByteArray("ATZ\r"));
        QCOMPARE(line2.read(4), QByteArray("ATZ\r"));
        window->show();
    }

    void init() {
        QVERIFY(Exec_SQL(QStringLiteral("delete from Tel_Record")));
        closeAllPopups();
        window->AdvShapeButton(4)->click(); // the checkout in front
        window->F_Consume1->ClearMember();
        test::shownTexts();
    }

    void cleanupTestCase() {
        closeAllPopups();
        window.reset();
    }

    void aMembersCallIsLoggedAnnouncedAndOpenedInTheCheckout() {
        ring(line0, memberTel.toLatin1());
        tick();
        QCOMPARE(telRecords(), QList<TelRow>{memberRow(memberTel)});
        QCOMPARE(popupTexts(), QStringList{QStringLiteral("会员：%1\n电话：%2").arg(memberName, memberTel)});
        CallerPopup* popup = CallerPopup::openPopups().first();
        QCOMPARE(popup->windowTitle(), QStringLiteral("来电提醒"));
        QCOMPARE(popup->size(), QSize(200, 100));
        QVERIFY(popup->isVisible());
        QVERIFY(popup->testAttribute(Qt::WA_ShowWithoutActivating));
        QCOMPARE(window->F_Consume1->Label_Card->text(), memberId);
        QVERIFY(test::shownTexts().isEmpty());

        // The next tick finds nothing new: the call is not announced twice.
        tick();
        QCOMPARE(telRecords().size(), 1);
        QCOMPARE(CallerPopup::openPopups().size(), 1);
    }

    void aPartOfAStoredTelephoneFindsTheMember() {
        const QString part = memberTel.mid(2, 8);
        DataSet count;
        QVERIFY(Select_SQL(
            QStringLiteral("select count(*) as n from Member where ") + sqlContains(u"M_Tel", part), count));
        QCOMPARE(count.field(u"n").asInteger(), 1);
        ring(line2, part.toLatin1());
        tick();
        QCOMPARE(telRecords(), QList<TelRow>{memberRow(part)});
        QCOMPARE(popupTexts(), QStringList{QStringLiteral("会员：%1\n电话：%2").arg(memberName, part)});
        QCOMPARE(window->F_Consume1->Label_Card->text(), memberId);
    }

    void withTheGoodsViewOrADialogInFrontTheCheckoutIsLeftAlone() {
        window->AdvShapeButton(6)->click();
        QCOMPARE(window->zt(), 1);
        ring(line0, memberTel.toLatin1());
        tick();
        QCOMPARE(telRecords(), QList<TelRow>{memberRow(memberTel)});
        QCOMPARE(CallerPopup::openPopups().size(), 1);
        QVERIFY(window->F_Consume1->Label_Card->text().isEmpty());
        QVERIFY(window->F_Consume1->Edit1->text().isEmpty());

        // The checkout view behind a dialog (a sale being entered) keeps its member too.
        window->AdvShapeButton(4)->click();
        QDialog sale(window.get());
        sale.setModal(true);
        sale.show();
        QCOMPARE(QApplication::activeModalWidget(), &sale);
        ring(line0, memberTel.toLatin1());
        tick();
        QCOMPARE(telRecords().size(), 2);
        QCOMPARE(CallerPopup::openPopups().size(), 2);
        QVERIFY(window->F_Consume1->Label_Card->text().isEmpty());
    }

    void strangersWithheldNumbersAndShortNumbers() {
        ring(line0, "0571-0000 0000");
        tick();
        ring(line0, "P");
        tick();
        // Two digits are in nearly every telephone: no lookup, a stranger.
        ring(line2, "38");
        tick();
        QCOMPARE(telRecords(), (QList<TelRow>{{{}, {}, QString()},
                                              {{}, {}, QStringLiteral("0571-00000000")},
                                              {{}, {}, QStringLiteral("38")}}));
        QCOMPARE(popupTexts(),
                 (QStringList{QStringLiteral("陌生人来电：0571-00000000"),
                              QStringLiteral("陌生人来电：未知号码"), QStringLiteral("陌生人来电：38")}));
        QVERIFY(window->F_Consume1->Label_Card->text().isEmpty());
    }

    // The modem of line 1 is missing, yet both others are served in the same tick.
    void twoCallsInOneTickGiveTwoRowsAndStackedPopups() {
        ring(line0, memberTel.toLatin1());
        ring(line2, "057188886666");
        tick();
        QCOMPARE(telRecords(),
                 (QList<TelRow>{{{}, {}, QStringLiteral("057188886666")}, memberRow(memberTel)}));
        const QList<CallerPopup*> popups = CallerPopup::openPopups();
        QCOMPARE(popups.size(), 2);
        QCOMPARE(popups[1]->text(), QStringLiteral("陌生人来电：057188886666"));
        const QPoint lower = popups[0]->restingPosition(), upper = popups[1]->restingPosition();
        QCOMPARE(upper.x(), lower.x());
        QVERIFY(upper.y() + CallerPopup::kHeight <= lower.y()); // stacked upward, not overlapping
        QTRY_COMPARE(popups[1]->pos(), upper);                  // slid into place

        // A click closes the lower one and the upper one moves down into its place.
        QTest::mouseClick(popups[0], Qt::LeftButton);
        QTRY_COMPARE(CallerPopup::openPopups().size(), 1);
        QCOMPARE(CallerPopup::openPopups().first(), popups[1]);
        QCOMPARE(popups[1]->restingPosition(), lower);
        QTRY_COMPARE(popups[1]->pos(), lower);
    }

    void popupsCloseByThemselves() {
        CallerPopup::setLifetimeMillis(200);
        ring(line0, "13700000000");
        tick();
        CallerPopup::setLifetimeMillis(CallerPopup::kLifetimeMillis);
        QCOMPARE(CallerPopup::openPopups().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(CallerPopup::openPopups().isEmpty(), 10000);
    }

    // A lost server link stops the poll: the operator is told once, not every second.
    void aDatabaseFailureStopsPolling() {
        shop.server.kill();
        ring(line0, memberTel.toLatin1());
        window->pollTelephone();
        QVERIFY(!window->Timer4->isActive());
        QVERIFY(!test::shownTexts().isEmpty());
        QVERIFY(CallerPopup::openPopups().isEmpty());
    }
};

QTEST_MAIN(CallerIdTest)
#include "tst_callerid.moc"
