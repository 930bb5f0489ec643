#pragma once

#include <QByteArray>

namespace Core {

// Could the property-list parser build this data without running out of stack or memory? The
// parser recurses once per nested array or dictionary and copies a binary list's shared parts
// every time they are referenced, so a small file can take it arbitrarily deep or wide. This
// answers from a quick look at the bytes alone: no more than `deepest` containers inside one
// another (the top one counts), no reference loops and, for the binary form, no more than
// `mostNodes` values once shared parts are counted at every place they are used. Data that is
// malformed in a way the look notices is refused as well; the parser would reject it anyway.
bool nestingWithinReach(const QByteArray& data, int deepest, quint64 mostNodes);

} // namespace Core
