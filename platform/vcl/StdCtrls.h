/*
 * Declares controls that offer the platform's properties while a Qt widget does the work. TLabel
 * is a plain control; the others descend from TWinControl, and TButton and TCheckBox share the
 * default, cancel and modal-result members of TButtonControl. Changing an edit's text, a check
 * box's state or a radio group's index from the program raises an event, whereas the combo box
 * stays silent.
 */
#pragma once
// Standard controls: label, edit, buttons, check box, radio group, combo box.

#include "vcl/Controls.h"

#include <QStringList>

// Forward declarations are enough, as only pointers to these classes appear below; code that uses
// the widgets themselves includes the Qt headers.
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vcl {

class TLabel : public TControl {
    VCL_COMPONENT(TLabel, TControl)
public:
    explicit TLabel(TComponent* owner = nullptr);
    QLabel* Label() const;
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);
    void SetAlignment(TAlignment alignment);
    void SetTransparent(bool transparent);
    void SetWordWrap(bool wrap);

protected:
    void ApplyCaption() override;
    void ApplyFont() override;

private:
    void AdjustSize();
    // While set, a change of caption or font resizes the label, unless it is aligned.
    bool m_autoSize = true;
};

// Holds no state of its own: text, length limit, read-only flag and echo mode all live in the
// QLineEdit.
class TEdit : public TWinControl {
    VCL_COMPONENT(TEdit, TWinControl)
public:
    explicit TEdit(TComponent* owner = nullptr);
    QLineEdit* Edit() const;
    QString Text() const;
    void SetText(const QString& text); // fires OnChange when it changes
    int MaxLength() const;
    void SetMaxLength(int length); // 0: no limit
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    void SetPasswordChar(QChar c);
    void SelectAll();
};

// What Enter and Esc press on a form.
class TButtonControl : public TWinControl {
    VCL_COMPONENT(TButtonControl, TWinControl)
public:
    TButtonControl(TComponent* owner, QWidget* widget);
    bool Default() const { return m_default; }
    virtual void SetDefault(bool isDefault) { m_default = isDefault; }
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool cancel) { m_cancel = cancel; }
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result) { m_modalResult = result; }
    // Fires OnClick, then hands the modal result to a modal form.
    void Click() override;

protected:
    // Click() is called from the Qt widget's own signals, which also cover the keyboard; a second
    // call on mouse release would fire OnClick twice.
    bool ClicksOnMouseRelease() const override { return false; }

private:
    bool m_default = false;
    bool m_cancel = false;
    // mrNone means that a click leaves the modal form open.
    int m_modalResult = mrNone;
};

class TButton : public TButtonControl {
    VCL_COMPONENT(TButton, TButtonControl)
public:
    explicit TButton(TComponent* owner = nullptr);
    QPushButton* Button() const;
    void SetDefault(bool isDefault) override;

protected:
    void ApplyCaption() override;
};

class TCheckBox : public TButtonControl {
    VCL_COMPONENT(TCheckBox, TButtonControl)
public:
    explicit TCheckBox(TComponent* owner = nullptr);
    bool Checked() const;
    // Fires OnClick when the state changes (not while loading), like a user's click.
    void SetChecked(bool checked);

protected:
    void ApplyCaption() override;

private:
    // True only while SetChecked changes the widget, so that the toggled signal is not taken for a
    // user's click.
    bool m_settingChecked = false;
};

class TRadioGroup : public TWinControl {
    VCL_COMPONENT(TRadioGroup, TWinControl)
public:
    explicit TRadioGroup(TComponent* owner = nullptr);
    QStringList Items() const { return m_items; }
    void SetItems(const QStringList& items);
    void AddItem(const QString& item);
    int ItemIndex() const { return m_itemIndex; }
    // Fires OnClick when the index changes (not while loading).
    void SetItemIndex(int index);
    int Columns() const { return m_columns; }
    void SetColumns(int columns);
    QAbstractButton* ButtonAt(int index) const;

protected:
    void ApplyCaption() override;

private:
    // Deletes and recreates all the buttons, so pointers obtained from ButtonAt do not outlive a
    // change of items, columns or index.
    void Rebuild();
    void ButtonClicked(int index);

    QStringList m_items;
    // -1 for no selection, otherwise a valid position in m_items.
    int m_itemIndex = -1;
    int m_columns = 1;
    // A child of the group box, which deletes it.
    QButtonGroup* m_group;
    // In step with m_items after each Rebuild: button i shows item i.
    QList<QAbstractButton*> m_buttons;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// Items, index and text are read from the QComboBox; only the style is kept here, since the widget
// knows no more than editable or not.
class TComboBox : public TWinControl {
    VCL_COMPONENT(TComboBox, TWinControl)
public:
    explicit TComboBox(TComponent* owner = nullptr);
    QComboBox* Combo() const;
    QStringList Items() const;
    void SetItems(const QStringList& items);
    void AddItem(const QString& item);
    void ClearItems();
    int ItemIndex() const;
    // Does not fire OnChange: only the user's choice does.
    void SetItemIndex(int index);
    QString Text() const;
    void SetText(const QString& text);
    TComboBoxStyle Style() const { return m_style; }
    void SetStyle(TComboBoxStyle style);

private:
    TComboBoxStyle m_style = csDropDown;
};

} // namespace vcl
