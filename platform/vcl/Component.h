#pragma once
// Components with an owner and a name, the base of everything a stored
// definition can create.
//
// Ownership is our own list, not QObject parenthood: an owner frees what it
// owns from its destructor while it is still a complete TComponent, so owned
// components may still talk to it (notifications) while they go away.
//
// Every class that a definition names declares itself with VCL_COMPONENT:
//
//     class TPanel : public TCustomPanel {
//         VCL_COMPONENT(TPanel, TCustomPanel)
//     public:
//         explicit TPanel(vcl::TComponent* owner = nullptr);
//     };
//
// which gives ClassName() ("TPanel"), the chain of class names used by
// InheritsFrom() and by the property and handler lookups (vcl/Classes.h).

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace vcl {

class TComponent;
class LoadContext;
struct DefinitionNode;

// What an event handler receives as its sender.
using TObject = QObject;

enum TOperation { opInsert, opRemove };

#define VCL_COMPONENT(Class, Base)                                                                 \
public:                                                                                            \
    static QString StaticClassName() {                                                             \
        return QStringLiteral(#Class);                                                             \
    }                                                                                              \
    static QString StaticParentName() {                                                            \
        return Base::StaticClassName();                                                            \
    }                                                                                              \
    QString ClassName() const override {                                                           \
        return StaticClassName();                                                                  \
    }                                                                                              \
                                                                                                   \
protected:                                                                                         \
    void CollectClassChain(QStringList& chain) const override {                                    \
        chain << StaticClassName();                                                                \
        Base::CollectClassChain(chain);                                                            \
    }                                                                                              \
                                                                                                   \
private:

class TComponent : public QObject {
    Q_OBJECT
public:
    explicit TComponent(TComponent* owner = nullptr);
    ~TComponent() override;

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    static QString StaticClassName() { return QStringLiteral("TComponent"); }
    virtual QString ClassName() const { return StaticClassName(); }
    // Most derived first, "TComponent" last.
    QStringList ClassChain() const;
    // True for the class itself and its ancestors, regardless of case.
    bool InheritsFrom(const QString& className) const;
    bool ClassNameIs(const QString& className) const;

    TComponent* Owner() const { return m_owner; }
    // Moves the component to another owner (nullptr: no owner).
    void SetOwner(TComponent* owner);

    QString Name() const { return objectName(); }
    // Raises rtl::Exception when another component of the same owner has
    // the name already (names are unique per owner regardless of case).
    void SetName(const QString& name);

    int ComponentCount() const { return static_cast<int>(m_components.size()); }
    TComponent* Component(int index) const;
    const QList<TComponent*>& Components() const { return m_components; }
    // Owned component of that name, regardless of case; nullptr if none.
    TComponent* FindComponent(const QString& name) const;
    int ComponentIndex() const;

    qint64 Tag = 0;

    // Asks to be told (Notification with opRemove) when `other` is freed.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);

    bool IsLoading() const { return m_loading; }
    bool IsDestroying() const { return m_destroying; }

    // Definition loading: the loader marks the component while it applies
    // the definition and calls Loaded() once every property and reference
    // of the whole instance is in place.
    void BeginLoading() { m_loading = true; }
    virtual void Loaded() { m_loading = false; }
    // Called on the root once the whole instance is built and registered.
    virtual void AfterLoad() {}

    // Called on a component read as a nested block of `parent` in a stored
    // definition (the enclosing control, menu item, band ...). The default
    // ignores it: non-visual components are only owned by the root.
    virtual void SetParentComponent(TComponent* parent);

    // A component that reads its nested blocks itself (a report layout with
    // its bands and text boxes) answers true: the loader then creates none of
    // them. Called after the node's properties, for the base definition's
    // node and for every derived one over it.
    virtual bool ReadNestedDefinition(const DefinitionNode& node, LoadContext& context);

    template <class T> T* As() { return dynamic_cast<T*>(this); }
    template <class T> bool Is() const { return dynamic_cast<const T*>(this) != nullptr; }

protected:
    // `component` was inserted into / removed from this owner, or a component
    // this one asked about with FreeNotification is being freed.
    virtual void Notification(TComponent* component, TOperation operation);
    virtual void CollectClassChain(QStringList& chain) const;

private:
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    void NotifyFreed();
    void FreeOwnedComponents();

    TComponent* m_owner = nullptr;
    QList<TComponent*> m_components;
    QList<TComponent*> m_freeNotifies;
    bool m_loading = false;
    bool m_destroying = false;
};

// Frees a component (and with it everything it owns) and clears the pointer.
template <class T> void FreeAndNil(T*& component) {
    T* doomed = component;
    component = nullptr;
    delete doomed;
}

} // namespace vcl
