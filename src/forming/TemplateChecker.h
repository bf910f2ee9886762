#pragma once
// The template checker: the mistakes forming passes over in silence (a name that is no field,
// a tag never closed, a function that cannot work), each with its place in the template.
#include "forming/TemplateLanguage.h"
#include "table/TableEngine.h"

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace tsf {

// A note only informs: what --check --verbose adds.
enum class FindingLevel { Error, Warning, Note };

struct Finding {
  std::string path;  // the file as the project names it
  int line = 1;      // 1-based
  int column = 1;    // 1-based, in bytes
  FindingLevel level = FindingLevel::Error;
  QString text;
};

// A field as the checker sees it.
struct CheckedField {
  std::string name;
  bool isDate = false;
};

std::vector<CheckedField> CheckedFieldsOf(TableEngine& table);

// The findings of one template, in the order of their places. Tags are found and resolved as
// forming does; a template that declares UTF-8 has its tags read as UTF-8.
// details: the project's detail tables, whose names loops, totals and DETAIL.FIELD use.
std::vector<Finding> CheckTemplate(const std::string& path, std::string_view text,
                                   const std::vector<CheckedField>& fields,
                                   const std::vector<DetailSchema>& details = {});

// "PATH:LINE:COLUMN: error: TEXT", or "warning" for a warning.
QString FindingLine(const Finding& finding);
bool HasError(const std::vector<Finding>& findings);

}  // namespace tsf
