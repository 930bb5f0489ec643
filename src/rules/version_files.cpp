#include "rules/version_files.h"

#include <array>

namespace Rules {

bool isVersionFileName(QByteArrayView name) {
    // Asked of every file a project walk meets: most names fail on their length or first byte.
    if (name.size() < 6 || name.size() > 19)
        return false;
    const char first = name.front();
    if (first != '.' && first != 'r' && first != 'p')
        return false;
    static constexpr std::array<QByteArrayView, 7> names{
        ".python-version", ".nvmrc",     ".tool-versions",     ".sdkmanrc",
        "rust-toolchain",  "pyvenv.cfg", "rust-toolchain.toml"};
    for (const QByteArrayView known : names) {
        if (name == known)
            return true;
    }
    return false;
}

} // namespace Rules
