// The member server over HTTP, as any client (or curl) sees it.

#include "common/binarywire.h"
#include "common/methodcatalogue.h"
#include "serverprocess.h"

#include <httplib.h>

#include <gtest/gtest.h>

using vs::test::ServerProcess;

namespace {

// Sends one POST to the server's REST path for the named method, signed in as the fixed test user.
// The default password is the one these tests expect to succeed, so passing any other value tests
// a refusal. Extra headers let a caller ask for gzip or for the binary answer form.
httplib::Result post(ServerProcess& s, const std::string& method, const std::string& body,
                     const std::string& password = "Varnel", httplib::Headers headers = {}) {
    httplib::Client c("127.0.0.1", s.port());
    c.set_basic_auth("Varnel-TEST", password);
    // Decompression stays off so a gzip answer reaches the test as the server sent it; otherwise
    // the Content-Encoding and body-size checks in the compression test could not tell the two
    // answers apart.
    c.set_decompress(false);
    return c.Post(("/datasnap/rest/TServerMethods1/" + method).c_str(), headers, body, "application/json");
}

// Turns the body of a refusal into its message text. It dereferences the result, so every caller
// first asserts that a response came back.
std::string errorText(const httplib::Result& r) {
    return vs::decodeError(QByteArray::fromStdString(r->body)).toStdString();
}

} // namespace

TEST(ServerHttp, EchoAnswersAndAWrongPasswordIsRefused) {
    ServerProcess server;
    auto ok = post(server, "EchoString", R"({"_parameters":["你好"]})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->body, R"({"result":["你好"]})");

    auto bad = post(server, "EchoString", R"({"_parameters":["x"]})", "wrong!");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 401);
    EXPECT_FALSE(errorText(bad).empty());

    // A client sending no credentials at all must be refused with 401, just like one with a wrong
    // password.
    httplib::Client anonymous("127.0.0.1", server.port());
    auto none = anonymous.Post("/datasnap/rest/TServerMethods1/EchoString", R"({"_parameters":["x"]})",
                               "application/json");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 401);
}

TEST(ServerHttp, EveryCatalogueMethodIsKnownAndOthersAreNot) {
    ServerProcess server;
    // An empty parameter list is wrong for nearly every method: the answer must be 400 (known
    // method, bad call), never 404; methods without parameters answer or say they are not built.
    for (const auto& m : vs::methodCatalogue()) {
        // The same empty-parameter call goes to every catalogue entry. Any 404 here means the
        // server's routing and the catalogue disagree about a method name.
        auto r = post(server, m.name, R"({"_parameters":[]})");
        ASSERT_TRUE(r) << m.name;
        if (m.params.empty())
            EXPECT_TRUE(r->status == 200 || r->status == 501) << m.name << " " << r->status;
        else
            EXPECT_EQ(r->status, 400) << m.name << " " << errorText(r);
    }
    // An unknown name gets 404 with the name in its error text, so a caller can tell a typo from a
    // known method called badly.
    auto unknown = post(server, "DropEverything", R"({"_parameters":[]})");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    EXPECT_NE(errorText(unknown).find("DropEverything"), std::string::npos);
    // Names are exact.
    EXPECT_EQ(post(server, "echostring", R"({"_parameters":["x"]})")->status, 404);
}

TEST(ServerHttp, BadInputGetsItsAnswerAndTheServerKeepsServing) {
    ServerProcess server;
    // Each malformed request is paired with the status it must get: unparsable JSON, a number
    // where text is expected, too few parameters, a packet whose field list has the wrong shape,
    // and a parameter list holding only whitespace.
    struct Case {
        std::string method, body;
        int status;
    } cases[] = {
        {"Exe_SQL", "{broken", 400},
        {"Exe_SQL", R"({"_parameters":["",42]})", 400},
        {"Exe_SQL", R"({"_parameters":[""]})", 400},
        {"GetSearchData", R"({"_parameters":["","select 1",{"packet":{"fields":"x"}}]})", 400},
        {"SaveConsume", R"({"_parameters":[)" + std::string(28, ' ') + "]}", 400},
    };
    for (const auto& c : cases) {
        auto r = post(server, c.method, c.body);
        ASSERT_TRUE(r) << c.body;
        EXPECT_EQ(r->status, c.status) << c.body << " " << r->body;
        // A status alone is not enough; every refusal must also carry a readable message.
        EXPECT_FALSE(errorText(r).empty());
    }
    // A typed lookup answers over the wire; a card nobody holds has no name.
    auto name = post(server, "GetMemberNameByID", R"({"_parameters":["99999"]})");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->status, 200);
    EXPECT_EQ(name->body, R"({"result":[""]})");

    // An oversized body is refused without reading it all.
    auto big =
        post(server, "EchoString", R"({"_parameters":[")" + std::string(40 * 1024 * 1024, 'x') + "\"]}");
    // The server may drop the connection before it answers, so either no result or 413 passes. The
    // call that follows shows the same process still answers normally.
    EXPECT_TRUE(!big || big->status == 413);
    EXPECT_EQ(post(server, "EchoString", R"({"_parameters":["still here"]})")->status, 200);
}

