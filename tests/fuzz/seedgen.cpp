// Records the seed inputs that come from running the project's own code:
// data packets a client dataset writes, prepared pages saved from the
// contributions report, request bodies the client sends and the answers the
// application server gives them. Run once; its output is committed under
// tests/fuzz/seeds/<target>/.
//
//   vm_fuzz_seedgen <seeds folder>

#include "AppServer.h"
#include "FakeData.h"
#include "LayoutFixtures.h"
#include "WireValues.h"
#include "db/ClientDataSet.h"
#include "remote/VariantCodec.h"
#include "rtl/DateTime.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// Set by main from its one argument before a recorder runs. Write puts it before each path, so it
// must not be empty then: the path would start at the root of the disk.
QString gRoot;

// Creates the target's folder if needed and replaces a seed of the same name, so a second run
// leaves no old bytes behind. A failure is only reported on standard error and the run goes on
// with the next seed.
void Write(const QString& target, const QString& name, const QByteArray& bytes) {
    QDir().mkpath(gRoot + u'/' + target);
    QFile file(gRoot + u'/' + target + u'/' + name);
    // A failed open skips the write, and a write error shows as -1. The file closes when the
    // function returns.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) < 0)
        std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(file.fileName()));
}

// Records three packets: one with a field of each listed type, a small two-record one, and one
// with fields but no records.
void DataPackets() {
    db::TClientDataSet all;
    all.FieldDefs().Add("COD_EMPR", db::ftSmallint, 0, true);
    all.FieldDefs().Add("NOM_EMPR", db::ftString, 80);
    all.FieldDefs().Add("INI_EMPR", db::ftFixedChar, 10);
    all.FieldDefs().Add("NOM_UNI", db::ftWideString, 40);
    all.FieldDefs().Add("RMT_LOGP", db::ftInteger);
    all.FieldDefs().Add("BIG", db::ftLargeint);
    all.FieldDefs().Add("PEQ", db::ftShortint);
    all.FieldDefs().Add("BYT", db::ftByte);
    all.FieldDefs().Add("WRD", db::ftWord);
    all.FieldDefs().Add("NIT_EMPR", db::ftFloat);
    all.FieldDefs().Add("VALOR", db::ftCurrency);
    all.FieldDefs().Add("SIMPLE", db::ftSingle);
    all.FieldDefs().Add("BCD", db::ftBCD);
    all.FieldDefs().Add("FEC_PROC", db::ftDate);
    all.FieldDefs().Add("ACT_HORA", db::ftDateTime);
    all.FieldDefs().Add("MARCA", db::ftTimeStamp);
    all.FieldDefs().Add("HORA", db::ftTime);
    all.FieldDefs().Add("ACTIVO", db::ftBoolean);
    all.FieldDefs().Add("TXT_ERRO", db::ftMemo);
    all.FieldDefs().Add("BMP_REPO", db::ftBlob);
    all.FieldDefs().Add("RMT_ERRO", db::ftAutoInc);
    // Turns the definitions above into the dataset's fields, so it comes after the last Add and
    // before the first record.
    all.CreateDataSet();
    // Nineteen values for twenty-one fields, matched by position; BMP_REPO is filled below and
    // RMT_ERRO gets no value here. Many sit at an edge: 1LL << 40 does not fit 32 bits, 200 and
    // 60000 do not fit the signed types of their width, 1899-12-29 is the day before day zero
    // (serial -1), 0.75 is 18:00, and the texts hold quotes, an ampersand, angle brackets and line
    // breaks that XML must escape.
    all.AppendRecord({1, "Empresa \"Uno\" & <Cía>", "EU", "Ünicode", 123456, 1LL << 40, -5, 200,
                      60000, 900123456.5, 12.3456, 1.5, 99.25,
                      rtl::Variant::FromDate(rtl::EncodeDate(1899, 12, 29)),
                      rtl::Variant::FromDate(rtl::EncodeDateTime(2024, 2, 29, 13, 45, 7, 250)),
                      rtl::Variant::FromDate(rtl::EncodeDateTime(1999, 12, 31, 23, 59, 59, 999)),
                      rtl::Variant::FromDate(0.75), true, "línea 1\r\nlínea 2\ttab"});
    all.Edit();
    // The length is given because the first byte is zero and a length found by scanning would be
    // 0. The 8 covers the seven bytes written here and the literal's own closing NUL.
    all.FieldByName("BMP_REPO")->SetAsBytes(QByteArray("\x00\x01\xff<>&\"", 8));
    all.Post();
    // Only the first field, the one defined as required, gets a value, so the packet also holds a
    // record with the other fields unset.
    all.AppendRecord({2});
    Write("data_packets", "all_types.xml", all.XMLData().toUtf8());

    db::TClientDataSet errors;
    errors.FieldDefs().Add("RMT_ERRO", db::ftInteger);
    errors.FieldDefs().Add("TXT_ERRO", db::ftMemo);
    errors.CreateDataSet();
    errors.AppendRecord({1, "No se encontró el concepto 105"});
    errors.AppendRecord({2, "La empresa 7 no tiene cuenta"});
    Write("data_packets", "errors.xml", errors.XMLData().toUtf8());

    // Fields without a record: the packet has its metadata and an empty row part.
    db::TClientDataSet empty;
    empty.FieldDefs().Add("COD_EMPR", db::ftSmallint);
    empty.CreateDataSet();
    Write("data_packets", "empty.xml", empty.XMLData().toUtf8());
}

