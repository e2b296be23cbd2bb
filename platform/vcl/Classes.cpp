/*
 * Keeps a registry that maps class names to factories, property setters, handlers, field binders
 * and definition units. Registration functions fill it, mostly from static initialisers, and the
 * lookups serve the creation and loading of components. Property and handler lookups walk the
 * object's class chain, so an entry made for a base class also serves its descendants. A class may
 * be registered piece by piece and in any order, since the first piece creates its entry.
 */
#include "vcl/Classes.h"

#include "rtl/Exceptions.h"

namespace vcl {

namespace {

// Names are compared without regard to case: "TVNotas" and "tvnotas" share one entry.
QString Key(const QString& name) {
    return name.toLower();
}

// An entry can exist without a factory, for example when just a property was registered;
// IsClassRegistered and CreateComponent therefore test the factory as well as the entry.
struct ClassEntry {
    ComponentFactory factory;
    QString definitionUnit;
    QHash<QString, PropertySetter> properties;
    QHash<QString, HandlerEntry> handlers;
    QHash<QString, std::pair<QString, FieldBinder>> fields; // key → (name as declared, binder)
    // QHash has no stable order, so this list keeps the order in which the fields were first
    // registered.
    QStringList fieldOrder;
};

// A function-local registry: classes register from static initialisers of
// several libraries, whose order nobody controls.
QHash<QString, ClassEntry>& Registry() {
    static QHash<QString, ClassEntry> registry;
    return registry;
}

// Looks up without creating an entry, unlike the operator[] used for registering. The result
// points into the hash, so don't keep it across a registration, which may move entries.
const ClassEntry* FindEntry(const QString& className) {
    const auto& registry = Registry();
    auto it = registry.constFind(Key(className));
    return it == registry.constEnd() ? nullptr : &*it;
}

} // namespace

void RegisterClass(const QString& className, ComponentFactory factory) {
    // Registering a class again replaces its factory and keeps its properties, handlers and
    // fields.
    Registry()[Key(className)].factory = std::move(factory);
}

bool IsClassRegistered(const QString& className) {
    const ClassEntry* entry = FindEntry(className);
    return entry && entry->factory;
}

TComponent* CreateComponent(const QString& className, TComponent* owner) {
    const ClassEntry* entry = FindEntry(className);
    if (!entry || !entry->factory)
        throw rtl::Exception(QStringLiteral("Clase %1 no registrada").arg(className));
    return entry->factory(owner);
}

void RegisterProperty(const QString& className, const QString& propertyName,
                      PropertySetter setter) {
    Registry()[Key(className)].properties.insert(Key(propertyName), std::move(setter));
}

// A setter that does nothing differs from no setter: FindPropertySetter returns it and stops
// searching, so it also hides an entry of the same name further along the chain.
void RegisterIgnoredProperty(const QString& className, const QString& propertyName) {
    RegisterProperty(className, propertyName,
                     [](TComponent&, const DefinitionValue&, LoadContext&) {});
}

const PropertySetter* FindPropertySetter(const TComponent& target, const QString& propertyName) {
    const QString key = Key(propertyName);
    // The first class in chain order that has the name wins; nullptr means that no class in the
    // chain knows it.
    for (const QString& className : target.ClassChain()) {
        const ClassEntry* entry = FindEntry(className);
        if (!entry)
            continue;
        auto it = entry->properties.constFind(key);
        if (it != entry->properties.constEnd())
            return &*it;
    }
    return nullptr;
}

void detail::ThrowWrongTarget(const QString& propertyName, const TComponent& target) {
    throw rtl::Exception(QStringLiteral("La propiedad %1 no se aplica a la clase %2")
                             .arg(propertyName, target.ClassName()));
}

void RegisterHandlerEntry(const QString& className, const QString& handlerName,
                          HandlerEntry entry) {
    Registry()[Key(className)].handlers.insert(Key(handlerName), std::move(entry));
}

const HandlerEntry* FindHandlerEntry(const TComponent& root, const QString& handlerName) {
    const QString key = Key(handlerName);
    for (const QString& className : root.ClassChain()) {
        const ClassEntry* entry = FindEntry(className);
        if (!entry)
            continue;
        auto it = entry->handlers.constFind(key);
        if (it != entry->handlers.constEnd())
            return &*it;
    }
    return nullptr;
}

void RegisterFieldBinder(const QString& className, const QString& componentName,
                         FieldBinder binder) {
    ClassEntry& entry = Registry()[Key(className)];
    // Registering a field again replaces its binder but keeps its place in the order, so the key
    // is not listed twice.
    if (!entry.fields.contains(Key(componentName)))
        entry.fieldOrder << Key(componentName);
    entry.fields.insert(Key(componentName), {componentName, std::move(binder)});
}

// Needs the child components to exist already, since each declared field is looked up by name
// under root. A missing one raises at once, and the binders that ran before it stay applied.
void BindFields(TComponent& root) {
    for (const QString& className : root.ClassChain()) {
        const ClassEntry* entry = FindEntry(className);
        if (!entry)
            continue;
        for (const QString& key : entry->fieldOrder) {
            // value() returns a temporary pair, which the const reference keeps alive for this
            // pass of the loop.
            const auto& [name, binder] = entry->fields.value(key);
            TComponent* component = root.FindComponent(name);
            if (!component)
                throw rtl::Exception(
                    QStringLiteral("Falta el componente %1 que declara la clase %2")
                        .arg(name, className));
            binder(root, component);
        }
    }
}

void RegisterDefinition(const QString& className, const QString& unitName) {
    Registry()[Key(className)].definitionUnit = unitName;
}

QString DefinitionUnitOf(const QString& className) {
    const ClassEntry* entry = FindEntry(className);
    // An empty result means either an unknown class or one without a definition.
    return entry ? entry->definitionUnit : QString();
}

} // namespace vcl

namespace vcl {
namespace {

// Every component has a Tag; non-visual ones also carry their design-time
// position in the definition, which means nothing at run time.
const bool componentPropertiesRegistered = [] {
    // Registered on TComponent, so any class with it in its chain accepts Tag without an entry of
    // its own.
    RegisterProperty<TComponent>(
        QStringLiteral("Tag"),
        [](TComponent& c, const DefinitionValue& v) { c.Tag = v.ToInteger(); });
    // A class that registers its own Left or Top is served by that entry if it comes earlier in
    // the chain; otherwise the stored position is accepted and dropped.
    RegisterIgnoredProperty(QStringLiteral("TComponent"), QStringLiteral("Left"));
    RegisterIgnoredProperty(QStringLiteral("TComponent"), QStringLiteral("Top"));
    return true;
}();

} // namespace
} // namespace vcl
