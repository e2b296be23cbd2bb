// Building instances from a base definition and a derived one over it:
// components, settings, handlers by name, references across instances and
// the failures of bad definitions.
#include "vcl/Loader.h"
#include "vcl/Classes.h"
#include "vcl/DefinitionError.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using vcl::DefinitionValue;
using vcl::TComponent;
using vcl::TObject;

// A plain component with a few settings, an event and a reference.
class TThing : public TComponent {
    VCL_COMPONENT(TThing, TComponent)
public:
    explicit TThing(TComponent* owner = nullptr) : TComponent(owner) {}
    QString Caption;
    int Width = 0;
    QStringList Lines;
    // QPointer turns null by itself when the target is destroyed, which the cross-instance test
    // relies on.
    QPointer<TComponent> Link;
    std::function<void(TObject*)> OnClick;
    // Takes the key by reference so a handler can change it. The different parameter list also
    // makes it the wrong shape for an OnClick handler, which one of the bad definitions uses.
    std::function<void(TObject*, QChar&)> OnKey;
    // Records the enclosing block, which is not the owner: Inner is nested in BtnOk but owned by
    // the form.
    TComponent* NestedIn = nullptr;
    // Shows that a component touched by both the base and the derived definition is still told
    // only once that loading is over.
    int loadedCalls = 0;

    void SetLink(TComponent* c) { Link = c; }
    void SetParentComponent(TComponent* parent) override { NestedIn = parent; }
    void Loaded() override {
        TComponent::Loaded();
        ++loadedCalls;
    }
};

// The handlers append to calls, so a test can see which ones ran and in what order. BtnOk is never
// assigned here; the loader fills it through the RegisterField entry below.
class TBaseForm : public TComponent {
    VCL_COMPONENT(TBaseForm, TComponent)
public:
    explicit TBaseForm(TComponent* owner = nullptr) : TComponent(owner) {}
    TThing* BtnOk = nullptr;
    QStringList calls;
    // Counts per instance, not per definition: a derived form built from two texts must still end
    // at 1.
    int afterLoadCalls = 0;
    void AfterLoad() override { ++afterLoadCalls; }

    void BtnClick(TObject*) { calls << QStringLiteral("base.BtnClick"); }
    void OtherClick(TObject*) { calls << QStringLiteral("base.OtherClick"); }
    void KeyPress(TObject*, QChar& key) { key = QChar(0); }
};

class TDerivedForm : public TBaseForm {
    VCL_COMPONENT(TDerivedForm, TBaseForm)
public:
    explicit TDerivedForm(TComponent* owner = nullptr) : TBaseForm(owner) {}
    TThing* Extra = nullptr;

    // Not virtual, so it merely hides the base method. A button reaches it because the loader
    // looks handlers up by name for the class being created. It calls the base itself, so one
    // click leaves two entries: base.BtnClick, then derived.BtnClick.
    void BtnClick(TObject* sender) {
        TBaseForm::BtnClick(sender);
        calls << QStringLiteral("derived.BtnClick");
    }
};

// Bare root with no fields or handlers, for definitions where only the components inside matter.
class TDataHolder : public TComponent {
    VCL_COMPONENT(TDataHolder, TComponent)
public:
    explicit TDataHolder(TComponent* owner = nullptr) : TComponent(owner) {}
};

// Inner links back to the block that encloses it and BtnOther links ahead to Later, so both
// directions of reference are covered. Two buttons name the same handler, which shows whether a
// derived handler replaces it for both. Tests also depend on the order of the blocks, as it fixes
// the order of Components().
const char* const kBase = R"(object BaseForm: TBaseForm
  Tag = 7
  object BtnOk: TThing
    Caption = 'Aceptar'
    Width = 75
    OnClick = BtnClick
    object Inner: TThing
      Link = BtnOk
    end
  end
  object BtnOther: TThing
    Caption = 'Otro'
    OnClick = BtnClick
    OnKey = KeyPress
    Link = Later
  end
  object Later: TThing
  end
end
)";

// "inherited" changes a component the base text already made, while "object" adds a new one. BtnOk
// therefore goes from width 75 to 90 and keeps its caption 'Aceptar', and Extra is created after
// all the base components.
const char* const kDerived = R"(inherited DerivedForm: TDerivedForm
  inherited BtnOk: TThing
    Width = 90
  end
  object Extra: TThing
    Lines.Strings = (
      'uno'
      'dos')
    OnClick = OtherClick
  end
end
)";

