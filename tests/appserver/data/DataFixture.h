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
    bool Available() const { return !url_.empty(); }
    // The administrator's connection (creates the schema and the rows).
    const std::string& Url() const { return url_; }
    // How the application server connects: on PostgreSQL its login role.
    std::string ServerUrl() const;
    // A Qt connection for setting up rows, with the schema created.
    QSqlDatabase& Setup() { return setup_; }
    void Insert(const QString& table, const QStringList& columns, const std::vector<QVariant>& row);
    void CloseSetup();

private:
    std::string engine_;
    std::string url_;
    std::string scratchName_;
    QTemporaryDir dir_;
    QString setupName_;
    QSqlDatabase setup_;
};

// The report's small hand-made data: two companies, funds, concepts, contributions.
void FillReportFixture(ScratchDatabase& db);

class EngineTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;
    Json Run(const std::string& provider, const std::string& text, Json params = Json::array(),
             Json conditions = Json::array(), Json order = Json::array());

    std::unique_ptr<ScratchDatabase> scratch_;
    std::shared_ptr<appsrv::SuiteData> data_;
    appsrv::UserContext user_{"CONSUL", {1}, false};
};

std::string EngineName(const ::testing::TestParamInfo<std::string>& info);

} // namespace appdata_test
