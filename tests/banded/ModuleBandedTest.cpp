// The two banded layouts inside the real module: after the session start on
// the embedded demo database, the form's dates, plan type, sequence and count
// box are set through its controls and Preliminar is pressed; while the run's
// preview is up (the selection open and ordered, QryRepor1 open) both layouts
// are generated, and what they print is checked against the same database
// file read with SQL of our own.

#include "DemoLogin.h"
#include "ModuleUnderTest.h"

#include "reportengine/QRComponents.h"
#include "reportengine/ReportPreview.h"
#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"
#include "suite/VNDBQbe.h"
#include "vcl/Buttons.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

QString Monto(double value) {
    return rtl::FormatFloat(QStringLiteral("###,###,###.00"), value);
}

// A whole number, a half to the even neighbour, as the fund totals show.
double RedondeoPar(double value) {
    return std::nearbyint(value); // the default rounding mode is to nearest, ties to even
}

// ---- what the layouts printed ------------------------------------------------------

// Texts in the order the bands were generated, so each amount follows the
// fund and concept of its own band.
std::vector<const report::PreparedText*> InOrder(const report::PreparedReport& pages) {
    std::vector<const report::PreparedText*> out;
    for (const report::PreparedPage& page : pages.pages)
        for (const report::PreparedItem& item : page.items)
            if (const auto* text = std::get_if<report::PreparedText>(&item))
                out.push_back(text);
    return out;
}

struct Concepto {
    QString base, aporte;
    bool operator==(const Concepto&) const = default;
};

void PrintTo(const Concepto& c, std::ostream* os) {
    *os << "base " << c.base.toStdString() << ", aporte " << c.aporte.toStdString();
}

struct Fondo {
    QString codigo, empleados, total, primerConcepto;
    QMap<QString, Concepto> conceptos; // by concept code
};

struct PorFondo {
    QString descripcion, granTotal;
    QList<Fondo> fondos;
    bool vertical = false;
};

PorFondo LeerPorFondo(const report::PreparedReport& pages) {
    PorFondo out;
    QString concepto;
    for (const report::PreparedText* text : InOrder(pages)) {
        const QString& name = text->objectName;
        const QString value = text->plainText.trimmed();
        if (name == u"QRLblDescripcion" && out.descripcion.isEmpty())
            out.descripcion = value;
        else if (name == u"QRDBText3")
            out.fondos.append(Fondo{value, {}, {}, {}, {}});
        else if (out.fondos.isEmpty())
            continue;
        else if (name == u"QRLCanEmpl")
            out.fondos.last().empleados = value;
        else if (name == u"QRDBText1") {
            concepto = value;
            if (out.fondos.last().primerConcepto.isEmpty())
                out.fondos.last().primerConcepto = value;
        } else if (name == u"QRLBase")
            out.fondos.last().conceptos[concepto].base = value;
        else if (name == u"QRLblAporte")
            out.fondos.last().conceptos[concepto].aporte = value;
        else if (name == u"QRLTotAporte")
            out.fondos.last().total = value;
        else if (name == u"QRLGTotAporte")
            out.granTotal = value;
    }
    if (!pages.pages.empty())
        out.vertical = pages.pages.front().widthMm < pages.pages.front().heightMm;
    return out;
}

struct LineaConcepto {
    QString codigo, nit, nombre, base, aporte;
};

struct PorConcepto {
    QString descripcion, totalBase, totalAporte;
    QList<LineaConcepto> lineas;
};

