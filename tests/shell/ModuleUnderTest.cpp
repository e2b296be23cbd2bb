/*
 * Opens the module from the test program's folder and turns its exported names into typed function
 * pointers. One instance serves the whole process and is never deleted, so the library's state
 * carries over from test to test. UseFolders sets environment variables and has to run before the
 * first call to Instance.
 */
#include "ModuleUnderTest.h"

#include <QCoreApplication>
#include <QFile>

#include <dlfcn.h>

ModuleUnderTest& ModuleUnderTest::Instance() {
    static ModuleUnderTest* module = new ModuleUnderTest;
    return *module;
}

ModuleUnderTest::ModuleUnderTest() {
    path = QCoreApplication::applicationDirPath() + QStringLiteral("/CNmZelbo.mzvl");
    m_handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        // dlerror describes the latest failure, so it is read right after dlopen; SetUp shows this
        // text when loadW is null.
        error = QString::fromLocal8Bit(dlerror());
        return;
    }
    loadW = reinterpret_cast<host::VMeLoadDllWFn>(Symbol("VMeLoadDllW"));
    load = reinterpret_cast<host::VMeLoadDllFn>(Symbol("VMeLoadDll"));
    unload = reinterpret_cast<host::VMeUnLoadDllFn>(Symbol("VMeUnLoadDll"));
    cambiarAltura = reinterpret_cast<host::CambiarAlturaFn>(Symbol("CambiarAltura"));
    cambiarTamano = reinterpret_cast<host::CambiarTamanoFn>(Symbol("CambiarTamano"));
    cambiarTamanoW = reinterpret_cast<host::CambiarTamanoWFn>(Symbol("CambiarTamanoW"));
    guidNet = reinterpret_cast<host::ServerIdentityFn>(Symbol("getServerGuidNet"));
    nameNetW = reinterpret_cast<host::ServerIdentityWFn>(Symbol("getServerNameNetW"));
}

void ModuleUnderTest::UseFolders(const QString& root, const QString& errorRecord) {
    qputenv("VORDEN_ROOT", QFile::encodeName(root));
    qputenv("VM_ERROR_RECORD", QFile::encodeName(errorRecord));
    qunsetenv("VM_LAUNCH_MARKER_REQUIRED");
}

void* ModuleUnderTest::Symbol(const char* name) const {
    return m_handle ? dlsym(m_handle, name) : nullptr;
}
