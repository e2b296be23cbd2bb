/*
 * Opens a report module, binds its entry points by name and carries strings across the C interface
 * in both forms, OLE and wide. Open() must succeed before the identity, load, unload or size
 * calls, since those go through the bound pointers without a check. Close() ends their use,
 * because the code behind them may be unmapped then.
 */
#include "ModuleLibrary.h"

#include <QFileInfo>

#include <algorithm>

#include <dlfcn.h>

namespace host {

namespace {

// Starts from null because the OLE form replaces *out, and frees the string only after the
// conversion has read it.
QString IdentityText(ServerIdentityFn query) {
    rtl::BSTR text = nullptr;
    query(&text);
    const QString value = rtl::QStringFromBSTR(text);
    rtl::SysFreeString(text);
    return value;
}

// The result is preferred and the stored pointer is the fallback; neither is freed, as the text
// belongs to the module.
QString IdentityTextW(ServerIdentityWFn query) {
    const char16_t* stored = nullptr;
    const char16_t* returned = query(&stored);
    return rtl::QStringFromPWideChar(returned != nullptr ? returned : stored);
}

// Borrows the buffer of text: the pointer holds only while that QString lives unchanged.
const char16_t* Wide(const QString& text) {
    return reinterpret_cast<const char16_t*>(text.utf16());
}

// OLE copies of the eight texts, released (the password wiped first) on scope exit.
class OleTexts {
public:
    explicit OleTexts(const SessionTexts& texts)
        : m_texts{rtl::BSTRFromQString(texts.kind),
                  rtl::BSTRFromQString(texts.hostValue1),
                  rtl::BSTRFromQString(texts.serverComputer),
                  rtl::BSTRFromQString(texts.userCode),
                  rtl::BSTRFromQString(texts.hostValue2),
                  rtl::BSTRFromQString(texts.profile),
                  rtl::BSTRFromQString(texts.filter),
                  rtl::BSTRFromQString(texts.versionAndDate)} {}
    // A copy would free the same eight strings twice.
    OleTexts(const OleTexts&) = delete;
    OleTexts& operator=(const OleTexts&) = delete;
    ~OleTexts() {
        // Index i is load argument i + 2, so 4 is argument 6, hostValue2. The order in the
        // constructor and this index must change together.
        constexpr int passwordIndex = 4;
        if (rtl::BSTR password = m_texts[passwordIndex])
            std::fill_n(password, rtl::SysStringLen(password), u'\0');
        for (rtl::BSTR text : m_texts)
            rtl::SysFreeString(text);
    }
    rtl::BSTR operator[](int i) const { return m_texts[i]; }

private:
    rtl::BSTR m_texts[8];
};

} // namespace

ModuleLibrary::~ModuleLibrary() {
    // KeepMapped() holds back only this destructor; an explicit Close(), or the one in Open(),
    // still gives up the handle.
    if (!m_keepMapped)
        Close();
}

template <class Fn> bool ModuleLibrary::Resolve(const char* name, Fn& target) {
    target = reinterpret_cast<Fn>(dlsym(m_handle, name));
    if (target == nullptr)
        m_error =
            QStringLiteral("El módulo no tiene la función %1.").arg(QString::fromLatin1(name));
    return target != nullptr;
}

bool ModuleLibrary::Open(const QString& path) {
    Close();
    const QFileInfo file(path);
    if (!file.isFile()) {
        m_error = QStringLiteral("No se encontró el módulo %1.").arg(path);
        return false;
    }
    // An absolute path: dlopen then loads exactly this file and searches nothing.
    m_handle =
        dlopen(QFile::encodeName(file.absoluteFilePath()).constData(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW makes an undefined function symbol fail here, with a dlerror() text, rather than at
    // its first call.
    if (m_handle == nullptr) {
        m_error = QStringLiteral("No se pudo cargar el módulo %1: %2")
                      .arg(path, QString::fromLocal8Bit(dlerror()));
        return false;
    }
    // The chain stops at the first missing entry, so that is the one ErrorText() names.
    const bool resolved =
        Resolve("VMeLoadDll", m_load) && Resolve("VMeLoadDllW", m_loadW) &&
        Resolve("VMeUnLoadDll", m_unload) && Resolve("getServerGuidNet", m_guid) &&
        Resolve("getServerNameNet", m_name) && Resolve("getServerPublicT", m_token) &&
        Resolve("getServerGuidNetW", m_guidW) && Resolve("getServerNameNetW", m_nameW) &&
        Resolve("getServerPublicTW", m_tokenW) && Resolve("CambiarAltura", m_altura) &&
        Resolve("CambiarTamano", m_tamano) && Resolve("CambiarTamanoW", m_tamanoW);
    if (!resolved) {
        const QString error = m_error;
        Close();
        m_error = error;
    }
    return resolved;
}

void ModuleLibrary::Close() {
    if (m_handle != nullptr)
        dlclose(m_handle);
    m_handle = nullptr;
    m_keepMapped = false;
}

ModuleIdentity ModuleLibrary::IdentityOle() const {
    return {IdentityText(m_guid), IdentityText(m_name), IdentityText(m_token)};
}

ModuleIdentity ModuleLibrary::IdentityWide() const {
    return {IdentityTextW(m_guidW), IdentityTextW(m_nameW), IdentityTextW(m_tokenW)};
}

intptr_t ModuleLibrary::Load(const SessionTexts& texts, bool wide) const {
    constexpr int32_t ignored = 0;
    if (wide) {
        return m_loadW(ignored, Wide(texts.kind), Wide(texts.hostValue1),
                       Wide(texts.serverComputer), Wide(texts.userCode), Wide(texts.hostValue2),
                       Wide(texts.profile), Wide(texts.filter), Wide(texts.versionAndDate));
    }
    // These copies are freed when the call returns or throws, so the module must not keep the
    // pointers.
    const OleTexts ole(texts);
    return m_load(ignored, ole[0], ole[1], ole[2], ole[3], ole[4], ole[5], ole[6], ole[7]);
}

void ModuleLibrary::Unload() const {
    m_unload();
}

void ModuleLibrary::CambiarTamano(int height, int width) const {
    m_tamano(height, width);
}

} // namespace host
