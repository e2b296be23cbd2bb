/*
 * Fills a database with demonstration companies, users, entities, concepts, contributions, places
 * and logs. FillDemoData checks the options and runs a Generator inside one transaction, so a
 * failure leaves none of the rows behind. Varied values come from hashes of the seed and the row's
 * own codes, not from a running random state, so they do not depend on the order of generation.
 * CreateDemoDatabaseFile builds a complete SQLite file under a temporary name and then links it to
 * its final path.
 */
#include "DemoData.h"

#include "BulkInserter.h"
#include "PasswordHash.h"
#include "PngLogo.h"

#include <QByteArray>
#include <QDate>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace suitedb {

namespace {

// splitmix64: a portable, seedable mix, so the same seed gives the same rows
// on every machine (std distributions differ between libraries).
std::uint64_t Mix(std::uint64_t x) {
    // The arithmetic is meant to wrap around at 64 bits, which is well defined for unsigned types.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Mixes after each argument, so their order matters. Callers pass a different first number for
// each use: 1 for logo colours, 2 for salts, 3 for an employee's extra rows, 4 for the employee
// and 5 for a contribution's state. Changing one of these numbers changes the data made from it.
std::uint64_t Hash(std::uint64_t seed, std::uint64_t a, std::uint64_t b = 0, std::uint64_t c = 0,
                   std::uint64_t d = 0) {
    return Mix(Mix(Mix(Mix(seed ^ a) ^ b) ^ c) ^ d);
}

const QString kAuditUser = "DBGEN";

// A fixed moment instead of the clock, so repeated runs write equal rows. The year 2024 gives
// 2024-01-02 08:00:00.
QString Stamp(int year) {
    return QString("%1-01-02 08:00:00").arg(year, 4, 10, QChar('0'));
}

// The month is an offset from the first one, starting at 0. From January 2024, offset 1 gives
// 2024-02-01, and adding 29 - 1 days gives 2024-02-29. Offsets past December run on into the next
// year.
QString MonthEnd(const DemoOptions& options, int month) {
    QDate first(options.firstYear, options.firstMonth, 1);
    QDate date = first.addMonths(month);
    date = date.addDays(date.daysInMonth() - 1);
    return date.toString("yyyy-MM-dd") + " 00:00:00";
}

struct Concept {
    int code;
    QString name;
    // Percentage of the contribution's base, so 8.5 means 8.5 %.
    double percent;
    // Decides which of an employee's three entities receives the contribution.
    QString kind;
};

// Codes run from 1 without gaps, in list order, and EmployeeMonth relies on this to find a concept
// at index code - 1. With ccfConcepts = 4, codes 1 to 3 take the known names, 4 becomes APORTE
// PARAFISCAL 04 at 0.5 %, 5 is health and 6 is pension.
std::vector<Concept> ConceptsOf(int ccfConcepts) {
    static const std::array<const char*, 3> names = {"CAJA DE COMPENSACION FAMILIAR", "ICBF",
                                                     "SENA"};
    static const std::array<double, 3> percents = {4.0, 3.0, 2.0};
    std::vector<Concept> concepts;
    for (int k = 1; k <= ccfConcepts; ++k) {
        // Also guards the two arrays, which have only three elements.
        const bool known = k <= 3;
        concepts.push_back({k,
                            known ? names[static_cast<std::size_t>(k - 1)]
                                  : QString("APORTE PARAFISCAL %1").arg(k, 2, 10, QChar('0')),
                            known ? percents[static_cast<std::size_t>(k - 1)] : 0.5, "CCF"});
    }
    concepts.push_back({ccfConcepts + 1, "SALUD EPS", 8.5, "EPS"});
    concepts.push_back({ccfConcepts + 2, "PENSION AFP", 12.0, "AFP"});
    return concepts;
}

// Entities and EmployeeMonth both call this, so a contribution carries the number of an entity
// that exists. Company 2 with entity 15 gives 890002015.
double EntityNit(int company, int entity) {
    return 890000000.0 + company * 1000 + entity;
}
// The last of the three is of type AFP. With 250 funds, codes 251 and 252 are EPS and 253 is AFP.
constexpr int kOtherEntities = 3; // EPS entities after the CCF ones, per company

class Generator {
public:
    // Keeps references only, so the connection and the options must outlive the generator.
    Generator(QSqlDatabase& db, const DemoOptions& options) : m_db(db), m_options(options) {}

    // The steps pass no rows to each other. Contributions works out entity and concept codes again
    // from the options, so a change to the numbering in Entities or ConceptsOf must be followed
    // there. The summary fills up as the steps run.
    DemoSummary Run() {
        Companies();
        Users();
        Programs();
        Entities();
        Concepts();
        Contributions();
        Places();
        Logs();
        return m_summary;
    }

private:
    void Companies() {
        BulkInserter rows(m_db, "GN_EMPRE",
                          {"COD_EMPR", "INI_EMPR", "NOM_EMPR", "BMP_REPO", "NIT_EMPR", "PAI_EMPR",
                           "ACT_USUA", "ACT_HORA", "ACT_ESTA"});
        for (int c = 1; c <= m_options.companies; ++c) {
            // The mask keeps 24 bits, one byte per colour channel.
            const auto colour = static_cast<std::uint32_t>(Hash(m_options.seed, 1, c) & 0xffffff);
            const std::string png = MakeLogoPng(48, 24, colour);
            rows.Add({c, QString("EMP%1").arg(c, 2, 10, QChar('0')),
                      QString("EMPRESA DEMOSTRACION %1 S.A.S.").arg(c, 2, 10, QChar('0')),
                      QByteArray(png.data(), static_cast<qsizetype>(png.size())),
                      900100000.0 + c * 17, 169, kAuditUser, Stamp(m_options.firstYear), "A"});
        }
        rows.Flush();
        m_summary.companies = m_options.companies;
    }

    struct DemoUser {
        const char* code;
        const char* name;
        const char* profile;
        bool blocked;
        int companies; // -1: all, else the first N
    };

    void Users() {
        static const std::array<DemoUser, 6> users = {{
            {"ADMIN", "Administrador de demostración", "1A", false, -1},
            {"DIGITA", "Digitador de demostración", "1D", false, 2},
            {"CONSUL", "Consulta con acceso", "1CNNNNS", false, 1},
            {"CONSULN", "Consulta sin acceso", "1CNNNNN", false, 1},
            {"BLOQUEO", "Usuario bloqueado", "1A", true, 1},
            {"SINEMPR", "Usuario sin empresas", "1D", false, 0},
        }};
        const std::string password = DemoPassword();
        BulkInserter rows(m_db, "GN_USUAR",
                          {"COD_USUA", "NOM_USUA", "PER_USUA", "CLA_SALT", "CLA_HASH", "CLA_ITER",
                           "IND_BLOQ", "MEN_BLOQ", "ACT_USUA", "ACT_HORA", "ACT_ESTA"});
        BulkInserter access(m_db, "GN_UEMPR", {"COD_USUA", "COD_EMPR"});
        int index = 0;
        for (const auto& user : users) {
            // The salt depends on the user's position, counted from 1. Moving a user in the table
            // therefore changes that user's salt and hash.
            const std::string salt = SaltFor(++index);
            // The iteration count is stored beside the salt and the hash, since all three are
            // needed to check a password later. An unblocked user gets a null text as the blocking
            // message, not an empty one.
            rows.Add(
                {user.code, user.name, user.profile, QString::fromStdString(salt),
                 QString::fromStdString(HashPassword(password, salt, m_options.passwordIterations)),
                 m_options.passwordIterations, user.blocked ? "S" : "N",
                 user.blocked ? QVariant("Usuario bloqueado por el administrador del sistema.")
                              : QVariant(QMetaType::fromType<QString>()),
                 kAuditUser, Stamp(m_options.firstYear), "A"});
            // Never more than the companies that exist: with one company, the user listed with 2
            // gets 1. A count of 0 writes no access rows.
            const int count = user.companies < 0 ? m_options.companies
                                                 : std::min(user.companies, m_options.companies);
            for (int c = 1; c <= count; ++c)
                access.Add({user.code, c});
        }
        rows.Flush();
        access.Flush();
    }

    // Demo data is reproducible, salts included; real users get random salts.
    std::string SaltFor(int user) const {
        std::string salt;
        for (int part = 0; part < 2; ++part) {
            // Sixteen hexadecimal digits and the terminating zero. The padding keeps that width
            // for small hashes, so the two parts make a salt of 32 characters.
            char text[17];
            std::snprintf(text, sizeof text, "%016llx",
                          static_cast<unsigned long long>(Hash(m_options.seed, 2, user, part)));
            salt += text;
        }
        return salt;
    }

    void Programs() {
        BulkInserter rows(m_db, "GN_PROGR", {"COD_PROG", "NOM_PROG"});
        rows.Add({"VNmZelbo", "Resumen Parafiscales por Caja"});
        rows.Flush();
    }

    // With 250 funds a company gets 250 main rows, 83 branches and 3 other entities, 336 rows in
    // all.
    void Entities() {
        BulkInserter rows(m_db, "NM_ENTID",
                          {"COD_EMPR", "COD_ENTI", "COD_SUCU", "NOM_ENTI", "NIT_ENTI", "TIP_ENTI",
                           "ACT_USUA", "ACT_HORA", "ACT_ESTA"});
        for (int c = 1; c <= m_options.companies; ++c) {
            for (int e = 1; e <= m_options.entities; ++e) {
                const QString name =
                    QString("CAJA DE COMPENSACION FAMILIAR %1").arg(e, 3, 10, QChar('0'));
                rows.Add({c, e, 0, name, EntityNit(c, e), "CCF", kAuditUser,
                          Stamp(m_options.firstYear), "A"});
                // The branch repeats the code and number of its fund and differs in COD_SUCU, 1
                // instead of 0.
                if (e % 3 == 0) // a branch of the fund: outside the report's selection
                    rows.Add({c, e, 1, name + " SUCURSAL", EntityNit(c, e), "CCF", kAuditUser,
                              Stamp(m_options.firstYear), "A"});
            }
            for (int k = 1; k <= kOtherEntities; ++k) {
                // Continues after the funds' codes. EmployeeMonth counts on this layout when it
                // picks the health and pension entities.
                const int code = m_options.entities + k;
                rows.Add({c, code, 0, QString("ENTIDAD PROMOTORA DE SALUD %1").arg(k),
                          EntityNit(c, code), k == kOtherEntities ? "AFP" : "EPS", kAuditUser,
                          Stamp(m_options.firstYear), "A"});
            }
        }
        rows.Flush();
        // Read after Flush, because rows still pending are not counted.
        m_summary.entities = rows.RowsWritten();
        // One row per company, fund and CCF concept, leaving out branches and the other entities.
        // The cast comes first because the largest allowed options, 999 * 9000 * 999, exceed an
        // int.
        m_summary.selectionRows =
            static_cast<long long>(m_options.companies) * m_options.entities * m_options.concepts;
    }

    // Each company gets the same list, the CCF concepts plus health and pension. Five companies
    // with four CCF concepts give 5 * 6 = 30 rows.
    void Concepts() {
        BulkInserter rows(m_db, "NM_BEPRO",
                          {"COD_EMPR", "COD_PROV", "NOM_PROV", "POR_PROV", "TIP_PAGO", "ACT_USUA",
                           "ACT_HORA", "ACT_ESTA"});
        for (int c = 1; c <= m_options.companies; ++c)
            for (const Concept& item : ConceptsOf(m_options.concepts))
                rows.Add({c, item.code, item.name, item.percent, item.kind, kAuditUser,
                          Stamp(m_options.firstYear), "A"});
        rows.Flush();
        m_summary.concepts = rows.RowsWritten();
    }

    struct Slot {
        int conceptCode;
        // N is the normal plan. C, D and A are the extra rows, which EmployeeMonth bases on a
        // tenth of the salary.
        const char* plan;
        int sequence;
    };

    // The rows of one employee in one month: every concept in the normal plan, and
    // now and then a correction, a difference, an addition or a second sequence.
    std::vector<Slot> SlotsOf(int company, int employee, int month) const {
        std::vector<Slot> planned;
        // The 2 added are the health and pension concepts that ConceptsOf appends.
        for (int k = 1; k <= m_options.concepts + 2; ++k)
            planned.push_back({k, "N", 1});
        // The month is part of the hash, so the same employee can have different extras from month
        // to month.
        const std::uint64_t h = Hash(m_options.seed, 3, company, employee, month);
        static const std::array<const char*, 3> extra = {"C", "D", "A"};
        // Remainders 0, 1 and 2 pick C, D and A, and 3 adds nothing, so about three months in four
        // have an extra row.
        if (h % 4 < 3)
            planned.push_back({1, extra[h % 4], 1});
        // Higher bits are used here, apart from the two that chose the extra row. About one month
        // in five repeats the CCF concepts with sequence 2. With four of them, an employee's month
        // has from 6 to 11 rows.
        if ((h >> 8) % 5 == 0)
            for (int k = 1; k <= m_options.concepts; ++k)
                planned.push_back({k, "N", 2});
        return planned;
    }

    // A maximum of 0 or less means no limit.
    bool Full() const {
        return m_options.maxContributions > 0 &&
               m_summary.contributions >= m_options.maxContributions;
    }

    void Contributions() {
        BulkInserter rows(m_db, "NM_PROPA",
                          {"COD_EMPR", "COD_EMPL", "COD_PROV", "NIT_BENE", "IND_PROV", "FEC_LIQU",
                           "TIP_LIQU", "RMT_PROP", "BAS_LIQU", "VAL_LIQU", "ACT_USUA", "ACT_HORA",
                           "ACT_ESTA"});
        const std::vector<Concept> concepts = ConceptsOf(m_options.concepts);
        // Months form the outer loop, so a cap shortens the period first and does not leave out
        // whole companies, unless it is reached in the first month. The three loops and
        // EmployeeMonth all test Full(), so generation stops exactly at the cap.
        for (int m = 0; m < m_options.months && !Full(); ++m) {
            const QString date = MonthEnd(m_options, m);
            for (int c = 1; c <= m_options.companies && !Full(); ++c)
                for (int e = 1; e <= m_options.employees && !Full(); ++e)
                    EmployeeMonth(rows, concepts, c, e, m, date);
        }
        // Needed after an early stop too, because rows already counted may still be pending.
        rows.Flush();
    }

    void EmployeeMonth(BulkInserter& rows, const std::vector<Concept>& concepts, int c, int e,
                       int m, const QString& date) {
        // Leaves out the month, so an employee keeps the same entities and salary throughout the
        // period.
        const std::uint64_t person = Hash(m_options.seed, 4, c, e);
        const int fund =
            m_options.entities > 0 ? static_cast<int>(person % m_options.entities) + 1 : 1;
        // One of the two EPS entities, at entities + 1 or entities + 2.
        const int health = m_options.entities + 1 + static_cast<int>((person >> 16) % 2);
        const int pension = m_options.entities + kOtherEntities;
        // From 1,300,000 to 7,200,000 in steps of 100,000.
        const double salary = 1300000.0 + static_cast<double>((person >> 24) % 60) * 100000.0;
        for (const Slot& slot : SlotsOf(c, e, m)) {
            // Tested before each row, so the last employee may get only part of the month.
            if (Full())
                return;
            const Concept& item = concepts[static_cast<std::size_t>(slot.conceptCode - 1)];
            const int entity = item.kind == "CCF" ? fund : item.kind == "EPS" ? health : pension;
            // With a salary of 2,000,000, a normal health row has base 2,000,000 and value 170,000
            // at 8.5 %. A correction of concept 1 has base 200,000 and value 8,000 at 4 %.
            const double base = slot.plan[0] == 'N' ? salary : std::round(salary / 10.0);
            const double value = std::round(base * item.percent / 100.0);
            // This hash only chooses the state: about one row in twenty gets P and the others A.
            const std::uint64_t h =
                Hash(m_options.seed, 5, c, e,
                     (m << 12) ^ (slot.conceptCode << 4) ^ slot.plan[0] ^ (slot.sequence << 10));
            rows.Add({c, e, item.code, EntityNit(c, entity), h % 20 == 0 ? "P" : "A", date,
                      slot.plan, slot.sequence, base, value, kAuditUser, Stamp(m_options.firstYear),
                      "A"});
            // Counts rows as they are added, not as they are sent. Full() needs this to be exact
            // between batches.
            ++m_summary.contributions;
        }
    }

    void Places() {
        BulkInserter countries(m_db, "gn_paise",
                               {"cod_pais", "nom_pais", "abr_pais", "ind_pais", "cod_mone",
                                "act_usua", "act_hora", "act_esta"});
        countries.Add({0, "SIN PAIS", "NA", 0, 0, kAuditUser, Stamp(m_options.firstYear), "A"});
        // Code 169 is also the country given to the demonstration companies and to the divisions
        // below.
        countries.Add({169, "COLOMBIA", "COL", 57, 1, kAuditUser, Stamp(m_options.firstYear), "A"});
        countries.Add({249, "ECUADOR", "ECU", 593, 2, kAuditUser, Stamp(m_options.firstYear), "A"});
        countries.Flush();
        struct Place {
            // A zero marks the level above: 169, 5, 0, 0 is a department, 169, 5, 1, 0 a
            // municipality in it, and 169, 5, 1, 1 a locality in that municipality.
            int country, department, municipality, locality;
            const char* name;
        };
        static const std::array<Place, 9> places = {{
            {169, 5, 0, 0, "ANTIOQUIA"},
            {169, 5, 1, 0, "MEDELLIN"},
            {169, 5, 1, 1, "SANTA ELENA"},
            {169, 5, 88, 0, "BELLO"},
            {169, 11, 0, 0, "BOGOTA D.C."},
            {169, 11, 1, 0, "BOGOTA"},
            {169, 11, 1, 2, "USAQUEN"},
            {169, 76, 0, 0, "VALLE DEL CAUCA"},
            {169, 76, 1, 0, "CALI"},
        }};
        BulkInserter divisions(m_db, "gn_divip",
                               {"cod_pais", "cod_dpto", "cod_mpio", "cod_loca", "nom_mpio",
                                "act_usua", "act_hora", "act_esta"});
        for (const Place& p : places)
            divisions.Add({p.country, p.department, p.municipality, p.locality, p.name, kAuditUser,
                           Stamp(m_options.firstYear), "A"});
        divisions.Flush();
    }

    // Uses company 1 and the user ADMIN, which exist whatever the options, since FillDemoData
    // requires at least one company.
    void Logs() {
        const QString stamp = Stamp(m_options.firstYear);
        BulkInserter errors(m_db, "GN_DLOGE",
                            {"ACT_USUA", "ACT_HORA", "ACT_ESTA", "COD_EMPR", "RMT_LOGP", "COD_USUA",
                             "COD_PROG", "FEC_PROC", "RMT_THRD", "TXT_ERRO"});
        // The two error rows share RMT_LOGP 1 with the log row below and differ in RMT_THRD, 0 and
        // 1.
        errors.Add({"ADMIN", stamp, "A", 1, 1, "ADMIN", "VNmZelbo", stamp, 0,
                    "<b>1</b>  Empleado sin caja de compensación asignada"});
        errors.Add({"ADMIN", stamp, "A", 1, 1, "ADMIN", "VNmZelbo", stamp, 1,
                    "<b>2</b>  Concepto sin porcentaje"});
        errors.Flush();
        BulkInserter logs(m_db, "GN_LOGPR",
                          {"ACT_USUA", "ACT_HORA", "ACT_ESTA", "COD_EMPR", "RMT_LOGP", "COD_USUA",
                           "COD_PROG", "FEC_PROC", "TXT_LOGP"});
        logs.Add(
            {"ADMIN", stamp, "A", 1, 1, "ADMIN", "VNmZelbo", stamp, "Proceso de demostración"});
        logs.Flush();
        BulkInserter registers(m_db, "GN_RGPRO",
                               {"ACT_USUA", "ACT_HORA", "ACT_ESTA", "COD_EMPR", "RMT_IPRO",
                                "COD_USUA", "COD_PROG", "FEC_PROC", "TXT_RGPR"});
        registers.Add(
            {"ADMIN", stamp, "A", 1, 1, "ADMIN", "VNmZelbo", stamp, "Registro de demostración"});
        registers.Flush();
        BulkInserter flags(m_db, "GN_DLOGF",
                           {"ACT_USUA", "ACT_HORA", "ACT_ESTA", "COD_EMPR", "RMT_LOGP", "COD_USUA",
                            "COD_PROG", "FEC_PROC", "RMT_FLAG", "TXT_FLAG"});
        flags.Add({"ADMIN", stamp, "A", 1, 1, "ADMIN", "VNmZelbo", stamp, 1, "Inicio"});
        flags.Flush();
        BulkInserter numbers(m_db, "GN_CORMT", {"COD_EMPR", "NOM_TABL", "RMT_MAXI"});
        // The 1 equals the RMT_FLAG of the single GN_DLOGF row written above.
        numbers.Add({1, "GN_DLOGF", 1});
        numbers.Flush();
        BulkInserter notes(m_db, "GN_NOTAS",
                           {"COD_PROG", "NOM_FORM", "COD_USUA", "FEC_NOTA", "TXT_NOTA"});
        notes.Add({"VNmZelbo", "FrmNmZelbo", "ADMIN", stamp,
                   "Revisar las cajas de compensación antes del cierre."});
        notes.Flush();
    }

    QSqlDatabase& m_db;
    const DemoOptions& m_options;
    DemoSummary m_summary;
};

} // namespace

// Gives 5 * 250 * 4 = 5,000 selection rows.
DemoOptions BenchOptions() {
    DemoOptions options;
    options.companies = 5;
    options.entities = 250;
    options.concepts = 4;
    options.employees = 2300;
    options.months = 12;
    options.maxContributions = 1000000;
    return options;
}

// The same 5,000 selection rows as BenchOptions, 1 * 1250 * 4, but all in one company.
DemoOptions BenchOneCompanyOptions() {
    DemoOptions options;
    options.companies = 1;
    options.entities = 1250;
    options.concepts = 4;
    // At least 6 rows per employee and month: 14,000 x 12 always reaches the cap
    // (whatever the seed), in about ten months.
    options.employees = 14000;
    options.months = 12;
    options.maxContributions = 1000000;
    return options;
}

std::string DemoPassword() {
    const char* configured = std::getenv("VM_DEMO_PASSWORD");
    // A variable that is set but empty counts as not set. The result is the password of all the
    // demonstration users.
    return configured && *configured ? configured : "vorden";
}

DemoSummary FillDemoData(QSqlDatabase& db, Engine /*engine*/, const DemoOptions& options) {
    // Checked before the transaction starts, so a refusal has nothing to undo. Zero employees or
    // months are allowed and give no contributions. At least one entity is needed because
    // EmployeeMonth takes a remainder by that count.
    if (options.companies < 1 || options.companies > 999 || options.entities < 1 ||
        options.entities > 9000 || options.concepts < 1 || options.concepts > 999 ||
        options.employees < 0 || options.months < 0 || options.passwordIterations < 1)
        throw DatabaseError("Las opciones del generador de datos están fuera de rango.");
    if (!db.transaction())
        throw DatabaseError("No se pudo iniciar la carga de datos: " +
                            db.lastError().text().toStdString());
    try {
        DemoSummary summary = Generator(db, options).Run();
        if (!db.commit())
            throw DatabaseError("No se pudo confirmar la carga de datos: " +
                                db.lastError().text().toStdString());
        return summary;
    } catch (...) {
        // Also reached when the commit fails. The caller receives the original exception.
        db.rollback();
        throw;
    }
}

void CreateDemoDatabaseFile(const std::string& path) {
    // An existing file is left as it is, whatever it contains.
    if (QFileInfo::exists(QString::fromStdString(path)))
        return;
    // The process number and a random number keep simultaneous builds apart, and the connection
    // name takes them over. The file stands in the same directory as the final path because link()
    // cannot cross file systems.
    const std::string building = path + ".nuevo-" + std::to_string(getpid()) + "-" +
                                 std::to_string(QRandomGenerator::system()->generate());
    const QString connection = QString::fromStdString("demo-build-" + building);
    auto removeBuilding = [&] {
        // The empty suffix is the database itself, and the others are SQLite's companion files.
        // Those that do not exist are simply skipped, as the result of remove is ignored.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::remove((building + suffix).c_str());
    };
    try {
        {
            DatabaseTarget target;
            target.engine = Engine::SQLite;
            target.sqlitePath = building;
            // Lives in an inner block because Qt requires the handles to be gone before
            // removeDatabase. When something throws, unwinding destroys it before the catch below
            // runs.
            QSqlDatabase db = OpenConnection(target, connection);
            CreateSchema(db, Engine::SQLite);
            FillDemoData(db, Engine::SQLite, DemoOptions{});
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    } catch (...) {
        QSqlDatabase::removeDatabase(connection);
        removeBuilding();
        throw;
    }
    // link() never replaces: when another program got there first, its
    // database stays and this one is dropped.
    const bool linked = link(building.c_str(), path.c_str()) == 0 || errno == EEXIST;
    // Saved at once, because the removals that follow can overwrite errno.
    const int reason = errno;
    // After a successful link both names lead to the same file, so removing the temporary one
    // leaves the database at its final path.
    removeBuilding();
    if (!linked)
        throw DatabaseError("No se pudo crear la base de datos de demostración " + path + ": " +
                            std::strerror(reason));
}

} // namespace suitedb
