#pragma once
// An application server in memory for the suite's controls: one provider
// table that honours the protocol's selection conditions and order, a
// notes method and an echo method. It records every request it receives.

#include "remote/SDCOMConnection.h"
#include "remote/VariantCodec.h"

#include <map>
#include <vector>

namespace suitetest {

struct FakeTable {
    remote::Json fields; // [{"name":..,"type":..}]
    std::vector<std::vector<rtl::Variant>> rows;
};

struct FakeState {
    FakeTable table;
    std::vector<remote::Json> providerRequests;
    std::vector<remote::Json> calls;
    // Notes per form name: {fecha, texto}.
    std::map<QString, std::vector<std::pair<QString, QString>>> notes;
    bool notesMethod = true;
};

class FakeServer : public remote::TCustomRemoteServer {
public:
    explicit FakeServer(vcl::TComponent* owner = nullptr);
    remote::AppServerProxy& AppServer() override { return m_proxy; }
    FakeState& State() { return *m_state; }

private:
    std::shared_ptr<FakeState> m_state;
    remote::AppServerProxy m_proxy;
};

// Entities of two companies: COD_EMPR, COD_ENTI, NOM_ENTI, FEC_ALTA,
// act_usua, nom_prov.
FakeTable EntitiesTable();

} // namespace suitetest
