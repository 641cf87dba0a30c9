#pragma once
// The flow entries of the customer file, as app/ puts them into the flow table
// (flow/flow.h). Everyone else calls them by their names there.

namespace orv {

void runAddressManager();

}  // namespace orv
