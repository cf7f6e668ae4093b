// Every SQL text of the client's screens, sent to a real member server holding the demo shop.
// None may fail for want of syntax, a table, a column or a function; a refusal for the data's
// sake (a key that exists already) is an answer the screens handle.

#include "serverprocess.h"
#include "shell/serverlink.h"
#include "sqlcorpus.h"

#include <gtest/gtest.h>

using namespace vs;
using namespace vs::client;

namespace {

bool isSchemaOrSyntaxError(const QString& text) {
    static const char* signs[] = {"syntax error", "no such", "ambiguous", "misuse", "wrong number of arguments",
                                  "unrecognized token", "incomplete input"};
    for (const char* s : signs)
        if (text.contains(QLatin1String(s), Qt::CaseInsensitive)) return true;
    return false;
}

} // namespace

TEST(SqlCorpusOnServer, EveryScreenStatementRunsOnTheDemoShop) {
    test::ServerProcess server({QStringLiteral("--demo")});
    TServerMethods1Client proxy(makeHttpTransport(
        {QStringLiteral("127.0.0.1"), server.portText(), QStringLiteral("Varnel-CORPUS"), server.password()}));
    const auto dir = test::fs::path(VS_TEST_DATA_DIR) / "server" / "sqlcorpus";
    const auto files = test::corpusFiles(dir);
    ASSERT_GT(files.size(), 40u);
    int statements = 0;
    for (const auto& file : files)
        for (const auto& c : test::readCorpusFile(dir / file)) {
            ++statements;
            QString result;
            const QString sql = QString::fromStdString(c.text);
            int code;
            if (c.query) {
                RemoteVariant v;
                code = proxy.GetSearchData(result, sql, v);
                if (code == 0) {
                    EXPECT_TRUE(v.isPacket()) << file << ": " << c.about;
                }
            } else {
                code = proxy.Exe_SQL(result, sql);
            }
            if (code != 0) {
                EXPECT_FALSE(isSchemaOrSyntaxError(result))
                    << file << ": " << c.about << "\n  " << c.text << "\n  -> " << result.toStdString();
            }
        }
    EXPECT_GT(statements, 200);
}
