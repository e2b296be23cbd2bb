// Parameters by position and by name, and the statement text services.

#include "db/Params.h"
#include "db/SqlText.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace db;

TEST(Params, PositionAndNameAccess) {
    TParams params;
    params.CreateParam(ftSmallint, "PCODEMPR", ptInput);
    params.CreateParam(ftFloat, "PNITENTI", ptInput);
    EXPECT_EQ(params.Count(), 2);
    // Comparing addresses shows that index and name reach the same object, not equal copies, and
    // that case is ignored.
    EXPECT_EQ(&params[1], &params.ParamByName("pnitenti"));
    // FindParam answers null for an unknown name, while ParamByName below throws for the same one.
    EXPECT_EQ(params.FindParam("PFALTA"), nullptr);
    try {
        params.Items(2);
        // Reached only when nothing was thrown. The try block is used instead of EXPECT_THROW
        // because the message must name the bad index.
        FAIL();
    } catch (const rtl::EListError& e) {
        EXPECT_TRUE(e.Message().contains("(2)")) << e.Message().toStdString();
    }
    EXPECT_THROW(params[-1], rtl::EListError);
    try {
        params.ParamByName("PFALTA");
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("PFALTA"));
    }
}

TEST(Params, NullStateAndTypedSetters) {
    TParam p("P", ftUnknown, ptInput);
    // A parameter without a value is null, yet it can still be read: as text it gives "", as an
    // integer 0.
    EXPECT_TRUE(p.IsNull());
    EXPECT_EQ(p.AsString(), "");
    EXPECT_EQ(p.AsInteger(), 0);
    p.SetAsSmallInt(static_cast<qint16>(70000)); // the caller cuts to 16 bits
    EXPECT_EQ(p.DataType(), ftSmallint);
    // 70000 - 65536 = 4464. The setter also turned the unknown type into ftSmallint.
    EXPECT_EQ(p.AsInteger(), 4464);
    EXPECT_EQ(p.Value().vType(), rtl::varSmallint);
    p.SetValue(rtl::Variant::Null());
    EXPECT_TRUE(p.IsNull());
    // A null that was assigned counts as bound, while Clear below leaves the parameter null and
    // unbound.
    EXPECT_TRUE(p.Bound());
    p.SetAsDate(45000.0);
    EXPECT_EQ(p.Value().vType(), rtl::varDate);
    EXPECT_EQ(p.DataType(), ftSmallint); // a declared type stays
    p.Clear();
    EXPECT_TRUE(p.IsNull());
    EXPECT_FALSE(p.Bound());

    TParam text("T", ftUnknown);
    text.SetAsString("N");
    EXPECT_EQ(text.DataType(), ftString);
    TParam big("B", ftUnknown);
    // 2^40 does not fit in 32 bits, so the value must stay a 64-bit integer.
    big.SetValue(static_cast<long long>(1) << 40);
    EXPECT_EQ(big.Value().vType(), rtl::varInt64);
}

TEST(SqlText, MarkersOutsideQuotesAndComments) {
    const ScannedSql s = ScanSqlParams(
        "SELECT ':NO', \"a:NO\" FROM T -- :NO?\n"
        "WHERE A = :PCODEMPR /* :NO */ AND B = :P_TIP_LIQU AND C = :pcodempr AND D::text = 'x'");
    // Names are unique regardless of case and keep the first spelling; markers list each
    // occurrence in order, so a repeated parameter can be bound at both places.
    EXPECT_EQ(s.names, QStringList({"PCODEMPR", "P_TIP_LIQU"}));
    EXPECT_EQ(s.markers, QStringList({"PCODEMPR", "P_TIP_LIQU", "pcodempr"}));
    EXPECT_EQ(s.positional.count(u'?'), 3); // the one in the comment is gone
    EXPECT_TRUE(s.positional.contains("D::text"));
    EXPECT_TRUE(s.positional.contains("':NO'"));
}

TEST(SqlText, DriverMacros) {
    const QString sql = "FROM GN_DLOGE {IF MSSQL}WITH (NOLOCK){fi} WHERE 1 = 1";
    EXPECT_EQ(ExpandDriverMacros(sql, "MSSQL"), "FROM GN_DLOGE WITH (NOLOCK) WHERE 1 = 1");
    EXPECT_EQ(ExpandDriverMacros(sql, "mssql"), "FROM GN_DLOGE WITH (NOLOCK) WHERE 1 = 1");
    // The blanks on either side of the macro are kept, hence two of them when its text is dropped.
    EXPECT_EQ(ExpandDriverMacros(sql, "SQLite"), "FROM GN_DLOGE  WHERE 1 = 1");
    EXPECT_EQ(ExpandDriverMacros(sql, "PG"), "FROM GN_DLOGE  WHERE 1 = 1");
    // Inside a quoted literal the braces are data and stay as they are.
    EXPECT_EQ(ExpandDriverMacros("SELECT '{IF MSSQL}' FROM T", "PG"), "SELECT '{IF MSSQL}' FROM T");
    // The block has no {fi}. That is an error even though the driver name matches.
    EXPECT_THROW(ExpandDriverMacros("A {IF ORA} B", "ORA"), rtl::EDatabaseError);
}
