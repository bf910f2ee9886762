#pragma once
// The favorites manager: the list of favorite projects and its buttons.
#include "base/ErrorReport.h"
#include "base/Prompts.h"
#include "project/Favorites.h"

#include <QDialog>
#include <memory>
#include <optional>
#include <string>

class QListWidget;
class QPushButton;

namespace tsf {

class TFavoritesForm final : public QDialog {
  Q_OBJECT
 public:
  // `showError` takes what the list cannot write (the application's error box).
  TFavoritesForm(Prompts& prompts, ShowError showError, QWidget* parent = nullptr);

  // One showing over the list in `filePath`; Add offers the open project (`projectName`,
  // `requestedPath`; both empty when none is open).
  void Run(const std::string& filePath, const std::string& projectName,
           const std::string& requestedPath);
  // The favorite chosen at the last showing, when its file exists: the project to open.
  const std::optional<std::string>& ChosenPath() const { return chosen_; }

  // Handlers: every action ends the showing, except Open on an empty list.
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3OnClick();
  void Button1Click();
  // Close, Esc and the close box.
  void reject() override;

  QListWidget* ListBox1;
  QPushButton* BitBtn1;  // add the open project
  QPushButton* BitBtn2;  // delete the selected entry
  QPushButton* BitBtn3;  // open the selected entry
  QPushButton* Button1;  // close

 private:
  std::unique_ptr<FavoritesList> list_;  // while shown
  Prompts& prompts_;
  ShowError showError_;
  std::string projectName_, requestedPath_;
  std::optional<std::string> chosen_;
};

}  // namespace tsf
