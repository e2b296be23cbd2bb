/*
 * Puts platform-style controls on top of Qt widgets. The constructors hand a new widget to the
 * base class and the typed accessors cast Widget() back to that same type, so the two must change
 * together. User actions arrive as Qt signals and end in Click() or FireChange(), while the
 * setters decide for themselves whether an event follows. Most values live in the Qt widget
 * itself; the radio group keeps its own items and index and recreates its buttons from them.
 */
#include "vcl/StdCtrls.h"

#include "vcl/Forms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace vcl {

// ---- TLabel ---------------------------------------------------------------------

TLabel::TLabel(TComponent* owner) : TControl(owner, new QLabel) {
    // Plain text keeps a caption that contains angle brackets from being read as rich text.
    Label()->setTextFormat(Qt::PlainText);
    Label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QLabel* TLabel::Label() const {
    return static_cast<QLabel*>(Widget());
}

void TLabel::SetAutoSize(bool autoSize) {
    m_autoSize = autoSize;
    AdjustSize();
}

void TLabel::SetAlignment(TAlignment alignment) {
    Qt::Alignment h = Qt::AlignLeft;
    if (alignment == taCenter)
        h = Qt::AlignHCenter;
    else if (alignment == taRightJustify)
        h = Qt::AlignRight;
    Label()->setAlignment(h | Qt::AlignTop);
}

void TLabel::SetTransparent(bool transparent) {
    if (transparent)
        SetParentColor(true);
}

void TLabel::SetWordWrap(bool wrap) {
    Label()->setWordWrap(wrap);
}

void TLabel::ApplyCaption() {
    Label()->setText(StripAccelerator(Caption()));
    AdjustSize();
}

void TLabel::ApplyFont() {
    TControl::ApplyFont();
    AdjustSize();
}

void TLabel::AdjustSize() {
    // Only an unaligned label is fitted to its text. Left and top stay where they are, so it grows
    // to the right and downwards whatever the text alignment.
    if (!m_autoSize || !Widget() || Align() != alNone)
        return;
    const QSize hint = Label()->sizeHint();
    SetBounds(Left(), Top(), hint.width(), hint.height());
}

// ---- TEdit ----------------------------------------------------------------------

TEdit::TEdit(TComponent* owner) : TWinControl(owner, new QLineEdit) {
    SetTabStop(true);
    SetParentColor(false);
    SetColor(rtl::clWindow);
    // textChanged also reports changes made through SetText, not just typing. Passing the widget
    // as context ends the connection together with it.
    QObject::connect(Edit(), &QLineEdit::textChanged, Edit(), [this] { FireChange(); });
}

QLineEdit* TEdit::Edit() const {
    return static_cast<QLineEdit*>(Widget());
}
QString TEdit::Text() const {
    return Edit()->text();
}
void TEdit::SetText(const QString& text) {
    Edit()->setText(text);
}
int TEdit::MaxLength() const {
    const int length = Edit()->maxLength();
    // 32767 is the line edit's own default limit and stands for "no limit" here: SetMaxLength(0)
    // stores 32767 and reads back as 0, while SetMaxLength(10) reads back as 10.
    return length >= 32767 ? 0 : length;
}
void TEdit::SetMaxLength(int length) {
    Edit()->setMaxLength(length > 0 ? length : 32767);
}
bool TEdit::ReadOnly() const {
    return Edit()->isReadOnly();
}
void TEdit::SetReadOnly(bool readOnly) {
    Edit()->setReadOnly(readOnly);
}
void TEdit::SetPasswordChar(QChar c) {
    // The character only switches hiding on or off; the widget's style chooses the symbol that is
    // drawn.
    Edit()->setEchoMode(c.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}
void TEdit::SelectAll() {
    Edit()->selectAll();
}

// ---- buttons --------------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* owner, QWidget* widget) : TWinControl(owner, widget) {
    SetTabStop(true);
}

void TButtonControl::Click() {
    TWinControl::Click();
    // Read after OnClick has run, so a handler can still change the result, or set mrNone to keep
    // the form open. An exception from the handler leaves before this point, and the form gets no
    // result.
    if (m_modalResult == mrNone)
        return;
    if (TCustomForm* form = GetParentForm(this))
        if (form->IsModal())
            form->SetModalResult(m_modalResult);
}

TButton::TButton(TComponent* owner) : TButtonControl(owner, new QPushButton) {
    // In a dialog Qt makes push buttons auto-default, so that Enter could press one nobody marked.
    // Only SetDefault chooses the button now.
    Button()->setAutoDefault(false);
    QObject::connect(Button(), &QPushButton::clicked, Button(),
                     [this] { SafeCall(this, [this] { Click(); }); });
}

QPushButton* TButton::Button() const {
    return static_cast<QPushButton*>(Widget());
}

void TButton::SetDefault(bool isDefault) {
    TButtonControl::SetDefault(isDefault);
    Button()->setDefault(isDefault);
}

void TButton::ApplyCaption() {
    Button()->setText(Caption());
}

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner, new QCheckBox) {
    auto* box = static_cast<QCheckBox*>(Widget());
    QObject::connect(box, &QCheckBox::toggled, box, [this] {
        // toggled is emitted for the user's clicks and for setChecked alike. The flag leaves the
        // second case to SetChecked, which calls Click() itself; without it OnClick would run
        // twice.
        if (!m_settingChecked && !IsLoading())
            SafeCall(this, [this] { Click(); });
    });
}

