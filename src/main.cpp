/*
 * Runs the shell with the GTK desktop factory and exits with 0 once the event loop ends.
 */
#include "gtk_backend/gtk_desktop.hpp"
#include "lib/run.hpp"

int main() {
  velkaro::lib::run(velkaro::gtk::make_desktop);
  return 0;
}
