#pragma once
// The flow entries of the books of issued invoices (the register on the
// screen, the turnover chart, the DATEV export), as app/ puts them into the
// flow table (flow/flow.h).

namespace orv {

void runOutgoingBook();
void runTurnoverChart();
void runDatevExportScreen();

}  // namespace orv
