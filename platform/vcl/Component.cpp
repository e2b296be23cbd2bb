/*
 * Keeps two hand-maintained sets of raw pointers: the components each owner frees, and the links
 * between components that want to hear of each other's end. Both sides of a relation are changed
 * together, so neither is left holding a freed object. Destruction runs in a fixed order: linked
 * components are told, owned ones are deleted, and last the component leaves its owner's list.
 */
#include "vcl/Component.h"

#include "rtl/Exceptions.h"

namespace vcl {

TComponent::TComponent(TComponent* owner) {
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent() {
    m_destroying = true;
    NotifyFreed();
    FreeOwnedComponents();
    if (m_owner)
        m_owner->RemoveComponent(this);
}

QStringList TComponent::ClassChain() const {
    QStringList chain;
    CollectClassChain(chain);
    return chain;
}

void TComponent::CollectClassChain(QStringList& chain) const {
    chain << StaticClassName();
}

bool TComponent::InheritsFrom(const QString& className) const {
    return ClassChain().contains(className, Qt::CaseInsensitive);
}

bool TComponent::ClassNameIs(const QString& className) const {
    return ClassName().compare(className, Qt::CaseInsensitive) == 0;
}

void TComponent::SetOwner(TComponent* owner) {
    if (owner == m_owner)
        return;
    if (m_owner)
        m_owner->RemoveComponent(this);
    if (owner)
        owner->InsertComponent(this);
}

// The first test respects case, so renaming BtnOk to btnOk goes through, and finding itself under
// the old spelling is no clash. An empty name skips the check, so several components may be
// unnamed.
void TComponent::SetName(const QString& name) {
    if (name.compare(Name(), Qt::CaseSensitive) == 0)
        return;
    if (m_owner && !name.isEmpty()) {
        TComponent* other = m_owner->FindComponent(name);
        if (other && other != this)
            throw rtl::Exception(QStringLiteral("Ya existe un componente llamado %1").arg(name));
    }
    setObjectName(name);
}

TComponent* TComponent::Component(int index) const {
    if (index < 0 || index >= m_components.size())
        throw rtl::EListError(QStringLiteral("Índice de lista fuera de límites (%1)").arg(index));
    return m_components.at(index);
}

TComponent* TComponent::FindComponent(const QString& name) const {
    if (name.isEmpty())
        return nullptr;
    for (TComponent* component : m_components)
        if (component->Name().compare(name, Qt::CaseInsensitive) == 0)
            return component;
    return nullptr;
}

int TComponent::ComponentIndex() const {
    return m_owner ? static_cast<int>(m_owner->m_components.indexOf(this)) : -1;
}

// The link is symmetric: whichever of the two dies first, the other gets opRemove. A repeated call
// adds nothing.
void TComponent::FreeNotification(TComponent* other) {
    if (!other || other == this)
        return;
    if (!other->m_freeNotifies.contains(this))
        other->m_freeNotifies.append(this);
    if (!m_freeNotifies.contains(other))
        m_freeNotifies.append(other);
}

void TComponent::RemoveFreeNotification(TComponent* other) {
    if (!other)
        return;
    other->m_freeNotifies.removeAll(this);
    m_freeNotifies.removeAll(other);
}

void TComponent::SetParentComponent(TComponent*) {}

bool TComponent::ReadNestedDefinition(const DefinitionNode&, LoadContext&) {
    return false;
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::InsertComponent(TComponent* component) {
    component->m_owner = this;
    m_components.append(component);
    // When this comes from the constructor, the new component is still a bare TComponent: an
    // override may keep the pointer but cannot cast it to its final class yet.
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    Notification(component, opRemove);
    m_components.removeAll(component);
    component->m_owner = nullptr;
}

// The link is kept on both sides, so a component going away both tells the
// ones that watch it and stops being told about the ones it watched.
void TComponent::NotifyFreed() {
    while (!m_freeNotifies.isEmpty()) {
        // Taken off the list before the call, so a Notification that links or unlinks others
        // leaves the loop valid.
        TComponent* other = m_freeNotifies.takeLast();
        other->m_freeNotifies.removeAll(this);
        other->Notification(this, opRemove);
    }
}

// Last first, like the platform: later components may refer to earlier ones.
void TComponent::FreeOwnedComponents() {
    // The loop ends because each deleted component removes itself from m_components in its
    // destructor.
    while (!m_components.isEmpty())
        delete m_components.last();
}

} // namespace vcl
