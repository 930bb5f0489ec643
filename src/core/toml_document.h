#pragma once

// toml++ is included here only, so that every user builds it alike: exceptions off, so a
// document that is no TOML is a value, never a throw; its parser compiled once, in
// toml_document.cpp, not inline in every file that reads a table.
#define TOML_EXCEPTIONS 0
#define TOML_HEADER_ONLY 0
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
