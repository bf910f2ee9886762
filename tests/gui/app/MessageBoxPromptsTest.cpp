// The real prompts' file dialogs, offscreen: the program's filters reach Qt's dialog as the
// patterns it lists, several files come back in order, the save dialog starts on its name, and
// the folder chooser creates a typed folder once the user agrees.
#include "WindowTestMain.h"
#include "app/MessageBoxPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>

namespace tsf::test {
namespace {

// Runs each step on the next modal window that comes up, in order, once each.
class ModalScript {
 public:
  explicit ModalScript(std::deque<std::function<void(QWidget*)>> steps) : steps_(std::move(steps)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || steps_.empty() || handled_.contains(modal)) return;
      handled_ << modal;
      auto step = std::move(steps_.front());
      steps_.pop_front();
      // Off this timer, which does not fire again while its handler runs: a step may open a
      // modal window of its own.
      QTimer::singleShot(0, modal, [step = std::move(step), modal] { step(modal); });
    });
    timer_.start();
  }
  bool Done() const { return steps_.empty(); }

 private:
  std::deque<std::function<void(QWidget*)>> steps_;
  QList<QPointer<QWidget>> handled_;
  QTimer timer_;
};

QLineEdit* NameEdit(QWidget* dialog) {
  return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// The dialog's accept button, as the user presses it.
void Choose(QWidget* dialog) { qobject_cast<QDialog*>(dialog)->accept(); }

class MessageBoxPromptsTest final : public QObject {
  Q_OBJECT

 private slots:
  void theTemplateFilterListsItsPatternsAndSeveralFilesComeBackInOrder() {
    QTemporaryDir dir;
    for (const char* name : {"a.htm", "b.html", "c.txt", "d"})
      QFile(dir.filePath(QLatin1String(name))).open(QIODevice::WriteOnly);
    MessageBoxPrompts prompts;
    QStringList shownFilters, htmlPatterns, allPatterns;
    ModalScript script({[&](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      QVERIFY(dialog);
      shownFilters = dialog->nameFilters();
      htmlPatterns = dialog->findChild<QFileSystemModel*>()->nameFilters();
      dialog->selectNameFilter(shownFilters.value(2));
      auto* model = dialog->findChild<QFileSystemModel*>();
      allPatterns = model->nameFilters();
      QTRY_COMPARE(model->rowCount(model->index(dialog->directory().absolutePath())), 4);
      NameEdit(dialog)->setText(QStringLiteral("\"c.txt\" \"a.htm\""));
      static_cast<QDialog*>(dialog)->accept();
    }});
    const auto files = prompts.OpenFiles(
        {QStringLiteral("Open template files"),
         dir.path(),
         QStringLiteral(
             "HTML files (*.htm, *html)|*.htm;*.html;|Text files (*.txt)|*.txt|All files|*.*"),
         {}});
    QVERIFY(script.Done());
    QCOMPARE(shownFilters.size(), 3);
    QCOMPARE(htmlPatterns, QStringList({"*.htm", "*.html"}));
    QCOMPARE(allPatterns, QStringList({"*"}));
    QVERIFY(files);
    QCOMPARE(*files, QStringList({dir.filePath(QStringLiteral("c.txt")),
                                  dir.filePath(QStringLiteral("a.htm"))}));
  }

  void theSaveDialogStartsOnItsNameAndAsksNothing() {
    QTemporaryDir dir;
    QFile(dir.filePath(QStringLiteral("Project 'X'"))).open(QIODevice::WriteOnly);
    MessageBoxPrompts prompts;
    QString startName;
    ModalScript script({[&](QWidget* w) {
      startName = NameEdit(w)->text();
      Choose(w);  // an existing name: no question comes
    }});
    FileDialogRequest request{{}, dir.path(), QStringLiteral("Tessaform project files|*.tsf"), {}};
    request.fileName = QStringLiteral("Project 'X'");
    request.confirmOverwrite = false;
    const auto chosen = prompts.SaveFile(request);
    QVERIFY(script.Done());
    QCOMPARE(startName, QStringLiteral("Project 'X'"));
    QCOMPARE(chosen, std::optional<QString>(dir.filePath(QStringLiteral("Project 'X'"))));
  }

  void theFolderChooserCreatesATypedFolderOnceConfirmed() {
    QTemporaryDir dir;
    MessageBoxPrompts prompts;
    const auto typeNewFolder = [](QWidget* w) {
      NameEdit(w)->setText(QStringLiteral("new/sub"));
      Choose(w);
    };
    QString question;
    const auto answer = [&](QMessageBox::StandardButton button) {
      return [&question, button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        question = box->text();
        box->button(button)->click();
      };
    };
    // Declined: the chooser stays open and nothing is made; then it is cancelled.
    ModalScript declined({[&](QWidget* w) {
                            typeNewFolder(w);
                            QVERIFY(w->isVisible());
                            qobject_cast<QFileDialog*>(w)->reject();
                          },
                          answer(QMessageBox::No)});
    QCOMPARE(prompts.Folder({}, dir.path()), std::nullopt);
    QVERIFY(declined.Done());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("new"))));

    ModalScript agreed({typeNewFolder, answer(QMessageBox::Yes)});
    const auto folder = prompts.Folder({}, dir.path());
    QVERIFY(agreed.Done());
    QCOMPARE(question, QStringLiteral("The folder %1 does not exist. Create it?")
                           .arg(dir.filePath(QStringLiteral("new/sub"))));
    QCOMPARE(folder, std::optional<QString>(dir.filePath(QStringLiteral("new/sub"))));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("new/sub"))).isDir());
  }
};

}  // namespace
}  // namespace tsf::test

TSF_WINDOW_TEST_MAIN(tsf::test::MessageBoxPromptsTest)

#include "MessageBoxPromptsTest.moc"
