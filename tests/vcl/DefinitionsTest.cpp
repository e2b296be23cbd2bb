// The definition reader: values of every kind, nesting, and errors that
// name the file and the line.
#include "vcl/Definitions.h"
#include "vcl/DefinitionError.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using vcl::DefinitionNode;
using vcl::DefinitionValue;
using vcl::ReadDefinition;

namespace {

DefinitionValue ValueOf(const QString& literal) {
    const QString text = QStringLiteral("object A: TA\n  P = %1\nend\n").arg(literal);
    const DefinitionNode node = ReadDefinition(text, QStringLiteral("t.dfm"));
    EXPECT_EQ(node.properties.size(), 1);
    return node.properties.value(0).value;
}

TEST(DefinitionReader, ReadsScalarValues) {
    struct Case {
        const char* literal;
        DefinitionValue::Kind kind;
        qint64 integer;
        double number;
        QString text;
    };
    // Fields that a kind does not use are expected to be zero or empty, so a value left in the
    // wrong field fails too. $80000018 is 2147483672, more than a signed 32-bit integer holds, and
    // must come out wrapped as -2147483624. A doubled quote gives one quote, #237 is a character
    // code that joins the quoted parts around it, and + continues a string on the next line.
    const Case cases[] = {
        {"-11", DefinitionValue::Kind::Integer, -11, 0, {}},
        {"$FF", DefinitionValue::Kind::Integer, 255, 0, {}},
        {"$80000018", DefinitionValue::Kind::Integer, qint32(0x80000018u), 0, {}},
        {"2.54", DefinitionValue::Kind::Float, 0, 2.54, {}},
        {"1.5E2", DefinitionValue::Kind::Float, 0, 150.0, {}},
        {"'It''s'", DefinitionValue::Kind::String, 0, 0, QStringLiteral("It's")},
        {"'Subt'#237'tulo'", DefinitionValue::Kind::String, 0, 0, QStringLiteral("Subtítulo")},
        {"#13#10", DefinitionValue::Kind::String, 0, 0, QStringLiteral("\r\n")},
        {"'uno ' +\n    'dos'", DefinitionValue::Kind::String, 0, 0, QStringLiteral("uno dos")},
        {"clBtnFace", DefinitionValue::Kind::Identifier, 0, 0, QStringLiteral("clBtnFace")},
        {"DtmNmZelbo.QryRepor1", DefinitionValue::Kind::Identifier, 0, 0,
         QStringLiteral("DtmNmZelbo.QryRepor1")},
    };
    for (const Case& c : cases) {
        // Names the literal in a failure message, since the checks below are shared by the whole
        // table.
        SCOPED_TRACE(c.literal);
        const DefinitionValue v = ValueOf(QString::fromUtf8(c.literal));
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_EQ(v.integer, c.integer);
        EXPECT_DOUBLE_EQ(v.number, c.number);
        EXPECT_EQ(v.text, c.text);
    }
}

TEST(DefinitionReader, ReadsCompoundValues) {
    EXPECT_TRUE(ValueOf("True").ToBoolean());
    EXPECT_FALSE(ValueOf("false").ToBoolean());
    // Sets and string lists keep the order of the text.
    EXPECT_EQ(ValueOf("[fsBold, fsItalic]").ToSet(), QStringList({"fsBold", "fsItalic"}));
    EXPECT_TRUE(ValueOf("[]").ToSet().isEmpty());
    EXPECT_EQ(ValueOf("(\n 'a'\n 'b c')").ToStrings(), QStringList({"a", "b c"}));
    // Hex digits may be in either case and may be split over lines. The explicit length 3 makes
    // the comparison cover exactly the three bytes 0A, 0B and FF.
    EXPECT_EQ(ValueOf("{0A0b\n  FF}").ToBinary(), QByteArray("\x0a\x0b\xff", 3));

    const DefinitionValue params =
        ValueOf("<\n item\n  DataType = ftSmallint\n  Name = 'P'\n end\n item\n end>");
    // These are ASSERTs because the lines below index into the lists, which would be out of bounds
    // if an item or property were missing.
    ASSERT_EQ(params.kind, DefinitionValue::Kind::Collection);
    ASSERT_EQ(params.items.size(), 2u);
    ASSERT_EQ(params.items[0].properties.size(), 2u);
    EXPECT_EQ(params.items[0].properties[0].name, "DataType");
    EXPECT_EQ(params.items[0].properties[1].value.ToString(), "P");
    EXPECT_EQ(params.items[0].line, 3);
    EXPECT_TRUE(params.items[1].properties.empty());
}

TEST(DefinitionReader, ConversionToTheWrongKindFails) {
    // Only widening is allowed: the integer 12 reads as the float 12.0, but neither a string as an
    // integer nor an integer as a string.
    EXPECT_THROW(ValueOf("'x'").ToInteger(), rtl::EConvertError);
    EXPECT_THROW(ValueOf("12").ToString(), rtl::EConvertError);
    EXPECT_DOUBLE_EQ(ValueOf("12").ToFloat(), 12.0);
}

TEST(DefinitionReader, ReadsNestedBlocksWithLines) {
    const QString text = QStringLiteral("inherited FrmX: TFrmX\n"
                                        "  Font.Style = [fsBold]\n"
                                        "  inherited Panel1: TPanel\n"
                                        "    object Label1: TLabel\n"
                                        "      Caption = 'L'\n"
                                        "    end\n"
                                        "  end\n"
                                        "  inline Frame1: TFrame1 [2]\n"
                                        "  end\n"
                                        "end\n");
    const DefinitionNode root = ReadDefinition(text, QStringLiteral("x.dfm"));
    EXPECT_TRUE(root.IsInherited());
    EXPECT_EQ(root.name, "FrmX");
    EXPECT_EQ(root.className, "TFrmX");
    EXPECT_EQ(root.properties.value(0).name, "Font.Style");
    ASSERT_EQ(root.children.size(), 2);
    EXPECT_TRUE(root.children[0].IsInherited());
    EXPECT_TRUE(root.children[1].IsInline());
    // Label1 sits inside Panel1, not directly under the root, so the search must go down the tree,
    // and it must ignore case, as must the property lookup below.
    const DefinitionNode* label = root.FindChild(QStringLiteral("label1"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->line, 4);
    EXPECT_EQ(label->FindProperty(QStringLiteral("CAPTION"))->line, 5);
}

TEST(DefinitionReader, ErrorsNameFileLineAndReason) {
    struct Case {
        const char* text;
        int line;
        const char* reasonPart;
    };
    const Case cases[] = {
        {"object A: TA\n  P 1\nend", 2, "'='"},
        {"object A: TA\n  P = 'abierto\nend", 2, "comilla"},
        {"object A: TA\n  P = [a b]\nend", 2, "']'"},
        {"object A: TA\n  P = {0A0}\nend", 2, "impar"},
        {"object A: TA\n  P = 1\n", 3, "end"},
        {"object A: TA\nend\nobject B: TB\nend", 3, "sobrante"},
        {"thing A: TA\nend", 1, "object"},
        {"object A: TA\n  P = <\n  elemento end>\nend", 3, "item"},
        {"object A: TA\n  P = #99999999\nend", 2, "carácter"},
        {"object A: TA\n  P = 99999999999999999999\nend", 2, "número"},
        {"object A: TA\n\n  P = @\nend", 3, "@"},
        {"", 1, "fin inesperado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ReadDefinition(QString::fromUtf8(c.text), QStringLiteral("malo.dfm"));
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test through gtest.
            ADD_FAILURE() << "no error";
        } catch (const vcl::EReadError& e) {
            EXPECT_EQ(e.FileName(), "malo.dfm");
            EXPECT_EQ(e.Line(), c.line);
            // Only a fragment of the reason is compared, so the wording around it can change
            // freely.
            EXPECT_TRUE(e.Reason().contains(QString::fromUtf8(c.reasonPart))) << e.what();
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("malo.dfm, línea %1: ").arg(c.line)));
        }
    }
}

TEST(DefinitionReader, RefusesNestingDeepEnoughToExhaustTheStack) {
    QString text = QStringLiteral("object A: TA\n  P = ");
    // 100000 opening brackets and no closing one: the reader has to stop with an ordinary error,
    // because a stack overflow would kill the whole test process instead of failing one test.
    text += QString(100000, u'(');
    EXPECT_THROW(ReadDefinition(text, QStringLiteral("hondo.dfm")), vcl::EReadError);
}

} // namespace