// The lambda runs once during static initialisation, before a test can create an instance; the
// bool exists just to have something to initialise. A class, property, event or handler left out
// here makes the loader reject a definition that uses it.
const bool registered = [] {
    vcl::RegisterClass<TThing>();
    vcl::RegisterClass<TDataHolder>();
    vcl::RegisterProperty<TThing>(
        "Caption", [](TThing& t, const DefinitionValue& v) { t.Caption = v.ToString(); });
    // The conversion is where a value of the wrong kind is refused: Width = 'ancho' has to end as
    // a read error at that line.
    vcl::RegisterProperty<TThing>(
        "Width", [](TThing& t, const DefinitionValue& v) { t.Width = int(v.ToInteger()); });
    vcl::RegisterProperty<TThing>(
        "Lines.Strings", [](TThing& t, const DefinitionValue& v) { t.Lines = v.ToStrings(); });
    // The member pointer carries the event's parameter list, so a handler of another shape can be
    // refused while loading instead of failing when the event fires.
    vcl::RegisterEvent<TThing>("OnClick", &TThing::OnClick);
    vcl::RegisterEvent<TThing>("OnKey", &TThing::OnKey);
    // References go through a setter, since the target may not exist yet when the line is read and
    // is assigned once it is known.
    vcl::RegisterReference<TThing, TComponent>("Link", &TThing::SetLink);
    vcl::RegisterHandler<TBaseForm>("BtnClick", &TBaseForm::BtnClick);
    vcl::RegisterHandler<TBaseForm>("OtherClick", &TBaseForm::OtherClick);
    vcl::RegisterHandler<TBaseForm>("KeyPress", &TBaseForm::KeyPress);
    // Same name as the base entry. For a TDerivedForm this one wins, even for bindings written in
    // the base text; a plain TBaseForm still gets its own.
    vcl::RegisterHandler<TDerivedForm>("BtnClick", &TDerivedForm::BtnClick);
    vcl::RegisterField<TBaseForm>("BtnOk", &TBaseForm::BtnOk);
    vcl::RegisterField<TDerivedForm>("Extra", &TDerivedForm::Extra);
    // Ties each class to the name its text is stored under. Creating a TDerivedForm applies the
    // base text first and the derived one over it.
    vcl::RegisterDefinition<TBaseForm>("UTESTBASE");
    vcl::RegisterDefinition<TDerivedForm>("UTESTDERIVED");
    return true;
}();

// Gives each test fresh copies of both texts, because the bad-definition tests overwrite
// UTESTDERIVED. The registrations above are global and stay in place for the whole run.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcl::SetDefinitionText("UTESTBASE", QString::fromUtf8(kBase));
        vcl::SetDefinitionText("UTESTDERIVED", QString::fromUtf8(kDerived));
    }
    void TearDown() override {
        vcl::SetDefinitionText("UTESTBASE", {});
        vcl::SetDefinitionText("UTESTDERIVED", {});
    }
    // Gives null both for an unknown name and for a component of another class. Tests that
    // dereference the result at once depend on the name being in the definitions.
    TThing* Thing(TComponent& root, const char* name) {
        return dynamic_cast<TThing*>(root.FindComponent(QString::fromUtf8(name)));
    }
    // Outlives the locals of a test body, so a form held by unique_ptr is deleted first and has to
    // take itself off this owner's list; otherwise it would be freed twice.
    TComponent owner;
};

TEST_F(LoaderTest, DerivedInstanceHoldsBaseAndDerivedComponents) {
    std::unique_ptr<TDerivedForm> form(vcl::CreateInstance<TDerivedForm>(&owner));
    // The derived text names the instance; the base text's name BaseForm does not remain. Tag is
    // set in the base alone and carries over.
    EXPECT_EQ(form->Name(), "DerivedForm");
    EXPECT_EQ(form->Owner(), &owner);
    EXPECT_EQ(form->Tag, 7);
    QStringList names;
    for (TComponent* c : form->Components())
        names << c->Name();
    // The order is that of creation: the base blocks depth first, so Inner comes right after the
    // BtnOk enclosing it, then what the derived text adds. The root owns nested components too,
    // which is why Inner is in this list.
    EXPECT_EQ(names, QStringList({"BtnOk", "Inner", "BtnOther", "Later", "Extra"}));
    // The lower-case name is deliberate: lookup ignores case, and the field must point to the very
    // component found by name.
    EXPECT_EQ(form->BtnOk, Thing(*form, "btnok"));
    EXPECT_EQ(form->Extra, Thing(*form, "Extra"));
    EXPECT_EQ(form->Extra->Lines, QStringList({"uno", "dos"}));
    EXPECT_EQ(form->afterLoadCalls, 1);
    EXPECT_EQ(form->BtnOk->loadedCalls, 1);
    EXPECT_FALSE(form->BtnOk->IsLoading());
    EXPECT_EQ(Thing(*form, "Inner")->NestedIn, form->BtnOk);
    // A block directly under the root gets the root as its parent.
    EXPECT_EQ(form->BtnOk->NestedIn, form.get());
}

