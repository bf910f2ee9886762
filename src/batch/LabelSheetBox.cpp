/*
 * Lets the user pick a label sheet and the first label to fill. The box owns the sheets and hands
 * the picture a pointer to the chosen one; a change in the combo box swaps that pointer and sets
 * the start back to 0. Painting and clicking both derive label positions from Scale and
 * LabelSheet::Label, so a click finds the label that is drawn there. The list of sheets must not
 * change after construction, or the picture's pointer would dangle.
 */
#include "batch/LabelSheetBox.h"

#include "base/FixedDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace tsf {
namespace {

constexpr int kPictureHeight = 150;

}  // namespace

LabelSheetPicture::LabelSheetPicture(QWidget* parent) : QWidget(parent) {
  setFixedSize(kPictureHeight * 3 / 4, kPictureHeight);
  setCursor(Qt::PointingHandCursor);
  setToolTip(QStringLiteral("Click the first label to fill"));
}

// The sheet is set before the start, so receivers of StartChanged already see the new one.
// SetStart does nothing when the start is already 0, hence the separate update.
void LabelSheetPicture::SetSheet(const LabelSheet* sheet) {
  sheet_ = sheet;
  SetStart(0);
  update();
}

void LabelSheetPicture::SetStart(int start) {
  if (start == start_) return;
  start_ = start;
  update();
  emit StartChanged(start);
}

// The smaller ratio makes the whole page fit, less a pixel on each side for the outline. The
// widget is 112 by 150, so A4 gets min(110 / 210, 148 / 297), about 0.498.
double LabelSheetPicture::Scale() const {
  if (!sheet_) return 1;
  return std::min((width() - 2) / sheet_->pageWidth, (height() - 2) / sheet_->pageHeight);
}

int LabelSheetPicture::LabelAt(const QPointF& point) const {
  if (!sheet_) return -1;
  const double scale = Scale();
  for (int i = 0; i < sheet_->LabelsPerSheet(); ++i) {
    const LabelRect r = sheet_->Label(i);
    // Must stay the same rectangle as in paintEvent, including the offset of 1. Where labels share
    // an edge the lower index wins.
    if (QRectF(1 + r.left * scale, 1 + r.top * scale, r.width * scale, r.height * scale)
            .contains(point))
      return i;
  }
  return -1;
}

void LabelSheetPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!sheet_) return;
  const double scale = Scale();
  painter.setPen(palette().color(QPalette::WindowText));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(1, 1, sheet_->pageWidth * scale, sheet_->pageHeight * scale));
  for (int i = 0; i < sheet_->LabelsPerSheet(); ++i) {
    const LabelRect r = sheet_->Label(i);
    const QColor fill = i < start_    ? QColor(Qt::lightGray)
                        : i == start_ ? palette().color(QPalette::Highlight)
                                      : QColor(Qt::white);
    painter.setBrush(fill);
    painter.drawRect(QRectF(1 + r.left * scale, 1 + r.top * scale, r.width * scale,
                            r.height * scale));
  }
}

void LabelSheetPicture::mousePressEvent(QMouseEvent* event) {
  const int label = LabelAt(event->position());
  // A click between labels or off the page gives -1 and leaves the start alone.
  if (label >= 0) SetStart(label);
}

LabelSheetBox::LabelSheetBox(std::vector<LabelSheet> sheets, QWidget* parent)
    : QGroupBox(QStringLiteral("&Labels on sheets"), parent), sheets_(std::move(sheets)) {
  setObjectName(QStringLiteral("LabelSheetBox"));
  setCheckable(true);
  setChecked(false);
  SheetCombo = Named(new QComboBox(this), "SheetCombo");
  for (const LabelSheet& s : sheets_)
    SheetCombo->addItem(QStringLiteral("%1 (%2 x %3 labels of %4 x %5 mm)")
                            .arg(QString::fromStdString(s.name))
                            .arg(s.columns)
                            .arg(s.rows)
                            .arg(QString::fromStdString(MmText(s.width)))
                            .arg(QString::fromStdString(MmText(s.height))));
  SheetPicture = Named(new LabelSheetPicture(this), "SheetPicture");
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(SheetCombo, 1, Qt::AlignTop);
  layout->addWidget(SheetPicture);
  // Connected after the items are added, so filling the list triggers nothing; the call below then
  // shows the first sheet.
  connect(SheetCombo, &QComboBox::currentIndexChanged, this, &LabelSheetBox::SheetComboChange);
  SheetComboChange();
}

// The pointer leads into this box's own list and is valid only as long as the box lives.
const LabelSheet* LabelSheetBox::Sheet() const {
  const int i = SheetCombo->currentIndex();
  if (!isChecked() || i < 0 || static_cast<std::size_t>(i) >= sheets_.size()) return nullptr;
  return &sheets_[static_cast<std::size_t>(i)];
}

void LabelSheetBox::SheetComboChange() {
  const int i = SheetCombo->currentIndex();
  // The index is -1 when there are no sheets, and the picture then stays blank.
  SheetPicture->SetSheet(i >= 0 ? &sheets_[static_cast<std::size_t>(i)] : nullptr);
}

}  // namespace tsf
