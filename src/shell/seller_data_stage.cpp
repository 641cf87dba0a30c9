#include "shell/seller_data_stage.h"

#include "einvoice/seller_data.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/screen_model.h"
#include "services/text/cp437.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

constexpr int kFirstRow = 3;
constexpr int kLabelWidth = 27;  // the label and its dots; "= " follows
constexpr int kQuestionRow = kFirstRow + kSellerFieldCount + 2;

// The stored text is UTF-8; the screen shows what code page 437 has of it.
std::string shown(const std::string& utf8) { return utf8AsCp437(utf8); }

std::string labelOf(int i) {
  std::string label = shown(sellerFieldLabel(static_cast<SellerField>(i)));
  if (label.size() < kLabelWidth) label += std::string(kLabelWidth - label.size(), '.');
  return label + "= ";
}

// The label on the field's row, the rest of the row blank, the cursor after it.
void labelRow(int i) {
  const int row = kFirstRow + i;
  printAt(1, row);
  say(std::string(kCols - 1, ' '));
  printAt(1, row);
  say(labelOf(i));
}

void showFields(const SellerData& data) {
  clearScreen();
  setColors(20, 3);
  printAt(1, 1);
  say(padRight(dos(" E-Rechnung: Ihre Firmendaten"), 76));
  setColors(7, 0);
  for (int i = 0; i < kSellerFieldCount; ++i) {
    labelRow(i);
    say(shown(data.fields[static_cast<std::size_t>(i)]).substr(0, kCols - 1 - kLabelWidth - 2));
  }
}

// One field typed until it is accepted.
std::string takeField(int i) {
  const auto field = static_cast<SellerField>(i);
  for (;;) {
    labelRow(i);
    // Code page 437 shows the section sign at 15h; the file keeps it as UTF-8.
    std::string typed = cp437ToUtf8(inputLineWithSectionSign());
    const std::string refusal = sellerFieldError(field, typed);
    if (refusal.empty()) return typed;
    alert(1, shown(refusal), 1, dos(" OK "));
  }
}

}  // namespace

void sellerDataStage() {
  SellerData data = readSellerData();
  showFields(data);
  setColors(15, 0);
  sayAt(1, kQuestionRow, dos("...diese Daten ändern???  (1=JA 0=NEIN) = "));
  if (inputInteger(true) == 0) return;
  setColors(7, 0);
  for (int i = 0; i < kSellerFieldCount; ++i) data.fields[static_cast<std::size_t>(i)] = takeField(i);
  writeSellerData(data);
}

}  // namespace orv
