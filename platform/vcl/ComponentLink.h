#pragma once
// A reference from one component to another that follows the other's free
// notification. The removal notice comes from the component destructor, when
// the referenced object is only a TComponent any more: the link recognises it
// by the identity taken while the object was whole, never by casting it back.

#include "vcl/Component.h"

#include <QPointer>

namespace vcl {

template <class T> class TComponentLink {
public:
    explicit TComponentLink(TComponent& holder) : m_holder(holder) {}
    TComponentLink(const TComponentLink&) = delete;
    TComponentLink& operator=(const TComponentLink&) = delete;

    T* data() const { return m_target.data(); }
    operator T*() const { return data(); }
    T* operator->() const { return data(); }

    // Links to `target` (or to nothing), moving the free notification along.
    void Set(T* target) {
        if (data() == target)
            return;
        if (T* old = data())
            old->RemoveFreeNotification(&m_holder);
        m_target = target;
        m_identity = target;
        if (target)
            target->FreeNotification(&m_holder);
    }

    // For the holder's Notification: drops the link when `component` is the
    // linked one going away, and says so.
    bool Removed(const TComponent* component, TOperation operation) {
        if (operation != opRemove || !component || component != m_identity)
            return false;
        m_target = nullptr;
        m_identity = nullptr;
        return true;
    }

private:
    TComponent& m_holder;
    QPointer<T> m_target;
    const TComponent* m_identity = nullptr;
};

} // namespace vcl
