// Feeds arbitrary text to the client dataset's data packet reader: it must
// answer a packet or rtl::EDatabaseError. A packet that reads must write and
// read again to the same text.

#include "FuzzSupport.h"

#include "db/DataPacket.h"
#include "rtl/Exceptions.h"

namespace {

QString Written(const db::DataPacket& packet) {
    std::vector<const std::vector<rtl::Variant>*> rows;
    for (const auto& row : packet.rows)
        rows.push_back(&row);
    return db::WriteDataPacket(packet.defs, rows);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    db::DataPacket packet;
    try {
        packet = db::ReadDataPacket(fuzz::Text(data, size));
    } catch (const rtl::EDatabaseError&) {
        return 0;
    }
    const QString once = Written(packet);
    db::DataPacket again;
    try {
        again = db::ReadDataPacket(once);
    } catch (const rtl::EDatabaseError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        fuzz::Check(false, "a written packet reads back");
    }
    fuzz::Check(again.rows.size() == packet.rows.size(), "the rows survive the round trip");
    fuzz::Check(Written(again) == once, "data packet round trip");
    return 0;
}
