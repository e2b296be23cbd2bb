// Classes of the MVGnProceME package in the class registry, at library load.

#include "suite/FrmCliAncestro.h"
#include "suite/FrmGnAcerc.h"

#include "vcl/Classes.h"

namespace {

const bool g_registered = [] {
    vcl::RegisterClass<suite::TFrmCliAncestro>();
    vcl::RegisterClass<suite::TFrmGnAcerc>();
    return true;
}();

} // namespace
