#pragma once
// The printer-not-ready alert and the hand-over of a spooler's job before the
// program says that all data went to the printer.
namespace orv {

// "Ihr Drucker ist nicht betriebsbereit ..." with its one button.
void notReadyAlert();

// Hands a spooler's job over; a refusal brings the not-ready alert at once,
// and a spooler still refusing after it restarts the program (the job is kept
// for the next print). Other printers end their jobs at the main menu.
void handOverPrintJob();

}  // namespace orv