// The per-concept layout's group header lists its amounts before the
// concept's own texts, so each text goes to the line it was printed on.
PorConcepto LeerPorConcepto(const report::PreparedReport& pages) {
    PorConcepto out;
    QList<std::pair<int, double>> posiciones; // page and top of each line
    auto lineaDe = [&](int page, const report::PreparedText& text) -> LineaConcepto* {
        for (qsizetype i = 0; i < posiciones.size(); ++i)
            if (posiciones[i].first == page && std::abs(posiciones[i].second - text.rect.top()) < 2)
                return &out.lineas[i];
        return nullptr;
    };
    for (int page = 0; page < pages.pageCount(); ++page)
        for (const report::PreparedText* text : pages.pages[page].texts())
            if (text->objectName == u"QRDBText2") {
                out.lineas.append(LineaConcepto{text->plainText.trimmed(), {}, {}, {}, {}});
                posiciones.append({page, text->rect.top()});
            }
    for (int page = 0; page < pages.pageCount(); ++page)
        for (const report::PreparedText* text : pages.pages[page].texts()) {
            const QString& name = text->objectName;
            const QString value = text->plainText.trimmed();
            if (name == u"QRLblDescripcion" && out.descripcion.isEmpty())
                out.descripcion = value;
            else if (name == u"QRBLTotBase")
                out.totalBase = value;
            else if (name == u"QRLBlApor")
                out.totalAporte = value;
            else if (LineaConcepto* linea = lineaDe(page, *text)) {
                if (name == u"QRDBText1")
                    linea->nit = value;
                else if (name == u"QRDBText3")
                    linea->nombre = value;
                else if (name == u"QRLblBase")
                    linea->base = value;
                else if (name == u"QRLblAporte")
                    linea->aporte = value;
            }
        }
    return out;
}

// ---- the same figures straight from the database -----------------------------------

struct Corrida {
    const char* nombre; // the case's name
    const char* inicio; // dd/MM/yyyy, as typed
    const char* fin;
    int plan;              // item of "Tipo Planilla"
    const char* secuencia; // typed while the edit is enabled; nullptr keeps "1"
    bool porCedula;        // "# Empleados por Cédula"
};

void PrintTo(const Corrida& c, std::ostream* os) {
    *os << c.nombre;
}

