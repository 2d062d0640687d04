/*
 * Creates the Qt application from the arguments and returns 0.
 */
#include "core/program_entry.h"

#include <QApplication>

namespace pc {

int program_entry(int argc, char** argv) {
    QApplication app(argc, argv);
    return 0;
}

} // namespace pc
