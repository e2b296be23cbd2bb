// Classes of the MVordenMER package in the class registry, with the
// settings that stored definitions give them; runs at library load.

#include "suite/VNDBQbe.h"
#include "suite/VNavegador.h"
#include "suite/VNotas.h"
#include "suite/VPField.h"
#include "suite/VPQuery.h"
#include "suite/VnBotones.h"
#include "suite/VnCmbCodigo.h"
#include "suite/VnFecha.h"
#include "suite/VordenDBgrid.h"

#include "vcl/Classes.h"
#include "vcl/Properties.h"

namespace {

using vcl::DefinitionValue;

// Lets a stored definition create the grid by class name and set its colours through the public
// setters, so each loaded value also asks for a repaint. Properties of the base classes are found
// along the class chain and need no entry here.
void RegisterGrid() {
    using G = suite::TVordenDBgrid;
    vcl::RegisterClass<G>();
    vcl::RegisterProperty<G>(
        "ColorFilaA", [](G& g, const DefinitionValue& v) { g.SetColorFilaA(vcl::ColorValue(v)); });
    vcl::RegisterProperty<G>(
        "ColorFilaB", [](G& g, const DefinitionValue& v) { g.SetColorFilaB(vcl::ColorValue(v)); });
    vcl::RegisterProperty<G>(
        "ColorFoco", [](G& g, const DefinitionValue& v) { g.SetColorFoco(vcl::ColorValue(v)); });
    vcl::RegisterProperty<G>("DefaultDrawing", [](G& g, const DefinitionValue& v) {
        g.SetDefaultDrawing(v.ToBoolean());
    });
}

void RegisterSelection() {
    using Q = suite::TVNDBQbe;
    vcl::RegisterClass<Q>();
    vcl::RegisterProperty<Q>(
        "PermiteFiltro", [](Q& q, const DefinitionValue& v) { q.SetPermiteFiltro(v.ToBoolean()); });
    // The whole dotted name is the lookup key; it is not split at the dot, so "ExcluirCampos"
    // alone would not match this entry.
    vcl::RegisterProperty<Q>("ExcluirCampos.Strings", [](Q& q, const DefinitionValue& v) {
        q.SetExcluirCampos(v.ToStrings());
    });
    vcl::RegisterProperty<Q>(
        "Mayusculas", [](Q& q, const DefinitionValue& v) { q.SetMayusculas(v.ToBoolean()); });
    vcl::RegisterProperty<Q>(
        "FormatoFecha", [](Q& q, const DefinitionValue& v) { q.SetFormatoFecha(v.ToString()); });
}

// Only title and form are registered here. Server, program and user have no entry in this
// function; LlamarNotas needs the first two.
void RegisterNotes() {
    using N = suite::TVNotas;
    vcl::RegisterClass<N>();
    vcl::RegisterProperty<N>(
        "TituloForma", [](N& n, const DefinitionValue& v) { n.SetTituloForma(v.ToString()); });
    vcl::RegisterProperty<N>("Forma",
                             [](N& n, const DefinitionValue& v) { n.SetForma(v.ToString()); });
}

void RegisterNavigator() {
    using V = suite::TVNavegador;
    vcl::RegisterClass<V>();
    vcl::RegisterProperty<V>("Hints.Strings",
                             [](V& n, const DefinitionValue& v) { n.SetHints(v.ToStrings()); });
    // The value stands for another component and not for plain data, so it is registered as a
    // reference, with the setter that takes the pointer.
    vcl::RegisterReference<V, db::TDataSource>("DataSource", &V::SetDataSource);
    // These names may appear in a definition but have no effect on the navigator.
    vcl::RegisterIgnoredProperties(QStringLiteral("TVNavegador"),
                                   {"VisibleButtons", "Flat", "ConfirmDelete"});
}

// Initialising this constant is what runs the registrations at load; its value carries no
// information.
const bool g_registered = [] {
    vcl::RegisterClass<suite::TVnCmbCodigo>();
    // SetCodigos replaces the whole list without comparing its length with the names;
    // AddItemCodigo later pads a short one.
    vcl::RegisterProperty<suite::TVnCmbCodigo>(
        "Codigos.Strings",
        [](suite::TVnCmbCodigo& c, const DefinitionValue& v) { c.SetCodigos(v.ToStrings()); });
    RegisterGrid();
    RegisterSelection();
    RegisterNotes();
    RegisterNavigator();
    // The classes from here on add no properties of their own, but registering them is still
    // needed, as CreateComponent raises for a class without a factory.
    vcl::RegisterClass<suite::TVnFecha>();
    vcl::RegisterClass<suite::TVPField>();
    vcl::RegisterClass<suite::TVPQuery>();
    vcl::RegisterClass<suite::TVnDivPol>();
    vcl::RegisterClass<suite::TVnHora>();
    vcl::RegisterClass<suite::TVNivel>();
    return true;
}();

} // namespace