TEST_F(LoaderTest, InheritedComponentsKeepBaseSettingsNotOverridden) {
    std::unique_ptr<TDerivedForm> form(vcl::CreateInstance<TDerivedForm>(nullptr));
    EXPECT_EQ(form->BtnOk->Width, 90);
    EXPECT_EQ(form->BtnOk->Caption, "Aceptar");
    EXPECT_EQ(Thing(*form, "BtnOther")->Caption, "Otro");
}

// Each of the two clicks runs the derived method, which calls the base one first, hence four
// entries in pairs.
TEST_F(LoaderTest, DerivedHandlerReplacesTheBaseOneForEveryBinding) {
    std::unique_ptr<TDerivedForm> form(vcl::CreateInstance<TDerivedForm>(nullptr));
    form->BtnOk->OnClick(form->BtnOk);
    // BtnOther appears in the base text alone, so this shows that handler names are resolved
    // against the class created and not the class whose text names them.
    Thing(*form, "BtnOther")->OnClick(nullptr);
    EXPECT_EQ(form->calls, QStringList({"base.BtnClick", "derived.BtnClick", "base.BtnClick",
                                        "derived.BtnClick"}));
    form->calls.clear();
    // OtherClick has no derived registration, so the lookup goes on to the base class.
    form->Extra->OnClick(nullptr);
    EXPECT_EQ(form->calls, QStringList({"base.OtherClick"}));

    // The derived registration must not affect instances of the base class.
    std::unique_ptr<TBaseForm> base(vcl::CreateInstance<TBaseForm>(nullptr));
    base->BtnOk->OnClick(nullptr);
    EXPECT_EQ(base->calls, QStringList({"base.BtnClick"}));
}

TEST_F(LoaderTest, HandlersWithReferenceParametersWork) {
    std::unique_ptr<TDerivedForm> form(vcl::CreateInstance<TDerivedForm>(nullptr));
    QChar key(u'\t');
    // The handler sets the key to 0 through the reference. If the binding passed a copy, the tab
    // would still be here afterwards.
    Thing(*form, "BtnOther")->OnKey(nullptr, key);
    EXPECT_EQ(key, QChar(0));
}

// BtnOk exists when Inner names it, but Later has not been created when BtnOther's Link is read,
// so that reference has to wait until the remaining blocks are in.
TEST_F(LoaderTest, ForwardAndBackwardReferencesResolve) {
    std::unique_ptr<TDerivedForm> form(vcl::CreateInstance<TDerivedForm>(nullptr));
    EXPECT_EQ(Thing(*form, "Inner")->Link, form->BtnOk);
    EXPECT_EQ(Thing(*form, "BtnOther")->Link, Thing(*form, "Later"));
}

TEST_F(LoaderTest, CrossInstanceReferenceResolvesWhenItsTargetIsCreatedLater) {
    // The dotted name means a component inside another root instance: BtnOk of the one called
    // DerivedForm.
    vcl::SetDefinitionText("UTESTHOLDER", QStringLiteral("object DataHolder: TDataHolder\n"
                                                         "  object Uses: TThing\n"
                                                         "    Link = DerivedForm.BtnOk\n"
                                                         "  end\n"
                                                         "end\n"));
    vcl::RegisterDefinition<TDataHolder>("UTESTHOLDER");
    std::unique_ptr<TDataHolder> holder(vcl::CreateInstance<TDataHolder>(nullptr));
    TThing* uses = Thing(*holder, "Uses");
    // A reference into an instance that does not exist yet stays pending and null without an
    // error. A plain name that is not found, as in the UnknownReference case, fails the load
    // instead.
    EXPECT_EQ(uses->Link, nullptr);
    // Creating the named instance completes the pending link in the holder, with no further call
    // on the holder.
    std::unique_ptr<TDerivedForm> form(vcl::CreateInstance<TDerivedForm>(nullptr));
    EXPECT_EQ(uses->Link, form->BtnOk);
    form.reset();
    EXPECT_EQ(uses->Link, nullptr); // the referrer keeps a guarded pointer
    holder.reset();
    vcl::SetDefinitionText("UTESTHOLDER", {});
}

