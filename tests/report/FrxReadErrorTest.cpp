// A stored layout's fault, read inside a data module's definition, is reported
// like any other fault of the definition: the file and line the engine names,
// and its reason.

#include "reportengine/FrxComponents.h"
#include "vcl/Classes.h"
#include "vcl/DefinitionError.h"
#include "vcl/Forms.h"
#include "vcl/Loader.h"

#include <gtest/gtest.h>

namespace {

class TDtmLugarPrueba : public vcl::TDataModule {
    VCL_COMPONENT(TDtmLugarPrueba, vcl::TDataModule)
public:
    explicit TDtmLugarPrueba(vcl::TComponent* owner = nullptr) : vcl::TDataModule(owner) {}
};

const bool registrado = [] {
    vcl::RegisterClass<TDtmLugarPrueba>();
    return true;
}();

const QString kArchivo = u"DtmLugarPrueba.dfm"_qs;

// The script's text literal reads like "<file>, línea <n>: " itself.
const QString kDefinicion = QStringLiteral(R"(object DtmLugarPrueba: TDtmLugarPrueba
  object frxLugar: TfrxReport
    ScriptText.Strings = (
      'begin'
      '  s := '', línea 99: x'' +;'
      'end.')
    object Page1: TfrxReportPage
    end
  end
end
)");

TEST(FrxReadError, AScriptFaultIsReportedAtTheLayoutsLineOfItsFile) {
    TDtmLugarPrueba modulo;
    try {
        vcl::LoadInstanceFrom(modulo, {{kArchivo, kDefinicion}});
        ADD_FAILURE() << "accepted";
    } catch (const vcl::EReadError& e) {
        EXPECT_EQ(e.FileName(), kArchivo) << e.Message().toStdString();
        EXPECT_EQ(e.Line(), 2) << e.Message().toStdString();
        EXPECT_TRUE(e.Reason().startsWith(u"guion del informe: Error de sintaxis en "_qs))
            << e.Reason().toStdString();
        EXPECT_TRUE(e.Message().startsWith(u"DtmLugarPrueba.dfm, línea 2: guion del informe: "_qs))
            << e.Message().toStdString();
    }
}

} // namespace
