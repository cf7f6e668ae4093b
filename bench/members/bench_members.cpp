// The member browser listing every member of a big shop (100,000 members): the resident memory
// of the client before the browser opens, after the list is loaded and after it was painted
// and scrolled through, and the time the listing takes. The goal is to stay under 200 MB.
// The database is made once under /tmp/vs_bench and reused.

#include "benchshop.h"
#include "members/memberbrowser.h"
#include "shell/datagrid/datagrid.h"
#include "shell/rights.h"
#include "shell/serverlink.h"
#include "shell/systemparams.h"
#include "shell/workstation.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>
#include <malloc.h>

using namespace vs;

namespace {

constexpr int kMembers = 100'000;

std::string counting(int rows) {
    return "with recursive n(i) as (select 1 union all select i+1 from n where i<" + std::to_string(rows) +
           ") ";
}

// Members as a shop keeps them: every column the browser lists holds a value.
void fillMembers(db::Connection& c) {
    c.execute("insert into Member(M_id,Use_ID,M_Name,M_Shorthand,C_R_Name,C_B_Name,C_D_Name,M_Integral,"
              "M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,"
              "M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,Add_Data,C_Name,ygmc) " +
              counting(kMembers) +
              "select printf('%07d',i),'U'||printf('%07d',i),'会员'||i,'HY'||i,'普通会员','储值卡','',"
              "i%5000,'',(i%1000)*1.5,(i%3000)*2.25,0,'',0,0,'2030-12-31','男',0,'1990-05-17',"
              "'138'||printf('%08d',i),'4401011990'||printf('%08d',i),'广州市天河区体育西路'||i||'号',"
              "'老顾客','2024-01-01 10:00:00','总店','张三' from n");
}

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void report(const char* moment, long kb) {
    std::printf("%-44s %8.1f MB\n", moment, double(kb) / 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir station;
    client::setWorkstationDir(station.path());

    bench::BenchShop shop(bench::cachedShop(QStringLiteral("members_100k.db"), fillMembers));
    IniFile ini = client::sysSetupIni();
    ini.writeString(client::keys::userSection, client::keys::serverPassword, shop.server.password());
    if (!client::Load_Server(QStringLiteral("127.0.0.1"), shop.server.portText())) {
        std::fprintf(stderr, "no link to the bench server\n");
        return 1;
    }
    client::SQL_Member.clear();
    for (QString& rights : client::Qx)
        rights = QString(65, u'1');
    report("client linked", residentKb());

    {
        client::TFhygl browser;
        browser.resize(1280, 720);
        browser.show();
        QApplication::processEvents();
        report("member browser open", residentKb());

        QElapsedTimer clock;
        clock.start();
        browser.CheckBox1->setChecked(true);
        browser.Edit1->clear();
        browser.search();
        const qint64 listed = clock.elapsed();
        std::printf("%-44s %8d rows in %lld ms\n", "listed", browser.dxDBGrid1->model()->rowCount(), listed);
        report("all members listed", residentKb());

        QScrollBar* rows = browser.dxDBGrid1->verticalScrollBar();
        for (int step = 0; step <= 20; ++step) {
            rows->setValue(rows->maximum() * step / 20);
            QApplication::processEvents();
        }
        report("listed, painted and scrolled through", residentKb());
        malloc_trim(0);
        report("the same after malloc_trim", residentKb());
        browser.CheckBox2->setChecked(true); // the introducer tree: one node per member
        QApplication::processEvents();
        report("introducer tree shown", residentKb());
    }
    QApplication::processEvents();
    report("member browser closed", residentKb());
    return 0;
}