TEST_F(LoaderTest, ComponentsAreFoundRegardlessOfCaseAndFreedWithTheirOwner) {
    // The owner frees the form, so it is kept in a raw pointer; here the test deletes it early to
    // see that the owner's list follows.
    auto* form = vcl::CreateInstance<TDerivedForm>(&owner);
    EXPECT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.FindComponent("DERIVEDFORM"), form);
    // Guarded pointer, so the test can ask after the delete whether Extra was freed along with the
    // form.
    QPointer<TThing> extra = form->Extra;
    delete form->BtnOk;
    EXPECT_EQ(form->FindComponent("BtnOk"), nullptr);
    // Five components less BtnOk. Inner survives the button it was nested in because the form owns
    // it.
    EXPECT_EQ(form->ComponentCount(), 4);
    delete form;
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_TRUE(extra.isNull());
}

class TWatcher : public TComponent {
public:
    using TComponent::TComponent;
    QStringList removed;

protected:
    // Reads the name of a component that is being destroyed, so the notice has to arrive while the
    // name is still there.
    void Notification(TComponent* component, vcl::TOperation operation) override {
        if (operation == vcl::opRemove)
            removed << component->Name();
    }
};

TEST(Components, FreeNotificationTellsAboutAReferencedComponentBeingFreed) {
    TWatcher watcher;
    auto* watched = new TThing;
    watched->SetName("Watched");
    // The caller is the one to be told: watcher asks to hear when watched is freed, though neither
    // owns the other.
    watcher.FreeNotification(watched);
    delete watched;
    EXPECT_EQ(watcher.removed, QStringList({"Watched"}));
    // The watcher going first leaves nothing behind in the watched one.
    auto* other = new TThing;
    {
        TWatcher shortLived;
        shortLived.FreeNotification(other);
    }
    delete other;
}

TEST(Components, NamesAreUniquePerOwnerAndClassTestsFollowInheritance) {
    TComponent owner;
    auto* a = new TThing(&owner);
    a->SetName("Uno");
    auto* b = new TThing(&owner);
    // Names compare without case, so UNO clashes with Uno under the same owner. The refused call
    // leaves b free to take another name.
    EXPECT_THROW(b->SetName("UNO"), rtl::Exception);
    b->SetName("Dos");
    EXPECT_EQ(owner.Component(1), b);
    // Two components make 0 and 1 the valid indexes; 2 is the first one past the end.
    EXPECT_THROW(owner.Component(2), rtl::EListError);
    EXPECT_EQ(a->ClassName(), "TThing");
    EXPECT_TRUE(a->InheritsFrom("tcomponent"));
    EXPECT_FALSE(a->InheritsFrom("TBaseForm"));
    // The chain runs from the most derived class up and ends at TComponent.
    EXPECT_EQ(TDerivedForm().ClassChain(),
              QStringList({"TDerivedForm", "TBaseForm", "TComponent"}));
    // Once detached, b is no longer freed by the owner, so the test deletes it itself; a still
    // goes with the owner.
    b->SetOwner(nullptr);
    EXPECT_EQ(owner.ComponentCount(), 1);
    delete b;
}

// A layout that turns its nested blocks into its own model.
class TLayout : public TComponent {
    VCL_COMPONENT(TLayout, TComponent)
public:
    explicit TLayout(TComponent* owner = nullptr) : TComponent(owner) {}
    // Holds two entries per nested block: its name, then its caption.
    QStringList bands;
    // Returning true tells the loader that the nested blocks are dealt with, so it creates no
    // components from them. That is why TfrxMasterData can stand in the text without being
    // registered.
    bool ReadNestedDefinition(const vcl::DefinitionNode& node, vcl::LoadContext& context) override {
        for (const vcl::DefinitionNode& child : node.children) {
            bands << child.name;
            // Lends its registered properties to the band, so the values are read by the usual
            // converters. It is dropped after each pass, with the caption already copied out.
            // Passing the context on lets a bad value be reported with its file and line.
            TThing scratch;
            vcl::ApplyDefinitionProperties(scratch, child.properties, context);
            bands << scratch.Caption;
        }
        return true;
    }
};

const bool layoutRegistered = [] {
    vcl::RegisterClass<TLayout>();
    return true;
}();

