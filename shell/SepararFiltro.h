#pragma once
// The host's filter text parser of the library project.

#include <QString>

// Splits the filter text into items (words end at blanks, a phrase in double
// quotes is one item without its quotes) into gSlFiltro; the filter text
// becomes the lowest-positioned item that begins with "AND" in any mix of
// cases (removed from the list), or empty when none does.
void SepararFiltro(QString& pStFiltro);