bool TCheckBox::Checked() const {
    return static_cast<QCheckBox*>(Widget())->isChecked();
}

void TCheckBox::SetChecked(bool checked) {
    auto* box = static_cast<QCheckBox*>(Widget());
    if (box->isChecked() == checked)
        return;
    m_settingChecked = true;
    box->setChecked(checked);
    // Cleared before Click(), so that a handler runs with the box already in its new state and the
    // toggled signal working as usual.
    m_settingChecked = false;
    if (!IsLoading())
        Click();
}

void TCheckBox::ApplyCaption() {
    static_cast<QCheckBox*>(Widget())->setText(Caption());
}

// ---- TRadioGroup ----------------------------------------------------------------

TRadioGroup::TRadioGroup(TComponent* owner)
    : TWinControl(owner, new QGroupBox), m_group(new QButtonGroup(Widget())) {
    SetTabStop(true);
    // The platform's groups are small (two items in 45 pixels): the buttons
    // share the box without the layout's own margins and spacing.
    auto* grid = new QGridLayout(Widget());
    grid->setContentsMargins(4, 0, 2, 0);
    grid->setSpacing(0);
    // idClicked comes from clicks and not from setChecked, so Rebuild can check a button without
    // raising OnClick.
    QObject::connect(m_group, &QButtonGroup::idClicked, m_group,
                     [this](int id) { SafeCall(this, [this, id] { ButtonClicked(id); }); });
}

void TRadioGroup::SetItems(const QStringList& items) {
    m_items = items;
    // A selection that still fits the new list is kept by position, even if the text there is
    // different. With index 2 and two new items it drops to -1, and no OnClick follows.
    if (m_itemIndex >= m_items.size())
        m_itemIndex = -1;
    Rebuild();
}

void TRadioGroup::AddItem(const QString& item) {
    m_items << item;
    Rebuild();
}

void TRadioGroup::SetItemIndex(int index) {
    // Corrected before the comparison: with nothing selected, asking for index 9 of 3 items
    // becomes -1, equals the current value and raises nothing. Items must therefore be set before
    // the index that refers to them.
    if (index < -1 || index >= m_items.size())
        index = -1;
    if (index == m_itemIndex)
        return;
    // Stored first, because Rebuild reads it to decide which button to check.
    m_itemIndex = index;
    Rebuild();
    if (!IsLoading())
        Click();
}

void TRadioGroup::SetColumns(int columns) {
    // At least one column is needed, as Rebuild divides by this number.
    m_columns = qBound(1, columns, 16);
    Rebuild();
}

QAbstractButton* TRadioGroup::ButtonAt(int index) const {
    // value() gives null for an index outside the list; with no items, Rebuild then sets no focus
    // proxy.
    return m_buttons.value(index);
}

void TRadioGroup::ApplyCaption() {
    static_cast<QGroupBox*>(Widget())->setTitle(StripAccelerator(Caption()));
}

