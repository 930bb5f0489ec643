#pragma once

#include <cstddef>

// For tables with one row per case of an enum, checked when they compile: is row i the row of
// the case whose value is i? Together with a check of the table's size, a case without its row
// (or rows out of order) does not compile.
template <typename Row, typename Case, std::size_t count>
constexpr bool rowsFollowEnum(const Row (&rows)[count], Case Row::*key) {
    for (std::size_t i = 0; i < count; ++i) {
        if (static_cast<std::size_t>(rows[i].*key) != i)
            return false;
    }
    return true;
}
