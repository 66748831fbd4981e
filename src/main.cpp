#include "lib/run.hpp"
#include "platform/gtk/gtk_desktop.hpp"

int main() {
  velkaro::lib::run(velkaro::gtk::make_desktop);
  return 0;
}
