// The main() of a GoogleTest executable that needs Qt's application object: Qt SQL loads its
// drivers through it, and QProcess runs child programs with it.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
