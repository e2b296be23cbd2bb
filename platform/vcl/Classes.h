#pragma once
// The class registry: classes by name, their properties, their event
// handlers and the component fields a definition fills.
//
// Everything is keyed by class name (any case) and looked up along the
// instance's ClassChain(), most derived first, so a class inherits the
// entries of its ancestors and may replace any of them.
//
// A layer declares its classes once, at library load:
//
//     static const bool registered = [] {
//         vcl::RegisterClass<TPanel>();                   // creatable by name
//         vcl::RegisterProperty<TPanel>("Caption", [](TPanel& p, const vcl::DefinitionValue& v) {
//             p.SetCaption(v.ToString());
//         });
//         vcl::RegisterEvent<TControl>("OnClick", &TControl::OnClick); // handler by name
//         vcl::RegisterReference<TDataSource, TDataSet>("DataSet", &TDataSource::SetDataSet);
//         return true;
//     }();
//
// Nested settings are plain dotted names ("Font.Style", "SQL.Strings",
// "Constraints.MaxHeight"); RegisterFontProperties adds the whole Font.*
// group for a class. A setter that raises rtl::Exception makes the loader
// fail with the file, the line and the setter's message.
//
// A class that a definition binds handlers of, e.g. a form:
//
//     vcl::RegisterHandler<TFrmX>("FormCreate", &TFrmX::FormCreate);       // void(TObject*)
//     vcl::RegisterHandler<TFrmX>("FormClose", &TFrmX::FormClose);         // void(TObject*,
//     TCloseAction&) vcl::RegisterField<TFrmX>("BtnOk", &TFrmX::BtnOk);                  //
//     TBitBtn* member vcl::RegisterDefinition<TFrmX>("UFRMX");                            //
//     forms/UFRMX.dfm
//
// Any member function signature works; an event property only accepts a
// handler whose parameters match its own. A derived class that registers a
// handler under the same name replaces the base one for every binding; its
// method calls the base one explicitly when it wants to (Base::FormCreate).

#include "rtl/Exceptions.h"
#include "vcl/Component.h"
#include "vcl/Definitions.h"

#include <QHash>
#include <QString>

#include <any>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace vcl {

class LoadContext;

using ComponentFactory = std::function<TComponent*(TComponent* owner)>;
using PropertySetter =
    std::function<void(TComponent& target, const DefinitionValue& value, LoadContext& context)>;

// ---- classes ---------------------------------------------------------------

void RegisterClass(const QString& className, ComponentFactory factory);
template <class T> void RegisterClass() {
    RegisterClass(T::StaticClassName(), [](TComponent* owner) { return new T(owner); });
}
bool IsClassRegistered(const QString& className);
// Raises rtl::Exception ("Clase X no registrada") for an unknown name.
TComponent* CreateComponent(const QString& className, TComponent* owner);

// ---- properties ------------------------------------------------------------

void RegisterProperty(const QString& className, const QString& propertyName, PropertySetter setter);
const PropertySetter* FindPropertySetter(const TComponent& target, const QString& propertyName);

namespace detail {
[[noreturn]] void ThrowWrongTarget(const QString& propertyName, const TComponent& target);
}

// Typed setter: fn(T&, const DefinitionValue&) or fn(T&, const DefinitionValue&, LoadContext&).
template <class T, class F> void RegisterProperty(const QString& propertyName, F fn) {
    RegisterProperty(
        T::StaticClassName(), propertyName,
        [fn, propertyName](TComponent& target, const DefinitionValue& value, LoadContext& context) {
            T* typed = dynamic_cast<T*>(&target);
            if (!typed)
                detail::ThrowWrongTarget(propertyName, target);
            if constexpr (std::is_invocable_v<F, T&, const DefinitionValue&, LoadContext&>)
                fn(*typed, value, context);
            else
                fn(*typed, value);
        });
}

// A design-time-only setting that is read and dropped.
void RegisterIgnoredProperty(const QString& className, const QString& propertyName);

