/*
 * Keeps the seller's data as fourteen text fields identified by nothing but their line in the
 * file. Reading forgives: what can't be used becomes an empty field, so the strictness sits in the
 * field rules. sellerFieldError applies these to one typed value, and missingSellerData runs the
 * same check over all fields, adding those that an e-invoice can't do without. The letter and
 * digit helpers know ASCII alone, so no result depends on the locale.
 */
#include "einvoice/seller_data.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "services/core/control.h"
#include "services/dos/atomic_file.h"
#include "services/dos/drives.h"
#include "services/text/utf8_text.h"

namespace orv {
namespace {

// More than 14 full fields ever need; a larger file is cut here, and the line
// it cuts is too long to count.
constexpr std::size_t kReadLimit = 64 * 1024;

// ISO 3166-1 alpha-2, as receivers check it.
constexpr std::string_view kCountryCodes =
    " AD AE AF AG AI AL AM AN AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BL BJ BM BN BO BQ BR"
    " BS BT BV BW BY BZ CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ DK DM DO DZ EC"
    " EE EG EH ER ES ET FI FJ FK FM FO FR GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS GT GU GW GY HK"
    " HM HN HR HT HU ID IE IL IM IN IO IQ IR IS IT JE JM JO JP KE KG KH KI KM KN KP KR KW KY KZ LA LB"
    " LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH MK ML MM MN MO MP MQ MR MS MT MU MV MW MX MY MZ"
    " NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM PN PR PS PT PW PY QA RE RO RS RU"
    " RW SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR ST SV SX SY SZ TC TD TF TG TH TJ TK TL TM TN TO"
    " TR TT TV TW TZ UA UG UM US UY UZ VA VC VE VG VI VN VU WF WS XI YE YT ZA ZM ZW ";

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string trimmed(const std::string& s) {
  auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string withoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

}  // namespace

// Lines are matched to fields by count, so a rejected line leaves its field empty but still uses
// up its place, and the later fields don't shift. Lines past the last field are dropped.
SellerData parseSellerData(const std::string& bytes) {
  SellerData data;
  std::string_view rest(bytes.data(), std::min(bytes.size(), kReadLimit));
  // A byte order mark left by an editor would otherwise become part of the first field.
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  for (std::size_t n = 0; n < data.fields.size() && !rest.empty(); ++n) {
    auto end = rest.find('\n');
    std::string line(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Counted before trimming, so blanks at the ends use up part of the 70 characters.
    long length = utf8Characters(line);
    if (length >= 0 && length <= kSellerFieldMax) data.fields[n] = trimmed(line);
  }
  return data;
}

// Values go out unescaped, so none may hold a line break: it would push the later fields down a
// line at the next reading.
std::string formatSellerData(const SellerData& data) {
  std::string out;
  for (const auto& f : data.fields) out += f + "\r\n";
  return out;
}

SellerData readSellerData() {
  std::string bytes;
  try {
    OpenedFile f = openDosPath(kSellerFile, O_RDONLY);
    if (f.fd.valid()) {
      char buf[8192];
      // The limit is tested before each read, so bytes can run past it by less than one buffer;
      // parseSellerData cuts the excess. An interrupted read is tried again.
      for (ssize_t n; bytes.size() < kReadLimit && (n = ::read(f.fd.get(), buf, sizeof buf)) != 0;) {
        if (n < 0) {
          if (errno == EINTR) continue;
          break;
        }
        bytes.append(buf, static_cast<std::size_t>(n));
      }
    }
  } catch (const Failure&) {
    bytes.clear();  // drive not ready: no seller data
  }
  return parseSellerData(bytes);
}

void writeSellerData(const SellerData& data) {
  const OpenedFile f = openDosPath(kSellerFile, O_RDONLY);  // the name on disk, whatever its case
  writeFileAtomicallyAt(f.dir_fd, f.name, formatSellerData(data));
}

// The enum value is the index, so the labels must stand in the order of SellerField, and a new
// field needs its label at the same place.
std::string sellerFieldLabel(SellerField f) {
  static const char* const kLabels[kSellerFieldCount] = {
      "Firmenname",      "Straße",  "PLZ",    "Ort",  "Land", "USt-IdNr.",    "Steuernummer",
      "Ansprechpartner", "Telefon", "E-Mail", "IBAN", "BIC",  "Kontoinhaber", "Text bei 0 % Umsatzsteuer"};
  return kLabels[static_cast<int>(f)];
}

std::string sellerCountry(const SellerData& data) {
  std::string c = data[SellerField::Country];
  if (c.empty()) return "DE";
  for (char& ch : c) ch = upper(ch);
  return c;
}

// Either case is accepted: "de" is looked up as " DE ", the way the codes stand in the list.
bool validCountryCode(const std::string& s) {
  if (s.size() != 2 || !isAsciiLetter(s[0]) || !isAsciiLetter(s[1])) return false;
  std::string code = std::string(" ") + upper(s[0]) + upper(s[1]) + " ";
  return kCountryCodes.find(code) != std::string_view::npos;
}

bool validVatId(const std::string& s) {
  if (s.size() < 4 || s.size() > 15 || !isAsciiLetter(s[0]) || !isAsciiLetter(s[1])) return false;
  // The prefix names the country of issue; Greece's is EL.
  const bool greek = upper(s[0]) == 'E' && upper(s[1]) == 'L';
  // EL is not in the country list, hence the exception; GR is, so it passes too.
  if (!greek && !validCountryCode(s.substr(0, 2))) return false;
  for (std::size_t i = 2; i < s.size(); ++i)
    if (!isAsciiLetter(s[i]) && !isAsciiDigit(s[i])) return false;
  return true;
}

// The first four characters move to the end, letters count as numbers from A = 10 to Z = 35, and
// the whole, read as one decimal number, must leave 1 when divided by 97. The remainder is taken
// at each character, since the full number would overflow an int.
bool validIban(const std::string& typed) {
  const std::string s = withoutBlanks(typed);
  if (s.size() < 15 || s.size() > 34) return false;
  if (!isAsciiLetter(s[0]) || !isAsciiLetter(s[1]) || !isAsciiDigit(s[2]) || !isAsciiDigit(s[3])) return false;
  const std::string moved = s.substr(4) + s.substr(0, 4);
  int rest = 0;
  for (char c : moved) {
    if (isAsciiDigit(c)) {
      rest = (rest * 10 + (c - '0')) % 97;
    } else if (isAsciiLetter(c)) {
      int v = upper(c) - 'A' + 10;
      // A letter adds two decimal places, hence 100: after a rest of 5, D (13) gives 513, and 513
      // mod 97 is 28.
      rest = (rest * 100 + v) % 97;
    } else {
      return false;
    }
  }
  return rest == 1;
}

bool validEmail(const std::string& s) { return s.find('@') != std::string::npos; }

std::string sellerFieldError(SellerField f, const std::string& value) {
  const std::string label = sellerFieldLabel(f);
  long length = utf8Characters(value);
  if (length < 0) return label + ": unzulässige Zeichen";
  // The 70 in the text is written out and has to follow kSellerFieldMax.
  if (length > kSellerFieldMax) return label + ": höchstens 70 Zeichen";
  if (value.empty()) return "";
  switch (f) {
    case SellerField::Country: return validCountryCode(value) ? "" : label + ": zwei Buchstaben (z.B. DE)";
    case SellerField::VatId: return validVatId(value) ? "" : label + ": zwei Buchstaben und 2 bis 13 Zeichen";
    case SellerField::Iban: return validIban(value) ? "" : label + ": Prüfziffer stimmt nicht";
    case SellerField::Email: return validEmail(value) ? "" : label + ": ohne @";
    default: return "";
  }
}

// The order of the tests matters, as alertReasonLines keeps the first three of a long list. An
// empty country is not reported, since sellerCountry puts DE for it.
std::string missingSellerData(const SellerData& data, int vat_percent) {
  std::vector<std::string> lines;
  static constexpr SellerField kNeeded[] = {SellerField::Name, SellerField::Street, SellerField::Postcode,
                                            SellerField::City};
  for (SellerField f : kNeeded)
    if (data[f].empty()) lines.push_back(sellerFieldLabel(f) + " fehlt");
  if (data[SellerField::VatId].empty() && data[SellerField::TaxNumber].empty())
    lines.push_back("USt-IdNr. oder Steuernummer fehlt");
  if (vat_percent == 0 && data[SellerField::ExemptionText].empty())
    lines.push_back(sellerFieldLabel(SellerField::ExemptionText) + " fehlt");
  // A value the editor would refuse (a file edited by hand) is as good as missing.
  for (int i = 0; i < kSellerFieldCount; ++i) {
    auto f = static_cast<SellerField>(i);
    // Empty values pass sellerFieldError, so no field is reported both as missing and as invalid.
    if (!sellerFieldError(f, data[f]).empty()) lines.push_back(sellerFieldLabel(f) + " ungültig");
  }
  return alertReasonLines(lines);
}

std::string alertReasonLines(std::vector<std::string> lines) {
  // An alert holds a few lines only.
  if (lines.size() > 4) {
    // Five reasons become the first three and the closing line; exactly four stay as they are.
    lines.resize(3);
    lines.push_back("und weitere Angaben");
  }
  std::string out;
  for (const auto& line : lines) out += (out.empty() ? "" : "|") + line;
  return out;
}

}  // namespace orv
