#pragma once

#include "core/scan_item.h"

#include <QString>
#include <QStringList>

namespace Cli {

// Command-line arguments are bytes; QCommandLineParser reads text. Each byte that is not part of
// valid UTF-8 travels as a lone surrogate (U+DC80 to U+DCFF, the form Python calls
// surrogateescape), which no valid UTF-8 can produce, so a path comes back byte for byte.
QString argumentText(const QByteArray& bytes);
FilePath argumentBytes(const QString& text);
QStringList argumentList(int argc, char** argv);

} // namespace Cli
