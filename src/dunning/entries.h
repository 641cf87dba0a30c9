#pragma once
// The flow entries of dunning and letters, as app/ puts them into the flow table
// (flow/flow.h). Everyone else calls them by their names there.

namespace orv {

void runLetterBody();
void runDunningManagement();

}  // namespace orv
