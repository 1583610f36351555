// The workspace application: one window showing MyApp. Closing the window
// ends the program.

#include "app/program.h"

int main() {
    return app::runWorkspace();
}
