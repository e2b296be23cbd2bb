#pragma once
// Builds instances from their stored definitions.
//
// An instance's classes are walked from the most basic one that has a
// definition to the most derived; each definition is applied over what the
// earlier ones built: `object` blocks create components (owned by the root
// instance, placed in the enclosing component through SetParentComponent),
// `inherited` blocks change the component of that name that a base
// definition created, `inline` blocks build a frame from its own class's
// definitions and then apply the block over it (its handlers are still the
// root's). A component may read its nested blocks itself
// (TComponent::ReadNestedDefinition). References are bound once the whole instance exists;
// those written "Instance.Component" wait until that instance is built.
// Then the registered fields are filled, every component gets Loaded() and
// the root gets AfterLoad() (forms and data modules fire OnCreate there).

#include "vcl/Classes.h"
#include "vcl/Component.h"
#include "vcl/DefinitionError.h"
#include "vcl/Definitions.h"

#include <QPointer>
#include <QString>

#include <functional>

namespace vcl {

class LoadContext {
public:
    LoadContext(TComponent& root, const QString& fileName);

    TComponent& Root() const { return m_root; }
    QString FileName() const { return m_fileName; }
    int Line() const { return m_line; }
    void SetLine(int line) { m_line = line; }

    [[noreturn]] void Fail(const QString& reason) const;

    // Calls `assign` with the named component as soon as it can be found:
    // at the end of this load for local names, when the instance is built
    // for "Instance.Component" names of an instance that does not exist yet.
    void ResolveReference(TComponent& referrer, const QString& name,
                          std::function<void(TComponent*)> assign);

    // The root's handler of that name with parameters Sig; fails (file, line,
    // reason) when the root has no such handler or it takes other parameters.
    template <class Sig> std::function<Sig> Handler(const QString& name) {
        CheckHandler(name, typeid(Sig));
        return HandlerByName<Sig>(m_root, name);
    }

    // Used by the loader itself.
    struct Pending {
        QPointer<TComponent> referrer;
        QString name;
        int line = 0;
        std::function<void(TComponent*)> assign;
    };
    QList<Pending>& PendingReferences() { return m_pending; }

private:
    void CheckHandler(const QString& name, std::type_index signature) const;

    TComponent& m_root;
    QString m_fileName;
    int m_line = 0;
    QList<Pending> m_pending;
};

// Applies the definitions of `instance`'s classes to it. On failure the
// components the load created stay owned by `instance`: free it.
void LoadInstance(TComponent& instance);
// The same with explicit definition texts, base first (tests, layouts).
struct DefinitionSource {
    QString fileName;
    QString text;
};
void LoadInstanceFrom(TComponent& instance, const QList<DefinitionSource>& sources);

// new T(owner) built from its definitions; on failure nothing is left
// (the instance is freed) and the failure goes on.
template <class T> T* CreateInstance(TComponent* owner) {
    T* instance = new T(owner);
    try {
        LoadInstance(*instance);
    } catch (...) {
        delete instance;
        throw;
    }
    return instance;
}

// Sets the properties of a node on `target` through the class registry,
// failing with file, line and reason like the loader (for components that
// read their nested blocks themselves).
void ApplyDefinitionProperties(TComponent& target, const QList<DefinitionProperty>& properties,
                               LoadContext& context);

// Instances built from definitions that are alive, found by name (any case).
TComponent* FindGlobalInstance(const QString& name);

// Follows the lifetime of the instances FindGlobalInstance knows: told when
// one becomes findable (its definitions applied, just before its create
// event) and when it has been freed. Lets a host or a test see in which order
// a library builds and frees its instances. Not owned; UI thread only.
class GlobalInstanceObserver {
public:
    virtual ~GlobalInstanceObserver() = default;
    virtual void InstanceCreated(TComponent& instance) = 0;
    // The object is gone by now: only what it was called is left.
    virtual void InstanceFreed(const QString& name, const QString& className) = 0;
};
void AddGlobalInstanceObserver(GlobalInstanceObserver* observer);
void RemoveGlobalInstanceObserver(GlobalInstanceObserver* observer);

// Definition texts: ":/forms/<unit>.dfm" from the resources compiled into the
// libraries (vm_definitions), or a text set here (tests). Raises
// rtl::EResNotFound when there is none.
QString LoadDefinitionText(const QString& unitName);
void SetDefinitionText(const QString& unitName, const QString& text); // empty text removes it

} // namespace vcl
