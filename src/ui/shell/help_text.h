#pragma once

#include <QString>

namespace HelpText {

// The part of a Markdown text under the level-two heading `heading` ("## heading"), up to the
// next heading of that level or above, without the heading itself; empty when there is none.
QString section(const QString& markdown, const QString& heading);

} // namespace HelpText
