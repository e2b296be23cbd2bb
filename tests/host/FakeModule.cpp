// A stand-in report module for the host's tests. It exports the twelve entry
// points, creates a plain window at load and records every call, with its
// argument texts, as one JSON line in the file named by FAKE_MODULE_RECORD.
// Other variables ask it to misbehave or to end the session:
//   FAKE_MODULE_QUIT_MS   ask the application to quit that long after the first show
//   FAKE_MODULE_CLOSE_MS  close the window's top-level (as the user would) after the first show
//   FAKE_MODULE_THROW     raise a failure from the load export
//   FAKE_MODULE_NO_WINDOW return no window handle from the load export
//   FAKE_MODULE_KEEP_WINDOW do not free the window at unload (a leak the host must survive)

#include "host/ModuleExports.h"
#include "host/VMeParams.h"

#include "rtl/Exceptions.h"
#include "rtl/Libraries.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

const char16_t kGuid[] = u"{9B2F6E18-D4A7-4C03-8E5B-61F0A3C7D295}";
const char16_t kName[] = u"VNmZelboBD.VNmZelbo";
const char16_t kToken[] = u"5f3c2a9b81d04e67";

void Record(const QString& call, const QJsonArray& args = {}) {
    const QString path = qEnvironmentVariable("FAKE_MODULE_RECORD");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QJsonObject line{{QStringLiteral("call"), call}, {QStringLiteral("args"), args}};
    file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

int DelayFromEnv(const char* name) {
    bool ok = false;
    const int delay = qEnvironmentVariableIntValue(name, &ok);
    return ok ? delay : -1;
}

// Reads and clears the host's launch marker, as the real module's session start does.
QString ConsumeLaunchMarker() {
    const rtl::HMODULE params = rtl::LoadLibrary(QStringLiteral("VMeParams.dll"));
    if (params == nullptr)
        return QStringLiteral("<sin VMeParams>");
    auto getParams = reinterpret_cast<host::GetParamsFn>(rtl::GetProcAddress(params, "GetParams"));
    auto setParams = reinterpret_cast<host::SetParamsFn>(rtl::GetProcAddress(params, "SetParams"));
    rtl::BSTR text = nullptr;
    getParams(&text);
    const QString marker = rtl::QStringFromBSTR(text);
    rtl::SysFreeString(text);
    setParams(nullptr);
    return marker;
}

class FakeForm : public QWidget {
public:
    FakeForm() {
        setObjectName(QStringLiteral("FakeForm"));
        resize(640, 400);
    }

protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        Record(QStringLiteral("FormShow"), {ConsumeLaunchMarker()});
        if (m_shown)
            return;
        m_shown = true;
        if (const int delay = DelayFromEnv("FAKE_MODULE_QUIT_MS"); delay >= 0)
            QTimer::singleShot(delay, qApp, [] { QCoreApplication::quit(); });
        if (const int delay = DelayFromEnv("FAKE_MODULE_CLOSE_MS"); delay >= 0)
            QTimer::singleShot(delay, this, [this] { window()->close(); });
    }

private:
    bool m_shown = false;
};

// Not reset by static initialisation: a library that uses Qt may stay
// mapped after dlclose, so every load starts from here explicitly.
QPointer<FakeForm> form;

intptr_t CreateForm(const QString& call, const QStringList& texts) {
    QJsonArray args;
    for (const QString& text : texts)
        args.append(text);
    Record(call, args);
    if (qEnvironmentVariableIsSet("FAKE_MODULE_THROW"))
        throw rtl::EDatabaseError(QStringLiteral("No se pudo crear la forma."));
    delete form;
    form = new FakeForm;
    const WId handle = form->winId();
    return qEnvironmentVariableIsSet("FAKE_MODULE_NO_WINDOW") ? 0 : static_cast<intptr_t>(handle);
}

QString Text(rtl::BSTR text) {
    return rtl::QStringFromBSTR(text);
}
QString Text(const char16_t* text) {
    return rtl::QStringFromPWideChar(text);
}

void SetLimits(int32_t height, int32_t width) {
    if (form) {
        form->setMaximumHeight(height - 18);
        form->setMaximumWidth(width - 2);
    }
}

} // namespace

extern "C" intptr_t VMeLoadDll(int32_t ignored, rtl::BSTR kind, rtl::BSTR hostValue1,
                               rtl::BSTR serverComputer, rtl::BSTR userCode, rtl::BSTR hostValue2,
                               rtl::BSTR profile, rtl::BSTR filter, rtl::BSTR versionAndDate) {
    return CreateForm(QStringLiteral("VMeLoadDll"),
                      {QString::number(ignored), Text(kind), Text(hostValue1), Text(serverComputer),
                       Text(userCode), Text(hostValue2), Text(profile), Text(filter),
                       Text(versionAndDate)});
}

extern "C" intptr_t VMeLoadDllW(int32_t ignored, const char16_t* kind, const char16_t* hostValue1,
                                const char16_t* serverComputer, const char16_t* userCode,
                                const char16_t* hostValue2, const char16_t* profile,
                                const char16_t* filter, const char16_t* versionAndDate) {
    return CreateForm(QStringLiteral("VMeLoadDllW"),
                      {QString::number(ignored), Text(kind), Text(hostValue1), Text(serverComputer),
                       Text(userCode), Text(hostValue2), Text(profile), Text(filter),
                       Text(versionAndDate)});
}

extern "C" void VMeUnLoadDll() {
    Record(QStringLiteral("VMeUnLoadDll"));
    if (!qEnvironmentVariableIsSet("FAKE_MODULE_KEEP_WINDOW"))
        delete form;
}

extern "C" void getServerGuidNet(rtl::BSTR* out) {
    Record(QStringLiteral("getServerGuidNet"));
    rtl::SysReAllocString(out, kGuid);
}

extern "C" void getServerNameNet(rtl::BSTR* out) {
    Record(QStringLiteral("getServerNameNet"));
    rtl::SysReAllocString(out, kName);
}

extern "C" void getServerPublicT(rtl::BSTR* out) {
    Record(QStringLiteral("getServerPublicT"));
    rtl::SysReAllocString(out, kToken);
}

extern "C" const char16_t* getServerGuidNetW(const char16_t** out) {
    Record(QStringLiteral("getServerGuidNetW"));
    return *out = kGuid;
}

extern "C" const char16_t* getServerNameNetW(const char16_t** out) {
    Record(QStringLiteral("getServerNameNetW"));
    return *out = kName;
}

extern "C" const char16_t* getServerPublicTW(const char16_t** out) {
    Record(QStringLiteral("getServerPublicTW"));
    return *out = kToken;
}

extern "C" void CambiarAltura(int32_t height) {
    Record(QStringLiteral("CambiarAltura"), {height});
    SetLimits(height, form ? form->maximumWidth() + 2 : 0);
}

extern "C" void CambiarTamano(int32_t height, int32_t width) {
    Record(QStringLiteral("CambiarTamano"), {height, width});
    SetLimits(height, width);
}

extern "C" void CambiarTamanoW(const char16_t* height, const char16_t* width) {
    Record(QStringLiteral("CambiarTamanoW"), {Text(height), Text(width)});
    SetLimits(Text(height).toInt(), Text(width).toInt());
}
