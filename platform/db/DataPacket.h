#pragma once
// The client dataset's XML data packet:
//
//   <?xml version="1.0" encoding="UTF-8" standalone="yes"?>
//   <DATAPACKET Version="2.0">
//     <METADATA>
//       <FIELDS>
//         <FIELD attrname="COD_EMPR" fieldtype="i2" required="true"/>
//         <FIELD attrname="NOM_ENTI" fieldtype="string" WIDTH="100"/>
//         <FIELD attrname="TXT_ERRO" fieldtype="bin.hex" SUBTYPE="Text"/>
//       </FIELDS>
//       <PARAMS/>
//     </METADATA>
//     <ROWDATA>
//       <ROW COD_EMPR="1" NOM_ENTI="Caja"/>
//     </ROWDATA>
//   </DATAPACKET>
//
// A Null value is a missing attribute. Numbers use "." for decimals, dates
// read "yyyymmdd", times "hh:nn:sszzz", date-times "yyyymmddThh:nn:sszzz",
// booleans "TRUE"/"FALSE", binary data is base64.

#include "db/FieldDefs.h"
#include "rtl/Variant.h"

#include <QString>
#include <vector>

namespace db {

struct DataPacket {
    TFieldDefs defs;
    std::vector<std::vector<rtl::Variant>> rows;
};

// Rows hold one value per definition, in the kinds of their types.
QString WriteDataPacket(const TFieldDefs& defs,
                        const std::vector<const std::vector<rtl::Variant>*>& rows);

// Raises rtl::EDatabaseError "Paquete de datos no válido: <reason>" for a
// text that is not well-formed XML, not of this shape, names an unknown field
// type or holds a value that does not read as its field's type.
DataPacket ReadDataPacket(const QString& xml);

} // namespace db
