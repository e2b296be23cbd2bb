// Data packets and filters from outside: whatever the text holds, the reader
// refuses it with its own error, never another one or a crash.

#include "db/DataPacket.h"
#include "db/Filter.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

// The arguments go into the XML as they are, so a caller must escape markup itself. The field is
// always named V, the name the error check below looks for.
QString PacketWith(const QString& fieldType, const QString& value) {
    return QStringLiteral("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                          "<FIELD attrname=\"V\" fieldtype=\"%1\"/></FIELDS></METADATA>"
                          "<ROWDATA><ROW V=\"%2\"/></ROWDATA></DATAPACKET>")
        .arg(fieldType, value);
}

} // namespace

TEST(DataPacketInput, ValuesOutOfTheirFieldsRangeAreRefusedAsABadPacket) {
    // Some values sit just past a limit, such as -129 for i1 and 256 for ui1. 4294967296 is 2 to
    // the 32nd: cut to 32 bits it would become 0, so a silent wrap shows up here as an accepted
    // value.
    const struct {
        const char* fieldType;
        const char* value;
    } cases[] = {{"i2", "99999"},      {"i1", "-129"}, {"ui1", "256"}, {"ui2", "-1"},
                 {"i4", "4294967296"}, {"ui4", "-5"},  {"r4", "1e300"}};
    for (const auto& c : cases) {
        try {
            ReadDataPacket(PacketWith(QLatin1String(c.fieldType), QLatin1String(c.value)));
            ADD_FAILURE() << c.fieldType << " accepted " << c.value;
        } catch (const rtl::EDatabaseError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Paquete de datos no válido")))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("campo V")))
                << e.Message().toStdString();
        } catch (const rtl::Exception& e) {
            // Handlers are tried in order, so only an rtl exception other than EDatabaseError gets
            // here; the failure is recorded and the loop goes on.
            ADD_FAILURE() << c.fieldType << " " << c.value << ": " << e.ClassName() << " "
                          << e.Message().toStdString();
        }
    }
}

TEST(FilterInput, DeepNestingAndEndlessConditionsAreRefusedNotOverflowingTheStack) {
    const auto resolve = [](const QString& name) { return name == QLatin1String("A") ? 0 : -1; };
    // The first two texts nest; the third is a flat chain of 100001 conditions, which a limit on
    // bracket depth alone would not stop.
    const QStringList texts{QStringLiteral("(").repeated(100000) + QStringLiteral("A = 1") +
                                QStringLiteral(")").repeated(100000),
                            QStringLiteral("NOT ").repeated(100000) + QStringLiteral("A = 1"),
                            QStringLiteral("A = 1 OR ").repeated(100000) + QStringLiteral("A = 1")};
    for (const QString& text : texts)
        EXPECT_THROW(db::FilterExpression::Parse(text, resolve), rtl::EDatabaseError)
            << text.left(20).toStdString();
    // What a form builds stays well inside the limits.
    const auto filter = db::FilterExpression::Parse(QStringLiteral("((NOT (A = 1)) OR ") +
                                                        QStringLiteral("A = 2 OR ").repeated(300) +
                                                        QStringLiteral("A = 3)"),
                                                    resolve);
    // 3 already passes through NOT (A = 1); 1 fails that and then each of the 301 conditions after
    // it.
    EXPECT_TRUE(filter->Matches({rtl::Variant(3)}));
    EXPECT_FALSE(filter->Matches({rtl::Variant(1)}));
}

TEST(DataPacketInput, AFieldNameNoRowCouldCarryIsRefused) {
    // Such a packet would load, but its data could never be saved again.
    for (const char* name : {"COD_EMP~", "1COD", "A B", "a&amp;b", "A X=&quot;1&quot;"}) {
        // There are no rows, so the refusal has to come from the field definition itself. Rows
        // carry fields as XML attributes, and the escaped names decode to a&b and A X="1", which
        // no attribute can be called.
        const QString packet = QStringLiteral("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                                              "<FIELD attrname=\"%1\" fieldtype=\"i2\"/></FIELDS>"
                                              "</METADATA><ROWDATA/></DATAPACKET>")
                                   .arg(QLatin1String(name));
        EXPECT_THROW(ReadDataPacket(packet), rtl::EDatabaseError) << name;
    }
}
