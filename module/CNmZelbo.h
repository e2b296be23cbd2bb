#pragma once
// The library project's own internals, shared by its exports (CNmZelbo.cpp)
// and the creation and release of the module's instances (CNmZelboFormas.cpp).

#include "rtl/Exceptions.h"
#include "vcl/Forms.h"

#include <QString>

#include <exception>

class TfrmFormaReporte;

// The form the host embeds and resizes; null while the module is not loaded.
extern TfrmFormaReporte* gFrmReporte;

// Creates the module's instances in load order and sets gFrmReporte.
void CrearFormas();

// Frees the module's instances in the reverse order; each release on its own,
// so that one failing release does not keep the others.
void LiberarFormas();

// A failure must never unwind into the host: it goes to the application's
// exception handling (the host's error display once the session installed it).
template <class F> void Protegido(F&& paso) {
    try {
        paso();
    } catch (rtl::Exception& E) {
        vcl::Application().HandleException(nullptr, &E);
    } catch (const std::exception& e) {
        rtl::Exception E(QString::fromLocal8Bit(e.what()));
        vcl::Application().HandleException(nullptr, &E);
    } catch (...) {
        vcl::Application().HandleException(nullptr, nullptr);
    }
}
