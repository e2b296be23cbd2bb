/*
 * Turns one request text into one answer text: the body is checked against the limits and parsed,
 * then posted on to another server, run as a provider statement or dispatched to a remote method
 * by name. Login opens a session, and the remaining methods and provider statements must present
 * its token before they reach data. Where the data is lies in one immutable target that is swapped
 * atomically, so a thread that has loaded it keeps it alive while another repoints the server.
 * Methods write their outputs into the request's own argument array, which goes back beside the
 * result. Refusals travel as exceptions and become error objects in Handle, unless a method
 * reports them in its error argument.
 */
#include "AppServer.h"

#include "JsonReader.h"
#include "RemoteForwarder.h"
#include "ServerError.h"

#include <QDate>
#include <QString>

#include <algorithm>

namespace appsrv {

namespace {

// The nested braces become objects because each inner pair starts with a string:
// {"error":{"class":"Exception","message":"..."}}.
Json ErrorObject(const std::string& cls, const std::string& message) {
    return Json{{"error", {{"class", cls}, {"message", message}}}};
}

std::string NotJsonAnswer() {
    return ErrorObject("Exception", "La petición al servidor de aplicaciones no es JSON válido.")
        .dump();
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of blanks alone ends here as "", which callers treat as "not given"; going on would
    // call substr with npos and throw.
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

/// The by-reference arguments of a call, checked for their count.
Json& Arguments(Json& request, const std::string& method, std::size_t needed) {
    // On a request without "args" the index operator adds a null member, which the next step turns
    // into an empty array. The returned reference points into the request, so what a method writes
    // there is what HandleCall sends back.
    Json& args = request["args"];
    if (!args.is_array()) {
        args = Json::array();
    }
    // Output positions count as well: EjecutarSQL asks for 3 because it writes its error text to
    // args[2].
    if (args.size() < needed) {
        throw ServerError("Exception", "El método " + method + " espera " + std::to_string(needed) +
                                           " argumento(s).");
    }
    return args;
}

// For arguments a method cannot do without. Optional ones use wire::AsText with an empty default
// instead of this exception.
std::string TextArgument(const Json& value, const std::string& method) {
    auto text = wire::AsText(value);
    if (!text) {
        throw ServerError("EConvertError",
                          "Un argumento de " + method + " no se puede leer como texto.");
    }
    return *text;
}

// The kinds by which the in-process server reaches the application server:
// its own, the network kinds and DCOM, all carried by its HTTP client.
bool IsKnownConnectionKind(std::string kind) {
    // The lambda takes unsigned char because toupper is undefined for negative values, which bytes
    // above 0x7F can be as plain char.
    std::transform(kind.begin(), kind.end(), kind.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return kind == "NET" || kind == "TCP" || kind == "HTTP" || kind == "DCOM";
}

// Decides between a database and a host name by shape alone, case-sensitively: "datos.db" and
// "a=b" count as databases, "servidor:9000" does not, and neither does a bare ".db", since a name
// must stand before the suffix.
bool LooksLikeDatabaseUrl(const std::string& text) {
    return text.rfind("sqlite:", 0) == 0 || text.find("://") != std::string::npos ||
           text.find('=') != std::string::npos ||
           (text.size() > 3 && text.compare(text.size() - 3, 3, ".db") == 0);
}

// Filled by position, so the order must stay that of CallerContext's fields: user, companies,
// audit.
CallerContext ContextOf(const Session& session) {
    return CallerContext{session.user, session.companies, session.audit};
}

std::string QuotedItem(const std::string& item) {
    std::string out = "\"";
    for (char c : item) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

// An empty item is quoted so that a list with one empty item gives "" in quotes and differs from
// an empty list. The cast keeps UTF-8 bytes above 0x7F from comparing as negative and so below the
// blank.
bool NeedsQuotes(const std::string& item) {
    return item.empty() || std::any_of(item.begin(), item.end(), [](char c) {
               return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"';
           });
}

/// The configured short date format for QDate (day/month/year letters in
/// any case; "m" always means month in a date format).
QString QtDateFormat(const std::string& format) {
    QString out;
    for (QChar c : QString::fromStdString(format)) {
        // In Qt a lower-case "m" stands for minutes and day and year letters are lower-case, so
        // "DD/mm/YYYY" has to become "dd/MM/yyyy".
        if (c == 'm' || c == 'M') {
            out += 'M';
        } else if (c == 'D' || c == 'Y') {
            out += c.toLower();
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// The items 1, Norte Sur and an empty one give 1,"Norte Sur","" as text.
std::string CommaText(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += NeedsQuotes(items[i]) ? QuotedItem(items[i]) : items[i];
    }
    return out;
}

char ProfileTypeLetter(const std::string& profile) {
    // The order of this list decides, not the place in the text: "A-C" gives 'C'. Without any of
    // the three letters the result is 0.
    for (char letter : {'C', 'D', 'A'}) {
        if (profile.find(letter) != std::string::npos) {
            return letter;
        }
    }
    return 0;
}

bool ProfileGivesAccess(const std::string& profile) {
    const char letter = ProfileTypeLetter(profile);
    if (letter == 'A' || letter == 'D')
        return true;
    if (letter != 'C')
        return false;
    // The find cannot fail here, because the letter came from the same text. "C1234S" has its C at
    // 0 and its S at 5 and gives access; "C123S" is too short for position 5 and does not.
    const std::size_t flag = profile.find('C') + 5;
    return flag < profile.size() && profile[flag] == 'S';
}

// The session table and the throttle are built from m_settings, not from the moved-from parameter,
// so m_settings has to stay declared before them.
AppServer::AppServer(ServerSettings settings, DataOpener opener)
    : m_settings(std::move(settings)), m_opener(std::move(opener)),
      m_sessions(m_settings.idleExpiry), m_throttle(m_settings.loginThrottle) {
    // An empty target from the start means that CurrentTarget never gives null, and callers read
    // its fields without a test.
    m_target.store(std::make_shared<const Target>());
}

AppServer::~AppServer() = default;

void AppServer::Log(const std::string& line) const {
    if (m_settings.log) {
        m_settings.log(line);
    }
}

std::shared_ptr<const AppServer::Target> AppServer::CurrentTarget() const {
    return m_target.load();
}

// The database is opened before anything is published, so a failure leaves the previous target in
// service. The new target has no forwarder, which also ends any forwarding.
void AppServer::UseDatabase(const std::string& url) {
    auto data = m_opener ? m_opener(url) : nullptr;
    if (!data) {
        throw ServerError("EDatabaseError", "No se pudo abrir la base de datos del servidor.");
    }
    // The session table gets its store before the target is swapped, so requests that see the new
    // data already look up sessions in that database.
    if (m_settings.durableSessions) {
        m_sessions.UseStore(data->SessionStorage());
    }
    auto target = std::make_shared<Target>();
    target->data = std::move(data);
    m_target.store(std::move(target));
}

// Gives shared ownership, so a statement under way keeps its database open even if Set_Appserver
// swaps the target meanwhile.
std::shared_ptr<DataAccess> AppServer::Data() {
    auto target = CurrentTarget();
    if (target->data) {
        return target->data;
    }
    if (!m_settings.setAppserverChoosesData) {
        throw ServerError("EDatabaseError",
                          "El servidor de aplicaciones no tiene una base de datos configurada.");
    }
    // Nobody said where the data is: the embedded database, as for an empty
    // Set_Appserver.
    UseDatabase("");
    return CurrentTarget()->data;
}

std::string AppServer::Handle(const std::string& path, const std::string& body,
                              const std::string& peer) {
    Json request;
    try {
        // Runs on the raw text, before ReadJson builds a tree: a body refused here is never
        // parsed.
        CheckRequestText(body, m_settings.limits);
        if (!ReadJson(body, request))
            return NotJsonAnswer();
        if (request.is_object() && path == "/provider") {
            CheckProviderRequest(request, m_settings.limits);
        }
    } catch (const ServerError& e) {
        // By default dump throws on invalid UTF-8. Replacing the bad bytes keeps that exception
        // from leaving this handler when a message quotes client text.
        return ErrorObject(e.errorClass, e.what())
            .dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (const std::exception&) {
        return NotJsonAnswer();
    }
    if (!request.is_object()) {
        return ErrorObject("Exception", "La petición al servidor de aplicaciones no es un objeto.")
            .dump();
    }
    auto target = CurrentTarget();
    // Set_Appserver is handled here even while forwarding, or a client could never point the
    // server elsewhere again. The method is compared as a Json value because reading it as a
    // string would throw on another type, and this line stands outside the try block.
    const bool isSetAppserver =
        path == "/call" && request.value("method", Json()) == "Set_Appserver";
    if (target->forward && !isSetAppserver) {
        // The body goes on as it came, with no lookup in the local session table: logins are
        // forwarded too, so their sessions are not opened here.
        return target->forward->Post(path, body);
    }
    try {
        if (path == "/provider") {
            // The answer's rows are written as text straight away: an answer of
            // many rows would cost more as a tree than its query does.
            Session session;
            // A statement of its own because it fills session, which ContextOf reads next; within
            // one call the order of the arguments would be open.
            ProviderQuery query = ProviderQueryOf(request, session);
            return Data()->RunProviderText(std::move(query), ContextOf(session));
        }
        return Dispatch(path, request, peer).dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (const ServerError& e) {
        // The detail goes to the log only; the client gets the class and message.
        if (!e.detail.empty())
            Log(std::string("detalle: ") + e.detail);
        return ErrorObject(e.errorClass, e.what())
            .dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (const Json::exception& e) {
        // Json::exception derives from std::exception, so its handler must come first. A field of
        // the wrong type ends here, for example a number as "session".
        Log(std::string("fallo: ") + e.what());
        return ErrorObject("Exception", "La petición no tiene el formato esperado.").dump();
    } catch (const std::exception& e) {
        Log(std::string("fallo: ") + e.what());
        return ErrorObject("Exception", "Error interno del servidor de aplicaciones.").dump();
    } catch (...) {
        return ErrorObject("Exception", "Error interno del servidor de aplicaciones.").dump();
    }
}

Json AppServer::Dispatch(const std::string& path, const Json& request, const std::string& peer) {
    // Handle has already answered "/provider", so "/call" is the only path served from here.
    if (path == "/call") {
        return HandleCall(request, peer);
    }
    throw ServerError("Exception", "Ruta desconocida del servidor de aplicaciones: " + path);
}

// An unknown token and an expired one get the same EAccessDenied answer; what only names the
// method or provider in its message.
Session AppServer::RequireSession(const std::string& token, const std::string& what) {
    auto session = m_sessions.Find(token);
    if (!session) {
        throw ServerError("EAccessDenied",
                          "Sesión no válida o vencida: inicie sesión de nuevo (" + what + ").");
    }
    return std::move(*session);
}

Json AppServer::HandleCall(const Json& incoming, const std::string& peer) {
    // Methods write outputs into their arguments, so the call works on a copy of the const
    // request.
    Json request = incoming;
    const std::string method = request.value("method", std::string());
    const std::string token = request.value("session", std::string());
    Json answer = Json::object();
    Json result;
    if (method == "Set_Appserver") {
        Log("call Set_Appserver");
        result = SetAppserver(Arguments(request, method, 2));
    } else if (method == "ProgramLogin") {
        result = ProgramLogin(Arguments(request, method, 3), answer, peer);
    } else {
        static const char* const kKnown[] = {"AsignaEmpresa", "ActualizarSalidas", "EjecutarSQL",
                                             "DiviPol", "Notas"};
        // Checked before the session, so a misspelt method is reported as such. The last branch
        // below takes Notas without comparing: a name added here but not to the chain would run as
        // Notas.
        if (std::find(std::begin(kKnown), std::end(kKnown), method) == std::end(kKnown)) {
            throw ServerError("Exception", "Método remoto desconocido: " + method);
        }
        const Session session = RequireSession(token, method);
        Log("call " + method + " usuario=" + session.user);
        if (method == "AsignaEmpresa") {
            result = AsignaEmpresa(session, token, Arguments(request, method, 1));
        } else if (method == "ActualizarSalidas") {
            result = ActualizarSalidas(session, Arguments(request, method, 1));
        } else if (method == "EjecutarSQL") {
            result = EjecutarSQL(session, Arguments(request, method, 3));
        } else if (method == "DiviPol") {
            result = DiviPol(Arguments(request, method, 3));
        } else {
            result = Notas(session, Arguments(request, method, 3));
        }
    }
    answer["result"] = result;
    // Read after the method has run, so the outputs it wrote are included.
    answer["args"] = request["args"];
    return answer;
}

Json AppServer::SetAppserver(Json& args) {
    if (!m_settings.setAppserverChoosesData) {
        return wire::Empty(); // a network client never repoints the server's database
    }
    // The kind is only checked for being known; the computer text alone decides between a database
    // and a forwarder.
    const std::string kind = Trimmed(TextArgument(args[0], "Set_Appserver"));
    if (!IsKnownConnectionKind(kind)) {
        throw ServerError("Exception", "Tipo de conexión desconocido para el servidor de "
                                       "aplicaciones local: \"" +
                                           kind + "\" (se admiten NET, TCP, HTTP y DCOM).");
    }
    const std::string computer = Trimmed(TextArgument(args[1], "Set_Appserver"));
    if (computer.empty() || LooksLikeDatabaseUrl(computer)) {
        UseDatabase(computer);
        return wire::Empty();
    }
    std::string host;
    int port = 0;
    // Host and port are split only to validate the text; the forwarder receives it whole.
    if (!SplitHostPort(computer, host, port, 8211)) {
        throw ServerError("Exception", "Servidor de aplicaciones no válido: " + computer);
    }
    // A target holds either data or a forwarder, so storing this one also drops the server's hold
    // on the previous database.
    auto target = std::make_shared<Target>();
    target->forward = std::make_shared<RemoteForwarder>(computer, m_settings.forwardTimeoutMs);
    m_target.store(std::move(target));
    return wire::Empty();
}

// Answers through four places: the return value (1 for a refusal), the error text in args[2], the
// login values in args[1] and the token in answer["session"].
Json AppServer::ProgramLogin(Json& args, Json& answer, const std::string& peer) {
    const auto input = wire::Items(args[0]);
    if (input.size() < 8) {
        throw ServerError("EConvertError",
                          "La entrada de ProgramLogin debe ser un arreglo de 8 valores.");
    }
    const std::string user = Trimmed(TextArgument(input[1], "ProgramLogin"));
    // Read before its slot in args is blanked. The blanking precedes the first return, so refused
    // logins do not echo the password either.
    const std::string password = wire::AsText(input[2]).value_or(std::string());
    const std::string program = wire::AsText(input[5]).value_or(std::string());
    // The credential never travels back in the echoed by-reference input.
    args[0]["v"][2] = wire::Str("");
    Log("call ProgramLogin usuario=" + user + " programa=" + program);
    // A refused login is an ordinary answer with result 1 and a reason, not an error object.
    auto fail = [&](const std::string& reason) {
        args[2] = wire::Str(reason);
        return wire::I4(1);
    };
    if (user.empty()) {
        return fail("No se indicó el usuario.");
    }
    if (password.empty()) {
        return fail("No se indicó la contraseña del usuario " + user + ".");
    }
    const auto keys = LoginThrottle::Keys(user, peer);
    // Asked before CheckPassword, so no key derivation is spent while the window is closed.
    if (const auto wait = m_throttle.Closed(keys)) {
        Log("login frenado usuario=" + user);
        // Rounds up to whole seconds and never says 0: a count of 2500 gives 3499 / 1000 = 3, and
        // 0 is raised to 1.
        const auto seconds = std::max<long long>(1, (wait->count() + 999) / 1000);
        return fail("Demasiados intentos de ingreso fallidos. Espere " + std::to_string(seconds) +
                    " segundos antes de intentarlo de nuevo.");
    }
    auto data = Data();
    // One answer and the same work (a key derivation) for unknown users and
    // wrong passwords: a caller cannot tell which user codes exist.
    const bool valid = data->CheckPassword(user, password);
    const auto account = valid ? data->FindUser(user) : std::nullopt;
    if (!account) {
        m_throttle.Failed(keys);
        Log("login rechazado usuario=" + user);
        return fail("Usuario o contraseña no válidos.");
    }
    // The password was right, so this counts as a success even if the account turns out to be
    // blocked below.
    m_throttle.Succeeded(keys);
    const auto companies = data->UserCompanies(account->code);
    args[1] = LoginAnswer(*data, *account, companies);
    args[2] = wire::Str("");
    // A blocked user and a type without access get the answer the client
    // shows its message from, but no session.
    if (!account->blocked && ProfileGivesAccess(account->profile)) {
        Session session;
        session.user = account->code;
        session.profile = account->profile;
        // True only for a profile without "C" and "D", because ProfileTypeLetter looks for those
        // first.
        session.audit = ProfileTypeLetter(account->profile) == 'A';
        session.programCode = program;
        session.address = wire::AsText(input[6]).value_or(std::string());
        // The company list is taken at login; AsignaEmpresa and the caller context of later
        // requests rely on this copy in the session.
        for (const auto& company : companies) {
            session.companies.push_back(company.first);
        }
        answer["session"] = m_sessions.Open(std::move(session));
    } else {
        Log("login sin acceso usuario=" + account->code);
    }
    // This result speaks for the credentials only: a blocked account gets it too, but without a
    // "session" field in the answer.
    return wire::I4(m_settings.launchMarkerRequired ? 2 : 0);
}

Json AppServer::LoginAnswer(DataAccess& data, const UserAccount& account,
                            const std::vector<std::pair<int, std::string>>& companies) const {
    std::vector<std::string> codes;
    std::vector<std::string> names;
    // Both lists are filled in step, so the client can pair the code and the name at the same
    // position.
    for (const auto& [code, name] : companies) {
        codes.push_back(std::to_string(code));
        names.push_back(Trimmed(name));
    }
    const QString today = QDate::currentDate().toString(QtDateFormat(m_settings.shortDateFormat));
    // The client reads these values by position, so the order is part of the protocol. The idle
    // time goes out in whole minutes: 1800 seconds give 30, 90 give 1.
    std::vector<Json> items = {
        wire::Str(data.EngineName()),
        wire::Str(data.DatabaseName()),
        wire::Str(data.ServerName()),
        wire::Str(account.blocked ? account.blockedMessage : std::string()),
        wire::Bool(account.blocked),
        wire::Bool(false),
        wire::Bool(!companies.empty()),
        wire::Str(CommaText(codes)),
        wire::Str(CommaText(names)),
        wire::Str(m_settings.version),
        wire::Str(today.toStdString()),
        wire::Str(account.profile),
        wire::I4(static_cast<long long>(m_settings.idleExpiry.count() / 60)),
        wire::Str(m_settings.shortDateFormat),
        wire::I2(m_settings.threadCount),
        wire::Bool(m_settings.trace),
    };
    return wire::Array(std::move(items));
}

Json AppServer::AsignaEmpresa(const Session& session, const std::string& token, Json& args) {
    const auto items = wire::Items(args[0]);
    // An empty array and a value that is no integer both end as nullopt and get the same refusal.
    const auto company = items.empty() ? std::nullopt : wire::AsInteger(items[0]);
    if (!company) {
        throw ServerError("EConvertError",
                          "AsignaEmpresa espera un arreglo con el código de la empresa.");
    }
    const auto& allowed = session.companies;
    if (std::find(allowed.begin(), allowed.end(), *company) == allowed.end()) {
        throw ServerError("EAccessDenied", "La empresa " + std::to_string(*company) +
                                               " no está autorizada para el usuario " +
                                               session.user);
    }
    // The code was found among int values just above, so the cast cannot lose anything.
    m_sessions.SetCurrentCompany(token, static_cast<int>(*company));
    return wire::Empty();
}

// Only writes a log line; nothing here ends the session.
Json AppServer::ActualizarSalidas(const Session& session, Json& args) {
    const std::string program = wire::AsText(args[0]).value_or(std::string());
    Log("salida usuario=" + session.user + " programa=" + program);
    return wire::Empty();
}

Json AppServer::EjecutarSQL(const Session& session, Json& args) {
    std::string error;
    // Starts as 1, the refusal code, so only an ExecuteKnown that returns can change it. A
    // ServerError is turned into args[2] here instead of reaching Handle, so the caller still gets
    // its arguments back.
    int result = 1;
    try {
        result = Data()->ExecuteKnown(args[0], ContextOf(session), error);
    } catch (const ServerError& e) {
        result = 1;
        error = e.what();
        if (!e.detail.empty())
            Log(std::string("detalle: ") + e.detail);
    }
    args[2] = wire::Str(error);
    return wire::I4(result);
}

Json AppServer::DiviPol(Json& args) {
    std::string error;
    int result = 1;
    Json values = Data()->DiviPol(args[0], error, result);
    // A plain JSON array is wrapped in the wire form first; whatever is no array after that leaves
    // args[1] as the client sent it.
    if (values.is_array()) {
        values = wire::Array(values.get<std::vector<Json>>());
    }
    if (wire::IsArray(values)) {
        args[1] = values;
    }
    args[2] = wire::Str(error);
    return wire::I4(result);
}

// Notes of the suite's notes button: [action "LEER"|"AGREGAR", program, form, text].
// The user is always the session's, never one the client names.
Json AppServer::Notas(const Session& session, Json& args) {
    const std::vector<Json> request = wire::Items(args[0]);
    // Missing or unreadable items become "", so a short array fails the check below instead of
    // being read past its end.
    auto item = [&](size_t i) {
        return i < request.size() ? wire::AsText(request[i]).value_or(std::string())
                                  : std::string();
    };
    const std::string action = item(0), program = item(1), form = item(2), text = item(3);
    if (program.empty() || form.empty() || (action != "LEER" && action != "AGREGAR")) {
        args[2] = wire::Str("Petición de notas no válida.");
        return wire::I4(1);
    }
    try {
        if (action == "AGREGAR") {
            if (text.empty()) {
                args[2] = wire::Str("La nota está vacía.");
                return wire::I4(1);
            }
            // Adding does not return here: it goes on to the reading below, so AGREGAR answers
            // with the user's list as it stands after the insert.
            Data()->AddNote(program, form, session.user, text);
        }
        std::vector<Json> rows;
        for (const NoteEntry& note : Data()->Notes(program, form, session.user))
            rows.push_back(wire::Array({wire::Str(note.written), wire::Str(note.text)}));
        args[1] = wire::Array(std::move(rows));
        args[2] = wire::Str("");
        return wire::I4(0);
    } catch (const ServerError& e) {
        args[2] = wire::Str(e.what());
        return wire::I4(1);
    }
}

// The provider request as the data side takes it, its session checked first.
// Its lists move out of the request, which is read no further.
ProviderQuery AppServer::ProviderQueryOf(Json& request, Session& session) {
    const std::string token = request.value("session", std::string());
    ProviderQuery query;
    query.provider = request.value("provider", std::string());
    if (query.provider.empty()) {
        throw ServerError("Exception", "La petición no indica el proveedor.");
    }
    // The session is settled before any part of the request is moved out or the query is built
    // further.
    session = RequireSession(token, query.provider);
    auto field = [&](const char* name) {
        auto it = request.find(name);
        // A field that is missing or not an array counts as an empty list.
        return it != request.end() && it->is_array() ? std::move(*it) : Json::array();
    };
    const auto commandText = request.find("commandText");
    if (commandText != request.end() && !commandText->is_null()) {
        // Missing or null means no statement text; any other type is refused rather than ignored.
        if (!commandText->is_string()) {
            throw ServerError("Exception", "El texto de la consulta debe ser un texto.");
        }
        // get_ref gives the string inside the request itself, so a long statement is moved, not
        // copied.
        query.commandText = std::move(commandText->get_ref<std::string&>());
    }
    query.params = field("params");
    query.conditions = field("conditions");
    query.order = field("order");
    // A client that reads MessagePack asks for it; curl and older clients get JSON text.
    query.messagePack = request.value("answerEncoding", std::string()) == "msgpack";
    if (m_settings.log)
        Log("provider " + query.provider + " usuario=" + session.user);
    return query;
}

} // namespace appsrv