// Identifier → enumeration value; raises rtl::EConvertError for other names.
template <class E>
E EnumValue(const DefinitionValue& value, std::initializer_list<std::pair<const char*, E>> names) {
    const QString ident = value.ToIdentifier();
    for (const auto& [name, e] : names)
        if (ident.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return e;
    throw rtl::EConvertError(QStringLiteral("valor desconocido '%1'").arg(ident));
}

// ---- handlers --------------------------------------------------------------

struct HandlerEntry {
    std::type_index signature = typeid(void);
    // std::function<std::function<Sig>(TComponent* root)>
    std::any maker;
};

void RegisterHandlerEntry(const QString& className, const QString& handlerName, HandlerEntry entry);
// The entry of that name for `root`'s most derived class that declares one.
const HandlerEntry* FindHandlerEntry(const TComponent& root, const QString& handlerName);

template <class T, class... Args>
void RegisterHandler(const QString& handlerName, void (T::*method)(Args...)) {
    using Sig = void(Args...);
    std::function<std::function<Sig>(TComponent*)> maker = [method](TComponent* root) {
        T* self = dynamic_cast<T*>(root);
        return std::function<Sig>(
            [self, method](Args... args) { (self->*method)(std::forward<Args>(args)...); });
    };
    RegisterHandlerEntry(T::StaticClassName(), handlerName, {typeid(Sig), std::move(maker)});
}

// The handler of that name bound to `root`, or an empty function when the
// class has none or it has other parameters (the loader tells the two apart).
template <class Sig> std::function<Sig> HandlerByName(TComponent& root, const QString& name) {
    const HandlerEntry* entry = FindHandlerEntry(root, name);
    if (!entry || entry->signature != typeid(Sig))
        return {};
    return std::any_cast<const std::function<std::function<Sig>(TComponent*)>&>(entry->maker)(
        &root);
}

// A handler of a known object, for bindings made in code.
template <class T, class... Args>
std::function<void(Args...)> Handler(T* self, void (T::*method)(Args...)) {
    return [self, method](Args... args) { (self->*method)(std::forward<Args>(args)...); };
}

// Event property: its value names a handler of the root instance.
template <class T, class Sig>
void RegisterEvent(const QString& propertyName, std::function<Sig> T::*member);

// ---- references and fields ------------------------------------------------

// Reference property: its value names a component (local, or
// "Instance.Component" of another instance, bound when that one exists).
template <class T, class C>
void RegisterReference(const QString& propertyName, void (T::*setter)(C*));

using FieldBinder = std::function<void(TComponent& root, TComponent* component)>;
void RegisterFieldBinder(const QString& className, const QString& componentName,
                         FieldBinder binder);
template <class T, class C> void RegisterField(const QString& componentName, C* T::*field) {
    RegisterFieldBinder(T::StaticClassName(), componentName,
                        [field, componentName](TComponent& root, TComponent* component) {
                            C* typed = dynamic_cast<C*>(component);
                            if (component && !typed)
                                throw rtl::Exception(
                                    QStringLiteral("El componente %1 no es de la clase esperada")
                                        .arg(componentName));
                            dynamic_cast<T&>(root).*field = typed;
                        });
}
// Fills every registered field of `root`'s classes with the component of that
// name; raises rtl::Exception when one is missing or of another class.
void BindFields(TComponent& root);

// ---- stored definitions of classes ----------------------------------------

void RegisterDefinition(const QString& className, const QString& unitName);
template <class T> void RegisterDefinition(const QString& unitName) {
    RegisterDefinition(T::StaticClassName(), unitName);
}
// Unit name of the class's own definition; empty when it has none.
QString DefinitionUnitOf(const QString& className);

} // namespace vcl

#include "vcl/Loader.h"

namespace vcl {

template <class T, class Sig>
void RegisterEvent(const QString& propertyName, std::function<Sig> T::*member) {
    RegisterProperty<T>(propertyName,
                        [member](T& target, const DefinitionValue& value, auto& context) {
                            target.*member = context.template Handler<Sig>(value.ToIdentifier());
                        });
}

template <class T, class C>
void RegisterReference(const QString& propertyName, void (T::*setter)(C*)) {
    RegisterProperty<T>(propertyName, [setter, propertyName](
                                          T& target, const DefinitionValue& value, auto& context) {
        QPointer<T> guarded(&target);
        context.ResolveReference(
            target, value.ToIdentifier(), [guarded, setter](TComponent* component) {
                if (!guarded)
                    return;
                C* typed = dynamic_cast<C*>(component);
                if (component && !typed)
                    throw rtl::Exception(
                        QStringLiteral("El componente %1 no es de la clase esperada")
                            .arg(component->Name()));
                (guarded.data()->*setter)(typed);
            });
    });
}

} // namespace vcl
