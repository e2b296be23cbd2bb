#pragma once
// Accessory buttons of the suite that the module only decorates: the
// political-division, time and level pickers.

#include "vcl/Buttons.h"

namespace suite {

class TVnDivPol : public vcl::TSpeedButton {
    VCL_COMPONENT(TVnDivPol, vcl::TSpeedButton)
public:
    explicit TVnDivPol(vcl::TComponent* owner = nullptr) : TSpeedButton(owner) {}
};

class TVnHora : public vcl::TSpeedButton {
    VCL_COMPONENT(TVnHora, vcl::TSpeedButton)
public:
    explicit TVnHora(vcl::TComponent* owner = nullptr) : TSpeedButton(owner) {}
};

class TVNivel : public vcl::TSpeedButton {
    VCL_COMPONENT(TVNivel, vcl::TSpeedButton)
public:
    explicit TVNivel(vcl::TComponent* owner = nullptr) : TSpeedButton(owner) {}
};

} // namespace suite
