#pragma once
// The real CNmZelbo.mzvl, opened with dlopen from the test's own folder, and
// its entry points by name, as the host resolves them.

#include "host/ModuleExports.h"

#include <QString>

class ModuleUnderTest {
public:
    // Opens the module once for the whole run (its classes register at load).
    static ModuleUnderTest& Instance();

    host::VMeLoadDllWFn loadW = nullptr;
    host::VMeLoadDllFn load = nullptr;
    host::VMeUnLoadDllFn unload = nullptr;
    host::CambiarAlturaFn cambiarAltura = nullptr;
    host::CambiarTamanoFn cambiarTamano = nullptr;
    host::CambiarTamanoWFn cambiarTamanoW = nullptr;
    host::ServerIdentityFn guidNet = nullptr;
    host::ServerIdentityWFn nameNetW = nullptr;
    QString path;
    QString error;

    void* Symbol(const char* name) const;

    // The suite root and the host's error record of the module's runs in this
    // program, set before its first use; no launch marker is asked for.
    static void UseFolders(const QString& root, const QString& errorRecord);

private:
    ModuleUnderTest();
    void* m_handle = nullptr;
};
