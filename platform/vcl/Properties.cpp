/*
 * Ties the property names found in form definitions to code that applies them to live controls,
 * forms, panels, menus and dialogs. The conversion functions come first: they turn a
 * DefinitionValue into a colour, enum, flag set or pixmap, and the registered lambdas call them
 * before handing the result to a setter. Registration happens once per call of
 * RegisterStandardClasses, which a static initializer also runs at load; the lambdas themselves
 * run later, when a definition supplies a value. Settings with no effect here are entered by name
 * through the ignored lists. Links to other components go through RegisterReference or a
 * LoadContext callback rather than a plain setter.
 */
#include "vcl/Properties.h"

#include "rtl/Exceptions.h"
#include "vcl/Buttons.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

#include <QImage>

namespace vcl {

// Accepts two spellings of a colour. A numeric value such as 16777215 is cast directly and skips
// the name table, while other kinds must give an identifier that rtl::IdentToColor knows. An
// unknown name raises EConvertError, so a misspelt colour stops the conversion instead of turning
// into 0.
TColor ColorValue(const DefinitionValue& value) {
    if (value.kind == DefinitionValue::Kind::Integer)
        return TColor(value.integer);
    TColor color = 0;
    if (!rtl::IdentToColor(value.ToIdentifier(), color))
        throw rtl::EConvertError(QStringLiteral("color desconocido '%1'").arg(value.text));
    return color;
}

// The table pairs the spelling used in definitions with the enum constant. A new TAlign constant
// has to be added here too before a definition can name it.
TAlign AlignValue(const DefinitionValue& value) {
    return EnumValue<TAlign>(value, {{"alNone", alNone},
                                     {"alTop", alTop},
                                     {"alBottom", alBottom},
                                     {"alLeft", alLeft},
                                     {"alRight", alRight},
                                     {"alClient", alClient},
                                     {"alCustom", alCustom}});
}

// Folds a set into one bit mask: [akLeft, akTop] starts from 0 and ends as akLeft | akTop. Order
// and repeated names make no difference because the flags are ORed, and an empty set gives 0,
// which means no anchors rather than a default pair.
TAnchors AnchorsValue(const DefinitionValue& value) {
    TAnchors anchors = 0;
    for (const QString& name : value.ToSet()) {
        // EnumValue takes a DefinitionValue, not a bare string, so each set member is wrapped in a
        // temporary identifier value to reuse the same name lookup as single enums.
        DefinitionValue one;
        one.kind = DefinitionValue::Kind::Identifier;
        one.text = name;
        anchors |= EnumValue<int>(
            one,
            {{"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}});
    }
    return anchors;
}

// Serves both BevelInner and BevelOuter of TCustomPanel, so a name added here becomes valid for
// the two of them.
TBevelCut BevelValue(const DefinitionValue& value) {
    return EnumValue<TBevelCut>(value, {{"bvNone", bvNone},
                                        {"bvLowered", bvLowered},
                                        {"bvRaised", bvRaised},
                                        {"bvSpace", bvSpace}});
}

// Shared by TCustomPanel and TLabel; TCheckBox ignores its own Alignment and does not come through
// here.
TAlignment AlignmentValue(const DefinitionValue& value) {
    return EnumValue<TAlignment>(value, {{"taLeftJustify", taLeftJustify},
                                         {"taRightJustify", taRightJustify},
                                         {"taCenter", taCenter}});
}

// Used for forms and for TScrollBox. The six names are accepted for both, so the choice of what a
// style means for a scroll box is left to its SetBorderStyle.
TBorderStyle BorderStyleValue(const DefinitionValue& value) {
    return EnumValue<TBorderStyle>(value, {{"bsNone", bsNone},
                                           {"bsSingle", bsSingle},
                                           {"bsSizeable", bsSizeable},
                                           {"bsDialog", bsDialog},
                                           {"bsToolWindow", bsToolWindow},
                                           {"bsSizeToolWin", bsSizeToolWin}});
}

// Bitmaps and pictures have separate decoders, so the two functions are not interchangeable:
// glyphs and menu bitmaps come through here, while TImage uses PictureValue.
QPixmap BitmapValue(const DefinitionValue& value) {
    return PixmapFromBitmapData(value.ToBinary());
}

QPixmap PictureValue(const DefinitionValue& value) {
    return PixmapFromPictureData(value.ToBinary());
}

// Builds each full name as prefix, dot and suffix, so prefix "Font" and "Size" give "Font.Size".
// The font callback is run each time a value is applied, not at registration, so it must be able
// to find the font from the target component it receives.
void RegisterFontProperties(const QString& className, const QString& prefix,
                            std::function<TFont&(TComponent&)> font) {
    // reg captures by reference because it is used only within this call. The lambda it registers
    // outlives the call, so that one copies font and set; capturing them by reference would leave
    // it with dangling references.
    auto reg = [&](const char* name, std::function<void(TFont&, const DefinitionValue&)> set) {
        RegisterProperty(className, prefix + u'.' + QLatin1String(name),
                         [font, set](TComponent& target, const DefinitionValue& value,
                                     LoadContext&) { set(font(target), value); });
    };
    reg("Name", [](TFont& f, const DefinitionValue& v) { f.SetName(v.ToString()); });
    reg("Size", [](TFont& f, const DefinitionValue& v) { f.SetSize(int(v.ToInteger())); });
    reg("Height", [](TFont& f, const DefinitionValue& v) { f.SetHeight(int(v.ToInteger())); });
    // The style set is passed on as a list of names and converted in one step, so the new styles
    // replace the font's current ones instead of being added to them one at a time.
    reg("Style",
        [](TFont& f, const DefinitionValue& v) { f.SetStyle(FontStylesFromNames(v.ToSet())); });
    reg("Color", [](TFont& f, const DefinitionValue& v) { f.SetColor(ColorValue(v)); });
    // Only a numeric charset reaches the font. A named one is read as an identifier and the result
    // dropped, so the font keeps the charset it already had.
    reg("Charset", [](TFont& f, const DefinitionValue& v) {
        if (v.kind == DefinitionValue::Kind::Integer)
            f.SetCharset(int(v.integer));
        else
            v.ToIdentifier(); // ANSI_CHARSET, DEFAULT_CHARSET: text is Unicode here
    });
    // Pitch is read as an identifier but not applied: the font parameter is left unnamed because
    // nothing is done with it.
    reg("Pitch", [](TFont&, const DefinitionValue& v) { v.ToIdentifier(); });
}

// Names are entered one by one under the same class; an empty list registers nothing.
void RegisterIgnoredProperties(const QString& className, const QStringList& propertyNames) {
    for (const QString& name : propertyNames)
        RegisterIgnoredProperty(className, name);
}

namespace {

template <class T> using Setter = std::function<void(T&, const DefinitionValue&)>;

// Holds the settings common to visual controls, entered under TControl so that the later groups
// list just what is specific to their own classes. Tab settings are entered separately under
// TWinControl at the end. Neither class is passed to RegisterClass here; these entries serve the
// classes derived from them.
void RegisterControl() {
    using C = TControl;
    RegisterProperty<C>("Left",
                        [](C& c, const DefinitionValue& v) { c.SetLeft(int(v.ToInteger())); });
    RegisterProperty<C>("Top",
                        [](C& c, const DefinitionValue& v) { c.SetTop(int(v.ToInteger())); });
    RegisterProperty<C>("Width",
                        [](C& c, const DefinitionValue& v) { c.SetWidth(int(v.ToInteger())); });
    RegisterProperty<C>("Height",
                        [](C& c, const DefinitionValue& v) { c.SetHeight(int(v.ToInteger())); });
    // Client sizes go to their own setters and are not converted to Width or Height here, so a
    // definition may give either form and the control works out the difference.
    RegisterProperty<C>("ClientWidth", [](C& c, const DefinitionValue& v) {
        c.SetClientWidth(int(v.ToInteger()));
    });
    RegisterProperty<C>("ClientHeight", [](C& c, const DefinitionValue& v) {
        c.SetClientHeight(int(v.ToInteger()));
    });
    RegisterProperty<C>("Align", [](C& c, const DefinitionValue& v) { c.SetAlign(AlignValue(v)); });
    RegisterProperty<C>("Anchors",
                        [](C& c, const DefinitionValue& v) { c.SetAnchors(AnchorsValue(v)); });
    RegisterProperty<C>("Hint", [](C& c, const DefinitionValue& v) { c.SetHint(v.ToString()); });
    RegisterProperty<C>("ShowHint",
                        [](C& c, const DefinitionValue& v) { c.SetShowHint(v.ToBoolean()); });
    RegisterProperty<C>("Enabled",
                        [](C& c, const DefinitionValue& v) { c.SetEnabled(v.ToBoolean()); });
    RegisterProperty<C>("Visible",
                        [](C& c, const DefinitionValue& v) { c.SetVisible(v.ToBoolean()); });
    RegisterProperty<C>("Color", [](C& c, const DefinitionValue& v) { c.SetColor(ColorValue(v)); });
    RegisterProperty<C>("ParentColor",
                        [](C& c, const DefinitionValue& v) { c.SetParentColor(v.ToBoolean()); });
    RegisterProperty<C>("ParentFont",
                        [](C& c, const DefinitionValue& v) { c.SetParentFont(v.ToBoolean()); });
    RegisterProperty<C>("Caption",
                        [](C& c, const DefinitionValue& v) { c.SetCaption(v.ToString()); });
    // Makes a setter for one of the four size limits from a pointer to member, so the four
    // registrations share the same code. The inner lambda copies that pointer because it is called
    // long after this function has returned.
    auto constraint = [](int TSizeConstraints::*field) {
        return [field](C& c, const DefinitionValue& v) {
            // The limits are set as one struct, so the current one is copied, a single field
            // changed and the whole written back. With MaxWidth 200 already set, applying MinWidth
            // 50 starts from a copy that holds 200 and keeps it; starting from a fresh struct
            // would lose it.
            TSizeConstraints constraints = c.Constraints();
            constraints.*field = int(v.ToInteger());
            c.SetConstraints(constraints);
        };
    };
    RegisterProperty<C>("Constraints.MaxHeight", constraint(&TSizeConstraints::MaxHeight));
    RegisterProperty<C>("Constraints.MaxWidth", constraint(&TSizeConstraints::MaxWidth));
    RegisterProperty<C>("Constraints.MinHeight", constraint(&TSizeConstraints::MinHeight));
    RegisterProperty<C>("Constraints.MinWidth", constraint(&TSizeConstraints::MinWidth));
    // The static_cast is unchecked. It holds because these entries are registered for TControl, so
    // the target must be a TControl or a class derived from it.
    RegisterFontProperties("TControl", "Font", [](TComponent& c) -> TFont& {
        return static_cast<TControl&>(c).Font();
    });
    // The value is the name of another component rather than data, so it is registered as a
    // reference, with the expected type TPopupMenu and the setter that receives the component.
    RegisterReference<C, TPopupMenu>("PopupMenu", &C::SetPopupMenu);
    // Events are registered by pointer to the member that holds the handler. OnChange sits here
    // with the mouse events, so edits and combo boxes need no entry of their own for it.
    RegisterEvent<C>("OnClick", &C::OnClick);
    RegisterEvent<C>("OnChange", &C::OnChange);
    RegisterEvent<C>("OnMouseEnter", &C::OnMouseEnter);
    RegisterEvent<C>("OnMouseLeave", &C::OnMouseLeave);
    // Sub-properties are entered under their full dotted names, so the four margins take four
    // entries. To make one of these settings work, register a real setter for it and take its name
    // off this list.
    RegisterIgnoredProperties("TControl", {"ParentShowHint",
                                           "ParentBiDiMode",
                                           "BiDiMode",
                                           "Cursor",
                                           "HelpContext",
                                           "HelpType",
                                           "HelpKeyword",
                                           "ExplicitLeft",
                                           "ExplicitTop",
                                           "ExplicitWidth",
                                           "ExplicitHeight",
                                           "AlignWithMargins",
                                           "Margins.Left",
                                           "Margins.Top",
                                           "Margins.Right",
                                           "Margins.Bottom",
                                           "DoubleBuffered",
                                           "ParentDoubleBuffered",
                                           "DragKind",
                                           "DragMode",
                                           "DragCursor",
                                           "Ctl3D",
                                           "ParentCtl3D",
                                           "ImeMode",
                                           "ImeName",
                                           "StyleElements",
                                           "ParentCustomHint",
                                           "Touch.InteractiveGestures",
                                           "Touch.InteractiveGestureOptions"});

    using W = TWinControl;
    // Tab order and tab stops are entered under TWinControl, not TControl, because they concern
    // windowed controls that can take the keyboard focus.
    RegisterProperty<W>("TabOrder",
                        [](W& c, const DefinitionValue& v) { c.SetTabOrder(int(v.ToInteger())); });
    RegisterProperty<W>("TabStop",
                        [](W& c, const DefinitionValue& v) { c.SetTabStop(v.ToBoolean()); });
}

// Covers three kinds of top-level or non-visual owner: forms, data modules and application events.
// Form settings are entered under TCustomForm, while TForm is the class made known to the
// registry.
void RegisterForms() {
    using F = TCustomForm;
    RegisterProperty<F>("BorderStyle", [](F& f, const DefinitionValue& v) {
        f.SetBorderStyle(BorderStyleValue(v));
    });
    // Works like AnchorsValue: the names are looked up one at a time and ORed together.
    // [biSystemMenu, biMinimize] gives biSystemMenu | biMinimize, and an empty set passes 0, which
    // clears the icons instead of keeping the form's defaults.
    RegisterProperty<F>("BorderIcons", [](F& f, const DefinitionValue& v) {
        TBorderIcons icons = 0;
        for (const QString& name : v.ToSet()) {
            DefinitionValue one;
            one.kind = DefinitionValue::Kind::Identifier;
            one.text = name;
            icons |= EnumValue<int>(one, {{"biSystemMenu", biSystemMenu},
                                          {"biMinimize", biMinimize},
                                          {"biMaximize", biMaximize},
                                          {"biHelp", biHelp}});
        }
        f.SetBorderIcons(icons);
    });
    RegisterProperty<F>("KeyPreview",
                        [](F& f, const DefinitionValue& v) { f.SetKeyPreview(v.ToBoolean()); });
    // The bytes are given to QImage, which detects the format from the data. If it can't read them
    // the form keeps the icon it had, and no error is raised.
    RegisterProperty<F>("Icon.Data", [](F& f, const DefinitionValue& v) {
        QImage image;
        if (image.loadFromData(v.ToBinary()))
            f.SetIcon(QIcon(QPixmap::fromImage(image)));
    });
    // Both values name components on the form, so they are references. ActiveControl expects a
    // TWinControl; a TLabel or other control without a window is not of that type.
    RegisterReference<F, TMainMenu>("Menu", &F::SetMenu);
    RegisterReference<F, TWinControl>("ActiveControl", &F::SetActiveControl);
    RegisterEvent<F>("OnCreate", &F::OnCreate);
    RegisterEvent<F>("OnDestroy", &F::OnDestroy);
    RegisterEvent<F>("OnShow", &F::OnShow);
    RegisterEvent<F>("OnHide", &F::OnHide);
    RegisterEvent<F>("OnClose", &F::OnClose);
    RegisterEvent<F>("OnKeyPress", &F::OnKeyPress);
    // Position and WindowState are among the names with no effect, so a form's placement and
    // initial state are not taken from its definition.
    RegisterIgnoredProperties("TCustomForm",
                              {"OldCreateOrder", "PixelsPerInch", "TextHeight", "Position",
                               "WindowState", "Scaled", "FormStyle", "AutoScroll", "DesignSize",
                               "DefaultMonitor", "PrintScale"});
    RegisterClass<TForm>();

    using D = TDataModule;
    // A data module has no window, so its Height and Width, which describe the design surface, go
    // on the ignored list below instead of to setters.
    RegisterClass<D>();
    RegisterEvent<D>("OnCreate", &D::OnCreate);
    RegisterEvent<D>("OnDestroy", &D::OnDestroy);
    RegisterIgnoredProperties("TDataModule", {"OldCreateOrder", "Height", "Width", "PixelsPerInch",
                                              "HorizontalOffset", "VerticalOffset"});

    using E = TApplicationEvents;
    RegisterClass<E>();
    RegisterEvent<E>("OnModalBegin", &E::OnModalBegin);
    RegisterEvent<E>("OnModalEnd", &E::OnModalEnd);
    RegisterEvent<E>("OnHint", &E::OnHint);
}

// Registers the containers and the image control. The grid panel is the involved part, since its
// columns, rows and placed controls arrive as nested collections, not as single values.
void RegisterPanels() {
    using P = TCustomPanel;
    RegisterProperty<P>("BevelInner",
                        [](P& p, const DefinitionValue& v) { p.SetBevelInner(BevelValue(v)); });
    RegisterProperty<P>("BevelOuter",
                        [](P& p, const DefinitionValue& v) { p.SetBevelOuter(BevelValue(v)); });
    RegisterProperty<P>(
        "BevelWidth", [](P& p, const DefinitionValue& v) { p.SetBevelWidth(int(v.ToInteger())); });
    RegisterProperty<P>("BorderWidth", [](P& p, const DefinitionValue& v) {
        p.SetBorderWidth(int(v.ToInteger()));
    });
    RegisterProperty<P>("ShowCaption",
                        [](P& p, const DefinitionValue& v) { p.SetShowCaption(v.ToBoolean()); });
    RegisterProperty<P>("ParentBackground", [](P& p, const DefinitionValue& v) {
        p.SetParentBackground(v.ToBoolean());
    });
    RegisterProperty<P>("Alignment",
                        [](P& p, const DefinitionValue& v) { p.SetAlignment(AlignmentValue(v)); });
    // BorderStyle is ignored for panels but applied for TScrollBox further down, so the same line
    // in a definition has an effect on one and not on the other.
    RegisterIgnoredProperties("TCustomPanel", {"BorderStyle", "FullRepaint", "Locked",
                                               "VerticalAlignment", "BevelKind", "UseDockManager"});
    RegisterClass<TPanel>();

    using G = TGridPanel;
    RegisterClass<G>();
    // Turns a collection into cell sizes for both columns and rows. An item with SizeStyle =
    // ssPercent and Value = 50 becomes a cell holding ssPercent and 50.0. Property names are
    // compared without regard to case, a property left out keeps the TCellItem default, and an
    // unknown one raises EConvertError.
    auto cells = [](const DefinitionValue& v) {
        if (v.kind != DefinitionValue::Kind::Collection)
            throw rtl::EConvertError(QStringLiteral("se esperaba una colección <..>"));
        QList<TCellItem> items;
        for (const DefinitionItem& item : v.items) {
            TCellItem cell;
            for (const DefinitionProperty& p : item.properties) {
                if (p.name.compare(QLatin1String("SizeStyle"), Qt::CaseInsensitive) == 0)
                    cell.SizeStyle = EnumValue<TSizeStyle>(
                        p.value,
                        {{"ssAbsolute", ssAbsolute}, {"ssPercent", ssPercent}, {"ssAuto", ssAuto}});
                else if (p.name.compare(QLatin1String("Value"), Qt::CaseInsensitive) == 0)
                    cell.Value = p.value.ToFloat();
                else
                    throw rtl::EConvertError(
                        QStringLiteral("propiedad desconocida %1").arg(p.name));
            }
            // An item with no properties is still appended. Position in the list is the column or
            // row number, so dropping one would shift the cells after it.
            items << cell;
        }
        return items;
    };
    // cells is a local lambda, so the stored setters take a copy of it. The list passed on
    // replaces the columns as a whole, and an empty collection passes an empty list.
    RegisterProperty<G>("ColumnCollection",
                        [cells](G& g, const DefinitionValue& v) { g.SetColumns(cells(v)); });
    RegisterProperty<G>("RowCollection",
                        [cells](G& g, const DefinitionValue& v) { g.SetRows(cells(v)); });
    // Uses the form of setter that also receives the LoadContext, because an item names its
    // control and the context has to find it. Items are handled independently, and unlike the
    // column and row collections, item properties with other names are skipped without an error.
    RegisterProperty<G>(
        "ControlCollection", [](G& g, const DefinitionValue& v, LoadContext& context) {
            if (v.kind != DefinitionValue::Kind::Collection)
                throw rtl::EConvertError(QStringLiteral("se esperaba una colección <..>"));
            // The callback below may run after this setter has returned. QPointer becomes null
            // when the grid is destroyed, where a plain pointer would be left dangling.
            QPointer<G> grid(&g);
            for (const DefinitionItem& item : v.items) {
                // Declared inside the loop so that values don't carry over from the previous item.
                // An item that leaves out Row or Column goes to index 0.
                int column = 0;
                int row = 0;
                QString control;
                for (const DefinitionProperty& p : item.properties) {
                    if (p.name.compare(QLatin1String("Column"), Qt::CaseInsensitive) == 0)
                        column = int(p.value.ToInteger());
                    else if (p.name.compare(QLatin1String("Row"), Qt::CaseInsensitive) == 0)
                        row = int(p.value.ToInteger());
                    else if (p.name.compare(QLatin1String("Control"), Qt::CaseInsensitive) == 0)
                        control = p.value.ToIdentifier();
                }
                // Without a control name there is nothing to place, so the item is passed over and
                // the rest of the collection is still handled.
                if (control.isEmpty())
                    continue;
                // Column, row and the grid pointer are captured by value because the locals are
                // gone once the loop moves on. An item with Column = 1, Row = 0 and a control name
                // ends in SetControlCell(placed, 1, 0) when that name is resolved.
                context.ResolveReference(g, control, [grid, column, row](TComponent* component) {
                    // The name can belong to a component that is not a control, such as a menu
                    // item, hence the checked cast. The error message reads the component's name,
                    // so the callback must be given a non-null component.
                    auto* placed = dynamic_cast<TControl*>(component);
                    if (!placed)
                        throw rtl::Exception(
                            QStringLiteral("%1 no es un control").arg(component->Name()));
                    // Tested after the type check, so a name of the wrong type still raises an
                    // error when the grid has gone; a valid control is then simply left unplaced.
                    if (grid)
                        grid->SetControlCell(placed, column, row);
                });
            }
        });
    RegisterIgnoredProperty("TGridPanel", "ExpandStyle");

    using S = TScrollBox;
    RegisterClass<S>();
    RegisterProperty<S>("BorderStyle", [](S& s, const DefinitionValue& v) {
        s.SetBorderStyle(BorderStyleValue(v));
    });
    RegisterProperty<S>("AutoScroll",
                        [](S& s, const DefinitionValue& v) { s.SetAutoScroll(v.ToBoolean()); });
    // Scroll bar settings are flattened: there is no scroll bar object here, and each dotted name
    // leads to a setter on the box itself.
    RegisterProperty<S>("VertScrollBar.Visible", [](S& s, const DefinitionValue& v) {
        s.SetVertScrollBarVisible(v.ToBoolean());
    });
    RegisterProperty<S>("HorzScrollBar.Visible", [](S& s, const DefinitionValue& v) {
        s.SetHorzScrollBarVisible(v.ToBoolean());
    });
    RegisterProperty<S>("HorzScrollBar.Margin", [](S& s, const DefinitionValue& v) {
        s.SetHorzScrollBarMargin(int(v.ToInteger()));
    });
    RegisterProperty<S>("VertScrollBar.Margin", [](S& s, const DefinitionValue& v) {
        s.SetVertScrollBarMargin(int(v.ToInteger()));
    });
    RegisterIgnoredProperties("TScrollBox", {"VertScrollBar.Range", "HorzScrollBar.Range",
                                             "VertScrollBar.Tracking", "HorzScrollBar.Tracking"});

    using I = TImage;
    RegisterClass<I>();
    // Picture.Data goes through PictureValue, not the glyph decoder. The result is passed on even
    // when it is empty, so unreadable data replaces the current picture with a blank one.
    RegisterProperty<I>("Picture.Data",
                        [](I& i, const DefinitionValue& v) { i.SetPicture(PictureValue(v)); });
    RegisterProperty<I>("Stretch",
                        [](I& i, const DefinitionValue& v) { i.SetStretch(v.ToBoolean()); });
    RegisterProperty<I>("Center",
                        [](I& i, const DefinitionValue& v) { i.SetCenter(v.ToBoolean()); });
    // AutoSize has no effect on an image, though TLabel applies a property of the same name,
    // because entries belong to the class they are registered for.
    RegisterIgnoredProperties("TImage",
                              {"Proportional", "Transparent", "AutoSize", "IncrementalDisplay"});
}

// Registers labels, edits, buttons, check boxes, radio groups and combo boxes. Position, font,
// colour and caption are not repeated here, as they come from the TControl entries.
void RegisterStandard() {
    using L = TLabel;
    RegisterClass<L>();
    RegisterProperty<L>("AutoSize",
                        [](L& l, const DefinitionValue& v) { l.SetAutoSize(v.ToBoolean()); });
    RegisterProperty<L>("Alignment",
                        [](L& l, const DefinitionValue& v) { l.SetAlignment(AlignmentValue(v)); });
    RegisterProperty<L>("Transparent",
                        [](L& l, const DefinitionValue& v) { l.SetTransparent(v.ToBoolean()); });
    RegisterProperty<L>("WordWrap",
                        [](L& l, const DefinitionValue& v) { l.SetWordWrap(v.ToBoolean()); });
    RegisterIgnoredProperties("TLabel",
                              {"Layout", "FocusControl", "ShowAccelChar", "EllipsisPosition"});

    using E = TEdit;
    RegisterClass<E>();
    RegisterProperty<E>("Text", [](E& e, const DefinitionValue& v) { e.SetText(v.ToString()); });
    RegisterProperty<E>("MaxLength",
                        [](E& e, const DefinitionValue& v) { e.SetMaxLength(int(v.ToInteger())); });
    RegisterProperty<E>("ReadOnly",
                        [](E& e, const DefinitionValue& v) { e.SetReadOnly(v.ToBoolean()); });
    // Takes the first character of the text, so "*" gives '*' and "ab" gives 'a'. Empty text is
    // tested first because at(0) on an empty string is out of range; it passes a null QChar
    // instead.
    RegisterProperty<E>("PasswordChar", [](E& e, const DefinitionValue& v) {
        const QString text = v.ToString();
        e.SetPasswordChar(text.isEmpty() ? QChar() : text.at(0));
    });
    RegisterIgnoredProperties("TEdit",
                              {"CharCase", "AutoSelect", "AutoSize", "BorderStyle", "OEMConvert"});

    using B = TButtonControl;
    // Entered under TButtonControl rather than TButton, so they are shared by the button classes
    // built on it. ModalResult is passed as a plain number, so symbolic names are not translated
    // here.
    RegisterProperty<B>("Default",
                        [](B& b, const DefinitionValue& v) { b.SetDefault(v.ToBoolean()); });
    RegisterProperty<B>("Cancel",
                        [](B& b, const DefinitionValue& v) { b.SetCancel(v.ToBoolean()); });
    RegisterProperty<B>("ModalResult", [](B& b, const DefinitionValue& v) {
        b.SetModalResult(int(v.ToInteger()));
    });
    RegisterClass<TButton>();

    using K = TCheckBox;
    RegisterClass<K>();
    RegisterProperty<K>("Checked",
                        [](K& k, const DefinitionValue& v) { k.SetChecked(v.ToBoolean()); });
    // Reduces three states to two: cbChecked maps to 1 and gives true, while cbUnchecked and
    // cbGrayed both map to 0 and give false. It ends in the same setter as Checked, so if a
    // definition has both, the one applied last decides.
    RegisterProperty<K>("State", [](K& k, const DefinitionValue& v) {
        k.SetChecked(EnumValue<int>(v, {{"cbUnchecked", 0}, {"cbChecked", 1}, {"cbGrayed", 0}}) ==
                     1);
    });
    RegisterIgnoredProperties("TCheckBox", {"Alignment", "AllowGrayed", "WordWrap"});

    using R = TRadioGroup;
    RegisterClass<R>();
    // The item texts are set as a whole list, replacing what was there. ItemIndex is handled by a
    // separate entry and is not checked against the list here.
    RegisterProperty<R>("Items.Strings",
                        [](R& r, const DefinitionValue& v) { r.SetItems(v.ToStrings()); });
    RegisterProperty<R>("ItemIndex",
                        [](R& r, const DefinitionValue& v) { r.SetItemIndex(int(v.ToInteger())); });
    RegisterProperty<R>("Columns",
                        [](R& r, const DefinitionValue& v) { r.SetColumns(int(v.ToInteger())); });

    using O = TComboBox;
    RegisterClass<O>();
    // The owner-draw styles are accepted by name like the others; how they are shown is up to
    // SetStyle.
    RegisterProperty<O>("Style", [](O& o, const DefinitionValue& v) {
        o.SetStyle(EnumValue<TComboBoxStyle>(v, {{"csDropDown", csDropDown},
                                                 {"csSimple", csSimple},
                                                 {"csDropDownList", csDropDownList},
                                                 {"csOwnerDrawFixed", csOwnerDrawFixed},
                                                 {"csOwnerDrawVariable", csOwnerDrawVariable}}));
    });
    RegisterProperty<O>("Items.Strings",
                        [](O& o, const DefinitionValue& v) { o.SetItems(v.ToStrings()); });
    RegisterProperty<O>("ItemIndex",
                        [](O& o, const DefinitionValue& v) { o.SetItemIndex(int(v.ToInteger())); });
    RegisterProperty<O>("Text", [](O& o, const DefinitionValue& v) { o.SetText(v.ToString()); });
    RegisterIgnoredProperties(
        "TComboBox", {"DropDownCount", "Sorted", "ItemHeight", "CharCase", "AutoComplete"});
}

// Registers the two buttons that carry a glyph. Their Glyph.Data, NumGlyphs and Flat entries look
// alike but are given twice, as each is bound to the setters of its own class.
void RegisterButtons() {
    using B = TBitBtn;
    RegisterClass<B>();
    RegisterProperty<B>("Kind", [](B& b, const DefinitionValue& v) {
        b.SetKind(EnumValue<TBitBtnKind>(v, {{"bkCustom", bkCustom},
                                             {"bkOK", bkOK},
                                             {"bkCancel", bkCancel},
                                             {"bkHelp", bkHelp},
                                             {"bkYes", bkYes},
                                             {"bkNo", bkNo},
                                             {"bkClose", bkClose},
                                             {"bkAbort", bkAbort},
                                             {"bkRetry", bkRetry},
                                             {"bkIgnore", bkIgnore},
                                             {"bkAll", bkAll}}));
    });
    RegisterProperty<B>("Glyph.Data",
                        [](B& b, const DefinitionValue& v) { b.SetGlyph(BitmapValue(v)); });
    // The count is stored separately from the image, so Glyph.Data is passed on whole and not cut
    // into its parts here.
    RegisterProperty<B>("NumGlyphs",
                        [](B& b, const DefinitionValue& v) { b.SetNumGlyphs(int(v.ToInteger())); });
    RegisterProperty<B>("Flat", [](B& b, const DefinitionValue& v) { b.SetFlat(v.ToBoolean()); });
    RegisterIgnoredProperties("TBitBtn", {"Layout", "Margin", "Spacing", "Style"});

    using S = TSpeedButton;
    RegisterClass<S>();
    RegisterProperty<S>("Glyph.Data",
                        [](S& s, const DefinitionValue& v) { s.SetGlyph(BitmapValue(v)); });
    RegisterProperty<S>("NumGlyphs",
                        [](S& s, const DefinitionValue& v) { s.SetNumGlyphs(int(v.ToInteger())); });
    RegisterProperty<S>("Flat", [](S& s, const DefinitionValue& v) { s.SetFlat(v.ToBoolean()); });
    // GroupIndex, Down and AllowAllUp are accepted without effect, so a definition that groups
    // speed buttons loads but the grouping is not applied.
    RegisterIgnoredProperties("TSpeedButton", {"Layout", "Margin", "Spacing", "GroupIndex", "Down",
                                               "AllowAllUp", "Transparent"});
}

// Menu items register their own Caption, Enabled, Visible and OnClick because they are not
// controls and so gain nothing from the TControl entries.
void RegisterMenus() {
    using M = TMenuItem;
    RegisterClass<M>();
    RegisterProperty<M>("Caption",
                        [](M& m, const DefinitionValue& v) { m.SetCaption(v.ToString()); });
    // The shortcut arrives as one number combining key and modifiers, and is passed to the item
    // undecoded.
    RegisterProperty<M>("ShortCut",
                        [](M& m, const DefinitionValue& v) { m.SetShortCut(int(v.ToInteger())); });
    RegisterProperty<M>("Bitmap.Data",
                        [](M& m, const DefinitionValue& v) { m.SetBitmap(BitmapValue(v)); });
    RegisterProperty<M>("Enabled",
                        [](M& m, const DefinitionValue& v) { m.SetEnabled(v.ToBoolean()); });
    RegisterProperty<M>("Visible",
                        [](M& m, const DefinitionValue& v) { m.SetVisible(v.ToBoolean()); });
    RegisterProperty<M>("Checked",
                        [](M& m, const DefinitionValue& v) { m.SetChecked(v.ToBoolean()); });
    RegisterEvent<M>("OnClick", &M::OnClick);
    RegisterIgnoredProperties("TMenuItem",
                              {"ImageIndex", "Hint", "GroupIndex", "RadioItem", "Default"});
    // Entered once under TMenu for what main and popup menus have in common; the names specific to
    // popup menus follow under TPopupMenu.
    RegisterIgnoredProperties("TMenu", {"Images", "AutoHotkeys", "AutoLineReduction", "OwnerDraw"});
    RegisterClass<TMainMenu>();
    RegisterClass<TPopupMenu>();
    RegisterIgnoredProperties("TPopupMenu", {"AutoPopup", "Alignment"});
}

// Dialog settings are assigned straight to public members, with no setter in between, so they are
// just stored until the dialog is used.
void RegisterDialogs() {
    using C = TColorDialog;
    RegisterClass<C>();
    RegisterProperty<C>("Color", [](C& c, const DefinitionValue& v) { c.Color = ColorValue(v); });
    RegisterIgnoredProperties("TColorDialog", {"Options", "CustomColors.Strings", "Ctl3D"});

    using S = TSaveDialog;
    RegisterClass<S>();
    RegisterProperty<S>("DefaultExt",
                        [](S& s, const DefinitionValue& v) { s.DefaultExt = v.ToString(); });
    RegisterProperty<S>("Title", [](S& s, const DefinitionValue& v) { s.Title = v.ToString(); });
    RegisterProperty<S>("Filter", [](S& s, const DefinitionValue& v) { s.Filter = v.ToString(); });
    // The index is stored as given, without a check against the entries in Filter, which may be
    // set before or after it.
    RegisterProperty<S>("FilterIndex",
                        [](S& s, const DefinitionValue& v) { s.FilterIndex = int(v.ToInteger()); });
    RegisterProperty<S>("FileName",
                        [](S& s, const DefinitionValue& v) { s.FileName = v.ToString(); });
    RegisterProperty<S>("InitialDir",
                        [](S& s, const DefinitionValue& v) { s.InitialDir = v.ToString(); });
    RegisterIgnoredProperties("TSaveDialog", {"Options", "Ctl3D"});

    RegisterClass<TPrinterSetupDialog>();
    RegisterIgnoredProperties("TPrinterSetupDialog", {"Ctl3D"});
}

// A variable whose initializer exists for its side effect: it registers the classes during static
// initialization, and the value true carries no meaning. The order of such initializers across
// source files is not fixed, so whatever the Register calls write to must be usable before other
// files' globals have been set up.
const bool standardClassesRegistered = [] {
    RegisterStandardClasses();
    return true;
}();

} // namespace

// Runs the groups in turn and keeps no record of having run, so a second call enters the same
// names again and the registry has to accept repeats. A new group must be called from here, or its
// classes stay unknown both at load and on a later call.
void RegisterStandardClasses() {
    RegisterControl();
    RegisterForms();
    RegisterPanels();
    RegisterStandard();
    RegisterButtons();
    RegisterMenus();
    RegisterDialogs();
}

} // namespace vcl