// The demo database file the in-process server uses, opened read-only.
class BaseDeDatos {
public:
    BaseDeDatos(const QString& file, int empresa, const Corrida& c, const QString& plan,
                int secuencia)
        : m_empresa(empresa), m_plan(plan), m_secuencia(secuencia), m_inicio(Stamp(c.inicio)),
          m_fin(Stamp(c.fin)) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConexion);
        m_db.setDatabaseName(file);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_db.open();
    }
    ~BaseDeDatos() {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(kConexion);
    }
    BaseDeDatos(const BaseDeDatos&) = delete;
    BaseDeDatos& operator=(const BaseDeDatos&) = delete;

    QString Error() const { return m_db.isOpen() ? QString() : m_db.lastError().text(); }

    // The company's funds of kind CCF (main branch) with their tax numbers.
    QList<std::pair<int, double>> Fondos() {
        QList<std::pair<int, double>> out;
        QSqlQuery q = Run("SELECT COD_ENTI, NIT_ENTI FROM NM_ENTID WHERE COD_EMPR = :E"
                          " AND TIP_ENTI = 'CCF' AND COD_SUCU = 0 ORDER BY COD_ENTI",
                          {});
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toDouble()});
        return out;
    }

    QList<int> ConceptosDeFondo() {
        QList<int> out;
        QSqlQuery q = Run("SELECT COD_PROV FROM NM_BEPRO WHERE COD_EMPR = :E AND TIP_PAGO = 'CCF'"
                          " ORDER BY COD_PROV",
                          {});
        while (q.next())
            out.append(q.value(0).toInt());
        return out;
    }

    // Base and contribution of one concept paid to one fund; zero when no
    // row matches, as the layout shows a null sum (".00").
    std::pair<double, double> SumasFondo(int concepto, double nit) {
        QSqlQuery q = Run("SELECT TOTAL(BAS_LIQU), TOTAL(VAL_LIQU) FROM NM_PROPA"
                          " WHERE COD_EMPR = :E AND COD_PROV = :C AND NIT_BENE = :N"
                          " AND IND_PROV = 'A' AND FEC_LIQU >= :I AND FEC_LIQU <= :F"
                          " AND TIP_LIQU = :P AND RMT_PROP = :S",
                          {{":C", concepto}, {":N", nit}});
        q.next();
        return {q.value(0).toDouble(), q.value(1).toDouble()};
    }

    // Employees of the fund: distinct people, or rows of one concept.
    int Empleados(double nit, bool porCedula, int concepto) {
        QSqlQuery q =
            porCedula ? Run("SELECT COUNT(DISTINCT COD_EMPL) FROM NM_PROPA WHERE COD_EMPR = :E"
                            " AND NIT_BENE = :N AND IND_PROV = 'A' AND FEC_LIQU >= :I"
                            " AND FEC_LIQU <= :F",
                            {{":N", nit}})
                      : Run("SELECT COUNT(*) FROM NM_PROPA WHERE COD_EMPR = :E AND COD_PROV = :C"
                            " AND NIT_BENE = :N AND IND_PROV = 'A' AND FEC_LIQU >= :I"
                            " AND FEC_LIQU <= :F",
                            {{":N", nit}, {":C", concepto}});
        q.next();
        return q.value(0).toInt();
    }

    struct Linea {
        int concepto;
        double nitMenor;
        QString nombre;
        double base, aporte;
    };

    // One line per concept with contribution rows of the plan and sequence:
    // its lowest beneficiary tax number, and the concept's sums, which count
    // every row whatever its IND_PROV.
    QList<Linea> LineasPorConcepto() {
        QList<Linea> out;
        QSqlQuery q =
            Run("SELECT A.COD_PROV, MIN(A.NIT_BENE), B.NOM_PROV FROM NM_PROPA A, NM_BEPRO B"
                " WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_PROV = B.COD_PROV AND A.COD_EMPR = :E"
                " AND A.FEC_LIQU >= :I AND A.FEC_LIQU <= :F AND A.IND_PROV = 'A'"
                " AND A.TIP_LIQU = :P AND A.RMT_PROP = :S GROUP BY A.COD_PROV, B.NOM_PROV"
                " ORDER BY A.COD_PROV",
                {});
        while (q.next())
            out.append(
                {q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toString().trimmed(), 0, 0});
        for (Linea& linea : out) {
            QSqlQuery s = Run("SELECT TOTAL(BAS_LIQU), TOTAL(VAL_LIQU) FROM NM_PROPA"
                              " WHERE COD_EMPR = :E AND FEC_LIQU >= :I AND FEC_LIQU <= :F"
                              " AND COD_PROV = :C AND TIP_LIQU = :P AND RMT_PROP = :S",
                              {{":C", linea.concepto}});
            s.next();
            linea.base = s.value(0).toDouble();
            linea.aporte = s.value(1).toDouble();
        }
        return out;
    }

private:
    static inline const QString kConexion = QStringLiteral("banded_independiente");

    // Date-times are stored as text 'YYYY-MM-DD HH:MM:SS'.
    static QString Stamp(const char* typed) {
        return QDate::fromString(QLatin1String(typed), QStringLiteral("dd/MM/yyyy"))
                   .toString(QStringLiteral("yyyy-MM-dd")) +
               QStringLiteral(" 00:00:00");
    }

    QSqlQuery Run(const char* sql, const QList<std::pair<const char*, QVariant>>& values) {
        QSqlQuery q(m_db);
        q.prepare(QLatin1String(sql));
        const QString text = QLatin1String(sql);
        auto bind = [&](const char* name, const QVariant& value) {
            if (text.contains(QLatin1String(name)))
                q.bindValue(QLatin1String(name), value);
        };
        bind(":E", m_empresa);
        bind(":I", m_inicio);
        bind(":F", m_fin);
        bind(":P", m_plan);
        bind(":S", m_secuencia);
        for (const auto& [name, value] : values)
            bind(name, value);
        if (!q.exec())
            ADD_FAILURE() << q.lastError().text().toStdString() << " en " << sql;
        return q;
    }

    QSqlDatabase m_db;
    int m_empresa;
    QString m_plan;
    int m_secuencia;
    QString m_inicio, m_fin;
};

// ---- the module -------------------------------------------------------------------

