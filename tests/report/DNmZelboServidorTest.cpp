// The data module against the in-process application server over the
// embedded demo database: the per-row values of the selection, the requests
// they cost, and the two layouts prepared and exported to PDF, checked
// against figures computed by independent SQL over the same database.

#include "report/DNmZelbo.h"

#include "ClientLogin.h"
#include "DemoLogin.h"

#include "general/UGnLibre.h"
#include "reportengine/PageRenderer.h"
#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"
#include "vcl/Forms.h"
#include "vcl/Loader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

using demo_login::DemoPassword;
using rtl::Variant;

// Runs the report data module TDtmNmZelbo against an application server on a demo database and
// compares its figures and printed texts with results of separate SQL. Compartido builds one
// Entorno on first use, and the fixture takes the module and the company from it for each test.
// The module reads its parameters from the FormaPrueba behind gParametrosReporte and leaves
// results in its datasets and in globals such as gStCanEmpl. Because moving in the selection
// triggers the calculations, a test must set the form's fields before it opens the selection. The
// layout tests then prepare a report and look up its texts by their neighbours.
const QString kNetGuid = u"{9B2F6E18-D4A7-4C03-8E5B-61F0A3C7D295}"_qs;
const QString kNetName = u"VNmZelboBD.VNmZelbo"_qs;
const QString kToken = u"5a1c9e3f7b2d4086"_qs;

// The parameter form as the data module sees it.
struct FormaPrueba : IParametrosReporte {
    bool marcado = false;
    // Plan "N" and sequence 1 are also fixed in the SQL of Independiente::Sumas and Conceptos;
    // changing a default here means changing those queries too.
    QString inicial, m_final, tipo = u"N"_qs, caption;
    int secuencial = 1;
    bool NroEmplMarcado() const override { return marcado; }
    QString TextoFecInic() const override { return inicial; }
    QString TextoFecFina() const override { return m_final; }
    QString TipPlan() const override { return tipo; }
    int Secuencial() const override { return secuencial; }
    QString CodiUsua() const override { return u"ADMIN"_qs; }
    // Keeps the text so that tests can check the record count the module announces.
    void MostrarCantidadRegistros(const QString& c) override { caption = c; }
};

// Stands in for the parameter form's connection, named as the module's
// datasets name their remote server.
const QString kFormaDefinicion = QStringLiteral(R"(object FrmNmZelbo: TDataModule
  object DCOMCnction: SDCOMConnection
    ServerGUID = '{3E7D9A41-6C2B-4F85-9D30-7A1E5B8C2F64}'
    ServerName = 'VNmZelbo.VNmZelboDmr'
    LoginPrompt = False
  end
end
)");

// One server, one database and one set of modules for the whole program,
// created in the module's order: utilities, report data module, form.
struct Entorno {
    QTemporaryDir dir;
    TDtmGnLibre* libre = nullptr;
    TDtmNmZelbo* modulo = nullptr;
    vcl::TDataModule* forma = nullptr;
    remote::SDCOMConnection* conexion = nullptr;
    int empresa = 0;
    // Text of the exception that stopped the construction, empty on success; SetUp checks it
    // before touching the pointers above.
    QString error;

    Entorno() {
        // Must be set before Crear, because the database is later expected below this folder, at
        // the path BaseDeDatos returns.
        qputenv("VORDEN_ROOT", dir.filePath(u"root"_qs).toUtf8());
        try {
            Crear();
        } catch (const rtl::Exception& e) {
            // If the exception left the constructor, the static in Compartido would stay
            // uninitialized and each test would repeat the whole set-up. Kept as text, the failure
            // is reported by SetUp instead.
            error = e.Message();
        }
    }

