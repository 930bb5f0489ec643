// The one translation unit that compiles toml++'s parser.
#define TOML_IMPLEMENTATION
#include "core/toml_document.h"

#include <string_view>

namespace Core {

// Sets either table or error, never both, so callers can test table alone.
TomlDocument readToml(QByteArrayView text) {
    TomlDocument document;
    // The length is passed along, so text needs no terminating null.
    toml::parse_result parsed =
        toml::parse(std::string_view(text.data(), std::size_t(text.size())));
    if (parsed) {
        // Moves the table out of the result instead of copying the whole tree.
        document.table = std::move(parsed).table();
        return document;
    }
    const toml::parse_error& error = parsed.error();
    document.error = QStringLiteral("line %1: %2")
                         .arg(error.source().begin.line)
                         .arg(QString::fromUtf8(error.description().data(),
                                                qsizetype(error.description().size())));
    return document;
}

} // namespace Core
