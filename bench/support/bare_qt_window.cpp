// The yardstick of the start-up benchmark: a bare Qt Widgets window, linked
// with Qt Widgets alone. It reports on standard error once its window is
// shown, then runs until it is ended.
#include <QApplication>
#include <QWidget>

#include <cstdio>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1024, 768);
    window.show();
    std::fputs("window shown\n", stderr);
    std::fflush(stderr);
    return app.exec();
}
