#pragma once
// Event types of the components and the rule for failures in them.
//
// An event fired by the user (a click, a key, a change) runs from Qt's event
// loop, which must not see a C++ exception: such events go through
// SafeCall, which hands whatever escapes to Application().HandleException.
// An event fired by code (Click(), Close()) runs directly and its failures
// reach the caller, as on the original platform.

#include "vcl/Component.h"

#include <QChar>
#include <QString>

#include <functional>

namespace vcl {

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
    mrClose = 11
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TKeyPressEvent = std::function<void(TObject* Sender, QChar& Key)>;

// Hands the exception being handled (call it inside a catch block only) to
// the application's exception handling.
void HandleCurrentException(TObject* sender);

template <class F> void SafeCall(TObject* sender, F&& action) {
    try {
        action();
    } catch (...) {
        HandleCurrentException(sender);
    }
}

// Fires a notify event when it is bound, through SafeCall.
inline void FireSafely(const TNotifyEvent& event, TObject* sender) {
    if (event)
        SafeCall(sender, [&] { event(sender); });
}

} // namespace vcl