// Buttons fill the columns top to bottom, like the platform's group.
void TRadioGroup::Rebuild() {
    auto* grid = static_cast<QGridLayout*>(Widget()->layout());
    // The proxy is one of the buttons deleted below, so it is released first.
    Widget()->setFocusProxy(nullptr);
    for (QAbstractButton* button : m_buttons) {
        m_group->removeButton(button);
        delete button;
    }
    m_buttons.clear();
    // Rounded up, so the last column may be shorter: 5 items in 2 columns give (5 + 1) / 2 = 3
    // rows, with items 0 to 2 in the first column and 3 and 4 in the second.
    const int rows = (int(m_items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_items.size(); ++i) {
        auto* button = new QRadioButton(m_items.at(i), Widget());
        button->setFocusPolicy(Qt::StrongFocus);
        // The button's id is its item index, which is what ButtonClicked receives.
        m_group->addButton(button, i);
        grid->addWidget(button, rows ? i % rows : 0, rows ? i / rows : 0);
        m_buttons.append(button);
        const QSignalBlocker blocker(button);
        button->setChecked(i == m_itemIndex);
    }
    // The group takes the focus on its checked button (or its first one).
    QAbstractButton* focus = ButtonAt(m_itemIndex >= 0 ? m_itemIndex : 0);
    Widget()->setFocusProxy(focus);
}

void TRadioGroup::ButtonClicked(int index) {
    if (index == m_itemIndex)
        return;
    // The clicked button is already checked, so only the index and the focus proxy have to follow.
    // A Rebuild here would delete the button whose signal is still being delivered.
    m_itemIndex = index;
    Widget()->setFocusProxy(ButtonAt(index));
    Click();
}

// ---- TComboBox ------------------------------------------------------------------

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner, new QComboBox) {
    SetTabStop(true);
    SetStyle(csDropDown);
    // activated is emitted for the user's choice only, not when the program moves the index.
    QObject::connect(Combo(), &QComboBox::activated, Combo(), [this] { FireChange(); });
    QObject::connect(Combo(), &QComboBox::editTextChanged, Combo(), [this] {
        // editTextChanged also follows text set by the program or by picking an item. Setting text
        // clears the line edit's modified flag, so only typing passes here, and a picked item is
        // reported once, through activated.
        if (Combo()->lineEdit() && Combo()->lineEdit()->isModified())
            FireChange();
    });
}

QComboBox* TComboBox::Combo() const {
    return static_cast<QComboBox*>(Widget());
}

QStringList TComboBox::Items() const {
    QStringList items;
    for (int i = 0; i < Combo()->count(); ++i)
        items << Combo()->itemText(i);
    return items;
}

void TComboBox::SetItems(const QStringList& items) {
    const QSignalBlocker blocker(Combo());
    Combo()->clear();
    Combo()->addItems(items);
    // Qt selects the first item when an empty combo box is filled; the control starts with no
    // selection instead.
    Combo()->setCurrentIndex(-1);
}

void TComboBox::AddItem(const QString& item) {
    const QSignalBlocker blocker(Combo());
    const int index = Combo()->currentIndex();
    Combo()->addItem(item);
    // Puts back the former index, which matters for the first item: Qt would move from -1 to 0 by
    // itself.
    Combo()->setCurrentIndex(index);
}

void TComboBox::ClearItems() {
    const QSignalBlocker blocker(Combo());
    Combo()->clear();
}

int TComboBox::ItemIndex() const {
    return Combo()->currentIndex();
}

void TComboBox::SetItemIndex(int index) {
    const QSignalBlocker blocker(Combo());
    Combo()->setCurrentIndex(index >= 0 && index < Combo()->count() ? index : -1);
}

QString TComboBox::Text() const {
    return Combo()->currentText();
}

void TComboBox::SetText(const QString& text) {
    const QSignalBlocker blocker(Combo());
    // An editable box takes any text and leaves the index alone. Otherwise the text must match an
    // item exactly, including case; findText gives -1 for an unknown one, which clears the
    // selection.
    if (Combo()->isEditable())
        Combo()->setEditText(text);
    else
        Combo()->setCurrentIndex(Combo()->findText(text));
}

void TComboBox::SetStyle(TComboBoxStyle style) {
    m_style = style;
    // The owner-drawn styles count as fixed lists here: the user can choose but not type.
    Combo()->setEditable(style == csDropDown || style == csSimple);
}

} // namespace vcl
