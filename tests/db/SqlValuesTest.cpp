// Column types as both engines describe them, read into the dataset layer's
// field types: the direct connection and the application server's answers
// type a column with this one mapping.
#include "db/SqlValues.h"

#include <gtest/gtest.h>

namespace {

using namespace db;

TEST(ColumnTypes, FromSqliteDeclaredTypes) {
    struct Case {
        const char* declared;
        TFieldType type;
        int size;
    };
    const Case cases[] = {
        {"SMALLINT", ftSmallint, 0},
        {"INTEGER PRIMARY KEY", ftInteger, 0},
        {"BIGINT", ftLargeint, 0},
        {"DOUBLE PRECISION", ftFloat, 0},
        {"DECIMAL(10,2)", ftFloat, 10},
        {"TIMESTAMP", ftDateTime, 0},
        {"DATE", ftDate, 0},
        {"BOOLEAN", ftBoolean, 0},
        {"CHAR(40)", ftFixedChar, 40},
        {"VARCHAR(120)", ftString, 120},
        {"CHARACTER VARYING(30)", ftString, 30}, // a varying text, not a fixed one
        {"TEXT", ftMemo, 0},
        {"BLOB", ftBlob, 0},
        {"GEOMETRY", ftUnknown, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declared);
        int size = 0;
        EXPECT_EQ(FieldTypeOfDeclared(QString::fromLatin1(c.declared), size), c.type);
        EXPECT_EQ(size, c.size);
    }
}

TEST(ColumnTypes, FromPostgresTypeOids) {
    const std::pair<unsigned, TFieldType> cases[] = {
        {16, ftBoolean},     {17, ftBlob},     {20, ftLargeint}, {21, ftSmallint},
        {23, ftInteger},     {25, ftMemo},     {701, ftFloat},   {1700, ftFloat},
        {1042, ftFixedChar}, {1043, ftString}, {1082, ftDate},   {1114, ftDateTime},
        {1184, ftDateTime},  {790, ftUnknown}, // money reads as "$1,234.50": text, not a number
        {3802, ftUnknown},
    };
    for (const auto& [oid, type] : cases) {
        SCOPED_TRACE(oid);
        EXPECT_EQ(FieldTypeOfPgOid(oid), type);
    }
}

} // namespace
