// The cases of the :NAME parameter markers, one table for both sides that find
// them: the client's direct connection (a "?" per marker) and the application
// server (a numbered marker per distinct name, the engines' placeholders).
// Both must find the same markers, and never one inside a quote or comment,
// so each side runs every row of this table through its own entry point.
#pragma once

#include <ostream>

namespace sql_markers {

struct Case {
    const char* name;    // test name
    const char* sql;     // statement as written
    const char* markers; // the markers found, in order, as written, comma-separated
    const char* server;  // the server's text with '?' as its symbol; nullptr: refused
    const char* client;  // the client's positional text
};

inline std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

inline const Case kCases[] = {
    {"Plain", "SELECT NOM_ENTI FROM NM_ENTID WHERE COD_EMPR = :PCODEMPR AND TIP = :P_TIP_LIQU",
     "PCODEMPR,P_TIP_LIQU", "SELECT NOM_ENTI FROM NM_ENTID WHERE COD_EMPR = ?1 AND TIP = ?2",
     "SELECT NOM_ENTI FROM NM_ENTID WHERE COD_EMPR = ? AND TIP = ?"},
    {"SameNameInAnyCase", "WHERE A = :pcodempr OR B = :PCODEMPR", "pcodempr,PCODEMPR",
     "WHERE A = ?1 OR B = ?1", "WHERE A = ? OR B = ?"},
    {"RightAfterCode", "WHERE A=:X||:Y", "X,Y", "WHERE A=?1||?2", "WHERE A=?||?"},
    {"DigitsAndAccentsInNames", "WHERE A = :1 AND B = :AÑO_2", "1,AÑO_2", "WHERE A = ?1 AND B = ?2",
     "WHERE A = ? AND B = ?"},
    {"NoMarkers", "SELECT COD_ENTI FROM NM_ENTID", "", "SELECT COD_ENTI FROM NM_ENTID",
     "SELECT COD_ENTI FROM NM_ENTID"},
    {"ColonWithoutName", "SELECT ':' || A, B : C FROM T", "", "SELECT ':' || A, B : C FROM T",
     "SELECT ':' || A, B : C FROM T"},

    // A cast is no marker.
    {"CastIsNoMarker", "SELECT A::TEXT, :P::INT FROM T", "P", "SELECT A::TEXT, ?1::INT FROM T",
     "SELECT A::TEXT, ?::INT FROM T"},
    {"CastThenMarker", "SELECT A:::P FROM T", "P", "SELECT A::?1 FROM T", "SELECT A::? FROM T"},

    // Quotes and comments are text: a marker there is not one.
    {"InsideLiteral", "SELECT ':NO' FROM T", "", "SELECT ':NO' FROM T", "SELECT ':NO' FROM T"},
    {"InsideLiteralWithDoubledQuote", "SELECT 'it'':NO' AS A, :SI FROM T", "SI",
     "SELECT 'it'':NO' AS A, ?1 FROM T", "SELECT 'it'':NO' AS A, ? FROM T"},
    {"LiteralEndingInADoubledQuote", "SELECT 'a''' || :SI", "SI", "SELECT 'a''' || ?1",
     "SELECT 'a''' || ?"},
    {"InsideQuotedName", "SELECT \"a:NO\" FROM T WHERE B = :SI", "SI",
     "SELECT \"a:NO\" FROM T WHERE B = ?1", "SELECT \"a:NO\" FROM T WHERE B = ?"},
    {"QuestionMarkInLiteral", "SELECT '?' AS Q, :A FROM T", "A", "SELECT '?' AS Q, ?1 FROM T",
     "SELECT '?' AS Q, ? FROM T"},
    {"InsideLineComment", "SELECT 1 -- :NO?\nFROM T WHERE A = :SI", "SI",
     "SELECT 1 -- :NO?\nFROM T WHERE A = ?1", "SELECT 1 --  NO \nFROM T WHERE A = ?"},
    {"LineCommentEndsAtNewlineOnly", "SELECT 1 -- x\r:NO\nFROM T", "", "SELECT 1 -- x\r:NO\nFROM T",
     "SELECT 1 -- x\r NO\nFROM T"},
    {"LineCommentAtTheEnd", "SELECT :A -- :NO", "A", "SELECT ?1 -- :NO", "SELECT ? --  NO"},
    {"InsideBlockComment", "SELECT 1 /* :NO */ FROM T WHERE A = :SI", "SI",
     "SELECT 1 /* :NO */ FROM T WHERE A = ?1", "SELECT 1 /*  NO */ FROM T WHERE A = ?"},
    {"BlockCommentsDoNotNest", "SELECT /* a /* b */ :SI */ 1", "SI", "SELECT /* a /* b */ ?1 */ 1",
     "SELECT /* a /* b */ ? */ 1"},

    // Left open: the client leaves it to the driver, the server refuses it.
    {"UnclosedLiteral", "SELECT 'a :NO", "", nullptr, "SELECT 'a :NO"},
    {"UnclosedByDoubledQuotes", "SELECT 'x'':NO'' FROM T", "", nullptr, "SELECT 'x'':NO'' FROM T"},
    {"UnclosedQuotedName", "SELECT \"a :NO", "", nullptr, "SELECT \"a :NO"},
    {"UnclosedBlockComment", "SELECT :A /* :NO", "A", nullptr, "SELECT ? /*  NO"},
};

} // namespace sql_markers
