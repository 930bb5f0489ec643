#pragma once

// toml++ is built with exceptions off (CMake sets TOML_EXCEPTIONS=0 for every user), so a
// document that is no TOML is a value, never a throw. Its parser is compiled once, in
// toml_document.cpp.
#include <toml++/toml.h>

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace Core {

// A TOML document read whole: its table, or why the text is no TOML.
struct TomlDocument {
    std::optional<toml::table> table;
    // "line 3: …" when the text could not be read; empty otherwise.
    QString error;
};

TomlDocument readToml(QByteArrayView text);

} // namespace Core
