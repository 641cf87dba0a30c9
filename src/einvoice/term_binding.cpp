/*
 * Tells where the business terms of a received e-invoice (BT for a value, BG for a group) stand in
 * its XML, for the CII and UBL syntaxes. It is pure data: a row pairs an id with a path, and a
 * group's row can name a further table whose relative paths start at the group's element. So the
 * seller's country BT-40 in UBL is reached through BG-4 /cac:AccountingSupplierParty, BG-5
 * cac:Party/cac:PostalAddress and then cac:Country/cbc:IdentificationCode. The accessors at the
 * end hand out the prefixes and one Syntax for each root element. A table must be defined above
 * the one that refers to it.
 */
#include "einvoice/term_binding.h"

namespace orv {
namespace {

using V = TermValue;
using T = TermTarget;

// The prefixes are those the paths below are written with. In XML the URI identifies a namespace
// and the prefix is free, so a document may use others. A path with a new prefix needs its entry
// here. The namespaces of the two UBL root elements are not listed, because no path names those
// roots.
constexpr NamespacePrefix kNamespaces[] = {
    {"rsm", "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"},
    {"ram", "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100"},
    {"udt", "urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100"},
    {"qdt", "urn:un:unece:uncefact:data:standard:QualifiedDataType:100"},
    {"cac", "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2"},
    {"cbc", "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2"},
};

// ---- UN/CEFACT CII -------------------------------------------------------

constexpr TermRule kCiiNote[] = {{"BT-21", "ram:SubjectCode"}, {"BT-22", "ram:Content"}};
// Both ids sit one level down, in parameter elements of their own; in UBL the same two terms are
// direct children of the root.
constexpr TermRule kCiiContext[] = {{"BT-23", "ram:BusinessProcessSpecifiedDocumentContextParameter/ram:ID"},
                                    {"BT-24", "ram:GuidelineSpecifiedDocumentContextParameter/ram:ID"}};
// The date of the preceding invoice is the one path that uses the qdt prefix; the other CII date
// paths end in udt elements.
constexpr TermRule kCiiPreceding[] = {{"BT-25", "ram:IssuerAssignedID"},
                                      {"BT-26", "ram:FormattedIssueDateTime/qdt:DateTimeString", V::Date}};

// The postal address groups differ only in their ids.
#define CII_ADDRESS(a, b, c, d, e, f, g)                                                                      \
  {a, "ram:LineOne"}, {b, "ram:LineTwo"}, {c, "ram:LineThree"}, {d, "ram:CityName"}, {e, "ram:PostcodeCode"}, \
      {f, "ram:CountrySubDivisionName"}, {                                                                    \
    g, "ram:CountryID"                                                                                        \
  }
// The ids go by the macro's order: three address lines, city, postcode, subdivision, country. That
// puts BT-162 third, far from its neighbours in number. Sorted by number, BT-37 would land on
// ram:LineThree and every later id would be off by one element.
constexpr TermRule kCiiSellerAddress[] = {CII_ADDRESS("BT-35", "BT-36", "BT-162", "BT-37", "BT-38", "BT-39", "BT-40")};
constexpr TermRule kCiiBuyerAddress[] = {CII_ADDRESS("BT-50", "BT-51", "BT-163", "BT-52", "BT-53", "BT-54", "BT-55")};
constexpr TermRule kCiiTaxRepAddress[] = {CII_ADDRESS("BT-64", "BT-65", "BT-164", "BT-66", "BT-67", "BT-68", "BT-69")};
constexpr TermRule kCiiDeliveryAddress[] = {
    CII_ADDRESS("BT-75", "BT-76", "BT-165", "BT-77", "BT-78", "BT-79", "BT-80")};
#undef CII_ADDRESS

// BT-41 has two rows because CII keeps department and person in separate elements. UBL has the one
// cbc:Name for it.
constexpr TermRule kCiiSellerContact[] = {{"BT-41", "ram:DepartmentName"},
                                          {"BT-41", "ram:PersonName"},
                                          {"BT-42", "ram:TelephoneUniversalCommunication/ram:CompleteNumber"},
                                          {"BT-43", "ram:EmailURIUniversalCommunication/ram:URIID"}};
constexpr TermRule kCiiBuyerContact[] = {{"BT-56", "ram:DepartmentName"},
                                         {"BT-56", "ram:PersonName"},
                                         {"BT-57", "ram:TelephoneUniversalCommunication/ram:CompleteNumber"},
                                         {"BT-58", "ram:EmailURIUniversalCommunication/ram:URIID"}};
// An id may stand in several rows when the value can come from more than one element, as BT-29
// does here. BT-31 and BT-32 are the reverse case: one element, told apart by its schemeID, VA or
// FC. Without the conditions each of the two terms could pick up the other's number.
constexpr TermRule kCiiSeller[] = {
    {"BT-27", "ram:Name"},
    {"BT-28", "ram:SpecifiedLegalOrganization/ram:TradingBusinessName"},
    {"BT-29", "ram:ID"},
    {"BT-29", "ram:GlobalID[@schemeID]"},
    {"BT-30", "ram:SpecifiedLegalOrganization/ram:ID"},
    {"BT-31", "ram:SpecifiedTaxRegistration/ram:ID[@schemeID=VA]"},
    {"BT-32", "ram:SpecifiedTaxRegistration/ram:ID[@schemeID=FC]"},
    {"BT-33", "ram:Description"},
    {"BT-34", "ram:URIUniversalCommunication/ram:URIID"},
    {"BG-5", "ram:PostalTradeAddress", V::Text, kCiiSellerAddress},
    {"BG-6", "ram:DefinedTradeContact", V::Text, kCiiSellerContact},
};
// Unlike the seller's BT-29, the two sources of BT-46 exclude each other: the plain ram:ID has the
// condition that no ram:GlobalID with a schemeID stands beside it. The condition begins with ..
// because it is written from the ID itself and has to look at a sibling. BT-48 takes VAT as well
// as VA for the scheme.
constexpr TermRule kCiiBuyer[] = {
    {"BT-44", "ram:Name"},
    {"BT-45", "ram:SpecifiedLegalOrganization/ram:TradingBusinessName"},
    {"BT-46", "ram:ID[!../ram:GlobalID/@schemeID]"},
    {"BT-46", "ram:GlobalID[@schemeID]"},
    {"BT-47", "ram:SpecifiedLegalOrganization/ram:ID"},
    {"BT-48", "ram:SpecifiedTaxRegistration/ram:ID[@schemeID=VA|VAT]"},
    {"BT-49", "ram:URIUniversalCommunication/ram:URIID"},
    {"BG-8", "ram:PostalTradeAddress", V::Text, kCiiBuyerAddress},
    {"BG-9", "ram:DefinedTradeContact", V::Text, kCiiBuyerContact},
};
// The same pair of sources as for the buyer's BT-46, with the scheme identifier listed first; the
// condition on ram:ID keeps the two apart in either order.
constexpr TermRule kCiiPayee[] = {
    {"BT-59", "ram:Name"},
    {"BT-60", "ram:GlobalID[@schemeID]"},
    {"BT-60", "ram:ID[!../ram:GlobalID/@schemeID]"},
    {"BT-61", "ram:SpecifiedLegalOrganization/ram:ID"},
};
// The tax registration is taken without a look at its schemeID, since no second term shares the
// element here.
constexpr TermRule kCiiTaxRep[] = {
    {"BT-62", "ram:Name"},
    {"BT-63", "ram:SpecifiedTaxRegistration/ram:ID"},
    {"BG-12", "ram:PostalTradeAddress", V::Text, kCiiTaxRepAddress},
};
// The group starts at the whole transaction (see BG-13 in kCii), not at the delivery element, so
// each path spells out the way down through ram:ApplicableHeaderTradeDelivery.
constexpr TermRule kCiiDelivery[] = {
    {"BT-70", "ram:ApplicableHeaderTradeDelivery/ram:ShipToTradeParty/ram:Name"},
    {"BT-71", "ram:ApplicableHeaderTradeDelivery/ram:ShipToTradeParty/ram:ID[!../ram:GlobalID/@schemeID]"},
    {"BT-71", "ram:ApplicableHeaderTradeDelivery/ram:ShipToTradeParty/ram:GlobalID[@schemeID]"},
    {"BT-72",
     "ram:ApplicableHeaderTradeDelivery/ram:ActualDeliverySupplyChainEvent/ram:OccurrenceDateTime/udt:DateTimeString",
     V::Date},
    {"BG-15", "ram:ApplicableHeaderTradeDelivery/ram:ShipToTradeParty/ram:PostalTradeAddress", V::Text,
     kCiiDeliveryAddress},
};
// CII wraps a date in an element of its own below the named one, so the paths go down to
// udt:DateTimeString, where the characters are. V::Date marks the value as a date, not plain text.
constexpr TermRule kCiiPeriod[] = {{"BT-73", "ram:StartDateTime/udt:DateTimeString", V::Date},
                                   {"BT-74", "ram:EndDateTime/udt:DateTimeString", V::Date}};
// An account can be given as an IBAN or as a proprietary number, and both are BT-84. The BIC is
// not inside the account but in an element next to it, so BT-86 first steps up to the payment
// means.
constexpr TermRule kCiiAccount[] = {
    {"BT-84", "ram:ProprietaryID"},
    {"BT-84", "ram:IBANID"},
    {"BT-85", "ram:AccountName"},
    {"BT-86", "../ram:PayeeSpecifiedCreditorFinancialInstitution/ram:BICID"},
};
constexpr TermRule kCiiCard[] = {{"BT-87", "ram:ID"}, {"BT-88", "ram:CardholderName"}};
// These paths start one level higher than the other payment groups, at the settlement, because
// BG-19 is bound to ".." in kCiiPayment. That is why BT-91 has to go down into the payment means
// again, while BT-89 and BT-90 come from elements beside them.
constexpr TermRule kCiiDirectDebit[] = {
    {"BT-89", "ram:SpecifiedTradePaymentTerms/ram:DirectDebitMandateID"},
    {"BT-90", "ram:CreditorReferenceID"},
    {"BT-91", "ram:SpecifiedTradeSettlementPaymentMeans/ram:PayerPartyDebtorFinancialAccount/ram:IBANID"},
};
// The fields are given by position, so the defaults {}, T::Here and TermSpecial::None are written
// out just to reach the last flag, which is set for BT-81 and BT-82 alone. BT-83 and BG-19 step up
// with .. since their data lies in the settlement, outside the payment means.
constexpr TermRule kCiiPayment[] = {
    {"BT-81", "ram:TypeCode", V::Text, {}, T::Here, TermSpecial::None, true},
    {"BT-82", "ram:Information", V::Text, {}, T::Here, TermSpecial::None, true},
    {"BT-83", "../ram:PaymentReference"},
    {"BG-17", "ram:PayeePartyCreditorFinancialAccount", V::Text, kCiiAccount},
    {"BG-18", "ram:ApplicableTradeSettlementFinancialCard", V::Text, kCiiCard},
    {"BG-19", "..", V::Text, kCiiDirectDebit},
};
#define CII_ALLOWANCE(a, b, c, d, e, f, g)                                                                 \
  {a, "ram:ActualAmount"}, {b, "ram:BasisAmount"}, {c, "ram:CalculationPercent"},                          \
      {d, "ram:CategoryTradeTax/ram:CategoryCode"}, {e, "ram:CategoryTradeTax/ram:RateApplicablePercent"}, \
      {f, "ram:Reason"}, {                                                                                 \
    g, "ram:ReasonCode"                                                                                    \
  }
// Allowances and charges have the same shape and differ in their ids. Which of the two an element
// is was settled before this table is entered, by the ChargeIndicator condition on BG-20 and BG-21
// in kCii, so it isn't tested again here.
constexpr TermRule kCiiAllowance[] = {CII_ALLOWANCE("BT-92", "BT-93", "BT-94", "BT-95", "BT-96", "BT-97", "BT-98")};
constexpr TermRule kCiiCharge[] = {CII_ALLOWANCE("BT-99", "BT-100", "BT-101", "BT-102", "BT-103", "BT-104", "BT-105")};
#undef CII_ALLOWANCE
// BT-110 and BT-111 read the same element, ram:TaxTotalAmount, and are told apart by the value
// kind alone: DocumentAmount for the first, TaxAmount for the second. With plain text for both,
// the two terms could not be distinguished.
constexpr TermRule kCiiTotals[] = {
    {"BT-106", "ram:LineTotalAmount"},
    {"BT-107", "ram:AllowanceTotalAmount"},
    {"BT-108", "ram:ChargeTotalAmount"},
    {"BT-109", "ram:TaxBasisTotalAmount"},
    {"BT-110", "ram:TaxTotalAmount", V::DocumentAmount},
    {"BT-111", "ram:TaxTotalAmount", V::TaxAmount},
    {"BT-112", "ram:GrandTotalAmount"},
    {"BT-113", "ram:TotalPrepaidAmount"},
    {"BT-114", "ram:RoundingAmount"},
    {"BT-115", "ram:DuePayableAmount"},
};
// In CII the category and rate lie directly beside the amounts; UBL puts them one level down in
// cac:TaxCategory. The same ram:ApplicableTradeTax elements also supply BT-7 and BT-8 in kCii.
constexpr TermRule kCiiVat[] = {
    {"BT-116", "ram:BasisAmount"},           {"BT-117", "ram:CalculatedAmount"}, {"BT-118", "ram:CategoryCode"},
    {"BT-119", "ram:RateApplicablePercent"}, {"BT-120", "ram:ExemptionReason"},  {"BT-121", "ram:ExemptionReasonCode"},
};
// ram:AdditionalReferencedDocument serves three purposes, told apart by its type code: BT-17 takes
// 50 and BT-18 takes 130, both in kCii, and BT-122 takes 916. The type code is a sibling of the
// ID, hence the .. inside the condition. BT-125 gives the file name of the embedded object, not
// its content.
constexpr TermRule kCiiAttachment[] = {
    {"BT-122", "ram:IssuerAssignedID[../ram:TypeCode=916]"},
    {"BT-123", "ram:Name"},
    {"BT-124", "ram:URIID"},
    {"BT-125", "ram:AttachmentBinaryObject/@filename"},
};
constexpr TermRule kCiiLinePeriod[] = {{"BT-134", "ram:StartDateTime/udt:DateTimeString", V::Date},
                                       {"BT-135", "ram:EndDateTime/udt:DateTimeString", V::Date}};
#define CII_LINE_ALLOWANCE(a, b, c, d, e)                                                              \
  {a, "ram:ActualAmount"}, {b, "ram:BasisAmount"}, {c, "ram:CalculationPercent"}, {d, "ram:Reason"}, { \
    e, "ram:ReasonCode"                                                                                \
  }
// A line's allowance has no category or rate of its own here, unlike the document's; those of the
// line come from BG-30.
constexpr TermRule kCiiLineAllowance[] = {CII_LINE_ALLOWANCE("BT-136", "BT-137", "BT-138", "BT-139", "BT-140")};
constexpr TermRule kCiiLineCharge[] = {CII_LINE_ALLOWANCE("BT-141", "BT-142", "BT-143", "BT-144", "BT-145")};
#undef CII_LINE_ALLOWANCE
// Gross and net price are separate elements, so the group is bound to the agreement above both.
// The base quantity can stand in either, which the two full paths joined by || express, gross
// price first. BT-150 must list the same two in the same order as BT-149, or a quantity could be
// shown with the unit of the other price.
constexpr TermRule kCiiPrice[] = {
    {"BT-146", "ram:NetPriceProductTradePrice/ram:ChargeAmount"},
    {"BT-147", "ram:GrossPriceProductTradePrice/ram:AppliedTradeAllowanceCharge/ram:ActualAmount"},
    {"BT-148", "ram:GrossPriceProductTradePrice/ram:ChargeAmount"},
    {"BT-149", "ram:GrossPriceProductTradePrice/ram:BasisQuantity || ram:NetPriceProductTradePrice/ram:BasisQuantity"},
    {"BT-150",
     "ram:GrossPriceProductTradePrice/ram:BasisQuantity/@unitCode || "
     "ram:NetPriceProductTradePrice/ram:BasisQuantity/@unitCode"},
};
constexpr TermRule kCiiLineVat[] = {{"BT-151", "ram:CategoryCode"}, {"BT-152", "ram:RateApplicablePercent"}};
constexpr TermRule kCiiAttribute[] = {{"BT-160", "ram:Description"}, {"BT-161", "ram:Value"}};
// BG-32 makes this the deepest nesting of the tables: an attribute's name BT-160 is reached
// through BG-25, BG-31 and BG-32.
constexpr TermRule kCiiItem[] = {
    {"BT-153", "ram:Name"},
    {"BT-154", "ram:Description"},
    {"BT-155", "ram:SellerAssignedID"},
    {"BT-156", "ram:BuyerAssignedID"},
    {"BT-157", "ram:GlobalID"},
    {"BT-158", "ram:DesignatedProductClassification/ram:ClassCode"},
    {"BT-159", "ram:OriginTradeCountry/ram:ID"},
    {"BG-32", "ram:ApplicableProductCharacteristic", V::Text, kCiiAttribute},
};
// The paths start at one line item. BT-129 and BT-130 are the text and the unitCode attribute of
// the same element, and BG-27 and BG-28 split the same element by its indicator, as at document
// level. The condition on type code 130 lets BT-128 pass over other documents referred to by the
// line.
constexpr TermRule kCiiLine[] = {
    {"BT-126", "ram:AssociatedDocumentLineDocument/ram:LineID"},
    {"BT-127", "ram:AssociatedDocumentLineDocument/ram:IncludedNote/ram:Content"},
    {"BT-128",
     "ram:SpecifiedLineTradeSettlement/ram:AdditionalReferencedDocument/ram:IssuerAssignedID[../ram:TypeCode=130]"},
    {"BT-129", "ram:SpecifiedLineTradeDelivery/ram:BilledQuantity"},
    {"BT-130", "ram:SpecifiedLineTradeDelivery/ram:BilledQuantity/@unitCode"},
    {"BT-131",
     "ram:SpecifiedLineTradeSettlement/ram:SpecifiedTradeSettlementLineMonetarySummation/ram:LineTotalAmount"},
    {"BT-132", "ram:SpecifiedLineTradeAgreement/ram:BuyerOrderReferencedDocument/ram:LineID"},
    {"BT-133", "ram:SpecifiedLineTradeSettlement/ram:ReceivableSpecifiedTradeAccountingAccount/ram:ID"},
    {"BG-26", "ram:SpecifiedLineTradeSettlement/ram:BillingSpecifiedPeriod", V::Text, kCiiLinePeriod},
    {"BG-27",
     "ram:SpecifiedLineTradeSettlement/ram:SpecifiedTradeAllowanceCharge[ram:ChargeIndicator/udt:Indicator=false]",
     V::Text, kCiiLineAllowance},
    {"BG-28",
     "ram:SpecifiedLineTradeSettlement/ram:SpecifiedTradeAllowanceCharge[ram:ChargeIndicator/udt:Indicator=true]",
     V::Text, kCiiLineCharge},
    {"BG-29", "ram:SpecifiedLineTradeAgreement", V::Text, kCiiPrice},
    {"BG-30", "ram:SpecifiedLineTradeSettlement/ram:ApplicableTradeTax", V::Text, kCiiLineVat},
    {"BG-31", "ram:SpecifiedTradeProduct", V::Text, kCiiItem},
};

// These are joined to the rest of a path as adjacent string literals. Each ends in a slash, so
// what follows must not begin with one: CII_SETTLEMENT "ram:TaxCurrencyCode" gives
// /rsm:SupplyChainTradeTransaction/ram:ApplicableHeaderTradeSettlement/ram:TaxCurrencyCode.
#define CII_TX "/rsm:SupplyChainTradeTransaction/"
#define CII_AGREEMENT CII_TX "ram:ApplicableHeaderTradeAgreement/"
#define CII_DELIVERY CII_TX "ram:ApplicableHeaderTradeDelivery/"
#define CII_SETTLEMENT CII_TX "ram:ApplicableHeaderTradeSettlement/"
// The top table of CII; its paths begin with a slash and start below the root element. Elements
// that may repeat get special value kinds: the tax point date BT-7 stands in each VAT group, hence
// DistinctDates, and BT-9 and BT-20 join what several payment terms hold. Four groups have a
// target of their own (allowances, charges, VAT, lines), the others stay at T::Here. BG-13 writes
// its path out because CII_TX would leave a slash at its end.
constexpr TermRule kCii[] = {
    {"BT-1", "/rsm:ExchangedDocument/ram:ID"},
    {"BT-2", "/rsm:ExchangedDocument/ram:IssueDateTime/udt:DateTimeString", V::Date},
    {"BT-3", "/rsm:ExchangedDocument/ram:TypeCode"},
    {"BT-5", CII_SETTLEMENT "ram:InvoiceCurrencyCode"},
    {"BT-6", CII_SETTLEMENT "ram:TaxCurrencyCode"},
    {"BT-7", CII_SETTLEMENT "ram:ApplicableTradeTax/ram:TaxPointDate/udt:DateString", V::DistinctDates},
    {"BT-8", CII_SETTLEMENT "ram:ApplicableTradeTax/ram:DueDateTypeCode"},
    {"BT-9", CII_SETTLEMENT "ram:SpecifiedTradePaymentTerms/ram:DueDateDateTime/udt:DateTimeString", V::JoinedDates},
    {"BT-10", CII_AGREEMENT "ram:BuyerReference"},
    {"BT-11", CII_AGREEMENT "ram:SpecifiedProcuringProject/ram:ID"},
    {"BT-12", CII_AGREEMENT "ram:ContractReferencedDocument/ram:IssuerAssignedID"},
    {"BT-13", CII_AGREEMENT "ram:BuyerOrderReferencedDocument/ram:IssuerAssignedID"},
    {"BT-14", CII_AGREEMENT "ram:SellerOrderReferencedDocument/ram:IssuerAssignedID"},
    {"BT-15", CII_DELIVERY "ram:ReceivingAdviceReferencedDocument/ram:IssuerAssignedID"},
    {"BT-16", CII_DELIVERY "ram:DespatchAdviceReferencedDocument/ram:IssuerAssignedID"},
    {"BT-17", CII_AGREEMENT "ram:AdditionalReferencedDocument/ram:IssuerAssignedID[../ram:TypeCode=50]"},
    {"BT-18", CII_AGREEMENT "ram:AdditionalReferencedDocument/ram:IssuerAssignedID[../ram:TypeCode=130]"},
    {"BT-19", CII_SETTLEMENT "ram:ReceivableSpecifiedTradeAccountingAccount/ram:ID"},
    {"BT-20", CII_SETTLEMENT "ram:SpecifiedTradePaymentTerms/ram:Description", V::JoinedText},
    {"BG-1", "/rsm:ExchangedDocument/ram:IncludedNote", V::Text, kCiiNote},
    {"BG-2", "/rsm:ExchangedDocumentContext", V::Text, kCiiContext},
    {"BG-3", CII_SETTLEMENT "ram:InvoiceReferencedDocument", V::Text, kCiiPreceding},
    {"BG-4", CII_AGREEMENT "ram:SellerTradeParty", V::Text, kCiiSeller},
    {"BG-7", CII_AGREEMENT "ram:BuyerTradeParty", V::Text, kCiiBuyer},
    {"BG-10", CII_SETTLEMENT "ram:PayeeTradeParty", V::Text, kCiiPayee},
    {"BG-11", CII_AGREEMENT "ram:SellerTaxRepresentativeTradeParty", V::Text, kCiiTaxRep},
    {"BG-13", "/rsm:SupplyChainTradeTransaction", V::Text, kCiiDelivery},
    {"BG-14", CII_SETTLEMENT "ram:BillingSpecifiedPeriod", V::Text, kCiiPeriod},
    {"BG-16", CII_SETTLEMENT "ram:SpecifiedTradeSettlementPaymentMeans", V::Text, kCiiPayment, T::Here,
     TermSpecial::PaymentMeans},
    {"BG-20", CII_SETTLEMENT "ram:SpecifiedTradeAllowanceCharge[ram:ChargeIndicator/udt:Indicator=false]", V::Text,
     kCiiAllowance, T::Allowances},
    {"BG-21", CII_SETTLEMENT "ram:SpecifiedTradeAllowanceCharge[ram:ChargeIndicator/udt:Indicator=true]", V::Text,
     kCiiCharge, T::Charges},
    {"BG-22", CII_SETTLEMENT "ram:SpecifiedTradeSettlementHeaderMonetarySummation", V::Text, kCiiTotals},
    {"BG-23", CII_SETTLEMENT "ram:ApplicableTradeTax", V::Text, kCiiVat, T::Vat},
    {"BG-24", CII_AGREEMENT "ram:AdditionalReferencedDocument", V::Text, kCiiAttachment},
    {"BG-25", CII_TX "ram:IncludedSupplyChainTradeLineItem", V::Text, kCiiLine, T::Lines},
};
#undef CII_TX
#undef CII_AGREEMENT
#undef CII_DELIVERY
#undef CII_SETTLEMENT

// ---- UBL 2.1 Invoice and CreditNote --------------------------------------

constexpr TermRule kUblContext[] = {{"BT-23", "cbc:ProfileID"}, {"BT-24", "cbc:CustomizationID"}};
// UBL dates are the text of the element itself, so no further step down is needed as in CII.
constexpr TermRule kUblPreceding[] = {{"BT-25", "cbc:ID"}, {"BT-26", "cbc:IssueDate", V::Date}};
#define UBL_ADDRESS(a, b, c, d, e, f, g)                                                                        \
  {a, "cbc:StreetName"}, {b, "cbc:AdditionalStreetName"}, {c, "cac:AddressLine/cbc:Line"}, {d, "cbc:CityName"}, \
      {e, "cbc:PostalZone"}, {f, "cbc:CountrySubentity"}, {                                                     \
    g, "cac:Country/cbc:IdentificationCode"                                                                     \
  }
// UBL_ADDRESS takes its arguments in the same order as CII_ADDRESS, so the id lists of both
// syntaxes can be compared one to one. The third address line is the odd one out, as it sits in an
// element of its own, cac:AddressLine.
constexpr TermRule kUblSellerAddress[] = {UBL_ADDRESS("BT-35", "BT-36", "BT-162", "BT-37", "BT-38", "BT-39", "BT-40")};
constexpr TermRule kUblBuyerAddress[] = {UBL_ADDRESS("BT-50", "BT-51", "BT-163", "BT-52", "BT-53", "BT-54", "BT-55")};
constexpr TermRule kUblTaxRepAddress[] = {UBL_ADDRESS("BT-64", "BT-65", "BT-164", "BT-66", "BT-67", "BT-68", "BT-69")};
constexpr TermRule kUblDeliveryAddress[] = {
    UBL_ADDRESS("BT-75", "BT-76", "BT-165", "BT-77", "BT-78", "BT-79", "BT-80")};
#undef UBL_ADDRESS
constexpr TermRule kUblSellerContact[] = {
    {"BT-41", "cbc:Name"}, {"BT-42", "cbc:Telephone"}, {"BT-43", "cbc:ElectronicMail"}};
constexpr TermRule kUblBuyerContact[] = {
    {"BT-56", "cbc:Name"}, {"BT-57", "cbc:Telephone"}, {"BT-58", "cbc:ElectronicMail"}};
// Seller and buyer elements wrap a cac:Party, so the paths begin with it. BT-29 leaves out the
// identifier with the scheme SEPA, because that one is the creditor identifier BT-90, read from
// the same place in kUblDirectDebit. BT-31 and BT-32 share cac:PartyTaxScheme and are parted by
// its scheme being VAT or not.
constexpr TermRule kUblSeller[] = {
    {"BT-27", "cac:Party/cac:PartyLegalEntity/cbc:RegistrationName"},
    {"BT-28", "cac:Party/cac:PartyName/cbc:Name"},
    {"BT-29", "cac:Party/cac:PartyIdentification/cbc:ID[!@schemeID=SEPA]"},
    {"BT-30", "cac:Party/cac:PartyLegalEntity/cbc:CompanyID"},
    {"BT-31", "cac:Party/cac:PartyTaxScheme[cac:TaxScheme/cbc:ID=VAT]/cbc:CompanyID"},
    {"BT-32", "cac:Party/cac:PartyTaxScheme[cac:TaxScheme/cbc:ID!=VAT]/cbc:CompanyID"},
    {"BT-33", "cac:Party/cac:PartyLegalEntity/cbc:CompanyLegalForm"},
    {"BT-34", "cac:Party/cbc:EndpointID"},
    {"BG-5", "cac:Party/cac:PostalAddress", V::Text, kUblSellerAddress},
    {"BG-6", "cac:Party/cac:Contact", V::Text, kUblSellerContact},
};
// BT-46 needs no SEPA condition like the seller's BT-29: no other term reads the buyer's
// identifiers.
constexpr TermRule kUblBuyer[] = {
    {"BT-44", "cac:Party/cac:PartyLegalEntity/cbc:RegistrationName"},
    {"BT-45", "cac:Party/cac:PartyName/cbc:Name"},
    {"BT-46", "cac:Party/cac:PartyIdentification/cbc:ID"},
    {"BT-47", "cac:Party/cac:PartyLegalEntity/cbc:CompanyID"},
    {"BT-48", "cac:Party/cac:PartyTaxScheme[cac:TaxScheme/cbc:ID=VAT]/cbc:CompanyID"},
    {"BT-49", "cac:Party/cbc:EndpointID"},
    {"BG-8", "cac:Party/cac:PostalAddress", V::Text, kUblBuyerAddress},
    {"BG-9", "cac:Party/cac:Contact", V::Text, kUblBuyerContact},
};
// cac:PayeeParty is itself the party, so there is no cac:Party step as with seller and buyer; the
// same holds for the tax representative. The SEPA identifier is left out here too, as BT-90 may
// come from the payee.
constexpr TermRule kUblPayee[] = {
    {"BT-59", "cac:PartyName/cbc:Name"},
    {"BT-60", "cac:PartyIdentification/cbc:ID[!@schemeID=SEPA]"},
    {"BT-61", "cac:PartyLegalEntity/cbc:CompanyID"},
};
constexpr TermRule kUblTaxRep[] = {
    {"BT-62", "cac:PartyName/cbc:Name"},
    {"BT-63", "cac:PartyTaxScheme[cac:TaxScheme/cbc:ID=VAT]/cbc:CompanyID"},
    {"BG-12", "cac:PostalAddress", V::Text, kUblTaxRepAddress},
};
// Name, location and date are all below cac:Delivery, so this group can start there, unlike its
// CII counterpart. The address belongs to the location, not to the party.
constexpr TermRule kUblDelivery[] = {
    {"BT-70", "cac:DeliveryParty/cac:PartyName/cbc:Name"},
    {"BT-71", "cac:DeliveryLocation/cbc:ID"},
    {"BT-72", "cbc:ActualDeliveryDate", V::Date},
    {"BG-15", "cac:DeliveryLocation/cac:Address", V::Text, kUblDeliveryAddress},
};
constexpr TermRule kUblPeriod[] = {{"BT-73", "cbc:StartDate", V::Date}, {"BT-74", "cbc:EndDate", V::Date}};
// The bank's identifier is inside the account here, so BT-86 needs no step up as in kCiiAccount.
constexpr TermRule kUblAccount[] = {
    {"BT-84", "cbc:ID"}, {"BT-85", "cbc:Name"}, {"BT-86", "cac:FinancialInstitutionBranch/cbc:ID"}};
constexpr TermRule kUblCard[] = {{"BT-87", "cbc:PrimaryAccountNumberID"}, {"BT-88", "cbc:HolderName"}};
// The group starts at the mandate, but the creditor identifier is kept with a party. Its two rows
// therefore begin with a slash and search from the document's root, first at the payee, then at
// the seller.
constexpr TermRule kUblDirectDebit[] = {
    {"BT-89", "cbc:ID"},
    {"BT-90", "/cac:PayeeParty/cac:PartyIdentification/cbc:ID[@schemeID=SEPA]"},
    {"BT-90", "/cac:AccountingSupplierParty/cac:Party/cac:PartyIdentification/cbc:ID[@schemeID=SEPA]"},
    {"BT-91", "cac:PayerFinancialAccount/cbc:ID"},
};
// Code and text of the payment means are one element: BT-82 is the name attribute of BT-81's. The
// two carry the same last flag as in kCiiPayment.
constexpr TermRule kUblPayment[] = {
    {"BT-81", "cbc:PaymentMeansCode", V::Text, {}, T::Here, TermSpecial::None, true},
    {"BT-82", "cbc:PaymentMeansCode/@name", V::Text, {}, T::Here, TermSpecial::None, true},
    {"BT-83", "cbc:PaymentID"},
    {"BG-17", "cac:PayeeFinancialAccount", V::Text, kUblAccount},
    {"BG-18", "cac:CardAccount", V::Text, kUblCard},
    {"BG-19", "cac:PaymentMandate", V::Text, kUblDirectDebit},
};
#define UBL_ALLOWANCE(a, b, c, d, e, f, g)                                                         \
  {a, "cbc:Amount"}, {b, "cbc:BaseAmount"}, {c, "cbc:MultiplierFactorNumeric"},                    \
      {d, "cac:TaxCategory[cac:TaxScheme/cbc:ID=VAT]/cbc:ID"}, {e, "cac:TaxCategory/cbc:Percent"}, \
      {f, "cbc:AllowanceChargeReason"}, {                                                          \
    g, "cbc:AllowanceChargeReasonCode"                                                             \
  }
// The indicator was already tested by the group rows in kUbl, as in CII, so allowances and charges
// can share one layout.
constexpr TermRule kUblAllowance[] = {UBL_ALLOWANCE("BT-92", "BT-93", "BT-94", "BT-95", "BT-96", "BT-97", "BT-98")};
constexpr TermRule kUblCharge[] = {UBL_ALLOWANCE("BT-99", "BT-100", "BT-101", "BT-102", "BT-103", "BT-104", "BT-105")};
#undef UBL_ALLOWANCE
// cac:TaxTotal stands beside the totals element, not inside it, so BT-110 and BT-111 start from
// the root. As in CII they share one path and differ in the value kind.
constexpr TermRule kUblTotals[] = {
    {"BT-106", "cbc:LineExtensionAmount"},
    {"BT-107", "cbc:AllowanceTotalAmount"},
    {"BT-108", "cbc:ChargeTotalAmount"},
    {"BT-109", "cbc:TaxExclusiveAmount"},
    {"BT-110", "/cac:TaxTotal/cbc:TaxAmount", V::DocumentAmount},
    {"BT-111", "/cac:TaxTotal/cbc:TaxAmount", V::TaxAmount},
    {"BT-112", "cbc:TaxInclusiveAmount"},
    {"BT-113", "cbc:PrepaidAmount"},
    {"BT-114", "cbc:PayableRoundingAmount"},
    {"BT-115", "cbc:PayableAmount"},
};
constexpr TermRule kUblVat[] = {
    {"BT-116", "cbc:TaxableAmount"},
    {"BT-117", "cbc:TaxAmount"},
    {"BT-118", "cac:TaxCategory[cac:TaxScheme/cbc:ID=VAT]/cbc:ID"},
    {"BT-119", "cac:TaxCategory/cbc:Percent"},
    {"BT-120", "cac:TaxCategory/cbc:TaxExemptionReason"},
    {"BT-121", "cac:TaxCategory/cbc:TaxExemptionReasonCode"},
};
// The document type is tested on the group's row in kUbl, which leaves out type 50, and not on
// BT-122 as in CII.
constexpr TermRule kUblAttachment[] = {
    {"BT-122", "cbc:ID"},
    {"BT-123", "cbc:DocumentDescription"},
    {"BT-124", "cac:Attachment/cac:ExternalReference/cbc:URI"},
    {"BT-125", "cac:Attachment/cbc:EmbeddedDocumentBinaryObject/@filename"},
};
constexpr TermRule kUblLinePeriod[] = {{"BT-134", "cbc:StartDate", V::Date}, {"BT-135", "cbc:EndDate", V::Date}};
#define UBL_LINE_ALLOWANCE(a, b, c, d, e)                                                                           \
  {a, "cbc:Amount"}, {b, "cbc:BaseAmount"}, {c, "cbc:MultiplierFactorNumeric"}, {d, "cbc:AllowanceChargeReason"}, { \
    e, "cbc:AllowanceChargeReasonCode"                                                                              \
  }
constexpr TermRule kUblLineAllowance[] = {UBL_LINE_ALLOWANCE("BT-136", "BT-137", "BT-138", "BT-139", "BT-140")};
constexpr TermRule kUblLineCharge[] = {UBL_LINE_ALLOWANCE("BT-141", "BT-142", "BT-143", "BT-144", "BT-145")};
#undef UBL_LINE_ALLOWANCE
// UBL has no element for the gross price: it is the base amount of the price's allowance, and the
// discount is that allowance's amount. Both rows need the same condition so that they read the
// same kind of entry.
constexpr TermRule kUblPrice[] = {
    {"BT-146", "cbc:PriceAmount"},
    {"BT-147", "cac:AllowanceCharge[cbc:ChargeIndicator=false]/cbc:Amount"},
    {"BT-148", "cac:AllowanceCharge[cbc:ChargeIndicator=false]/cbc:BaseAmount"},
    {"BT-149", "cbc:BaseQuantity"},
    {"BT-150", "cbc:BaseQuantity/@unitCode"},
};
constexpr TermRule kUblLineVat[] = {{"BT-151", "cbc:ID"}, {"BT-152", "cbc:Percent"}};
constexpr TermRule kUblAttribute[] = {{"BT-160", "cbc:Name"}, {"BT-161", "cbc:Value"}};
// The VAT category is also inside cac:Item, but it is a group of its own, BG-30, and is bound in
// kUblLine.
constexpr TermRule kUblItem[] = {
    {"BT-153", "cbc:Name"},
    {"BT-154", "cbc:Description"},
    {"BT-155", "cac:SellersItemIdentification/cbc:ID"},
    {"BT-156", "cac:BuyersItemIdentification/cbc:ID"},
    {"BT-157", "cac:StandardItemIdentification/cbc:ID"},
    {"BT-158", "cac:CommodityClassification/cbc:ItemClassificationCode"},
    {"BT-159", "cac:OriginCountry/cbc:IdentificationCode"},
    {"BG-32", "cac:AdditionalItemProperty", V::Text, kUblAttribute},
};
// One table serves the lines of invoices and credit notes. The single difference, the name of the
// quantity element, is covered by the alternatives joined with |, and BT-130 has to repeat them to
// read the unit from the same element.
constexpr TermRule kUblLine[] = {
    {"BT-126", "cbc:ID"},
    {"BT-127", "cbc:Note"},
    {"BT-128", "cac:DocumentReference[cbc:DocumentTypeCode=130]/cbc:ID"},
    {"BT-129", "cbc:InvoicedQuantity|cbc:CreditedQuantity"},
    {"BT-130", "cbc:InvoicedQuantity|cbc:CreditedQuantity/@unitCode"},
    {"BT-131", "cbc:LineExtensionAmount"},
    {"BT-132", "cac:OrderLineReference/cbc:LineID"},
    {"BT-133", "cbc:AccountingCost"},
    {"BG-26", "cac:InvoicePeriod", V::Text, kUblLinePeriod},
    {"BG-27", "cac:AllowanceCharge[cbc:ChargeIndicator=false]", V::Text, kUblLineAllowance},
    {"BG-28", "cac:AllowanceCharge[cbc:ChargeIndicator=true]", V::Text, kUblLineCharge},
    {"BG-29", "cac:Price", V::Text, kUblPrice},
    {"BG-30", "cac:Item/cac:ClassifiedTaxCategory", V::Text, kUblLineVat},
    {"BG-31", "cac:Item", V::Text, kUblItem},
};
// The top table for both UBL documents. A leading slash means below the root, whose name appears
// in no path, and where element names differ (type code, lines) both stand joined by |. BT-9 has
// two whole paths joined by ||, each with its own slash. BG-2 is bound to the root itself, as its
// two ids lie directly there. BG-1 has no child table: a UBL note is a single text without
// separate elements for BT-21 and BT-22, so TermSpecial::UblNotes marks it for handling of its
// own.
constexpr TermRule kUbl[] = {
    {"BT-1", "/cbc:ID"},
    {"BT-2", "/cbc:IssueDate", V::Date},
    {"BT-3", "/cbc:InvoiceTypeCode|cbc:CreditNoteTypeCode"},
    {"BT-5", "/cbc:DocumentCurrencyCode"},
    {"BT-6", "/cbc:TaxCurrencyCode"},
    {"BT-7", "/cbc:TaxPointDate", V::Date},
    {"BT-8", "/cac:InvoicePeriod/cbc:DescriptionCode"},
    {"BT-9", "/cbc:DueDate || /cac:PaymentMeans/cbc:PaymentDueDate", V::Date},
    {"BT-10", "/cbc:BuyerReference"},
    {"BT-11", "/cac:ProjectReference/cbc:ID"},
    {"BT-12", "/cac:ContractDocumentReference/cbc:ID"},
    {"BT-13", "/cac:OrderReference/cbc:ID"},
    {"BT-14", "/cac:OrderReference/cbc:SalesOrderID"},
    {"BT-15", "/cac:ReceiptDocumentReference/cbc:ID"},
    {"BT-16", "/cac:DespatchDocumentReference/cbc:ID"},
    {"BT-17", "/cac:OriginatorDocumentReference/cbc:ID"},
    {"BT-18", "/cac:AdditionalDocumentReference[cbc:DocumentTypeCode=130]/cbc:ID"},
    {"BT-19", "/cbc:AccountingCost"},
    {"BT-20", "/cac:PaymentTerms/cbc:Note"},
    {"BG-1", "/cbc:Note", V::Text, {}, T::Here, TermSpecial::UblNotes},
    {"BG-2", "/", V::Text, kUblContext},
    {"BG-3", "/cac:BillingReference/cac:InvoiceDocumentReference", V::Text, kUblPreceding},
    {"BG-4", "/cac:AccountingSupplierParty", V::Text, kUblSeller},
    {"BG-7", "/cac:AccountingCustomerParty", V::Text, kUblBuyer},
    {"BG-10", "/cac:PayeeParty", V::Text, kUblPayee},
    {"BG-11", "/cac:TaxRepresentativeParty", V::Text, kUblTaxRep},
    {"BG-13", "/cac:Delivery", V::Text, kUblDelivery},
    {"BG-14", "/cac:InvoicePeriod", V::Text, kUblPeriod},
    {"BG-16", "/cac:PaymentMeans", V::Text, kUblPayment, T::Here, TermSpecial::PaymentMeans},
    {"BG-20", "/cac:AllowanceCharge[cbc:ChargeIndicator=false]", V::Text, kUblAllowance, T::Allowances},
    {"BG-21", "/cac:AllowanceCharge[cbc:ChargeIndicator=true]", V::Text, kUblCharge, T::Charges},
    {"BG-22", "/cac:LegalMonetaryTotal", V::Text, kUblTotals},
    {"BG-23", "/cac:TaxTotal/cac:TaxSubtotal", V::Text, kUblVat, T::Vat},
    {"BG-24", "/cac:AdditionalDocumentReference[!cbc:DocumentTypeCode=50]", V::Text, kUblAttachment},
    {"BG-25", "/cac:InvoiceLine|cac:CreditNoteLine", V::Text, kUblLine, T::Lines},
};

// Root element name, its namespace and the top table. The namespace is the one that kNamespaces
// gives to rsm, so the two strings must stay equal.
constexpr Syntax kCiiSyntax{"CrossIndustryInvoice", "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100",
                            kCii};
constexpr Syntax kUblInvoiceSyntax{"Invoice", "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2", kUbl};
// Differs from the invoice in the root element alone; a change to kUbl affects both.
constexpr Syntax kUblCreditNoteSyntax{"CreditNote", "urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2", kUbl};

}  // namespace

// What these four return refers to constants with static storage, so it stays valid for the whole
// run and callers may keep it without a copy.
std::span<const NamespacePrefix> termNamespaces() { return kNamespaces; }
const Syntax& ciiSyntax() { return kCiiSyntax; }
const Syntax& ublInvoiceSyntax() { return kUblInvoiceSyntax; }
const Syntax& ublCreditNoteSyntax() { return kUblCreditNoteSyntax; }

}  // namespace orv
