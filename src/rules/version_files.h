#pragma once

#include <QByteArrayView>

namespace Rules {

// The files in which version managers pin a language version for the folder they lie in and
// every folder below it (.python-version, .nvmrc, rust-toolchain, .tool-versions, …), and the
// pyvenv.cfg of a virtual environment, which names the interpreter it was made from. The project
// search and walks note them as they pass, at no extra listing.
bool isVersionFileName(QByteArrayView name);

} // namespace Rules
