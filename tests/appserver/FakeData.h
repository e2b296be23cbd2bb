#pragma once
// A small in-memory stand-in for the suite database, so the session and
// method layer can be tested without one.

#include "DataAccess.h"
#include "ServerError.h"

#include <map>
#include <mutex>

namespace appsrv::testing {

class FakeData final : public DataAccess {
public:
    struct User {
        UserAccount account;
        std::string password;
        std::vector<std::pair<int, std::string>> companies;
    };

    FakeData() {
        Add({"ADMIN", "1A", false, ""}, "secreto", {{1, "Empresa Uno"}, {2, "Dos \"S.A.\""}});
        Add({"CONSUL", "1CNNNNS", false, ""}, "secreto", {{1, "Empresa Uno"}});
        Add({"BLOQUEO", "1D", true, "Usuario bloqueado por el administrador"}, "secreto",
            {{1, "Empresa Uno"}});
        Add({"SINEMPR", "1D", false, ""}, "secreto", {});
    }

    void Add(UserAccount account, std::string password,
             std::vector<std::pair<int, std::string>> companies) {
        m_users[account.code] = User{account, std::move(password), std::move(companies)};
    }

    std::string EngineName() const override { return "SQLite"; }
    std::string DatabaseName() const override { return "fake.db"; }
    std::string ServerName() const override { return "local"; }

    std::optional<UserAccount> FindUser(const std::string& code) override {
        auto it = m_users.find(code);
        return it == m_users.end() ? std::nullopt : std::optional(it->second.account);
    }
    bool CheckPassword(const std::string& code, const std::string& password) override {
        auto it = m_users.find(code);
        return it != m_users.end() && it->second.password == password;
    }
    std::vector<std::pair<int, std::string>> UserCompanies(const std::string& code) override {
        auto it = m_users.find(code);
        return it == m_users.end() ? std::vector<std::pair<int, std::string>>{}
                                   : it->second.companies;
    }

    Json RunProvider(const ProviderQuery& query, const CallerContext& caller) override {
        std::lock_guard lock(m_mutex);
        lastQuery = query;
        lastCaller = caller;
        ++providerCalls;
        if (query.commandText.find("DELETE") != std::string::npos) {
            throw ServerError("EDatabaseError", "Sólo se permiten consultas de lectura.");
        }
        Json rows = Json::array();
        for (int company : caller.companies) {
            rows.push_back(Json::array({wire::I2(company), wire::Str("Empresa")}));
        }
        return Json{{"fields", Json::array({{{"name", "COD_EMPR"}, {"type", "ftSmallint"}},
                                            {{"name", "NOM_EMPR"}, {"type", "ftString"}}})},
                    {"rows", rows}};
    }

    int ExecuteKnown(const Json& request, const CallerContext&, std::string& error) override {
        const auto items = wire::Items(request);
        // rfind with position 0 tests only the start of the text: it returns 0, which is false,
        // for an accepted prefix, and npos, which is true, for everything else. An empty request
        // stops before items[0] is read.
        if (items.empty() || wire::AsText(items[0]).value_or("").rfind("DELETE FROM GN_", 0)) {
            error = "Sentencia no permitida.";
            return 1;
        }
        return 0;
    }

    Json DiviPol(const Json& inputs, std::string& error, int& result) override {
        if (wire::Items(inputs).empty()) {
            error = "Faltan los datos de la división política.";
            result = 1;
            return wire::Array({});
        }
        result = 0;
        return wire::Array({wire::Str("COLOMBIA"), wire::Str("ANTIOQUIA")});
    }

    std::vector<NoteEntry> Notes(const std::string& program, const std::string& form,
                                 const std::string& user) override {
        std::lock_guard lock(m_mutex);
        return m_notes[program + "|" + form + "|" + user];
    }

    void AddNote(const std::string& program, const std::string& form, const std::string& user,
                 const std::string& text) override {
        std::lock_guard lock(m_mutex);
        m_notes[program + "|" + form + "|" + user].push_back({"2026-01-02 03:04:05", text});
    }

    std::mutex m_mutex;
    ProviderQuery lastQuery;
    CallerContext lastCaller;
    int providerCalls = 0;

private:
    std::map<std::string, User> m_users;
    std::map<std::string, std::vector<NoteEntry>> m_notes;
};

} // namespace appsrv::testing
