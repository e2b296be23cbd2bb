// The connection and the remote dataset built from a stored definition: the
// class registry knows both and their properties, and the dataset's request
// carries what the definition says.

#include "remote/SClientDataSet.h"
#include "remote/SDCOMConnection.h"
#include "vcl/Forms.h"
#include "vcl/Loader.h"

#include <gtest/gtest.h>

namespace remote {
namespace {

// RemoteServer holds a component name, not a value: it must match the name of the connection
// object declared above it. P_COD_USUA is declared without a value, so the test has to supply one.
const char* const kDefinition = R"(object DtmPrueba: TDataModule
  object DCOMCnction: SDCOMConnection
    ServerGUID = '{3E7D9A41-6C2B-4F85-9D30-7A1E5B8C2F64}'
    ServerName = 'VNmZelbo.VNmZelboDmr'
    LoginPrompt = False
  end
  object QryGnUempr: SClientDataSet
    ProviderName = 'DtsPGnUempr'
    RemoteServer = DCOMCnction
    Company = 3
    SAuditFields = True
    SQL.Strings = (
      'SELECT COD_EMPR'
      'FROM GN_UEMPR')
    Params = <
      item
        DataType = ftString
        Name = 'P_COD_USUA'
        ParamType = ptInput
      end>
  end
end
)";

TEST(RemoteDefinitions, ConnectionAndDataSetComeFromTheDefinition) {
    vcl::TDataModule module(nullptr);
    vcl::LoadInstanceFrom(module, {{"DtmPrueba.dfm", kDefinition}});
    // The cast gives null both when no component has that name and when it is of another class, so
    // the two assertions below cover either failure before anything is dereferenced.
    auto* connection = dynamic_cast<SDCOMConnection*>(module.FindComponent("DCOMCnction"));
    auto* dataset = dynamic_cast<SClientDataSet*>(module.FindComponent("QryGnUempr"));
    ASSERT_NE(connection, nullptr);
    ASSERT_NE(dataset, nullptr);
    EXPECT_EQ(connection->ServerName(), "VNmZelbo.VNmZelboDmr");
    // Loading a definition must leave the connection closed; this test starts no server.
    EXPECT_FALSE(connection->Connected());
    EXPECT_EQ(dataset->RemoteServer(), connection);
    EXPECT_EQ(dataset->Company(), 3);
    EXPECT_TRUE(dataset->SAuditFields());

    dataset->Params().ParamByName("P_COD_USUA").SetAsString("ADMIN");
    // Building the request without opening the dataset lets its contents be checked with no
    // connection.
    const ProviderRequest request = dataset->BuildRequest();
    EXPECT_EQ(request.provider, "DtsPGnUempr");
    EXPECT_TRUE(request.commandText.startsWith("SELECT COD_EMPR"));
    EXPECT_TRUE(request.commandText.contains("FROM GN_UEMPR"));
    // Fatal on purpose: the lines below index params[0], which would be out of range on an empty
    // list.
    ASSERT_EQ(request.params.size(), 1u);
    EXPECT_EQ(request.params[0].name, "P_COD_USUA");
    EXPECT_EQ(request.params[0].type, "ftString");
    EXPECT_EQ(request.params[0].direction, "ptInput");
    EXPECT_EQ(request.params[0].value.ToString(), "ADMIN");
}

TEST(RemoteDefinitions, FreeingTheConnectionClearsTheDataSetsReference) {
    auto* connection = new SDCOMConnection;
    SClientDataSet dataset;
    dataset.SetRemoteServer(connection);
    // From here the local pointer dangles, so the dataset's reference is compared with null, not
    // with it.
    delete connection;
    EXPECT_EQ(dataset.RemoteServer(), nullptr);
    // With a provider named, a blank provider name cannot be what makes Open throw.
    dataset.SetProviderName("DtsGnEmpre");
    EXPECT_THROW(dataset.Open(), rtl::Exception);
}

} // namespace
} // namespace remote
