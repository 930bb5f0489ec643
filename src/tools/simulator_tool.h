#pragma once

#include <QString>
#include <QStringList>

// The simulator tool (the context's `simulatorControl`) deletes every unavailable simulator in
// one command; the scan names it in its note, the cleaner runs it, and a failure names it.
namespace Tools {

// The tool's arguments for that.
QStringList simulatorDeleteArguments();
// The command as a person would type it.
QString simulatorDeleteCommandText();

} // namespace Tools
