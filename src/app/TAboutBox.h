#pragma once
// The About box: the program's name, version, web site link and notice.
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace tsf {

class SystemShell;

// The program's home page, as the build's project names it; empty when it names none, and the box
// then shows no link.
QString HomePage();

class TAboutBox final : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(SystemShell& shell, QWidget* parent = nullptr);

  QFrame* Bevel2;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label9;
  QLabel* Label10;
  QLabel* Label11;
  QLabel* Label8;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QPushButton* Button1;

  // The link: the home page opens in the browser and the box stays open.
  void Label10Click();

 private:
  SystemShell& shell_;
};

}  // namespace tsf
