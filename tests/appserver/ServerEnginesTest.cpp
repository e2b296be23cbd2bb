// The standalone server on each engine (SQLite and, with VM_TEST_PG,
// PostgreSQL): a statement over its time limit and an answer over its size
// limit are refused and the server answers the next request; sessions live in
// the database, under their token's SHA-256, so a restarted server and a
// second one over the same database serve them.

#include "DemoLogin.h"
#include "LoginRequest.h"
#include "ScratchPg.h"
#include "ServerProcess.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace appsrv::testing {
namespace {

using Json = nlohmann::json;
using demo_login::DemoPassword;

Json Post(int port, const std::string& path, const Json& body) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    auto answer = client.Post(path, body.dump(), "application/json");
    return answer ? Json::parse(answer->body, nullptr, false) : Json("sin respuesta");
}

/// ADMIN's session and first company.
std::pair<std::string, int> Login(int port) {
    const Json answer =
        Post(port, "/call", LoginCall(LoginInput("ADMIN", DemoPassword().toStdString())));
    if (!answer.is_object() || !answer.contains("session")) {
        return {"", 0};
    }
    const std::string codes = answer["args"][1]["v"][7]["v"].get<std::string>();
    return {answer["session"].get<std::string>(), std::stoi(codes.substr(0, codes.find(',')))};
}

Json Provider(int port, const std::string& token, const std::string& sql) {
    return Post(port, "/provider",
                {{"session", token},
                 {"provider", "DtsPRepor1"},
                 {"commandText", sql},
                 {"params", Json::array()}});
}

Json AsignaEmpresa(int port, const std::string& token, int company) {
    return Post(port, "/call",
                {{"session", token},
                 {"method", "AsignaEmpresa"},
                 {"args", {{{"t", "array"}, {"v", {{{"t", "i4"}, {"v", company}}}}}}}});
}

std::string Message(const Json& answer) {
    return answer.is_object() && answer.contains("error")
               ? answer["error"].value("message", std::string())
               : std::string();
}

class Engines : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "sqlite") {
            url = "sqlite:" + dir.filePath("engines.db");
            return;
        }
        const QString conninfo = qEnvironmentVariable("VM_TEST_PG");
        if (conninfo.isEmpty()) {
            GTEST_SKIP() << "VM_TEST_PG no está definido";
        }
        pg = std::make_unique<ScratchPg>(conninfo, "_engines");
        ASSERT_TRUE(pg->Ok() && pg->FillWithDemoData());
        url = pg->Conninfo() + " user=vorden_server";
    }

    std::unique_ptr<ServerProcess> Start(const QStringList& extra = {}) {
        auto server =
            std::make_unique<ServerProcess>(QStringList{"--database", url, "--demo-data"} + extra);
        EXPECT_TRUE(server->Started()) << server->Output().toStdString();
        return server;
    }

    /// The rows of the sessions table, as its administrator sees them.
    QStringList StoredHashes() {
        const QString id = "vm_engines_check";
        QStringList hashes;
        {
            QSqlDatabase db;
            if (pg) {
                db = QSqlDatabase::addDatabase("QPSQL", id);
                for (const QString& pair : pg->Conninfo().split(' ', Qt::SkipEmptyParts)) {
                    const QString key = pair.section('=', 0, 0), value = pair.section('=', 1);
                    if (key == "host") {
                        db.setHostName(value);
                    } else if (key == "port") {
                        db.setPort(value.toInt());
                    } else if (key == "user") {
                        db.setUserName(value);
                    } else if (key == "dbname") {
                        db.setDatabaseName(value);
                    }
                }
            } else {
                db = QSqlDatabase::addDatabase("QSQLITE", id);
                db.setDatabaseName(dir.filePath("engines.db"));
            }
            db.open();
            QSqlQuery query(db);
            query.exec("SELECT HAS_SESI FROM GN_SESIO");
            while (query.next()) {
                hashes << query.value(0).toString().trimmed();
            }
        }
        QSqlDatabase::removeDatabase(id);
        return hashes;
    }

    QTemporaryDir dir;
    std::unique_ptr<ScratchPg> pg;
    QString url;
};

TEST_P(Engines, AStatementOverItsTimeLimitIsRefusedAndTheServerGoesOn) {
    auto server = Start({"--statement-timeout", "1"});
    ASSERT_TRUE(server->Started());
    const auto [token, company] = Login(server->Port());
    ASSERT_EQ(token.size(), 32u);
    QElapsedTimer timer;
    timer.start();
    const Json refused = Provider(server->Port(), token,
                                  "SELECT COUNT(*) AS N FROM NM_PROPA A, NM_PROPA B, NM_PROPA C");
    EXPECT_NE(Message(refused).find("tiempo máximo"), std::string::npos) << refused.dump();
    EXPECT_LT(timer.elapsed(), 10000);
    const Json answered = Provider(server->Port(), token, "SELECT COUNT(*) AS N FROM NM_PROPA");
    EXPECT_TRUE(answered.is_object() && answered.contains("rows")) << answered.dump();
}

TEST_P(Engines, AnAnswerOverItsSizeLimitIsRefusedAndTheServerGoesOn) {
    auto server = Start({"--max-answer-bytes", "20000"});
    ASSERT_TRUE(server->Started());
    const auto [token, company] = Login(server->Port());
    ASSERT_EQ(token.size(), 32u);
    const Json refused = Provider(server->Port(), token,
                                  "SELECT A.COD_EMPL, A.NIT_BENE, A.BAS_LIQU, A.VAL_LIQU "
                                  "FROM NM_PROPA A, NM_PROPA B");
    EXPECT_NE(Message(refused).find("pasa de 20000 bytes"), std::string::npos) << refused.dump();
    const Json answered = Provider(server->Port(), token, "SELECT COUNT(*) AS N FROM NM_PROPA");
    EXPECT_TRUE(answered.is_object() && answered.contains("rows")) << answered.dump();
}

TEST_P(Engines, SessionsOutliveTheServerAndReachASecondOne) {
    auto first = Start();
    ASSERT_TRUE(first->Started());
    const auto [token, company] = Login(first->Port());
    ASSERT_EQ(token.size(), 32u);
    auto second = Start();
    ASSERT_TRUE(second->Started());
    EXPECT_EQ(Message(AsignaEmpresa(second->Port(), token, company)), "");

    first->Kill();
    first = Start();
    ASSERT_TRUE(first->Started());
    EXPECT_EQ(Message(AsignaEmpresa(first->Port(), token, company)), "");
    EXPECT_NE(Message(AsignaEmpresa(first->Port(), std::string(32, '0'), company)), "");

    const QString hash =
        QCryptographicHash::hash(QByteArray::fromStdString(token), QCryptographicHash::Sha256)
            .toHex();
    const QStringList stored = StoredHashes();
    EXPECT_TRUE(stored.contains(hash)) << stored.join(' ').toStdString();
    EXPECT_FALSE(stored.contains(QString::fromStdString(token)));
}

INSTANTIATE_TEST_SUITE_P(Both, Engines, ::testing::Values("sqlite", "pg"),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace appsrv::testing
