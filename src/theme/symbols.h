#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Symbol names the interface uses, drawn with the Material Icons font: the system symbol set
// does not exist on Linux.
namespace SymbolTable {

// The Material icon's name for a symbol name ("hammer.fill" -> "construction"); empty if unknown.
QString materialName(const QString& symbolName);
// The text to draw in the icon font: one private-use character; empty if unknown.
QString glyph(const QString& symbolName);
// Every symbol name the table knows, in table order.
QStringList knownSymbols();

} // namespace SymbolTable

class SymbolGlyphs : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Symbols)
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    using QObject::QObject;
    QString fontFamily() const { return QStringLiteral("Material Icons"); }
    Q_INVOKABLE QString glyph(const QString& symbolName) const;
    // A category's symbol name by its raw value ("derivedData", ...); empty for an unknown name.
    Q_INVOKABLE QString categorySymbol(const QString& categoryRawValue) const;
};
