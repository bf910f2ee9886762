#pragma once
// The detail tables a project names, for the loops and totals of its templates:
//
//   [Details]
//   Names=ORDERS;PAYMENTS
//   [Detail ORDERS]
//   TableFilename=orders.dbf
//   DetailKey=CLIENT_ID
//   MasterKey=ID
//   OrderBy=POS
//
// Key fields are separated by ";" and matched in pairs; OrderBy may be left out. A project
// without these sections reads and writes as one that has never had them.
#include "base/RegionalSettings.h"
#include "forming/DetailTables.h"
#include "project/ProjectFile.h"

#include <QString>
#include <deque>
#include <string>
#include <vector>

namespace tsf {

std::vector<DetailDefinition> ReadDetailDefinitions(const ProjectFile& file);

// The values that write `definitions` over a file that named `previous` (the names of its
// definitions): the sections of names no longer there are taken out, an empty order field
// leaves no key, and no definitions leave no [Details] section. The section names live in
// `storage` while they are written.
std::vector<IniValue> DetailDefinitionValues(const std::vector<DetailDefinition>& definitions,
                                             std::deque<std::string>& storage,
                                             const std::vector<std::string>& previous = {});

// Why the project dialog cannot take `definition` beside `others` (the other entries of its
// list): a name, a table and a key pair are required, the name must be new and fit a section
// header and the name list. Nothing when it can.
std::optional<QString> CheckDetailDefinition(const DetailDefinition& definition,
                                             const std::vector<DetailDefinition>& others);

// The field names of a table as the project would open it, for choosing key fields; none when
// it cannot be opened.
std::vector<std::string> TableFieldNames(const std::string& databaseName,
                                         const std::string& tableName);

// The detail tables opened and indexed beside the open master table: its database, or its
// folder's rules for a table file. On failure the message says which detail table and why.
struct DetailOpenError {
  std::size_t definition;  // the entry of the definition that failed
  QString message;
};
std::optional<DetailOpenError> OpenDetails(const ProjectFile& file,
                                           const std::vector<DetailDefinition>& definitions,
                                           TableEngine& master, const RegionalSettings& regional,
                                           DetailTables& details);

}  // namespace tsf
