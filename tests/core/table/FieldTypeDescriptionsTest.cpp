/*
 * Pins down the sample text that FieldTypeDescription gives for a field type under a set of
 * regional settings. One test walks a table of type numbers and expected texts with the fixed
 * settings. The other alters the date and time formats between calls and expects the next text to
 * follow them.
 */
#include "table/FieldTypeDescriptions.h"

#include <gtest/gtest.h>

namespace tsf {
namespace {

TEST(FieldTypeDescriptions, EveryTypeHasItsText) {
  const RegionalSettings rs = RegionalSettings::Fixed();  // dd.MM.yy, H:mm
  // The keys are the numeric values of FieldType, cast in the loop below, so renumbering the
  // enumeration breaks these rows. 36, -1 and 1000 share "<No sample>": a number with no text of
  // its own still gets a string.
  const std::pair<int, const char*> rows[] = {
      {0, "<Unknown data>"},  {1, "Text"},            {2, "Integer (325)"},   {3, "Integer (325)"},
      {4, "Word (197.11)"},   {5, "True or False"},   {6, "Float (1.45078)"}, {7, "1234.5678"},
      {8, "<BCD data>"},      {9, "dd.mm.yy or yyyy"}, {10, "h:mm"},          {11, "<DateTime>"},
      {12, "Binary (1101)"},  {13, "Binary (1101)"},  {14, "AutoIncremental"}, {15, "<BLOB data>"},
      {16, "<Memo field>"},   {17, "<Bitmap data>"},  {18, "<Formatted memo>"}, {19, "<Paradox OLE>"},
      {20, "<dBase OLE>"},    {21, "<Typed binary>"}, {22, "<Oracle cursor>"}, {23, "<Fixed char.>"},
      {24, "<Unicode str.>"}, {25, "Integer (325)"},  {26, "<Abstr. data>"},  {27, "<Array field>"},
      {28, "<REF field>"},    {29, "<DataSet>"},      {30, "<Oracle BLOB>"},  {31, "<Oracle CLOB>"},
      {32, "<Unknown type>"}, {33, "<Interface>"},    {34, "<IDispatch>"},    {35, "<GUID number>"},
      {36, "<No sample>"},    {-1, "<No sample>"},    {1000, "<No sample>"},
  };
  for (const auto& [type, text] : rows)
    EXPECT_EQ(FieldTypeDescription(static_cast<FieldType>(type), rs), text) << type;
}

TEST(FieldTypeDescriptions, DateAndTimeFollowTheSettingsOfTheMoment) {
  RegionalSettings rs = RegionalSettings::Fixed();
  rs.shortDateFormat = "MM/dd/yyyy";
  rs.shortTimeFormat = "HH:mm AP";
  // The format is put in lower case and " or yyyy" is added, even where the year already has four
  // digits.
  EXPECT_EQ(FieldTypeDescription(FieldType::ftDate, rs), "mm/dd/yyyy or yyyy");
  EXPECT_EQ(FieldTypeDescription(FieldType::ftTime, rs), "hh:mm ap");
  // The same settings object changes after it has been used, so a text remembered from the first
  // call would fail here.
  rs.shortDateFormat = "d.M.yy";
  EXPECT_EQ(FieldTypeDescription(FieldType::ftDate, rs), "d.m.yy or yyyy");
}

}  // namespace
}  // namespace tsf
