#pragma once
// The flow entries of the inbox of received e-invoices, as app/ puts them
// into the flow table (flow/flow.h).

namespace orv {

void runInboxScreen();

}  // namespace orv
