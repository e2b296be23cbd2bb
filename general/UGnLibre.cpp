// TDtmGnLibre: its registration with the definition loader, construction
// and the module's one instance. The services live in UGnLibre<Service>.cpp.

#include "general/UGnLibre.h"

#include "vcl/Classes.h"
#include "vcl/Loader.h"

#include <QFile>

TDtmGnLibre* DtmGnLibre = nullptr;

namespace {

// The lambda runs during static initialisation, when the program or library is loaded; the bool
// exists only to trigger it. Each text is paired with a member pointer, and the compiler does not
// compare the two, so a renamed member keeps its old text until that is changed as well.
const bool registrado = [] {
    vcl::RegisterClass<TDtmGnLibre>();
    vcl::RegisterHandler<TDtmGnLibre>("DBGnLibreAfterConnect", &TDtmGnLibre::DBGnLibreAfterConnect);
    vcl::RegisterHandler<TDtmGnLibre>("RptErroresGetValue", &TDtmGnLibre::RptErroresGetValue);
    vcl::RegisterField<TDtmGnLibre>("QryPais", &TDtmGnLibre::QryPais);
    vcl::RegisterField<TDtmGnLibre>("QryDpto", &TDtmGnLibre::QryDpto);
    vcl::RegisterField<TDtmGnLibre>("QryMpio", &TDtmGnLibre::QryMpio);
    vcl::RegisterField<TDtmGnLibre>("QryLoca", &TDtmGnLibre::QryLoca);
    vcl::RegisterField<TDtmGnLibre>("QryGnDloge", &TDtmGnLibre::QryGnDloge);
    vcl::RegisterField<TDtmGnLibre>("CdsRptErrores", &TDtmGnLibre::CdsRptErrores);
    vcl::RegisterField<TDtmGnLibre>("CdsRptErrorAux", &TDtmGnLibre::CdsRptErrorAux);
    vcl::RegisterField<TDtmGnLibre>("RptErrores", &TDtmGnLibre::RptErrores);
    vcl::RegisterField<TDtmGnLibre>("frxDtsErrorres", &TDtmGnLibre::frxDtsErrorres);
    vcl::RegisterField<TDtmGnLibre>("frxDtsGnEmpre", &TDtmGnLibre::frxDtsGnEmpre);
    vcl::RegisterField<TDtmGnLibre>("frxDtsGnDloge", &TDtmGnLibre::frxDtsGnDloge);
    vcl::RegisterField<TDtmGnLibre>("QryTemporal", &TDtmGnLibre::QryTemporal);
    vcl::RegisterField<TDtmGnLibre>("QryInsGnDloge", &TDtmGnLibre::QryInsGnDloge);
    vcl::RegisterField<TDtmGnLibre>("DBGnLibre", &TDtmGnLibre::DBGnLibre);
    vcl::RegisterField<TDtmGnLibre>("QryUpdGnDloge", &TDtmGnLibre::QryUpdGnDloge);
    vcl::RegisterField<TDtmGnLibre>("QryGnProgr", &TDtmGnLibre::QryGnProgr);
    vcl::RegisterField<TDtmGnLibre>("QryInsGnDlogeCache", &TDtmGnLibre::QryInsGnDlogeCache);
    vcl::RegisterField<TDtmGnLibre>("QryGnDlogeCount", &TDtmGnLibre::QryGnDlogeCount);
    vcl::RegisterField<TDtmGnLibre>("QryGnDlogeIns", &TDtmGnLibre::QryGnDlogeIns);
    vcl::RegisterDefinition<TDtmGnLibre>(QStringLiteral("UGnLibre"));
    return true;
}();

} // namespace

// The component pointers are still null here, so work that needs them belongs in AfterLoad.
TDtmGnLibre::TDtmGnLibre(vcl::TComponent* owner) : vcl::TDataModule(owner) {}

void TDtmGnLibre::AfterLoad() {
    // The hook is set before the base class's AfterLoad, so a connection opened from there on
    // already gets its server and password. It captures this, so DBGnLibre must not connect once
    // the module is gone.
    if (DBGnLibre)
        DBGnLibre->BeforeConnect = [this](vcl::TObject*) { AplicarCredencialesDBGnLibre(); };
    vcl::TDataModule::AfterLoad();
}

TDtmGnLibre::~TDtmGnLibre() {
    // Only the shared instance clears the pointer; destroying another module leaves DtmGnLibre as
    // it was for its callers.
    if (DtmGnLibre == this)
        DtmGnLibre = nullptr;
}