    // The order matters: each global is set as soon as its module exists, the form with the
    // connection comes after both, and the login needs the connection open.
    void Crear() {
        libre = vcl::CreateInstance<TDtmGnLibre>(nullptr);
        DtmGnLibre = libre;
        modulo = vcl::CreateInstance<TDtmNmZelbo>(nullptr);
        DtmNmZelbo = modulo;
        forma = new vcl::TDataModule(nullptr);
        vcl::LoadInstanceFrom(*forma, {{u"FrmNmZelbo.dfm"_qs, kFormaDefinicion}});
        conexion = dynamic_cast<remote::SDCOMConnection*>(forma->FindComponent(u"DCOMCnction"_qs));
        // These calls replace the server identity read from the definition text, so they have to
        // come before Open.
        conexion->SetConnectionKind(u"NET"_qs);
        conexion->SetServerGUID(kNetGuid);
        conexion->SetServerName(kNetName);
        conexion->SetPublicKeyToken(kToken);
        conexion->Open();
        // Call takes pointers to the arguments, so they need to be named variables that live until
        // it returns.
        Variant kind(u"NET"_qs), computer(QString{});
        conexion->AppServer().Call("Set_Appserver", {&kind, &computer});
        Login();
    }

    // A refused login becomes an exception, which the constructor turns into the error text;
    // empresa therefore holds a company only after a successful login.
    void Login() {
        const client_login::LoginAnswer login = client_login::ProgramLogin(
            conexion->AppServer(), u"ADMIN"_qs, DemoPassword(), u"NET"_qs);
        if (login.result != 0)
            throw rtl::Exception(u"ProgramLogin: "_qs + login.error);
        empresa = client_login::FirstCompany(login);
    }

    QString BaseDeDatos() const { return dir.filePath(u"root/data/vorden.db"_qs); }
};

// Created by whichever test asks first and never deleted, so the module and the connection stay
// valid for the whole run and no destructor depends on the order of teardown at program exit.
Entorno& Compartido() {
    static Entorno* entorno = new Entorno;
    return *entorno;
}

// ---- the independent figures ---------------------------------------------------

const QString kDesde = u"2024-01-01 00:00:00"_qs;
// Both bounds are inclusive in the queries and must name the same days that SetUp writes into the
// form; otherwise the two sides would add up different periods.
const QString kHasta = u"2024-03-31 00:00:00"_qs;

// One expected row of the selection: entidad is COD_ENTI and aporte is COD_PROV. The nit is a
// double, which is exact for whole numbers up to 2^53.
struct FilaSeleccion {
    int entidad;
    double nit;
    int aporte;
};

