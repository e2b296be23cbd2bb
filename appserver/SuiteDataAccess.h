#pragma once
// DataAccess over the suite's database library (appserver/data).

#include "DataAccess.h"

#include <memory>
#include <string>

namespace appsrv {

/// Opens the suite database: url "" is the embedded SQLite database
/// $VORDEN_ROOT/data/vorden.db (root default ~/.local/share/vorden), created
/// with demo data on first use; any other url is opened as given, with demo
/// data only when demoData is set. A provider statement runs for at most
/// statementTimeoutSeconds and answers at most maxAnswerBytes. Throws ServerError.
std::shared_ptr<DataAccess> OpenSuiteData(const std::string& url, bool demoData = false,
                                          int statementTimeoutSeconds = 30,
                                          long long maxAnswerBytes = 256LL * 1024 * 1024);

/// The embedded database's file path.
std::string EmbeddedDatabasePath();

} // namespace appsrv
