// TDtmGnLibre: country and political-division lookups.

#include "general/UGnLibre.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

using namespace rtl;

namespace {

// Resolves Pais, Dpto, Mpio and Loca codes to names, either from datasets kept open on this side
// or through a call to the server. The local way locates a row by its compound key and answers
// with a fixed text when there is none. The server way sends the codes in one array and copies the
// answer, by position, into the fields the caller lists.
const QString kNoExiste = QStringLiteral("NO EXISTE");

// Returns the name field of the row that matches the keys, or kNoExiste. valores must follow the
// order of the names in claves, which are separated by semicolons. A match moves the dataset's
// cursor.
QString nombreEncontrado(remote::SClientDataSet& ds, const char* claves, const VariantList& valores,
                         const char* campoNombre) {
    if (ds.Locate(QLatin1String(claves), valores))
        return ds.FieldByName(QLatin1String(campoNombre))->AsString();
    return kNoExiste;
}

} // namespace

void TDtmGnLibre::LocalQuerys(remote::TCustomRemoteServer* DComConnection, const Variant& Pais,
                              const Variant& Dpto, const Variant& Mpio, const Variant& Loca,
                              QString& NomPais, QString& NomDpto, QString& NomMpio,
                              QString& NomLoca) {
    // Opened once, with the first caller's connection; later calls answer
    // from the rows kept.
    for (remote::SClientDataSet* ds : {QryPais, QryDpto, QryMpio, QryLoca}) {
        // The connection and provider are set while the dataset is closed; one already open
        // ignores the DComConnection passed now.
        if (!ds->Active()) {
            ds->SetRemoteServer(DComConnection);
            ds->SetProviderName(QStringLiteral("DtsPTemporal"));
            ds->Open();
        }
    }
    // Names are gathered in local variables first, so an error in any lookup leaves the caller's
    // four strings untouched.
    QString pais = nombreEncontrado(*QryPais, "cod_pais", {Pais}, "nom_pais");
    // Each level adds its code to the key of the level above, as a Dpto code is looked up within
    // its Pais.
    QString dpto = nombreEncontrado(*QryDpto, "cod_pais;cod_dpto", {Pais, Dpto}, "nom_mpio");
    QString mpio =
        nombreEncontrado(*QryMpio, "cod_pais;cod_dpto;cod_mpio", {Pais, Dpto, Mpio}, "nom_mpio");
    QString loca;
    // A null Loca is not looked up and gives an empty name.
    if (!Loca.IsNull()) {
        const bool ceroSinFila = EsNumero(Loca) && Loca.ToDouble() == 0;
        loca = nombreEncontrado(*QryLoca, "cod_pais;cod_dpto;cod_mpio;cod_loca",
                                {Pais, Dpto, Mpio, Loca}, "nom_mpio");
        // A code of 0 without a row means no name rather than an unknown one, so the text is
        // emptied. The second Locate tells a missing row from a row whose stored name happens to
        // be "NO EXISTE", which is kept.
        if (loca == kNoExiste && ceroSinFila &&
            !QryLoca->Locate(QStringLiteral("cod_pais;cod_dpto;cod_mpio;cod_loca"),
                             VariantList{Pais, Dpto, Mpio, Loca}))
            loca.clear();
    }
    NomPais = pais;
    NomDpto = dpto;
    NomMpio = mpio;
    NomLoca = loca;
}

// pValores is taken by value, so turning nulls into zeros does not alter the caller's list.
void TDtmGnLibre::DiviPol(remote::TCustomRemoteServer* pConexion, db::TDataSet& pDataSet,
                          VariantList pValores, QStringList pCampos) {
    for (Variant& valor : pValores) {
        if (valor.IsNull())
            valor = Variant(quint8(0));
    }
    Variant peticion = VarArrayOf(pValores);
    Variant respuesta = VarArrayOf(VariantList{});
    Variant mensaje = Variant(QString());
    // The arguments go by address so that the call can fill in respuesta and mensaje.
    const Variant resultado =
        pConexion->AppServer().Call(QStringLiteral("DiviPol"), {&peticion, &respuesta, &mensaje});
    // Any result other than 0 is a failure, with its text in mensaje; the dataset has not been
    // touched at this point.
    if (resultado.ToInteger() != 0)
        throw Exception(VarToStr(mensaje));
    // The answer's array may not start at 0: with a low bound of 1, pCampos[0] takes element 1 and
    // pCampos[2] takes element 3.
    const int inicio = respuesta.IsArray() ? respuesta.LowBound() : 0;
    for (int i = 0; i < pCampos.size(); ++i)
        pDataSet.FieldByName(pCampos[i])->SetAsString(VarToStr(respuesta[inicio + i]));
}