// Computes the expected figures without the module's datasets, so an error in those cannot hide in
// both sides of a comparison. It uses a named connection of its own and leaves Qt's default one
// alone.
class Independiente {
public:
    explicit Independiente(const QString& archivo) {
        m_db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"independiente"_qs);
        m_db.setDatabaseName(archivo);
        m_db.open();
    }
    ~Independiente() {
        m_db.close();
        // Qt requires that no handle to a connection remains when it is removed, so the member is
        // emptied first. The name must be free again because every test opens a new connection
        // under it.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"independiente"_qs);
    }

    // Gives one row per pairing of a CCF entity with a concept of its payment type, so an entity
    // with two concepts appears twice. The sort order has to equal the one in AbrirSeleccion,
    // since the tests walk both lists side by side.
    std::vector<FilaSeleccion> Seleccion(int empresa) {
        QSqlQuery q = Run(u"SELECT A.COD_ENTI, A.NIT_ENTI, B.COD_PROV FROM NM_ENTID A "
                          "JOIN NM_BEPRO B ON B.COD_EMPR = A.COD_EMPR AND B.TIP_PAGO = A.TIP_ENTI "
                          "WHERE A.TIP_ENTI = 'CCF' AND A.COD_SUCU = 0 AND A.COD_EMPR = ? "
                          "ORDER BY A.COD_ENTI, B.COD_PROV"_qs,
                          {empresa});
        std::vector<FilaSeleccion> filas;
        while (q.next())
            filas.push_back({q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toInt()});
        return filas;
    }
    // Counts each employee once over all concepts of the NIT. An employee with three rows under
    // one concept adds 1 here but 3 in Filas.
    int Empleados(int empresa, double nit) {
        return Uno(u"SELECT COUNT(DISTINCT COD_EMPL) FROM NM_PROPA WHERE COD_EMPR = ? AND "
                   "NIT_BENE = ? AND IND_PROV = 'A' AND FEC_LIQU >= ? AND FEC_LIQU <= ?"_qs,
                   {empresa, nit, kDesde, kHasta})
            .toInt();
    }
    // Counts rows, not employees, and only those of one concept.
    int Filas(int empresa, int aporte, double nit) {
        return Uno(u"SELECT COUNT(*) FROM NM_PROPA WHERE COD_EMPR = ? AND COD_PROV = ? AND "
                   "NIT_BENE = ? AND IND_PROV = 'A' AND FEC_LIQU >= ? AND FEC_LIQU <= ?"_qs,
                   {empresa, aporte, nit, kDesde, kHasta})
            .toInt();
    }
    // Base and contribution of plan "N", sequence 1; nullopt when no row.
    std::optional<std::pair<double, double>> Sumas(int empresa, int aporte, double nit) {
        QSqlQuery q = Run(u"SELECT SUM(BAS_LIQU), SUM(VAL_LIQU) FROM NM_PROPA WHERE COD_EMPR = ? "
                          "AND COD_PROV = ? AND NIT_BENE = ? AND IND_PROV = 'A' AND FEC_LIQU >= ? "
                          "AND FEC_LIQU <= ? AND TIP_LIQU = 'N' AND RMT_PROP = 1"_qs,
                          {empresa, aporte, nit, kDesde, kHasta});
        q.next();
        // SUM without GROUP BY returns exactly one row even when nothing matches, and its columns
        // are then NULL. The missing case is therefore seen here and not by a failing next().
        if (q.value(0).isNull())
            return std::nullopt;
        return std::pair{q.value(0).toDouble(), q.value(1).toDouble()};
    }
    struct Concepto {
        int codigo;
        double nit, base, aporte;
    };
    // Grouping leaves out concepts without rows, so no null case arises as in Sumas. When a
    // concept was paid to several NITs, MAX keeps the highest one.
    std::vector<Concepto> Conceptos(int empresa) {
        QSqlQuery q = Run(u"SELECT COD_PROV, MAX(NIT_BENE), SUM(BAS_LIQU), SUM(VAL_LIQU) "
                          "FROM NM_PROPA WHERE COD_EMPR = ? AND FEC_LIQU >= ? AND FEC_LIQU <= ? "
                          "AND IND_PROV = 'A' AND TIP_LIQU = 'N' AND RMT_PROP = 1 "
                          "GROUP BY COD_PROV ORDER BY COD_PROV"_qs,
                          {empresa, kDesde, kHasta});
        std::vector<Concepto> out;
        while (q.next())
            out.push_back({q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble(),
                           q.value(3).toDouble()});
        return out;
    }

private:
    // Values bind by position, so their order must follow the question marks in the text. A failed
    // statement is recorded as a test failure together with its SQL.
    QSqlQuery Run(const QString& sql, const QVariantList& values) {
        QSqlQuery q(m_db);
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << sql.toStdString();
        return q;
    }
    // First column of the first row, which suits the COUNT queries because they return exactly one
    // row.
    QVariant Uno(const QString& sql, const QVariantList& values) {
        QSqlQuery q = Run(sql, values);
        q.next();
        return q.value(0);
    }
    QSqlDatabase m_db;
};

// Printed amounts are compared as text, so expected values go through the same kind of format: two
// decimals with thousands separators, as in 1,234,567.50 when the separators are comma and point.
QString Importe(double valor) {
    return rtl::Format(u"%2.2n"_qs, {Variant(valor)});
}

// Uses the runtime's current date format, which is also what StrToDateTime reads, so no test
// depends on a fixed day and month order.
QString TextoFecha(int anio, int mes, int dia) {
    return rtl::DateToStr(rtl::EncodeDate(anio, mes, dia));
}

// The module and its datasets are shared by all tests while the form and the SQL connection are
// new for each one, so SetUp has to bring the shared part back to a known state.
class DNmZelboServidor : public ::testing::Test {
protected:
    void SetUp() override {
        Entorno& e = Compartido();
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // m for null.
        ASSERT_TRUE(e.error.isEmpty()) << e.error.toStdString();
        m = e.modulo;
        empresa = e.empresa;
        vcl::Application().Tag = empresa;
        forma.inicial = TextoFecha(2024, 1, 1);
        forma.m_final = TextoFecha(2024, 3, 31);
        // Set before the datasets are closed below, because closing the selection makes the module
        // write its caption to the form.
        gParametrosReporte = &forma;
        for (remote::SClientDataSet* ds :
             {m->QryNmEntid, m->QryNmPropa, m->QryCantEmple, m->QryNroEmple, m->QryRepor1})
            ds->Close();
        independiente.emplace(e.BaseDeDatos());
    }
    void TearDown() override {
        if (m)
            m->QryNmEntid->Close();
        gParametrosReporte = nullptr;
    }