// One load of the module, its session started on the embedded database.
class ModuleSession : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static QTemporaryDir root;
        s_root = root.filePath(QStringLiteral("root"));
        s_errors = root.filePath(QStringLiteral("errores.jsonl"));
        ModuleUnderTest::UseFolders(s_root, s_errors);
    }
    void SetUp() override {
        QFile::remove(s_errors);
        ASSERT_NE(Module().loadW, nullptr) << Module().error.toStdString();
    }
    void TearDown() override {
        if (loaded)
            Module().unload();
        QCoreApplication::processEvents();
    }

    static ModuleUnderTest& Module() { return ModuleUnderTest::Instance(); }
    static const char16_t* U(const QString& t) {
        return reinterpret_cast<const char16_t*>(t.utf16());
    }
    // The embedded default: no server computer, the in-process server.
    void LoadAndShow() {
        const QString user = "ADMIN", password = demo_login::DemoPassword(), profile = "1A",
                      version = "2.1;15/03/2024 08:30:00";
        window = QWidget::find(WId(Module().loadW(0, u"NET", u"h1", u"", U(user), U(password),
                                                  U(profile), u"", U(version))));
        loaded = true;
        ASSERT_NE(window, nullptr);
        window->show();
        QCoreApplication::processEvents();
        ASSERT_FALSE(QFile::exists(s_errors)) << "la sesión falló";
    }
    template <class T> static T* Part(const char* instance, const char* name) {
        vcl::TComponent* owner = vcl::FindGlobalInstance(QLatin1String(instance));
        return owner ? dynamic_cast<T*>(owner->FindComponent(QLatin1String(name))) : nullptr;
    }
    template <class T> static T* Control(const char* name) { return Part<T>("FrmNmZelbo", name); }

    static void Type(vcl::TEdit* edit, const char* text) {
        edit->Edit()->selectAll();
        QTest::keyClicks(edit->Edit(), QLatin1String(text));
    }

    // The user's choices, through the form's own controls.
    void Choose(const Corrida& c) {
        auto* plan = Control<vcl::TRadioGroup>("RgpTipPlan");
        auto* secuencial = Control<vcl::TEdit>("EdtSecuencial");
        auto* cedula = Control<vcl::TCheckBox>("ChkNroEmpl");
        ASSERT_TRUE(plan && secuencial && cedula);
        Type(Control<vcl::TEdit>("EdtFecInic"), c.inicio);
        Type(Control<vcl::TEdit>("EdtFecFina"), c.fin);
        if (c.secuencia) {
            // The edit takes text while a plan other than "Normal" is chosen,
            // and keeps it when "Normal" is chosen again.
            QTest::mouseClick(plan->ButtonAt(1), Qt::LeftButton);
            Type(secuencial, c.secuencia);
        }
        QTest::mouseClick(plan->ButtonAt(c.plan), Qt::LeftButton);
        ASSERT_EQ(plan->ItemIndex(), c.plan);
        if (cedula->Checked() != c.porCedula)
            QTest::mouseClick(cedula->Widget(), Qt::LeftButton);
        ASSERT_EQ(cedula->Checked(), c.porCedula);
    }

    // Presses Preliminar and, while its preview is up, runs `whileShown`.
    void RunWithPreview(const std::function<void()>& whileShown) {
        bool shown = false;
        std::function<void()> wait;
        wait = [&] {
            auto* preview = qobject_cast<report::ReportPreview*>(QApplication::activeModalWidget());
            if (!preview) {
                QTimer::singleShot(20, wait);
                return;
            }
            shown = true;
            whileShown();
            preview->reject();
        };
        QTimer::singleShot(20, wait);
        QTest::mouseClick(Control<vcl::TBitBtn>("BitBtnPrelimin")->Widget(), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown) << "the run showed no preview";
    }

    static inline QString s_root, s_errors;
    QWidget* window = nullptr;
    bool loaded = false;
    vcl::RecordingDialogService dialogs;
    vcl::ScopedDialogService scoped{dialogs};
};

