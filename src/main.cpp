#include "lib/run.hpp"

int main() {
  velkaro::lib::run();
  return 0;
}
