// The cases of the "{IF ENGINE}text{fi}" conditional text, one table for both
// sides that expand it: the direct database connection of the client and the
// application server's provider statements. Both must read a statement alike,
// so each side runs every row of this table through its own entry point.
#pragma once

#include <ostream>
#include <string>

namespace engine_macros {

struct Case {
    const char* name;     // test name
    const char* sql;      // statement as written
    const char* engine;   // the engine or driver name it runs on
    const char* expanded; // the text that runs; nullptr: refused as EDatabaseError
};

inline std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

inline const Case kCases[] = {
    // The form the module's statements use.
    {"KeptForItsEngine", "FROM GN_DLOGE {IF MSSQL}WITH (NOLOCK){fi} WHERE 1 = 1", "MSSQL",
     "FROM GN_DLOGE WITH (NOLOCK) WHERE 1 = 1"},
    {"DroppedOnPostgres", "FROM GN_DLOGE {IF MSSQL}WITH (NOLOCK){fi} WHERE 1 = 1", "PG",
     "FROM GN_DLOGE  WHERE 1 = 1"},
    {"DroppedOnSqlite", "SELECT *\r\nFROM GN_DLOGE {IF MSSQL}WITH (NOLOCK){fi}\r\nWHERE 1 = 1",
     "SQLite", "SELECT *\r\nFROM GN_DLOGE \r\nWHERE 1 = 1"},
    {"UnknownEngineDropped", "SELECT 1 {IF ORA}FROM DUAL{fi}", "SQLite", "SELECT 1 "},
    {"OneBlockPerEngine", "SELECT {IF PG}'a'::TEXT{fi}{IF SQLite}'a'{fi} AS A", "PG",
     "SELECT 'a'::TEXT AS A"},
    {"OneBlockPerEngineOther", "SELECT {IF PG}'a'::TEXT{fi}{IF SQLite}'a'{fi} AS A", "SQLite",
     "SELECT 'a' AS A"},
    {"LettersInAnyCase", "SELECT A {if pg}::TEXT{Fi} FROM T", "Pg", "SELECT A ::TEXT FROM T"},
    {"TextAroundKept", "SELECT 'Año' AS \"Ñ\" {IF PG}, 'é'{fi} FROM T", "PG",
     "SELECT 'Año' AS \"Ñ\" , 'é' FROM T"},

    // The engine's name is trimmed, whatever blanks surround it.
    {"TwoBlanksBeforeName", "SELECT A {IF  PG}::TEXT{fi} FROM T", "PG", "SELECT A ::TEXT FROM T"},
    {"BlanksAfterName", "SELECT A {IF PG  }::TEXT{fi} FROM T", "PG", "SELECT A ::TEXT FROM T"},
    {"TwoBlanksOtherEngine", "SELECT A {IF  PG}::TEXT{fi} FROM T", "SQLite", "SELECT A  FROM T"},

    // Quotes and comments are text: a macro there is not one.
    {"InsideLiteral", "SELECT '{IF PG}x{fi}' FROM T", "PG", "SELECT '{IF PG}x{fi}' FROM T"},
    {"InsideLiteralOtherEngine", "SELECT '{IF PG}x{fi}' FROM T", "SQLite",
     "SELECT '{IF PG}x{fi}' FROM T"},
    {"InsideLiteralWithDoubledQuote", "SELECT 'it''s {IF PG}x{fi}' FROM T", "PG",
     "SELECT 'it''s {IF PG}x{fi}' FROM T"},
    {"LiteralOfAnOpeningOnly", "SELECT '{IF MSSQL}' FROM T", "PG", "SELECT '{IF MSSQL}' FROM T"},
    {"InsideQuotedName", "SELECT \"{IF PG}x{fi}\" FROM T", "PG", "SELECT \"{IF PG}x{fi}\" FROM T"},
    {"InsideLineComment", "SELECT 1 -- {IF PG}x{fi}\nFROM T", "PG",
     "SELECT 1 -- {IF PG}x{fi}\nFROM T"},
    {"InsideBlockComment", "SELECT 1 /* {IF PG} */ FROM T", "PG", "SELECT 1 /* {IF PG} */ FROM T"},
    {"MacroAfterLiteral", "SELECT '}' {IF PG}, 2{fi} FROM T", "PG", "SELECT '}' , 2 FROM T"},
    {"UnclosedLiteralLeftToTheEngine", "SELECT 'a {IF PG}x{fi}", "PG", "SELECT 'a {IF PG}x{fi}"},

    // Not a macro at all.
    {"NoMacro", "SELECT COD_ENTI FROM NM_ENTID", "PG", "SELECT COD_ENTI FROM NM_ENTID"},
    {"NoBlankAfterIf", "SELECT {IFPG} FROM T", "PG", "SELECT {IFPG} FROM T"},

    // A block without its end is refused, whichever engine it names.
    {"UnterminatedForItsEngine", "SELECT 1 {IF PG}, 2", "PG", nullptr},
    {"UnterminatedForAnotherEngine", "SELECT 1 {IF MSSQL}WITH (NOLOCK)", "PG", nullptr},
    {"UnterminatedName", "SELECT 1 {IF PG", "PG", nullptr},
    {"UnterminatedEnd", "SELECT 1 {IF PG}, 2{fi", "PG", nullptr},
    {"SecondBlockUnterminated", "SELECT 1 {IF PG}, 2{fi} {IF PG}, 3", "PG", nullptr},
};

} // namespace engine_macros
