// The baseline of the headless start: a program that links only Qt Core and asks it one thing.
#include <QtGlobal>
#include <cstdio>

int main() {
  std::printf("%s\n", qVersion());
  return 0;
}
