/*
 * Builds component trees from definition texts and connects them to each other. A load gathers the
 * texts base first, applies each in turn to the same instance, and only after the last one binds
 * references, fills fields and sends the load notifications. References to an instance that is not
 * built yet move to a list shared by all loads, and the load that registers that instance
 * completes them. The lists of instances, waiting references, text overrides and observers live
 * for the whole process and have no locking, so loads belong on one thread.
 */
#include "vcl/Loader.h"

#include "rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace vcl {

namespace {

// ---- instances alive and references waiting for them -----------------------

QList<QPointer<TComponent>>& Instances() {
    // QPointer entries turn null when their object dies, so nothing has to unregister; readers
    // must skip the nulls.
    static QList<QPointer<TComponent>> instances;
    return instances;
}

// A reference written "Instance.Component", already split at the dot. It keeps the file name of
// the load that wrote it, because that load's context is gone by the time the reference is bound
// or fails.
struct GlobalPending {
    QString instance;
    QString component;
    QString fileName;
    LoadContext::Pending pending;
};

QList<GlobalPending>& GlobalPendings() {
    static QList<GlobalPending> pendings;
    return pendings;
}

// Keys are unit names in lower case; both reading and writing must convert them, or an override is
// not found.
QHash<QString, QString>& DefinitionOverrides() {
    static QHash<QString, QString> texts;
    return texts;
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Never destroyed: instances still alive at exit are freed after the
// function statics are gone, and their `destroyed` still looks here.
QList<GlobalInstanceObserver*>& Observers() {
    static auto* observers = new QList<GlobalInstanceObserver*>;
    return *observers;
}

// Observers may remove themselves while told: each call works on a copy.
void TellFreed(const QString& name, const QString& className) {
    const QList<GlobalInstanceObserver*> observers = Observers();
    // The copy may still hold an observer that an earlier one removed, and perhaps deleted, during
    // this round; the check against the live list keeps it from being called.
    for (GlobalInstanceObserver* observer : observers)
        if (Observers().contains(observer))
            observer->InstanceFreed(name, className);
}

void TellCreated(TComponent& root) {
    const QList<GlobalInstanceObserver*> observers = Observers();
    for (GlobalInstanceObserver* observer : observers)
        if (Observers().contains(observer))
            observer->InstanceCreated(root);
}

void RegisterInstance(TComponent& root) {
    Instances().removeAll(nullptr);
    // An instance loaded a second time must not get a second `destroyed` connection, which would
    // report its end twice.
    if (Instances().contains(&root))
        return;
    Instances().append(&root);
    // Name and class as they were when it became findable; by `destroyed`
    // the derived parts are gone.
    QObject::connect(
        &root, &QObject::destroyed,
        [name = root.Name(), className = root.ClassName()] { TellFreed(name, className); });
    TellCreated(root);
}

// Binds what other instances were waiting to find in `root`. A failure
// (wrong class) is that other instance's problem: it goes to its own file.
void ResolveWaitingFor(TComponent& root) {
    auto& pendings = GlobalPendings();
    for (qsizetype i = 0; i < pendings.size();) {
        GlobalPending& waiting = pendings[i];
        // The component that wanted the reference has died, so the entry is dropped. The index
        // stays put because the next entry moves into this place.
        if (!waiting.pending.referrer) {
            pendings.removeAt(i);
            continue;
        }
        if (!SameName(waiting.instance, root.Name())) {
            ++i;
            continue;
        }
        // Taken out before assign runs, so a failing reference is not tried again and code called
        // by assign may change the list without invalidating what is used here.
        GlobalPending taken = pendings.takeAt(i);
        TComponent* target = root.FindComponent(taken.component);
        if (!target)
            throw EReadError(taken.fileName, taken.pending.line,
                             QStringLiteral("la instancia %1 no tiene el componente %2")
                                 .arg(taken.instance, taken.component));
        try {
            taken.pending.assign(target);
        } catch (const EReadError&) {
            throw;
        } catch (const rtl::Exception& e) {
            throw EReadError(taken.fileName, taken.pending.line, e.Message());
        }
    }
}

// ---- applying a definition --------------------------------------------------

void LoadFrame(TComponent& frame);

// Applies one parsed definition to the context's root. The root stays the same throughout, while
// m_scope moves to a frame during its inline block, so that names inside the block are looked up
// in the frame and new components belong to it.
class Applier {
public:
    explicit Applier(LoadContext& context) : m_context(context), m_scope(&context.Root()) {}

    // The line is set first so that failures point at the root block. The first definition must
    // not say `inherited` and the later ones must, since only they have something to change. With
    // two definitions, the second may also rename the root; an empty name keeps the earlier one.
    void ApplyRoot(const DefinitionNode& node, bool isFirst, const QString& expectedClass) {
        TComponent& root = m_context.Root();
        m_context.SetLine(node.line);
        if (isFirst && node.IsInherited())
            m_context.Fail(QStringLiteral("'inherited' sin definición base para la clase %1")
                               .arg(node.className));
        if (!isFirst && !node.IsInherited())
            m_context.Fail(QStringLiteral("la definición de la clase derivada %1 debe empezar "
                                          "por 'inherited'")
                               .arg(node.className));
        if (!SameName(node.className, expectedClass))
            m_context.Fail(QStringLiteral("la definición es de la clase %1 y se esperaba %2")
                               .arg(node.className, expectedClass));
        if (!node.name.isEmpty())
            root.SetName(node.name);
        root.BeginLoading();
        ApplyBody(root, node);
    }

private:
    // Properties come first, so a component that reads its own nested blocks already has its
    // settings. When it reports that it did, the children are skipped; creating them here as well
    // would handle them twice.
    void ApplyBody(TComponent& target, const DefinitionNode& node) {
        for (const DefinitionProperty& property : node.properties)
            ApplyProperty(target, property);
        if (ReadsItself(target, node))
            return;
        for (const DefinitionNode& child : node.children)
            ApplyChild(target, child);
    }

    bool ReadsItself(TComponent& target, const DefinitionNode& node) {
        try {
            return target.ReadNestedDefinition(node, m_context);
        } catch (const EReadError&) {
            throw;
        } catch (const rtl::Exception& e) {
            // Fail() does not return, so this path needs no return value.
            m_context.Fail(e.Message());
        }
    }

public:
    void ApplyProperty(TComponent& target, const DefinitionProperty& property) {
        // Besides serving failures, this line number is what ResolveReference() stores when the
        // setter asks for a component that is bound later.
        m_context.SetLine(property.line);
        const PropertySetter* setter = FindPropertySetter(target, property.name);
        if (!setter)
            m_context.Fail(QStringLiteral("propiedad desconocida %1 de la clase %2")
                               .arg(property.name, target.ClassName()));
        try {
            (*setter)(target, property.value, m_context);
        } catch (const EReadError&) {
            throw;
        } catch (const rtl::Exception& e) {
            m_context.Fail(
                QStringLiteral("valor no válido para %1: %2").arg(property.name, e.Message()));
        }
    }

private:
    // An `inherited` block is searched in the whole scope, not just under the parent, and leaves
    // the component's parent alone. Other blocks create a component, which gets its parent before
    // its properties so that setters can already rely on it.
    void ApplyChild(TComponent& parent, const DefinitionNode& child) {
        m_context.SetLine(child.line);
        TComponent& root = *m_scope;
        if (child.IsInherited()) {
            TComponent* existing = root.FindComponent(child.name);
            if (!existing)
                m_context.Fail(QStringLiteral("el componente heredado %1 no existe en la "
                                              "definición base")
                                   .arg(child.name));
            if (!existing->ClassNameIs(child.className))
                m_context.Fail(QStringLiteral("el componente heredado %1 es de la clase %2, "
                                              "no %3")
                                   .arg(child.name, existing->ClassName(), child.className));
            ApplyBody(*existing, child);
            return;
        }
        TComponent* created = Create(child);
        created->SetParentComponent(&parent);
        if (child.IsInline()) {
            ApplyInline(*created, child);
            return;
        }
        ApplyBody(*created, child);
    }

    // A frame: built from its own class's definitions first, then the
    // block's settings over it; its `inherited` children are the frame's.
    void ApplyInline(TComponent& frame, const DefinitionNode& child) {
        // Runs a complete load of the frame with its own context, including its references and
        // Loaded(). An EReadError keeps the position in the frame's file; other failures are
        // reported at the inline block.
        try {
            LoadFrame(frame);
        } catch (const EReadError&) {
            throw;
        } catch (const rtl::Exception& e) {
            m_context.SetLine(child.line);
            m_context.Fail(e.Message());
        }
        frame.SetName(child.name); // the frame's definition named it after its class
        // The frame's own load has already ended with Loaded(), so loading is begun again for the
        // block's settings.
        frame.BeginLoading();
        // Kept in a local so that frames inside frames each return to the scope around them.
        TComponent* outer = m_scope;
        m_scope = &frame;
        ApplyBody(frame, child);
        m_scope = outer;
    }

    TComponent* Create(const DefinitionNode& child) {
        TComponent& root = *m_scope;
        if (!IsClassRegistered(child.className))
            m_context.Fail(QStringLiteral("clase desconocida %1").arg(child.className));
        // Names must be unique within the scope because `inherited` blocks and references find
        // components by name alone. Unnamed components may repeat.
        if (!child.name.isEmpty() && root.FindComponent(child.name))
            m_context.Fail(QStringLiteral("ya existe un componente llamado %1").arg(child.name));
        TComponent* created = CreateComponent(child.className, &root);
        created->BeginLoading();
        if (!child.name.isEmpty())
            created->SetName(child.name);
        return created;
    }

    LoadContext& m_context;
    TComponent* m_scope; // where names are looked up and new components belong
};

DefinitionNode Parse(const DefinitionSource& source) {
    return ReadDefinition(source.text, source.fileName);
}

// Local names first, then "Instance.Component"; returns false when the
// instance named does not exist yet.
TComponent* FindLocal(TComponent& root, const QString& name) {
    // The root counts as one of its own local names, which lets a component refer to the form it
    // sits on.
    if (SameName(name, root.Name()))
        return &root;
    return root.FindComponent(name);
}

// Binds what the load recorded. A plain name must be found now, in the root or among the live
// instances; only a dotted name may wait, and only while its instance does not exist. The list is
// walked in place, so an assign callback must not record new references in this context.
void ResolveLocal(LoadContext& context) {
    TComponent& root = context.Root();
    for (LoadContext::Pending& pending : context.PendingReferences()) {
        if (!pending.referrer)
            continue;
        context.SetLine(pending.line);
        // Only the first dot splits: "Data.Query1" gives "Data" and "Query1", while "A.B.C" gives
        // "A" and "B.C".
        const qsizetype dot = pending.name.indexOf(u'.');
        const QString first = dot < 0 ? pending.name : pending.name.left(dot);
        const QString rest = dot < 0 ? QString() : pending.name.mid(dot + 1);
        TComponent* target = nullptr;
        if (dot < 0) {
            target = FindLocal(root, pending.name);
            if (!target)
                target = FindGlobalInstance(pending.name);
            if (!target)
                context.Fail(QStringLiteral("referencia desconocida %1").arg(pending.name));
        } else if (SameName(first, root.Name())) {
            target = root.FindComponent(rest);
            if (!target)
                context.Fail(QStringLiteral("referencia desconocida %1").arg(pending.name));
        } else if (TComponent* instance = FindGlobalInstance(first)) {
            target = instance->FindComponent(rest);
            if (!target)
                context.Fail(
                    QStringLiteral("la instancia %1 no tiene el componente %2").arg(first, rest));
        } else {
            // The copy carries the referrer, line and callback along, so clearing the context's
            // list below loses nothing.
            GlobalPendings().append({first, rest, context.FileName(), pending});
            continue;
        }
        try {
            pending.assign(target);
        } catch (const EReadError&) {
            throw;
        } catch (const rtl::Exception& e) {
            context.Fail(e.Message());
        }
    }
    context.PendingReferences().clear();
}

// The order matters. References and fields are bound before any Loaded() can use them, the
// components are told before the root, and the instance becomes findable only when complete.
// AfterLoad() comes last, so code run there can count on all of this, including references from
// other instances.
void Finish(TComponent& root, LoadContext& context) {
    ResolveLocal(context);
    try {
        BindFields(root);
    } catch (const EReadError&) {
        throw;
    } catch (const rtl::Exception& e) {
        // Field binding belongs to no line of the definition, hence 0.
        throw EReadError(context.FileName(), 0, e.Message());
    }
    for (TComponent* component : root.Components())
        component->Loaded();
    root.Loaded();
    RegisterInstance(root);
    ResolveWaitingFor(root);
    root.AfterLoad();
}

QList<DefinitionSource> SourcesOf(const TComponent& instance, QStringList& classes) {
    QList<DefinitionSource> sources;
    for (const QString& className : instance.ClassChain()) {
        const QString unit = DefinitionUnitOf(className);
        if (unit.isEmpty())
            continue;
        // Prepending reverses the class chain: derived then base becomes base then derived. Both
        // lists are filled together, so that index i names the class expected in source i. Classes
        // without a definition unit are in neither.
        sources.prepend({unit + QStringLiteral(".dfm"), LoadDefinitionText(unit)});
        classes.prepend(className);
    }
    return sources;
}

void Apply(TComponent& instance, const QList<DefinitionSource>& sources,
           const QStringList& classes) {
    if (sources.isEmpty())
        throw rtl::EResNotFound(
            QStringLiteral("La clase %1 no tiene definición").arg(instance.ClassName()));
    // Each definition gets a context of its own for its file name, so the references of base
    // definitions are carried over by hand to the last one.
    QList<LoadContext::Pending> pending;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        LoadContext context(instance, sources[i].fileName);
        const DefinitionNode node = Parse(sources[i]);
        Applier(context).ApplyRoot(node, i == 0, classes[i]);
        if (i + 1 < sources.size()) {
            // Base references resolve with the derived ones, against the whole instance.
            pending += context.PendingReferences();
            continue;
        }
        // Base references go in front: if both definitions set the same property, the derived one
        // is assigned last and wins.
        context.PendingReferences() = pending + context.PendingReferences();
        Finish(instance, context);
    }
}

void LoadFrame(TComponent& frame) {
    QStringList classes;
    const QList<DefinitionSource> sources = SourcesOf(frame, classes);
    // Unlike a top-level instance, a frame may have no definition at all; Apply() would throw for
    // an empty list.
    if (!sources.isEmpty())
        Apply(frame, sources, classes);
}

} // namespace