class BandedInModule : public ModuleSession, public ::testing::WithParamInterface<Corrida> {};

// Generates a layout's report, keeping a failure as text (a band handler's
// exception must not cross the preview's event loop).
bool Generate(report::qr::TQuickRep* rep, QString& failure) {
    if (!rep) {
        failure = QStringLiteral("sin QCKReporte");
        return false;
    }
    try {
        return rep->Prepare();
    } catch (const rtl::Exception& e) {
        failure = QLatin1String(e.ClassName()) + QStringLiteral(": ") + e.Message();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    return false;
}

TEST_P(BandedInModule, BothLayoutsPrintTheDatabaseFiguresForTheFormsParameters) {
    const Corrida& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(LoadAndShow());
    auto* porFondo = Part<report::qr::TQuickRep>("RptNmZelbo", "QCKReporte");
    auto* porConcepto = Part<report::qr::TQuickRep>("RptNmDrusk1", "QCKReporte");
    ASSERT_TRUE(porFondo && porConcepto);
    Control<suite::TVNDBQbe>("DBQbe1")->Ejecutar(suite::SeleccionQbe{});
    ASSERT_NO_FATAL_FAILURE(Choose(c));

    bool generadoFondo = false, generadoConcepto = false;
    QString fallo;
    PorFondo fondo;
    PorConcepto concepto;
    RunWithPreview([&] {
        generadoFondo = Generate(porFondo, fallo);
        fondo = LeerPorFondo(porFondo->PreparedPages());
        generadoConcepto = Generate(porConcepto, fallo);
        concepto = LeerPorConcepto(porConcepto->PreparedPages());
    });
    ASSERT_TRUE(fallo.isEmpty()) << fallo.toStdString();
    EXPECT_FALSE(QFile::exists(s_errors)) << "la corrida falló";
    ASSERT_TRUE(generadoFondo);
    ASSERT_TRUE(generadoConcepto);

    const QString rango = QStringLiteral("Reporte Parafiscales X Caja de Compensación De %1 al %2")
                              .arg(QLatin1String(c.inicio), QLatin1String(c.fin));
    EXPECT_EQ(fondo.descripcion, rango);
    EXPECT_EQ(concepto.descripcion, rango);

    const auto* plan = Control<vcl::TRadioGroup>("RgpTipPlan");
    const QString letra = plan->Items().value(c.plan).left(1);
    const int secuencia = c.secuencia ? QByteArray(c.secuencia).toInt() : 1;
    // Where the in-process server keeps the embedded database.
    BaseDeDatos bd(s_root + QStringLiteral("/data/vorden.db"),
                   static_cast<int>(vcl::Application().Tag), c, letra, secuencia);
    ASSERT_TRUE(bd.Error().isEmpty()) << bd.Error().toStdString();

    // Per fund: every concept's sums, the fund's rounded total, its
    // employee count; the grand total rounds the unrounded fund totals.
    const auto fondos = bd.Fondos();
    const auto conceptos = bd.ConceptosDeFondo();
    ASSERT_EQ(fondo.fondos.size(), fondos.size());
    double granTotal = 0;
    for (qsizetype i = 0; i < fondos.size(); ++i) {
        const auto& [codigo, nit] = fondos[i];
        const Fondo& impreso = fondo.fondos[i];
        SCOPED_TRACE("fondo " + std::to_string(codigo));
        EXPECT_EQ(impreso.codigo, QString::number(codigo));
        ASSERT_EQ(impreso.conceptos.size(), conceptos.size());
        double total = 0;
        for (int prov : conceptos) {
            const auto [b, a] = bd.SumasFondo(prov, nit);
            EXPECT_EQ(impreso.conceptos.value(QString::number(prov)),
                      (Concepto{Monto(b), Monto(a)}))
                << "concepto " << prov;
            total += a;
        }
        EXPECT_EQ(impreso.total, Monto(RedondeoPar(total)));
        granTotal += total;
        const int empleados = bd.Empleados(nit, c.porCedula, impreso.primerConcepto.toInt());
        EXPECT_EQ(impreso.empleados, empleados > 0 ? QString::number(empleados) : QString());
    }
    EXPECT_EQ(fondo.granTotal, Monto(RedondeoPar(granTotal)));
    EXPECT_GT(granTotal, 0) << "the case should cover contribution rows";

    // Per concept: one line per concept code with its lowest tax number and
    // the concept's sums; the totals add them unrounded.
    const auto lineas = bd.LineasPorConcepto();
    ASSERT_EQ(concepto.lineas.size(), lineas.size());
    double totalBase = 0, totalAporte = 0;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        const LineaConcepto& impresa = concepto.lineas[i];
        SCOPED_TRACE("concepto " + std::to_string(lineas[i].concepto));
        EXPECT_EQ(impresa.codigo, QString::number(lineas[i].concepto));
        EXPECT_DOUBLE_EQ(impresa.nit.toDouble(), lineas[i].nitMenor) << impresa.nit.toStdString();
        EXPECT_EQ(impresa.nombre, lineas[i].nombre);
        EXPECT_EQ(impresa.base, Monto(lineas[i].base));
        EXPECT_EQ(impresa.aporte, Monto(lineas[i].aporte));
        totalBase += lineas[i].base;
        totalAporte += lineas[i].aporte;
    }
    EXPECT_EQ(concepto.totalBase, Monto(totalBase));
    EXPECT_EQ(concepto.totalAporte, Monto(totalAporte));
}

