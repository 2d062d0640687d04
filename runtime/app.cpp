#include "runtime/app.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

namespace pc::ui {

int run_program(int argc, char** argv, const std::function<void()>& start) {
    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    // Started from inside the loop, so that windows opened modally by `start` nest in it.
    QTimer::singleShot(0, &app, start);
    return QApplication::exec();
}

void process_events() {
    QCoreApplication::processEvents();
}

} // namespace pc::ui
