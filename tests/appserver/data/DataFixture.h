// A suite database per test on SQLite or on a scratch PostgreSQL database.
#pragma once

#include "ReportStatements.h"
#include "SuiteData.h"
#include "SuiteDatabase.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

namespace appdata_test {

using appsrv::Json;

inline Json I2(int v) {
    return appsrv::Tagged("i2", v);
}
inline Json I4(int v) {
    return appsrv::Tagged("i4", v);
}
inline Json R8(double v) {
    return appsrv::Tagged("r8", v);
}
inline Json Str(const std::string& v) {
    return appsrv::Tagged("str", v);
}
inline Json Date(const std::string& text) {
    return appsrv::Tagged("date", *appsrv::DayCountFromText(text));
}
using report_statements::Param;

// Opens a fresh, empty database of the engine and drops it afterwards.
class ScratchDatabase {
public:
    explicit ScratchDatabase(const std::string& engine);
    ~ScratchDatabase();
    bool Available() const { return !m_url.empty(); }
    // The administrator's connection (creates the schema and the rows).
    const std::string& Url() const { return m_url; }
    // How the application server connects: on PostgreSQL its login role.
    std::string ServerUrl() const;
    // A Qt connection for setting up rows, with the schema created.
    QSqlDatabase& Setup() { return m_setup; }
    void Insert(const QString& table, const QStringList& columns, const std::vector<QVariant>& row);
    void CloseSetup();

private:
    std::string m_engine;
    std::string m_url;
    std::string m_scratchName;
    QTemporaryDir m_dir;
    QString m_setupName;
    QSqlDatabase m_setup;
};

// The report's small hand-made data: two companies, funds, concepts, contributions.
void FillReportFixture(ScratchDatabase& db);

class EngineTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;
    Json Run(const std::string& provider, const std::string& text, Json params = Json::array(),
             Json conditions = Json::array(), Json order = Json::array());

    std::unique_ptr<ScratchDatabase> m_scratch;
    std::shared_ptr<appsrv::SuiteData> m_data;
    appsrv::UserContext m_user{"CONSUL", {1}, false};
};

std::string EngineName(const ::testing::TestParamInfo<std::string>& info);

} // namespace appdata_test
