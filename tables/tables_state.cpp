// The tables' record and its resets.
#include "tables/tables_state.h"

// Resets the shared table state by assigning default-constructed records.
TablesState tables;

void reset_tables_state() {
  // Saved because the assignment below nulls the block pointers.
  const TableBlocks blocks = tables.blocks;
  const TableSizes sizes = tables.sizes;
  tables = TablesState{};
  tables.blocks = blocks;
  tables.sizes = sizes;
}

// Assigning through the base leaves the table pointers alone.
void reset_table_counters() { static_cast<TableCounters&>(tables) = TableCounters{}; }
