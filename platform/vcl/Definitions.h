#pragma once
// The parsed form of a stored definition (forms/*.dfm):
//
//     object FrmX: TFrmX            | inherited FrmX: TFrmX | inline Frame1: TFrame1
//       Caption = 'Texto'#13'más' + 'texto'
//       Font.Style = [fsBold]
//       Items.Strings = ('a' 'b')
//       Params = <item Name = 'P' DataType = ftSmallint end>
//       Picture.Data = {0A0B0C}
//       OnClick = BtnClick
//       object Child: TPanel ... end
//     end
//
// ReadDefinition only parses; creating components from the tree is the
// loader's work (Loader.h). Other layers walk sub-trees themselves (report
// layouts), so the tree keeps every line number for their messages.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace vcl {

struct DefinitionProperty;

// One item of a <collection>: its own properties.
struct DefinitionItem {
    std::vector<DefinitionProperty> properties;
    int line = 0;
};

struct DefinitionValue {
    enum class Kind { Integer, Float, String, Identifier, Boolean, Set, List, Collection, Binary };

    Kind kind = Kind::Integer;
    qint64 integer = 0;
    double number = 0.0;
    bool boolean = false;
    QString text;                      // String and Identifier (dotted names kept whole)
    QStringList set;                   // Set: the identifiers between [ ]
    std::vector<DefinitionValue> list; // List: the values between ( )
    std::vector<DefinitionItem> items; // Collection: the items between < >
    QByteArray binary;                 // Binary: the bytes between { }
    int line = 0;

    bool IsNumber() const { return kind == Kind::Integer || kind == Kind::Float; }

    // Conversions used by property setters; each raises rtl::EConvertError
    // with a Spanish message when the value is of another kind.
    qint64 ToInteger() const;
    double ToFloat() const; // integers too
    bool ToBoolean() const;
    QString ToString() const; // strings only
    QString ToIdentifier() const;
    QStringList ToSet() const;
    QStringList ToStrings() const; // a (list) of strings
    QByteArray ToBinary() const;
    // A short description for messages: "número", "texto", ...
    QString KindName() const;
};

struct DefinitionProperty {
    QString name; // as written, dotted names whole ("Font.Style")
    DefinitionValue value;
    int line = 0;
};

struct DefinitionNode {
    enum class Kind { Object, Inherited, Inline };

    Kind kind = Kind::Object;
    QString name; // may be empty ("object TPanel" style blocks have no name)
    QString className;
    int line = 0;
    QList<DefinitionProperty> properties;
    QList<DefinitionNode> children;

    bool IsInherited() const { return kind == Kind::Inherited; }
    bool IsInline() const { return kind == Kind::Inline; }
    const DefinitionProperty* FindProperty(const QString& propertyName) const; // any case
    const DefinitionNode* FindChild(const QString& childName) const;           // any case, deep
};

// Parses one definition text. A syntax error raises rtl::Exception with the
// message "<fileName>, línea <n>: <reason>".
DefinitionNode ReadDefinition(const QString& text, const QString& fileName);

} // namespace vcl
