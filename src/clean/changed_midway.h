#pragma once

// Not an error number of the system: part of a tree being worked on was moved or replaced
// meanwhile, so the work stopped rather than go on somewhere else.
inline constexpr int changedMidwayError = -1;