TEST(Loader, AComponentMayReadItsNestedBlocksItself) {
    TDataHolder root;
    const QString text = QStringLiteral("object R: TDataHolder\n"
                                        "  object Layout: TLayout\n"
                                        "    object Band1: TfrxMasterData\n"
                                        "      Caption = 'Detalle'\n"
                                        "    end\n"
                                        "  end\n"
                                        "end\n");
    // Fills an existing root from pairs of file name and text, without a registered definition for
    // the class.
    vcl::LoadInstanceFrom(root, {{QStringLiteral("l.dfm"), text}});
    auto* layout = dynamic_cast<TLayout*>(root.FindComponent("Layout"));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->bands, QStringList({"Band1", "Detalle"}));
    EXPECT_EQ(root.ComponentCount(), 1); // no component was made of the band

    TDataHolder other;
    QString bad = text;
    // Caption accepts text and not a number. The line is the fourth of the text, after R, Layout
    // and Band1, and the error must give that position although the layout read the block itself.
    bad.replace("Caption = 'Detalle'", "Caption = 3");
    try {
        vcl::LoadInstanceFrom(other, {{QStringLiteral("l.dfm"), bad}});
        // Reached when nothing was thrown, which would otherwise let the test pass without
        // checking anything.
        ADD_FAILURE() << "no error";
    } catch (const vcl::EReadError& e) {
        EXPECT_EQ(e.Line(), 4);
        EXPECT_TRUE(e.Reason().contains("Caption")) << e.what();
    }
}

// One broken derived text and the error it must produce. The name becomes the end of the test's
// name, so it may hold just letters, digits and underscores. Lines count from 1, and reasonPart
// need only occur somewhere in the reason.
struct BadCase {
    const char* name;
    const char* derived;
    int line;
    const char* reasonPart;
};

class BadDefinitionTest : public LoaderTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadDefinitionTest, FailsWithFileLineAndReasonAndLeavesNothingOwned) {
    const BadCase& c = GetParam();
    // Replaces the good text from SetUp; the base text stays valid, so the failure comes from the
    // derived one.
    vcl::SetDefinitionText("UTESTDERIVED", QString::fromUtf8(c.derived));
    try {
        // The result is not kept, since the call has to throw. The half-built form must be
        // destroyed on the way out and leave the owner empty.
        vcl::CreateInstance<TDerivedForm>(&owner);
        ADD_FAILURE() << "no error";
    } catch (const vcl::EReadError& e) {
        EXPECT_EQ(e.FileName(), "UTESTDERIVED.dfm");
        EXPECT_EQ(e.Line(), c.line) << e.what();
        EXPECT_TRUE(e.Reason().contains(QString::fromUtf8(c.reasonPart))) << e.what();
    }
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_EQ(vcl::FindGlobalInstance("DerivedForm"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadDefinitionTest,
    ::testing::Values(BadCase{"UnknownClass",
                              "inherited D: TDerivedForm\n  object X: TNoSuchClass\n  end\nend", 2,
                              "clase desconocida TNoSuchClass"},
                      BadCase{"UnknownProperty",
                              "inherited D: TDerivedForm\n  inherited BtnOk: TThing\n"
                              "    Colour = 1\n  end\nend",
                              3, "propiedad desconocida Colour"},
                      BadCase{"BadValue",
                              "inherited D: TDerivedForm\n  inherited BtnOk: TThing\n"
                              "    Width = 'ancho'\n  end\nend",
                              3, "Width"},
                      BadCase{"HandlerNotFound",
                              "inherited D: TDerivedForm\n  object Y: TThing\n"
                              "    OnClick = NoSuchClick\n  end\nend",
                              3, "NoSuchClick"},
                      BadCase{"HandlerOfOtherShape",
                              "inherited D: TDerivedForm\n  object Y: TThing\n"
                              "    OnClick = KeyPress\n  end\nend",
                              3, "parámetros"},
                      BadCase{"InheritedMissing",
                              "inherited D: TDerivedForm\n  inherited Nope: TThing\n"
                              "  end\nend",
                              2, "Nope"},
                      BadCase{"UnknownReference",
                              "inherited D: TDerivedForm\n  object Y: TThing\n"
                              "\n    Link = Nadie\n  end\nend",
                              4, "Nadie"},
                      BadCase{"DuplicateName",
                              "inherited D: TDerivedForm\n  object BtnOther: TThing\n"
                              "  end\nend",
                              2, "BtnOther"},
                      BadCase{"NotInherited", "object D: TDerivedForm\nend", 1, "inherited"},
                      BadCase{"Syntax", "inherited D: TDerivedForm\n  Tag 3\nend", 2, "'='"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
