#pragma once

#include <QWidget>

class BaseScreen : public QWidget {
    Q_OBJECT
};

class BadScreen : public BaseScreen {
public:
    QCoro::Task<> load();
    QCoro::Task<> refresh();
    QCoro::Task<> notify();

private:
    void render();
    int m_value = 0;
};

// Not a QObject itself, but its base is.
class BadPanel : public BaseScreen {
public:
    QCoro::Task<> reload();
    QCoro::Task<int> count();

private:
    int m_count = 0;
};
