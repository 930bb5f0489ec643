/*
 * Reads the constant table; indexing by enum value relies on the order category_table.h asserts.
 */
#include "core/category_record.h"

#include "core/category_table.h"

std::span<const CategoryRecord> categoryRecords() {
    return CategoryTable::categoryTable;
}

const CategoryRecord& categoryRecord(CleanupCategory category) {
    return CategoryTable::categoryTable[static_cast<int>(category)];
}