    // The selection of the company, ordered by entity and concept.
    void AbrirSeleccion(int empresaSeleccion) {
        // Passing -1 as company selects nothing. Otherwise opening lands on the first row and
        // already computes its count and sums, so dates and check box must be set beforehand.
        m->QryNmEntid->SetConditions({{u"COD_EMPR"_qs, u"="_qs, Variant(empresaSeleccion)}});
        m->QryNmEntid->SetOrder({u"COD_ENTI"_qs, u"COD_PROV"_qs});
        m->QryNmEntid->Open();
    }
    void AbrirEmpresaYRango() {
        // Closed first so that opening fetches again with the current company.
        m->QryGnEmpre->Close();
        m->QryGnEmpre->Params().ParamByName(u"PSM_COD_EMPR"_qs).SetAsSmallInt(qint16(empresa));
        m->QryGnEmpre->Open();
        // The range text that the tests expect in the report heading, made of both dates joined by
        // "al".
        gStRangFec = forma.inicial + u" al "_qs + forma.m_final;
    }
    // The counter keeps growing across tests, so callers compare differences and not absolute
    // values.
    int Pedidos(remote::SClientDataSet* ds) const { return ds->ProviderRequestCount(); }

    TDtmNmZelbo* m = nullptr;
    int empresa = 0;
    FormaPrueba forma;
    std::optional<Independiente> independiente;
};

// The module is created before the form, so at that moment there was no connection to find; this
// holds only if the datasets resolve their remote server later.
TEST_F(DNmZelboServidor, TheDataSetsReachTheFormsConnectionOnceTheFormExists) {
    for (remote::SClientDataSet* ds :
         {m->QryNmEntid, m->QryNmPropa, m->QryCantEmple, m->QryNroEmple, m->QryRepor1,
          m->QryAporteBase, m->QryGnEmpre})
        EXPECT_EQ(ds->RemoteServer(), Compartido().conexion) << ds->Name().toStdString();
}

TEST_F(DNmZelboServidor, EveryRowMoveComputesTheCountAndTheSumsOfItsEntityAndConcept) {
    const std::vector<FilaSeleccion> esperadas = independiente->Seleccion(empresa);
    // Keeps the row loop from passing trivially over a nearly empty database.
    ASSERT_GE(esperadas.size(), 4u);
    for (bool marcado : {true, false}) {
        SCOPED_TRACE(marcado ? "box ticked" : "box clear");
        forma.marcado = marcado;
        AbrirSeleccion(empresa);
        EXPECT_EQ(forma.caption, u"Selección de Registros (%1 Reg.)"_qs.arg(int(esperadas.size())));
        ASSERT_EQ(m->QryNmEntid->RecordCount(), int(esperadas.size()));
        for (const FilaSeleccion& fila : esperadas) {
            ASSERT_FALSE(m->QryNmEntid->Eof());
            EXPECT_EQ(m->QryNmEntidCOD_ENTI->AsInteger(), fila.entidad);
            EXPECT_EQ(m->QryNmEntidCOD_PROV->AsInteger(), fila.aporte);
            // The check box chooses the figure: ticked gives the distinct employees of the NIT
            // over all concepts, clear gives the rows of this concept and NIT.
            const int cuenta = marcado ? independiente->Empleados(empresa, fila.nit)
                                       : independiente->Filas(empresa, fila.aporte, fila.nit);
            EXPECT_EQ(gStCanEmpl, QString::number(cuenta));
            const auto sumas = independiente->Sumas(empresa, fila.aporte, fila.nit);
            // One row is expected even without contributions; its sums are then null.
            ASSERT_EQ(m->QryNmPropa->RecordCount(), 1);
            if (sumas) {
                EXPECT_DOUBLE_EQ(m->QryNmPropaBASE->AsFloat(), sumas->first);
                EXPECT_DOUBLE_EQ(m->QryNmPropaAPORTE->AsFloat(), sumas->second);
            } else {
                EXPECT_TRUE(m->QryNmPropaBASE->IsNull());
            }
            // Moving on is what triggers the calculation for the next row, so all checks of the
            // current one come first.
            m->QryNmEntid->Next();
        }
        m->QryNmEntid->Close();
        EXPECT_EQ(forma.caption, u"Selección de Registros (0 Reg.)"_qs);
    }
}

