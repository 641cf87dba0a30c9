#pragma once
// The settings editor's stage for the seller data of e-invoices (shown only
// while e-invoicing is on), after the letterhead and in its look.
namespace orv {

// Shows the stored fields and, when the user wants, takes each one anew;
// a typed value the field refuses is named in an alert and asked again.
void sellerDataStage();

}  // namespace orv