// ---- LoadContext --------------------------------------------------------------

LoadContext::LoadContext(TComponent& root, const QString& fileName)
    : m_root(root), m_fileName(fileName) {}

void LoadContext::Fail(const QString& reason) const {
    throw EReadError(m_fileName, m_line, reason);
}

void LoadContext::ResolveReference(TComponent& referrer, const QString& name,
                                   std::function<void(TComponent*)> assign) {
    // Only records the request. The line is stored now because the context moves on to other lines
    // before the reference is bound.
    m_pending.append({QPointer<TComponent>(&referrer), name, m_line, std::move(assign)});
}

// Handlers are looked up in the context's root, even for components inside a frame's inline block.
// Handler() calls this before fetching the function, so a missing name or a different signature
// stops the load with its position.
void LoadContext::CheckHandler(const QString& name, std::type_index signature) const {
    const HandlerEntry* entry = FindHandlerEntry(m_root, name);
    if (!entry)
        Fail(QStringLiteral("no se encontró el manejador %1 en la clase %2")
                 .arg(name, m_root.ClassName()));
    if (entry->signature != signature)
        Fail(QStringLiteral("el manejador %1 no tiene los parámetros de este evento").arg(name));
}

// ---- public functions ---------------------------------------------------------

void LoadInstance(TComponent& instance) {
    QStringList classes;
    const QList<DefinitionSource> sources = SourcesOf(instance, classes);
    Apply(instance, sources, classes);
}