TEST_F(DNmZelboServidor, ARangeWithoutContributionsGivesZeroAndOneRowOfNullSums) {
    forma.inicial = TextoFecha(2030, 1, 1);
    forma.m_final = TextoFecha(2030, 1, 31);
    for (bool marcado : {true, false}) {
        forma.marcado = marcado;
        // A text that no count can produce, so the "0" below proves that the value was calculated
        // and not just left over.
        gStCanEmpl = u"sin calcular"_qs;
        AbrirSeleccion(empresa);
        EXPECT_EQ(gStCanEmpl, u"0"_qs);
        ASSERT_EQ(m->QryNmPropa->RecordCount(), 1);
        EXPECT_TRUE(m->QryNmPropaBASE->IsNull());
        EXPECT_TRUE(m->QryNmPropaAPORTE->IsNull());
        m->QryNmEntid->Close();
    }
}

TEST_F(DNmZelboServidor, AnEmptySelectionComputesNothing) {
    gStCanEmpl = u"sin calcular"_qs;
    // Both the request counter and the marker text must stay untouched: with no row to stand on,
    // the module has nothing to ask the server.
    const int antes = Pedidos(m->QryNmPropa);
    AbrirSeleccion(-1);
    EXPECT_TRUE(m->QryNmEntid->IsEmpty());
    EXPECT_EQ(forma.caption, u"Selección de Registros (0 Reg.)"_qs);
    EXPECT_EQ(gStCanEmpl, u"sin calcular"_qs);
    EXPECT_EQ(Pedidos(m->QryNmPropa), antes);
}

TEST_F(DNmZelboServidor, AnInvalidDateStopsTheMoveStepKeepingThePreviousSums) {
    AbrirSeleccion(empresa);
    const double base = m->QryNmPropaBASE->AsFloat();
    forma.m_final = u"31/02/xx"_qs;
    // The cursor moves first and the calculation runs afterwards, so the bad date raises when row
    // 2 is already current. The count reads "0" by then, while the sums dataset still holds the
    // row fetched for row 1.
    EXPECT_THROW(m->QryNmEntid->Next(), rtl::EConvertError);
    EXPECT_EQ(m->QryNmEntid->RecNo(), 2) << "the move itself happened";
    EXPECT_EQ(gStCanEmpl, u"0"_qs);
    EXPECT_DOUBLE_EQ(m->QryNmPropaBASE->AsFloat(), base);
}

