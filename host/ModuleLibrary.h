#pragma once
// A report module loaded with dlopen and its twelve entry points.

#include "ModuleExports.h"
#include "SessionTexts.h"

#include <QString>

namespace host {

struct ModuleIdentity {
    QString guid;
    QString className;
    QString publicToken;
};

class ModuleLibrary {
public:
    ModuleLibrary() = default;
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;
    ~ModuleLibrary(); // closes the library unless KeepMapped() was called

    // Loads the file by its path (never by search) and resolves every export.
    // False with ErrorText() when the file cannot be loaded or lacks an export.
    bool Open(const QString& path);
    bool IsOpen() const { return m_handle != nullptr; }
    QString ErrorText() const { return m_error; }

    // The identity through the OLE forms (the strings are freed here) and
    // through the wide forms; a module should give the same values both ways.
    ModuleIdentity IdentityOle() const;
    ModuleIdentity IdentityWide() const;

    // Calls VMeLoadDllW (wide) or VMeLoadDll; returns the window handle.
    // A failure the module raises passes through.
    intptr_t Load(const SessionTexts& texts, bool wide) const;
    void Unload() const;
    void CambiarTamano(int height, int width) const;

    // Leaves the code mapped at destruction, for objects of the module that
    // outlive its unload.
    void KeepMapped() { m_keepMapped = true; }
    void Close();

private:
    template <class Fn> bool Resolve(const char* name, Fn& target);

    void* m_handle = nullptr;
    bool m_keepMapped = false;
    QString m_error;
    VMeLoadDllFn m_load = nullptr;
    VMeLoadDllWFn m_loadW = nullptr;
    VMeUnLoadDllFn m_unload = nullptr;
    ServerIdentityFn m_guid = nullptr;
    ServerIdentityFn m_name = nullptr;
    ServerIdentityFn m_token = nullptr;
    ServerIdentityWFn m_guidW = nullptr;
    ServerIdentityWFn m_nameW = nullptr;
    ServerIdentityWFn m_tokenW = nullptr;
    CambiarAlturaFn m_altura = nullptr;
    CambiarTamanoFn m_tamano = nullptr;
    CambiarTamanoWFn m_tamanoW = nullptr;
};

} // namespace host