// The run copies the default printer's orientation into the per-fund
// layout's page, whichever engine layout it shows; portrait without a printer.
TEST_F(ModuleSession, PreliminarSetsThePerFundPageFromTheDefaultPrinter) {
    ASSERT_NO_FATAL_FAILURE(LoadAndShow());
    auto* porFondo = Part<report::qr::TQuickRep>("RptNmZelbo", "QCKReporte");
    ASSERT_NE(porFondo, nullptr);
    const QPrinterInfo impresora = QPrinterInfo::defaultPrinter();
    const bool vertical = impresora.isNull() ||
                          QPrinter(impresora).pageLayout().orientation() == QPageLayout::Portrait;
    Control<suite::TVNDBQbe>("DBQbe1")->Ejecutar(suite::SeleccionQbe{});
    Type(Control<vcl::TEdit>("EdtFecInic"), "01/01/2024");
    Type(Control<vcl::TEdit>("EdtFecFina"), "30/06/2024");
    for (const int layout : {0, 1}) {
        SCOPED_TRACE(layout == 0 ? "CCF" : "UNI");
        QTest::mouseClick(Control<vcl::TRadioGroup>("RdGReport")->ButtonAt(layout), Qt::LeftButton);
        // The opposite of what the printer gives, so only the run can set it.
        porFondo->Page.Orientation = vertical ? report::poLandscape : report::poPortrait;
        bool generado = false;
        QString fallo;
        PorFondo fondo;
        RunWithPreview([&] {
            generado = Generate(porFondo, fallo);
            fondo = LeerPorFondo(porFondo->PreparedPages());
        });
        EXPECT_FALSE(QFile::exists(s_errors)) << "la corrida falló";
        EXPECT_EQ(porFondo->Page.Orientation, vertical ? report::poPortrait : report::poLandscape);
        ASSERT_TRUE(generado) << fallo.toStdString();
        EXPECT_EQ(fondo.vertical, vertical) << "the generated pages follow the page setting";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Corridas, BandedInModule,
    ::testing::Values(
        // The whole demo half-year, plan "Normal" with its default sequence.
        Corrida{"NormalSemestre", "01/01/2024", "30/06/2024", 0, nullptr, false},
        // Corrections of two months, employees counted once per person.
        Corrida{"CorreccionPorCedula", "01/02/2024", "31/03/2024", 1, "1", true},
        // Sequence 2 typed, then "Normal" again: the grey edit still gives it.
        Corrida{"NormalSecuencia2", "01/01/2024", "31/03/2024", 0, "2", false}),
    [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