TEST_F(DNmZelboServidor, RepeatedValuesSendNoRequestAndEachRowCostsAtMostTwo) {
    const std::vector<FilaSeleccion> filas = independiente->Seleccion(empresa);
    for (bool marcado : {true, false}) {
        SCOPED_TRACE(marcado ? "box ticked" : "box clear");
        forma.marcado = marcado;
        // Closed so that the first row of each pass has to send its requests again and the
        // differences start from a known point.
        for (remote::SClientDataSet* ds : {m->QryNmPropa, m->QryCantEmple, m->QryNroEmple})
            ds->Close();
        const int nro0 = Pedidos(m->QryNroEmple), cant0 = Pedidos(m->QryCantEmple),
                  propa0 = Pedidos(m->QryNmPropa);
        AbrirSeleccion(empresa);
        while (!m->QryNmEntid->Eof())
            m->QryNmEntid->Next();
        // Counts the runs of equal neighbouring NITs. For NITs 10, 10, 20 that is 2, so a ticked
        // box costs 2 count requests and 3 for the sums; a clear box costs 3 and 3, which is
        // exactly the limit of two per row.
        int cambiosDeNit = 0;
        for (size_t i = 0; i < filas.size(); ++i)
            cambiosDeNit += i == 0 || filas[i].nit != filas[i - 1].nit ? 1 : 0;
        const int nro = Pedidos(m->QryNroEmple) - nro0, cant = Pedidos(m->QryCantEmple) - cant0,
                  propa = Pedidos(m->QryNmPropa) - propa0;
        // Consecutive rows of one entity reuse its count when it goes by NIT only.
        EXPECT_EQ(nro, marcado ? cambiosDeNit : 0);
        // Only one of the two count datasets is used at a time, depending on the box.
        EXPECT_EQ(cant, marcado ? 0 : int(filas.size()));
        EXPECT_EQ(propa, int(filas.size()));
        EXPECT_LE(nro + cant + propa, 2 * int(filas.size()));

        // Standing again on the same row brings the same values: nothing is sent.
        m->QryNmEntid->First();
        // Measured after the first return to the top, since coming back from the last row may
        // itself need requests; only the repeated First must be free.
        const int total =
            Pedidos(m->QryNroEmple) + Pedidos(m->QryCantEmple) + Pedidos(m->QryNmPropa);
        m->QryNmEntid->First();
        EXPECT_EQ(Pedidos(m->QryNroEmple) + Pedidos(m->QryCantEmple) + Pedidos(m->QryNmPropa),
                  total);
        m->QryNmEntid->Close();
    }
}

// ---- the layouts ---------------------------------------------------------------

QStringList Textos(const report::PreparedReport& preparado) {
    // Keeps the order of pages and of the texts within each page, which Siguientes and the index
    // checks rely on.
    QStringList out;
    for (const report::PreparedPage& page : preparado.pages)
        for (const report::PreparedText* t : page.texts())
            out << t->plainText;
    return out;
}

// The texts that follow each occurrence of `rotulo`.
QStringList Siguientes(const QStringList& textos, const QString& rotulo) {
    QStringList out;
    // The bound leaves out a label that stands last, as nothing follows it; it also handles an
    // empty list. For "Total", 5, "Total", 7 the result is 5, 7.
    for (int i = 0; i + 1 < textos.size(); ++i)
        if (textos[i] == rotulo)
            out << textos[i + 1];
    return out;
}

