/*
 * Turns symbol names into one-character strings for an icon font, using one compile-time table.
 * Lookups go through find(), and an unknown name gives an empty string rather than an error. QML
 * reaches the table through SymbolGlyphs, which can also turn a category's raw value into the
 * symbol name that glyph() expects. A build-time check ties the table to the category records.
 */
#include "symbols.h"

#include "core/category_table.h"

#include <string_view>

namespace {

// One row links a symbol name to its icon: "hammer.fill" has the material name "construction" and
// the codepoint U+EA3C. Only the codepoint decides what glyph() returns, so the two must be
// changed together.
struct SymbolEntry {
    const char* symbol;
    const char* material;
    char32_t codepoint;
};

// Codepoints from the Material Icons font of fonts-material-design-icons-iconfont.
constexpr SymbolEntry entries[] = {
    // Category icons.
    {"hammer.fill", "construction", 0xea3c},
    {"iphone.gen3", "smartphone", 0xe32c},
    {"ipad.and.iphone.slash", "phonelink_off", 0xe327},
    {"wrench.and.screwdriver.fill", "build", 0xe869},
    {"archivebox.fill", "archive", 0xe149},
    {"shippingbox.fill", "inventory_2", 0xe1a1},
    {"square.stack.3d.up.fill", "layers", 0xe53b},
    {"cube.transparent.fill", "view_in_ar", 0xe9fe},
    {"arrow.down.app.fill", "install_desktop", 0xeb71},
    {"doc.text.fill", "description", 0xe873},
    {"moon.zzz.fill", "bedtime", 0xef44},
    {"externaldrive.fill.badge.timemachine", "settings_backup_restore", 0xe8ba},
    {"cpu.fill", "memory", 0xe322},
    {"clock.arrow.circlepath", "history", 0xe889},
    {"trash.circle.fill", "delete_sweep", 0xe16c},
    {"ferry.fill", "directions_boat", 0xe532},
    // Buttons, labels and notes.
    {"dot.radiowaves.left.and.right", "sensors", 0xe51e},
    {"sparkles", "auto_awesome", 0xe65f},
    {"arrow.uturn.backward", "undo", 0xe166},
    {"arrow.clockwise", "refresh", 0xe5d5},
    {"exclamationmark.triangle.fill", "warning", 0xe002},
    {"checkmark.shield.fill", "verified_user", 0xe8e8},
    {"lock.shield", "security", 0xe32a},
    {"square.and.arrow.up", "ios_share", 0xe6b8},
    {"chevron.right", "chevron_right", 0xe5cc},
    {"arrow.up.forward.square", "open_in_new", 0xe89e},
    {"externaldrive.fill", "save", 0xe161},
    {"arrow.right.doc.on.clipboard", "drive_file_move", 0xe675},
    {"info.circle", "info_outline", 0xe88f},
    {"flame.fill", "local_fire_department", 0xef55},
    {"trash.fill", "delete", 0xe872},
    {"xmark", "close", 0xe5cd},
    {"stop.fill", "stop", 0xe047},
    {"folder", "folder_open", 0xe2c8},
    {"magnifyingglass", "search", 0xe8b6},
    {"doc.on.doc", "content_copy", 0xe14d},
    {"questionmark.circle", "help_outline", 0xe8fd},
    {"eye.slash", "visibility_off", 0xe8f5},
    {"gearshape", "settings", 0xe8b8},
    // The check box glyphs.
    {"minus", "remove", 0xe15b},
    {"checkmark", "check", 0xe5ca},
};

// Every category's icon is drawn; the records name them.
constexpr bool drawsEveryCategory() {
    // Runs in the compiler, so a category record whose symbol has no row stops the build instead
    // of showing a blank icon. It checks that direction only; rows that no category uses are fine.
    for (const CategoryRecord& record : CategoryTable::categoryTable) {
        bool drawn = false;
        // Wrapped in string_view to compare the characters; comparing the bare pointers would test
        // addresses.
        for (const SymbolEntry& entry : entries)
            drawn = drawn || std::string_view(entry.symbol) == std::string_view(record.symbol);
        if (!drawn)
            return false;
    }
    return true;
}
static_assert(drawsEveryCategory(), "a category's symbol has no glyph here");

// Exact, case-sensitive linear search in which the first match wins, so a second row with the same
// symbol would never be found. The result points into the static table and stays valid for the
// whole run.
const SymbolEntry* find(const QString& symbolName) {
    for (const auto& e : entries) {
        if (symbolName == QLatin1String(e.symbol))
            return &e;
    }
    return nullptr;
}

} // namespace

namespace SymbolTable {

QString materialName(const QString& symbolName) {
    const SymbolEntry* e = find(symbolName);
    return e ? QString::fromLatin1(e->material) : QString();
}

QString glyph(const QString& symbolName) {
    const SymbolEntry* e = find(symbolName);
    if (!e)
        return {};
    // fromUcs4() takes a pointer and a length, and the array has no terminator, so the explicit 1
    // is required.
    const char32_t cp[] = {e->codepoint};
    return QString::fromUcs4(cp, 1);
}

// Names come out in table order, category icons first.
QStringList knownSymbols() {
    QStringList names;
    for (const auto& e : entries)
        names << QString::fromLatin1(e.symbol);
    return names;
}

} // namespace SymbolTable

QString SymbolGlyphs::glyph(const QString& symbolName) const {
    return SymbolTable::glyph(symbolName);
}

// Returns the symbol's name, not its character; pass the result to glyph() to draw it. The
// optional must be tested before it is dereferenced, as a raw value may match no category.
QString SymbolGlyphs::categorySymbol(const QString& categoryRawValue) const {
    const std::optional<CleanupCategory> category = categoryFromRawValue(categoryRawValue);
    return category ? symbolName(*category) : QString();
}
