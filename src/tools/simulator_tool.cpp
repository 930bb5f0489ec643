/*
 * Builds the simctl delete arguments in one place; the text for people puts xcrun before them.
 */
#include "tools/simulator_tool.h"

namespace Tools {

QStringList simulatorDeleteArguments() {
    return {QStringLiteral("simctl"), QStringLiteral("delete"), QStringLiteral("unavailable")};
}

QString simulatorDeleteCommandText() {
    return QStringLiteral("xcrun ") + simulatorDeleteArguments().join(u' ');
}

} // namespace Tools