TEST(ServerHttp, LargeAnswersAreCompressedWhenTheClientAcceptsGzip) {
    ServerProcess server({QStringLiteral("--demo")});
    // Joining Member with itself multiplies the rows, so the answer is large enough to be
    // compressed.
    const std::string sql = "select a.* from Member a, Member b";
    const std::string body = R"({"_parameters":["",")" + sql + R"(",null]})";
    auto plain = post(server, "GetSearchData", body);
    auto zipped = post(server, "GetSearchData", body, "Varnel", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(plain && zipped);
    EXPECT_EQ(plain->get_header_value("Content-Encoding"), "");
    EXPECT_EQ(zipped->get_header_value("Content-Encoding"), "gzip");
    // This size comparison holds only because post leaves gzip bodies undecoded.
    EXPECT_LT(zipped->body.size(), plain->body.size());
    // A small answer is not worth compressing.
    auto small =
        post(server, "EchoString", R"({"_parameters":["x"]})", "Varnel", {{"Accept-Encoding", "gzip"}});
    EXPECT_EQ(small->get_header_value("Content-Encoding"), "");
}

TEST(ServerHttp, AnswersAreJsonUnlessTheCallerAsksForTheBinaryForm) {
    ServerProcess server({QStringLiteral("--demo")});
    // The catalogue entry gives decodeResponse the shape of the answer, which it needs to decode
    // both the JSON form and the binary form.
    const vs::MethodInfo& m = vs::methodInfo(vs::MethodId::GetSearchData);
    const std::string body =
        R"({"_parameters":["","select M_id,M_Name,M_Money,M_Integral,AutoUp from Member",null]})";
    const httplib::Headers binary{{"Accept", vs::kBinaryAnswerType}};
    auto plain = post(server, "GetSearchData", body);
    auto anyType = post(server, "GetSearchData", body, "Varnel", {{"Accept", "*/*"}});
    auto compact = post(server, "GetSearchData", body, "Varnel", binary);
    ASSERT_TRUE(plain && anyType && compact);
    // A caller that asks for nothing in particular gets the JSON it always had.
    EXPECT_EQ(plain->get_header_value("Content-Type").substr(0, 16), "application/json");
    EXPECT_EQ(plain->body.substr(0, 13), R"({"result":["")");
    EXPECT_EQ(anyType->body, plain->body);
    EXPECT_EQ(compact->get_header_value("Content-Type"), vs::kBinaryAnswerType);
    const auto fromJson = vs::decodeResponse(m, QByteArray::fromStdString(plain->body));
    const auto fromBinary = vs::decodeResponse(m, QByteArray::fromStdString(compact->body));
    EXPECT_TRUE(vs::isBinaryAnswer(QByteArray::fromStdString(compact->body)));
    // Index 1 of the by-reference results holds the data packet. Matching its rows and field list
    // against the JSON decode shows that both forms carry the same data.
    const vs::DataSet& rows = std::get<vs::RemoteVariant>(fromBinary.byRef[1]).packet();
    EXPECT_GT(rows.rowCount(), 0);
    EXPECT_TRUE(rows == std::get<vs::RemoteVariant>(fromJson.byRef[1]).packet());
    EXPECT_EQ(rows.fields(), std::get<vs::RemoteVariant>(fromJson.byRef[1]).packet().fields());
    // Refusals stay JSON whatever was asked for.
    auto refused = post(server, "GetSearchData", R"({"_parameters":[""]})", "Varnel", binary);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_FALSE(errorText(refused).empty());
    EXPECT_EQ(refused->get_header_value("Content-Type"), "application/json; charset=utf-8");
}

TEST(ServerHttp, StopsCleanlyOnSigtermAndLogsOneLinePerRequest) {
    ServerProcess server;
    post(server, "EchoString", R"({"_parameters":["x"]})");
    // The update carries a password literal. The log must name the method but never echo its
    // parameters, which the check on secret9 below confirms.
    post(server, "Exe_SQL",
         R"({"_parameters":["","update Users set U_Pass='secret9' where U_Name='nobody'"]})");
    // The process must exit with status 0 when stopped; only then is its collected output read
    // back as the request log.
    EXPECT_EQ(server.stop(), 0);
    const QString log = server.output();
    EXPECT_TRUE(log.contains(QStringLiteral("EchoString"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Exe_SQL"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("secret9"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("stopped")));
}
