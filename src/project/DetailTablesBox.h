#pragma once
// The "Detail tables" part of the project dialog: the detail tables a project names, added,
// changed and removed in a list; each one's table typed or chosen through the file dialog, its
// key fields and order field chosen from the two tables' field lists.
#include "base/Prompts.h"
#include "forming/DetailTables.h"

#include <QGroupBox>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tsf {

// Where the master table is, as the dialog shows it now: database name and table name.
struct MasterSource {
  bool isTable = true;
  std::string databaseName, tableName;
};

class DetailTablesBox final : public QGroupBox {
  Q_OBJECT
 public:
  DetailTablesBox(Prompts& prompts, std::function<MasterSource()> master, QWidget* parent);

  void SetDefinitions(std::vector<DetailDefinition> definitions);
  const std::vector<DetailDefinition>& Definitions() const { return definitions_; }

  // Handlers.
  void DetailListRowChanged(int row);
  void DetailBrowseClick();
  void DetailTableEditingFinished();
  void AddKeyPairClick();
  void RemoveKeyPairClick();
  void AddDetailClick();
  void ChangeDetailClick();
  void RemoveDetailClick();

  QListWidget* DetailList;
  QLineEdit* DetailName;
  QLineEdit* DetailTable;
  QPushButton* DetailBrowse;
  QComboBox* DetailKeyField;
  QComboBox* MasterKeyField;
  QPushButton* AddKeyPair;
  QListWidget* KeyPairs;
  QPushButton* RemoveKeyPair;
  QComboBox* OrderField;
  QPushButton* AddDetail;
  QPushButton* ChangeDetail;
  QPushButton* RemoveDetail;

 private:
  DetailDefinition ReadEditor() const;
  void ShowEditor(const DetailDefinition& definition);
  void ShowList();
  void FillDetailFields();
  void FillMasterFields();
  // The definition refused with its reason, or true when it may go in at `row` (-1: a new one).
  bool Accepted(const DetailDefinition& definition, int row);

  Prompts& prompts_;
  std::function<MasterSource()> master_;
  std::vector<DetailDefinition> definitions_;
  std::vector<std::pair<std::string, std::string>> pairs_;  // detail key, master key
};

}  // namespace tsf