// Needs the external program pdftotext and writes its output beside the PDF, as in ccf.pdf.txt. If
// the program is missing or fails, the result is empty.
QString TextoDelPdf(const QString& pdf) {
    const QString txt = pdf + u".txt"_qs;
    if (QProcess::execute(u"pdftotext"_qs, {u"-layout"_qs, pdf, txt}) != 0)
        return {};
    QFile file(txt);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

void GuardarPrimeraPagina(const report::PreparedReport& preparado, const QString& nombre) {
    const QString carpeta = qEnvironmentVariable("VM_TEST_ARTIFACTS");
    // Images are saved only when the environment variable names a folder; the check for pages also
    // protects the front() call below.
    if (carpeta.isEmpty() || preparado.pages.empty())
        return;
    QDir().mkpath(carpeta);
    report::renderPageToImage(preparado.pages.front(), 100).save(carpeta + u'/' + nombre);
}

// Must equal the printed text to the last dot, because Siguientes compares whole texts.
const QString kTotalEntidad =
    u"TOTAL APORTES PARAFISCALES ENTIDAD................................"_qs;
const QString kGranTotal = u"GRAN TOTAL APORTES PARAFISCALES.........................."_qs;

TEST_F(DNmZelboServidor, CcfTotalsPerEntityGrandTotalAndDetailCountMatchTheDatabase) {
    const std::vector<FilaSeleccion> filas = independiente->Seleccion(empresa);
    // Maps sort by entity code, the same order as the selection, so the expected lists line up
    // with the printed groups.
    std::map<int, double> porEntidad;
    std::map<int, int> empleados;
    double gran = 0;
    for (const FilaSeleccion& f : filas) {
        const auto sumas = independiente->Sumas(empresa, f.aporte, f.nit);
        // An entity without contributions still gets an entry of 0, because its group is expected
        // in the report with a zero total.
        porEntidad[f.entidad] += sumas ? sumas->second : 0;
        gran += sumas ? sumas->second : 0;
        empleados.emplace(f.entidad, independiente->Empleados(empresa, f.nit));
    }
    // Ticked before the selection opens, since the expected counts are those of distinct
    // employees.
    forma.marcado = true;
    AbrirEmpresaYRango();
    AbrirSeleccion(empresa);

    QStringList totales, cuentas;
    for (const auto& [entidad, total] : porEntidad) {
        totales << Importe(total);
        cuentas << QString::number(empleados[entidad]);
    }
    for (int vez = 0; vez < 2; ++vez) { // preparing again gives the same report
        SCOPED_TRACE(vez);
        ASSERT_TRUE(m->frxRNmZelbo->PrepareReport());
        const QStringList textos = Textos(m->frxRNmZelbo->Engine().PreparedPages());
        EXPECT_EQ(Siguientes(textos, kTotalEntidad), totales);
        EXPECT_EQ(Siguientes(textos, u"EMPLEADOS :"_qs), cuentas);
        // Comparing with a list of one element also proves that the grand total is printed only
        // once.
        EXPECT_EQ(Siguientes(textos, kGranTotal), QStringList{Importe(gran)});
        EXPECT_TRUE(
            textos.contains(u"Número de Registros de Detalle: %1"_qs.arg(int(filas.size()))));
        EXPECT_TRUE(textos.contains(u"VordeN: VNmZelbo"_qs));
        EXPECT_TRUE(textos.contains(u"Usuario: ADMIN"_qs));
        EXPECT_TRUE(
            textos.contains(u"Reporte Parafiscales X Caja de Compensación De "_qs + gStRangFec));
    }
    EXPECT_TRUE(m->QryNmEntid->Active()) << "the wrappers leave their datasets open";

    QTemporaryDir dir;
    m->frxPDFExport1->SetFileName(dir.filePath(u"ccf.pdf"_qs));
    m->frxRNmZelbo->Export(*m->frxPDFExport1);
    GuardarPrimeraPagina(m->frxRNmZelbo->Engine().PreparedPages(), u"ccf_pagina1.png"_qs);
    // Reading the exported file back checks the exporter itself, not just the prepared pages.
    const QString pdf = TextoDelPdf(m->frxPDFExport1->FileName());
    ASSERT_FALSE(pdf.isEmpty()) << "pdftotext";
    for (const QString& total : totales)
        EXPECT_TRUE(pdf.contains(total)) << total.toStdString();
    EXPECT_TRUE(pdf.contains(Importe(gran)));
    EXPECT_TRUE(pdf.contains(u"Número de Registros de Detalle: %1"_qs.arg(int(filas.size()))));
}

TEST_F(DNmZelboServidor, CcfOverAnEmptySelectionPrintsNoGroupAndZeroTotals) {
    AbrirEmpresaYRango();
    AbrirSeleccion(-1);
    ASSERT_TRUE(m->frxRNmZelbo->PrepareReport());
    const QStringList textos = Textos(m->frxRNmZelbo->Engine().PreparedPages());
    EXPECT_TRUE(Siguientes(textos, kTotalEntidad).isEmpty());
    // The grand total and the detail count are printed even when no entity group is.
    EXPECT_EQ(Siguientes(textos, kGranTotal), QStringList{Importe(0)});
    EXPECT_TRUE(textos.contains(u"Número de Registros de Detalle: 0"_qs));
}

TEST_F(DNmZelboServidor, UniWithoutContributionsPrintsOnlyTheZeroTotals) {
    forma.inicial = TextoFecha(2030, 1, 1);
    forma.m_final = TextoFecha(2030, 1, 31);
    AbrirEmpresaYRango();
    db::TParams& p = m->QryRepor1->Params();
    p.ParamByName(u"P_COD_EMPR"_qs).SetAsSmallInt(qint16(empresa));
    // Parses the same text the form holds, so the query covers the range named in the heading.
    p.ParamByName(u"P_FEC_INIC"_qs).SetAsDateTime(rtl::StrToDateTime(forma.inicial));
    p.ParamByName(u"P_FEC_FINA"_qs).SetAsDateTime(rtl::StrToDateTime(forma.m_final));
    p.ParamByName(u"P_TIP_LIQU"_qs).SetAsString(u"N"_qs);
    p.ParamByName(u"P_RMT_PROP"_qs).SetAsInteger(1);
    m->QryRepor1->Open();
    ASSERT_TRUE(m->QryRepor1->IsEmpty());
    ASSERT_TRUE(m->frxRNmZelbo1->PrepareReport());
    const QStringList textos = Textos(m->frxRNmZelbo1->Engine().PreparedPages());
    const qsizetype t = textos.indexOf(u"Total"_qs);
    ASSERT_GE(t, 0);
    // Two amounts follow the label and exactly two footer texts close the list: with 20 texts,
    // "Total" must stand at 15, the amounts at 16 and 17, the footer at 18 and 19.
    ASSERT_EQ(t + 3, textos.size() - 2) << "then only the page footer";
    EXPECT_EQ(textos[t + 1], Importe(0));
    EXPECT_EQ(textos[t + 2], Importe(0));
    // The last column heading must come directly before the total; any concept line would push
    // them apart.
    EXPECT_EQ(textos.indexOf(u"Aporte"_qs), t - 1) << "no concept line between head and total";
}

TEST_F(DNmZelboServidor, UniPrintsOneLinePerConceptWithItsLastNitAndTheTotals) {
    const auto conceptos = independiente->Conceptos(empresa);
    // With no concepts the loop below would check nothing and the test would prove nothing.
    ASSERT_FALSE(conceptos.empty());
    AbrirEmpresaYRango();
    AbrirSeleccion(empresa); // the run requires the selection, whatever it holds
    db::TParams& p = m->QryRepor1->Params();
    p.ParamByName(u"P_COD_EMPR"_qs).SetAsSmallInt(qint16(empresa));
    p.ParamByName(u"P_FEC_INIC"_qs).SetAsDateTime(rtl::StrToDateTime(forma.inicial));
    p.ParamByName(u"P_FEC_FINA"_qs).SetAsDateTime(rtl::StrToDateTime(forma.m_final));
    p.ParamByName(u"P_TIP_LIQU"_qs).SetAsString(u"N"_qs);
    p.ParamByName(u"P_RMT_PROP"_qs).SetAsInteger(1);
    m->QryRepor1->Open();

    ASSERT_TRUE(m->frxRNmZelbo1->PrepareReport());
    const QStringList textos = Textos(m->frxRNmZelbo1->Engine().PreparedPages());
    double base = 0, aporte = 0;
    for (const auto& c : conceptos) {
        SCOPED_TRACE(c.codigo);
        // A line is found by its concept code, and its other columns are read at fixed distances:
        // NIT at i + 1, base at i + 3, contribution at i + 4. The text at i + 2 is not compared.
        const qsizetype i = textos.indexOf(QString::number(c.codigo));
        ASSERT_GE(i, 0);
        ASSERT_LT(i + 4, textos.size());
        // The 'f' format with no decimals writes all the digits; the default would turn 900123456
        // into 9.00123e+08.
        EXPECT_EQ(textos[i + 1], QString::number(c.nit, 'f', 0)) << "the concept's last NIT";
        EXPECT_EQ(textos[i + 3], Importe(c.base));
        EXPECT_EQ(textos[i + 4], Importe(c.aporte));
        base += c.base;
        aporte += c.aporte;
    }
    const QStringList total = Siguientes(textos, u"Total"_qs);
    // The label must be unique, or the index taken below could point at another line.
    ASSERT_EQ(total.size(), 1);
    const qsizetype t = textos.indexOf(u"Total"_qs);
    ASSERT_LT(t + 2, textos.size());
    EXPECT_EQ(textos[t + 1], Importe(base));
    EXPECT_EQ(textos[t + 2], Importe(aporte));

    QTemporaryDir dir;
    m->frxPDFExport1->SetFileName(dir.filePath(u"uni.pdf"_qs));
    m->frxRNmZelbo1->Export(*m->frxPDFExport1);
    const QString pdf = TextoDelPdf(m->frxPDFExport1->FileName());
    EXPECT_TRUE(pdf.contains(Importe(base)));
    EXPECT_TRUE(pdf.contains(Importe(aporte)));
}

} // namespace