void LoadInstanceFrom(TComponent& instance, const QList<DefinitionSource>& sources) {
    // Explicit texts: each names its own class; the chain decides nothing.
    QStringList classes;
    // Parsed here just for the class name and again in Apply(). The expected class therefore comes
    // from the text itself, and the class check in ApplyRoot() always matches.
    for (const DefinitionSource& source : sources)
        classes << ReadDefinition(source.text, source.fileName).className;
    Apply(instance, sources, classes);
}

void ApplyDefinitionProperties(TComponent& target, const QList<DefinitionProperty>& properties,
                               LoadContext& context) {
    // Setters write into the caller's context, so references they record are bound with the
    // caller's load, and its current line is left at the last property.
    Applier applier(context);
    for (const DefinitionProperty& property : properties)
        applier.ApplyProperty(target, property);
}

TComponent* FindGlobalInstance(const QString& name) {
    // Without this, an empty name would match the first unnamed instance.
    if (name.isEmpty())
        return nullptr;
    for (const QPointer<TComponent>& instance : Instances())
        if (instance && !instance->IsDestroying() && SameName(instance->Name(), name))
            return instance.data();
    return nullptr;
}

void AddGlobalInstanceObserver(GlobalInstanceObserver* observer) {
    // Adding an observer twice has no effect, so it is told once per event and one removal is
    // enough.
    if (observer && !Observers().contains(observer))
        Observers().append(observer);
}

void RemoveGlobalInstanceObserver(GlobalInstanceObserver* observer) {
    Observers().removeAll(observer);
}

QString LoadDefinitionText(const QString& unitName) {
    const auto& overrides = DefinitionOverrides();
    auto it = overrides.constFind(unitName.toLower());
    if (it != overrides.constEnd())
        return *it;
    QDir forms(QStringLiteral(":/forms"));
    // Resource paths are case-sensitive while unit names may come in any case, so the entries are
    // listed and compared instead of opening a path directly. An override, checked above, wins
    // over the resource.
    for (const QString& entry : forms.entryList(QDir::Files)) {
        if (!SameName(entry, unitName + QStringLiteral(".dfm")))
            continue;
        QFile file(forms.filePath(entry));
        if (file.open(QIODevice::ReadOnly))
            return QString::fromUtf8(file.readAll());
    }
    throw rtl::EResNotFound(QStringLiteral("No se encontró la definición %1").arg(unitName));
}

void SetDefinitionText(const QString& unitName, const QString& text) {
    if (text.isEmpty())
        DefinitionOverrides().remove(unitName.toLower());
    else
        DefinitionOverrides().insert(unitName.toLower(), text);
}

} // namespace vcl
