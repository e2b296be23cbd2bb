/*
 * Opening the dataset packs its statement, parameters and selection into one request, sends it
 * through the linked server and holds the returned rows in memory. Blob columns are converted
 * between the answer's arrival and the hand-over, and the base class opens last. The setters
 * change what the next open sends and cause no request themselves. A registration block at the end
 * lets stored definitions fill in the same properties by name.
 */
#include "SClientDataSet.h"

#include "db/FieldValue.h"
#include "remote/SDCOMConnection.h"
#include "rtl/Exceptions.h"
#include "vcl/Classes.h"

namespace remote {

namespace {

bool IsBinaryBlob(db::TFieldType type) {
    return type == db::ftBlob || type == db::ftGraphic;
}

/// Blob columns come as byte arrays; the dataset keeps blobs in its own form.
rtl::Variant BlobCell(const rtl::Variant& value) {
    // A cell that is no array, such as a null, passes through unchanged.
    if (!value.IsArray()) {
        return value;
    }
    QByteArray bytes;
    // The bounds come from the variant, so an array need not start at 0. An element of 200 becomes
    // the byte 0xC8.
    for (int i = value.LowBound(); i <= value.HighBound(); ++i) {
        bytes.append(static_cast<char>(value[i].ToInteger()));
    }
    return db::BlobToVariant(bytes);
}

} // namespace

SClientDataSet::SClientDataSet(vcl::TComponent* owner) : db::TClientDataSet(owner) {}

SClientDataSet::~SClientDataSet() {
    // Takes this dataset off the server's notification list, so the server holds no pointer to it
    // once it is gone.
    if (m_remoteServer) {
        m_remoteServer->RemoveFreeNotification(this);
    }
}

void SClientDataSet::SetRemoteServer(TCustomRemoteServer* server) {
    m_remoteServer.Set(server);
}

void SClientDataSet::Notification(vcl::TComponent* component, vcl::TOperation operation) {
    db::TClientDataSet::Notification(component, operation);
    m_remoteServer.Removed(component, operation);
}

QString SClientDataSet::StatementText() const {
    // The line count decides, not the text: a single blank SQL line still wins over CommandText.
    return m_sql.Count() > 0 ? m_sql.Text() : CommandText();
}

void SClientDataSet::SetConditions(std::vector<SelectionCondition> conditions) {
    m_conditions = std::move(conditions);
}

void SClientDataSet::ClearSelection() {
    m_conditions.clear();
    m_order.clear();
}

// Builds a snapshot without sending or counting anything, so it can be called at any time to see
// the request.
ProviderRequest SClientDataSet::BuildRequest() const {
    ProviderRequest request;
    request.provider = ProviderName();
    request.commandText = StatementText();
    const db::TParams& params = Params();
    request.params.reserve(static_cast<std::size_t>(params.Count()));
    for (int i = 0; i < params.Count(); ++i) {
        const db::TParam& p = params[i];
        request.params.push_back(ProviderParam{p.Name(), db::FieldTypeName(p.DataType()),
                                               db::ParamTypeName(p.ParamType()), p.Value()});
    }
    request.conditions = m_conditions;
    request.order = m_order;
    return request;
}

void SClientDataSet::InternalOpen() {
    // The code below dereferences the link, so it relies on DatabaseError raising.
    if (!m_remoteServer) {
        DatabaseError(QStringLiteral("Falta el servidor remoto (RemoteServer)"));
    }
    if (ProviderName().isEmpty()) {
        DatabaseError(QStringLiteral("Falta el nombre del proveedor (ProviderName)"));
    }
    const ProviderRequest request = BuildRequest();
    // Counted before the call, so a request that fails is counted too.
    ++m_requestCount;
    ProviderAnswer answer = m_remoteServer->AppServer().Provider(request);
    // The type is tested once per column, then the cells are replaced in place. Each row must have
    // at least as many cells as there are fields.
    for (int column = 0; column < answer.fields.Count(); ++column) {
        if (!IsBinaryBlob(answer.fields[column].DataType)) {
            continue;
        }
        for (auto& row : answer.rows) {
            row[column] = BlobCell(row[column]);
        }
    }
    // The rows are moved out here, so conversion has to be finished and the answer's rows must not
    // be read afterwards.
    HoldData(answer.fields, std::move(answer.rows));
    db::TClientDataSet::InternalOpen();
}

namespace {

// The constant exists to run the lambda during static initialization, before definitions are read.
const bool registered = [] {
    vcl::RegisterClass<SClientDataSet>();
    vcl::RegisterReference<SClientDataSet, TCustomRemoteServer>("RemoteServer",
                                                                &SClientDataSet::SetRemoteServer);
    vcl::RegisterProperty<SClientDataSet>("SQL.Strings",
                                          [](SClientDataSet& d, const vcl::DefinitionValue& v) {
                                              // Cleared first, so a stored definition replaces the
                                              // lines instead of adding to them.
                                              d.SQL().Clear();
                                              for (const QString& line : v.ToStrings()) {
                                                  d.SQL().Add(line);
                                              }
                                          });
    vcl::RegisterProperty<SClientDataSet>(
        "ProviderName",
        [](SClientDataSet& d, const vcl::DefinitionValue& v) { d.SetProviderName(v.ToString()); });
    vcl::RegisterProperty<SClientDataSet>(
        "CommandText",
        [](SClientDataSet& d, const vcl::DefinitionValue& v) { d.SetCommandText(v.ToString()); });
    vcl::RegisterProperty<SClientDataSet>("Company",
                                          [](SClientDataSet& d, const vcl::DefinitionValue& v) {
                                              d.SetCompany(static_cast<int>(v.ToInteger()));
                                          });
    vcl::RegisterProperty<SClientDataSet>(
        "SAuditFields",
        [](SClientDataSet& d, const vcl::DefinitionValue& v) { d.SetSAuditFields(v.ToBoolean()); });
    return true;
}();

} // namespace

} // namespace remote