// Writes one file from a report that is really prepared and one built by hand, so that the item
// kinds used below are present whatever the report draws.
void PreparedPages() {
    // Declared before the report, so it is destroyed after it.
    fixtures::CcfData data;
    data.addRow(10, QStringLiteral("COMFAMA"), 1, QStringLiteral("CAJA"), report::Value(1000.0),
                report::Value(40.0));
    data.addRow(20, QStringLiteral("CAFAM"), 2, QStringLiteral("SENA"), report::Value(300.0),
                report::Value(12.0));
    report::TfrxReport report;
    fixtures::buildCcf(report, data);
    report.ReportTitle = QStringLiteral("Resumen de Aportes Parafiscales X Caja");
    // Without pages the function ends here, and the hand-built file is not written either.
    if (!report.PrepareReport()) {
        std::fprintf(stderr, "el informe no preparó páginas\n");
        return;
    }
    Write("prepared_pages", "ccf.vrp", report.PreparedPages().toJson());

    // One page with a fill, a frame, a line and an image, each with its own geometry.
    report::PreparedReport kinds;
    kinds.title = QStringLiteral("Tipos");
    report::PreparedPage page;
    page.items.push_back(report::PreparedFill{QRectF(10, 10, 50, 5), QColor(233, 233, 233)});
    page.items.push_back(
        report::PreparedFrame{QRectF(10, 10, 50, 5), report::FrameAll, 0.26, Qt::black});
    page.items.push_back(report::PreparedLine{QPointF(10, 20), QPointF(60, 20), 0.5, Qt::blue});
    QImage logo(4, 3, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels; filling it makes the saved image the same on each
    // run.
    logo.fill(Qt::red);
    page.items.push_back(report::PreparedImage{QRectF(70, 10, 8, 6), logo});
    // The page is moved, not copied, and must not be used after this.
    kinds.pages.push_back(std::move(page));
    Write("prepared_pages", "kinds.vrp", kinds.toJson());
}

using appsrv::Json;
namespace wire = appsrv::wire;

// Builds the body of a /call request. The session is a placeholder, since the token exists only
// once the server has opened a session; WithToken puts it in. Calls made before a login pass false
// and carry no session key at all.
std::string Call(const std::string& method, std::vector<Json> args, bool withSession = true) {
    Json request{{"method", method}, {"args", std::move(args)}};
    if (withSession)
        request["session"] = "@SESION@";
    return request.dump();
}

// Builds the body of a /provider request. A null command text leaves the key out instead of
// sending a null, which is how provider_sin_texto is made.
std::string Provider(const std::string& provider, const Json& commandText, Json params) {
    Json request{{"provider", provider}, {"session", "@SESION@"}, {"params", std::move(params)}};
    if (!commandText.is_null())
        request["commandText"] = commandText;
    return request.dump();
}

std::string WithToken(std::string body, const std::string& token) {
    // Each pass searches again from the start and replaces the eight characters of the
    // placeholder. The loop ends because the token does not contain the placeholder itself; a body
    // without one comes back unchanged.
    for (auto at = body.find("@SESION@"); at != std::string::npos; at = body.find("@SESION@"))
        body.replace(at, 8, token);
    return body;
}

// The same answer as the server writes it for a client that reads MessagePack.
void WritePacked(const QString& name, const std::string& answer) {
    // With exceptions off, text that is not JSON gives a discarded value. That is no object, so
    // the check below leaves without writing a seed.
    const Json tree = Json::parse(answer, nullptr, false);
    if (!tree.is_object())
        return;
    const std::vector<std::uint8_t> packed = Json::to_msgpack(tree);
    Write("remote_answers", name,
          QByteArray(reinterpret_cast<const char*>(packed.data()), qsizetype(packed.size())));
}

// Sends each request of the table to a server over fake data and records both sides. The requests
// run in table order against the same server and the same fake, so a change one of them makes
// there is seen by those after it.
void Requests() {
    const Json login =
        wire::Array({wire::Str("VNmZelbo"), wire::Str("ADMIN"), wire::Str("secreto"), wire::Str(""),
                     wire::Str("1"), wire::Str("NM"), wire::Str("127.0.0.1"), wire::Str("")});
    // Selector byte: bit 0 the path (/call, /provider), bit 1 Set_Appserver
    // may repoint the data.
    const std::vector<std::pair<std::string, std::pair<char, std::string>>> requests{
        {"set_appserver",
         {'\x02', Call("Set_Appserver", {wire::Str("DCOM"), wire::Str("")}, false)}},
        {"set_appserver_host",
         {'\x02', Call("Set_Appserver", {wire::Str("TCP"), wire::Str("servidor:8211")}, false)}},
        {"program_login",
         {'\x00', Call("ProgramLogin", {login, wire::Empty(), wire::Str("")}, false)}},
        {"asigna_empresa", {'\x00', Call("AsignaEmpresa", {wire::Array({wire::I2(1)})})}},
        {"actualizar_salidas", {'\x00', Call("ActualizarSalidas", {wire::Str("NM")})}},
        {"ejecutar_sql",
         {'\x00',
          Call("EjecutarSQL", {wire::Array({wire::Str("DELETE FROM GN_ERROR WHERE USUARIO = :U"),
                                            wire::Str("ADMIN")}),
                               wire::I4(0), wire::Str("")})}},
        {"divipol",
         {'\x00', Call("DiviPol",
                       {wire::Array({wire::I4(5), wire::I4(1)}), wire::Empty(), wire::Str("")})}},
        {"notas_leer",
         {'\x00', Call("Notas", {wire::Array({wire::Str("LEER"), wire::Str("NM"),
                                              wire::Str("FrmNmZelbo"), wire::Str("")}),
                                 wire::Empty(), wire::Str("")})}},
        {"notas_agregar",
         {'\x00',
          Call("Notas", {wire::Array({wire::Str("AGREGAR"), wire::Str("NM"),
                                      wire::Str("FrmNmZelbo"), wire::Str("Revisar la caja")}),
                         wire::Empty(), wire::Str("")})}},
        {"provider_empresas",
         {'\x01', Provider("DspGnEmpre",
                           "SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = :COD_EMPR",
                           Json::array({Json{{"name", "COD_EMPR"}, {"value", wire::I2(1)}}}))}},
        {"provider_sin_texto", {'\x01', Provider("DspNmPropa", Json(), Json::array())}},
        {"provider_msgpack",
         {'\x01', Json{{"provider", "DspGnEmpre"},
                       {"session", "@SESION@"},
                       {"answerEncoding", "msgpack"},
                       {"params", Json::array()}}
                      .dump()}},
    };
    auto fake = std::make_shared<appsrv::testing::FakeData>();
    // The factory hands out the same fake for any database name, and the captured pointer keeps it
    // alive as long as the server holds the factory.
    appsrv::AppServer server(appsrv::ServerSettings{}, [fake](const std::string&) { return fake; });
    server.UseDatabase("");
    // Opened directly and not through ProgramLogin, so the token is known before the first
    // request. Company 1, which the requests name, is among its companies.
    appsrv::Session session;
    session.user = "ADMIN";
    session.companies = {1, 2};
    const std::string token = server.Sessions().Open(session);
    for (const auto& [name, request] : requests) {
        const auto& [selector, body] = request;
        // The seed is the selector byte followed by the body with its placeholder still in it, so
        // the recorded request does not depend on this run's token.
        Write("appserver_requests", QString::fromStdString(name + ".json"),
              QByteArray(1, selector) + QByteArray::fromStdString(body));
        // Only bit 0 counts here: '\x02' goes to /call just as '\x00' does, and '\x01' goes to
        // /provider. The server gets the real token.
        const std::string answer =
            server.Handle(selector & 1 ? "/provider" : "/call", WithToken(body, token));
        Write("remote_answers", QString::fromStdString(name + ".json"),
              QByteArray::fromStdString(answer));
        WritePacked(QString::fromStdString(name + ".msgpack"), answer);
    }
    // An answer with every kind of cell the client reads.
    Json row = Json::array();
    // Seventeen variants, one cell each: unassigned and null apart, the integer widths with values
    // such as 4000000000, which is beyond a signed 32-bit number, a date with a half day (45000.5
    // is noon), and last an array that holds an integer and a text.
    for (const rtl::Variant& v :
         {rtl::Variant(), rtl::Variant::Null(), rtl::Variant(qint8(-5)), rtl::Variant(qint16(7)),
          rtl::Variant(123456), rtl::Variant(static_cast<long long>(1) << 40),
          rtl::Variant(quint8(200)), rtl::Variant(quint16(60000)),
          rtl::Variant(static_cast<unsigned int>(4000000000u)), rtl::Variant(1.5f),
          rtl::Variant(2.25), rtl::Variant::FromCurrency(12.3456), rtl::Variant::FromDate(45000.5),
          rtl::Variant(true), rtl::Variant(QStringLiteral("Cía \"Uno\"")),
          rtl::Variant::FromDecimal(99.25), rtl::VarArrayOf({rtl::Variant(1), rtl::Variant("a")})})
        row.push_back(remote::VariantToWire(v));
    // The blob cell is written in its wire form by hand, which makes eighteen cells.
    row.push_back(Json{{"t", "blob"}, {"v", "AAH/PD4="}});
    // One row holding all eighteen cells, under a single declared field.
    const Json answer{{"fields", Json::array({{{"name", "COD_EMPR"}, {"type", "ftSmallint"}}})},
                      {"rows", Json::array({row})}};
    Write("remote_answers", "every_kind.json", QByteArray::fromStdString(answer.dump()));
    WritePacked("every_kind.msgpack", answer.dump());
    // A failure has an "error" object with class and message in place of fields and rows.
    Write("remote_answers", "error.json",
          QByteArray::fromStdString(
              Json{{"error", {{"class", "EDatabaseError"}, {"message", "Sin conexión"}}}}.dump()));
}

} // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is built, since its constructor picks the platform; the tool
    // then runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Checked after QApplication, which takes the options it knows out of argc and argv, so only
    // the folder should be left.
    if (argc != 2) {
        std::fprintf(stderr, "uso: vm_fuzz_seedgen <carpeta de semillas>\n");
        return 2;
    }
    gRoot = QString::fromLocal8Bit(argv[1]);
    DataPackets();
    PreparedPages();
    Requests();
    return 0;
}
