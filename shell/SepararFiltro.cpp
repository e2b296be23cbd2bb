#include "SepararFiltro.h"

#include "UPARAREP_Session.h"
#include "rtl/SysUtils.h"

using namespace rtl;

namespace {

// Takes one item from the start of the text into the list; the text keeps
// what follows the item, trimmed.
void TomarElemento(QString& texto, TStringList& lista) {
    const QString textoRecortado = Trim(texto);
    QString palabra;
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c != u' ' && c != u'"')
            palabra += c;
        // The word can only equal the whole trimmed text once it is as long.
        const bool esTodoElTexto =
            palabra.size() >= textoRecortado.size() && Trim(palabra) == textoRecortado;
        if (c == u' ' || esTodoElTexto) {
            lista.Add(Trim(palabra));
            const int donde = texto.indexOf(palabra);
            if (donde >= 0)
                texto.remove(donde, palabra.size());
            texto = Trim(texto);
            return;
        }
        if (c == u'"') {
            texto.remove(0, 1);
            const int cierre = texto.indexOf(u'"');
            if (cierre < 0) {
                // No closing quote: an empty item, the rest is read as words.
                lista.Add(QString());
                texto = Trim(texto);
                return;
            }
            lista.Add(Trim(texto.left(cierre)));
            texto = Trim(texto.mid(cierre + 1));
            return;
        }
    }
    // Only control characters were left: nothing more to take.
    texto.clear();
}

} // namespace

void SepararFiltro(QString& pStFiltro) {
    gSlFiltro = std::make_unique<TStringList>();
    // Every item taken shortens the text, so the loop always ends.
    while (!Trim(pStFiltro).isEmpty())
        TomarElemento(pStFiltro, *gSlFiltro);
    pStFiltro.clear();
    for (int i = gSlFiltro->Count() - 1; i >= 0; --i) {
        const QString elemento = (*gSlFiltro)[i];
        if (UpperCase(elemento).startsWith(QStringLiteral("AND"))) {
            gSlFiltro->Delete(i);
            pStFiltro = elemento;
        }
    }
}
