#pragma once
// Print All: every document of the current record formed, shown and offered for printing in
// turn, then the current document shown again.
namespace tsf {

class ProjectSession;

void PrintAllDocuments(ProjectSession& session);

}  // namespace tsf
