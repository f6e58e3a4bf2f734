// The reset of the tables' state: the table ends, the counters, the afns and
// the reading switches as a fresh program has them.
#pragma once

void reset_tables_state();
// Only the counters and switches kept with the tables (allocate_tables
// clears them together with the tables).
void reset_table_counters();
