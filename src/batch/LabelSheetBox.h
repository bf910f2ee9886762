#pragma once
// "Labels on sheets" in the batch dialog: the catalogue's sheets to choose from, and a picture of
// the chosen sheet whose labels are clicked to choose the first one to fill.
#include "batch/LabelSheet.h"

#include <QGroupBox>
#include <QWidget>
#include <vector>

class QComboBox;

namespace tsf {

// The sheet drawn to scale: labels before the start grey (already used), the start marked.
class LabelSheetPicture final : public QWidget {
  Q_OBJECT
 public:
  explicit LabelSheetPicture(QWidget* parent = nullptr);
  void SetSheet(const LabelSheet* sheet);
  int Start() const { return start_; }  // from 0
  void SetStart(int start);
  // The label at a point of the widget, or -1.
  int LabelAt(const QPointF& point) const;

 signals:
  void StartChanged(int start);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  double Scale() const;  // pixels a mm

  const LabelSheet* sheet_ = nullptr;
  int start_ = 0;
};

class LabelSheetBox final : public QGroupBox {
  Q_OBJECT
 public:
  LabelSheetBox(std::vector<LabelSheet> sheets, QWidget* parent = nullptr);

  // The chosen sheet, or nothing when the box is off or there is none.
  const LabelSheet* Sheet() const;
  int Start() const { return SheetPicture->Start(); }

  QComboBox* SheetCombo;
  LabelSheetPicture* SheetPicture;

 private:
  void SheetComboChange();

  std::vector<LabelSheet> sheets_;
};

}  // namespace tsf
